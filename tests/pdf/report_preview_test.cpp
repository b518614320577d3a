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
  EXPECT_FALSE(cut_for_preview(content, 40, 0).has_value());
  EXPECT_EQ(content.generations.size(), 3U);
  EXPECT_EQ(content.chart_pages.size(), 3U);
  EXPECT_TRUE(content.map_persons.has_value());

  ReportContent charts_only = content_of({5000});
  charts_only.text = false;
  EXPECT_FALSE(cut_for_preview(charts_only, 1, 0).has_value());
  EXPECT_EQ(charts_only.chart_pages.size(), 3U);
}

TEST(ReportPreview, CutsALongTextAndWhatFollowsIt) {
  ReportContent content = content_of({1, 100, 150000});
  const auto cut = cut_for_preview(content, 2, 100);  // two pages of lists
  ASSERT_TRUE(cut.has_value());
  // Entries alike: lines in proportion to the entries.
  EXPECT_NEAR(cut->total / cut->kept, 150101.0 / (2 * kMaxEntriesPerPage), 1e-6);
  EXPECT_EQ(cut->later_pages, 3U + 1 + 2 + 1);  // the charts, the map and two pages of lists, the family photo
  ASSERT_EQ(content.generations.size(), 3U);
  EXPECT_EQ(content.generations[0]["persons"].size(), 1U);
  EXPECT_EQ(content.generations[1]["persons"].size(), 100U);
  EXPECT_EQ(content.generations[2]["persons"].size(), 2 * kMaxEntriesPerPage - 101);
  EXPECT_EQ(content.generations[2]["persons"].back()["number"], std::to_string(2 * kMaxEntriesPerPage - 101));

  ReportContent short_sections = content_of({200, 300});
  ASSERT_TRUE(cut_for_preview(short_sections, 1, 0).has_value());
  ASSERT_EQ(short_sections.generations.size(), 1U);
  EXPECT_EQ(short_sections.generations[0]["persons"].size(), kMaxEntriesPerPage);
  EXPECT_TRUE(content.chart_pages.empty());
  EXPECT_FALSE(content.map_persons.has_value());
  EXPECT_TRUE(content.family_photos.empty());
  EXPECT_TRUE(content.cut);
}

// An entry's lines: the name and the gap below it, a line per fact and per
// marriage, the children and the notes as they wrap.
TEST(ReportPreview, CountsTheLinesOfAnEntry) {
  const std::string long_text(230, 'x');
  struct Case {
    app::json person;
    double lines;
  };
  const Case cases[] = {
      {{{"number", "1"}}, 1.6},
      {{{"number", "1"}, {"given", "Jan"}, {"birth", "1900"}, {"death", ""}, {"parents", "A en B"}}, 3.6},
      {{{"marriage", "C — 1920\nD"}}, 3.6},
      {{{"children", "E, F"}, {"notes", {"kort", long_text}}}, 1.6 + 1 + 1 + 3},
      {{{"birth", 1900}, {"notes", "not a list"}}, 1.6},  // values of another type print nothing
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(entry_lines(c.person), c.lines) << c.person.dump();
}

// The first entries of a register are short (names alone) and the later
// ones long: the estimate goes by the lines, not by the entries.
TEST(ReportPreview, WeighsTheEntriesByTheirLines) {
  ReportContent content = content_of({});
  app::json section = section_of(0);
  for (int i = 0; i < 600; ++i) {
    app::json person = {{"number", std::to_string(i + 1)}};
    if (i >= 60) person["notes"] = app::json::array({std::string(1000, 'x')});  // ten lines
    section["persons"].push_back(std::move(person));
  }
  content.generations = {std::move(section)};
  const auto cut = cut_for_preview(content, 1, 0);
  ASSERT_TRUE(cut.has_value());
  EXPECT_NEAR(cut->kept, 60 * 1.6, 1e-6);
  EXPECT_NEAR(cut->total, 60 * 1.6 + 540 * 11.6, 1e-6);
}

TEST(ReportPreview, CountsThePagesOfTheMapsLists) {
  EXPECT_EQ(map_list_pages(0), 0U);
  EXPECT_EQ(map_list_pages(1), 1U);
  EXPECT_EQ(map_list_pages(66), 1U);
  EXPECT_EQ(map_list_pages(67), 2U);
}

TEST(ReportPreview, EstimatesTheWholeFromTheTextInProportion) {
  // 120 of 12000 lines took 8 pages and half of a ninth: the text would
  // take 850, and 6 follow.
  EXPECT_EQ(estimated_pages({.kept = 120, .total = 12000, .later_pages = 6}, 9), 856U);
  EXPECT_EQ(estimated_pages({.kept = 2400, .total = 3010, .later_pages = 0}, 200), 251U);
  EXPECT_EQ(estimated_pages({.kept = 60, .total = 61, .later_pages = 0}, 1), 1U);
  EXPECT_EQ(estimated_pages({.kept = 60, .total = 600, .later_pages = 2}, 3), 27U);
}

}  // namespace
}  // namespace virelda::pdf
