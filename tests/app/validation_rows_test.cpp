/*
 * Checks how findings about a tree become the rows shown to the user. check_media looks for the
 * files that media name, describe_issues turns the tree's own findings into text in the current
 * language, and validation_rows joins the two. The tests take the parts one at a time, then the
 * whole. Rows are compared in order, and messages are in English unless a test sets Dutch through
 * Language.
 */
#include "app/validation_rows.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "base/texts.hpp"
#include "gedcom/tree_text.hpp"
#include "support/temp_dir.hpp"

namespace virelda::app {

// Failures show rows as their JSON.
void PrintTo(const IssueRow& row, std::ostream* out) { *out << json(row).dump(); }

namespace {

using gedcom::testing::document_from_text;

// Goes back to English at the end, not to the language before it, so two of these should not be
// nested.
class Language {
 public:
  explicit Language(bool dutch) { base::DUTCH.store(dutch); }
  ~Language() { base::DUTCH.store(false); }
};

// The braces fill the row by position, so the parameters must stay in the order of IssueRow's
// fields.
IssueRow row(std::string code, std::string xref, std::string name, std::string severity, std::string message,
             std::vector<std::string> refs) {
  return {std::move(code), std::move(xref), std::move(name), std::move(severity), std::move(message), std::move(refs)};
}

TEST(DisplayName, SurnameUpperCasedThenGivenNames) {
  struct Case {
    const char* person;
    const char* expected;
  };
  // The blank between the two parts is there even when both are missing. A person without a NAME
  // therefore gives " ", while a record that is no person gives "" in the next test.
  const Case cases[] = {
      {"0 @I1@ INDI\n1 NAME Jan /de Vries/", "DE VRIES Jan"},
      {"0 @I1@ INDI\n1 NAME Jan", " Jan"},  // the blank stays without a surname
      {"0 @I1@ INDI\n1 NAME /Smit/", "SMIT "},
      {"0 @I1@ INDI\n1 SEX M", " "},
      {"0 @I1@ INDI\n1 NAME Anna /Straße/\n1 NAME Other /Name/", "STRASSE Anna"},  // full upper-casing, first NAME
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.person);
    const gedcom::Document document = document_from_text(c.person);
    EXPECT_EQ(display_name(gedcom::RecordIndex(document), "@I1@"), c.expected);
  }
}

TEST(DisplayName, EmptyForRecordsThatAreNoPerson) {
  const gedcom::Document document =
      document_from_text("0 @F1@ FAM\n1 HUSB @I1@\n0 @I1@ INDI\n1 NAME Jan /Smit/\n0 @I1@ FAM\n0 INDI\n1 NAME A /B/");
  const gedcom::RecordIndex records(document);
  EXPECT_EQ(display_name(records, "@F1@"), "");
  EXPECT_EQ(display_name(records, "@I9@"), "");
  EXPECT_EQ(display_name(records, ""), "");              // a person without xref is never named
  EXPECT_EQ(display_name(records, "@I1@"), "SMIT Jan");  // the first record with the xref counts
}

// A tree folder with one sibling file outside it:
//   root/up.jpg, root/tree/{tree.ged, present.jpg, sub/}
class MediaCheck : public ::testing::Test {
 protected:
  // The name ..present.jpg starts with two dots but is no step up, so it must not count as
  // outside. The folder sub has to exist, or the system could not resolve sub/../present.jpg. The
  // file tree.ged is not written: the check needs only its path.
  MediaCheck() {
    dir_.write("up.jpg", "x");
    dir_.write("tree/present.jpg", "x");
    dir_.write("tree/..present.jpg", "x");
    std::filesystem::create_directories(dir_ / "tree/sub");
    project_.path = dir_ / "tree/tree.ged";
  }

  // The index is built from the project's own document after it is replaced, so both describe the
  // same tree.
  std::vector<IssueRow> check(std::string_view tree) {
    project_.doc = document_from_text(tree);
    return check_media(project_, gedcom::RecordIndex(project_.doc));
  }

