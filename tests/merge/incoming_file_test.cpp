#include "merge/incoming_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "base/texts.hpp"
#include "gedcom/reader.hpp"
#include "gedcom/windows1252.hpp"
#include "store/gedcom7_media.hpp"
#include "store/project.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::merge {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::read_file;
using testing::TempDir;

const fs::path kFixtures = fs::path(VIRELDA_FIXTURES) / "merge";
const fs::path kCorpus = fs::path(VIRELDA_TESTDATA) / "gedcom";

constexpr std::string_view kWarningWindows1252 =
    "Het bestand kondigt een andere codering aan dan het gebruikt; gelezen als Windows-1252.";

IncomingFile read(const fs::path& path) {
  auto incoming = read_incoming_gedcom(path.string());
  EXPECT_TRUE(incoming.has_value()) << incoming.error();
  return incoming ? std::move(*incoming) : IncomingFile{};
}

// The warnings as the user reads them, in Dutch.
std::vector<std::string> worded(const IncomingFile& incoming) {
  const virelda::testing::InDutch dutch;
  std::vector<std::string> warnings;
  for (const store::LoadFinding& warning : incoming.warnings) warnings.push_back(store::shown_finding(warning));
  return warnings;
}

std::string error_of(const fs::path& path) {
  auto incoming = read_incoming_gedcom(path.string());
  return incoming ? std::string("(read)") : incoming.error();
}

const gedcom::Node* record(const IncomingFile& incoming, std::string_view xref) {
  const gedcom::Record* found = gedcom::find_record(incoming.document.records, xref);
  return found != nullptr ? &found->get() : nullptr;
}

std::string_view header_version(const IncomingFile& incoming) {
  const gedcom::Node& head = incoming.document.records.front().get();
  const gedcom::Node* gedc = head.child("GEDC");
  return gedc != nullptr ? gedc->child_value("VERS") : std::string_view("(none)");
}

// The header declares UTF-8 but the bytes are Windows-1252 (é is the single
// byte E9): the strict reading and the UTF-8 one fail, Windows-1252 reads it.
TEST(ReadIncomingGedcom, ReadsAFileThatLiesAboutItsCharacterSet) {
  const IncomingFile incoming = read(kFixtures / "declares-utf8-written-1252.ged");
  EXPECT_EQ(worded(incoming), std::vector<std::string>{std::string(kWarningWindows1252)});
  EXPECT_EQ(incoming.document.encoding, gedcom::TextEncoding::Windows1252);
  const gedcom::Node* person = record(incoming, "@I1@");
  ASSERT_NE(person, nullptr);
  EXPECT_EQ(person->child_value("NAME"), "René /Dupré/");
  EXPECT_EQ(person->child("BIRT")->child_value("PLAC"), "Liège");
  EXPECT_EQ(header_version(incoming), "5.5.1");
}

// The same bytes in a GEDCOM 7 file are read the same way and then brought
// into the in-memory form, whose conversion records UTF-8.
TEST(ReadIncomingGedcom, ConvertsAGedcom7FileReadOnTheSecondTry) {
  const IncomingFile incoming = read(kFixtures / "gedcom7-written-1252.ged");
  EXPECT_EQ(worded(incoming), std::vector<std::string>{std::string(kWarningWindows1252)});
  EXPECT_EQ(header_version(incoming), "5.5.1");
  EXPECT_EQ(incoming.document.encoding, gedcom::TextEncoding::Utf8);
  const gedcom::Node* note = record(incoming, "@N1@");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->tag, "NOTE");  // a shared note of GEDCOM 7
  EXPECT_EQ(note->value, "Geboren te Liège");
  EXPECT_EQ(record(incoming, "@I1@")->child_value("NAME"), "René /Dupré/");
}

// Only the first VERS under the first GEDC of the first HEAD decides, trimmed.
TEST(ReadIncomingGedcom, ConvertsOnlyWhatTheFirstVersionLineDeclares) {
  struct Case {
    const char* file;
    const char* note_tag;  // SNOTE becomes NOTE only in a conversion
  };
  const Case cases[] = {
      {"gedcom7-vers-with-blanks.ged", "NOTE"},
      {"second-gedc-declares-7.ged", "SNOTE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const IncomingFile incoming = read(kFixtures / c.file);
    EXPECT_TRUE(incoming.warnings.empty());
    const gedcom::Node* note = record(incoming, "@N1@");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->tag, c.note_tag);
  }
}

