// The document store on a large tree (VIRELDA_BENCH_TREE; bench/make-large-tree.sh
// makes one of ~100 MB): opening, saving as GEDCOM 7 (each save after the
// first over the file it wrote, so with the check that the file is still the
// one it wrote), that check and the fingerprint of the written bytes on their
// own, one undo snapshot and one edit after it, and the ZIP backup.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "bridge/process_memory.hpp"
#include "gedcom/writer.hpp"
#include "store/backup.hpp"
#include "store/file_fingerprint.hpp"
#include "store/gedcom7_out.hpp"
#include "store/project.hpp"
#include "store/save.hpp"

namespace {

namespace fs = std::filesystem;
using namespace virelda;

fs::path g_tree;
fs::path g_work;

store::Project open_or_die() {
  auto project = store::open_document(g_tree);
  if (!project) {
    std::cerr << project.error() << "\n";
    std::exit(1);
  }
  return std::move(*project);
}

void BM_Open(benchmark::State& state) {
  std::size_t size = fs::file_size(g_tree);
  for (auto _ : state) {
    {
      store::Project project = open_or_die();
      benchmark::DoNotOptimize(project);
      state.PauseTiming();  // freeing the tree is no part of opening it
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

void BM_Save(benchmark::State& state) {
  store::Project project = open_or_die();
  const fs::path target = g_work / "saved.ged";
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto saved = store::save_document(project, target);
    if (!saved)
      state.SkipWithError(saved.error().c_str());
    else
      bytes = saved->bytes;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// The two halves of the save's check on the file it replaces: the file on
// disk read and hashed, and the written bytes hashed for the next save.
void BM_CheckFileOnDisk(benchmark::State& state) {
  store::Project project = open_or_die();
  const fs::path target = g_work / "checked.ged";
  if (auto saved = store::save_document(project, target); !saved) {
    state.SkipWithError(saved.error().c_str());
    return;
  }
  for (auto _ : state) {
    auto found = store::compare_on_disk(target, *project.on_disk);
    if (!found || *found != store::OnDisk::Unchanged) state.SkipWithError("the file changed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(project.on_disk->size));
}

void BM_FingerprintWrittenBytes(benchmark::State& state) {
  store::Project project = open_or_die();
  const std::string bytes = gedcom::write_gedcom(store::to_gedcom7(project.doc));
  for (auto _ : state) benchmark::DoNotOptimize(store::fingerprint_of(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// One undo snapshot of the whole tree, then the edit that follows it (the first
// edit of a record copies that record, and only that one).
void BM_SnapshotAndEdit(benchmark::State& state) {
  store::Project project = open_or_die();
  std::size_t index = project.doc.records.size() / 2;
  const std::size_t before = mallinfo2().uordblks;
  for (auto _ : state) {
    store::push_undo_snapshot(project);
    project.doc.records[index].edit().add_child(gedcom::Node(1, "NOTE", "bench"));
    index = (index + 1) % (project.doc.records.size() - 1);
  }
  state.counters["bytes_per_snapshot"] = static_cast<double>(mallinfo2().uordblks - before) /
                                         static_cast<double>(std::min<std::int64_t>(state.iterations(), 30));
}

void BM_Backup(benchmark::State& state) {
  store::Project project = open_or_die();
  const fs::path tree = g_work / "backup-tree.ged";
  if (auto saved = store::save_document(project, tree); !saved) {
    state.SkipWithError(saved.error().c_str());
    return;
  }
  std::uint64_t bytes = 0;
  int day = 0;
  for (auto _ : state) {
    const std::string date = "2024_01_" + std::to_string(10 + day++ % 20);
    auto collected = store::collect_backup(project.path, date, gedcom::write_gedcom(store::to_gedcom7(project.doc)),
                                           store::backup_media_values(project.doc));
    if (!collected) {
      state.SkipWithError(collected.error().c_str());
      break;
    }
    auto written = store::write_backup(*collected);
    if (!written) {
      state.SkipWithError(written.error().c_str());
      break;
    }
    bytes = written->bytes;
    state.PauseTiming();
    fs::remove(written->path);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_CheckFileOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FingerprintWrittenBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SnapshotAndEdit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  virelda::bridge::use_large_heap_pages(argv);
  const char* path = std::getenv("VIRELDA_BENCH_TREE");
  if (path == nullptr || *path == '\0') {
    std::puts("VIRELDA_BENCH_TREE is not set: nothing to measure (bench/make-large-tree.sh makes a tree).");
    return 0;
  }
  g_tree = path;
  g_work = fs::temp_directory_path() / "virelda-store-bench";
  fs::create_directories(g_work);
  // Keep freed memory between iterations, as the reader benchmark does.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g_work);
  return 0;
}
