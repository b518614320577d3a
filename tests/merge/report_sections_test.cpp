#include "merge/report_sections.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/language.hpp"

namespace virelda::merge {
namespace {

TEST(WriteReportSection, AppendsHeaderIndentedLinesAndAnEmptyLine) {
  const virelda::testing::InDutch dutch;
  std::string report = "KOP\n\n";
  write_report_section(report, "STAAT NIET IN UW BESTAND", {"Jan Jansen (1850)", "Piet Pietersen"});
  write_report_section(report, "GEZINNEN", {});
  EXPECT_EQ(report,
            "KOP\n\n"
            "--- STAAT NIET IN UW BESTAND (2) ---\n"
            "  Jan Jansen (1850)\n"
            "  Piet Pietersen\n"
            "\n"
            "--- GEZINNEN (0) ---\n"
            "  (geen)\n"
            "\n");
}

// A note of several lines stays inside its entry: each of its lines is
// indented, so one beginning with "--- " cannot pass for a section.
TEST(WriteReportSection, IndentsEveryLineOfAnEntry) {
  std::string report;
  write_report_section(report, "HERKEND, MAAR MET EEN VERSCHIL", {"Notitie: eerste regel\n--- tweede regel ---", ""});
  EXPECT_EQ(report,
            "--- HERKEND, MAAR MET EEN VERSCHIL (2) ---\n"
            "  Notitie: eerste regel\n"
            "  --- tweede regel ---\n"
            "  \n"
            "\n");
}

// Labels of any length in any language: the colons stand in one column,
// counted in characters, and a value's further lines stand under its first.
TEST(WriteReportFields, AlignsTheValuesAfterTheWidestLabel) {
  std::string report;
  const std::vector<ReportField> fields = {
      {"Uw bestand", "/a/tree.ged\n3 personen"}, {"Ander bestand", "/b/ëëë.ged"}, {"Één", "1"}};
  write_report_fields(report, "  ", fields);
  EXPECT_EQ(report,
            "  Uw bestand    : /a/tree.ged\n"
            "                  3 personen\n"
            "  Ander bestand : /b/ëëë.ged\n"
            "  Één           : 1\n");
}

}  // namespace
}  // namespace virelda::merge