// What the reader read otherwise than the file says is told as opening the
// file as a tree tells it: UTF-8 under another character set or none, and
// indented lines, also of a file read only on a retry. There the reader finds
// UTF-8 because the retry made it, which says nothing of the file.
TEST(ReadIncomingGedcom, TellsWhatTheReaderFoundAsOpeningDoes) {
  const fs::path other_programs = fs::path(VIRELDA_FIXTURES) / "other-programs";
  struct Case {
    const char* file;
    const char* warning;
  };
  const Case cases[] = {
      {"utf8-declared-ansel.ged", "het bestand noemt tekenset ANSEL, maar is UTF-8 en zo gelezen"},
      {"utf8-without-char.ged", "het bestand noemt geen tekenset, maar is UTF-8 en zo gelezen"},
      {"indented.ged", "24 regels zijn ingesprongen en als GEDCOM-regels gelezen, de eerste is regel 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const IncomingFile incoming = read(other_programs / c.file);
    EXPECT_EQ(worded(incoming), std::vector<std::string>{c.warning});
    auto opened = store::open_document(other_programs / c.file);
    ASSERT_TRUE(opened.has_value()) << opened.error();
    EXPECT_EQ(incoming.warnings, opened->findings);
  }

  TempDir dir;
  const IncomingFile retried =
      read(dir.write("other.ged", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n  1 NAME Ren\xE9\n0 TRLR\n"));
  EXPECT_EQ(worded(retried), (std::vector<std::string>{std::string(kWarningWindows1252),
                                                       "regel 4 is ingesprongen en als GEDCOM-regel gelezen"}));
  EXPECT_EQ(record(retried, "@I1@")->child_value("NAME"), "René");
}

// A reading the retries cannot mend gives the first error, also where a retry
// fails for another reason (the level jump behind the malformed bytes).
TEST(ReadIncomingGedcom, GivesTheFirstErrorWhenNoReadingSucceeds) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  struct Case {
    std::string_view name;
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"mark", read_file(kFixtures / "mark-with-invalid-utf8.ged"),
       "regel 4, byte 11: bestand kan niet in codering UTF-8 worden gedecodeerd"},
      {"jump", read_file(kFixtures / "level-jump-written-1252.ged"),
       "regel 4, byte 11: bestand kan niet in codering UTF-8 worden gedecodeerd"},
      {"jump only", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n2 NAME Rene\n0 TRLR\n",
       "regel 4: niveau 2 volgt op niveau 0, sprong te groot"},
      {"first line", "HEAD\n1 CHAR UTF-8\n1 NOTE Rene\n0 TRLR\n", "regel 1: eerste regel is geen geldige GEDCOM-regel"},
      {"unknown set", "0 HEAD\n1 CHAR MACINTOSH\n0 @I1@ INDI\n1 NAME Ren\xE9\n0 TRLR\n",
       "codering MACINTOSH wordt nog niet ondersteund"},
      {"utf-16",
       "\xFF\xFE"
       "0\0 \0H\0E\0A\0D\0\n\0"
       "1\0 \0N\0O\0T\0E\0 \0\x00\xD8\n\0"s,
       "regel 2, byte 15: bestand kan niet in codering UTF-16LE worden gedecodeerd"},
      {"empty", "", "regel 1: eerste regel is geen geldige GEDCOM-regel"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of(dir.write("other.ged", c.bytes)), c.expected);
  }
}

// Every character set the reader knows, declared truly: one reading, no
// warning, and the encoding it was read in.
TEST(ReadIncomingGedcom, ReadsAnHonestFileWithoutWarning) {
  struct Case {
    std::string_view name;
    std::string bytes;
    gedcom::TextEncoding encoding;
  };
  const Case cases[] = {
      {"utf-8", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ren\xC3\xA9\n0 TRLR\n", gedcom::TextEncoding::Utf8},
      {"ansi", "0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Ren\xE9\n0 TRLR\n", gedcom::TextEncoding::Windows1252},
      {"no char", "0 HEAD\n0 @I1@ INDI\n1 NAME Ren\xE9\n0 TRLR\n", gedcom::TextEncoding::Windows1252},
      {"ansel",
       "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Ren\xE2"
       "e\n0 TRLR\n",
       gedcom::TextEncoding::Utf8},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IncomingFile incoming = read(dir.write("other.ged", c.bytes));
    EXPECT_TRUE(incoming.warnings.empty());
    EXPECT_EQ(incoming.document.encoding, c.encoding);
    const gedcom::Node* person = record(incoming, "@I1@");
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->child_value("NAME"), "René");
  }
}

// The error names the path as the caller gave it, not as the system would
// resolve it.
TEST(ReadIncomingGedcom, NamesThePathAsGivenWhenTheFileCannotBeRead) {
  TempDir dir;
  const std::string missing = (dir / "nergens" / ".." / "weg.ged").string();
  const std::string error = error_of(missing);
  EXPECT_TRUE(error.starts_with(missing + ": ")) << error;
  EXPECT_GT(error.size(), missing.size() + 2) << error;  // the system's text follows
}

// Only a regular file is read: a pipe without a writer would keep the preview
// waiting for ever, /dev/zero would fill the memory, and a folder is no file.
// A NUL byte would make the system open another path than the one named.
TEST(ReadIncomingGedcom, ReadsNothingButARegularFile) {
  TempDir dir;
  const fs::path pipe = dir / "pijp.ged";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string not_regular = base::tr("geen gewoon bestand");
  const std::string folder = dir.path().string();
  EXPECT_EQ(error_of(pipe), pipe.string() + ": " + not_regular);
  EXPECT_EQ(error_of("/dev/zero"), "/dev/zero: " + not_regular);
  EXPECT_EQ(error_of(folder), folder + ": " + std::make_error_code(std::errc::is_a_directory).message());

  const fs::path real = dir.write("echt.ged", "0 HEAD\n0 TRLR\n");
  auto with_nul = read_incoming_gedcom(real.string() + "\0.txt"s);
  ASSERT_FALSE(with_nul.has_value());
  EXPECT_EQ(with_nul.error(), base::tr("het pad bevat een NUL-teken"));
}

// Real files in every character set the reader knows, GEDCOM 7 included, come
// out as opening them as a tree makes them (which also rewrites old values;
// these files have none), and without a warning.
TEST(ReadIncomingGedcom, ReadsRealFilesAsOpeningThemDoes) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no public test data at " << kCorpus;
  struct Case {
    const char* file;
    gedcom::TextEncoding encoding;
  };
  const Case cases[] = {
      {"d-jeffrey-gedcom-samples/royal92.ged", gedcom::TextEncoding::Utf8},  // ANSEL
      {"d-jeffrey-gedcom-samples/bourbon.ged", gedcom::TextEncoding::Utf8},
      {"gedcom-555-samples/555SAMPLE16BE.GED", gedcom::TextEncoding::Utf16Be},
      {"gedcom-555-samples/555SAMPLE16LE.GED", gedcom::TextEncoding::Utf16Le},
      {"torture-test-55/TGC55C.ged", gedcom::TextEncoding::Utf8},  // ANSEL
      {"familysearch-gedcom7/maximal70.ged", gedcom::TextEncoding::Utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path path = kCorpus / c.file;
    const IncomingFile incoming = read(path);
    EXPECT_TRUE(incoming.warnings.empty());
    EXPECT_EQ(incoming.document.encoding, c.encoding);
    EXPECT_FALSE(store::declares_gedcom7(incoming.document));
    auto opened = store::open_document(path);
    ASSERT_TRUE(opened.has_value()) << opened.error();
    ASSERT_EQ(opened->migrated, 0u);
    // An opened tree also has its inline photos as media records, as a save
    // would make them; the other file of a merge is compared as it is.
    gedcom::Document as_opened = incoming.document;
    (void)store::extract_inline_media(as_opened, store::InlineMedia::WithLines);
    EXPECT_EQ(as_opened, opened->doc);
  }
}

// A real UTF-8 file saved again in Windows-1252 under its old "1 CHAR UTF-8"
// header reads as the original does, with the warning.
TEST(ReadIncomingGedcom, ReadsARealFileResavedInWindows1252) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no public test data at " << kCorpus;
  std::string original = read_file(kCorpus / "d-jeffrey-gedcom-samples/bronte.ged");
  if (original.starts_with("\xEF\xBB\xBF")) original.erase(0, 3);
  const std::string resaved = gedcom::encode_windows1252(original);
  ASSERT_EQ(resaved.find("&#"), std::string::npos);  // every character has its byte
  ASSERT_TRUE(resaved != original);                  // and some are no longer UTF-8

  TempDir dir;
  const IncomingFile incoming = read(dir.write("other.ged", resaved));
  EXPECT_EQ(worded(incoming), std::vector<std::string>{std::string(kWarningWindows1252)});
  EXPECT_EQ(incoming.document.encoding, gedcom::TextEncoding::Windows1252);
  auto strict = gedcom::parse_gedcom(original);
  ASSERT_TRUE(strict.has_value());
  EXPECT_TRUE(incoming.document.records == strict->records);
}

}  // namespace
}  // namespace virelda::merge
