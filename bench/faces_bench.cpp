// The face commands' own share of the work, with the stand-in models of
// tools/models (they cost next to nothing, so the figures are the program's):
// detection on a 24-megapixel photo already in the decoded-image cache (17
// passes), one warp and embedding, scoring a face against 10,000 index entries
// of 512 floats, and a second build of the face index over 1,000 unchanged
// portraits. Targets: detection under 300 ms, scoring under 5 ms, the second
// build under 200 ms. Time is wall time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "bench_records.hpp"
#include "faces/face_detection.hpp"
#include "faces/face_embedding.hpp"
#include "faces/face_index_build.hpp"
#include "faces/face_index_file.hpp"
#include "faces/face_recognition.hpp"
#include "media/image_decode.hpp"
#include "media/image_encode.hpp"
#include "media/image_library.hpp"
#include "store/atomic_write.hpp"
#include "store/project.hpp"

namespace virelda::faces {
namespace {

namespace fs = std::filesystem;

fs::path stand_in(const char* name) { return fs::path(VIRELDA_STAND_IN_MODELS) / name; }

// The first call makes the folder and each later call returns the same path. The random number in
// its name keeps two runs apart, so no run starts with the photo or face index of another.
const fs::path& work_folder() {
  static const fs::path folder = [] {
    std::random_device random;
    fs::path made = fs::temp_directory_path() / ("virelda-faces-bench-" + std::to_string(random()));
    fs::create_directories(made);
    return made;
  }();
  return folder;
}

// A 6000 x 4000 photo, decoded once into the cache.
media::SharedImage large_photo() {
  // The static local lets the JPEG be drawn, encoded and written on the first call alone; later
  // calls go straight to the cached load.
  static const fs::path path = [] {
    media::start_image_library();
    // Band 0 of `xyz` holds the column number, so this is a ramp from left to right: column 3000
    // gives 3000 * 255 / 6000 = 127.5. The last column stays just under 255, and the two bands
    // derived from the ramp also fit in 0 to 255, so the cast to bytes clips nothing.
    const vips::VImage base = vips::VImage::xyz(6000, 4000).extract_band(0).linear(255.0 / 6000, 0);
    const vips::VImage picture = vips::VImage::bandjoin({base, 255 - base, base * 0.5}).cast(VIPS_FORMAT_UCHAR);
    const fs::path made = work_folder() / "large.jpg";
    (void)store::write_file_atomically(made, media::encode_jpeg(picture.copy_memory(), 90).value());
    return made;
  }();
  return media::load_image_cached(path).value();
}

void BM_DetectFaces24MP(benchmark::State& state) {
  const media::SharedImage photo = large_photo();
  FaceModels slots;
  // Run once before the clock with the same `slots` as the loop, which keeps first-call work out
  // of the figure. An error here skips the benchmark, since the loop body does not run after
  // `SkipWithError`.
  const auto first = find_faces_in_image(*photo, stand_in("yunet_one_face.onnx"), slots);
  if (!first) state.SkipWithError(first.error().c_str());
  for (auto _ : state) benchmark::DoNotOptimize(find_faces_in_image(*photo, stand_in("yunet_one_face.onnx"), slots));
}
BENCHMARK(BM_DetectFaces24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AlignAndEmbed(benchmark::State& state) {
  const media::SharedImage photo = large_photo();
  FaceModels slots;
  Landmarks face = ALIGN_TEMPLATE;
  // Enlarges the template eight times and moves it into the photo, without turning it: a point at
  // (50, 50) lands on (2400, 1900). Points stay inside the 6000 x 4000 picture while x is below
  // 500 and y below 312.5.
  for (Point& p : face) p = {p.x * 8 + 2000, p.y * 8 + 1500};
  (void)face_embedding(*photo, face, stand_in("arcface_matrix.onnx"), slots);
  for (auto _ : state) benchmark::DoNotOptimize(face_embedding(*photo, face, stand_in("arcface_matrix.onnx"), slots));
}
BENCHMARK(BM_AlignAndEmbed)->Unit(benchmark::kMillisecond)->UseRealTime();

// Takes the generator by reference, so each call goes on where the last one stopped and gives
// another direction.
std::vector<float> unit_vector(std::mt19937& random) {
  std::normal_distribution<float> normal;
  std::vector<float> v(512);
  float length = 0;
  for (float& e : v) {
    e = normal(random);
    length += e * e;
  }
  // Until here `length` is the sum of squares. For 512 draws of variance 1 that is around 512, so
  // each value is divided by about 22.6.
  for (float& e : v) e /= std::sqrt(length);
  return v;
}

void BM_ScoreAgainstIndex(benchmark::State& state) {
  // A fixed seed, so that repeated runs score the same vectors.
  std::mt19937 random(3);
  Index index;
  // Dividing by 3 gives neighbouring entries one person: entries 0, 1 and 2 are all "@I0@", and
  // entry 9999 is "@I3333@". The ranking thus meets several faces per person, 3,334 persons in
  // all.
  for (int i = 0; i < 10'000; ++i)
    index.entries.push_back({"@I" + std::to_string(i / 3) + "@", "k", unit_vector(random)});
  const std::vector<float> face = unit_vector(random);
  for (auto _ : state) benchmark::DoNotOptimize(rank_candidates(index, face));
}
BENCHMARK(BM_ScoreAgainstIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

// A tree of 1,000 persons, each with a portrait of their own that shows one
// face to the stand-in detector.
const store::Project& portrait_tree() {
  static const store::Project project = [] {
    media::start_image_library();
    // Adding 220 turns the black bytes into a light grey in a wider number format, hence the cast
    // back to bytes before the square is inserted. It covers pixels 32 to 95 both ways on the
    // black portrait.
    const vips::VImage face = vips::VImage::black(64, 64, vips::VImage::option()->set("bands", 3)) + 220;
    const vips::VImage portrait = vips::VImage::black(320, 320, vips::VImage::option()->set("bands", 3))
                                      .insert(face.cast(VIPS_FORMAT_UCHAR), 32, 32)
                                      .cast(VIPS_FORMAT_UCHAR);
    // Encoded once; the loop writes these same bytes to 1,000 files that differ in name only.
    const std::string png = media::encode_png(portrait.copy_memory()).value();
    store::Project made;
    fs::create_directories(work_folder() / "portraits");
    for (int i = 0; i < 1000; ++i) {
      const std::string n = std::to_string(i);
      const std::string name = "portraits/p" + n + ".png";
      (void)store::write_file_atomically(work_folder() / name, png);
      // Person, media record and file are tied by number: "@I7@" points to "@M7@", whose FILE is
      // "portraits/p7.png".
      gedcom::add_record(made.doc, "INDI", "@I" + n + "@", {gedcom::Node(1, "OBJE", "@M" + n + "@")});
      gedcom::add_record(made.doc, "OBJE", "@M" + n + "@",
                         {gedcom::Node(1, "FILE", name), gedcom::Node(1, "_KIND", "PORTRAIT")});
    }
    // No tree file is written. The path only places the tree in the work folder, which the
    // relative FILE names start from.
    made.path = work_folder() / "tree.ged";
    return made;
  }();
  return project;
}

void BM_SecondFaceIndexBuild1000(benchmark::State& state) {
  const store::Project& project = portrait_tree();
  FaceModels slots;
  const media::FaceModelPaths models{stand_in("yunet_squares.onnx"), stand_in("arcface_matrix.onnx")};
  {
    // The untimed first build does the detecting and embedding. Nothing changes the portraits
    // afterwards, so each round of the loop below is a build over unchanged files.
    const auto [tree_folder, sources] = collect_face_sources(project);
    const auto first = update_face_index(tree_folder, sources, models, slots);
    if (!first) state.SkipWithError(first.error().c_str());
    // One face per portrait must give exactly 1,000. With another count the loop would time a
    // different amount of work, so the benchmark is skipped and the count shown.
    if (first && first->faces != 1000) state.SkipWithError(("indexed " + std::to_string(first->faces)).c_str());
  }
  for (auto _ : state) {
    // Collecting the sources is timed too, as part of what a repeated build costs.
    const auto [tree_folder, sources] = collect_face_sources(project);
    benchmark::DoNotOptimize(update_face_index(tree_folder, sources, models, slots));
  }
}
BENCHMARK(BM_SecondFaceIndexBuild1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace virelda::faces

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  // Runs after the last benchmark, because they share the folder. If a filter left out every
  // benchmark that uses it, this call makes the folder just before it is removed. The error code
  // keeps a failed removal from throwing.
  std::filesystem::remove_all(virelda::faces::work_folder(), ignored);
}
