// The PDF part of a package: the alphabetical register's order and entries,
// the report choices made from the package options, and the documents
// typeset through Typst and read back by pdftotext.

#include "package/package_pdf.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "base/texts.hpp"
#include "package/package_plan.hpp"
#include "pdf/poppler_tools.hpp"
#include "pdf/report_builder.hpp"
#include "pdf/report_preview.hpp"
#include "store/project.hpp"
#include "support/temp_dir.hpp"

namespace virelda::package {
namespace {

using app::json;
using virelda::testing::TempDir;

// Names alike in every case the register must order: Piet's surname in
// capitals and Anna's (I3) in lower case; Marie (I2) whose BIRT has a place
// but no date and a CHR with one, after a namesake born 1880; Anna (I5) with
// only a CHR date; two Annas without a year (I3, I6) around one born 1850;
// I8 without a NAME. Families with a partner who is the person on both
// sides (F4), only on one (F2), a HUSB without value (F3), a child that
// leads nowhere (I99), and FAMS values that name no family.
constexpr std::string_view kRegisterTree =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Piet /Jansen/\n1 BIRT\n2 DATE 1900\n2 PLAC Delft\n1 DEAT\n2 DATE 1970\n"
    "1 NOTE  Timmerman \n1 NOTE @N1@\n1 NOTE\n1 FAMS @F1@\n1 FAMS @F9@\n1 FAMS @N1@\n1 FAMC @F3@\n"
    "0 @I9@ INDI\n1 NAME Marie /Bos/\n1 BIRT\n2 DATE 1880\n"
    "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 BIRT\n2 PLAC Leiden\n1 CHR\n2 DATE 1890\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Anna /jansen/\n1 FAMC @F1@\n"
    "0 @I4@ INDI\n1 NAME Anna /Jansen/\n1 BIRT\n2 DATE 1850\n1 FAMC @F1@\n"
    "0 @I5@ INDI\n1 NAME Anna /Jansen/\n1 CHR\n2 DATE 1849\n1 FAMS @F2@\n"
    "0 @I6@ INDI\n1 NAME Anna /Jansen/\n1 FAMS @F3@\n"
    "0 @I7@ INDI\n1 NAME Kees /Vos/\n1 BIRT\n2 DATE 1980\n1 DEAT\n2 DATE 2020\n1 FAMS @F4@\n"
    "0 @I8@ INDI\n1 SEX M\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1925\n2 PLAC Delft\n"
    "1 CHIL @I3@\n1 CHIL @I99@\n1 CHIL @I4@\n"
    "0 @F2@ FAM\n1 HUSB @I5@\n"
    "0 @F3@ FAM\n1 HUSB\n1 WIFE @I6@\n1 MARR\n2 DATE 1870\n1 CHIL @I1@\n"
    "0 @F4@ FAM\n1 HUSB @I7@\n1 WIFE @I7@\n"
    "0 @N1@ NOTE Uit het archief\n"
    "0 TRLR\n";

// EXPECT is used because gtest's ASSERT macros only work in functions that return void. A text
// that can't be read therefore marks the test as failed and the test goes on with a new project,
// so an empty result is never dereferenced.
store::Project project_of(std::string_view text) {
  auto project = store::project_from_bytes(text);
  EXPECT_TRUE(project.has_value());
  return project ? std::move(*project) : store::new_project();
}

// Fields other than the scope and the xref keep their PackageOptions defaults, so a test that
// needs text, a map or other generations sets them on the returned value.
PackageOptions options_for(PackageScope scope, std::string xref = "@I1@") {
  PackageOptions options;
  options.scope = scope;
  options.xref = std::move(xref);
  return options;
}

// Builds by hand what plan_package would otherwise work out. The list of persons does not decide
// who gets into the register: with an empty list the nine persons of kRegisterTree are still
// entered. It does supply the persons for the map.
PackageSelection selection_of(std::vector<std::string> persons, XrefSet private_xrefs = {}) {
  PackageSelection selection;
  selection.persons = std::move(persons);
  selection.private_xrefs = std::move(private_xrefs);
  return selection;
}

// "number given surname | birth | death | notes | marriage | children | parents"
std::vector<std::string> rows_of(const pdf::ReportContent& content) {
  // Empty fields stay visible as blanks between the bars, so a value that ends up in the wrong
  // column changes the row. The suffix has no column here and is checked separately where it
  // matters.
  std::vector<std::string> rows;
  // The register puts its entries in one generation, and at(0) throws if there is none. The
  // entries are const, so a key that is read below must exist: operator[] on a const json does not
  // add a missing one.
  for (const json& person : content.generations.at(0)["persons"]) {
    std::string notes;
    // Notes are joined with "+", so two notes in one entry can be told from one longer note, as in
    // "Timmerman+Uit het archief".
    for (const json& note : person["notes"]) notes += (notes.empty() ? "" : "+") + note.get<std::string>();
    rows.push_back(person["number"].get<std::string>() + " " + person["given"].get<std::string>() + " " +
                   person["surname"].get<std::string>() + " | " + person["birth"].get<std::string>() + " | " +
                   person["death"].get<std::string>() + " | " + notes + " | " + person["marriage"].get<std::string>() +
                   " | " + person["children"].get<std::string>() + " | " + person["parents"].get<std::string>());
  }
  return rows;
}

// The language is one global value that the tests in this process share. gtest makes a new fixture
// for each test, so each starts in Dutch, and the destructor puts English back even after a failed
// ASSERT or a test that switched language itself.
class PackagePdf : public ::testing::Test {
 protected:
  PackagePdf() { base::DUTCH = true; }
  ~PackagePdf() override { base::DUTCH = false; }
};

// The numbers in brackets are positions in the sorted register, so a wrong order shows up both in
// the rows themselves and in the references to partners, children and parents.
TEST_F(PackagePdf, TheRegisterOrdersByNameWithoutCaseThenYearThenRecordOrder) {
  const store::Project project = project_of(kRegisterTree);
  const pdf::ReportContent content =
      register_content(project, selection_of({}, {"@I7@"}), options_for(PackageScope::All));
  // Without a year comes first. Among the Annas, I3 and I6 have none and keep record order (4, 5),
  // then I5 with its CHR of 1849 (6), then I4 of 1850 (7). Marie I2 precedes the namesake of 1880
  // because her undated BIRT hides the CHR of 1890. A CHR year sorts but is not printed as a
  // birth: row 6 has an empty birth column. I99 is skipped among the children, and F9 and N1 give
  // Piet no marriage line.
  EXPECT_EQ(rows_of(content), (std::vector<std::string>{
                                  "1   |  |  |  |  |  | ",
                                  "2 Marie Bos | Leiden |  |  | JANSEN Piet (8) — 1925, Delft | Anna (4), Anna (7) | ",
                                  "3 Marie Bos | 1880 |  |  |  |  | ",
                                  "4 Anna jansen |  |  |  |  |  | JANSEN Piet (8) en BOS Marie (2)",
                                  "5 Anna Jansen |  |  |  | (onbekende partner) — 1870 | Piet (8) | ",
                                  "6 Anna Jansen |  |  |  | (onbekende partner) |  | ",
                                  "7 Anna Jansen | 1850 |  |  |  |  | JANSEN Piet (8) en BOS Marie (2)",
                                  "8 Piet Jansen | 1900, Delft | 1970 | Timmerman+Uit het archief | "
                                  "BOS Marie (2) — 1925, Delft | Anna (4), Anna (7) | JANSEN Anna (5)",
                                  "9 Kees Vos | levend — gegevens afgeschermd | 2020 |  | (onbekende partner) |  | ",
                              }));
  ASSERT_EQ(content.generations.size(), 1U);
  EXPECT_EQ(content.generations[0]["label"], "9 personen, alfabetisch");
  // The keys in the order the template reads them, the shielded birth in its place.
  std::vector<std::string> keys;
  // Index 8 is entry number 9, Kees Vos, the person marked private. Comparing lists checks the
  // order as well as the set of keys; there is no "suffix" key for someone without a suffix.
  for (const auto& item : content.generations[0]["persons"][8].items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"number", "given", "surname", "birth", "death", "notes", "marriage",
                                            "children", "parents"}));
}

