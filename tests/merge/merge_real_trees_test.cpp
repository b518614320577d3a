// Merges of every GEDCOM file of the test data with copies of itself, through
// the commands as the merge view calls them. An unchanged copy proposes
// nothing; an edited copy (facts changed and a child added, or new partners)
// proposes exactly its edits; once they are applied, comparing again proposes
// nothing; and one undo takes the merge back.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/app_commands.hpp"
#include "base/child_process.hpp"
#include "gedcom/person.hpp"
#include "gedcom/reader.hpp"
#include "gedcom/writer.hpp"
#include "merge/merge_commands.hpp"
#include "merge/person_facts.hpp"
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

std::uint64_t stat(const json& preview, const char* key) { return preview["stats"][key].get<std::uint64_t>(); }

// Every GEDCOM file under the test data, by its path below that folder.
std::vector<std::string> gedcom_files() {
  const fs::path root = fs::path(VIRELDA_TESTDATA) / "gedcom";
  std::vector<std::string> found;
  std::error_code missing;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root, missing)) {
    std::string extension = entry.path().extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (entry.is_regular_file() && extension == ".ged") found.push_back(fs::relative(entry.path(), root).string());
  }
  std::ranges::sort(found);
  return found;
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool is_person(const gedcom::Record& record) {
  return record->tag == "INDI" && record->xref.has_value() && !record->xref.view().empty();
}

// The other file: one death date a year later, one death added, one birth
// place changed (each to another person) and one child added to a family of
// which a member is a person, written with the document writer; with how many
// persons and families that changes.
struct EditedCopy {
  std::string text;
  std::size_t changed_persons = 0;
  std::size_t new_persons = 0;
  std::size_t changed_families = 0;
  std::size_t new_families = 0;
};

// The tree as the test edits it, and the xrefs of its persons.
struct Tree {
  gedcom::Document doc;
  std::set<std::string> persons;
};

std::optional<Tree> read_tree(const fs::path& path) {
  auto parsed = gedcom::parse_gedcom(read_bytes(path));
  EXPECT_TRUE(parsed.has_value());
  if (!parsed) return std::nullopt;
  Tree tree{std::move(*parsed), {}};
  for (const gedcom::Record& record : tree.doc.records)
    if (is_person(record)) tree.persons.insert(record->xref.str());
  return tree;
}

// The text is written as UTF-8 (ANSEL and UTF-16 files too), and says so.
std::string utf8_text(gedcom::Document& doc) {
  for (gedcom::Record& record : doc.records)
    if (record->tag == "HEAD" && record->child("CHAR") != nullptr) record.edit().set_child_value("CHAR", "UTF-8");
  return gedcom::write_gedcom(doc);
}

