// The package's GEDCOM 5.5.1 file read by another program: Debian's gramps
// imports it and exports it again, and the persons, families and notes that
// come back are ours. gramps exits 0 even when it rejects lines, so its
// import report is read: only our own underscore tags may appear there. Every
// public sample and every file of other programs among the fixtures is
// exported too, and gramps must find each of its persons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/person.hpp"
#include "gedcom/reader.hpp"
#include "package/package_plan.hpp"
#include "package/package_writer.hpp"
#include "store/project.hpp"
#include "support/temp_dir.hpp"

namespace virelda::package {
namespace {

namespace fs = std::filesystem;
using virelda::testing::TempDir;

// Three generations with shared and inline notes, a note longer than one
// 5.5.1 line, a source with a citation, events with dates and places, a
// second name, an adoption, a living grandchild and tags of our own.
std::string tree_text() {
  return "0 HEAD\n1 GEDC\n2 VERS 7.0\n"
         "0 @I1@ INDI\n1 NAME Pieter /de Vries/\n2 GIVN Pieter\n2 SURN de Vries\n1 NAME Piet /Vries/\n2 TYPE AKA\n"
         "1 SEX M\n1 BIRT\n2 DATE 3 MAR 1901\n2 PLAC Zwolle, Overijssel, Nederland\n"
         "1 DEAT\n2 DATE ABT 1970\n1 OCCU smid\n1 NOTE @N1@\n1 FAMS @F1@\n1 _UID 8f1c0c2e\n"
         "0 @I2@ INDI\n1 NAME Grietje /Bakker/\n1 SEX F\n1 BIRT\n2 DATE 1905\n1 DEAT\n2 DATE 12 JAN 1988\n"
         "1 NOTE Zij schreef \"lieve\" brieven & gedichten <b>nooit</b> af.\n2 CONT Tweede regel.\n1 FAMS @F1@\n"
         "0 @I3@ INDI\n1 NAME Jan /de Vries/\n1 SEX M\n1 BIRT\n2 DATE 1931\n2 SOUR @S1@\n3 PAGE folio 12\n"
         "1 DEAT\n2 DATE 2001\n1 FAMC @F1@\n1 FAMS @F2@\n1 NOTE @N1@\n"
         "0 @I4@ INDI\n1 NAME Anna /Smit/\n1 SEX F\n1 BIRT\n2 DATE 1933\n1 DEAT\n2 DATE 2010\n1 FAMS @F2@\n"
         "0 @I5@ INDI\n1 NAME Kees /de Vries/\n1 SEX M\n1 BIRT\n2 DATE 1960\n1 FAMC @F2@\n2 PEDI adopted\n"
         "1 NOTE " +
         std::string(300, 'x') +
         "\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1929\n2 PLAC Kampen\n"
         "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I5@\n"
         "0 @N1@ NOTE Gedeelde notitie over de smederij.\n"
         "0 @S1@ SOUR\n1 TITL Doopboek Zwolle\n"
         "0 TRLR\n";
}

struct CommandOutput {
  int status = -1;
  std::string text;
};

CommandOutput run(const std::string& command) {
  CommandOutput out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.text.append(buffer, n);
  out.status = ::pclose(pipe.release());
  return out;
}

bool has_gramps() { return run("command -v gramps >/dev/null 2>&1 && echo yes").text == "yes\n"; }

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Contents {
  std::multiset<std::string> persons;  // "given /surname/" of each first NAME
  std::size_t families = 0;
  std::set<std::string> notes;  // every note text, inline or shared
};

void collect_notes(const gedcom::Document& doc, const gedcom::Node& node, std::set<std::string>& notes) {
  for (const gedcom::Node* note : gedcom::note_children(node)) notes.insert(gedcom::note_text(doc, *note));
  for (const gedcom::Node& child : node.children) collect_notes(doc, child, notes);
}

Contents contents_of(const gedcom::Document& doc) {
  Contents contents;
  for (const gedcom::Record& record : doc.records) {
    if (record->tag == "INDI") contents.persons.insert(std::string(record->child_value("NAME")));
    if (record->tag == "FAM") ++contents.families;
    // A shared note counts where it is used, so both sides compare alike;
    // the header's note is the maker's, not the tree's.
    if (record->tag != "NOTE" && record->tag != "HEAD") collect_notes(doc, *record, contents.notes);
  }
  return contents;
}

// The whole tree as the package's GEDCOM 5.5.1 file "export.ged" in `dir`.
void export_551(const store::Project& project, const TempDir& dir) {
  PackageOptions options;
  options.scope = PackageScope::All;
  options.ged551 = true;
  options.target = TargetKind::File;
  options.out_path = (dir / "export.ged").string();
  auto plan = plan_package(project, options);
  ASSERT_TRUE(plan.has_value()) << plan.error();
  auto written = write_package(*plan, options, std::nullopt);
  ASSERT_TRUE(written.has_value()) << written.error();
}

// gramps, in a home of its own under `dir`, imports "export.ged" and writes
// what it read to "back.ged"; its output is its import report.
CommandOutput gramps_reads_back(const TempDir& dir) {
  const fs::path home = dir / "gramps-home";
  fs::create_directories(home);
  const std::string command = "cd '" + dir.path().string() + "' && env -u DISPLAY GRAMPSHOME='" + home.string() +
                              "' HOME='" + home.string() + "' gramps -y -q -i export.ged -e back.ged 2>&1";
  return run(command);
}

TEST(GrampsReading, TheGedcom551FileComesBackWithItsPersonsFamiliesAndNotes) {
  if (!has_gramps()) GTEST_SKIP() << "gramps is not installed; the 5.5.1 file is not read by a second program";
  TempDir dir;
  auto tree = gedcom::parse_gedcom(tree_text());
  ASSERT_TRUE(tree.has_value());
  store::Project project = store::new_project();
  project.doc = *tree;
  export_551(project, dir);

  const CommandOutput gramps = gramps_reads_back(dir);
  ASSERT_EQ(gramps.status, 0) << gramps.text;
  ASSERT_TRUE(fs::exists(dir / "back.ged")) << gramps.text;

  // Each rejected line is quoted as "Line  N: <level> <tag> ...".
  const std::regex quoted(R"(Line\s+\d+:\s+\d+\s+(\S+))");
  for (auto it = std::sregex_iterator(gramps.text.begin(), gramps.text.end(), quoted); it != std::sregex_iterator();
       ++it) {
    const std::string tag = (*it)[1];
    EXPECT_TRUE(tag.starts_with("_")) << "gramps rejected a line of ours: " << it->str() << "\n" << gramps.text;
  }

  auto ours = gedcom::parse_gedcom(read_all(dir / "export.ged"));
  auto back = gedcom::parse_gedcom(read_all(dir / "back.ged"));
  ASSERT_TRUE(ours.has_value());
  ASSERT_TRUE(back.has_value());
  const Contents expected = contents_of(*ours);
  const Contents actual = contents_of(*back);
  EXPECT_EQ(expected.persons.size(), 5U);
  EXPECT_EQ(actual.persons, expected.persons);
  EXPECT_EQ(actual.families, expected.families);
  EXPECT_EQ(expected.notes.size(), 3U);
  EXPECT_EQ(actual.notes, expected.notes);
}

// The trees gramps is given: every public sample, and a tree of our own with
// the links GEDCOM 7 leaves void, for where the samples are not at hand.
// Listed when the test program starts, so each file is a test of its own and
// the files run side by side.
std::vector<fs::path> gedcom_files() {
  std::vector<fs::path> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(fs::path(VIRELDA_TESTDATA) / "gedcom", error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::string extension = it->path().extension().string();
    std::ranges::transform(extension, extension.begin(), [](char c) { return static_cast<char>(c | 0x20); });
    if (it->is_regular_file() && extension == ".ged") files.push_back(it->path());
  }
  std::ranges::sort(files);
  files.push_back(fs::path(VIRELDA_FIXTURES) / "other-programs" / "void-links.ged");
  return files;
}

std::size_t persons_in(const gedcom::Document& doc) {
  return static_cast<std::size_t>(
      std::ranges::count_if(doc.records, [](const gedcom::Record& record) { return record->tag == "INDI"; }));
}

class GrampsReadsEveryFile : public ::testing::TestWithParam<fs::path> {};

TEST_P(GrampsReadsEveryFile, WithTheSamePersons) {
  if (!has_gramps()) GTEST_SKIP() << "gramps is not installed; the 5.5.1 file is not read by a second program";
  auto project = store::open_document(GetParam());
  ASSERT_TRUE(project.has_value()) << project.error();
  TempDir dir;
  export_551(*project, dir);
  const CommandOutput gramps = gramps_reads_back(dir);
  ASSERT_EQ(gramps.status, 0) << gramps.text;
  auto back = gedcom::parse_gedcom(read_all(dir / "back.ged"));
  ASSERT_TRUE(back.has_value()) << gramps.text;
  EXPECT_EQ(persons_in(*back), persons_in(project->doc)) << gramps.text;
}

std::string test_name(const ::testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.parent_path().filename().string() + "_" + info.param.stem().string();
  std::ranges::replace_if(
      name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, GrampsReadsEveryFile, ::testing::ValuesIn(gedcom_files()), test_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GrampsReadsEveryFile);

}  // namespace
}  // namespace virelda::package
