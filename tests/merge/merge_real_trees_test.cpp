// Merges of real family files with edited copies of themselves, through the
// commands as the merge view calls them: the preview's counts agree with its
// rows, and once every change ticked by default is applied, comparing again
// proposes none of them a second time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/app_commands.hpp"
#include "gedcom/reader.hpp"
#include "gedcom/writer.hpp"
#include "merge/merge_commands.hpp"
#include "merge/preview_selection.hpp"
#include "places/canonical_names.hpp"
#include "support/command_calls.hpp"
#include "support/temp_dir.hpp"

namespace virelda::merge {
namespace {

namespace fs = std::filesystem;
using app::json;

const virelda::testing::CommandCalls call{app::app_commands, merge_commands};

json ok(const std::string& answer) {
  EXPECT_TRUE(answer.starts_with("ok:")) << answer.substr(0, 300);
  return answer.starts_with("ok:") ? json::parse(answer.substr(3)) : json();
}

std::string args(const json& value) { return value.dump(); }

// The other file: the tree with an occupation for every 4th person, every
// 9th person left out and one child added to the first family.
std::string edited_copy(const fs::path& tree) {
  std::ifstream in(tree, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto parsed = gedcom::parse_gedcom(text);
  EXPECT_TRUE(parsed.has_value());
  gedcom::Document doc = std::move(*parsed);
  std::vector<gedcom::Record> kept;
  std::size_t persons = 0;
  std::string first_family;
  for (gedcom::Record& record : doc.records) {
    if (record->tag == "FAM" && first_family.empty()) first_family = record->xref.str();
    if (record->tag == "INDI") {
      ++persons;
      if (persons % 9 == 0) continue;
      if (persons % 4 == 0) record.edit().add_child(gedcom::Node(1, "OCCU", "Zeevaarder"));
    }
    kept.push_back(record);
  }
  gedcom::Node child(0, "INDI");
  child.xref = "@NIEUW1@";
  child.add_child(gedcom::Node(1, "NAME", "Nieuwe /Telg/"));
  child.add_child(gedcom::Node(1, "FAMC", first_family));
  kept.insert(kept.end() - 1, gedcom::Record(std::move(child)));
  doc.records = std::move(kept);
  return gedcom::write_gedcom(doc);
}

void check_counts(const json& preview) {
  const json& stats = preview["stats"];
  const auto n = [&](const char* key) { return stats[key].get<std::uint64_t>(); };
  EXPECT_EQ(n("matched") + n("new_persons") + n("ambiguous"), preview["persons"].size());
  EXPECT_EQ(n("unchanged") + n("changed"), n("matched"));
  EXPECT_EQ(n("persons"), preview["persons"].size());
  EXPECT_EQ(n("families_changed"), preview["families"].size());
  std::set<std::string> ids;
  for (const char* list : {"persons", "families"})
    for (const json& item : preview[list])
      for (const json& change : item["changes"]) EXPECT_TRUE(ids.insert(change["id"]).second) << change["id"];
  // Every requirement names a change of the same preview.
  for (const char* list : {"persons", "families"})
    for (const json& item : preview[list])
      for (const json& change : item["changes"])
        for (const json& required : change["requires"]) EXPECT_TRUE(ids.contains(required)) << required;
}

// Persons with a name of one part only (royal92 has hundreds without a
// surname, and some "/Unknown/" and "/Legge/" without given names or dates)
// are found only by a complete birth date; the others among them are
// proposed again, as their copies are as like them as the originals.
bool about_thinly_named(const std::string& id) {
  for (const char* mark : {"N:/", "X:", "N_/", "X_", "//"})
    if (id.find(mark) != std::string::npos) return true;
  return false;
}

class MergeRealTrees : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { places::set_canonical_gazetteer(nullptr); }
};

TEST_P(MergeRealTrees, ApplyingTheDefaultsLeavesNothingToProposeAgain) {
  const virelda::testing::TempDir dir;
  const fs::path source = fs::path(VIRELDA_TESTDATA) / "gedcom" / "d-jeffrey-gedcom-samples" / GetParam();
  const fs::path mine = dir.path() / "mijn.ged";
  fs::copy_file(source, mine);
  const fs::path theirs = dir.write("ander.ged", edited_copy(source));

  app::AppState state;
  ok(call(state, "open_gedcom", args({{"path", mine.string()}})));
  const json first = ok(call(state, "merge_preview", args({{"path", theirs.string()}})));
  check_counts(first);
  EXPECT_GT(first["stats"]["changed"].get<std::uint64_t>(), 0U);
  EXPECT_GE(first["stats"]["new_persons"].get<std::uint64_t>(), 1U);

  const std::set<std::string> applied = testing::default_selection(first);
  const json result = ok(call(state, "merge_apply", args({{"selected", applied}})));
  EXPECT_EQ(result["skipped_dependency"], 0) << result.dump().substr(0, 2000);

  const json second = ok(call(state, "merge_preview", args({{"path", theirs.string()}})));
  check_counts(second);
  std::set<std::string> again;
  for (const std::string& id : testing::default_selection(second))
    if (applied.contains(id) && !about_thinly_named(id)) again.insert(id);
  EXPECT_TRUE(again.empty()) << again.size() << " proposed again, first " << *again.begin();

  // One undo takes the whole merge back.
  ok(call(state, "undo"));
  const json third = ok(call(state, "merge_preview", args({{"path", theirs.string()}})));
  EXPECT_EQ(testing::default_selection(third), applied);
}

INSTANTIATE_TEST_SUITE_P(Samples, MergeRealTrees, ::testing::Values("kennedy.ged", "royal92.ged"));

}  // namespace
}  // namespace virelda::merge
