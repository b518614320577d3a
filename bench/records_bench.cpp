// One editing command on a large tree: the cost is a scan of every record
// (free xrefs, pointers still in use), and it must not copy records that the
// undo snapshot shares. These time it on generated trees of growing size.

#include <benchmark/benchmark.h>

#include <string>

#include "gedcom/media_links.hpp"
#include "gedcom/records.hpp"
#include "gedcom/removal.hpp"

#include "bench_records.hpp"

namespace virelda::gedcom {
namespace {

// `families` couples, each with a family record and a shared photo.
Document generated_tree(std::size_t families) {
  Document document;
  auto add = [&](std::string_view tag, const std::string& xref, std::initializer_list<Node> children) {
    add_record(document, tag, xref, children);
  };
  for (std::size_t f = 0; f < families; ++f) {
    const std::string id = std::to_string(f);
    const std::string fam = "@F" + id + "@", husband = "@I" + std::to_string(2 * f) + "@",
                      wife = "@I" + std::to_string(2 * f + 1) + "@", photo = "@O" + id + "@";
    Node birth(1, "BIRT");
    birth.add_child(Node(2, "DATE", "1 JAN 1850"));
    birth.add_child(Node(2, "OBJE", photo));
    add("INDI", husband, {Node(1, "NAME", "Jan /Smit/"), birth, Node(1, "FAMS", fam), Node(1, "OBJE", photo)});
    add("INDI", wife, {Node(1, "NAME", "Eva /Bos/"), Node(1, "FAMS", fam), Node(1, "OBJE", photo)});
    add("FAM", fam, {Node(1, "HUSB", husband), Node(1, "WIFE", wife)});
    add("OBJE", photo, {Node(1, "FILE", "foto.jpg"), Node(1, "FORM", "jpg")});
  }
  document.records.emplace_back(Node(0, "TRLR"));
  return document;
}

template <class Edit>
void time_one_edit(benchmark::State& state, Edit edit) {
  const Document original = generated_tree(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Document document = original;  // shares every record, as after an undo snapshot
    state.ResumeTiming();
    edit(document);
    benchmark::DoNotOptimize(document);
  }
  state.SetComplexityN(state.range(0));
}

void add_person_bench(benchmark::State& state) {
  time_one_edit(state, [](Document& document) { benchmark::DoNotOptimize(add_person(document, "Jan", "Smit", "M")); });
}
BENCHMARK(add_person_bench)->RangeMultiplier(8)->Range(1 << 9, 1 << 15)->Complexity();

void remove_person_bench(benchmark::State& state) {
  time_one_edit(state, [](Document& document) { benchmark::DoNotOptimize(remove_person(document, "@I0@")); });
}
BENCHMARK(remove_person_bench)->RangeMultiplier(8)->Range(1 << 9, 1 << 15)->Complexity();

// The photo stays: the link under the birth keeps it, found only by a scan.
void detach_media_bench(benchmark::State& state) {
  time_one_edit(state, [](Document& document) { detach_media(document, "@I1@", "@O0@"); });
}
BENCHMARK(detach_media_bench)->RangeMultiplier(8)->Range(1 << 9, 1 << 15)->Complexity();

}  // namespace
}  // namespace virelda::gedcom

BENCHMARK_MAIN();