  // GoogleTest makes a new fixture for each test, so a file that one test adds does not show up in
  // another.
  virelda::testing::TempDir dir_;
  store::Project project_;
};

TEST_F(MediaCheck, ReportsMissingFilesAndPathsOutsideTheFolder) {
  Language dutch(true);
  // A row carries the first person in the document who links to the medium: both link to @O2@, so
  // Jan gets it, and Piet gets @O1@. Nobody links to @O3@, so its row carries its own xref and an
  // empty name.
  const std::vector<IssueRow> rows = check(
      "0 @I1@ INDI\n1 NAME Jan /de Vries/\n1 OBJE @O2@\n"
      "0 @I2@ INDI\n1 NAME Piet /Bos/\n1 OBJE @O2@\n1 OBJE @O1@\n"
      "0 @O1@ OBJE\n"
      "1 _ORIG gone.jpg\n"  // every FILE comes before any _ORIG
      "1 FILE present.jpg\n"
      "1 FILE  missing.jpg \n"
      "1 _ORIG ../up.jpg\n"  // an existing original is never reported
      "0 @O2@ OBJE\n"
      "1 FILE ../up.jpg\n"
      "1 FILE sub/../present.jpg\n"
      "1 FILE sub\\..\\present.jpg\n"  // backslashes in the middle are not looked at
      "1 FILE    \n"
      "0 @O3@ OBJE\n"
      "1 FILE ../missing-up.jpg\n"  // missing, so not also outside
      "1 FILE ..present.jpg\n");
  // Rows follow the order of the media, not of the persons. The path sub/../present.jpg leads back
  // into the folder but is still reported, as a .. step between slashes is enough. The value of
  // blanks alone gives no row.
  const std::vector<IssueRow> expected = {
      row("missing_media", "@I2@", "BOS Piet", "waarschuwing", "foto ontbreekt op schijf: missing.jpg", {"@O1@"}),
      row("missing_media", "@I2@", "BOS Piet", "info", "origineel van een uitsnede ontbreekt op schijf: gone.jpg",
          {"@O1@"}),
      row("outside_path", "@I1@", "DE VRIES Jan", "info", "foto staat buiten de map van de stamboom: ../up.jpg",
          {"@O2@"}),
      row("outside_path", "@I1@", "DE VRIES Jan", "info",
          "foto staat buiten de map van de stamboom: sub/../present.jpg", {"@O2@"}),
      row("missing_media", "@O3@", "", "waarschuwing", "foto ontbreekt op schijf: ../missing-up.jpg", {"@O3@"}),
  };
  EXPECT_EQ(rows, expected);
}

TEST_F(MediaCheck, OnlyDirectLinksOfPersonsOwnAMedium) {
  // The link of the family and the one under BIRT do not make an owner, so the row falls back on
  // the medium's own xref.
  const std::vector<IssueRow> rows = check(
      "0 @F1@ FAM\n1 OBJE @O1@\n"
      "0 @I1@ INDI\n1 BIRT\n2 OBJE @O1@\n"
      "0 @O1@ OBJE\n1 FILE nowhere.jpg\n");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].xref, "@O1@");
  EXPECT_EQ(rows[0].name, "");
  EXPECT_EQ(rows[0].message, "photo is missing on disk: nowhere.jpg");
}

TEST_F(MediaCheck, WindowsAbsoluteValuesAreMissingHere) {
  dir_.write("tree/C:/photos/a.jpg", "x");  // must not be found by joining the value to the folder
  // On a POSIX system C: is an ordinary folder name, so the file just written exists, and the
  // second value would find it if it were joined to the tree's folder.
  const std::vector<IssueRow> rows = check("0 @O1@ OBJE\n1 FILE C:\\photos\\a.jpg\n1 FILE C:/photos/a.jpg\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].code, "missing_media");
  EXPECT_EQ(rows[1].code, "missing_media");
}

// A photo on a web site is no file on this disk: it is never missing from it.
// A file URI does name a file here, and one that is not there is missing.
TEST_F(MediaCheck, AWebAddressIsNoMissingFile) {
  // Of the five values only the file URI gives a row, and the message shows it as written. The
  // scheme is matched without regard to case, as the HTTPS original shows.
  const std::vector<IssueRow> rows = check(
      "0 @O1@ OBJE\n1 FILE http://host.example.com/path/to/file2\n1 FILE https://host.example.com?with=args#x\n"
      "1 FILE ftp://ftp.example.com/a.jpg\n1 _ORIG HTTPS://host.example.com/orig.jpg\n"
      "1 FILE file:///nowhere/a.jpg\n");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].message, "photo is missing on disk: file:///nowhere/a.jpg");
}

TEST(DescribeIssues, RendersFindingsInTheChosenLanguage) {
  const gedcom::Document document = document_from_text("0 @I1@ INDI\n1 NAME Jan /Smit/\n0 @F1@ FAM\n0 @F2@ FAM");
  const std::vector<gedcom::Issue> issues = {
      gedcom::make_issue("unused", "@S1@", "info", "{wat} wordt nergens gebruikt: \"{label}\"",
                         {{"wat", "bron"}, {"label", "Geboren"}}),
      gedcom::make_issue("dup_family", "@F2@", "info", "gezin {b} is waarschijnlijk hetzelfde huwelijk als {a}",
                         {{"a", "@F1@"}, {"b", "@F2@"}}),
      gedcom::make_plain_issue("@I1@", "waarschuwing", "geslacht ontbreekt", {}),
      gedcom::make_issue("abs_path", "@O1@", "waarschuwing",
                         "foto met een absoluut pad buiten de map van de stamboom: {pad}", {{"pad", "/x/a.jpg"}}),
      gedcom::make_issue("abs_path", "@O2@", "waarschuwing",
                         "foto met een absoluut pad buiten de map van de stamboom: {pad}", {{"pad", "/x/b.jpg"}}),
  };
  // Rows from the media check arrive finished: the message "m" must come out unchanged.
  const IssueRow media = row("missing_media", "@O1@", "", "info", "m", {"@O1@"});
  const gedcom::RecordIndex records(document);

  // The third argument names the media already reported as missing. It drops the abs_path finding
  // on @O1@ but not the one on @O2@, so five findings give four rows, and the media row comes
  // after them.
  const std::vector<IssueRow> english = describe_issues(issues, records, {"@O1@"}, {media});
  // Only the message is translated: the severity stays "waarschuwing" in English as well. The refs
  // of dup_family list a before b, although the text names b first.
  const std::vector<IssueRow> expected = {
      // Every value goes through the table, so a title that is a Dutch word of
      // the table is shown in English too.
      row("unused", "@S1@", "", "info", "source is not used anywhere: \"Born\"", {}),
      row("dup_family", "@F2@", "", "info", "family @F2@ is probably the same marriage as @F1@", {"@F1@", "@F2@"}),
      row("", "@I1@", "SMIT Jan", "waarschuwing", "sex missing", {}),
      row("abs_path", "@O2@", "", "waarschuwing",
          "photo with an absolute path outside the family tree folder: /x/b.jpg", {}),
      media,
  };
  EXPECT_EQ(english, expected);

  // The same findings now come out in Dutch, so the language is chosen when they are described,
  // not when they are made.
  Language dutch(true);
  const std::vector<IssueRow> rows = describe_issues(issues, records, {}, {});
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].message, "bron wordt nergens gebruikt: \"Geboren\"");
  EXPECT_EQ(rows[3].xref, "@O1@");  // not silenced without a missing-media row
}

