#include "store/tree_files.hpp"

#include <gtest/gtest.h>

#include "base/texts.hpp"
#include "support/temp_dir.hpp"

namespace virelda::store {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The tree "stamboom.ged" with a photo, a kept original and safety copies
// beside it, and files of the user's that have nothing to do with it.
class ExportTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path tree = dir_.write("stamboom.ged",
                                     "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n"
                                     "0 @O1@ OBJE\n1 FILE images/oma.jpg\n1 _ORIG images/originals/oma.png\n"
                                     "0 @O2@ OBJE\n1 FILE https://example.org/x.jpg\n0 TRLR\n");
    for (const char* name :
         {"images/oma.jpg", "images/originals/oma.png", "stamboom.ged.bak", "stamboom-voor-gedcom7-20240506-070809.ged",
          "stamboom-voor-samenvoegen-20240506-070809-2.ged", "andere.ged", "stamboom-voor-gedcom7.txt", "rapport.pdf"})
      dir_.write(name, "x");
    auto opened = open_document(tree);
    ASSERT_TRUE(opened.has_value()) << opened.error();
    project_ = std::move(*opened);
    base::DUTCH = true;
  }
  void TearDown() override { base::DUTCH = false; }

  // "ok", or the refusal with the folder written as "<dir>".
  std::string check(const fs::path& target) const {
    auto checked = check_export_target(project_, target);
    if (checked) return "ok";
    std::string text = checked.error();
    const std::string folder = dir_.path().string();
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder))
      text.replace(at, folder.size(), "<dir>");
    return text;
  }

  TempDir dir_;
  Project project_;
};

// An export that lands on a file of the open tree would replace it: the tree
// itself, its safety copies and its photos are refused, through links too.
TEST_F(ExportTarget, RefusesTheFilesOfTheOpenTree) {
  fs::create_symlink(dir_ / "stamboom.ged", dir_ / "link.pdf");
  fs::create_symlink(dir_ / "images/oma.jpg", dir_ / "foto.pdf");
  fs::create_directory(dir_ / "sub");
  struct Case {
    const char* target;
    const char* expected;
  };
  const Case cases[] = {
      {"stamboom.ged", "<dir>/stamboom.ged is het bestand van de open stamboom; kies een andere naam."},
      {"sub/../stamboom.ged", "<dir>/sub/../stamboom.ged is het bestand van de open stamboom; kies een andere naam."},
      {"link.pdf", "<dir>/link.pdf is het bestand van de open stamboom; kies een andere naam."},
      {"stamboom.ged.bak",
       "<dir>/stamboom.ged.bak is een veiligheidskopie van de open stamboom; kies een andere naam."},
      {"stamboom-voor-gedcom7-20240506-070809.ged",
       "<dir>/stamboom-voor-gedcom7-20240506-070809.ged is een veiligheidskopie van de open stamboom; kies een "
       "andere naam."},
      {"stamboom-voor-samenvoegen-20240506-070809-2.ged",
       "<dir>/stamboom-voor-samenvoegen-20240506-070809-2.ged is een veiligheidskopie van de open stamboom; kies "
       "een andere naam."},
      // One still to be made is a safety copy all the same.
      {"stamboom-voor-gedcom7-20991231-235959.ged",
       "<dir>/stamboom-voor-gedcom7-20991231-235959.ged is een veiligheidskopie van de open stamboom; kies een "
       "andere naam."},
      {"images/oma.jpg", "<dir>/images/oma.jpg is een foto of document van de open stamboom; kies een andere naam."},
      {"images/originals/oma.png",
       "<dir>/images/originals/oma.png is een foto of document van de open stamboom; kies een andere naam."},
      {"foto.pdf", "<dir>/foto.pdf is een foto of document van de open stamboom; kies een andere naam."},
      {"andere.ged", "ok"},
      {"stamboom-voor-gedcom7.txt", "ok"},
      {"rapport.pdf", "ok"},
      {"nieuw.zip", "ok"},
      {"sub/stamboom.ged", "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(check(dir_ / c.target), c.expected);
  }
}

TEST_F(ExportTarget, TheRefusalIsTranslated) {
  base::DUTCH = false;
  EXPECT_EQ(check(dir_ / "stamboom.ged"), "<dir>/stamboom.ged is the file of the open tree; choose another name.");
  EXPECT_EQ(check(dir_ / "images/oma.jpg"),
            "<dir>/images/oma.jpg is a photo or document of the open tree; choose another name.");
}

// A tree never saved has no file and no safety copies to protect.
TEST(ExportTargetOfANewTree, OnlyItsPhotosAreProtected) {
  TempDir dir;
  const fs::path photo = dir.write("foto.jpg", "x");
  Project project = new_project();
  project.doc.records.insert(project.doc.records.end() - 1, gedcom::Record(gedcom::Node(0, "OBJE")));
  gedcom::Node& media = project.doc.records[project.doc.records.size() - 2].edit();
  media.xref = "@O1@";
  media.add_child(gedcom::Node(1, "FILE", photo.string()));
  EXPECT_TRUE(check_export_target(project, dir / "stamboom.ged").has_value());
  EXPECT_FALSE(check_export_target(project, photo).has_value());
}

}  // namespace
}  // namespace virelda::store