// A partner the package leaves out is said to be missing from this export,
// as the HTML page says it; a partner the tree never had stays unknown. The
// son keeps his suffix.
TEST_F(PackagePdf, APartnerLeftOutOfThePackageIsNotCalledUnknown) {
  // Jan has two families that look the same once Maria is gone: F1 names a wife the export drops,
  // F2 never named one. The double comma in Delft,,Zuid-Holland is an empty place part, which must
  // not leave a blank between commas in the output.
  const store::Project tree = project_of(
      "0 HEAD\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 FAMS @F1@\n1 FAMS @F2@\n"
      "0 @I2@ INDI\n1 NAME Maria /Bos/\n1 FAMS @F1@\n"
      "0 @I3@ INDI\n1 NAME Jan /Smit/ Jr.\n1 FAMC @F1@\n"
      "0 @I4@ INDI\n1 NAME Piet /Smit/\n1 FAMC @F2@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1925\n2 PLAC Delft,,Zuid-Holland\n1 CHIL @I3@\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I4@\n0 TRLR\n");
  // The spouses option is not set, so Maria, who is no descendant of Jan, stays out of the plan.
  // Her family stays in because it leads to her son.
  PackageOptions options = options_for(PackageScope::Descendants, "@I1@");
  options.pdf_opts.text = true;
  const auto plan = plan_package(tree, options);
  ASSERT_TRUE(plan.has_value()) << plan.error();
  // Once the plan has removed Maria, the set of families in the selection is what tells F1 from
  // F2.
  EXPECT_TRUE(plan->selection.partners_left_out.contains("@F1@"));
  EXPECT_FALSE(plan->selection.partners_left_out.contains("@F2@"));

  // The plan's own project and selection go together here: the project no longer holds Maria, and
  // the selection explains why. Both marriages share one cell, separated by a line break and in
  // the order of the FAMS lines, while the children of both families form one list.
  const pdf::ReportContent reg = register_content(plan->project, plan->selection, options);
  EXPECT_EQ(rows_of(reg), (std::vector<std::string>{
                              "1 Jan Smit |  |  |  | (partner niet in deze export) — 1925, Delft, Zuid-Holland\n"
                              "(onbekende partner) | Jan Jr. (2), Piet (3) | ",
                              "2 Jan Smit |  |  |  |  |  | SMIT Jan (1)",
                              "3 Piet Smit |  |  |  |  |  | SMIT Jan (1)",
                          }));
  // The suffix is a field of its own, so it is missing from the given names and surname in the
  // rows above. The list of children does add it, as "Jan Jr.".
  EXPECT_EQ(reg.generations[0]["persons"][1]["suffix"], "Jr.");

  // The report takes another route than the register: it gets no selection, only the options made
  // from one, so the families with a partner left out have to travel inside those options.
  auto report =
      pdf::report_content(plan->project, package_report_options(options, plan->selection, pdf::ReportDirection::Down));
  ASSERT_TRUE(report.has_value()) << report.error();
  EXPECT_EQ(report->generations[0]["persons"][0]["marriage"],
            "(partner niet in deze export) — 1925, Delft, Zuid-Holland\n(onbekende partner)");
  // The report numbers children by their place under the parent, 1.1 and 1.2, where the register
  // gives the number of the child's own entry.
  EXPECT_EQ(report->generations[0]["persons"][0]["children"], "1.1 Jan Smit Jr., 1.2 Piet Smit");
}

