/*
 * Checks where model files are looked for and which one is taken. model_folders works out up to
 * three folders, model_candidates turns them into an ordered list of paths, and find_model_file
 * answers the first of these that exists. face_model_paths needs two such finds at once. The list
 * is tested on invented paths, the lookups on real files in a temporary folder.
 */
#include "media/model_files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace virelda::media {
namespace {

using std::filesystem::path;

TEST(ModelFiles, CandidatesRunFromTheProgramFolderToTheSources) {
  // The development folder is the `models` folder itself, so its candidate climbs out and back in
  // through `..`. Paths compare by their text, not by what they resolve to, which is why the
  // expected entry spells that detour out.
  const ModelFolders all{path("/opt/v"), path("/opt/v/resources"), path("/src/resources/models")};
  const std::vector<path> every{"/opt/v/models/yunet.onnx", "/opt/v/yunet.onnx", "/opt/v/resources/models/yunet.onnx",
                                "/opt/v/resources/yunet.onnx", "/src/resources/models/../models/yunet.onnx"};
  EXPECT_EQ(model_candidates(all, "yunet.onnx"), every);

  struct Case {
    const char* label;
    ModelFolders folders;
    std::vector<path> candidates;
  };
  // Leaving out one folder removes just its own candidates; the others keep their order.
  const Case cases[] = {
      {"no program path", {std::nullopt, all.resources, all.development}, {every[2], every[3], every[4]}},
      {"no resource folder", {all.program, std::nullopt, all.development}, {every[0], every[1], every[4]}},
      {"a release build", {all.program, all.resources, std::nullopt}, {every[0], every[1], every[2], every[3]}},
      {"nothing known", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(model_candidates(c.folders, "yunet.onnx"), c.candidates);
  }
}

TEST(ModelFiles, TheProcessLooksBesideItselfAndInTheSourcesOnlyInDevelopment) {
  const ModelFolders folders = model_folders(path("/opt/v/resources"));
  EXPECT_EQ(folders.program, std::filesystem::read_symlink("/proc/self/exe").parent_path());
  EXPECT_EQ(folders.resources, path("/opt/v/resources"));
  // An empty path has to become nullopt: joined with `models/yunet.onnx` it would give a path
  // relative to the current folder.
  EXPECT_EQ(model_folders(path()).resources, std::nullopt);  // the shell named none
#ifdef NDEBUG
  EXPECT_EQ(folders.development, std::nullopt);
#else
  ASSERT_TRUE(folders.development.has_value());
  // equivalent compares the folders on disk, so the `..` in the spelling does not matter, but the
  // folder has to exist.
  EXPECT_TRUE(std::filesystem::equivalent(*folders.development, path(VIRELDA_FIXTURES) / "../../resources/models"));
#endif
}

TEST(ModelFiles, TheFirstCandidateWithAnEntryWins) {
  testing::TempDir dir;
  const ModelFolders folders{dir / "program", dir / "resources", dir / "sources/resources/models"};
  // The candidate for b.onnx passes through this folder before its `..`, so it must exist for the
  // path to resolve.
  std::filesystem::create_directories(dir / "sources/resources/models");
  // modnet.onnx lies everywhere; the program folder's `models` wins.
  for (const char* place :
       {"program/models/", "program/", "resources/models/", "resources/", "sources/resources/models/"})
    dir.write(std::string(place) + "modnet.onnx", "x");
  dir.write("program/yunet.onnx", "x");  // no `models` folder holds it
  dir.write("resources/models/arcface_mbf.onnx", "x");
  dir.write("resources/models/yunet.onnx", "x");
  dir.write("resources/a.onnx", "x");
  dir.write("sources/resources/models/b.onnx", "x");
  std::filesystem::create_directories(dir / "program/models/c.onnx");  // a folder counts
  // `nowhere` is never created, so the search has to pass this link and go on to the resource
  // folder.
  std::filesystem::create_symlink(dir / "nowhere", dir / "program/models/d.onnx");
  dir.write("resources/models/d.onnx", "x");
  // The answer for e.onnx is the link's own path, not that of the file it points to.
  std::filesystem::create_symlink(dir / "resources/a.onnx", dir / "program/models/e.onnx");

  struct Case {
    const char* name;
    std::optional<path> found;
  };
  const Case cases[] = {
      {"modnet.onnx", dir / "program/models/modnet.onnx"},
      {"yunet.onnx", dir / "program/yunet.onnx"},  // before the resource folder's `models`
      {"arcface_mbf.onnx", dir / "resources/models/arcface_mbf.onnx"},
      {"a.onnx", dir / "resources/a.onnx"},
      {"b.onnx", dir / "sources/resources/models/../models/b.onnx"},
      {"c.onnx", dir / "program/models/c.onnx"},
      {"d.onnx", dir / "resources/models/d.onnx"},  // a link to nothing is no entry
      {"e.onnx", dir / "program/models/e.onnx"},    // a link to a file is one
      {"missing.onnx", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_model_file(folders, c.name), c.found);
  }
}

TEST(ModelFiles, FaceModelsAreFoundEachOnItsOwnAndOnlyTogether) {
  testing::TempDir dir;
  const ModelFolders folders{dir / "program", dir / "resources", std::nullopt};
  EXPECT_EQ(face_model_paths(folders), std::nullopt);
  dir.write("program/models/yunet.onnx", "x");
  // The detector alone is not enough; the pair is answered only once the embedder exists too.
  EXPECT_EQ(face_model_paths(folders), std::nullopt);
  dir.write("resources/models/arcface_mbf.onnx", "x");
  const auto both = face_model_paths(folders);
  ASSERT_TRUE(both.has_value());
  // The two files come from different folders, so one lookup does not tie the other to its place.
  EXPECT_EQ(both->detector, dir / "program/models/yunet.onnx");
  EXPECT_EQ(both->embedder, dir / "resources/models/arcface_mbf.onnx");
  std::filesystem::remove(dir / "program/models/yunet.onnx");
  EXPECT_EQ(face_model_paths(folders), std::nullopt);  // nothing is kept between lookups
}

}  // namespace
}  // namespace virelda::media
