#include "app/person_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "gedcom/node.hpp"
#include "gedcom/tree_text.hpp"
#include "support/temp_dir.hpp"
#include "view_fixture.hpp"

namespace virelda::app {
namespace {

namespace fs = std::filesystem;

// The list as the plain rule makes it: every matching person's row, then a
// stable sort by namelessness, lower-cased surname and given names, and
// birth year with none first.
std::vector<PersonRow> plain_list(const store::Project& project, std::string_view query) {
  std::vector<PersonRow> rows;
  for (const gedcom::Record& record : project.doc.records)
    if (record->tag == "INDI" && person_matches(*record, query)) rows.push_back(person_row(project, *record));
  const auto key = [](const PersonRow& row) {
    return std::tuple(row.given.empty() && row.surname.empty(), base::to_lower(row.surname), base::to_lower(row.given),
                      row.birth_year.has_value(), row.birth_year.value_or(0));
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const PersonRow& a, const PersonRow& b) { return key(a) < key(b); });
  return rows;
}

void expect_same_lists(const store::Project& project, const std::string& name) {
  const gedcom::RecordIndex records(project.doc);
  const PersonList list(project, records);
  for (const char* query : {"", " ", "a", "MAR jan", "18", "jan 1", "é", "zzzz-none"}) {
    SCOPED_TRACE(name + " / query \"" + query + "\"");
    const std::vector<PersonRow> expected = plain_list(project, query);
    EXPECT_EQ(list.rows(query), expected);
    EXPECT_EQ(list.rows_json(query), json(expected).dump(-1, ' ', false, json::error_handler_t::replace));
  }
}

TEST(PersonList, OrdersAndFindsAsThePlainRuleDoes) {
  const store::Project project = testing::project_of(R"(
0 @I1@ INDI
1 NAME Jan /de Vries/
1 BIRT
2 DATE 1901
2 PLAC Gent
0 @I2@ INDI
1 NAME jan /De Vries/
0 @I3@ INDI
0 @I4@ INDI
1 NAME Émile /Zola/
1 BIRT
2 DATE 2 APR 1840
0 @I5@ INDI
1 NAME Marie "Mia" /Éclair/
2 NICK Mia
0 @I6@ INDI
1 NAME Jan /de Vries/
1 BIRT
2 DATE 1850
0 @I7@ INDI
1 NAME /Σίσυφος/
0 @F1@ FAM
0 @I8@ INDI
1 NAME Jan
)");
  expect_same_lists(project, "small tree");
}

TEST(PersonList, GivesThePlainRulesListsOnThePublicTrees) {
  const fs::path corpus = fs::path(VIRELDA_TESTDATA) / "gedcom";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no public test data at " << corpus;
  for (const char* file : {"d-jeffrey-gedcom-samples/royal92.ged", "d-jeffrey-gedcom-samples/kennedy.ged",
                           "familysearch-gedcom7/maximal70.ged", "torture-test-55/TGC551.ged"}) {
    auto project = store::open_document(corpus / file);
    ASSERT_TRUE(project.has_value()) << file;
    expect_same_lists(*project, file);
  }
}

// Large enough that every processor reads a piece of it; some persons show a
// photo that exists, some one that does not.
TEST(PersonList, ALargeTreeReadInPiecesGivesThePlainRulesList) {
  virelda::testing::TempDir dir;
  const fs::path photo = dir.write("images/opa.jpg", "not decoded here");
  std::string text = "0 @O1@ OBJE\n1 FILE images/opa.jpg\n0 @O2@ OBJE\n1 FILE images/gone.jpg\n";
  const char* surnames[] = {"de Vries", "Jansen", "", "Östen", "jansen", "Bakker"};
  for (int i = 0; i < 40000; ++i) {
    text += fmt::format("0 @I{}@ INDI\n1 NAME Kind{} /{}/\n", i, i % 97, surnames[i % 6]);
    if (i % 3 == 0) text += fmt::format("1 BIRT\n2 DATE {}\n2 PLAC Plaats{}\n", 1700 + i % 300, i % 11);
    if (i % 1000 == 0) text += "1 OBJE @O1@\n";
    if (i % 1000 == 1) text += "1 OBJE @O2@\n";
  }
  expect_same_lists(testing::project_of(text, dir.path()), "generated tree");
}

// A list made from the list of an earlier reading is the list read afresh,
// and reads only the persons whose records are new to it. Each case edits a
// copy of the tree as the edits do: records changed where they stand are
// copied, the others stay shared with the earlier reading.
TEST(PersonList, MadeFromAnEarlierListReadsOnlyWhatChanged) {
  const store::Project before = testing::project_of(R"(
0 HEAD
0 @I1@ INDI
1 NAME Jan /de Vries/
1 BIRT
2 DATE 1901
0 @I2@ INDI
1 NAME Ans /Bakker/
0 @I3@ INDI
1 NAME Jan /de Vries/
1 BIRT
2 DATE 1901
0 @I4@ INDI
0 @F1@ FAM
0 @I5@ INDI
1 NAME Kees /Zwart/
)");
  const auto person = [](std::string_view text) { return gedcom::testing::document_from_text(text).records.front(); };
  const auto at = [](store::Project& tree, std::string_view xref) {
    return std::ranges::find_if(tree.doc.records, [&](const gedcom::Record& r) { return r->xref.view() == xref; });
  };
  struct Case {
    const char* name;
    std::function<void(store::Project&)> edit;
    std::size_t read;
  };
  const Case cases[] = {
      {"a save: the header only", [&](store::Project& t) { t.doc.records.front().edit().set_child_value("NOTE", "x"); },
       0},
      {"a rename that sorts elsewhere",
       [&](store::Project& t) { at(t, "@I5@")->edit().set_child_value("NAME", "Anna /Aalders/"); }, 1},
      // Equal to @I3@ in all but the file place: the file order decides.
      {"a person made equal to another",
       [&](store::Project& t) { *at(t, "@I2@") = person("0 @I2@ INDI\n1 NAME Jan /de Vries/\n1 BIRT\n2 DATE 1901\n"); },
       1},
      {"one added at the end",
       [&](store::Project& t) { t.doc.records.push_back(person("0 @I9@ INDI\n1 NAME Bob /Bakker/\n")); }, 1},
      {"one added in the middle",
       [&](store::Project& t) {
         t.doc.records.insert(at(t, "@I3@"), person("0 @I8@ INDI\n1 NAME Jan /de Vries/\n1 BIRT\n2 DATE 1901\n"));
       },
       1},
      {"one removed", [&](store::Project& t) { t.doc.records.erase(at(t, "@I2@")); }, 0},
      {"the first and last removed",
       [&](store::Project& t) {
         t.doc.records.erase(at(t, "@I5@"));
         t.doc.records.erase(at(t, "@I1@"));
       },
       0},
      // Records found moved are read again.
      {"two swapped", [&](store::Project& t) { std::iter_swap(at(t, "@I1@"), at(t, "@I3@")); }, 2},
      {"everybody new", [&](store::Project& t) { t = testing::project_of("0 @I1@ INDI\n1 NAME Jan /de Vries/\n"); }, 1},
  };
  const gedcom::RecordIndex before_records(before.doc);
  const PersonList earlier(before, before_records);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::Project after = before;
    c.edit(after);
    const gedcom::RecordIndex records(after.doc);
    const PersonList list(earlier, after, records);
    EXPECT_EQ(list.persons_read(), c.read);
    const PersonList afresh(after, records);
    for (const char* query : {"", "jan", "bakker"}) EXPECT_EQ(list.rows_json(query), afresh.rows_json(query)) << query;
  }
}

}  // namespace
}  // namespace virelda::app
