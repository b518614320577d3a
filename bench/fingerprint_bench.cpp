// The photo fingerprint index over 1,000 photos: the first run, which reads
// and decodes every photo (MB/s, with `sha256sum` over the same files beside
// it for the cost of reading and hashing alone), and the second run, which
// finds every file unchanged and reads none.
//
// The photos (3 megapixels, JPEG with noise, about the size of a scan) are
// made once in VIRELDA_BENCH_PHOTOS, or in a temporary folder when unset.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <vips/vips8>

#include "media/fingerprint_index.hpp"
#include "store/project.hpp"

namespace {

namespace fs = std::filesystem;
using namespace virelda;

constexpr int kPhotos = 1000;
fs::path g_tree;  // the folder that holds "images"

std::int64_t photo_bytes() {
  std::int64_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(g_tree / "images"))
    if (entry.is_regular_file()) bytes += static_cast<std::int64_t>(entry.file_size());
  return bytes;
}

void make_photos() {
  for (int i = 0; i < kPhotos; ++i) {
    const fs::path file =
        g_tree / "images" / ("folder" + std::to_string(i / 100)) / ("photo" + std::to_string(i) + ".jpg");
    if (fs::exists(file)) continue;
    fs::create_directories(file.parent_path());
    const vips::VImage xy = vips::VImage::xyz(2000, 1500);
    const vips::VImage wave = (xy[0] * (0.3 + i * 0.001) + xy[1] * 0.2).sin() * 60 + 128;
    const vips::VImage noise = vips::VImage::gaussnoise(2000, 1500, vips::VImage::option()->set("sigma", 18.0));
    const vips::VImage picture = (wave + noise).bandjoin(wave).bandjoin(noise + 100).cast(VIPS_FORMAT_UCHAR);
    picture.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .jpegsave(file.c_str(), vips::VImage::option()->set("Q", 90));
  }
}

store::Project tree_project() {
  store::Project project = store::new_project();
  project.path = g_tree / "tree.ged";
  return project;
}

void BM_FirstRun(benchmark::State& state) {
  const store::Project project = tree_project();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(g_tree / ".thumbs");
    state.ResumeTiming();
    const media::MediaFingerprints found = media::media_fingerprints(project);
    if (found.entries.size() != kPhotos) state.SkipWithError("not every photo was fingerprinted");
  }
  state.SetBytesProcessed(state.iterations() * photo_bytes());
}

void BM_Sha256sum(benchmark::State& state) {
  const std::string command =
      "find '" + (g_tree / "images").string() + "' -type f -print0 | xargs -0 sha256sum >/dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("sha256sum failed");
  }
  state.SetBytesProcessed(state.iterations() * photo_bytes());
}

void BM_SecondRun(benchmark::State& state) {
  const store::Project project = tree_project();
  (void)media::media_fingerprints(project);
  for (auto _ : state) {
    const media::MediaFingerprints found = media::media_fingerprints(project);
    benchmark::DoNotOptimize(found);
  }
}

BENCHMARK(BM_FirstRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Sha256sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SecondRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const char* folder = std::getenv("VIRELDA_BENCH_PHOTOS");
  g_tree =
      folder != nullptr && *folder != '\0' ? fs::path(folder) : fs::temp_directory_path() / "virelda-fingerprint-bench";
  std::cout << "Making " << kPhotos << " photos in " << g_tree.string() << " (once)..." << std::endl;
  make_photos();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
