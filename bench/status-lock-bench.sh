#!/usr/bin/env bash
# How long `get_status` waits while each long command works, on royal92.ged
# repeated 10 times with scale-gedcom.py (target: 50 ms at most).
#   bench/status-lock-bench.sh [BUILD_DIR]      default: build-bench
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
source=${VIRELDA_BENCH_SOURCE:-$root/../shared/testdata/gedcom/d-jeffrey-gedcom-samples/royal92.ged}
copies=${VIRELDA_BENCH_COPIES:-10}
tree=$build/large-tree-$(basename "$source" .ged)-x$copies.ged

cmake -S "$root" -B "$build" -G Ninja -DVIRELDA_BENCH=ON >/dev/null
cmake --build "$build" --target status_lock_bench virelda_typst_helper >/dev/null
[[ -s $tree ]] || python3 "$root/../shared/tools/scale-gedcom.py" "$source" "$copies" "$tree"
echo "tree: $tree ($(($(stat -c %s "$tree") / 1000000)) MB)"
VIRELDA_BENCH_TREE=$tree "$build/bench/status_lock_bench" "${@:2}"
