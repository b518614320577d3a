#include "pdf/text_width.hpp"

#include <gtest/gtest.h>

#include <string>

namespace virelda::pdf {
namespace {

// The widths are those of Libertinus Serif, as the typesetter measured them.
TEST(TextWidth, AddsTheFacesAdvanceWidths) {
  EXPECT_FLOAT_EQ(text_width("", 10, Weight::Regular), 0);
  EXPECT_FLOAT_EQ(text_width("A", 1000, Weight::Regular), 695);
  EXPECT_FLOAT_EQ(text_width("A", 1000, Weight::Bold), 740);
  EXPECT_FLOAT_EQ(text_width("Wim", 1, Weight::Regular), (951 + 271 + 790) / 1000.0F);
  EXPECT_FLOAT_EQ(text_width("…", 1000, Weight::Regular), 749);
  // Latin letters with accents, from the table; a combining mark adds nothing.
  EXPECT_FLOAT_EQ(text_width("é", 1000, Weight::Regular), 447);
  EXPECT_FLOAT_EQ(text_width("e\u0301", 1000, Weight::Regular), 447);
  // What the face lacks is counted generously: a full em for CJK.
  EXPECT_FLOAT_EQ(text_width("王", 1000, Weight::Regular), 1000);
  EXPECT_GE(text_width("Ж", 1000, Weight::Regular), 700);
}

TEST(FitText, KeepsWhatFitsAndCutsTheRestWithAnEllipsis) {
  const std::string name = "Frederick William of Schleswig-Holstein";
  EXPECT_EQ(fit_text(name, 1000, 2.4F, Weight::Regular), name);
  const std::string cut = fit_text(name, 25, 2.4F, Weight::Regular);
  EXPECT_EQ(cut, "Frederick William of Sc…");
  EXPECT_LE(text_width(cut, 2.4F, Weight::Regular), 25);
  // One more character would not have fitted.
  EXPECT_GT(text_width("Frederick William of Sch…", 2.4F, Weight::Regular), 25);
  // Bold is wider: less of it fits.
  EXPECT_LT(fit_text(name, 25, 2.4F, Weight::Bold).size(), cut.size());
  // No blank or comma before the ellipsis, and nothing when not even it fits.
  EXPECT_EQ(fit_text("Anna Maria", text_width("Anna …", 10, Weight::Regular), 10, Weight::Regular), "Anna…");
  EXPECT_EQ(fit_text("Anna", 0.5F, 10, Weight::Regular), "");
  // Multi-byte characters are never split.
  EXPECT_EQ(fit_text("ÉÉÉÉÉÉ", text_width("ÉÉ…", 10, Weight::Regular), 10, Weight::Regular), "ÉÉ…");
}

}  // namespace
}  // namespace virelda::pdf
