// The validation of a large tree, as the checks view asks for it. The tree
// file is named by the environment variable VIRELDA_BENCH_TREE
// (bench/make-large-tree.sh makes one of ~100 MB). The rows are built while
// the tree is locked, so their time is what other commands may wait; the JSON
// is written after the lock is freed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/validation_rows.hpp"
#include "store/project.hpp"

namespace virelda::app {
namespace {

std::optional<store::Project> g_project;

void BM_ValidationRows(benchmark::State& state) {
  std::size_t rows = 0;
  for (auto _ : state) {
    const std::vector<IssueRow> found = validation_rows(*g_project);
    rows = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ValidationRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ValidateAnswer(benchmark::State& state) {
  const std::vector<IssueRow> found = validation_rows(*g_project);
  for (auto _ : state) benchmark::DoNotOptimize(json(found).dump());
}
BENCHMARK(BM_ValidateAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace virelda::app

int main(int argc, char** argv) {
  const char* path = std::getenv("VIRELDA_BENCH_TREE");
  if (path == nullptr || *path == '\0') {
    std::puts("VIRELDA_BENCH_TREE is not set: nothing to measure (bench/make-large-tree.sh makes a tree).");
    return 0;
  }
  auto project = virelda::store::open_document(path);
  if (!project) {
    std::fprintf(stderr, "%s\n", project.error().c_str());
    return 1;
  }
  virelda::app::g_project = std::move(*project);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
