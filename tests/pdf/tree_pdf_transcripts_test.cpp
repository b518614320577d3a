// The tree view and the map view save their drawing as a PDF through the
// built virelda-cmd, with no tree open: the command runs on a worker thread
// and finds the typesetting helper as the installed program would.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "hosts/child_process.hpp"
#include "hosts/host_fixtures.hpp"
#include "pdf/poppler_tools.hpp"
#include "support/temp_dir.hpp"

namespace virelda::pdf {
namespace {

using hosts::testing::ChildProcess;
using hosts::testing::json;
using virelda::testing::read_file;
using virelda::testing::TempDir;

json ask(ChildProcess& cmd, int id, const json& args) {
  const json call = {{"id", id}, {"cmd", "export_svg_pdf"}, {"args", args}};
  EXPECT_TRUE(cmd.write_stdin(call.dump() + "\n"));
  while (auto line = cmd.read_line(std::chrono::seconds(120))) {
    json reply = json::parse(*line, nullptr, false);
    if (reply.is_object() && reply.contains("id") && reply["id"] == id) return reply;
  }
  ADD_FAILURE() << "no answer to " << call.dump();
  return nullptr;
}

TEST(TreePdfTranscripts, TheViewsSaveTheirDrawingAsAnA4Pdf) {
  const TempDir dir;
  ChildProcess cmd({VIRELDA_CMD});
  // The tree view's drawing names the system's font first, as the interface sets it.
  const std::string tree_svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="320" font-family="Segoe UI, Libertinus Serif, sans-serif">)"
      R"(<rect x="10" y="10" width="200" height="60" fill="none" stroke="black"/><text x="20" y="45">Jan Peeters</text></svg>)";
  const std::string out = (dir / "stamboom.pdf").string();
  const json saved = ask(cmd, 1, {{"svg", tree_svg}, {"width", 640}, {"height", 320}, {"outPath", out}, {"a4", true}});
  ASSERT_TRUE(saved.contains("ok")) << saved.dump();
  EXPECT_EQ(saved["ok"].dump(), json({{"path", out}, {"pages", 1}, {"bytes", read_file(out).size()}}).dump());
  EXPECT_EQ(testing::pdfinfo(out, "Page size"), "841.89 x 595.276 pts (A4)");
  EXPECT_NE(testing::run_tool({"pdftotext", out, "-"}).find("Jan Peeters"), std::string::npos);

  // The map view's save, into a folder that is not there.
  const std::string nowhere = (dir / "weg" / "kaart.pdf").string();
  const json failed = ask(cmd, 2,
                          {{"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>"},
                           {"width", 8.5},
                           {"height", 8},
                           {"outPath", nowhere},
                           {"a4", true}});
  ASSERT_TRUE(failed.contains("err")) << failed.dump();
  EXPECT_EQ(failed["err"].get<std::string>().rfind(nowhere + ": ", 0), 0U) << failed.dump();
}

}  // namespace
}  // namespace virelda::pdf