EditedCopy edited_copy(const fs::path& path) {
  std::optional<Tree> tree = read_tree(path);
  if (!tree) return {};
  gedcom::Document& doc = tree->doc;
  const std::set<std::string>& persons = tree->persons;
  EditedCopy edited;
  std::set<std::string> touched;
  const auto edit_first = [&](auto&& edit) {
    for (gedcom::Record& record : doc.records) {
      if (!is_person(record) || touched.contains(record->xref.str())) continue;
      if (edit(record)) {
        touched.insert(record->xref.str());
        ++edited.changed_persons;
        return;
      }
    }
  };
  edit_first([](gedcom::Record& record) {
    const gedcom::Node* death = record->child("DEAT");
    const std::optional<std::int32_t> year =
        death != nullptr ? canonical_date_year(death->child_value("DATE")) : std::nullopt;
    if (!year) return false;
    const auto at = static_cast<std::size_t>(death - record->children.data());
    record.edit().children[at].set_child_value("DATE", "1 JAN " + std::to_string(*year + 1));
    return true;
  });
  edit_first([](gedcom::Record& record) {
    if (record->child("DEAT") != nullptr) return false;
    gedcom::Node death(1, "DEAT");
    death.add_child(gedcom::Node(2, "DATE", "3 MAR 1950"));
    record.edit().add_child(std::move(death));
    return true;
  });
  edit_first([](gedcom::Record& record) {
    const gedcom::Node* birth = record->child("BIRT");
    if (birth == nullptr || gedcom::trim_unicode(birth->child_value("PLAC")).empty()) return false;
    const std::string place =
        birth->child_value("PLAC") == "Utrecht, Nederland" ? "Leiden, Nederland" : "Utrecht, Nederland";
    const auto at = static_cast<std::size_t>(birth - record->children.data());
    record.edit().children[at].set_child_value("PLAC", place);
    return true;
  });
  for (gedcom::Record& record : doc.records) {
    if (record->tag != "FAM" || !record->xref.has_value()) continue;
    const bool has_person = std::ranges::any_of(record->children, [&](const gedcom::Node& line) {
      return (line.tag == "HUSB" || line.tag == "WIFE" || line.tag == "CHIL") && persons.contains(line.value.str());
    });
    if (!has_person) continue;
    record.edit().add_child(gedcom::Node(1, "CHIL", "@NIEUW1@"));
    gedcom::Node child(0, "INDI");
    child.xref = "@NIEUW1@";
    child.add_child(gedcom::Node(1, "NAME", "Nieuwe /Telg/"));
    child.add_child(gedcom::Node(1, "FAMC", record->xref.view()));
    const auto trailer = std::ranges::find_if(doc.records, [](const gedcom::Record& r) { return r->tag == "TRLR"; });
    doc.records.insert(trailer, gedcom::Record(std::move(child)));
    edited.new_persons = 1;
    edited.changed_families = 1;
    break;
  }
  edited.text = utf8_text(doc);
  return edited;
}

gedcom::Node new_person(std::string_view xref, std::string_view name, std::string_view link, std::string_view family) {
  gedcom::Node person(0, "INDI");
  person.xref = xref;
  person.add_child(gedcom::Node(1, "NAME", name));
  person.add_child(gedcom::Node(1, link, family));
  return person;
}

// The other file with new partners: a partner of the first couple of the file
// married again, to a new person, with a new child; and a new partner in the
// empty role of the first family with one partner of mine. With how many
// persons and families that adds or changes.
EditedCopy copy_with_new_partners(const fs::path& path) {
  std::optional<Tree> tree = read_tree(path);
  if (!tree) return {};
  gedcom::Document& doc = tree->doc;
  const std::set<std::string>& persons = tree->persons;
  EditedCopy edited;
  std::vector<gedcom::Node> added;
  bool married_again = false;
  bool partner_added = false;
  std::string remarried;
  for (gedcom::Record& record : doc.records) {
    if (record->tag != "FAM" || !record->xref.has_value()) continue;
    const std::optional<std::string> husband = gedcom::husband_of(*record);
    const std::optional<std::string> wife = gedcom::wife_of(*record);
    const bool has_husband = husband && persons.contains(*husband);
    const bool has_wife = wife && persons.contains(*wife);
    if (!married_again && has_husband && has_wife) {
      gedcom::Node family(0, "FAM");
      family.xref = "@NIEUWF1@";
      family.add_child(gedcom::Node(1, "HUSB", *husband));
      family.add_child(gedcom::Node(1, "WIFE", "@NIEUW2@"));
      family.add_child(gedcom::Node(1, "CHIL", "@NIEUW3@"));
      added.push_back(std::move(family));
      added.push_back(new_person("@NIEUW2@", "Tweede /Vrouw/", "FAMS", "@NIEUWF1@"));
      added.push_back(new_person("@NIEUW3@", "Kind /Tweede/", "FAMC", "@NIEUWF1@"));
      married_again = true;
      remarried = *husband;
      edited.new_persons += 2;
      edited.changed_families += 1;
      edited.new_families += 1;
    } else if (!partner_added && ((has_husband && !wife) || (has_wife && !husband))) {
      const bool wanted_wife = has_husband;
      record.edit().add_child(gedcom::Node(1, wanted_wife ? "WIFE" : "HUSB", "@NIEUW4@"));
      added.push_back(new_person("@NIEUW4@", "Nieuwe /Partner/", "FAMS", record->xref.view()));
      partner_added = true;
      edited.new_persons += 1;
      edited.changed_families += 1;
    }
  }
  // The partner married again points to the new family, as a file would.
  for (gedcom::Record& record : doc.records)
    if (is_person(record) && record->xref.view() == remarried)
      record.edit().add_child(gedcom::Node(1, "FAMS", "@NIEUWF1@"));
  const auto trailer = std::ranges::find_if(doc.records, [](const gedcom::Record& r) { return r->tag == "TRLR"; });
  const auto at = trailer - doc.records.begin();
  for (gedcom::Node& node : added) doc.records.insert(doc.records.begin() + at, gedcom::Record(std::move(node)));
  edited.text = utf8_text(doc);
  return edited;
}

