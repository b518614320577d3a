/*
 * Runs the document checks on small GEDCOM texts and compares the findings in full: the record,
 * the severity, the rule code and the Dutch message. The text goes through parse_gedcom and
 * check_document, and each issue is then flattened to one line, so a table can hold input and
 * expected lines side by side. The whole list is compared, so an extra finding or another order
 * fails a case as well; that is why fixtures carry a SEX line where the missing-sex rule would
 * otherwise speak up. The last two tests fix the order across the rules, first for a small tree
 * and then for a large one.
 */
#include "gedcom/validation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "gedcom/reader.hpp"

namespace virelda::gedcom {
namespace {

Document tree(std::string_view text) {
  // A text that does not parse is recorded as a failure, and the caller goes on with an empty
  // document. ASSERT cannot be used here, because it returns without a value and this function has
  // a result.
  auto document = parse_gedcom(text);
  EXPECT_TRUE(document.has_value()) << text;
  return document.has_value() ? std::move(*document) : Document{};
}

// One finding per line: "xref | severity | code | message".
std::vector<std::string> findings(std::string_view text) {
  std::vector<std::string> lines;
  for (const Issue& issue : check_document(tree(text))) {
    // An empty xref or code leaves its column blank, so an expected line may begin with a blank or
    // hold two blanks between bars.
    lines.push_back(issue.xref + " | " + issue.severity + " | " + issue.code + " | " + issue.message);
  }
  return lines;
}

// The gedcom member only points at its text. A case whose text is built at run time therefore
// needs a string that lives until expect_findings has returned.
struct Case {
  const char* name;
  const char* gedcom;
  std::vector<std::string> expected;
};

void expect_findings(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(findings(c.gedcom), c.expected);
  }
}

TEST(Issue, FillsEachPlaceholderOfTheTemplate) {
  const Issue issue = make_issue("unused", "@S1@", "info", "{wat} wordt nergens gebruikt: \"{label}\"",
                                 {{"wat", "bron"}, {"label", "Doop {x}"}});
  EXPECT_EQ(issue.xref, "@S1@");
  EXPECT_EQ(issue.message, "bron wordt nergens gebruikt: \"Doop {x}\"");  // {x} is no key here
  // Filling the message must leave the template and its values on the issue as they were given.
  EXPECT_EQ(issue.template_text, "{wat} wordt nergens gebruikt: \"{label}\"");
  EXPECT_EQ(issue.args, (IssueArgs{{"wat", "bron"}, {"label", "Doop {x}"}}));
  EXPECT_EQ(issue.code, "unused");
  EXPECT_EQ(issue.severity, "info");

  // Filling goes key by key over the whole text. After a it reads "<{b}>{b} en <{b}>", and b then
  // replaces every {b}, including those that a brought in.
  const Issue plain = make_plain_issue("@I1@", "fout", "{a}{b} en {a}", {{"a", "<{b}>"}, {"b", "B"}});
  EXPECT_EQ(plain.code, "");
  // Every {a} is filled; the {b} that came in with a's value is filled by b.
  EXPECT_EQ(plain.message, "<B>B en <B>");

  // The two {a} that come in with the value stay, so filling one key ends after a single pass and
  // cannot loop.
  const Issue self = make_plain_issue("", "info", "{a}", {{"a", "{a}{a}"}});
  EXPECT_EQ(self.message, "{a}{a}");  // a value is not filled again by its own key
}

TEST(Validation, DanglingPointers) {
  // A value counts as a pointer when it starts and ends with an at-sign and has something between
  // them. So "@I1@ en @I2@" is taken as one unknown xref although @I1@ exists, while "mail@x@" is
  // plain text. The header has no xref and is named by its tag. In the nested case the order is
  // that of reading: SOUR, the NOTE below it, then the NOTE beside it.
  expect_findings({
      {"a pointer nobody carries, in a person and in the header",
       "0 HEAD\n1 NOTE @N9@\n0 @I1@ INDI\n1 SEX M\n1 NOTE @N9@\n0 TRLR\n",
       {"HEAD | fout |  | NOTE verwijst naar onbestaand record @N9@",
        "@I1@ | fout |  | NOTE verwijst naar onbestaand record @N9@"}},
      {"known xrefs, @VOID@ and _REC raise nothing",
       "0 @I1@ INDI\n1 SEX M\n1 FAMS @VOID@\n1 _REC @X1@\n1 ALIA @I1@\n",
       {}},
      {"blanks between the at-signs still make one pointer",
       "0 @I1@ INDI\n1 SEX M\n1 ASSO @I1@ en @I2@\n",
       {"@I1@ | fout |  | ASSO verwijst naar onbestaand record @I1@ en @I2@"}},
      {"too short, or not closed, is no pointer", "0 @I1@ INDI\n1 SEX M\n1 NOTE @@\n1 NOTE @N1\n1 NOTE mail@x@\n", {}},
      {"deeper lines, depth first, a line before its sub-lines",
       "0 @I1@ INDI\n1 SEX M\n1 BIRT\n2 SOUR @S1@\n3 NOTE @N1@\n2 NOTE @N2@\n",
       {"@I1@ | fout |  | SOUR verwijst naar onbestaand record @S1@",
        "@I1@ | fout |  | NOTE verwijst naar onbestaand record @N1@",
        "@I1@ | fout |  | NOTE verwijst naar onbestaand record @N2@"}},
      {"the record's own value is not looked at", "0 @I1@ INDI @X9@\n1 SEX M\n", {}},
      {"an xref is matched whole and with its case",
       "0 @I1@ INDI\n1 SEX M\n1 ALIA @i1@\n",
       {"@I1@ | fout |  | ALIA verwijst naar onbestaand record @i1@"}},
  });
}

// The age at death is a difference in years, and 110 is the highest that passes. A death year
// below the birth year is an error instead of a strange age. BIRT gives way to CHR only when it
// has neither date nor place: "BIRT Y" does so, but a BIRT with just a PLAC hides the christening,
// which leaves no birth year to compare with.
TEST(Validation, PersonDates) {
  // Years of other calendars are converted before they are compared. 2 PLUV of the French year 1
  // falls in January 1793, so the age is 1793 - 1638 = 155, and 1 TSH 5780 falls in the autumn of
  // 2019, after a death in 2000. With "BEF 1699" the latest possible death is 1699, still before
  // 1700. A DATE that has only a PHRASE is quoted in parentheses.
  expect_findings({
      {"110 years is fine", "0 @I1@ INDI\n1 SEX F\n1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE 2010\n", {}},
      {"111 years",
       "0 @I1@ INDI\n1 SEX F\n1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE 2011\n",
       {"@I1@ | waarschuwing |  | leeftijd 111 jaar"}},
      {"death before birth",
       "0 @I1@ INDI\n1 SEX F\n1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE 1899\n",
       {"@I1@ | fout |  | overleden (1899) vóór geboorte (1900)"}},
      {"a BIRT without date or place gives way to CHR; DEAT to BURI",
       "0 @I1@ INDI\n1 SEX F\n1 BIRT Y\n1 CHR\n2 DATE ABT 1700\n1 BURI\n2 DATE BEF 1699\n",
       {"@I1@ | fout |  | overleden (1699) vóór geboorte (1700)"}},
      {"a BIRT with a place but no date hides the CHR",
       "0 @I1@ INDI\n1 SEX F\n1 BIRT\n2 PLAC Gent\n1 CHR\n2 DATE 1700\n1 DEAT\n2 DATE 1600\n",
       {}},
      {"free text is reported per event in tag order",
       "0 @I1@ INDI\n1 SEX F\n1 BURI\n2 DATE ergens in de zomer\n1 BIRT\n2 DATE\n3 PHRASE na de oorlog\n",
       {"@I1@ | info |  | BIRT-datum niet als datum herkend: \"(na de oorlog)\"",
        "@I1@ | info |  | BURI-datum niet als datum herkend: \"ergens in de zomer\""}},
      {"only the first BIRT is looked at; no DATE raises nothing",
       "0 @I1@ INDI\n1 SEX F\n1 BIRT\n2 DATE 1 JAN 1900\n1 BIRT\n2 DATE onzin\n1 DEAT\n2 PLAC Gent\n",
       {}},
      {"dates in other calendars are dates, their years on the Gregorian count",
       "0 @I1@ INDI\n1 SEX F\n1 BIRT\n2 DATE @#DJULIAN@ 12 MAR 1638\n1 DEAT\n2 DATE @#DFRENCH R@ 2 PLUV 1\n",
       {"@I1@ | waarschuwing |  | leeftijd 155 jaar"}},
      {"and so in their GEDCOM 7 form",
       "0 @I1@ INDI\n1 SEX F\n1 BIRT\n2 DATE HEBREW 1 TSH 5780\n1 DEAT\n2 DATE JULIAN 2000\n",
       {"@I1@ | fout |  | overleden (2000) vóór geboorte (2019)"}},
      {"blanks between the words of a date",
       "0 @I1@ INDI\n1 SEX F\n1 BIRT\n2 DATE ABT     975\n1 DEAT\n2 DATE  8 JUL  1337\n",
       {"@I1@ | waarschuwing |  | leeftijd 362 jaar"}},
  });
}

TEST(Validation, MissingSex) {
  // The first SEX line decides, by having a value or not: an empty one is not rescued by the "SEX
  // M" after it. Any value will do for this rule, U included. The person without an xref is still
  // reported, with an empty first column.
  expect_findings({
      {"no SEX line", "0 @I1@ INDI\n1 NAME Jan /Smit/\n", {"@I1@ | info |  | geslacht ontbreekt"}},
      {"SEX without value", "0 @I1@ INDI\n1 SEX\n", {"@I1@ | info |  | geslacht ontbreekt"}},
      {"only the first SEX counts", "0 @I1@ INDI\n1 SEX \n1 SEX M\n", {"@I1@ | info |  | geslacht ontbreekt"}},
      {"U is a value", "0 @I1@ INDI\n1 SEX U\n", {}},
      {"a person without xref", "0 INDI\n1 NAME Jan\n", {" | info |  | geslacht ontbreekt"}},
  });
}

// Father @I1@, mother @I2@ and child @I3@ in family @F1@; the birth lines
// are appended per case.
std::string parents_and_child(std::string_view father_birth, std::string_view mother_birth,
                              std::string_view child_birth) {
  // The pieces are joined as they are, so each birth text has to be empty or consist of whole
  // level 1 and 2 lines ending in a line feed. An empty one leaves that person without a birth
  // year.
  return "0 @I1@ INDI\n1 SEX M\n" + std::string(father_birth) + "0 @I2@ INDI\n1 SEX F\n" + std::string(mother_birth) +
         "0 @I3@ INDI\n1 SEX M\n" + std::string(child_birth) + "1 FAMC @F1@\n" +
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n";
}

TEST(Validation, ParentsAges) {
  const std::string born_1887 = "1 BIRT\n2 DATE 1887\n";
  const std::string born_1930 = "1 BIRT\n2 DATE 1930\n";
  const std::string born_1900 = "1 BIRT\n2 DATE 1900\n";
  // Measured at a birth in 1900, these are the outermost ages that pass: 1900 - 1887 = 13 for the
  // father and 1900 - 1830 = 70 for the mother. The next text moves each of them one year further,
  // to 12 and 71.
  const std::string father_13_mother_70 = parents_and_child(born_1887, "1 BIRT\n2 DATE 1830\n", born_1900);
  const std::string father_12_mother_71 =
      parents_and_child("1 BIRT\n2 DATE 1888\n", "1 BIRT\n2 DATE 1829\n", born_1900);
  // The father has no birth lines at all, so only the mother is judged: 1900 - 1930 = -30. A
  // negative age is reported like any other that is too low.
  const std::string mother_after_child = parents_and_child("", born_1930, born_1900);
  const std::string child_without_year = parents_and_child("1 BIRT\n2 DATE 1899\n", born_1930, "1 BIRT\n2 PLAC Gent\n");
  const std::string father_by_christening = parents_and_child("1 CHR\n2 DATE 1895\n", "", born_1900);
  // Where pointers lead to the wrong kind of record, @N1@ is a note with a BIRT in 1899; following
  // the xref without looking at the kind would give a mother of 1 year. In the last case the
  // child's FAMC lines set the order, @F2@ before @F1@, although the records stand the other way
  // round. Within @F2@ the father still comes first, even though its WIFE line precedes HUSB.
  expect_findings({
      {"13 and 70 are fine", father_13_mother_70.c_str(), {}},
      {"12 and 71 are not",
       father_12_mother_71.c_str(),
       {"@I3@ | waarschuwing |  | vader was 12 jaar bij de geboorte",
        "@I3@ | waarschuwing |  | moeder was 71 jaar bij de geboorte"}},
      {"a mother born after the child; a father without birth year is skipped",
       mother_after_child.c_str(),
       {"@I3@ | waarschuwing |  | moeder was -30 jaar bij de geboorte"}},
      {"a child without birth year gets no parent findings", child_without_year.c_str(), {}},
      {"a parent's christening stands in for the birth",
       father_by_christening.c_str(),
       {"@I3@ | waarschuwing |  | vader was 5 jaar bij de geboorte"}},
      {"FAMC to something that is no family, HUSB to something that is no person",
       "0 @I1@ INDI\n1 SEX M\n1 BIRT\n2 DATE 1900\n1 FAMC @I1@\n1 FAMC @F1@\n"
       "0 @F1@ FAM\n1 HUSB @F1@\n1 WIFE @N1@\n1 CHIL @I1@\n0 @N1@ NOTE x\n1 BIRT\n2 DATE 1899\n",
       {}},
      {"each FAMC in order, each role father first",
       "0 @I1@ INDI\n1 SEX M\n1 BIRT\n2 DATE 1900\n1 FAMC @F2@\n1 FAMC @F1@\n"
       "0 @I2@ INDI\n1 SEX M\n1 BIRT\n2 DATE 1899\n0 @I4@ INDI\n1 SEX F\n1 BIRT\n2 DATE 1898\n"
       "0 @I5@ INDI\n1 SEX M\n1 BIRT\n2 DATE 1800\n"
       "0 @F1@ FAM\n1 HUSB @I5@\n1 CHIL @I1@\n0 @F2@ FAM\n1 WIFE @I4@\n1 HUSB @I2@\n1 CHIL @I1@\n",
       {"@I1@ | waarschuwing |  | vader was 1 jaar bij de geboorte",
        "@I1@ | waarschuwing |  | moeder was 2 jaar bij de geboorte",
        "@I1@ | waarschuwing |  | vader was 100 jaar bij de geboorte"}},
  });
}

// A date open on one side gives an age only where that side does not count:
// "BEF 1858" may be any year up to 1858, so a father born then may be any age
// from 0 up at a birth in 1858.
TEST(Validation, AgesFromOpenDates) {
  // The mother gets no birth lines, so the findings can only concern the father.
  const auto father_and_child = [](std::string_view father, std::string_view child) {
    return parents_and_child("1 BIRT\n2 DATE " + std::string(father) + "\n", "",
                             "1 BIRT\n2 DATE " + std::string(child) + "\n");
  };
  const std::string before_birth_year = father_and_child("BEF 1858", "29 NOV 1858");
  // The father's latest birth year is open, so his youngest age is unknown, but his oldest is 1905
  // - 1900 = 5. That is below 13 for every possible date, so it is reported.
  const std::string after_shortly_before = father_and_child("AFT 1900", "1905");
  const std::string range_fine = father_and_child("BET 1830 AND 1850", "1900");
  // The youngest possible age is 1900 - 1825 = 75 and the oldest 80. Both are above 70, so no year
  // in the range could pass.
  const std::string range_too_old = father_and_child("BET 1820 AND 1825", "1900");
  // The oldest possible age is exactly 70 and the youngest is open, so nothing is certain enough
  // to report.
  const std::string from_open = father_and_child("FROM 1830", "1900");
  // The father is between 5 and 20. The low end alone is not enough: a warning needs the whole
  // range to be out of bounds.
  const std::string child_range = father_and_child("1850", "BET 1855 AND 1870");
  // 1860 - 1850 = 10 is the highest age possible, and an earlier birth of the child only makes it
  // lower.
  const std::string child_before = father_and_child("1850", "BEF 1860");
  const std::string child_after = father_and_child("1850", "AFT 1855");
  // Ages at death follow the same rule. Born before 1800 means at least 150 in 1950, while born
  // after 1800 means at most 150, which may be an ordinary age. A death counts as before the birth
  // only if its latest year is: "BET 1880 AND 1890" ends in 1890, below 1900, and the message
  // names that year, while "AFT 1890" has no latest year.
  expect_findings({
      {"a father born before the child's birth year may be any age", before_birth_year.c_str(), {}},
      {"born after 1900, a father is at most 5 in 1905",
       after_shortly_before.c_str(),
       {"@I3@ | waarschuwing |  | vader was 5 jaar bij de geboorte"}},
      {"50 to 70 is fine", range_fine.c_str(), {}},
      {"75 to 80 is too old, and the finding names the youngest age",
       range_too_old.c_str(),
       {"@I3@ | waarschuwing |  | vader was 75 jaar bij de geboorte"}},
      {"FROM without TO is open above", from_open.c_str(), {}},
      {"a child born 1855 to 1870 may have a father of 20", child_range.c_str(), {}},
      {"a child born before 1860 has a father of at most 10",
       child_before.c_str(),
       {"@I3@ | waarschuwing |  | vader was 10 jaar bij de geboorte"}},
      {"a child born after 1855 may have a father of any age from 5", child_after.c_str(), {}},
      {"born before 1800 and died 1950: at least 150 years",
       "0 @I1@ INDI\n1 SEX F\n1 BIRT\n2 DATE BEF 1800\n1 DEAT\n2 DATE 1950\n",
       {"@I1@ | waarschuwing |  | leeftijd 150 jaar"}},
      {"born after 1800 and died 1950: any age up to 150",
       "0 @I1@ INDI\n1 SEX F\n1 BIRT\n2 DATE AFT 1800\n1 DEAT\n2 DATE 1950\n",
       {}},
      {"died after 1890 and born 1900: not before the birth",
       "0 @I1@ INDI\n1 SEX F\n1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE AFT 1890\n",
       {}},
      {"died between 1880 and 1890 and born 1900: before the birth",
       "0 @I1@ INDI\n1 SEX F\n1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE BET 1880 AND 1890\n",
       {"@I1@ | fout |  | overleden (1890) vóór geboorte (1900)"}},
  });
}

TEST(Validation, PersonFindingsComeInRuleOrderPersonByPerson) {
  // For each person the rules run in a fixed order: unreadable dates, death before birth, missing
  // sex, ages of the parents. All findings of @I1@ come before the first of @I2@. The unreadable
  // BURI date does not get in the way of the death year, which comes from DEAT. The mother's age
  // is 1900 - 1901 = -1.
  expect_findings({
      {"two persons",
       "0 @I1@ INDI\n1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE 1800\n1 BURI\n2 DATE later\n1 FAMC @F1@\n"
       "0 @I2@ INDI\n1 BIRT\n2 DATE 1901\n"
       "0 @F1@ FAM\n1 WIFE @I2@\n1 CHIL @I1@\n",
       {"@I1@ | info |  | BURI-datum niet als datum herkend: \"later\"",
        "@I1@ | fout |  | overleden (1800) vóór geboorte (1900)", "@I1@ | info |  | geslacht ontbreekt",
        "@I1@ | waarschuwing |  | moeder was -1 jaar bij de geboorte", "@I2@ | info |  | geslacht ontbreekt"}},
  });
}

TEST(Validation, EmptyFamilies) {
  // A family is empty when it has no HUSB, WIFE or CHIL line; the test is for the line, not its
  // value, so a bare HUSB is enough. The last case also shows that a child without a FAMC back to
  // the family raises nothing.
  expect_findings({
      {"only a marriage", "0 @F1@ FAM\n1 MARR\n2 DATE 1900\n", {"@F1@ | waarschuwing |  | leeg gezin"}},
      {"no lines at all, and no xref", "0 FAM\n", {" | waarschuwing |  | leeg gezin"}},
      {"a HUSB without value is a spouse line", "0 @F1@ FAM\n1 HUSB\n", {}},
      {"a child alone", "0 @I1@ INDI\n1 SEX M\n0 @F1@ FAM\n1 CHIL @I1@\n", {}},
  });
}

TEST(Validation, DuplicateFamilies) {
  const Document document = tree(
      "0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 SEX F\n0 @I3@ INDI\n1 SEX F\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE ABT 1850\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE abt  1850\n");
  // Both families have the same spouses, and their marriage dates differ only in case and blanks,
  // "ABT 1850" and "abt  1850", which must compare as equal. The earlier family fills {a} and the
  // later one {b}, and the finding is filed under the husband.
  const std::vector<Issue> issues = check_document(document);
  // One finding is expected per pair, not one for each family. The size has to be right before
  // issues[0] is read.
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0],
            make_issue("dup_family", "@I1@", "waarschuwing", "gezin {b} is waarschijnlijk hetzelfde huwelijk als {a}",
                       {{"b", "@F2@"}, {"a", "@F1@"}}));
  EXPECT_EQ(issues[0].message, "gezin @F2@ is waarschijnlijk hetzelfde huwelijk als @F1@");

  // The group of @F1@ adopts @F2@'s husband; @F3@ joins by it, and having no
  // wife of its own it is named by its own xref.
  const char* three_copies =
      "0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 SEX F\n0 @I3@ INDI\n1 SEX F\n"
      "0 @F1@ FAM\n1 WIFE @I2@\n1 CHIL @I3@\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
      "0 @F3@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n";
  // Both findings refer to @F1@, the first of the group, even though @F3@ shares its husband with
  // @F2@ and no spouse line with @F1@.
  EXPECT_EQ(findings(three_copies),
            (std::vector<std::string>{
                "@I2@ | waarschuwing | dup_family | gezin @F2@ is waarschijnlijk hetzelfde huwelijk als @F1@",
                "@F3@ | waarschuwing | dup_family | gezin @F3@ is waarschijnlijk hetzelfde huwelijk als @F1@"}));
}

