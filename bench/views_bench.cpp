// The person views on a large tree: the whole person list (with and without a
// search), one person's detail and an 8-up, 8-down tree chart. Each must stay
// interactive on a ~100 MB tree, so look-ups go through one index per call
// instead of a scan per look-up.
//
//   VIRELDA_BENCH_TREE=FILE   a GEDCOM file to load (bench/make-large-tree.sh
//                             makes a ~100 MB one); without it a generated
//                             tree of 300 000 persons is used, the worst case
//                             for the list: every person has a photo, so every
//                             row asks the file system once.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "app/command.hpp"
#include "app/person_detail.hpp"
#include "app/person_row.hpp"
#include "app/tree_view.hpp"
#include "commands/command_table.hpp"
#include "gedcom/record_index.hpp"
#include "store/project.hpp"

namespace virelda::app {
namespace {

// Lines of descent ten generations deep: in each generation a couple has two
// children, and the first child marries someone from outside the line. Every
// person links a photo, whose record lies at the end of the file.
store::Project generated_project(std::size_t persons) {
  std::vector<gedcom::Node> people, families, media;
  auto person = [&](const std::string& famc) {
    const std::size_t n = people.size();
    gedcom::Node record(0, "INDI");
    record.xref = "@I" + std::to_string(n) + "@";
    record.add_child(
        gedcom::Node(1, "NAME", "Jan" + std::to_string(n % 97) + " /Smit" + std::to_string(n % 1013) + "/"));
    gedcom::Node birth(1, "BIRT");
    birth.add_child(gedcom::Node(2, "DATE", std::to_string(1500 + n % 500)));
    birth.add_child(gedcom::Node(2, "PLAC", "Utrecht"));
    record.add_child(std::move(birth));
    record.add_child(gedcom::Node(1, "OBJE", "@O" + std::to_string(n) + "@"));
    if (!famc.empty()) record.add_child(gedcom::Node(1, "FAMC", famc));
    people.push_back(std::move(record));
    gedcom::Node photo(0, "OBJE");
    photo.xref = "@O" + std::to_string(n) + "@";
    photo.add_child(gedcom::Node(1, "FILE", "foto/" + std::to_string(n) + ".jpg"));
    media.push_back(std::move(photo));
    return n;
  };
  auto marry = [&](std::size_t husband, std::size_t wife) {
    const std::string fam = "@F" + std::to_string(families.size()) + "@";
    gedcom::Node record(0, "FAM");
    record.xref = fam;
    record.add_child(gedcom::Node(1, "HUSB", people[husband].xref.str()));
    record.add_child(gedcom::Node(1, "WIFE", people[wife].xref.str()));
    people[husband].add_child(gedcom::Node(1, "FAMS", fam));
    people[wife].add_child(gedcom::Node(1, "FAMS", fam));
    families.push_back(std::move(record));
    return families.size() - 1;
  };
  while (people.size() + 32 <= persons) {
    std::size_t husband = person("");
    for (int generation = 0; generation < 10; ++generation) {
      const std::size_t family = marry(husband, person(""));
      const std::string fam = families[family].xref.str();
      for (int c = 0; c < 2; ++c) {
        const std::size_t child = person(fam);
        families[family].add_child(gedcom::Node(1, "CHIL", people[child].xref.str()));
        if (c == 0) husband = child;
      }
    }
  }
  store::Project project;
  project.path = "/nonexistent/virelda-bench/tree.ged";  // a large tree always has a file
  for (auto* group : {&people, &families, &media})
    for (gedcom::Node& record : *group) project.doc.records.emplace_back(std::move(record));
  return project;
}

// The tree to time, loaded once; and a person late in it with parents and
// children, so that looking it up costs the most.
struct Fixture {
  AppState state;
  std::string person;

