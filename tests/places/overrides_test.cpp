#include "places/overrides.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/edit_fixture.hpp"
#include "place_calls.hpp"
#include "place_fixture.hpp"
#include "store/clock.hpp"
#include "support/fed_fifo.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::places {
namespace {

using places::testing::call;
using virelda::testing::read_file;
using virelda::testing::TempDir;

// An open tree whose file lies in `dir`.
void open_in(app::AppState& state, const TempDir& dir) {
  app::replace_project(state, testing::project_in(dir.path(), "0 @I1@ INDI\n1 NAME Jan /Smit/\n"));
}

TEST(PlaceOverrides, StoredEntriesAreWrittenSortedAndPrettyPrinted) {
  TempDir dir;
  app::AppState state;
  open_in(state, dir);
  EXPECT_EQ(call(state, "set_place_override", R"({"canonical":"Gent","lat":51.05,"lon":3.72})"), "ok:null");
  EXPECT_EQ(read_file(dir / "places.json"),
            "{\n  \"overrides\": {\n    \"Gent\": [\n      51.05,\n      3.72\n    ]\n  }\n}");
  // A text that sorts first goes first; Gent again replaces its pair; an
  // integer latitude is kept as a whole number.
  EXPECT_EQ(call(state, "set_place_override", R"({"canonical":"Aalst \"oud\"","lat":50.94,"lon":4.04})"), "ok:null");
  EXPECT_EQ(call(state, "set_place_override", R"({"canonical":"Gent","lat":51,"lon":-3})"), "ok:null");
  EXPECT_EQ(read_file(dir / "places.json"),
            "{\n  \"overrides\": {\n    \"Aalst \\\"oud\\\"\": [\n      50.94,\n      4.04\n    ],\n"
            "    \"Gent\": [\n      51.0,\n      -3.0\n    ]\n  }\n}");
  const OverrideMap expected{{"Aalst \"oud\"", {50.94F, 4.04F}}, {"Gent", {51.0F, -3.0F}}};
  EXPECT_EQ(read_overrides(*state.open_project), expected);
  // The tree and its history are not touched.
  EXPECT_EQ(app::testing::history_of(state), (app::testing::History{0, 0, false}));
}

TEST(PlaceOverrides, ReadingKeepsEveryGoodEntry) {
  struct Case {
    const char* text;
    std::optional<OverrideMap> map;
  };
  const Case cases[] = {
      {R"({"overrides":{"Gent":[51.05,3.72]}})", OverrideMap{{"Gent", {51.05F, 3.72F}}}},
      {R"( {"version":2,"overrides":{"Gent ":[51,4]}} )", OverrideMap{{"Gent ", {51.0F, 4.0F}}}},
      {R"([{"Gent":[1,2]}])", OverrideMap{{"Gent", {1.0F, 2.0F}}}},
      {R"({"overrides":{"Gent":[1,2],"Gent":[3,4]}})", OverrideMap{{"Gent", {3.0F, 4.0F}}}},
      // One damaged entry costs only itself: three numbers, a text, off the
      // globe, too large for a float.
      {R"({"overrides":{"A":[1,2,3],"B":"x","C":[-90,180],"D":[90.5,0],"E":[0,-181],"F":[1e39,0],"G":[null,1]}})",
       OverrideMap{{"C", {-90.0F, 180.0F}}}},
      {R"({"overrides":{}})", OverrideMap{}},
      // Not an overrides file at all.
      {R"({"overrides":"Gent"})", std::nullopt},
      {R"({"places":{"Gent":[1,2]}})", std::nullopt},
      {R"({"overrides":{},"overrides":{}})", std::nullopt},
      {R"([])", std::nullopt},
      {R"({"overrides":{"Gent":[1,2]}} x)", std::nullopt},
      {"{\"overrides\":{\"G\xffnt\":[1,2]}}", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_overrides(c.text), c.map);
  }
}

TEST(PlaceOverrides, CoordinatesOffTheGlobeAreRefusedAndNothingIsWritten) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  TempDir dir;
  app::AppState state;
  open_in(state, dir);
  for (const char* args : {R"({"canonical":"Gent","lat":90.5,"lon":3})", R"({"canonical":"Gent","lat":51,"lon":-181})",
                           R"({"canonical":"Gent","lat":1e39,"lon":3})"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(call(state, "set_place_override", args), "err:ongeldige coördinaten");
  }
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(write_place_override(*state.open_project, "Gent", kNan, 3),
            std::unexpected(std::string("ongeldige coördinaten")));
  EXPECT_FALSE(std::filesystem::exists(dir / "places.json"));
}

std::chrono::system_clock::time_point fixed_time() {
  return std::chrono::system_clock::from_time_t(1700000000);  // 2023-11-14 22:13:20 UTC
}

// A file that cannot be parsed counts as empty, but its bytes are kept in a
// copy beside it before it is replaced; a second copy never replaces the first.
TEST(PlaceOverrides, AnUnreadableFileIsCopiedAsideBeforeItIsReplaced) {
  TempDir dir;
  const store::SystemNow previous = store::set_clock(fixed_time);
  const store::Project project = testing::project_in(dir.path(), "");
  dir.write("places.json", "{\"overrides\": {\"Hoeve\": [51.1, 3.9],");
  EXPECT_TRUE(read_overrides(project).empty());
  ASSERT_TRUE(write_place_override(project, "Gent", 51.05F, 3.72F));
  dir.write("places.json", "not json");
  ASSERT_TRUE(write_place_override(project, "Brugge", 51.2F, 3.2F));
  store::set_clock(previous);

  EXPECT_EQ(read_file(dir / "places.json.unreadable-20231114-221320"), "{\"overrides\": {\"Hoeve\": [51.1, 3.9],");
  EXPECT_EQ(read_file(dir / "places.json.unreadable-20231114-221320-2"), "not json");
  EXPECT_EQ(read_overrides(project), (OverrideMap{{"Brugge", {51.2F, 3.2F}}}));
  // A readable file with a damaged entry is no reason for a copy.
  dir.write("places.json", R"({"overrides":{"Gent":[51.05,3.72],"Hoeve":[91,0]}})");
  ASSERT_TRUE(write_place_override(project, "Brugge", 51.2F, 3.2F));
  EXPECT_EQ(read_overrides(project), (OverrideMap{{"Brugge", {51.2F, 3.2F}}, {"Gent", {51.05F, 3.72F}}}));
  EXPECT_FALSE(std::filesystem::exists(dir / "places.json.unreadable-20231114-221320-3"));
}

TEST(PlaceOverrides, AReadOnlyFileIsLeftAsItWas) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempDir dir;
  const store::Project project = testing::project_in(dir.path(), "");
  const std::string text = R"({"overrides":{"Gent":[51.05,3.72]}})";
  const auto path = dir.write("places.json", text);
  ::chmod(path.c_str(), 0444);
  EXPECT_EQ(write_place_override(project, "Brugge", 51.2F, 3.2F), std::unexpected(std::string("Permission denied")));
  EXPECT_EQ(read_file(path), text);
}

