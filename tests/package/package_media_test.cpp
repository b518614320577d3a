// Names of media files inside a package, and the records rewritten for them.

#include "package/package_media.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gedcom/writer.hpp"
#include "package/media_names.hpp"
#include "package/package_plan.hpp"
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

}  // namespace
}  // namespace virelda::package
