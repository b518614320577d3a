#include "letters/letter_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace virelda::letters
