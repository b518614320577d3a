// A merge of two trees as the merge view drives it: the preview (reading the
// other file, preparing, the preview's JSON), one resolve (preparing again
// with an answer) and the apply of every change ticked by default, each
// through the command table as the program runs it. The trees come from
// bench/merge-bench.sh; the peak memory is the process's after the runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "../tests/merge/preview_selection.hpp"
#include "app/app_state.hpp"
#include "app/command.hpp"
#include "bridge/process_memory.hpp"
#include "commands/command_table.hpp"

namespace {

namespace fs = std::filesystem;
using namespace virelda;
using json = nlohmann::json;

fs::path g_mine;
fs::path g_theirs;

json call(app::AppState& state, std::string_view command, const json& args) {
  const app::Command* found = commands::find_command(command);
  if (found == nullptr) throw std::runtime_error(std::string(command) + ": no such command");
  const app::Result answer = app::run_guarded(*found, state, app::Payload{args, false});
  if (!answer) throw std::runtime_error(std::string(command) + ": " + answer.error());
  return json::parse(answer->dump());
}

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

void open_mine(app::AppState& state) { call(state, "open_gedcom", {{"path", g_mine.string()}}); }

void BM_Preview(benchmark::State& state) {
  app::AppState app;
  open_mine(app);
  for (auto _ : state) benchmark::DoNotOptimize(call(app, "merge_preview", {{"path", g_theirs.string()}}));
}

void BM_Resolve(benchmark::State& state) {
  app::AppState app;
  open_mine(app);
  const json preview = call(app, "merge_preview", {{"path", g_theirs.string()}});
  const std::string person = preview["persons"].front()["id"];
  for (auto _ : state) benchmark::DoNotOptimize(call(app, "merge_resolve", {{"person", person}, {"choice", nullptr}}));
}

void BM_Apply(benchmark::State& state) {
  app::AppState app;
  for (auto _ : state) {
    state.PauseTiming();
    open_mine(app);
    const json selected = merge::testing::default_selection(call(app, "merge_preview", {{"path", g_theirs.string()}}));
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
  const char* mine = std::getenv("VIRELDA_BENCH_MINE");
  const char* theirs = std::getenv("VIRELDA_BENCH_THEIRS");
  if (mine == nullptr || theirs == nullptr) {
    std::fprintf(stderr, "run through bench/merge-bench.sh (VIRELDA_BENCH_MINE and VIRELDA_BENCH_THEIRS)\n");
    return 2;
  }
  g_mine = mine;
  g_theirs = theirs;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("peak memory: %.0f MB\n", peak_resident_mb());
  return 0;
}