// A child is listed by the given names; a child without them by the
// surname, and one without any name as nameless, never as an empty place
// between two commas; each with the number of its own entry.
TEST_F(PackagePdf, EveryChildOfTheRegisterHasAName) {
  // The four children cover given names with a surname, a surname alone, neither, and a surname
  // with a suffix.
  const store::Project tree = project_of(
      "0 HEAD\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 NAME Gerald /Legge/\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Rupert /Legge/\n1 FAMC @F1@\n"
      "0 @I3@ INDI\n1 NAME /Legge/\n1 FAMC @F1@\n"
      "0 @I4@ INDI\n1 NAME //\n1 FAMC @F1@\n"
      "0 @I5@ INDI\n1 NAME /Legge/ Jr.\n1 FAMC @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n1 CHIL @I5@\n0 TRLR\n");
  const pdf::ReportContent reg =
      register_content(tree, selection_of({"@I1@", "@I2@", "@I3@", "@I4@", "@I5@"}), options_for(PackageScope::All));
  std::string children;
  for (const json& person : reg.generations[0]["persons"]) {
    // The parent is looked up by name because sorting puts entries without given names first: the
    // nameless child is 1, the two bare Legges are 2 and 3, Gerald is 4 and Rupert 5. If Gerald
    // were not found, the string would stay empty and the comparison below would fail.
    if (person["given"] == "Gerald") children = person["children"].get<std::string>();
  }
  // The list follows the CHIL lines, not the register, which is why the numbers run 5, 2, 1, 3. A
  // surname standing in for given names is written in capitals.
  EXPECT_EQ(children, "Rupert (5), LEGGE (2), (naamloos) (1), LEGGE Jr. (3)");
}

