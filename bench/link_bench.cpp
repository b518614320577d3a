// Linking two persons on a large tree: before a parent or child link is
// written, a walk up from the new parents makes sure nobody becomes their own
// ancestor. The worst case is one line of descent through the whole tree, the
// walk meeting every person and family once. A refused link changes nothing,
// so the same tree serves every iteration.

#include <benchmark/benchmark.h>

#include <string>

#include "app/person_edits.hpp"

#include "bench_records.hpp"

namespace virelda::app {
namespace {

// `persons` generations, each the only child of the one before: @I0@ is the
// first ancestor, the last person the youngest descendant.
gedcom::Document line_of_descent(std::size_t persons) {
  gedcom::Document document;
  for (std::size_t i = 0; i < persons; ++i) {
    const std::string person = "@I" + std::to_string(i) + "@", own = "@F" + std::to_string(i) + "@";
    gedcom::Node famc = i == 0 ? gedcom::Node(1, "NOTE", "de eerste voorouder")
                               : gedcom::Node(1, "FAMC", "@F" + std::to_string(i - 1) + "@");
    gedcom::add_record(document, "INDI", person,
                       {gedcom::Node(1, "NAME", "Jan /Smit/"), famc, gedcom::Node(1, "FAMS", own)});
    gedcom::add_record(document, "FAM", own, {gedcom::Node(1, "HUSB", person)});
  }
  document.records.emplace_back(gedcom::Node(0, "TRLR"));
  return document;
}

// The youngest made the father of the first ancestor: refused after a walk
// over every generation.
void refused_link_bench(benchmark::State& state) {
  const std::size_t persons = static_cast<std::size_t>(state.range(0));
  gedcom::Document document = line_of_descent(persons);
  const std::string youngest = "@I" + std::to_string(persons - 1) + "@";
  for (auto _ : state) {
    auto linked = link_relation(document, "parent_of", youngest, "@I0@");
    if (linked) state.SkipWithError("the link was written");
    benchmark::DoNotOptimize(linked);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(refused_link_bench)->RangeMultiplier(8)->Range(1 << 12, 600000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace virelda::app

BENCHMARK_MAIN();
