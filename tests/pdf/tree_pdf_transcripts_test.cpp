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

// The drawing needs no tree, but with one open it must not land on the
// tree's file or on a photo of it: either would be replaced by a PDF.
TEST(TreePdfTranscripts, TheDrawingNeverReplacesAFileOfTheOpenTree) {
  const TempDir dir;
  const std::string tree =
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 OBJE @O1@\n0 @O1@ OBJE\n1 FILE oma.jpg\n0 TRLR\n";
  dir.write("stamboom.ged", tree);
  dir.write("oma.jpg", "jpeg-bytes");
  ChildProcess cmd({VIRELDA_CMD});
  const json open = {{"id", 1}, {"cmd", "open_gedcom"}, {"args", {{"path", (dir / "stamboom.ged").string()}}}};
  ASSERT_TRUE(cmd.write_stdin(open.dump() + "\n"));
  bool opened = false;
  while (auto line = cmd.read_line(std::chrono::seconds(60))) {
    const json reply = json::parse(*line, nullptr, false);
    if (reply.is_object() && reply.contains("id") && reply["id"] == 1) {
      opened = reply.contains("ok");
      break;
    }
  }
  ASSERT_TRUE(opened);
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)";
  struct Case {
    const char* target;
    const char* refusal;
  };
  const Case cases[] = {
      {"stamboom.ged", " is the file of the open tree; choose another name."},
      {"oma.jpg", " is a photo or document of the open tree; choose another name."},
  };
  int id = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string out = (dir / c.target).string();
    const json refused = ask(cmd, id++, {{"svg", svg}, {"width", 8}, {"height", 8}, {"outPath", out}, {"a4", false}});
    EXPECT_EQ(refused["err"], out + c.refusal) << refused.dump();
  }
  EXPECT_EQ(read_file(dir / "stamboom.ged"), tree);
  EXPECT_EQ(read_file(dir / "oma.jpg"), "jpeg-bytes");
}

}  // namespace
}  // namespace virelda::pdf
