#!/usr/bin/env bash
# The merge of royal92.ged with an edited copy of itself (bench/edit-gedcom.py),
# and of both scaled tenfold with scale-gedcom.py, whose copies give every
# person ten equal candidates: a worst case for matching. Preview, resolve
# and apply times and the peak memory of a preview.
#   bench/merge-bench.sh [BUILD_DIR]      default: build-bench
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
source=$root/../shared/testdata/gedcom/d-jeffrey-gedcom-samples/royal92.ged
work=$build/merge-bench
mkdir -p "$work"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIRELDA_BENCH=ON >/dev/null
cmake --build "$build" --target merge_bench >/dev/null
cp "$source" "$work/mine.ged"
python3 "$root/bench/edit-gedcom.py" "$source" "$work/theirs.ged"
for name in mine theirs; do
  [[ -s $work/$name-x10.ged ]] || python3 "$root/../shared/tools/scale-gedcom.py" "$work/$name.ged" 10 "$work/$name-x10.ged"
done

for scale in "" -x10; do
  echo "== royal92$scale"
  VIRELDA_BENCH_MINE=$work/mine$scale.ged VIRELDA_BENCH_THEIRS=$work/theirs$scale.ged \
    "$build/bench/merge_bench" --benchmark_min_time=0.01 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true
done
