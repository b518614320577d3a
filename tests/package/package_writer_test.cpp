// The package writer's failures midway: a ZIP whose media file cannot be read
// leaves the older package as it was and no temporary file behind.

#include "package/package_writer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gedcom/reader.hpp"
#include "store/project.hpp"
#include "support/temp_dir.hpp"

namespace virelda::package {
namespace {

namespace fs = std::filesystem;
using virelda::testing::TempDir;

PlannedPackage plan_with_media(const fs::path& media) {
  PlannedPackage plan;
  plan.project = store::new_project();
  plan.doc = *gedcom::parse_gedcom("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Jansen/\n0 TRLR\n");
  plan.project.doc = plan.doc;
  plan.selection.persons = {"@I1@"};
  plan.media.push_back(PackageMedia{.xref = "@M1@",
                                    .kind = "PORTRAIT",
                                    .path = media,
                                    .name = "media/foto.jpg",
                                    .original = std::nullopt,
                                    .exists = true});
  return plan;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PackageWriter, AMediaFileThatCannotBeReadLeavesTheOlderZipWhole) {
  TempDir dir;
  dir.write("pakket.zip", "ouder pakket");
  // Planned as a photo, then replaced by a pipe before the package is written.
  ASSERT_EQ(::mkfifo((dir / "foto.jpg").c_str(), 0600), 0);
  PackageOptions options;
  options.scope = "all";
  options.ged551 = true;
  options.base_name = "Familie";
  options.target = "zip";
  options.out_path = (dir / "pakket.zip").string();
  auto written = write_package(plan_with_media(dir / "foto.jpg"), options, std::nullopt);
  ASSERT_FALSE(written.has_value());
  EXPECT_TRUE(written.error().starts_with((dir / "foto.jpg").string() + ": ")) << written.error();
  std::ifstream old(dir / "pakket.zip");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "ouder pakket");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"foto.jpg", "pakket.zip"}));

  // The same failure in a folder package keeps what was written so far.
  options.target = "folder";
  options.out_path = (dir / "uit").string();
  written = write_package(plan_with_media(dir / "foto.jpg"), options, std::nullopt);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(names_in(dir / "uit/Familie"), (std::vector<std::string>{"Familie.ged", "media"}));
  EXPECT_TRUE(fs::is_empty(dir / "uit/Familie/media"));
}

}  // namespace
}  // namespace virelda::package