// Two separate checks on the same tree. The wording is fixed when register_content makes the
// entries, so the language has to be switched before that call.
TEST_F(PackagePdf, TheRegisterLeavesNotesOutWhenAskedAndSpeaksEnglish) {
  const store::Project project = project_of(kRegisterTree);
  PackageOptions options = options_for(PackageScope::All);
  options.notes = false;
  const pdf::ReportContent without_notes = register_content(project, selection_of({}), options);
  // With notes off the key is still there and holds an empty array, the same shape as for a person
  // without notes, so a reader of the entries needs no special case.
  for (const json& person : without_notes.generations[0]["persons"])
    EXPECT_EQ(person["notes"], json::array()) << person.dump();

  base::DUTCH = false;
  const pdf::ReportContent english =
      register_content(project, selection_of({}, {"@I7@"}), options_for(PackageScope::All));
  EXPECT_EQ(english.title, "Register of names");
  EXPECT_EQ(english.generations[0]["label"], "9 people, alphabetical");
  // Changing the language leaves the order alone, so the indexes match the Dutch rows: 3 is Anna
  // jansen, 5 the Anna whose family names no partner, 8 the private Kees Vos.
  const json& persons = english.generations[0]["persons"];
  EXPECT_EQ(persons[3]["parents"], "JANSEN Piet (8) and BOS Marie (2)");
  EXPECT_EQ(persons[5]["marriage"], "(unknown partner)");
  EXPECT_EQ(persons[8]["birth"], "living — details withheld");
}

TEST_F(PackagePdf, TheRegisterIsTitledByScopeAndCarriesTheMapAndFamilyPhotos) {
  const store::Project project = project_of(kRegisterTree);
  struct Case {
    PackageScope scope;
    const char* xref;
    const char* title;
  };
  // A family scope is titled after the person in xref, not after a family record. The last case
  // points at a family where a person is expected, which gives an empty title and no error.
  const Case cases[] = {
      {PackageScope::All, "", "Personenregister"},
      {PackageScope::Family, "@I1@", "Gezin van Piet Jansen"},
      {PackageScope::Person, "@I1@", "Piet Jansen"},
      {PackageScope::Person, "@F1@", ""},  // no person: the file takes the product's name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(app::choice_text(c.scope)) + " " + c.xref);
    const pdf::ReportContent content = register_content(project, selection_of({}), options_for(c.scope, c.xref));
    EXPECT_EQ(content.title, c.title);
    EXPECT_EQ(content.root, "");
    // A register never has charts or a root person, and its text is on although no PDF choice was
    // set here. Without the map option, map_persons has no value at all, which differs from an
    // empty list.
    EXPECT_TRUE(content.chart_pages.empty());
    EXPECT_TRUE(content.text);
    EXPECT_FALSE(content.up);
    EXPECT_FALSE(content.map_persons.has_value());
  }
  // The fallback name belongs to the file only; the title inside the content stays empty, as the
  // last case above shows.
  EXPECT_EQ(pdf_file_name(""), "Virelda.pdf");

  PackageOptions options = options_for(PackageScope::All);
  options.pdf_opts.map = true;
  options.pdf_opts.family_photos = {"@M1@"};
  const pdf::ReportContent content = register_content(project, selection_of({"@I1@", "@I2@"}), options);
  // The optional is compared with a plain vector, so this also fails when it holds no value. The
  // persons come from the selection and keep its order.
  EXPECT_EQ(content.map_persons, (std::vector<std::string>{"@I1@", "@I2@"}));
  EXPECT_EQ(content.family_photos, (std::vector<std::string>{"@M1@"}));
}

