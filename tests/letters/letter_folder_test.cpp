#include "letters/letter_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pdf/poppler_tools.hpp"
#include "support/file_size_limit.hpp"
#include "support/temp_dir.hpp"

namespace virelda::letters {
namespace {

namespace fs = std::filesystem;
using virelda::testing::FileSizeLimit;
using virelda::testing::TempDir;

// The letter and its e-mail go together: when the disk takes the PDF but not
// the larger ".eml" (the PDF and more), neither stays.
TEST(LetterFiles, AnEmailThatCannotBeWrittenTakesTheLetterWithIt) {
  const TempDir dir;
  const LetterFile pdf{dir / "brief.pdf", std::string(2000, 'p')};
  const LetterFile eml{dir / "brief.eml", std::string(6000, 'e')};
  {
    const FileSizeLimit full_disk(4000);
    const auto written = write_letter_files(pdf, eml);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().rfind((dir / "brief.eml").string() + ": ", 0), 0u) << written.error();
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));

  ASSERT_TRUE(write_letter_files(pdf, eml).has_value());
  EXPECT_EQ(virelda::testing::read_file(dir / "brief.pdf"), pdf.bytes);
  EXPECT_EQ(virelda::testing::read_file(dir / "brief.eml"), eml.bytes);
}

TEST(LetterFiles, ALetterWithoutEmailIsThePdfAlone) {
  const TempDir dir;
  ASSERT_TRUE(write_letter_files({dir / "brief.pdf", "%PDF"}, std::nullopt).has_value());
  EXPECT_EQ(virelda::testing::read_file(dir / "brief.pdf"), "%PDF");
}

// Everything in `folder`, by name.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  return names;
}

// A letter is typeset and written without the tree's lock and named after:
// a letter of the same name made in the meantime is never replaced, and a
// letter refused or never named leaves no file and no folder it made.
TEST(LetterFolder, ALetterNamedMeanwhileIsKeptAndNothingOfOursStays) {
  const TempDir dir;
  const AskRequest request{.lang = "nl", .folder = "Brieven", .file_stem = "brief", .title = "Jan"};
  const fs::path letters = dir / "Brieven";
  {
    auto never_named = prepare_letter(dir / "stamboom.ged", pdf::testing::engine(), request);
    ASSERT_TRUE(never_named) << never_named.error();
    EXPECT_TRUE(fs::is_directory(letters));
    EXPECT_FALSE(fs::exists(letters / "brief.pdf")) << "named only when placed";
  }
  EXPECT_FALSE(fs::exists(letters)) << "the folder made for it goes with it";

  {
    auto letter = prepare_letter(dir / "stamboom.ged", pdf::testing::engine(), request);
    ASSERT_TRUE(letter) << letter.error();
    EXPECT_EQ(letter->result.pdf, (letters / "brief.pdf").string());
    std::ofstream(letters / "brief.pdf") << "theirs";
    const auto refused = place_letter(*letter);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("File exists"), std::string::npos) << refused.error();
  }
  EXPECT_EQ(names_in(letters), std::vector<std::string>{"brief.pdf"});
  EXPECT_EQ(virelda::testing::read_file(letters / "brief.pdf"), "theirs");

  auto again = prepare_letter(dir / "stamboom.ged", pdf::testing::engine(), request);
  ASSERT_TRUE(again) << again.error();
  const auto made = place_letter(*again);
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(made->pdf, (letters / "brief (2).pdf").string());
  EXPECT_TRUE(virelda::testing::read_file(letters / "brief (2).pdf").starts_with("%PDF"));
}

}  // namespace
}  // namespace virelda::letters