void check_counts(const json& preview) {
  const auto n = [&](const char* key) { return stat(preview, key); };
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

// What a preview proposes that a comparison of a tree with itself must not.
std::string proposals(const json& preview) {
  std::string found;
  for (const char* key : {"new_persons", "ambiguous", "changed", "additions", "conflicts", "refinements",
                          "families_changed", "families_new"})
    if (stat(preview, key) > 0) found += std::string(key) + "=" + std::to_string(stat(preview, key)) + " ";
  for (const json& person : preview["persons"])
    if (person["kind"] == "new" || person["kind"] == "ambiguous" || !person["changes"].empty()) {
      found += "| " + person["label"].get<std::string>() + " (" + person["kind"].get<std::string>() + ")";
      if (!person["changes"].empty()) found += " " + person["changes"][0]["label"].get<std::string>();
    }
  for (const json& family : preview["families"])
    found += "| " + family["label"].get<std::string>() + " " + family["changes"][0]["label"].get<std::string>();
  return found.substr(0, 1500);
}

std::set<std::string> every_change(const json& preview) {
  std::set<std::string> ids;
  for (const char* list : {"persons", "families"})
    for (const json& item : preview[list])
      for (const json& change : item["changes"]) ids.insert(change["id"].get<std::string>());
  return ids;
}

class MergeRealTrees : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { places::set_canonical_gazetteer(nullptr); }

  [[nodiscard]] fs::path source() const { return fs::path(VIRELDA_TESTDATA) / "gedcom" / GetParam(); }

  // The tree opened from a copy of the file.
  void open_copy() {
    const fs::path mine = dir_.path() / "mijn.ged";
    fs::copy_file(source(), mine);
    ok(call(state_, "open_gedcom", args({{"path", mine.string()}})));
  }

  json preview(const fs::path& other) { return ok(call(state_, "merge_preview", args({{"path", other.string()}}))); }

  // The other file proposes exactly its edits; once they are applied,
  // comparing again proposes nothing; one undo takes the whole merge back.
  void proposes_edits_then_nothing(const EditedCopy& edited) {
    const fs::path theirs = dir_.write("ander.ged", edited.text);
    const json first = preview(theirs);
    check_counts(first);
    EXPECT_EQ(stat(first, "new_persons"), edited.new_persons) << proposals(first);
    EXPECT_EQ(stat(first, "ambiguous"), 0U) << proposals(first);
    EXPECT_EQ(stat(first, "changed"), edited.changed_persons) << proposals(first);
    EXPECT_EQ(stat(first, "families_changed"), edited.changed_families) << proposals(first);
    EXPECT_EQ(stat(first, "families_new"), edited.new_families) << proposals(first);

    const json result = ok(call(state_, "merge_apply", args({{"selected", every_change(first)}})));
    EXPECT_EQ(result["skipped_dependency"], 0) << result.dump().substr(0, 2000);
    EXPECT_EQ(result["new_persons"], edited.new_persons);
    EXPECT_EQ(result["new_families"], edited.new_families);
    const json second = preview(theirs);
    check_counts(second);
    EXPECT_EQ(stat(second, "matched"), stat(second, "persons"));
    EXPECT_EQ(proposals(second), "");

    ok(call(state_, "undo"));
    EXPECT_EQ(every_change(preview(theirs)), every_change(first));
  }

  const virelda::testing::TempDir dir_;
  app::AppState state_;
};

