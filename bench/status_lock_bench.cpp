// How long the window waits for `get_status` while a long command works. The
// window runs `get_status` on its main thread; a long command that held the
// tree's lock for its whole work would stop the window from drawing until it
// ended. Each benchmark starts one long command on a thread of its own and,
// until it answers, asks `get_status` every 2 ms from the benchmark's thread,
// as the window would. Target: every `get_status` answers within 50 ms.
//
// Counters: `status_max_ms`, the longest wait of one `get_status`;
// `status_p50_ms`, the median wait; `command_ms`, how long the long command
// took (its own answer is checked: a refused command fails the benchmark).
// Main-thread commands are listed with their own time only: in the window,
// `get_status` waits behind the whole of them.
//
//   bench/status-lock-bench.sh [BUILD_DIR]   makes royal92 x10 and runs this
//   VIRELDA_BENCH_TREE=FILE   the tree, copied into a folder of this run
//
// The photos are made here (4000 x 3000 JPEGs); the models are the stand-ins
// of tools/models, so background removal, detection and embedding cost next
// to nothing and the figures show the program's own share of the work.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/command.hpp"
#include "bench_photos.hpp"
#include "commands/command_table.hpp"
#include "media/image_decode.hpp"

namespace virelda::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The folder of this run: the tree, its photos and everything the commands
// write beside it; removed at the end.
const fs::path& workspace() {
  static const bench::RunFolder made([] {
    std::random_device random;
    return fs::temp_directory_path() / ("virelda-status-lock-bench-" + std::to_string(random()));
  }());
  return made.folder;
}

Result call(AppState& state, std::string_view name, const json& args) {
  const Command* command = commands::find_command(name);
  if (command == nullptr) return std::unexpected("no command " + std::string(name));
  return run_guarded(*command, state, Payload{args, false});
}

