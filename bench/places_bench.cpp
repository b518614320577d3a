// The gazetteer that comes with the program: how long its one load takes and
// how much memory it holds, and how fast a suggestion answers a keystroke.
// Targets: load under 400 ms, each suggestion under 5 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bridge/process_memory.hpp"
#include "places/gazetteer.hpp"
#include "places/place_resolver.hpp"
#include "places/suggestions.hpp"

namespace {

using virelda::places::Gazetteer;

const std::filesystem::path kResources = std::filesystem::path(__FILE__).parent_path().parent_path() / "resources";

// Resident set size of the process in kB, from /proc/self/status.
double resident_kb(const char* field = "VmRSS:") {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == field) {
      double kb = 0;
      status >> kb;
      return kb;
    }
  return 0;
}

const Gazetteer* shipped() {
  static const std::optional<Gazetteer> gazetteer = virelda::places::load_gazetteer(kResources);
  return gazetteer ? &*gazetteer : nullptr;
}

void BM_LoadGazetteer(benchmark::State& state) {
  if (!std::filesystem::exists(kResources / "data" / "postcodes.tsv")) {
    state.SkipWithError("resources/data/postcodes.tsv is not there");
    return;
  }
  std::size_t places = 0;
  double grown_kb = 0;
  // The program never frees its gazetteer, so freeing is kept out of the time.
  std::vector<std::optional<Gazetteer>> loaded;
  loaded.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    const double before = resident_kb();
    loaded.push_back(virelda::places::load_gazetteer(kResources));
    grown_kb = resident_kb() - before;
    places = loaded.back() ? loaded.back()->places.size() : 0;
  }
  state.counters["places"] = static_cast<double>(places);
  state.counters["resident_growth_MB"] = grown_kb / 1024;
  state.counters["peak_resident_MB"] = resident_kb("VmHWM:") / 1024;
}
BENCHMARK(BM_LoadGazetteer)->Unit(benchmark::kMillisecond)->Iterations(3);

// Typical keystrokes: an exact name, a beginning, a misspelling (the fuzzy
// scan), a Dutch name of a French town, a former colonial name, and an
// English name with the country that binds it.
const char* const kQueries[] = {"Gent", "Ams", "Amsterdm", "Rijsel", "Batavia", "Sint", "Vienna, Austria"};

void BM_SuggestPlaces(benchmark::State& state) {
  const Gazetteer* gazetteer = shipped();
  if (gazetteer == nullptr) {
    state.SkipWithError("the shipped gazetteer is not there");
    return;
  }
  const char* query = kQueries[state.range(0)];
  state.SetLabel(query);
  for (auto _ : state) benchmark::DoNotOptimize(virelda::places::suggest_places(*gazetteer, query, std::nullopt, 12));
}
BENCHMARK(BM_SuggestPlaces)->DenseRange(0, std::size(kQueries) - 1)->Unit(benchmark::kMicrosecond);

// What a place field asks while a user of a British tree types: every
// beginning of two letters or more of these texts, once per pause. The
// counter is the 95th percentile of one answer over all of them.
const char* const kTyped[] = {"Kings Langley,Herts",
                              "Buckingham,Palace,London,England",
                              "Windsor Castle,Berkshire",
                              "Wexford",
                              "Belgrade",
                              "Amsterdam",
                              "Boulogne-sur-Mer",
                              "Castile",
                              "St. James Palace,London",
                              "Springfield, IL",
                              "Medford, MA, USA",
                              "Co. Cork",
                              "Gent",
                              "Stockwell",
                              "Agincourt",
                              "Northampton, Northants"};

void BM_SuggestWhileTyping(benchmark::State& state) {
  const Gazetteer* gazetteer = shipped();
  if (gazetteer == nullptr) {
    state.SkipWithError("the shipped gazetteer is not there");
    return;
  }
  const virelda::places::PlaceResolver resolver(gazetteer, std::string("UNITED KINGDOM"));
  std::vector<std::string> queries;
  for (const std::string_view text : kTyped)
    for (std::size_t length = 2; length <= text.size(); ++length) queries.emplace_back(text.substr(0, length));
  std::vector<double> micros;
  for (auto _ : state) {
    for (const std::string& query : queries) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(virelda::places::suggest_places(resolver, query, std::nullopt, 12));
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["queries"] = static_cast<double>(queries.size());
  state.counters["p95_ms"] = micros[micros.size() * 95 / 100] / 1000;
  state.counters["max_ms"] = micros.back() / 1000;
}
BENCHMARK(BM_SuggestWhileTyping)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// Measured as the programs run: they restart themselves once with the
// huge-page heap settings.
int main(int argc, char** argv) {
  virelda::bridge::use_large_heap_pages(argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
