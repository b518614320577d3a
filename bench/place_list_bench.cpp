// The places view on a large tree: every distinct place text with its
// coordinates and, where it needs one, a proposal from the suggestion search,
// against the gazetteer that comes with the program; and the tree's own
// country that the resolver looks in first.
//
//   VIRELDA_BENCH_TREE=FILE   the tree to load (bench/make-large-tree.sh makes
//                             a ~100 MB one); without it nothing is timed.
//
// The gazetteer is loaded before any clock: its one-time load is timed by the
// gazetteer's own benchmark.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/app_state.hpp"
#include "app/command.hpp"
#include "commands/command_table.hpp"
#include "gedcom/place_text.hpp"
#include "places/gazetteer.hpp"
#include "places/home_country.hpp"
#include "places/place_list.hpp"
#include "store/project.hpp"

namespace virelda::places {
namespace {

struct Fixture {
  app::AppState state;
  const Gazetteer* gazetteer = nullptr;

  Fixture() {
    gazetteer = geo_data_dir({});
    const char* path = std::getenv("VIRELDA_BENCH_TREE");
    if (path == nullptr) return;
    auto opened = store::open_document(path);
    if (!opened) {
      std::cerr << path << ": " << opened.error() << "\n";
      std::exit(1);
    }
    app::replace_project(state, std::move(*opened));
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Why nothing can be timed, or nothing.
std::optional<std::string> missing_input() {
  if (!fixture().state.open_project) return "set VIRELDA_BENCH_TREE to a tree (bench/make-large-tree.sh makes one)";
  if (fixture().gazetteer == nullptr) return "no gazetteer: resources/data/postcodes.tsv is missing";
  return std::nullopt;
}

// The body of list_places: counts, coordinates, proposals.
void build_place_list_large_tree(benchmark::State& state) {
  if (auto why = missing_input()) return state.SkipWithError(why->c_str());
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto list = build_place_list(*fixture().state.open_project, fixture().gazetteer);
    rows = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["places"] = static_cast<double>(rows);
}
BENCHMARK(build_place_list_large_tree)->Unit(benchmark::kMillisecond);

// The floor: one walk over the tree that counts the place texts.
void place_counts_floor(benchmark::State& state) {
  if (auto why = missing_input()) return state.SkipWithError(why->c_str());
  for (auto _ : state) benchmark::DoNotOptimize(gedcom::place_counts(fixture().state.open_project->doc).size());
}
BENCHMARK(place_counts_floor)->Unit(benchmark::kMillisecond);

// The tree's own country, which the map, the places view and the place
// fields work out once per reading of the tree: a walk over the tree and one
// reading of each distinct text.
void home_country_large_tree(benchmark::State& state) {
  if (auto why = missing_input()) return state.SkipWithError(why->c_str());
  for (auto _ : state) benchmark::DoNotOptimize(home_country(*fixture().state.open_project, fixture().gazetteer));
}
BENCHMARK(home_country_large_tree)->Unit(benchmark::kMillisecond);

// The whole command as the page calls it, the JSON of the answer included.
void list_places_command(benchmark::State& state) {
  if (auto why = missing_input()) return state.SkipWithError(why->c_str());
  const app::Command* command = nullptr;
  for (const app::Command& c : commands::command_table())
    if (c.name == "list_places") command = &c;
  for (auto _ : state) {
    app::Result answer = app::run_guarded(*command, fixture().state, app::Payload{app::json::object(), false});
    if (!answer) return state.SkipWithError(answer.error().c_str());
    benchmark::DoNotOptimize(answer->dump().size());
  }
}
BENCHMARK(list_places_command)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace virelda::places

int main(int argc, char** argv) {
  virelda::places::fixture();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
