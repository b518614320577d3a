// The package writer: the PDF documents before the other files, and its
// failures midway: a ZIP whose media file cannot be read leaves the older
// package as it was and no temporary file behind, a folder package nothing.

#include "package/package_writer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gedcom/reader.hpp"
#include "pdf/poppler_tools.hpp"
#include "store/project.hpp"
#include "support/ended_process.hpp"
#include "support/file_size_limit.hpp"
#include "support/progress_recorder.hpp"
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
                                    .exists = true,
                                    .outside = false,
                                    .left_out = {}});
  return plan;
}

// GEDCOM 5.5.1 of the whole tree, as "Familie", into the ZIP `out`.
PackageOptions family_zip(const fs::path& out) {
  PackageOptions options;
  options.scope = PackageScope::All;
  options.ged551 = true;
  options.base_name = "Familie";
  options.target = TargetKind::Zip;
  options.out_path = out.string();
  return options;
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
  PackageOptions options = family_zip(dir / "pakket.zip");
  auto written = write_package(plan_with_media(dir / "foto.jpg"), options, std::nullopt);
  ASSERT_FALSE(written.has_value());
  EXPECT_TRUE(written.error().starts_with((dir / "foto.jpg").string() + ": ")) << written.error();
  std::ifstream old(dir / "pakket.zip");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "ouder pakket");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"foto.jpg", "pakket.zip"}));

  // The same failure in a folder package takes back what it wrote so far and
  // the folders it made, up to the one it was given ("uit/in" was not there).
  options.target = TargetKind::Folder;
  options.out_path = (dir / "uit/in").string();
  fs::create_directory(dir / "uit");
  written = write_package(plan_with_media(dir / "foto.jpg"), options, std::nullopt);
  ASSERT_FALSE(written.has_value());
  EXPECT_TRUE(fs::is_empty(dir / "uit"));
}

// A full disk halfway through: nothing of the package stays, in a folder or
// as a ZIP, and an older ZIP stays whole.
TEST(PackageWriter, AFullDiskLeavesNothingOfThePackage) {
  TempDir dir;
  const fs::path photo = dir.write("foto.jpg", std::string(8000, 'f'));
  dir.write("doel/pakket.zip", "ouder pakket");
  PackageOptions options;
  options.scope = PackageScope::All;
  options.ged551 = true;
  options.ged7 = true;
  options.base_name = "Familie";
  for (const TargetKind target : {TargetKind::Folder, TargetKind::Zip}) {
    SCOPED_TRACE(app::choice_text(target));
    options.target = target;
    options.out_path = (dir / (target == TargetKind::Zip ? "doel/pakket.zip" : "doel")).string();
    {
      const testing::FileSizeLimit full_disk(4000);
      const auto written = write_package(plan_with_media(photo), options, std::nullopt);
      ASSERT_FALSE(written.has_value());
    }
    EXPECT_EQ(names_in(dir / "doel"), (std::vector<std::string>{"pakket.zip"}));
    std::ifstream old(dir / "doel/pakket.zip");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "ouder pakket");
  }
}

// A package bears its name only once it is whole: while it is written, the
// ZIP and the folder package stand under temporary names. An export killed
// midway therefore leaves only those, and the next export to the same folder
// removes them, and the ZIP library's own temporary beside the ZIP's; those of
// an export still running, and every other file, stay.
TEST(PackageWriter, APackageBearsItsNameOnlyWhenWholeAndTheNextExportTidiesUp) {
  TempDir dir;
  const fs::path photo = dir.write("foto.jpg", std::string(8000, 'f'));
  const std::string dead = std::to_string(virelda::testing::ended_process());
  const std::string alive = std::to_string(::getpid());
  const std::vector<std::string> left = {
      "doel/pakket.zip.tmp" + dead + "-2", "doel/pakket.zip.tmp" + dead + "-2.Qw12Er",
      "doel/Familie.pdf.tmp" + dead + "-4", "doel/Familie.tmp" + dead + "-3/familie.ged"};
  const std::vector<std::string> kept = {"doel/pakket.zip.tmp" + alive + "-9", "doel/notities.txt",
                                         "doel/oud.tmp" + dead + "-x/familie.ged"};
  for (const std::string& name : left) dir.write(name, "half a package");
  for (const std::string& name : kept) dir.write(name, "not ours to remove");

  PackageOptions options = family_zip(dir / "doel/pakket.zip");
  for (const TargetKind target : {TargetKind::Zip, TargetKind::Folder}) {
    SCOPED_TRACE(app::choice_text(target));
    options.target = target;
    options.out_path = (dir / (target == TargetKind::Zip ? "doel/pakket.zip" : "doel")).string();
    std::vector<std::string> during;
    testing::progress_recorder().set_hook([&](const std::string& event) {
      if (event.starts_with("Packing photographs and documents… 0/")) during = names_in(dir / "doel");
    });
    const auto written = write_package(plan_with_media(photo), options, std::nullopt);
    testing::progress_recorder().set_hook(nullptr);
    ASSERT_TRUE(written.has_value()) << written.error();
    ASSERT_FALSE(during.empty());
    const std::string named = target == TargetKind::Zip ? "pakket.zip" : "Familie";
    EXPECT_EQ(std::ranges::count(during, named), 0);
    EXPECT_TRUE(fs::exists(written->path));
  }
  for (const std::string& name : left) EXPECT_FALSE(fs::exists(dir / name)) << name;
  EXPECT_FALSE(fs::exists(dir / ("doel/Familie.tmp" + dead + "-3")));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_EQ(names_in(dir / "doel/Familie"), (std::vector<std::string>{"Familie.ged", "media"}));
}

