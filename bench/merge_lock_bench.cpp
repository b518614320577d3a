// How long the window waits for the tree while a merge command works. The
// window runs `get_status` on its main thread; a command that holds the tree's
// lock while it works keeps that call, and so the drawing, waiting until it
// ends. Each benchmark runs one merge command on a thread of its own, as the
// worker pool does, and meanwhile calls `get_status` again and again, as the
// main thread may; the counters give the longest of those calls and how many
// there were. The trees come from bench/merge-bench.sh (royal92 x10).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include "../tests/merge/preview_selection.hpp"
#include "bridge/process_memory.hpp"
#include "merge_calls.hpp"

namespace {

using namespace virelda;
using bench::call;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

bench::MergeTrees g_trees;

void open_mine(app::AppState& state) { call(state, "open_gedcom", {{"path", g_trees.mine.string()}}); }

json preview(app::AppState& state) { return call(state, "merge_preview", {{"path", g_trees.theirs.string()}}); }

// The calls of `get_status` made while one command ran.
struct StatusCalls {
  double longest_ms = 0;
  std::size_t count = 0;
};

// Runs `work` on a thread of its own and calls `get_status` until it ends.
StatusCalls status_while(app::AppState& state, const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    done.store(true, std::memory_order_release);
  });
  StatusCalls calls;
  while (!done.load(std::memory_order_acquire)) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(call(state, "get_status", json::object()));
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    calls.longest_ms = std::max(calls.longest_ms, took.count());
    ++calls.count;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  if (failure) std::rethrow_exception(failure);
  return calls;
}

StatusCalls status_while(app::AppState& state, std::string_view command, const json& args) {
  return status_while(state, [&] { benchmark::DoNotOptimize(call(state, command, args)); });
}

// The longest wait of all iterations, and the calls per iteration.
void report(benchmark::State& state, const StatusCalls& all) {
  state.counters["status_max_ms"] = all.longest_ms;
  state.counters["status_calls"] =
      benchmark::Counter(static_cast<double>(all.count), benchmark::Counter::kAvgIterations);
}

void add(StatusCalls& all, const StatusCalls& one) {
  all.longest_ms = std::max(all.longest_ms, one.longest_ms);
  all.count += one.count;
}

// The same calls while the other thread only sleeps for a second: the waits
// the machine itself causes, below which no figure can go.
void BM_StatusWhileIdle(benchmark::State& state) {
  app::AppState app;
  open_mine(app);
  StatusCalls all;
  for (auto _ : state) add(all, status_while(app, [] { std::this_thread::sleep_for(std::chrono::seconds(1)); }));
  report(state, all);
}

void BM_StatusDuringPreview(benchmark::State& state) {
  app::AppState app;
  open_mine(app);
  StatusCalls all;
  for (auto _ : state) add(all, status_while(app, "merge_preview", {{"path", g_trees.theirs.string()}}));
  report(state, all);
}

void BM_StatusDuringResolve(benchmark::State& state) {
  app::AppState app;
  open_mine(app);
  const std::string person = preview(app)["persons"].front()["id"];
  StatusCalls all;
  for (auto _ : state) add(all, status_while(app, "merge_resolve", {{"person", person}, {"choice", nullptr}}));
  report(state, all);
}

void BM_StatusDuringReport(benchmark::State& state) {
  app::AppState app;
  open_mine(app);
  benchmark::DoNotOptimize(preview(app));
  StatusCalls all;
  for (auto _ : state) add(all, status_while(app, "merge_report", json::object()));
  report(state, all);
}

void BM_StatusDuringApply(benchmark::State& state) {
  app::AppState app;
  StatusCalls all;
  for (auto _ : state) {
    state.PauseTiming();
    open_mine(app);
    const json selected = merge::testing::default_selection(preview(app));
    state.ResumeTiming();
    add(all, status_while(app, "merge_apply", {{"selected", selected}}));
  }
  report(state, all);
}

BENCHMARK(BM_StatusWhileIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StatusDuringPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StatusDuringResolve)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StatusDuringReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StatusDuringApply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  virelda::bridge::use_large_heap_pages(argv);  // the heap the programs run with
  if (!bench::read_merge_trees(g_trees)) return 2;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
