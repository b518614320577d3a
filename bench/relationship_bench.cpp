// `relationship` between two distant persons of a large tree, as the tree
// view asks it: both whole ancestries are walked, tens of thousands of
// persons each, and must answer within an interaction (under 50 ms). Beside
// it, the first person's whole ancestry as the map asks for it
// (`scope_persons` "ancestors"): the same walk, and a row per person.
//
//   VIRELDA_BENCH_TREE=FILE   a GEDCOM file to load (bench/make-large-tree.sh
//                             makes a ~100 MB one by repeating a sample): the
//                             two persons with the most ancestors among the
//                             file's last 1000 with parents. Without it, a
//                             generated tree of 300 000 persons where the two
//                             meet 250 generations up.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/command.hpp"
#include "app/read_snapshot.hpp"
#include "bench_records.hpp"
#include "commands/command_table.hpp"
#include "gedcom/document.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/record_index.hpp"
#include "store/project.hpp"

namespace virelda::app {
namespace {

constexpr int kGenerations = 300;
constexpr int kWidth = 1000;

std::string person_xref(int generation, int i) {
  return "@P" + std::to_string(generation) + "." + std::to_string(i) + "@";
}
std::string family_xref(int generation, int i) {
  return "@F" + std::to_string(generation) + "." + std::to_string(i) + "@";
}

// A ladder of generations, each kWidth persons wide: person i of a generation
// is the child of persons i and i + 1 of the one above, so the ancestors of
// one person widen by one each generation (about 45 000 in all), and persons
// 0 and 250 of the lowest generation first meet 250 generations up, with
// hundreds of common ancestors at the same distance.
store::Project generated_project() {
  store::Project project;
  project.path = "/nonexistent/virelda-bench/tree.ged";
  for (int g = 0; g < kGenerations; ++g) {
    for (int i = 0; i < kWidth; ++i) {
      const bool has_parents = g + 1 < kGenerations && i + 1 < kWidth;
      gedcom::Node person(0, "INDI");
      person.xref = person_xref(g, i);
      person.add_child(gedcom::Node(1, "NAME", "Jan" + std::to_string(i % 97) + " /Smit" + std::to_string(g) + "/"));
      gedcom::Node& birth = person.add_child(gedcom::Node(1, "BIRT"));
      birth.add_child(gedcom::Node(2, "DATE", std::to_string(2000 - 25 * g)));
      if (has_parents) person.add_child(gedcom::Node(1, "FAMC", family_xref(g + 1, i)));
      project.doc.records.emplace_back(std::move(person));
      if (has_parents) {
        gedcom::add_record(
            project.doc, "FAM", family_xref(g + 1, i),
            {gedcom::Node(1, "HUSB", person_xref(g + 1, i)), gedcom::Node(1, "WIFE", person_xref(g + 1, i + 1))});
      }
    }
  }
  return project;
}

// Of the last persons with parents in the file (in a repeated sample, those of
// one copy), the two with the most ancestors.
json heaviest_pair(const gedcom::Document& document) {
  const gedcom::RecordIndex records(document);
  std::vector<std::pair<std::size_t, std::string>> sizes;
  for (auto it = document.records.rbegin(); it != document.records.rend() && sizes.size() < 1000; ++it) {
    const gedcom::Node& record = it->get();
    if (record.tag != "INDI" || record.child("FAMC") == nullptr) continue;
    sizes.emplace_back(gedcom::walk_relatives(records, record.xref.view(), gedcom::Kin::Parents).size(),
                       record.xref.str());
  }
  std::ranges::sort(sizes, std::greater<>());
  if (sizes.size() < 2) {
    std::cerr << "the tree has fewer than two persons with parents\n";
    std::exit(1);
  }
  std::cerr << "a " << sizes[0].second << " (" << sizes[0].first << " in its ancestry), b " << sizes[1].second << " ("
            << sizes[1].first << ")\n";
  return {{"a", sizes[0].second}, {"b", sizes[1].second}};
}

struct Fixture {
  AppState state;
  json args;

  Fixture() {
    if (const char* path = std::getenv("VIRELDA_BENCH_TREE")) {
      auto opened = store::open_document(path);
      if (!opened) {
        std::cerr << path << ": " << opened.error() << "\n";
        std::exit(1);
      }
      replace_project(state, std::move(*opened));
      args = heaviest_pair(state.open_project->doc);
    } else {
      replace_project(state, generated_project());
      args = {{"a", person_xref(0, 0)}, {"b", person_xref(0, 250)}};
    }
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

void time_command(benchmark::State& state, std::string_view name, const json& args) {
  const Command* command = commands::find_command(name);
  for (auto _ : state) {
    Result result = run_guarded(*command, fixture().state, Payload{args, false});
    if (!result) {
      state.SkipWithError(result.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(result);
  }
}

void relationship(benchmark::State& state) { time_command(state, "relationship", fixture().args); }
BENCHMARK(relationship)->Unit(benchmark::kMillisecond);

void scope_ancestors(benchmark::State& state) {
  time_command(state, "scope_persons", {{"mode", "ancestors"}, {"xref", fixture().args["a"]}, {"gens", 1'000'000}});
}
BENCHMARK(scope_ancestors)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace virelda::app

// Memory kept between iterations, as a long-running program keeps it; the
// tree and its reading are made before any clock.
int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  virelda::app::fixture();
  if (!virelda::app::read_snapshot(virelda::app::fixture().state)) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
