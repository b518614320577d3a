// Names of media files inside a package, and the records rewritten for them.

#include "package/package_media.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gedcom/writer.hpp"
#include "media/test_pictures.hpp"
#include "package/media_names.hpp"
#include "package/package_plan.hpp"
#include "package/package_writer.hpp"
#include "pdf/poppler_tools.hpp"
#include "support/temp_dir.hpp"

namespace virelda::package {
namespace {

using virelda::testing::TempDir;

// Values that name no file: the same table names them one after the other.
TEST(PackageMediaNames, ValuesThatNameNoFile) {
  MediaNameTable table;
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Foto's\\jan.jpg", "media/jan.jpg"},
      {"D:/scans/jan.jpg", "media/jan-2.jpg"},
      {"d:\\SCANS\\JAN.JPG", "media/jan-2.jpg"},
      {"../jan.JPG", "media/jan-3.JPG"},
      {"images\\family\\jan.jpg", "images/family/jan.jpg"},
      {"./././images/a.jpg", "images/a.jpg"},
      {"images/a.jpg", "images/a.jpg"},
      {"\\\\host\\share\\", "media/bestand"},
      {"/x/scan", "media/scan"},
      {"/y/scan", "media/scan-2"},
      {"/x/.jpg", "media/.jpg"},
      {"/y/.jpg", "media/-2.jpg"},
      {"é:/x/b.png", "media/b.png"},
      // A relative value that names no file keeps its own path.
      {"media/jan.jpg", "media/jan.jpg"},
  };
  for (const auto& [value, name] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(package_media_name(table, value), name);
  }
}

class PackageMediaFiles : public ::testing::Test {
 protected:
  std::vector<PackageMedia> media_of(std::string_view objects, bool pdf = false) {
    std::string text = "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Jansen/\n";
    std::string records;
    int n = 0;
    for (std::string_view rest = objects; !rest.empty();) {
      const std::size_t end = rest.find('|');
      const std::string_view file = rest.substr(0, end);
      const std::string xref = "@M" + std::to_string(++n) + "@";
      text += "1 OBJE " + xref + "\n";
      records += "0 " + xref + " OBJE\n1 FILE " + std::string(file) + "\n";
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    dir.write("boom.ged", text + records + "0 TRLR\n");
    auto tree = store::open_document(dir / "boom.ged");
    EXPECT_TRUE(tree.has_value());
    PackageOptions options;
    options.scope = PackageScope::Person;
    options.xref = "@I1@";
    options.ged551 = true;
    options.pdf = pdf;
    options.kinds = {"PORTRAIT"};
    auto plan = plan_package(*tree, options);
    EXPECT_TRUE(plan.has_value());
    return plan->media;
  }

  static std::vector<std::string> names(const std::vector<PackageMedia>& media) {
    std::vector<std::string> out;
    out.reserve(media.size());
    for (const PackageMedia& item : media) out.push_back(item.name + (item.exists ? "" : " (missing)"));
    return out;
  }

  TempDir dir;
};

// Two files whose names differ only in case are two files here; a relative
// name that a flattened one or a generated file took first gets a number;
// one file under two spellings is one name, copied once.
TEST_F(PackageMediaFiles, EveryExistingFileHasANameOfItsOwn) {
  dir.write("images/Jan.jpg", "1");
  dir.write("images/jan.jpg", "22");
  dir.write("elders/a.jpg", "333");
  dir.write("media/a.jpg", "4444");
  dir.write("Jan Jansen.pdf", "55555");
  const std::string elsewhere = (dir / "elders/a.jpg").string();
  const auto media = media_of("images/Jan.jpg|images/jan.jpg|IMAGES/JAN.JPG|" + elsewhere +
                                  "|media/a.jpg|Jan Jansen.pdf|./images/Jan.jpg|" + elsewhere,
                              true);
  EXPECT_EQ(names(media),
            (std::vector<std::string>{"images/Jan.jpg", "images/jan-2.jpg", "images/Jan.jpg (missing)", "media/a.jpg",
                                      "media/a-2.jpg", "Jan Jansen-2.pdf", "images/Jan.jpg", "media/a.jpg"}));
  EXPECT_EQ(count_package_media(media), 5U);
  const std::vector<MediaFile> files = package_media_files(media);
  ASSERT_EQ(files.size(), 5U);
  EXPECT_EQ(files[1], (MediaFile{std::filesystem::canonical(dir / "images/jan.jpg"), "images/jan-2.jpg"}));
  EXPECT_EQ(package_media_bytes(media), 1U + 2U + 3U + 4U + 5U);
}

// A photo reached through a link is read from the file the link leads to, so
// a link changed after the plan cannot send the copy elsewhere.
TEST_F(PackageMediaFiles, ALinkedPhotoIsReadFromItsTarget) {
  dir.write("scans/jan.jpg", "1");
  std::filesystem::create_directory_symlink(dir / "scans", dir / "images");
  const auto media = media_of("images/jan.jpg");
  ASSERT_EQ(media.size(), 1U);
  EXPECT_TRUE(media[0].exists);
  EXPECT_EQ(media[0].name, "images/jan.jpg");
  EXPECT_EQ(media[0].path, std::filesystem::canonical(dir / "scans/jan.jpg"));
}

TEST_F(PackageMediaFiles, RewrittenRecordsPointAtTheNamesInsideThePackage) {
  dir.write("images/jan.jpg", "1");
  auto media = media_of("images/jan.jpg|C:\\weg.jpg");
  auto tree = store::open_document(dir / "boom.ged");
  ASSERT_TRUE(tree.has_value());
  PackageOptions options;
  options.scope = PackageScope::Person;
  options.xref = "@I1@";
  auto plan = plan_package(*tree, options);
  ASSERT_TRUE(plan.has_value());
  media[0].original = MediaFile{dir / "images/jan.jpg", "images/origineel.jpg"};
  EXPECT_EQ(gedcom::write_gedcom(rewrite_package_media(plan->doc, media)),
            "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 OBJE @M1@\n"
            "0 @M1@ OBJE\n1 FILE images/jan.jpg\n1 _ORIG images/origineel.jpg\n0 TRLR\n");
  EXPECT_EQ(gedcom::write_gedcom(rewrite_package_media(plan->doc, {})),
            "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Jansen/\n0 TRLR\n");
}

// A tree received from someone else may name any file on this machine: only
// files inside the tree folder, after every link and "..", go into a package.
// The others are left out whether they exist or not, and listed as written;
// a missing file inside the folder is missing as before.
TEST(PackageMediaOutside, OnlyFilesInsideTheTreeFolderLeaveTheMachine) {
  TempDir root;
  root.write("outside/secret.txt", "mine");
  root.write("outside/photo.jpg", "mine too");
  root.write("home/tree/images/a.jpg", "the tree's");
  std::filesystem::create_symlink(root / "outside/photo.jpg", root / "home/tree/images/link.jpg");
  const std::string secret = (root / "outside/secret.txt").string();
  const std::string photo = "../../outside/photo.jpg";  // the _ORIG of images/a.jpg
  struct Case {
    const char* version;
    std::vector<std::string> values;    // FILE values outside the folder, as the file holds them
    std::vector<std::string> left_out;  // as the tree holds them: a GEDCOM 7 file's URIs read as paths
  };
  const Case cases[] = {
      {"7.0",
       {"../../outside/secret.txt", secret, "file://" + secret, "%2e%2e/%2e%2e/outside/secret.txt", "images/link.jpg"},
       {photo, "../../outside/secret.txt", secret, secret, "../../outside/secret.txt", "images/link.jpg"}},
      {"5.5.1",
       {"../../outside/secret.txt", secret, "file://" + secret, "images/link.jpg"},
       {photo, "../../outside/secret.txt", secret, "file://" + secret, "images/link.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    std::string text = std::string("0 HEAD\n1 GEDC\n2 VERS ") + c.version + "\n0 @I1@ INDI\n1 NAME Jan /Jansen/\n";
    std::string records = "0 @M0@ OBJE\n1 FILE images/a.jpg\n1 _ORIG " + photo + "\n";
    text += "1 OBJE @M0@\n";
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      text += "1 OBJE @M" + std::to_string(i + 1) + "@\n";
      records += "0 @M" + std::to_string(i + 1) + "@ OBJE\n1 FILE " + c.values[i] + "\n";
    }
    // Missing, not left out: a file inside that is not there, and a web
    // address, which names no file anywhere.
    text += "1 OBJE @M8@\n1 OBJE @M9@\n";
    records += "0 @M8@ OBJE\n1 FILE https://example.org/jan.jpg\n0 @M9@ OBJE\n1 FILE images/gone.jpg\n";
    const std::filesystem::path tree_file = root.write("home/tree/boom.ged", text + records + "0 TRLR\n");
    auto tree = store::open_document(tree_file);
    ASSERT_TRUE(tree.has_value()) << tree.error();
    PackageOptions options;
    options.scope = PackageScope::Person;
    options.xref = "@I1@";
    options.ged551 = true;
    options.kinds = {"PORTRAIT", "HISTORICAL_DOCUMENT"};
    options.originals = true;
    options.target = TargetKind::Folder;
    options.out_path = (root / "sent").string();
    auto plan = plan_package(*tree, options);
    ASSERT_TRUE(plan.has_value()) << plan.error();
    EXPECT_EQ(package_media_left_out(plan->media), c.left_out);
    const std::vector<MediaFile> files = package_media_files(plan->media);
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(files[0].name, "images/a.jpg");

    auto written = write_package(*plan, options, std::nullopt);
    ASSERT_TRUE(written.has_value()) << written.error();
    EXPECT_EQ(written->left_out, c.left_out);
    std::vector<std::string> sent;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(written->path))
      if (entry.is_regular_file()) sent.push_back(entry.path().lexically_relative(written->path).string());
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"Jan Jansen.ged", "images/a.jpg"}));
    std::filesystem::remove_all(written->path);
  }
}

