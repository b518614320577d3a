#include "merge/report_sections.hpp"

#include <gtest/gtest.h>

namespace virelda::merge {
namespace {

TEST(WriteReportSection, AppendsHeaderIndentedLinesAndAnEmptyLine) {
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

}  // namespace
}  // namespace virelda::merge