// A tree without persons still gives one generation with a label and an empty list, so code that
// reads the first generation needs no check for an empty register.
TEST_F(PackagePdf, AnEmptyRegisterStillHasItsSection) {
  const pdf::ReportContent content =
      register_content(project_of("0 HEAD\n0 TRLR\n"), selection_of({}), options_for(PackageScope::All));
  ASSERT_EQ(content.generations.size(), 1U);
  EXPECT_EQ(content.generations[0]["label"], "0 personen, alfabetisch");
  EXPECT_EQ(content.generations[0]["persons"], json::array());
}

TEST_F(PackagePdf, TheReportsTakeAtMostTenGenerations) {
  struct Case {
    std::uint64_t generations;
    std::uint64_t depth;
    std::uint32_t expected;
  };
  // Generations of 0 means no choice, and the depth of the selection is used: 14 becomes 10 and 4
  // stays 4. A choice wins over the depth, so 3 with depth 14 gives 3, and 25 with depth 2 gives
  // 10. The result never drops below 1, even when both are 0.
  const Case cases[] = {{0, 14, 10}, {0, 4, 4}, {3, 14, 3}, {25, 2, 10}, {0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.generations) + " " + std::to_string(c.depth));
    PackageOptions options = options_for(PackageScope::Both);
    options.generations = c.generations;
    PackageSelection selection;
    selection.depth = c.depth;
    EXPECT_EQ(package_report_options(options, selection, pdf::ReportDirection::Up).generations, c.expected);
  }
}

TEST_F(PackagePdf, TheReportsTakeThePdfPartsChoices) {
  PackageOptions options = options_for(PackageScope::Ancestors, "@I4@");
  options.notes = false;
  // The switches are a mix of on and off, so most mix-ups between two fields would show. Notes are
  // set on the package options themselves, not in the PDF part, and must reach the report as well.
  options.pdf_opts = {.text = true,
                      .chart = false,
                      .photos = true,
                      .radial = false,
                      .map = true,
                      .page_mode = pdf::PageMode::Fit,
                      .family_photos = {"@M2@"}};
  const pdf::ExportOptions up = package_report_options(options, {}, pdf::ReportDirection::Up);
  EXPECT_EQ(up.xref, "@I4@");
  EXPECT_EQ(up.direction, pdf::ReportDirection::Up);
  EXPECT_TRUE(up.text && up.photos && up.map);
  EXPECT_FALSE(up.chart || up.radial || up.notes);
  EXPECT_EQ(up.page_mode, pdf::PageMode::Fit);
  EXPECT_EQ(up.family_photos, (std::vector<std::string>{"@M2@"}));
  // The report gets no path to write to: build_package_pdf hands the typeset bytes back in memory,
  // each with a file name.
  EXPECT_EQ(up.out_path, "");
  // Fit alone could also come from a default, so a second value shows that the page mode is really
  // carried over.
  options.pdf_opts.page_mode = pdf::PageMode::Tile;
  const pdf::ExportOptions down = package_report_options(options, {}, pdf::ReportDirection::Down);
  EXPECT_EQ(down.direction, pdf::ReportDirection::Down);
  EXPECT_EQ(down.page_mode, pdf::PageMode::Tile);
}

// The text of a typeset document, as pdftotext reads it.
std::string text_of(const TempDir& dir, const PackageDocument& document) {
  // Each call overwrites the same doc.pdf, so the text has to be taken before the next document is
  // read. The "-" sends it to standard output, and -layout keeps words on one printed line
  // together, which the searches for whole phrases depend on.
  dir.write("doc.pdf", document.document.pdf);
  return pdf::testing::run_tool({"pdftotext", "-layout", (dir / "doc.pdf").string(), "-"});
}