TEST_P(MergeRealTrees, AnUnchangedCopyProposesNothing) {
  open_copy();
  const fs::path theirs = dir_.path() / "ander.ged";
  fs::copy_file(source(), theirs);
  const json found = preview(theirs);
  check_counts(found);
  EXPECT_EQ(stat(found, "matched"), stat(found, "persons"));
  EXPECT_EQ(proposals(found), "");
}

TEST_P(MergeRealTrees, AnEditedCopyProposesItsEditsAndNothingOnceTheyAreApplied) {
  open_copy();
  proposes_edits_then_nothing(edited_copy(source()));
}

TEST_P(MergeRealTrees, NewPartnersComeInTheirOwnFamilyOrAnEmptyRole) {
  open_copy();
  proposes_edits_then_nothing(copy_with_new_partners(source()));
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::ranges::replace_if(
      name, [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(TestData, MergeRealTrees, ::testing::ValuesIn(gedcom_files()), test_name);
// A fresh clone has no public test data beside it: the suite then has no
// files, and says so in the test below instead of failing.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MergeRealTrees);

// The trees passed through another program: Gramps imports each and exports
// it again, every xref renumbered and names, sexes and dates written in its
// own forms. Compared with the tree, nobody is new and no family either; once
// what is proposed is applied, comparing again proposes nothing. A person
// with little more than a name may stay doubtful: that proposes nothing.
class MergeGrampsCopies : public MergeRealTrees {
 protected:
  // The file as Gramps writes it back; none when Gramps cannot be run.
  std::optional<fs::path> through_gramps() const {
    const virelda::testing::TempDir home;
    const fs::path out = dir_.path() / "gramps.ged";
    const std::vector<std::pair<std::string, std::string>> environment = {{"HOME", home.path().string()}};
    for (std::vector<std::string> argv :
         {std::vector<std::string>{"gramps", "-y", "-q", "-C", "boom", "-i", source().string()},
          std::vector<std::string>{"gramps", "-y", "-q", "-O", "boom", "-e", out.string()}}) {
      const auto done = base::run_child(
          {.argv = std::move(argv), .environment = environment, .input = {}, .time_limit = std::chrono::minutes(5)});
      if (!done || done->exit_code != 0) return std::nullopt;
    }
    return fs::exists(out) ? std::optional(out) : std::nullopt;
  }
};

TEST_P(MergeGrampsCopies, NobodyIsNewAndNothingIsLeftOnceApplied) {
  const std::optional<fs::path> theirs = through_gramps();
  if (!theirs) GTEST_SKIP() << "gramps could not export " << GetParam();
  open_copy();
  const json first = preview(*theirs);
  check_counts(first);
  EXPECT_EQ(stat(first, "new_persons"), 0U) << proposals(first);
  EXPECT_EQ(stat(first, "families_new"), 0U) << proposals(first);

  ok(call(state_, "merge_apply", args({{"selected", testing::default_selection(first)}})));
  const json second = preview(*theirs);
  for (const char* key : {"new_persons", "changed", "families_changed", "families_new"})
    EXPECT_EQ(stat(second, key), 0U) << key << ": " << proposals(second);
}

INSTANTIATE_TEST_SUITE_P(TestData, MergeGrampsCopies,
                         ::testing::Values("d-jeffrey-gedcom-samples/royal92.ged",
                                           "d-jeffrey-gedcom-samples/kennedy.ged",
                                           "d-jeffrey-gedcom-samples/pres2020.ged",
                                           "d-jeffrey-gedcom-samples/bourbon.ged"),
                         test_name);

TEST(MergeRealTreesData, SaysWhenThePublicFilesAreAbsent) {
  const fs::path root = fs::path(VIRELDA_TESTDATA) / "gedcom";
  if (gedcom_files().empty()) GTEST_SKIP() << "no public test data at " << root;
}

}  // namespace
}  // namespace virelda::merge