TEST(Validation, UnusedRecords) {
  const std::string note_200(200, 'x');
  const std::string long_note = "0 @N1@ NOTE " + note_200 + "\n";
  // 79 letters and then multi-byte characters: the cut counts characters.
  const std::string accented = "0 HEAD\n1 CHAR UTF-8\n0 @N1@ NOTE " + std::string(79, 'a') + "éé\n";
  // Labels are trimmed, and a line of only blanks is skipped for the next candidate. In the
  // accented note é takes two bytes in UTF-8, so 79 letters and one é are 80 characters but 81
  // bytes; a cut at 80 bytes would split the letter. In the last case @S1@ is cited, but only from
  // a note that nothing uses, and such a citation does not count as use.
  expect_findings({
      {"a blank title gives way to the abbreviation",
       "0 @S1@ SOUR\n1 TITL   \n1 ABBR Doop\n",
       {"@S1@ | info | unused | bron wordt nergens gebruikt: \"Doop\""}},
      {"a repository by its name",
       "0 @R1@ REPO\n1 NAME  Stadsarchief \n",
       {"@R1@ | info | unused | archief wordt nergens gebruikt: \"Stadsarchief\""}},
      {"a note by its first line with text",
       "0 @N1@ NOTE\n1 CONT   \n1 CONT  Eerste regel \n1 CONT tweede\n",
       {"@N1@ | info | unused | notitie wordt nergens gebruikt: \"Eerste regel\""}},
      {"nothing to show", "0 @N1@ NOTE\n", {"@N1@ | info | unused | notitie wordt nergens gebruikt: \"\""}},
      {"a long note is cut to 80 characters",
       long_note.c_str(),
       {"@N1@ | info | unused | notitie wordt nergens gebruikt: \"" + std::string(80, 'x') + "\""}},
      {"characters, not bytes",
       accented.c_str(),
       {"@N1@ | info | unused | notitie wordt nergens gebruikt: \"" + std::string(79, 'a') + "é\""}},
      {"a source cited only by an unused note is unused too",
       "0 @N1@ NOTE Zie bron\n1 SOUR @S1@\n0 @S1@ SOUR\n1 TITL Doopboek\n",
       {"@N1@ | info | unused | notitie wordt nergens gebruikt: \"Zie bron\"",
        "@S1@ | info | unused | bron wordt nergens gebruikt: \"Doopboek\""}},
  });
}