  Fixture() {
    if (const char* path = std::getenv("VIRELDA_BENCH_TREE")) {
      auto opened = store::open_document(path);
      if (!opened) {
        std::cerr << path << ": " << opened.error() << "\n";
        std::exit(1);
      }
      replace_project(state, std::move(*opened));
    } else {
      replace_project(state, generated_project(300'000));
    }
    const auto& records = state.open_project->doc.records;
    std::size_t with_both = 0;
    for (auto it = records.rbegin(); it != records.rend() && person.empty(); ++it) {
      if ((*it)->tag == "INDI" && (*it)->child("FAMC") && (*it)->child("FAMS") && ++with_both == 5) {
        person = (*it)->xref.str();
      }
    }
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

Result run(const std::string& name, const json& args) {
  for (const Command& command : commands::command_table()) {
    if (command.name == name) return run_guarded(command, fixture().state, Payload{args, false});
  }
  return std::unexpected("no command " + name);
}

void time_command(benchmark::State& state, const std::string& name, const json& args) {
  for (auto _ : state) {
    Result result = run(name, args);
    if (!result) {
      state.SkipWithError(result.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(result);
  }
}

void time_command_once(benchmark::State& state, const std::string& name, const json& args) {
  Result result = run(name, args);
  if (!result) state.SkipWithError(result.error().c_str());
  benchmark::DoNotOptimize(result);
}

void list_persons_all(benchmark::State& state) { time_command(state, "list_persons", {{"query", ""}}); }
BENCHMARK(list_persons_all)->Unit(benchmark::kMillisecond);

void list_persons_query(benchmark::State& state) { time_command(state, "list_persons", {{"query", "jan 18"}}); }
BENCHMARK(list_persons_query)->Unit(benchmark::kMillisecond);

// The body of get_person and its JSON, as the command answers it.
void get_person(benchmark::State& state) {
  const std::string xref = fixture().person;
  for (auto _ : state) {
    std::optional<PersonDetail> detail = person_detail(*fixture().state.open_project, xref);
    if (!detail) {
      state.SkipWithError("no person");
      break;
    }
    benchmark::DoNotOptimize(json(*detail));
  }
}
BENCHMARK(get_person)->Unit(benchmark::kMillisecond);

void get_tree_8_8(benchmark::State& state) {
  time_command(state, "get_tree", {{"xref", fixture().person}, {"up", 8u}, {"down", 8u}});
}
BENCHMARK(get_tree_8_8)->Unit(benchmark::kMillisecond);

// One edit as the person editor sends it, undo snapshot included; the nickname
// alternates so that every call really changes the tree.
void update_person(benchmark::State& state) {
  const std::string xref = fixture().person;
  int round = 0;
  for (auto _ : state) {
    const json patch = {{"given", "Jan"},
                        {"surname", "Smit"},
                        {"nick", round++ % 2 == 0 ? "A" : "B"},
                        {"sex", "M"},
                        {"events", json::array()}};
    time_command_once(state, "update_person", {{"xref", xref}, {"patch", patch}});
  }
}
BENCHMARK(update_person)->Unit(benchmark::kMillisecond);

// The floor: one look at every record, as a single find_record makes.
void scan_floor(benchmark::State& state) {
  const auto& records = fixture().state.open_project->doc.records;
  for (auto _ : state) benchmark::DoNotOptimize(gedcom::find_record(records, "@none@"));
}
BENCHMARK(scan_floor)->Unit(benchmark::kMillisecond);

// The most that one command pays for its look-ups: the index's whole pass.
void record_index_pass(benchmark::State& state) {
  for (auto _ : state) {
    gedcom::RecordIndex index(fixture().state.open_project->doc);
    benchmark::DoNotOptimize(index.find("@none@"));
  }
}
BENCHMARK(record_index_pass)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace virelda::app

// Between iterations glibc would hand large freed blocks back to the system,
// and every call would pay again for first-touch page faults, which on a
// virtual machine cost more than the work. A long-running program keeps that
// memory; so does this benchmark, which also loads the tree before any clock.
int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  virelda::app::fixture();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
