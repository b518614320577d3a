#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/family_photo_pdf.hpp"
#include "support/temp_dir.hpp"

namespace virelda::pdf {
namespace {

// Anna (@I1@) with her parents Jan and Marie and her son Piet. @M1@ shows the
// three of the first family; @M3@'s first _KIND is not a family photo; Anna
// links @M4@ without a rectangle; @M2@ and @M6@ differ only in case.
constexpr std::string_view kTree =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Anna /Smit/\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "1 OBJE @M1@\n2 _RECT 0,0,10,10\n1 OBJE @M3@\n2 _RECT 0,0,10,10\n1 OBJE @M4@\n"
    "0 @I2@ INDI\n1 NAME Jan /Smit/\n1 FAMS @F1@\n1 OBJE @M1@\n2 _RECT 20,0,10,10\n1 OBJE @M5@\n2 _RECT 0,0,9,9\n"
    "0 @I3@ INDI\n1 NAME Marie /Claes/\n1 FAMS @F1@\n1 OBJE @M1@\n2 _RECT 40,0,10,10\n"
    "0 @I4@ INDI\n1 NAME Piet /Smit/\n1 FAMC @F2@\n1 OBJE @M2@\n2 _RECT 0,0,10,10\n1 OBJE @M6@\n2 _RECT 0,0,10,10\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
    "0 @F2@ FAM\n1 WIFE @I1@\n1 CHIL @I4@\n"
    "0 @M1@ OBJE\n1 FILE images/family/family_Smit_02.jpg\n1 _KIND FAMILY_PHOTO\n"
    "0 @M2@ OBJE\n1 FILE images/family/FAMILY_Smit_01.jpg\n1 _KIND FAMILY_PHOTO\n"
    "0 @M3@ OBJE\n1 FILE a.jpg\n1 _KIND PORTRAIT\n1 _KIND FAMILY_PHOTO\n"
    "0 @M4@ OBJE\n1 _KIND FAMILY_PHOTO\n"
    "0 @M5@ OBJE\n1 _KIND FAMILY_PHOTO\n"
    "0 @M6@ OBJE\n1 FILE images/family/family_smit_01.JPG\n1 _KIND FAMILY_PHOTO\n"
    "0 TRLR\n";

TEST(FamilyPhotoCandidates, ThePhotosOfTheScopeSortedByFileName) {
  const virelda::testing::TempDir dir;
  auto tree = store::project_from_bytes(kTree);
  ASSERT_TRUE(tree.has_value()) << tree.error();
  tree->path = dir / "stamboom.ged";
  struct Case {
    const char* xref;
    ReportDirection direction;
    std::uint32_t generations;
    std::vector<std::string> photos;
  };
  const std::vector<Case> cases = {
      {"@I1@", ReportDirection::Up, 2, {"@M4@", "@M5@", "@M1@"}},
      {"@I1@", ReportDirection::Up, 1, {"@M4@", "@M1@"}},
      {"@I1@", ReportDirection::Up, 0, {"@M4@", "@M1@"}},
      {"@I1@", ReportDirection::Down, 2, {"@M4@", "@M2@", "@M6@", "@M1@"}},
      {"@I1@", ReportDirection::Down, 5, {"@M4@", "@M2@", "@M6@", "@M1@"}},
      {"@I9@", ReportDirection::Up, 3, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> photos;
    for (const auto& info : family_photo_candidates(*tree, c.xref, c.direction, c.generations)) {
      photos.push_back(info.xref);
    }
    EXPECT_EQ(photos, c.photos) << c.xref << " " << app::choice_text(c.direction) << " " << c.generations;
  }
  // Each photo comes once, with its full record: the persons linked without a
  // rectangle are not among its tags.
  const auto parents = family_photo_candidates(*tree, "@I1@", ReportDirection::Up, 2);
  ASSERT_EQ(parents.size(), 3U);
  EXPECT_EQ(parents[2].tags.size(), 3U);
  EXPECT_TRUE(parents[0].tags.empty());
  EXPECT_FALSE(parents[2].exists);
}

}  // namespace
}  // namespace virelda::pdf