// The plan resolved the photo's links; a link put in its place afterwards is
// refused instead of followed to a file that was never checked.
TEST(PackageWriter, ALinkPutInThePlaceOfAPlannedFileIsRefused) {
  TempDir dir;
  dir.write("geheim.jpg", "sleutel");
  fs::create_symlink(dir / "geheim.jpg", dir / "foto.jpg");
  PackageOptions options;
  options.scope = PackageScope::All;
  options.ged551 = true;
  options.base_name = "Familie";
  for (const TargetKind target : {TargetKind::Zip, TargetKind::Folder}) {
    SCOPED_TRACE(app::choice_text(target));
    options.target = target;
    options.out_path = (dir / ("uit." + std::string(app::choice_text(target)))).string();
    auto written = write_package(plan_with_media(dir / "foto.jpg"), options, std::nullopt);
    ASSERT_FALSE(written.has_value());
    EXPECT_TRUE(written.error().starts_with((dir / "foto.jpg").string() + ": ")) << written.error();
  }
  EXPECT_FALSE(fs::exists(dir / "uit.zip"));
  EXPECT_FALSE(fs::exists(dir / "uit.folder"));
  EXPECT_EQ(virelda::testing::read_file(dir / "geheim.jpg"), "sleutel");
}

// A ZIP target that is a symbolic link: the link is replaced by the package,
// and the file it pointed to is left as it was.
TEST(PackageWriter, AZipTargetThatIsALinkIsReplacedNotWrittenThrough) {
  TempDir dir;
  dir.write("ander/bewaard.ged", "niet overschrijven");
  fs::create_symlink(dir / "ander/bewaard.ged", dir / "pakket.zip");
  dir.write("foto.jpg", "foto");
  PackageOptions options = family_zip(dir / "pakket.zip");
  const auto written = write_package(plan_with_media(dir / "foto.jpg"), options, std::nullopt);
  ASSERT_TRUE(written.has_value()) << written.error();
  EXPECT_EQ(written->path, (dir / "pakket.zip").string());
  EXPECT_FALSE(fs::is_symlink(dir / "pakket.zip"));
  EXPECT_TRUE(virelda::testing::read_file(dir / "pakket.zip").starts_with("PK"));
  EXPECT_EQ(virelda::testing::read_file(dir / "ander/bewaard.ged"), "niet overschrijven");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"ander", "foto.jpg", "pakket.zip"}));
}