TEST_F(PackagePdf, BothScopesMakeTwoReportsOrOnlyTheFirst) {
  TempDir dir;
  const store::Project project = project_of(kRegisterTree);
  PackageOptions options = options_for(PackageScope::Both);
  options.pdf_opts.text = true;
  // The last argument asks for the first document only. With false, both scopes give the
  // ancestors' report first and then the descendants'.
  auto both = build_package_pdf(project, selection_of({"@I1@"}), options, std::nullopt, false);
  ASSERT_TRUE(both.has_value()) << both.error();
  ASSERT_EQ(both->size(), 2U);
  // pdf_file_names works out the names from the options and the project without typesetting
  // anything, so it has to agree with the documents in both names and order.
  EXPECT_EQ(std::vector<std::string>({(*both)[0].file_name, (*both)[1].file_name}), pdf_file_names(options, project));
  EXPECT_EQ((*both)[0].file_name, "Kwartierstaat Piet Jansen.pdf");
  EXPECT_NE(text_of(dir, (*both)[0]).find("Kwartierstaat van Piet Jansen"), std::string::npos);
  EXPECT_NE(text_of(dir, (*both)[1]).find("Parenteel van Piet Jansen"), std::string::npos);

  auto first = build_package_pdf(project, selection_of({"@I1@"}), options, std::nullopt, true);
  ASSERT_TRUE(first.has_value()) << first.error();
  ASSERT_EQ(first->size(), 1U);
  EXPECT_EQ((*first)[0].file_name, "Kwartierstaat Piet Jansen.pdf");

  // A root that is no person fails the reports; the register is still made (below).
  auto failed = build_package_pdf(project, {}, options_for(PackageScope::Descendants, "@F1@"), std::nullopt, false);
  // The error comes back as a value instead of an empty list of documents, so the caller can show
  // the message in the user's language.
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), "persoon niet gevonden");
}

// A preview typesets only what its pages show: a register far longer than
// them is cut, and its page count is estimated from the part typeset.
TEST_F(PackagePdf, APreviewTypesetsOnlyThePagesItShows) {
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  // Forty surnames and three hundred birth years spread over 1500 entries of nearly equal height,
  // so an estimate from the first pages can come close to the real count.
  for (int i = 0; i < 1500; ++i) {
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Kind" + std::to_string(i) + " /Achternaam" +
            std::to_string(i % 40) + "/\n1 BIRT\n2 DATE " + std::to_string(1700 + (i % 300)) + "\n2 PLAC Delft\n";
  }
  text += "0 TRLR\n";
  const store::Project project = project_of(text);
  const PackageOptions options = options_for(PackageScope::All, "");
  // The full register is typeset first because its page count is the measure for everything the
  // preview says below.
  auto whole = build_package_pdf(project, selection_of({}), options, std::nullopt, true);
  ASSERT_TRUE(whole.has_value()) << whole.error();
  const std::size_t pages = (*whole)[0].document.pages;

  auto preview = package_preview_document(project, selection_of({}), options, std::nullopt, 2);
  ASSERT_TRUE(preview.has_value()) << preview.error();
  EXPECT_FALSE(preview->whole);
  // The preview may hold more than the two pages asked for, but must stay under a fifth of the
  // whole. Its `pages` field is the estimate for the full register, while `document.pages` counts
  // what was typeset; the estimate may be ten percent off.
  EXPECT_LT(preview->document.pages, pages / 5);
  EXPECT_GE(preview->document.pages, 2U);
  EXPECT_NEAR(static_cast<double>(preview->pages), static_cast<double>(pages), static_cast<double>(pages) * 0.1);
  // Its pages do not claim a count they do not know: "2", not "2 / 5".
  TempDir dir;
  const std::string first = text_of(dir, {.document = preview->document, .file_name = "preview.pdf"});
  EXPECT_EQ(first.find(" / "), std::string::npos) << first;
  EXPECT_NE(text_of(dir, (*whole)[0]).find("1 / " + std::to_string(pages)), std::string::npos);

  // A short register is typeset whole, with its own count.
  auto short_one = package_preview_document(project_of(kRegisterTree), selection_of({}), options, std::nullopt, 40);
  // Nine entries fit well within forty pages, so nothing is cut, and the count is exact instead of
  // estimated.
  ASSERT_TRUE(short_one.has_value()) << short_one.error();
  EXPECT_TRUE(short_one->whole);
  EXPECT_EQ(short_one->pages, short_one->document.pages);
}

