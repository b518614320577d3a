// The clean-ups run over whole trees when a file is opened or checked, so they
// must stay linear: these time them on generated trees of growing size.

#include <benchmark/benchmark.h>

#include <string>

#include "gedcom/cleanup.hpp"
#include "gedcom/duplicate_families.hpp"

#include "bench_records.hpp"

namespace virelda::gedcom {
namespace {

Node line(std::string_view tag, std::string_view value) { return Node(1, tag, value); }

// `families` couples with two children each, every second family entered
// twice, and a chain of sources in which each cites the next, so that the
// unused-record search has to come undone link by link.
Document generated_tree(std::size_t families) {
  Document document;
  auto add = [&](std::string_view tag, const std::string& xref, std::initializer_list<Node> children) {
    add_record(document, tag, xref, children);
  };
  for (std::size_t f = 0; f < families; ++f) {
    const std::string id = std::to_string(f);
    const std::string fam = "@F" + id + "@", husband = "@H" + id + "@", wife = "@W" + id + "@";
    add("INDI", husband, {line("NAME", "Jan /Smit/"), line("FAMS", fam), line("_FREL", "x")});
    add("INDI", wife, {line("NAME", "Eva /Bos/"), line("FAMS", fam)});
    Node marriage(1, "MARR");
    marriage.add_child(Node(2, "DATE", "abt 1850"));
    marriage.add_child(Node(2, "TYPE", "Jeugd"));
    add("FAM", fam, {line("HUSB", husband), line("WIFE", wife), line("CHIL", "@C" + id + "@"), marriage});
    if (f % 2 == 0)
      add("FAM", "@G" + id + "@", {line("HUSB", husband), line("WIFE", wife), line("CHIL", "@C" + id + "@")});
    add("SOUR", "@S" + id + "@", {line("TITL", "Bron"), line("SOUR", "@S" + std::to_string(f + 1) + "@")});
  }
  return document;
}

void find_unused_records_bench(benchmark::State& state) {
  const Document document = generated_tree(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(find_unused_records(document));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(find_unused_records_bench)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

void find_duplicate_families_bench(benchmark::State& state) {
  const Document document = generated_tree(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(find_duplicate_families(document));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(find_duplicate_families_bench)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

// The scans that find nothing to change: the usual case when a tree is opened.
void clean_tree_scan_bench(benchmark::State& state) {
  Document document = generated_tree(static_cast<std::size_t>(state.range(0)));
  for (Record& record : document.records) migrate_legacy_values(record);
  strip_ages_remnants(document);
  for (auto _ : state) {
    std::size_t changed = 0;
    for (Record& record : document.records) changed += migrate_legacy_values(record) + count_ages_tags(*record);
    benchmark::DoNotOptimize(changed);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(clean_tree_scan_bench)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

}  // namespace
}  // namespace virelda::gedcom

BENCHMARK_MAIN();
