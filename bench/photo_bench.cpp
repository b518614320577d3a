// The photo editor's road on a 24-megapixel JPEG (6000 x 4000, made here):
// opening it (a decode and the 1600-pixel preview), a crop preview while the
// photo is in the decoded-image cache, saving a portrait, and a thumbnail made
// (a decode) and read back from the cache. Targets: load_photo under 0.6 s, a
// cached crop preview under 80 ms, a thumbnail hit under 5 ms. Time is wall
// time; CPU is that of the whole process, the image library's threads included.

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>

#include "gedcom/node.hpp"
#include "gedcom/records.hpp"
#include "media/image_decode.hpp"
#include "media/image_encode.hpp"
#include "media/image_library.hpp"
#include "media/photo_preview.hpp"
#include "media/portraits.hpp"
#include "media/thumbnails.hpp"
#include "store/atomic_write.hpp"
#include "store/project.hpp"

namespace virelda::media {
namespace {

namespace fs = std::filesystem;

// A folder for the photos and trees of this run, removed at the end.
const fs::path& work_folder() {
  static const fs::path folder = [] {
    std::random_device random;
    fs::path made = fs::temp_directory_path() / ("virelda-photo-bench-" + std::to_string(random()));
    fs::create_directories(made);
    return made;
  }();
  return folder;
}

// Two copies of one 24-megapixel photo: a smooth picture with fine noise, so
// that it compresses about as a camera's photo does (some 6 MB at quality 90).
// Alternating between the copies makes every load a decode.
const fs::path& photo(int copy) {
  static const std::array<fs::path, 2> photos = [] {
    start_image_library();
    const vips::VImage base = vips::VImage::xyz(6000, 4000).extract_band(0).linear(255.0 / 6000, 0);
    const vips::VImage noise =
        vips::VImage::gaussnoise(6000, 4000, vips::VImage::option()->set("mean", 0.0)->set("sigma", 12.0));
    const vips::VImage picture =
        vips::VImage::bandjoin({base + noise, (255 - base) + noise, base * 0.5 + noise}).cast(VIPS_FORMAT_UCHAR);
    const std::string jpeg = encode_jpeg(picture.copy_memory(), 90).value();
    std::array<fs::path, 2> paths = {work_folder() / "photo-a.jpg", work_folder() / "photo-b.jpg"};
    for (const fs::path& path : paths) (void)store::write_file_atomically(path, jpeg);
    return paths;
  }();
  return photos[static_cast<std::size_t>(copy)];
}

void BM_LoadPhoto(benchmark::State& state) {
  (void)photo(0);  // made before the clock runs
  int copy = 0;
  for (auto _ : state) {
    auto loaded = open_photo(photo(copy), kEditorPreviewSize);
    if (!loaded) state.SkipWithError(loaded.error().c_str());
    benchmark::DoNotOptimize(loaded);
    copy = 1 - copy;
  }
  state.counters["file_MB"] = static_cast<double>(fs::file_size(photo(0))) / 1e6;
}
BENCHMARK(BM_LoadPhoto)->Unit(benchmark::kMillisecond)->Iterations(6)->MeasureProcessCPUTime()->UseRealTime();

// The preview alone: the photo is in the decoded-image cache.
void BM_LoadPhotoCached(benchmark::State& state) {
  (void)open_photo(photo(0), kEditorPreviewSize);
  for (auto _ : state) benchmark::DoNotOptimize(open_photo(photo(0), kEditorPreviewSize));
}
BENCHMARK(BM_LoadPhotoCached)->Unit(benchmark::kMillisecond)->Iterations(6)->MeasureProcessCPUTime()->UseRealTime();

// The decode alone, without the preview, to tell the two apart.
void BM_DecodeImage(benchmark::State& state) {
  (void)photo(0);
  for (auto _ : state) {
    auto decoded = decode_image(photo(0));
    if (!decoded) state.SkipWithError(decoded.error().c_str());
    benchmark::DoNotOptimize(decoded);
  }
}
BENCHMARK(BM_DecodeImage)->Unit(benchmark::kMillisecond)->Iterations(6)->MeasureProcessCPUTime()->UseRealTime();

void BM_CropPreviewCached(benchmark::State& state) {
  (void)open_photo(photo(0), kEditorPreviewSize);  // decoded once, as the editor does first
  for (auto _ : state) {
    auto preview = make_crop_preview(photo(0), Rect{2000, 800, 1500, 2000}, false, std::nullopt);
    if (!preview) state.SkipWithError(preview.error().c_str());
    benchmark::DoNotOptimize(preview);
  }
}
BENCHMARK(BM_CropPreviewCached)->Unit(benchmark::kMillisecond)->Iterations(20)->MeasureProcessCPUTime()->UseRealTime();

void BM_SavePortrait(benchmark::State& state) {
  store::Project project;
  project.path = work_folder() / "tree" / "tree.ged";
  fs::create_directories(project.path->parent_path());
  gedcom::add_person(project.doc, "Jan", "Jansen", "M");
  (void)open_photo(photo(0), kEditorPreviewSize);
  for (auto _ : state) {
    // A crop of 1500 x 2000 pixels, stored at 1200 x 1600 with Lanczos3.
    auto saved = store_portrait(project, "@I1@", photo(0), Rect{2000, 800, 1500, 2000}, "PORTRAIT", false,
                                kPortraitSize, std::nullopt);
    if (!saved) state.SkipWithError(saved.error().c_str());
    state.PauseTiming();
    fs::remove_all(work_folder() / "tree" / "images");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SavePortrait)->Unit(benchmark::kMillisecond)->Iterations(10)->MeasureProcessCPUTime()->UseRealTime();

void BM_ThumbnailMiss(benchmark::State& state) {
  const fs::path tree = work_folder() / "thumbs-miss";
  fs::create_directories(tree);  // previews are kept only inside an existing tree folder
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(tree / ".thumbs");
    state.ResumeTiming();
    auto thumbnail = make_thumbnail(tree, photo(0), 160);
    if (!thumbnail) state.SkipWithError(thumbnail.error().c_str());
    benchmark::DoNotOptimize(thumbnail);
  }
}
BENCHMARK(BM_ThumbnailMiss)->Unit(benchmark::kMillisecond)->Iterations(6)->MeasureProcessCPUTime()->UseRealTime();

void BM_ThumbnailHit(benchmark::State& state) {
  const fs::path tree = work_folder() / "thumbs-hit";
  fs::create_directories(tree);  // previews are kept only inside an existing tree folder
  (void)make_thumbnail(tree, photo(0), 160);
  for (auto _ : state) {
    auto thumbnail = make_thumbnail(tree, photo(0), 160);
    if (!thumbnail) state.SkipWithError(thumbnail.error().c_str());
    benchmark::DoNotOptimize(thumbnail);
  }
}
BENCHMARK(BM_ThumbnailHit)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace virelda::media

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(virelda::media::work_folder(), ignored);
  return 0;
}