// Only the entries the pages show are made, the others only counted: the
// preview is the whole register cut, to its pages and its estimated count.
TEST_F(PackagePdf, APreviewIsTheWholeRegisterCut) {
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 0; i < 400; ++i) {
    // Entries differ in height on purpose: every third person has a birth, every eleventh a note
    // of as many letters as the index. Person i is a child of family i / 2 and the husband of
    // family i + 1, so I5 belongs to F2, whose husband is I1. Relatives on the shown pages can
    // thus have entries beyond the cut, and their numbers must still be right.
    const std::string n = std::to_string(i);
    text += "0 @I" + n + "@ INDI\n1 NAME Kind" + n + " /Naam" + std::to_string(i % 7) + "/\n";
    if (i % 3 == 0) text += "1 BIRT\n2 DATE " + std::to_string(1700 + i) + "\n";
    if (i % 11 == 0) text += "1 NOTE " + std::string(static_cast<std::size_t>(i), 'x') + "\n";
    if (i >= 2) text += "1 FAMC @F" + std::to_string(i / 2) + "@\n";
    text += "1 FAMS @F" + std::to_string(i + 1) + "@\n";
  }
  for (int i = 1; i <= 400; ++i) {
    text += "0 @F" + std::to_string(i) + "@ FAM\n1 HUSB @I" + std::to_string(i - 1) + "@\n";
    // Only families up to F199 have children: 2 * 199 + 1 is 399, the last person. This mirrors
    // the FAMC lines above, so links run both ways.
    if (2 * i < 400) text += "1 CHIL @I" + std::to_string(2 * i) + "@\n1 CHIL @I" + std::to_string(2 * i + 1) + "@\n";
  }
  text += "0 TRLR\n";
  const store::Project project = project_of(text);
  const PackageSelection selection = selection_of({"@I0@", "@I5@", "@I9@"}, {"@I9@", "@I300@"});
  PackageOptions options = options_for(PackageScope::All, "");
  options.pdf_opts.map = true;

  // The long way round, as the standard for the preview: make every entry, cut the content, then
  // typeset it.
  pdf::ReportContent whole = register_content(project, selection, options);
  ASSERT_TRUE(whole.map_persons.has_value());
  // The map entries are counted before the cut, which shortens `whole` in place, and before
  // compile_report takes it over by move.
  const std::size_t map_entries = pdf::map_list_entries(project, *whole.map_persons);
  const auto cut = pdf::cut_for_preview(whole, 2, map_entries);
  // The value is read further down for the estimate, so a cut that did not happen has to stop the
  // test here.
  ASSERT_TRUE(cut.has_value());
  auto typeset = pdf::compile_report(project, std::move(whole), std::nullopt);
  ASSERT_TRUE(typeset.has_value()) << typeset.error();

  auto preview = package_preview_document(project, selection, options, std::nullopt, 2);
  ASSERT_TRUE(preview.has_value()) << preview.error();
  EXPECT_FALSE(preview->whole);
  // Both sides estimate from the same cut and the same number of typeset pages, so the counts must
  // be equal, not just close.
  EXPECT_EQ(preview->pages, pdf::estimated_pages(*cut, typeset->document.pages));
  TempDir dir;
  // Comparing the text catches differences in order, numbers and wording without depending on
  // bytes in the PDF that may vary between two runs.
  EXPECT_EQ(text_of(dir, {.document = preview->document, .file_name = "preview.pdf"}),
            text_of(dir, {.document = typeset->document, .file_name = "cut.pdf"}));
}

