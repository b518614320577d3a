// The face index of a large tree: 10,000 entries of 512 floats (about 60 MB
// of JSON), written and read back, in MB/s of the file's text. The whole
// write (text, temporary file, sync, rename) and the whole read (file and
// parse) beside the text alone, without the disk.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "bridge/process_memory.hpp"
#include "faces/face_index_file.hpp"

namespace {

namespace fs = std::filesystem;
using namespace virelda;

constexpr int kEntries = 10'000;
constexpr int kValues = 512;

fs::path g_file;

// Unit vectors of random directions, as the recognition model gives them.
const faces::Index& large_index() {
  static const faces::Index index = [] {
    faces::Index made;
    std::mt19937 random(1);
    std::normal_distribution<float> normal;
    for (int i = 0; i < kEntries; ++i) {
      faces::Entry& entry = made.entries.emplace_back();
      entry.xref = "@I" + std::to_string(i + 1) + "@";
      entry.key = "images/portraits/person " + std::to_string(i) + ".jpg|1700000000";
      float length = 0;
      for (int j = 0; j < kValues; ++j) {
        const float value = normal(random);
        entry.emb.push_back(value);
        length += value * value;
      }
      for (float& value : entry.emb) value /= std::sqrt(length);
    }
    for (int i = 0; i < 500; ++i) made.empty.push_back("images/family/group " + std::to_string(i) + ".jpg|1700000000");
    return made;
  }();
  return index;
}

std::int64_t text_bytes() { return static_cast<std::int64_t>(faces::face_index_text(large_index()).size()); }

void BM_Write(benchmark::State& state) {
  for (auto _ : state) {
    if (!faces::write_face_index(g_file.parent_path(), g_file, large_index()))
      state.SkipWithError("the index was not written");
  }
  state.SetBytesProcessed(state.iterations() * text_bytes());
}

void BM_WriteText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(faces::face_index_text(large_index()));
  state.SetBytesProcessed(state.iterations() * text_bytes());
}

void BM_Read(benchmark::State& state) {
  if (!faces::write_face_index(g_file.parent_path(), g_file, large_index()))
    state.SkipWithError("the index was not written");
  for (auto _ : state) {
    const faces::Index read = faces::read_face_index(g_file);
    if (read.entries.size() != kEntries) state.SkipWithError("the index did not read back");
  }
  state.SetBytesProcessed(state.iterations() * text_bytes());
}

void BM_Parse(benchmark::State& state) {
  const std::string text = faces::face_index_text(large_index());
  for (auto _ : state) {
    const auto read = faces::parse_face_index(text);
    if (!read || read->entries.size() != kEntries) state.SkipWithError("the index did not parse");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  virelda::bridge::use_large_heap_pages(argv);  // the heap the programs run with
  const fs::path folder = fs::temp_directory_path() / "virelda-face-index-bench";
  g_file = folder / ".thumbs" / "faces.json";
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