// The tree opened from a copy in the workspace, the photos, the stand-in
// models under the resource folder, and one family photo saved.
AppState& tree_state() {
  static AppState state;
  static const bool opened = [] {
    const char* source = std::getenv("VIRELDA_BENCH_TREE");
    if (source == nullptr) {
      std::cerr << "set VIRELDA_BENCH_TREE to a GEDCOM file (bench/status-lock-bench.sh)\n";
      std::exit(1);
    }
    const fs::path& folder = workspace();
    fs::copy_file(source, folder / "tree.ged");
    const fs::path models = folder / "resources" / "models";
    fs::create_directories(models);
    const fs::path stand_ins(VIRELDA_STAND_IN_MODELS);
    fs::create_symlink(stand_ins / "modnet.onnx", models / "modnet.onnx");
    fs::create_symlink(stand_ins / "yunet_one_face.onnx", models / "yunet.onnx");
    fs::create_symlink(stand_ins / "arcface_matrix.onnx", models / "arcface_mbf.onnx");
    state.resource_dir = folder / "resources";
    for (int i = 0; i < 3; ++i) bench::write_camera_photo(folder / ("photo" + std::to_string(i) + ".jpg"), i);
    for (const auto& [name, args] : std::initializer_list<std::pair<std::string_view, json>>{
             {"open_gedcom", {{"path", (folder / "tree.ged").string()}}},
             {"save_family_photo",
              {{"source", (folder / "photo1.jpg").string()},
               {"existing", nullptr},
               {"tags", json::array({{"@I1@", {100, 100, 900, 900}}, {"@I2@", {1200, 100, 900, 900}}})},
               {"date", "1890"}}},
             {"link_existing_image",
              {{"owner", "@I1@"}, {"source", (folder / "photo2.jpg").string()}, {"kind", "PORTRAIT"}}},
         }) {
      if (auto done = call(state, name, args); !done) {
        std::cerr << name << ": " << done.error() << "\n";
        std::exit(1);
      }
    }
    return true;
  }();
  (void)opened;
  return state;
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The quality checks of the photos made again: their side files gone, and
// another photo in the decoded-image cache.
void forget_photo_checks() {
  std::error_code ignored;
  fs::remove_all(workspace() / ".thumbs", ignored);
  (void)media::load_image_cached(workspace() / "photo0.jpg");
}

// One long command on its own thread, `get_status` asked meanwhile.
void status_during(benchmark::State& bench, std::string_view name, const json& args, bool cold) {
  AppState& state = tree_state();
  std::vector<double> waits;
  double command_ms = 0;
  for (auto _ : bench) {
    if (cold) {
      bench.PauseTiming();
      forget_photo_checks();
      bench.ResumeTiming();
    }
    std::atomic<bool> done = false;
    std::optional<Result> answer;
    const Clock::time_point start = Clock::now();
    std::thread worker([&] {
      answer = call(state, name, args);
      command_ms = std::max(command_ms, milliseconds(Clock::now() - start));
      done = true;
    });
    while (!done) {
      const Clock::time_point asked = Clock::now();
      const Result status = call(state, "get_status", json::object());
      waits.push_back(milliseconds(Clock::now() - asked));
      benchmark::DoNotOptimize(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker.join();
    if (!*answer) {
      bench.SkipWithError((std::string(name) + ": " + answer->error()).c_str());
      return;
    }
  }
  std::ranges::sort(waits);
  bench.counters["command_ms"] = command_ms;
  bench.counters["status_max_ms"] = waits.empty() ? 0 : waits.back();
  bench.counters["status_p50_ms"] = waits.empty() ? 0 : waits[waits.size() / 2];
  bench.counters["status_calls"] = static_cast<double>(waits.size());
}

// A command of the main thread: its own time is how long the window waits.
void main_thread(benchmark::State& bench, std::string_view name, const json& args) {
  AppState& state = tree_state();
  double command_ms = 0;
  for (auto _ : bench) {
    const Clock::time_point start = Clock::now();
    const Result answer = call(state, name, args);
    command_ms = std::max(command_ms, milliseconds(Clock::now() - start));
    if (!answer) {
      bench.SkipWithError((std::string(name) + ": " + answer.error()).c_str());
      return;
    }
  }
  bench.counters["command_ms"] = command_ms;
}

std::string in_workspace(std::string_view name) { return (workspace() / name).string(); }

json report_options(const std::string& out_path) {
  return {{"xref", "@I1@"},
          {"direction", "down"},
          {"generations", 6},
          {"text", true},
          {"chart", true},
          {"photos", true},
          {"notes", true},
          {"page_mode", "fit"},
          {"radial", false},
          {"map", false},
          {"family_photos", json::array({"@O1@"})},
          {"out_path", out_path}};
}

json package_options(const std::string& target, const std::string& out_path) {
  return {{"scope", "all"},
          {"ged551", true},
          {"ged7", true},
          {"html", true},
          {"pdf", true},
          {"pdf_opts", {{"text", true}, {"chart", true}, {"page_mode", "fit"}}},
          {"kinds", {"PORTRAIT", "FAMILY_PHOTO"}},
          {"target", target},
          {"out_path", out_path}};
}

json letter() {
  const json sheet = {{"title", "Victoria"},
                      {"portrait", in_workspace("photo0.jpg")},
                      {"facts", json::array({{"Geboren", "24 mei 1819"}})},
                      {"questions", {"Waar is zij begraven?"}}};
  return {{"lang", "nl"},
          {"folder", "Brieven"},
          {"file_stem", "Vraag"},
          {"title", "Vragen"},
          {"subtitle", ""},
          {"persons", {sheet, sheet}},
          {"photos", json::array({{in_workspace("photo1.jpg"), "Wie staat hierop?"}})},
          {"labels", json::object()},
          {"contact", "bench@example.org"},
          {"letter", {{"sender", {"A"}}, {"recipient", {"B"}}, {"date", "1 mei 2025"}, {"body", "Beste,"}}}};
}

// Which tags the family-photo save gets: three persons, each also cut out as
// a portrait where the save takes them along.
json family_photo_save() {
  return {
      {"source", in_workspace("photo1.jpg")},
      {"existing", "@O1@"},
      {"tags",
       json::array({{"@I1@", {100, 100, 900, 900}}, {"@I2@", {1200, 100, 900, 900}}, {"@I3@", {2300, 100, 900, 900}}})},
      {"date", "1890"},
      {"portraits",
       json::array({{{"xref", "@I1@"}, {"rect", {100, 100, 900, 900}}, {"kind", "PORTRAIT"}, {"removeBg", true}},
                    {{"xref", "@I2@"}, {"rect", {1200, 100, 900, 900}}, {"kind", "PORTRAIT"}, {"removeBg", false}}})}};
}

void register_all() {
  struct Long {
    const char* name;
    std::string command;
    json args;
    bool cold = false;  // the photos' quality checks made afresh
  };
  const std::vector<Long> tasks = {
      {"save_portrait",
       "save_portrait",
       {{"owner", "@I3@"},
        {"path", in_workspace("photo0.jpg")},
        {"rect", {500, 400, 2000, 2000}},
        {"kind", "PORTRAIT"},
        {"removeBg", false},
        {"from", nullptr},
        {"phase", "Adult"}}},
      {"save_portrait_background",
       "save_portrait",
       {{"owner", "@I3@"},
        {"path", in_workspace("photo2.jpg")},
        {"rect", {500, 400, 2000, 2000}},
        {"kind", "PORTRAIT"},
        {"removeBg", true},
        {"from", nullptr}}},
      {"save_family_photo", "save_family_photo", family_photo_save()},
      {"link_existing_image",
       "link_existing_image",
       {{"owner", "@I4@"}, {"source", in_workspace("photo0.jpg")}, {"kind", "PORTRAIT"}}},
      {"get_thumbnail", "get_thumbnail", {{"path", in_workspace("photo2.jpg")}, {"max", 400}}},
      {"family_hints", "family_hints", {{"xrefs", {"@I1@", "@I2@", "@I3@"}}}, true},
      {"family_photos_of", "family_photos_of", {{"xref", "@I1@"}}, true},
      {"list_family_photos", "list_family_photos", json::object(), true},
      {"detect_faces", "detect_faces", {{"path", in_workspace("photo1.jpg")}}},
      {"build_face_index", "build_face_index", json::object()},
      {"export_pdf", "export_pdf", {{"options", report_options(in_workspace("report.pdf"))}}},
      {"export_preview", "export_preview", {{"options", report_options("")}, {"maxPages", 4}}},
      {"export_family_pdf",
       "export_family_pdf",
       {{"obje", "@O1@"}, {"outPath", in_workspace("family.pdf")}, {"preview", false}},
       true},
      {"export_family_candidates", "export_family_candidates", {{"options", report_options("")}}, true},
      {"relationship", "relationship", {{"a", "@I1@"}, {"b", "@I30@"}}},
      {"ask_make", "ask_make", {{"request", letter()}, {"notes", json::array({{"@I1@", "Gevraagd: begraafplaats"}})}}},
      {"package_plan", "package_plan", {{"options", package_options("zip", "")}}},
      {"package_preview", "package_preview", {{"options", package_options("zip", "")}, {"maxPages", 4}}},
      {"export_package", "export_package", {{"options", package_options("zip", in_workspace("package.zip"))}}},
      {"backup", "backup", {{"date", "2025_05_01"}}},
      {"validate", "validate", json::object()},
      {"list_persons", "list_persons", {{"query", ""}}},
      {"list_places", "list_places", json::object()},
      {"map_points", "map_points", {{"mode", "descendants"}, {"xref", "@I1@"}, {"gens", 0}}},
  };
  for (const Long& task : tasks) {
    benchmark::RegisterBenchmark(
        (std::string("status_during/") + task.name).c_str(),
        [task](benchmark::State& bench) { status_during(bench, task.command, task.args, task.cold); })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  const std::vector<Long> main_commands = {
      {"save_gedcom", "save_gedcom", {{"path", nullptr}}},
      {"get_tree", "get_tree", {{"xref", "@I1@"}, {"up", 4}, {"down", 4}}},
      {"scope_persons", "scope_persons", {{"mode", "descendants"}, {"xref", "@I1@"}, {"gens", 0}}},
      {"get_status", "get_status", json::object()},
  };
  for (const Long& command : main_commands) {
    benchmark::RegisterBenchmark(
        (std::string("main_thread/") + command.name).c_str(),
        [command](benchmark::State& bench) { main_thread(bench, command.command, command.args); })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

}  // namespace
}  // namespace virelda::app

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  virelda::app::register_all();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
