// Reading and writing a large tree. The tree file is named by the environment
// variable VIRELDA_BENCH_TREE (bench/make-large-tree.sh makes one of ~100 MB).
//   read_write_bench                    MB/s for read and write, memory kept warm
//   read_write_bench --read-once FILE   one cold read of FILE, for the peak memory
//                                       and the first-read speed
//
// Between iterations glibc would hand the freed tree back to the system, and
// every read would pay again for first-touch page faults, which on a virtual
// machine cost more than the parsing. The benchmarks keep that memory, so they
// measure the reader and writer; --read-once shows what a fresh process pays.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "bridge/process_memory.hpp"
#include "gedcom/reader.hpp"
#include "gedcom/writer.hpp"

namespace {

using namespace virelda::gedcom;

std::string g_tree;

std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

Document parse_or_die(std::string_view bytes) {
  auto document = parse_gedcom(bytes);
  if (!document) {
    std::cerr << parse_error_message(document.error()) << "\n";
    std::exit(1);
  }
  return std::move(*document);
}

void BM_Read(benchmark::State& state) {
  for (auto _ : state) {
    {
      Document document = parse_or_die(g_tree);
      benchmark::DoNotOptimize(document);
      state.PauseTiming();  // freeing the tree is no part of reading it
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(g_tree.size()));
}

void BM_Write(benchmark::State& state) {
  const Document document = parse_or_die(g_tree);
  std::size_t written = 0;
  for (auto _ : state) {
    std::string bytes = write_gedcom(document);
    written = bytes.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(written));
}

BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  virelda::bridge::use_large_heap_pages(argv);
  if (argc == 3 && std::string_view(argv[1]) == "--read-once") {
    using Clock = std::chrono::steady_clock;
    const std::string bytes = slurp(argv[2]);
    const auto start = Clock::now();
    const Document document = parse_or_die(bytes);
    const std::chrono::duration<double> read = Clock::now() - start;
    std::printf("%zu bytes, %zu records, %zu lines; cold read %.0f MB/s\n", bytes.size(), document.records.size(),
                document.count(), static_cast<double>(bytes.size()) / read.count() / 1e6);
    return 0;
  }
  const char* path = std::getenv("VIRELDA_BENCH_TREE");
  if (path == nullptr || *path == '\0') {
    std::puts("VIRELDA_BENCH_TREE is not set: nothing to measure (bench/make-large-tree.sh makes a tree).");
    return 0;
  }
  g_tree = slurp(path);
  if (g_tree.empty()) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 1;
  }
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  {
    // Warm up: the first read obtains the memory every later one reuses.
    const Document document = parse_or_die(g_tree);
    benchmark::DoNotOptimize(write_gedcom(document));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
