#include "pdf/report_preview.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace virelda::pdf {
namespace {

app::json section_of(std::size_t persons) {
  app::json section = app::json::object();
  section["label"] = "Generatie";
  section["persons"] = app::json::array();
  for (std::size_t i = 0; i < persons; ++i) section["persons"].push_back({{"number", std::to_string(i + 1)}});
  return section;
}

ReportContent content_of(std::vector<std::size_t> sections) {
  ReportContent content;
  content.text = true;
  for (const std::size_t persons : sections) content.generations.push_back(section_of(persons));
  content.chart_pages = {"<svg/>", "<svg/>", "<svg/>"};
  content.map_persons = std::vector<std::string>{"@I1@"};
  content.family_photos = {"@M1@"};
  return content;
}

TEST(ReportPreview, KeepsAReportWhoseTextFitsThePagesShown) {
  ReportContent content = content_of({1, 2, 40 * kMaxEntriesPerPage - 3});
  EXPECT_FALSE(cut_for_preview(content, 40).has_value());
  EXPECT_EQ(content.generations.size(), 3U);
  EXPECT_EQ(content.chart_pages.size(), 3U);
  EXPECT_TRUE(content.map_persons.has_value());

  ReportContent charts_only = content_of({5000});
  charts_only.text = false;
  EXPECT_FALSE(cut_for_preview(charts_only, 1).has_value());
  EXPECT_EQ(charts_only.chart_pages.size(), 3U);
}

TEST(ReportPreview, CutsALongTextAndWhatFollowsIt) {
  ReportContent content = content_of({1, 100, 150000});
  const auto cut = cut_for_preview(content, 2);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->kept, 2 * kMaxEntriesPerPage);
  EXPECT_EQ(cut->total, 150101U);
  EXPECT_EQ(cut->later_pages, 3U + 2 + 1);  // the charts, the map and its lists, the family photo
  ASSERT_EQ(content.generations.size(), 3U);
  EXPECT_EQ(content.generations[0]["persons"].size(), 1U);
  EXPECT_EQ(content.generations[1]["persons"].size(), 100U);
  EXPECT_EQ(content.generations[2]["persons"].size(), 2 * kMaxEntriesPerPage - 101);
  EXPECT_EQ(content.generations[2]["persons"].back()["number"], std::to_string(2 * kMaxEntriesPerPage - 101));

  ReportContent short_sections = content_of({200, 300});
  ASSERT_TRUE(cut_for_preview(short_sections, 1).has_value());
  ASSERT_EQ(short_sections.generations.size(), 1U);
  EXPECT_EQ(short_sections.generations[0]["persons"].size(), kMaxEntriesPerPage);
  EXPECT_TRUE(content.chart_pages.empty());
  EXPECT_FALSE(content.map_persons.has_value());
  EXPECT_TRUE(content.family_photos.empty());
  EXPECT_TRUE(content.cut);
}

TEST(ReportPreview, EstimatesTheWholeFromTheTextInProportion) {
  // 120 of 12000 entries took 8 pages and half of a ninth: the text would
  // take 850, and 6 follow.
  EXPECT_EQ(estimated_pages({.kept = 120, .total = 12000, .later_pages = 6}, 9), 856U);
  EXPECT_EQ(estimated_pages({.kept = 2400, .total = 3010, .later_pages = 0}, 200), 251U);
  EXPECT_EQ(estimated_pages({.kept = 60, .total = 61, .later_pages = 0}, 1), 1U);
  EXPECT_EQ(estimated_pages({.kept = 60, .total = 600, .later_pages = 2}, 3), 27U);
}

}  // namespace
}  // namespace virelda::pdf
