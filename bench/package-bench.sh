#!/usr/bin/env bash
# `package_plan` with scope "all", `export_package` to a ZIP and `package_preview` of 40 pages on the ~100 MB tree that make-large-tree.sh
# makes (pres2020.ged repeated 92 times with scale-gedcom.py).
#   bench/package-bench.sh [BUILD_DIR]      default: build-bench
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
source=${VIRELDA_BENCH_SOURCE:-$root/../shared/testdata/gedcom/d-jeffrey-gedcom-samples/pres2020.ged}
copies=${VIRELDA_BENCH_COPIES:-92}
tree=$build/large-tree-$(basename "$source" .ged)-x$copies.ged

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIRELDA_BENCH=ON >/dev/null
cmake --build "$build" --target package_bench >/dev/null
[[ -s $tree ]] || python3 "$root/../shared/tools/scale-gedcom.py" "$source" "$copies" "$tree"
echo "tree: $tree ($(($(stat -c %s "$tree") / 1000000)) MB)"
VIRELDA_BENCH_TREE=$tree VIRELDA_BENCH_RESOURCES=$root/resources "$build/bench/package_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
