#!/usr/bin/env bash
# Makes a ~100 MB tree from a public sample (never committed) and measures
# reading and writing it: MB/s, `wc -l` on the same file as the floor, and the
# peak memory of reading it once.
#   bench/make-large-tree.sh [BUILD_DIR]      default: build-bench
#   VIRELDA_BENCH_SOURCE=FILE   the sample to repeat (default pres2020.ged)
#   VIRELDA_BENCH_COPIES=N      how often its records are repeated (default 92)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
source=${VIRELDA_BENCH_SOURCE:-$root/../shared/testdata/gedcom/d-jeffrey-gedcom-samples/pres2020.ged}
copies=${VIRELDA_BENCH_COPIES:-92}
tree=$build/large-tree-$(basename "$source" .ged)-x$copies.ged

cmake -S "$root" -B "$build" -G Ninja -DVIRELDA_BENCH=ON >/dev/null
cmake --build "$build" --target read_write_bench >/dev/null
if [[ ! -s $tree ]]; then
  python3 "$root/../shared/tools/scale-gedcom.py" "$source" "$copies" "$tree"
fi
size=$(stat -c %s "$tree")
echo "tree: $tree ($((size / 1000000)) MB)"

echo "== wc -l (the floor)"
start=$(date +%s.%N)
wc -l "$tree"
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v b="$size" 'BEGIN { printf "wc -l: %.0f MB/s\n", b / (e - s) / 1e6 }'

echo "== read and write (memory kept warm between iterations)"
VIRELDA_BENCH_TREE=$tree "$build/bench/read_write_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

echo "== one cold read in a fresh process, and its peak memory"
/usr/bin/time -v "$build/bench/read_write_bench" --read-once "$tree" 2>"$build/read-once.time"
rss_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$build/read-once.time")
awk -v kb="$rss_kb" -v b="$size" 'BEGIN { printf "peak RSS %.0f MB = %.2f x the file size\n", kb * 1024 / 1e6, kb * 1024 / b }'