// The package's PDF follows the same rule as its media: the charts'
// portraits and the family-photo pages come only from inside the tree
// folder, and what it left out is listed with the media's values, each once,
// whether the package carries media or not.
TEST(PackageMediaOutside, ThePdfTakesPicturesOnlyFromInsideTheTreeFolder) {
  TempDir root;
  const std::filesystem::path folder = root / "home/tree";
  media::testing::save_picture(media::testing::flat_grey(40, 50, 90), folder / "images/jan.jpg");
  media::testing::save_picture(media::testing::flat_grey(300, 200, 120), folder / "images/gezin.jpg");
  media::testing::save_picture(media::testing::flat_grey(64, 32, 200), root / "outside/me.jpg");
  media::testing::save_picture(media::testing::flat_grey(96, 48, 30), root / "outside/holiday.jpg");
  std::filesystem::create_symlink(root / "outside/me.jpg", folder / "images/link.jpg");
  const std::string me = (root / "outside/me.jpg").string();
  const std::string holiday = (root / "outside/holiday.jpg").string();
  // Jan with his own portrait; his father, his wife and his son with the
  // user's own picture; a family photo inside and one outside.
  root.write("home/tree/boom.ged",
             "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
             "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 FAMC @F1@\n1 FAMS @F2@\n1 OBJE @P1@\n"
             "1 OBJE @G1@\n2 _RECT 10,10,50,50\n1 OBJE @G2@\n2 _RECT 10,10,50,50\n"
             "0 @I2@ INDI\n1 NAME Piet /Jansen/\n1 FAMS @F1@\n1 OBJE @P2@\n"
             "0 @I3@ INDI\n1 NAME Marie /Peeters/\n1 FAMS @F2@\n1 OBJE @P3@\n"
             "0 @I4@ INDI\n1 NAME Kees /Jansen/\n1 FAMC @F2@\n1 OBJE @P4@\n"
             "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n"
             "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @I4@\n"
             "0 @P1@ OBJE\n1 FILE images/jan.jpg\n0 @P2@ OBJE\n1 FILE ../../outside/me.jpg\n"
             "0 @P3@ OBJE\n1 FILE " +
                 me +
                 "\n0 @P4@ OBJE\n1 FILE images/link.jpg\n"
                 "0 @G1@ OBJE\n1 FILE images/gezin.jpg\n1 _KIND FAMILY_PHOTO\n"
                 "0 @G2@ OBJE\n1 FILE " +
                 holiday + "\n1 _KIND FAMILY_PHOTO\n0 TRLR\n");
  auto tree = store::open_document(folder / "boom.ged");
  ASSERT_TRUE(tree.has_value()) << tree.error();
  struct Case {
    const char* formats;
    bool ged551;
    std::vector<std::string> left_out;
  };
  const Case cases[] = {
      {"PDF only", false, {"../../outside/me.jpg", holiday, me, "images/link.jpg"}},
      {"PDF and GEDCOM with media", true, {holiday, "../../outside/me.jpg", me, "images/link.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formats);
    PackageOptions options;
    options.scope = PackageScope::Both;
    options.xref = "@I1@";
    options.spouses = true;
    options.pdf = true;
    options.ged551 = c.ged551;
    options.kinds = {"PORTRAIT", "FAMILY_PHOTO"};
    options.pdf_opts = {.text = false,
                        .chart = true,
                        .photos = true,
                        .radial = false,
                        .map = false,
                        .page_mode = pdf::PageMode::Fit,
                        .family_photos = {"@G2@", "@G1@"}};
    options.target = TargetKind::Folder;
    options.out_path = (root / "sent").string();
    auto plan = plan_package(*tree, options);
    ASSERT_TRUE(plan.has_value()) << plan.error();
    auto written = write_package(*plan, options, std::nullopt);
    ASSERT_TRUE(written.has_value()) << written.error();
    EXPECT_EQ(written->left_out, c.left_out);
    std::vector<std::string> pdfs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(written->path)) {
      if (entry.path().extension() != ".pdf") continue;
      pdfs.push_back(entry.path().filename().string());
      SCOPED_TRACE(pdfs.back());
      EXPECT_THAT(pdf::testing::pdf_image_sizes(entry.path()), ::testing::UnorderedElementsAre("40x50", "300x200"));
    }
    EXPECT_EQ(pdfs.size(), 2U);
    std::filesystem::remove_all(written->path);
  }
}

}  // namespace
}  // namespace virelda::package