// Dates as other programs write them, in the register's own language; no
// GEDCOM keyword is left on its pages.
TEST_F(PackagePdf, TheRegisterWordsItsDates) {
  TempDir dir;
  // The dates cover exact days, an approximate year with extra spaces after ABT, a period, an open
  // end and a range. Two have a place, to check the comma that joins date and place.
  const store::Project project = project_of(
      "0 HEAD\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 NAME Alice /Battenberg/\n1 BIRT\n2 DATE 25 FEB 1885\n1 DEAT\n2 DATE ABT    1969\n"
      "2 PLAC London\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Andrew /Greece/\n1 BIRT\n2 DATE 2 FEB 1882\n1 FAMS @F1@\n"
      "0 @I3@ INDI\n1 NAME George /Greece/\n1 BIRT\n2 DATE FROM 1900 TO 1910\n1 DEAT\n2 DATE AFT 1989\n"
      "1 FAMC @F1@\n"
      "0 @I4@ INDI\n1 NAME Anna /Smit/\n1 BIRT\n2 DATE 4 JUN 1738\n2 PLAC Leiden\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 DATE BET 6 OCT 1903 AND 7 OCT 1903\n1 CHIL @I3@\n"
      "0 TRLR\n");
  // The pattern is case-sensitive and matches whole words, so "February" or "to" passes and a
  // leftover "FEB" or "TO" does not.
  const std::regex keyword(R"(\b(ABT|BEF|AFT|BET|AND|FROM|TO|JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)\b)");
  struct Language {
    bool dutch;
    std::vector<const char*> lines;
  };
  const Language languages[] = {
      {true,
       {"25 februari 1885", "omstreeks 1969, London", "— tussen 6 oktober 1903 en 7 oktober 1903", "van 1900 tot 1910",
        "na 1989", "4 juni 1738, Leiden"}},
      {false,
       {"25 February 1885", "about 1969, London", "— between 6 October 1903 and 7 October 1903", "from 1900 to 1910",
        "after 1989", "4 June 1738, Leiden"}},
  };
  for (const Language& language : languages) {
    // The same project is typeset twice; only the language changes, and it must be set before the
    // build because dates are worded then.
    base::DUTCH = language.dutch;
    auto documents = build_package_pdf(project, selection_of({}), options_for(PackageScope::All), std::nullopt, true);
    ASSERT_TRUE(documents.has_value()) << documents.error();
    const std::string text = text_of(dir, documents->front());
    for (const char* line : language.lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // The match points into `text`, so that string has to outlive it; the message below still
    // reads the word found.
    std::smatch found;
    EXPECT_FALSE(std::regex_search(text, found, keyword)) << found.str(0) << "\n" << text;
  }
}

TEST_F(PackagePdf, TheRegisterIsTypesetUnderItsTitle) {
  TempDir dir;
  const store::Project project = project_of(kRegisterTree);
  // The scope gives the title and the file name here, but picks no persons: that is plan_package's
  // work, so the whole tree is still listed under the family's title.
  auto documents = build_package_pdf(project, selection_of({}), options_for(PackageScope::Family), std::nullopt, true);
  ASSERT_TRUE(documents.has_value()) << documents.error();
  ASSERT_EQ(documents->size(), 1U);
  EXPECT_EQ((*documents)[0].file_name, "Gezin van Piet Jansen.pdf");
  const std::string text = text_of(dir, (*documents)[0]);
  EXPECT_NE(text.find("Gezin van Piet Jansen"), std::string::npos) << text;
  EXPECT_NE(text.find("9 personen, alfabetisch"), std::string::npos) << text;
  // I8, without a NAME, is not an empty line under its number.
  EXPECT_NE(text.find("(naamloos)"), std::string::npos) << text;

  // The same family xref that makes a descendants' report fail is accepted here, because the
  // person scope makes a register, which needs no root person. Only the title is lost, and the
  // file gets the fallback name.
  auto nobody = build_package_pdf(project, {}, options_for(PackageScope::Person, "@F1@"), std::nullopt, false);
  ASSERT_TRUE(nobody.has_value()) << nobody.error();
  EXPECT_EQ((*nobody)[0].file_name, "Virelda.pdf");
}

}  // namespace
}  // namespace virelda::package