TEST(DescribeIssues, DuplicateFamilyRefsTakeOnlyTheArgumentsPresent) {
  // With no records to look in, no row can get a name. The code decides whether there are refs:
  // dup_family with only b gives one, and a finding with another code gives none even though it
  // has both a and b.
  const gedcom::Document document;
  const std::vector<gedcom::Issue> issues = {
      gedcom::make_issue("dup_family", "@F2@", "info", "{b}", {{"b", "@F2@"}}),
      gedcom::make_issue("", "@F3@", "info", "{a}", {{"a", "@F1@"}, {"b", "@F3@"}}),
  };
  const std::vector<IssueRow> rows = describe_issues(issues, gedcom::RecordIndex(document), {}, {});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].refs, std::vector<std::string>{"@F2@"});
  EXPECT_TRUE(rows[1].refs.empty());
}

// Runs the tree's own checks and the media check together, where MediaCheck runs only the second.
class ValidationRows : public ::testing::Test {
 protected:
  std::vector<IssueRow> validate(const std::string& objects) {
    project_.path = dir_ / "tree.ged";
    // Jan has a sex and a link to @O1@, so he adds no finding of his own and the rows depend on
    // the objects passed in. These must define @O1@.
    project_.doc = document_from_text("0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 OBJE @O1@\n" + objects);
    return validation_rows(project_);
  }
  std::string absolute(std::string_view name) { return (dir_ / name).string(); }

  virelda::testing::TempDir dir_;
  store::Project project_;
};

TEST_F(ValidationRows, ACleanTreeHasNoRows) {
  dir_.write("a.jpg", "x");
  EXPECT_EQ(validate("0 @O1@ OBJE\n1 FILE a.jpg\n"), std::vector<IssueRow>{});
}

TEST_F(ValidationRows, AMissingFileSilencesTheAbsolutePathFinding) {
  dir_.write("a.jpg", "x");
  dir_.write("crop.jpg", "x");
  struct Case {
    std::string objects;
    std::vector<std::string> codes;
  };
  // Eva in the last case has no SEX, which gives the finding with the empty code. The missing file
  // and the missing original of @O1@ then give a row each.
  const Case cases[] = {
      {"0 @O1@ OBJE\n1 FILE " + absolute("a.jpg") + "\n", {"abs_path"}},
      {"0 @O1@ OBJE\n1 FILE " + absolute("gone.jpg") + "\n", {"missing_media"}},
      // The original is missing: the medium is reported once, as missing.
      {"0 @O1@ OBJE\n1 FILE " + absolute("a.jpg") + "\n1 _ORIG gone.jpg\n", {"missing_media"}},
      {"0 @O1@ OBJE\n1 FILE " + absolute("a.jpg") + "\n1 _ORIG crop.jpg\n", {"abs_path"}},
      // The tree's own findings come first, although the media check runs first.
      {"0 @O1@ OBJE\n1 FILE gone.jpg\n1 _ORIG gone-too.jpg\n0 @I2@ INDI\n1 NAME Eva /Bos/\n",
       {"", "missing_media", "missing_media"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objects);
    std::vector<std::string> codes;
    // Only the codes are compared, as a message can contain the path of the temporary folder.
    for (const IssueRow& found : validate(c.objects)) codes.push_back(found.code);
    EXPECT_EQ(codes, c.codes);
  }
}

TEST(IssueRowJson, KeysInWireOrder) {
  // The expected text is not in alphabetical order, so comparing the dump also checks that the
  // keys keep the order in which they were added.
  json j = row("dup_family", "@F2@", "", "info", "m", {"@F1@", "@F2@"});
  EXPECT_EQ(j.dump(), R"({"code":"dup_family","xref":"@F2@","name":"","severity":"info","message":"m",)"
                      R"("refs":["@F1@","@F2@"]})");
}

}  // namespace
}  // namespace virelda::app