// A pipe in the file's place is neither read (it would wait for a writer for
// ever) nor replaced. This pipe has a writer, so a reader that does not check
// gets its entry and ends.
TEST(PlaceOverrides, APipeIsNeitherReadNorReplaced) {
  TempDir dir;
  const store::Project project = testing::project_in(dir.path(), "");
  const virelda::testing::FedFifo pipe(dir / "places.json", R"({"overrides":{"Gent":[51.05,3.72]}})");
  EXPECT_TRUE(read_overrides(project).empty());
  EXPECT_EQ(write_place_override(project, "Brugge", 51.2F, 3.2F), std::unexpected(std::string("not a regular file")));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "places.json"));
}

// A "places.json" that is a link leading out of the tree folder is read but
// never written through.
TEST(PlaceOverrides, ALinkLeadingOutOfTheTreeFolderIsNotWrittenThrough) {
  TempDir dir;
  const TempDir outside;
  const std::string kept = R"({"overrides":{"Gent":[51.05,3.72]}})";
  std::filesystem::create_symlink(outside.write("places.json", kept), dir / "places.json");
  const store::Project project = testing::project_in(dir.path(), "");
  EXPECT_EQ(read_overrides(project).size(), 1U);
  const auto written = write_place_override(project, "Brugge", 51.2F, 3.2F);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), (dir / "places.json").string() + " is outside the family tree folder");
  EXPECT_EQ(read_file(outside / "places.json"), kept);
}

TEST(PlaceOverrides, TheFileLiesBesideTheTreeOrInTheCurrentFolder) {
  store::Project project;
  EXPECT_EQ(overrides_path(project), std::filesystem::current_path() / "places.json");
  project.path = "tree.ged";
  EXPECT_EQ(overrides_path(project), std::filesystem::current_path() / "places.json");
  project.path = "/data/family/tree.ged";
  EXPECT_EQ(overrides_path(project), std::filesystem::path("/data/family/places.json"));
}

}  // namespace
}  // namespace virelda::places
