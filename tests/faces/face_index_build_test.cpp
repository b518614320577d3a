/*
 * Builds a face index from a small family tree in a temporary folder and checks the file it
 * leaves. Person records become a list of sources through collect_face_sources, and
 * update_face_index brings the stored index in line with that list. The fixture keeps the folder
 * and the loaded models, so several builds in one test share both. Failures have to leave the
 * stored file or the outside folder untouched, and two builds may run at once.
 */
#include "faces/face_index_build.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/view_fixture.hpp"
#include "faces/face_index_file.hpp"
#include "faces/face_pictures.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::faces {
namespace {

namespace fs = std::filesystem;
using testing::kGreen;
using testing::kRed;

const bool vips_ready = VIPS_INIT("virelda-tests") == 0;

fs::path stand_in(const char* name) { return fs::path(VIRELDA_STAND_IN_MODELS) / name; }

const media::FaceModelPaths kModels{stand_in("yunet_squares.onnx"), stand_in("arcface_matrix.onnx")};

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string mtime_of(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(::stat(file.c_str(), &info), 0);
  return std::to_string(info.st_mtime);
}

// For embeddings of length 1 this is the cosine of the angle between them: near 1 for the same
// face, lower for different ones. A length mismatch is cut to the shorter vector.
float dot(const std::vector<float>& a, const std::vector<float>& b) {
  float sum = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) sum += a[i] * b[i];
  return sum;
}

// A tree folder with a portrait of a red face, a family photo of a red and
// a green face, a dark photo without any face and a file that is no picture.
class FaceIndexBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vips_ready);
    testing::save_squares(folder / "media/red.png", 640, 640, {{{64, 64, 128, 128}, kRed}});
    testing::save_two_faces(folder / "media/family.png");
    testing::save_squares(folder / "media/dark.png", 300, 200, {});
    std::ofstream(folder / "media/broken.jpg") << "no picture";
  }

  // The persons text goes between the header and the shared media records, so it may hold further
  // OBJE records of its own. The relative FILE paths are resolved against the temporary folder.
  store::Project tree(std::string_view persons) const {
    const std::string media_records =
        "0 @M1@ OBJE\n1 FILE media/red.png\n1 _KIND PORTRAIT\n"
        "0 @M2@ OBJE\n1 FILE media/family.png\n1 _KIND FAMILY_PHOTO\n"
        "0 @M3@ OBJE\n1 FILE media/dark.png\n"
        "0 @M4@ OBJE\n1 FILE media/broken.jpg\n";
    return app::testing::project_of("0 HEAD\n" + std::string(persons) + media_records + "0 TRLR\n", folder.path());
  }

  // A slot filled by an earlier build is used as it is, whatever path models gives.
  std::expected<FaceIndexCounts, std::string> build(const store::Project& project,
                                                    const media::FaceModelPaths& models = kModels) {
    const auto [tree_folder, sources] = collect_face_sources(project);
    return update_face_index(tree_folder, sources, models, slots);
  }

  fs::path index_file() const { return folder / ".thumbs/faces.json"; }

  virelda::testing::TempDir folder;
  FaceModels slots;
};

