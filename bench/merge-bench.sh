#!/usr/bin/env bash
# The merge of royal92.ged with an edited copy of itself (bench/edit-gedcom.py),
# and of both scaled tenfold with scale-gedcom.py, whose copies give every
# person ten equal candidates: a worst case for matching; then of royal92
# tenfold with its renumbered copy, the tree passed through Gramps (every
# xref renumbered, names and dates in that program's forms) and scaled
# alike. Preview, resolve and apply times and the peak memory of a preview;
# then, on the tenfold trees, the longest wait of `get_status` while each
# merge command works (merge_lock_bench).
#   bench/merge-bench.sh [BUILD_DIR]      default: build-bench
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
source=$root/../shared/testdata/gedcom/d-jeffrey-gedcom-samples/royal92.ged
work=$build/merge-bench
mkdir -p "$work"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIRELDA_BENCH=ON >/dev/null
cmake --build "$build" -j 3 --target merge_bench merge_lock_bench >/dev/null
cp "$source" "$work/mine.ged"
python3 "$root/bench/edit-gedcom.py" "$source" "$work/theirs.ged"
if [[ ! -s $work/renumbered.ged ]]; then
  # A fresh home, so that no family tree of the user's own Gramps is touched.
  gramps_home=$(mktemp -d)
  HOME=$gramps_home gramps -y -q -C royal92 -i "$source" >/dev/null
  HOME=$gramps_home gramps -y -q -O royal92 -e "$work/renumbered.ged" >/dev/null
  rm -rf "$gramps_home"
fi
for name in mine theirs renumbered; do
  [[ -s $work/$name-x10.ged ]] || python3 "$root/../shared/tools/scale-gedcom.py" "$work/$name.ged" 10 "$work/$name-x10.ged"
done

for other in theirs theirs-x10 renumbered-x10; do
  scale=${other#theirs}
  scale=${scale#renumbered}
  echo "== royal92$scale against $other"
  VIRELDA_BENCH_MINE=$work/mine$scale.ged VIRELDA_BENCH_THEIRS=$work/$other.ged \
    "$build/bench/merge_bench" --benchmark_min_time=0.01 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true
done

echo "== get_status while each merge command works, royal92-x10"
VIRELDA_BENCH_MINE=$work/mine-x10.ged VIRELDA_BENCH_THEIRS=$work/theirs-x10.ged "$build/bench/merge_lock_bench"
