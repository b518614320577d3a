/*
 * Checks where data files are looked for and which names are accepted as map layers. data_folders
 * gives the candidate folders in order, find_data_file takes the first that has the file, and
 * geo_layer_path applies this to a layer that must lie in the folder of postcodes.tsv. The tests
 * build small folder trees in a temporary folder and compare whole paths or whole error texts.
 */
#include "places/data_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::places {
namespace {

using std::filesystem::path;

TEST(DataDir, FoldersAreNextToTheProgramThenTheResourceFolderThenTheSources) {
  // The folder of the running test program, whatever the working directory is.
  const path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const std::vector<path> with_resources = data_folders(path("/opt/virelda/resources"));
  ASSERT_EQ(with_resources.size(), 3u);
  EXPECT_EQ(with_resources[0], program / "data");
  EXPECT_EQ(with_resources[1], path("/opt/virelda/resources/data"));
  // The development folder holds no "..", so the page may read from it.
  EXPECT_EQ(with_resources[2].filename(), "data");
  // Iterating over a path goes by component, so only a whole ".." counts, not two dots inside a
  // name.
  EXPECT_EQ(std::ranges::count(with_resources[2], path("..")), 0);

  // Without a resource folder its entry is left out rather than left empty, and the other two keep
  // their order.
  const std::vector<path> without = data_folders(std::nullopt);
  ASSERT_EQ(without.size(), 2u);
  EXPECT_EQ(without[0], with_resources[0]);
  EXPECT_EQ(without[1], with_resources[2]);
}

TEST(DataDir, EachFileIsFoundInTheFirstFolderThatHasAnEntryOfThatName) {
  testing::TempDir dir;
  const path first = dir / "program/data";
  const path second = dir / "resources/data";
  dir.write("program/data/cities.tsv", "x");
  dir.write("program/data/countries.geojson", "x");
  dir.write("resources/data/countries.geojson", "x");
  dir.write("resources/data/postcodes.tsv", "x");
  std::filesystem::create_directories(first / "admin1.geojson");  // a folder counts
  std::filesystem::create_symlink(dir / "nowhere", second / "broken.tsv");
  // A link that leads somewhere is found under its own name; the answer is not resolved to
  // postcodes.tsv.
  std::filesystem::create_symlink(second / "postcodes.tsv", second / "linked.tsv");
  const std::vector<path> folders{first, second};

  struct Case {
    const char* file;
    std::optional<path> found;
  };
  const Case cases[] = {
      {"countries.geojson", first / "countries.geojson"},  // both have it: the first wins
      {"postcodes.tsv", second / "postcodes.tsv"},         // each file on its own
      {"cities.tsv", first / "cities.tsv"},
      {"admin1.geojson", first / "admin1.geojson"},
      {"linked.tsv", second / "linked.tsv"},
      {"broken.tsv", std::nullopt},  // a link to nothing is no entry
      {"missing.tsv", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(find_data_file(folders, c.file), c.found);
  }
}

TEST(DataDir, TheResourceFolderIsSearchedBeforeTheSources) {
  testing::TempDir dir;
  dir.write("data/postcodes.tsv", "header\n");
  // find_data_dir answers the path of the file itself, gazetteer_dir the folder that holds it.
  EXPECT_EQ(find_data_dir(dir.path(), "postcodes.tsv"), dir / "data/postcodes.tsv");
  EXPECT_EQ(gazetteer_dir(dir.path()), dir / "data");
}

TEST(GeoLayerPath, GivesLayersBesideThePostcodesAndRefusesNamesThatLeaveTheFolder) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  testing::TempDir dir;
  dir.write("data/postcodes.tsv", "header\n");
  dir.write("data/countries.geojson", "{}");
  dir.write("secret.txt", "x");
  const path folder = dir / "data";
  EXPECT_EQ(geo_layer_path(dir.path(), "countries.geojson"), (folder / "countries.geojson").string());

  struct Case {
    const char* name;
    std::string error;
  };
  // A plain name that is absent is reported with its full path, a refused name just as it was
  // given. That tells the two apart even for "C:secret.txt", an ordinary file name on Linux.
  // "../secret.txt" does exist, so looking for the file alone would not refuse it.
  const Case cases[] = {
      {"admin1.geojson", (folder / "admin1.geojson").string() + " ontbreekt"},
      {"../secret.txt", "../secret.txt ontbreekt"},
      {"..\\secret.txt", "..\\secret.txt ontbreekt"},
      {"C:secret.txt", "C:secret.txt ontbreekt"},
      {"/etc/passwd", "/etc/passwd ontbreekt"},
      {"..", ".. ontbreekt"},
      {".", ". ontbreekt"},
      {"", " ontbreekt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(geo_layer_path_in(folder, c.name), std::unexpected(c.error));
  }
}

TEST(GeoLayerPath, WithoutTheGazetteerFolderNothingIsFound) {
  // The name is one that is accepted above, so the absent folder is the only cause of the failure.
  EXPECT_EQ(geo_layer_path_in(std::nullopt, "countries.geojson"),
            std::unexpected(std::string("geo-data niet gevonden (data/)")));
}

}  // namespace
}  // namespace virelda::places