TEST_F(FaceIndexBuild, SourcesArePortraitsAndTaggedRectanglesSortedByPhoto) {
  testing::save_squares(folder / "media/Original.png", 300, 300, {});
  const store::Project project = tree(
      "0 @I1@ INDI\n1 OBJE @M1@\n1 OBJE @M9@\n1 OBJE\n2 FILE media/red.png\n"
      "0 @I2@ INDI\n1 OBJE @M2@\n2 _RECT 300,300,340,340\n"
      "0 @I3@ INDI\n1 OBJE @M2@\n"                   // no rectangle
      "0 @I4@ INDI\n1 OBJE @M2@\n2 _RECT 1,2\n"      // not four numbers
      "0 @I5@ INDI\n1 OBJE @M5@\n1 OBJE @M6@\n"      // a gravestone; a missing file
      "0 @I6@ INDI\n1 OBJE @M7@\n"                   // a kept original
      "0 @I7@ INDI\n1 OBJE @M1@\n2 _RECT 1,2,3,4\n"  // a portrait's rectangle is ignored
      "0 @I8@ INDI\n1 BIRT\n2 OBJE @M1@\n"           // only the person's own links count
      "0 @M5@ OBJE\n1 FILE media/red.png\n1 _KIND GRAVESTONE\n"
      "0 @M6@ OBJE\n1 FILE media/gone.png\n1 _KIND PORTRAIT\n"
      "0 @M7@ OBJE\n1 FILE media/red.png\n1 _ORIG media/Original.png\n");
  const auto [tree_folder, sources] = collect_face_sources(project);
  EXPECT_EQ(tree_folder, folder.path());
  struct Seen {
    std::string xref, file;
    std::optional<media::Rect> rect;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (const FaceSource& s : sources) seen.push_back({s.xref, s.path.filename().string(), s.rect});
  // The sort goes by the path as spelled, where the capital O comes before f, although the key is
  // lower-cased. @I6@ gets the kept original instead of red.png, and @M7@ needs no _KIND for that.
  // @M9@ has no record and the FILE below a bare OBJE is no link to one, so neither gives a
  // source.
  EXPECT_EQ(seen, (std::vector<Seen>{{"@I6@", "Original.png", std::nullopt},
                                     {"@I2@", "family.png", media::Rect{300, 300, 340, 340}},
                                     {"@I1@", "red.png", std::nullopt},
                                     {"@I7@", "red.png", std::nullopt}}));
  EXPECT_EQ(sources[0].key, "media/original.png|" + mtime_of(folder / "media/Original.png"));
  EXPECT_EQ(sources[1].key, "media/family.png|" + mtime_of(folder / "media/family.png") + "|300,300,340,340");
}

TEST_F(FaceIndexBuild, AddsEachNewSourceOnceAndRewritesTheSameFileWhenNothingChanged) {
  const store::Project project = tree(
      "0 @I1@ INDI\n1 OBJE @M1@\n"
      "0 @I2@ INDI\n1 OBJE @M2@\n2 _RECT 300,300,340,340\n"
      "0 @I3@ INDI\n1 OBJE @M2@\n2 _RECT 0,0,320,320\n"
      "0 @I4@ INDI\n1 OBJE @M1@\n"  // shares the portrait of @I1@
      "0 @I5@ INDI\n1 OBJE @M3@\n1 OBJE @M4@\n"
      "0 @I6@ INDI\n1 OBJE @M2@\n2 _RECT 700,0,50,50\n");  // past the edge: one column, no face
  // Seven sources go in: four with a face and three without. @I5@ has no face in either of its
  // pictures, and @I6@ none in the rectangle.
  ASSERT_EQ(build(project), (FaceIndexCounts{4, 4, 4}));
  const std::string first = read_text(index_file());
  const Index index = read_face_index(index_file());
  ASSERT_EQ(index.entries.size(), 4U);
  // Keys of sources that gave no face are stored too; an unreadable picture is one of them and
  // does not fail the build.
  EXPECT_EQ(index.empty.size(), 3U);  // the dark photo, the broken file, the sliver

  const auto emb = [&](const char* xref) { return std::ranges::find(index.entries, xref, &Entry::xref)->emb; };
  EXPECT_EQ(emb("@I1@"), emb("@I4@"));
  EXPECT_GT(dot(emb("@I1@"), emb("@I3@")), 0.99F);  // the red face, whole and cut from the family photo
  EXPECT_LT(dot(emb("@I1@"), emb("@I2@")), 0.25F);  // the green one

  // Nothing changed, so nothing is written; an extra key is dropped by the
  // next build that writes.
  const auto written = fs::file_time_type::clock::now() - std::chrono::hours(24);
  // A day-old time shows a rewrite even with the same bytes, which the text comparison would miss.
  fs::last_write_time(index_file(), written);
  ASSERT_EQ(build(project), (FaceIndexCounts{4, 4, 0}));
  EXPECT_EQ(read_text(index_file()), first);
  EXPECT_EQ(fs::last_write_time(index_file()), written);
  // first.substr(1) drops the opening brace, so the new key is spliced in front of entries. The
  // temporary stream closes at the end of the statement, before the build reads the file.
  std::ofstream(index_file()) << R"({"extra":1,)" << first.substr(1);
  // No face is added here, yet the file is rewritten: its text differs from what the build would
  // write.
  ASSERT_EQ(build(project), (FaceIndexCounts{4, 4, 0}));
  EXPECT_EQ(read_text(index_file()), first);
}

TEST_F(FaceIndexBuild, FollowsTheTreeWhenATagMovesAndAPersonGoes) {
  ASSERT_EQ(build(tree("0 @I1@ INDI\n1 OBJE @M1@\n"
                       "0 @I2@ INDI\n1 OBJE @M2@\n2 _RECT 300,300,340,340\n"
                       "0 @I5@ INDI\n1 OBJE @M3@\n")),
            (FaceIndexCounts{2, 2, 2}));
  // The green face is tagged to @I3@ instead, @I1@ is deleted and the dark
  // photo unlinked.
  ASSERT_EQ(build(tree("0 @I3@ INDI\n1 OBJE @M2@\n2 _RECT 300,300,340,340\n")), (FaceIndexCounts{1, 1, 1}));
  const Index index = read_face_index(index_file());
  // The photo and rectangle of the green face are as before, yet the last count is 1: a face under
  // another person counts as new.
  ASSERT_EQ(index.entries.size(), 1U);
  EXPECT_EQ(index.entries[0].xref, "@I3@");
  // The key of the dark photo goes too, as no source uses it any more.
  EXPECT_TRUE(index.empty.empty());
}

TEST_F(FaceIndexBuild, AFailedModelLeavesTheFileAsItWas) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const store::Project project = tree("0 @I1@ INDI\n1 OBJE @M1@\n");
  // The comma operator makes the folder first, as opening a file does not create it. The text need
  // not be a readable index: the test only looks whether it is still there.
  std::ofstream((fs::create_directories(folder / ".thumbs"), index_file())) << "kept";
  struct Case {
    media::FaceModelPaths models;
    const char* error;
  };
  const Case cases[] = {
      {{stand_in("yunet_short.onnx"), kModels.embedder}, "bbox_16"},
      {{kModels.detector, stand_in("arcface_empty.onnx")}, "leeg"},
      {{stand_in("garbage.onnx"), kModels.embedder}, "model laden ("},
  };
  for (const Case& c : cases) {
    // New slots for each case, since a slot filled by one case would hide the model path of the
    // next.
    FaceModels fresh;
    const auto [tree_folder, sources] = collect_face_sources(project);
    const auto result = update_face_index(tree_folder, sources, c.models, fresh);
    ASSERT_FALSE(result) << c.error;
    EXPECT_NE(result.error().find(c.error), std::string::npos) << result.error();
    EXPECT_EQ(read_text(index_file()), "kept");
  }
}