TEST(Validation, AbsoluteMediaPaths) {
  struct PathCase {
    const char* path;
    bool absolute;
  };
  // Absolute are a leading slash, a leading double backslash, a letter with a colon and a slash of
  // either kind, and the prefix "file:". A drive without a slash after it, as in "C:foto.jpg" or
  // "C:", is not, nor is a digit in place of the letter. The prefix has to be in lower case, and
  // on its own it is already enough. Backslashes are doubled here only because of C++ escaping.
  const PathCase cases[] = {
      {"C:\\foto.jpg", true},     {"c:/foto.jpg", true}, {"\\\\server\\foto.jpg", true}, {"/home/foto.jpg", true},
      {"file:///foto.jpg", true}, {"foto.jpg", false},   {"images/foto.jpg", false},     {"C:foto.jpg", false},
      {"FILE:foto.jpg", false},   {"C:", false},         {"1:/foto.jpg", false},         {"file:", true},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string gedcom = "0 @O1@ OBJE\n1 FILE " + std::string(c.path) + "\n";
    // Nothing points at @O1@, yet no unused finding is expected: that rule does not report media
    // records.
    std::vector<std::string> expected;
    if (c.absolute) {
      expected.push_back("@O1@ | waarschuwing | abs_path | foto met een absoluut pad buiten de map van de stamboom: " +
                         std::string(c.path));
    }
    EXPECT_EQ(findings(gedcom), expected);
  }
  // Every absolute FILE line of a record gives its own finding.
  EXPECT_EQ(findings("0 @O1@ OBJE\n1 FILE\n1 FILE /a.jpg\n1 FILE b.jpg\n1 FILE /c.jpg\n"),
            (std::vector<std::string>{
                "@O1@ | waarschuwing | abs_path | foto met een absoluut pad buiten de map van de stamboom: /a.jpg",
                "@O1@ | waarschuwing | abs_path | foto met een absoluut pad buiten de map van de stamboom: /c.jpg"}));
}

