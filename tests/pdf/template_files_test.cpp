// The templates are compiled in as the files of src/pdf/templates are, byte
// for byte, so what a reader sees and checks there is what the program sets.

#include "pdf/template_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace virelda::pdf {
namespace {

namespace fs = std::filesystem;

TEST(TemplateFiles, EveryFileOfTheFolderIsEmbeddedAsItIs) {
  const fs::path folder = fs::path(VIRELDA_FIXTURES).parent_path().parent_path() / "src/pdf/templates";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  ASSERT_GE(names.size(), 4U);

  std::vector<std::string> embedded;
  for (const base::EmbeddedFile& file : template_files()) {
    embedded.emplace_back(file.path);
    EXPECT_EQ(file.text(), virelda::testing::read_file(folder / file.path)) << file.path;
  }
  EXPECT_EQ(embedded, names);
}

}  // namespace
}  // namespace virelda::pdf