TEST_F(FaceIndexBuild, AnIndexThatCannotBeWrittenFailsTheBuild) {
  std::ofstream(folder / ".thumbs") << "a file where the folder should be";
  const auto result = build(tree("0 @I1@ INDI\n1 OBJE @M1@\n"));
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().find(".thumbs: "), std::string::npos) << result.error();
}

TEST_F(FaceIndexBuild, AThumbsFolderLeadingOutOfTheTreeFolderGetsNoIndex) {
  const virelda::testing::TempDir outside;
  std::filesystem::create_directory_symlink(outside.path(), folder / ".thumbs");
  const auto result = build(tree("0 @I1@ INDI\n1 OBJE @M1@\n"));
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().ends_with("faces.json is outside the family tree folder")) << result.error();
  // The refusal has to come before anything is written, temporary files included.
  EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
}

TEST_F(FaceIndexBuild, BuildsAtTheSameTimeWaitForEachOther) {
  const store::Project project = tree(
      "0 @I1@ INDI\n1 OBJE @M1@\n"
      "0 @I2@ INDI\n1 OBJE @M2@\n2 _RECT 300,300,340,340\n");
  // Each result is written by one thread and read after join, so the two need no lock. Without
  // waiting, both builds could read the index before either had written it and add two faces each,
  // a sum of 4.
  std::expected<FaceIndexCounts, std::string> first, second;
  std::thread other([&] { first = build(project); });
  second = build(project);
  other.join();
  ASSERT_TRUE(first && second);
  // One of them added both faces; the other found them in the file.
  EXPECT_EQ(first->added + second->added, 2U);
  EXPECT_EQ(read_face_index(index_file()).entries.size(), 2U);
}

}  // namespace
}  // namespace virelda::faces
