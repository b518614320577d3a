// The enquiry letter as the questions view makes it: a covering letter, two
// questionnaire sheets with portraits and three photos from a camera.
// `ask_preview` (pictures at 400 and 700 pixels, six page images) while the
// user edits, and `ask_make` (pictures at 900 and 1600 pixels, the PDF and
// the ".eml" beside the tree). Targets: the preview under 1.5 s, the letter
// with its e-mail under 2 s.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench_photos.hpp"
#include "letters/ask_request.hpp"
#include "letters/letter_document.hpp"
#include "letters/letter_folder.hpp"
#include "pdf/page_previews.hpp"
#include "pdf/typst_engine.hpp"
#include "store/project.hpp"

namespace {

namespace fs = std::filesystem;
namespace letters = virelda::letters;
namespace pdf = virelda::pdf;

// The search for the engine is done once, on the first call. When it finds none, the callers get a
// default-built engine and no message from here; they report the errors of the calls they hand it
// to.
pdf::TypstEngine engine() {
  static const auto found = pdf::find_typst_engine({});
  return found ? *found : pdf::TypstEngine{};
}

// A folder of this run with four camera-sized JPEGs, where the letters
// folder is made beside the (absent) tree file; removed at the end.
const fs::path& workspace() {
  // Being static, the folder lives until the program exits normally, when its destructor removes
  // the photos and any letters left. The process number keeps runs at the same time apart.
  static const virelda::bench::RunFolder made_here(fs::temp_directory_path() /
                                                   ("virelda-letters-bench-" + std::to_string(::getpid())));
  // The flag exists only to run the loop once, on the first call. It must come after `made_here`,
  // whose folder it fills. The index is also the seed, so the four pictures differ.
  static const bool photos = [] {
    for (int i = 0; i < 4; ++i)
      virelda::bench::write_camera_photo(made_here.folder / ("photo" + std::to_string(i) + ".jpg"), i);
    return true;
  }();
  (void)photos;
  return made_here.folder;
}

// Calls `workspace()`, so the first letter also makes the photos; both benchmarks build their
// request before the loop to keep that out of the time.
letters::AskRequest letter() {
  const std::string photos = workspace().string() + "/photo";
  // `photos` ends in "/photo", so sheet 1 gets the portrait ".../photo1.jpg" and the title
  // "Persoon 1".
  auto sheet = [&](int n) {
    return letters::Person{.title = "Persoon " + std::to_string(n),
                           .portrait = photos + std::to_string(n) + ".jpg",
                           .facts = {{"Geboren", "3 mei 1850, Delft"}, {"Overleden", ""}, {"Beroep", "smid"}},
                           .questions = {"Waar is hij begraven?", "Wie waren zijn ouders?", "Had hij broers?"}};
  };
  // Designated initialisers have to follow the order in which the struct declares its fields. The
  // folder name "brieven" is repeated in `BM_AskMake`, which clears that folder; change both
  // together.
  letters::AskRequest request{.lang = "nl",
                              .folder = "brieven",
                              .file_stem = "2024-05-01 Anna",
                              .title = "Jan en Piet Smit",
                              .subtitle = "Vragen over onze familie",
                              .persons = {sheet(0), sheet(1)},
                              .kin = letters::Kin{.top = {"Kees Smit", "1820–1890"},
                                                  .left = {{"Jan Smit", "1850"}, {"Piet Smit", "ik"}},
                                                  .right = {{"Klaas Smit", "1852"}, {"Anna Smit", "u"}},
                                                  .caption = "Wij zijn achterneven."},
                              .photos = {},
                              .labels = {{"facts", "Wat we weten"},
                                         {"kin", "Hoe we familie zijn"},
                                         {"questions", "Vragen"},
                                         {"answer", "Schrijf uw antwoord op de lijnen."},
                                         {"photos", "Foto"}},
                              .contact = "Piet Smit, piet@example.org",
                              .letter = letters::Letter{{"Piet Smit", "Dorpsstraat 1", "Delft"},
                                                        {"Anna Smit", "Kerkweg 2", "Leiden"},
                                                        "Delft, 1 mei 2024",
                                                        "Beste Anna,\n\nIk zoek uit hoe onze familie in elkaar zit.\n"},
                              .mail = letters::Mail{"Anna Smit", "anna@example.org", "Vragen over onze familie",
                                                    "Beste Anna,\n\nZie de bijlage."}};
  // Adds photos 1 to 3. Photo 1 is also the portrait of the second sheet, so one file is used in
  // two places.
  for (int i = 1; i < 4; ++i) request.photos.push_back({photos + std::to_string(i) + ".jpg", "Wie staan hierop?"});
  return request;
}

void BM_AskPreview(benchmark::State& state) {
  const letters::AskRequest request = letter();
  for (auto _ : state) {
    // Each round builds the document anew from the same request, so the time covers the document
    // as well as the drawing of its pages.
    auto document = letters::letter_document(engine(), request, false);
    if (!document) {
      // `SkipWithError` marks the run as failed but does not leave the loop; the return does,
      // before the missing document is used.
      state.SkipWithError(document.error().c_str());
      return;
    }
    auto pages = pdf::render_page_previews(*document, 6, 1.0F);
    benchmark::DoNotOptimize(pages);
  }
}
BENCHMARK(BM_AskPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AskMake(benchmark::State& state) {
  const letters::AskRequest request = letter();
  virelda::store::Project project;
  // Only the path is set, and no such file exists: it tells where the letter folder goes.
  project.path = workspace() / "tree.ged";
  for (auto _ : state) {
    auto made = letters::make_letter_folder(project, engine(), request);
    if (!made) {
      state.SkipWithError(made.error().c_str());
      return;
    }
    // With the clock stopped, the finished letter is removed, so every round starts without the
    // files of the one before. After a failed round the return skips this, and the workspace's
    // destructor clears up.
    state.PauseTiming();
    fs::remove_all(workspace() / "brieven");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AskMake)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The library's own `main` is enough here, as the static run folder cleans up by itself at exit.
BENCHMARK_MAIN();