TEST(Validation, FindingsComeGroupedByRuleAndTheTreeStaysUnchanged) {
  // The records stand in another order than the rules: media and note first, the person last. @F2@
  // comes before @F3@, and @F1@ lies between them, so the pair of duplicates is not adjacent. Each
  // rule has something to find, which makes the order of the groups visible.
  const Document document = tree(
      "0 HEAD\n1 NOTE @X@\n"
      "0 @O1@ OBJE\n1 FILE /foto.jpg\n"
      "0 @N1@ NOTE los\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 1850\n"
      "0 @F1@ FAM\n"
      "0 @F3@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 1850\n"
      "0 @I1@ INDI\n1 OBJE @O1@\n1 FAMS @F9@\n"
      "0 TRLR\n");
  const Document before = document;
  const std::vector<Issue> issues = check_document(document);
  std::vector<std::string> lines;
  for (const Issue& issue : issues) lines.push_back(issue.xref + " " + issue.message);
  // The groups are dangling pointers, persons, empty families, duplicate families, unused records
  // and absolute paths. The missing sex of @I1@ therefore comes before the empty family, although
  // the family is read first.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "HEAD NOTE verwijst naar onbestaand record @X@",
                       "@I1@ FAMS verwijst naar onbestaand record @F9@",
                       "@I1@ geslacht ontbreekt",
                       "@F1@ leeg gezin",
                       "@I1@ gezin @F3@ is waarschijnlijk hetzelfde huwelijk als @F2@",
                       "@N1@ notitie wordt nergens gebruikt: \"los\"",
                       "@O1@ foto met een absoluut pad buiten de map van de stamboom: /foto.jpg",
                   }));
  EXPECT_EQ(document, before);
  // A second run must give equal issues, so the result may not depend on anything left over from
  // the first.
  EXPECT_EQ(check_document(document), issues);
}