TEST(PackageWriter, ThePdfDocumentsComeFirstUnderTheirListedNames) {
  TempDir dir;
  constexpr std::string_view kTree =
      "0 HEAD\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 1900\n1 DEAT\n1 FAMC @F1@\n"
      "0 @I2@ INDI\n1 NAME Piet /Jansen/\n1 BIRT\n2 DATE 1870\n1 DEAT\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n0 TRLR\n";
  auto tree = store::project_from_bytes(kTree);
  ASSERT_TRUE(tree.has_value());
  PackageOptions options;
  options.scope = PackageScope::Both;
  options.xref = "@I1@";
  options.pdf = true;
  options.ged551 = true;
  options.pdf_opts.text = true;
  options.target = TargetKind::Folder;
  options.out_path = (dir / "uit").string();
  auto plan = plan_package(*tree, options);
  ASSERT_TRUE(plan.has_value()) << plan.error();
  auto written = write_package(*plan, options, std::nullopt);
  ASSERT_TRUE(written.has_value()) << written.error();
  const std::vector<std::string> files = {"Ancestors Jan Jansen.pdf", "Descendants Jan Jansen.pdf",
                                          "Ancestors and descendants Jan Jansen.ged"};
  EXPECT_EQ(written->files, files);
  const fs::path folder = dir / "uit/Ancestors and descendants Jan Jansen";
  std::vector<std::string> sorted = files;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(names_in(folder), sorted);
  std::uint64_t bytes = 0;
  for (const std::string& name : files) bytes += fs::file_size(folder / name);
  EXPECT_EQ(written->bytes, bytes);
  EXPECT_EQ(pdf::testing::pdfinfo(folder / files[0], "Pages"), "1");
  const std::string ancestors = pdf::testing::run_tool({"pdftotext", (folder / files[0]).string(), "-"});
  EXPECT_NE(ancestors.find("Piet"), std::string::npos) << ancestors;
  const std::string descendants = pdf::testing::run_tool({"pdftotext", (folder / files[1]).string(), "-"});
  EXPECT_NE(descendants.find("Jan"), std::string::npos) << descendants;

  // One file holds the one PDF of a person.
  options.scope = PackageScope::Person;
  options.ged551 = false;
  options.target = TargetKind::File;
  options.out_path = (dir / "jan.pdf").string();
  plan = plan_package(*tree, options);
  ASSERT_TRUE(plan.has_value()) << plan.error();
  written = write_package(*plan, options, std::nullopt);
  ASSERT_TRUE(written.has_value()) << written.error();
  EXPECT_EQ(written->files, std::vector<std::string>{"Jan Jansen.pdf"});
  EXPECT_EQ(pdf::testing::pdfinfo(dir / "jan.pdf", "Pages"), "1");
}

// A root person whose name is longer than a file system takes in one name:
// the package folder and its files are named from a title cut to fit.
TEST(PackageWriter, AVeryLongNameIsCutToFitTheFolderAndItsFiles) {
  TempDir dir;
  const std::string surname(10'000, 'x');
  auto tree = store::project_from_bytes("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /" + surname + "/\n0 TRLR\n");
  ASSERT_TRUE(tree.has_value());
  PackageOptions options;
  options.scope = PackageScope::Ancestors;
  options.xref = "@I1@";
  options.ged551 = true;
  options.ged7 = true;
  options.target = TargetKind::Folder;
  options.out_path = (dir / "uit").string();
  auto plan = plan_package(*tree, options);
  ASSERT_TRUE(plan.has_value()) << plan.error();
  for (int round = 0; round < 2; ++round) {
    const auto written = write_package(*plan, options, std::nullopt);
    ASSERT_TRUE(written.has_value()) << written.error().substr(0, 300);
    const fs::path folder = written->path;
    EXPECT_LE(folder.filename().string().size(), 255U);
    EXPECT_TRUE(folder.filename().string().starts_with("Ancestors Jan xxx"));
    EXPECT_EQ(round == 0, !folder.filename().string().ends_with(" (2)"));
    for (const std::string& name : names_in(folder)) {
      EXPECT_LE(name.size(), 255U);
      EXPECT_TRUE(name.ends_with(".ged")) << name;
    }
    EXPECT_EQ(names_in(folder).size(), 2U);
  }
}

// A PDF part that fails at once returns while the GEDCOM file of a large
// package is still being made on its own thread; that thread must finish
// with everything it reads still alive (AddressSanitizer checks this run).
TEST(PackageWriter, AFailingPdfWaitsForTheGedcomThreadBeforeItReturns) {
  TempDir dir;
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  for (int k = 0; k < 30000; ++k)
    text += "0 @I" + std::to_string(k) + "@ INDI\n1 NAME Persoon /Nummer" + std::to_string(k) + "/\n";
  text += "0 TRLR\n";
  PlannedPackage plan;
  plan.project = store::new_project();
  plan.doc = *gedcom::parse_gedcom(text);
  plan.project.doc = plan.doc;
  PackageOptions options;
  options.scope = PackageScope::Ancestors;
  options.xref = "@NIEMAND@";  // no person of the package: the report fails before typesetting
  options.pdf = true;
  options.ged551 = true;
  options.base_name = "Een naam te lang voor de korte-tekstbuffer";
  options.target = TargetKind::Folder;
  options.out_path = (dir / "uit").string();
  const auto written = write_package(plan, options, std::nullopt);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), "persoon niet gevonden");
}

}  // namespace
}  // namespace virelda::package
