// The public GEDCOM samples in the shared test data: every file is read without
// a crash, Unicode files come back byte for byte, ANSEL and UTF-16 files
// decode to the right text.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gedcom/ansel.hpp"
#include "gedcom/reader.hpp"
#include "gedcom/writer.hpp"
#include "support/language.hpp"

namespace virelda::gedcom {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(VIRELDA_TESTDATA) / "gedcom";

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Document read(const fs::path& path) {
  auto document = parse_gedcom(slurp(path));
  EXPECT_TRUE(document.has_value()) << path << ": " << parse_error_message(document.error());
  return document ? std::move(*document) : Document{};
}

bool is_gedcom_file(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) { return c | 0x20; });
  return extension == ".ged";
}

class Corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no shared GEDCOM samples at " << kCorpus;
  }
};

TEST_F(Corpus, ReadsEveryFileWithoutACrash) {
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    auto document = parse_gedcom(slurp(entry.path()));
    if (is_gedcom_file(entry.path())) {
      EXPECT_TRUE(document.has_value()) << parse_error_message(document.error());
    }
    if (document) (void)write_gedcom(*document);
  }
}

// GEDZIP archives are no GEDCOM text; the reader refuses them. The stored
// gedcom.ged inside minimal70.gdz is near enough to the start for the header
// scan to see its GEDCOM 7 version and choose UTF-8.
TEST_F(Corpus, RefusesArchives) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  struct Case {
    const char* file;
    const char* error;
  };
  const Case cases[] = {
      {"familysearch-gedcom7/maximal70.gdz", "regel 1: eerste regel is geen geldige GEDCOM-regel"},
      {"familysearch-gedcom7/gedcom71/minimal71.gdz", "regel 1: eerste regel is geen geldige GEDCOM-regel"},
      {"familysearch-gedcom7/minimal70.gdz", "regel 2, byte 4: bestand kan niet in codering UTF-8 worden gedecodeerd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto document = parse_gedcom(slurp(kCorpus / c.file));
    ASSERT_FALSE(document.has_value());
    EXPECT_EQ(parse_error_message(document.error()), c.error);
  }
}

TEST_F(Corpus, UnicodeFilesWriteBackByteForByte) {
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
    if (!entry.is_regular_file() || !is_gedcom_file(entry.path())) continue;
    SCOPED_TRACE(entry.path().string());
    const std::string bytes = slurp(entry.path());
    auto document = parse_gedcom(bytes);
    ASSERT_TRUE(document.has_value()) << parse_error_message(document.error());
    const Node& head = *document->records.front();
    const bool utf16 = document->encoding == TextEncoding::Utf16Le || document->encoding == TextEncoding::Utf16Be;
    if (utf16 || head.child_value("CHAR") == "ANSEL") continue;
    EXPECT_EQ(write_gedcom(*document), bytes);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST_F(Corpus, AnselFilesDecodeToComposedUnicode) {
  const Document cr_only = read(kCorpus / "torture-test-55/TGC55C.ged");
  const Document crlf = read(kCorpus / "torture-test-55/TGC55CLF.ged");
  EXPECT_TRUE(cr_only.lf_only);
  EXPECT_FALSE(crlf.lf_only);
  EXPECT_EQ(cr_only.encoding, TextEncoding::Utf8);
  EXPECT_EQ(cr_only.records, crlf.records);

  EXPECT_EQ(cr_only.records.front()->child_value("COPR"), "© 1997 by H. Eichmann, parts © 1999-2000 by J. A. Nairn.");
  const Record* accents = find_record(cr_only.records, "@N24@");
  ASSERT_NE(accents, nullptr);
  const std::string text = (*accents)->full_text();
  for (const char* letters : {"ÀB̀C̀D̀ÈF̀G̀H̀ÌJ̀K̀L̀M̀", "ÁB́ĆD́ÉF́ǴH́ÍJ́ḰĹḾ", "ÂB̂ĈD̂ÊF̂ĜĤÎĴK̂L̂M̂"}) {
    EXPECT_NE(text.find(letters), std::string::npos) << letters;
  }

  // Written back, each file is its decoded text with its own lines; the
  // CR-only ones get LF.
  for (const char* file : {"torture-test-55/TGC55C.ged", "torture-test-55/TGC55CLF.ged", "torture-test-55/TGC551.ged",
                           "torture-test-55/TGC551LF.ged", "d-jeffrey-gedcom-samples/royal92.ged"}) {
    SCOPED_TRACE(file);
    const std::string bytes = slurp(kCorpus / file);
    std::string expected = decode_ansel(bytes);
    if (expected.find('\n') == std::string::npos) std::replace(expected.begin(), expected.end(), '\r', '\n');
    EXPECT_EQ(write_gedcom(read(kCorpus / file)), expected);
  }
}

// The UTF-16 samples hold ASCII text only, so their UTF-8 form is every other
// byte; they are written as UTF-8 with the UTF-8 mark.
TEST_F(Corpus, Utf16FilesComeBackAsUtf8) {
  for (const char* file : {"gedcom-555-samples/555SAMPLE16LE.GED", "gedcom-555-samples/555SAMPLE16BE.GED"}) {
    SCOPED_TRACE(file);
    const bool little = std::string_view(file).ends_with("LE.GED");
    const std::string bytes = slurp(kCorpus / file);
    std::string expected = "\xEF\xBB\xBF";
    for (std::size_t i = little ? 2 : 3; i < bytes.size(); i += 2) expected += bytes[i];
    const Document document = read(kCorpus / file);
    EXPECT_TRUE(document.bom);
    EXPECT_EQ(document.encoding, little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be);
    const Record* person = find_record(document.records, "@I1@");
    ASSERT_NE(person, nullptr);
    EXPECT_EQ((*person)->child_value("NAME"), "Robert Eugene /Williams/");
    EXPECT_EQ(write_gedcom(document), expected);
  }
}

}  // namespace
}  // namespace virelda::gedcom