// A tree large enough to be checked in pieces on several processors still
// gives each rule's findings together, in record order.
TEST(Validation, ALargeTreeCheckedInPiecesKeepsTheOrder) {
  // Each block adds six records and causes six findings, one for each message below, so the tree
  // has 24002 records with HEAD and TRLR, and 24000 findings are expected.
  constexpr int kBlocks = 4000;
  std::string text = "0 HEAD\n";
  for (int k = 0; k < kBlocks; ++k) {
    // The block number is part of each xref and label, so a finding that is lost, doubled or out
    // of place can be told from its neighbours.
    text += fmt::format(
        "0 @O{0}@ OBJE\n1 FILE /foto{0}.jpg\n0 @N{0}@ NOTE los{0}\n"
        "0 @F{0}A@ FAM\n1 HUSB @I{0}@\n1 MARR\n2 DATE 1850\n0 @F{0}B@ FAM\n"
        "0 @F{0}C@ FAM\n1 HUSB @I{0}@\n1 MARR\n2 DATE 1850\n0 @I{0}@ INDI\n1 OBJE @O{0}@\n1 FAMS @F{0}Z@\n",
        k);
  }
  text += "0 TRLR\n";
  const std::vector<std::string_view> rules = {
      "@I{0}@ FAMS verwijst naar onbestaand record @F{0}Z@",
      "@I{0}@ geslacht ontbreekt",
      "@F{0}B@ leeg gezin",
      "@I{0}@ gezin @F{0}C@ is waarschijnlijk hetzelfde huwelijk als @F{0}A@",
      "@N{0}@ notitie wordt nergens gebruikt: \"los{0}\"",
      "@O{0}@ foto met een absoluut pad buiten de map van de stamboom: /foto{0}.jpg"};
  std::vector<std::string> expected;
  // The rule is the outer loop: all 4000 findings of one rule come before the first of the next,
  // however the work was split. The templates are picked at run time, so fmt needs fmt::runtime in
  // place of a format string checked by the compiler.
  for (const std::string_view rule : rules)
    for (int k = 0; k < kBlocks; ++k) expected.push_back(fmt::format(fmt::runtime(rule), k));
  std::vector<std::string> lines;
  for (const Issue& issue : check_document(tree(text))) lines.push_back(issue.xref + " " + issue.message);
  // Stopping at the first difference, with its index, keeps a failure readable where comparing the
  // whole lists at once would print thousands of lines. The smaller size bounds the loop, so lists
  // of unequal length are not read past their end, and the size check after it catches missing or
  // extra findings.
  for (std::size_t i = 0; i < std::min(lines.size(), expected.size()); ++i) ASSERT_EQ(lines[i], expected[i]) << i;
  ASSERT_EQ(lines.size(), expected.size());
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace virelda::gedcom
