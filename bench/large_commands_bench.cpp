// The commands of a large tree that write much or keep much, through the
// command table as a host calls them: the GEDCOM 5.5.1 export of everybody
// beside a save of the same tree, `map_points` of everybody with its answer
// written as text, and a search of the person list just after a save and
// just after an edit. Each reports the peak resident size the command added
// (`peak_MiB`, over what the process held before it) and that as a multiple
// of the file (`x_file`).
//
//   VIRELDA_BENCH_TREE=FILE       the tree (scale-gedcom.py makes large ones)
//   VIRELDA_BENCH_RESOURCES=DIR   the program's resource folder, for the
//                                 gazetteer that places the map's points
//
// The tree is copied into a temporary folder first, so the save replaces the
// copy and the export writes beside it.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/app_state.hpp"
#include "app/command.hpp"
#include "commands/command_table.hpp"
#include "store/project.hpp"

namespace virelda::app {
namespace {

namespace fs = std::filesystem;

fs::path g_work;
std::uintmax_t g_file_size = 0;

AppState& tree_state() {
  static AppState state;
  static const bool opened = [] {
    const char* path = std::getenv("VIRELDA_BENCH_TREE");
    if (path == nullptr) {
      std::cerr << "set VIRELDA_BENCH_TREE to a GEDCOM file\n";
      std::exit(1);
    }
    g_work = fs::temp_directory_path() / "virelda-large-commands-bench";
    fs::remove_all(g_work);
    fs::create_directories(g_work);
    const fs::path copy = g_work / "tree.ged";
    fs::copy_file(path, copy);
    g_file_size = fs::file_size(copy);
    auto project = store::open_document(copy);
    if (!project) {
      std::cerr << path << ": " << project.error() << "\n";
      std::exit(1);
    }
    replace_project(state, std::move(*project));
    if (const char* resources = std::getenv("VIRELDA_BENCH_RESOURCES")) state.resource_dir = resources;
    return true;
  }();
  (void)opened;
  return state;
}

// A field of /proc/self/status in KiB.
std::int64_t status_kib(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
      return std::stoll(line.substr(field.size() + 1));
  }
  return 0;
}

// The peak resident size one command adds: the heap's free pages are handed
// back and the kernel's peak mark reset to the present size before it.
class PeakMeter {
 public:
  void start() {
    (void)::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    before_ = status_kib("VmRSS");
  }
  void stop() { added_ = std::max(added_, status_kib("VmHWM") - before_); }
  void report(benchmark::State& state) const {
    state.counters["peak_MiB"] = static_cast<double>(added_) / 1024.0;
    state.counters["x_file"] = static_cast<double>(added_) * 1024.0 / static_cast<double>(g_file_size);
  }

 private:
  std::int64_t before_ = 0;
  std::int64_t added_ = 0;
};

// The command's answer as the host writes it.
std::string call(benchmark::State& state, std::string_view name, const json& args) {
  Result result = run_guarded(*commands::find_command(name), tree_state(), Payload{args, false});
  if (!result) {
    state.SkipWithError(result.error().c_str());
    return {};
  }
  return result->dump();
}

void measured(benchmark::State& state, std::string_view name, const json& args) {
  PeakMeter meter;
  std::size_t answer = 0;
  for (auto _ : state) {
    state.PauseTiming();
    meter.start();
    state.ResumeTiming();
    answer = call(state, name, args).size();
    state.PauseTiming();
    meter.stop();
    state.ResumeTiming();
  }
  meter.report(state);
  state.counters["answer_MB"] = static_cast<double>(answer) / 1e6;
}

// The first save of a 5.5.1 file also keeps a copy of it; that one is not timed.
void save(benchmark::State& state) {
  (void)call(state, "save_gedcom", {{"path", nullptr}});
  measured(state, "save_gedcom", {{"path", nullptr}});
}
BENCHMARK(save)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void export_551(benchmark::State& state) {
  const fs::path out = g_work / "export.ged";
  measured(state, "export_package",
           {{"options", {{"scope", "all"}, {"ged551", true}, {"target", "file"}, {"out_path", out.string()}}}});
}
BENCHMARK(export_551)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The gazetteer is read by the first call, which is not timed.
void map_points_all(benchmark::State& state) {
  const json args = {{"mode", "all"}, {"xref", ""}, {"gens", 0}};
  (void)call(state, "map_points", args);
  measured(state, "map_points", args);
}
BENCHMARK(map_points_all)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A search as the interface asks it once a save or an edit has answered; the
// step before it is not timed.
const json kSearch = {{"query", "victoria"}};

void list_after(benchmark::State& state, std::string_view step, const json& args) {
  for (auto _ : state) {
    state.PauseTiming();
    (void)call(state, "list_persons", kSearch);
    (void)call(state, step, args);
    state.ResumeTiming();
    benchmark::DoNotOptimize(call(state, "list_persons", kSearch));
  }
}

void list_after_save(benchmark::State& state) { list_after(state, "save_gedcom", {{"path", nullptr}}); }
BENCHMARK(list_after_save)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void list_after_edit(benchmark::State& state) {
  const json found = json::parse(call(state, "list_persons", kSearch));
  if (found.empty()) {
    state.SkipWithError("nobody matches the search");
    return;
  }
  list_after(state, "set_note", {{"owner", found[0]["xref"]}, {"index", 0}, {"text", "timing"}});
}
BENCHMARK(list_after_edit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace virelda::app

// The tree is read before any clock; the temporary folder goes at the end.
int main(int argc, char** argv) {
  virelda::app::tree_state();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(virelda::app::g_work, ignored);
  return 0;
}
