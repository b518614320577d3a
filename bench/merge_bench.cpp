// A merge of two trees as the merge view drives it: the preview (reading the
// other file, preparing, the preview's JSON), one resolve (preparing again
// with an answer) and the apply of every change ticked by default, each
// through the command table as the program runs it. The trees come from
// bench/merge-bench.sh; the peak memory is the process's after the runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "../tests/merge/preview_selection.hpp"
#include "bridge/process_memory.hpp"
#include "merge_calls.hpp"

namespace {

using namespace virelda;
using bench::call;
using json = nlohmann::json;

bench::MergeTrees g_trees;

// The peak resident set of the process in MB, from /proc/self/status.
double peak_resident_mb() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024;
    }
  return 0;
}

void open_mine(app::AppState& state) { call(state, "open_gedcom", {{"path", g_trees.mine.string()}}); }

void BM_Preview(benchmark::State& state) {
  app::AppState app;
  open_mine(app);
  for (auto _ : state) benchmark::DoNotOptimize(call(app, "merge_preview", {{"path", g_trees.theirs.string()}}));
}

void BM_Resolve(benchmark::State& state) {
  app::AppState app;
  open_mine(app);
  const json preview = call(app, "merge_preview", {{"path", g_trees.theirs.string()}});
  const std::string person = preview["persons"].front()["id"];
  for (auto _ : state) benchmark::DoNotOptimize(call(app, "merge_resolve", {{"person", person}, {"choice", nullptr}}));
}

void BM_Apply(benchmark::State& state) {
  app::AppState app;
  for (auto _ : state) {
    state.PauseTiming();
    open_mine(app);
    const json selected =
        merge::testing::default_selection(call(app, "merge_preview", {{"path", g_trees.theirs.string()}}));
    state.ResumeTiming();
    benchmark::DoNotOptimize(call(app, "merge_apply", {{"selected", selected}}));
  }
}

BENCHMARK(BM_Preview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Resolve)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Apply)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  virelda::bridge::use_large_heap_pages(argv);  // the heap the programs run with
  if (!bench::read_merge_trees(g_trees)) return 2;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("peak memory: %.0f MB\n", peak_resident_mb());
  return 0;
}
