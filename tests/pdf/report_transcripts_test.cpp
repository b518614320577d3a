// export_pdf and export_preview as a client that drives the command set
// directly sends them: the built virelda-cmd, one JSON line in and the
// progress events and the answer out.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/child_process.hpp"
#include "hosts/host_fixtures.hpp"
#include "pdf/poppler_tools.hpp"
#include "report_family.hpp"
#include "support/data_url.hpp"
#include "support/temp_dir.hpp"

namespace virelda::pdf {
namespace {

using hosts::testing::ChildProcess;
using hosts::testing::json;
using virelda::testing::read_file;
using virelda::testing::TempDir;

// The reply stays null when no answer comes. A null holds neither "ok" nor "err", so the tests'
// checks on it fail instead of passing on an older answer.
struct Answer {
  json reply;                       // {"ok":…} or {"err":…}
  std::vector<std::string> labels;  // of the progress events before it
};

// googletest builds a new fixture object for each test, so a tree opened in one test is not open
// in the next, and ids start again from 1.
class ReportTranscripts : public ::testing::Test {
 protected:
  // Sends one call and reads lines until the reply with the same id comes. The next call goes out
  // only after this one returns, so the events read on the way are counted as this call's.
  Answer ask(std::string_view command, const json& args) {
    const int id = ++last_id_;
    const json call = {{"id", id}, {"cmd", command}, {"args", args}};
    EXPECT_TRUE(cmd_.write_stdin(call.dump() + "\n"));
    Answer answer;
    while (auto line = cmd_.read_line(std::chrono::seconds(120))) {
      // With exceptions turned off, a line that is not JSON gives a discarded value. That is not
      // an object, so both checks below pass over it and the reading goes on.
      json parsed = json::parse(*line, nullptr, false);
      if (parsed.is_object() && parsed.contains("event")) {
        // The suffix tells the closing event from the others: an empty label with finished set is
        // kept as "|finished".
        answer.labels.push_back(parsed["payload"]["label"].get<std::string>() +
                                (parsed["payload"]["finished"].get<bool>() ? "|finished" : ""));
        continue;
      }
      // A reply without an id gets null here, which does not equal the number sent, so it is
      // skipped too.
      if (!parsed.is_object() || parsed.value("id", json()) != id) continue;
      // Without the id a test can compare the whole reply with a literal, whatever number the call
      // had.
      parsed.erase("id");
      answer.reply = std::move(parsed);
      return answer;
    }
    ADD_FAILURE() << "no answer to " << call.dump();
    return answer;
  }

  // Text and chart are on and the other parts off, which gives the two pages expected below. Tests
  // change single fields of the result for their error cases.
  static json options(std::string out_path) {
    return {{"xref", "@I1@"},
            {"direction", "up"},
            {"generations", 3},
            {"text", true},
            {"chart", true},
            {"photos", false},
            {"notes", false},
            {"page_mode", "fit"},
            {"radial", false},
            {"map", false},
            {"out_path", std::move(out_path)}};
  }

  // Members are destroyed in reverse order, so the child process goes before the folder it writes
  // in.
  TempDir dir;
  ChildProcess cmd_{{VIRELDA_CMD}, {{"WERVLAAN_OPEN", std::nullopt}}};
  int last_id_ = 0;
};

// Width x height of a preview's PNG, from its header.
std::string png_size(const json& url) {
  const std::string png = virelda::testing::data_url_bytes(url.get<std::string>());
  // The 8-byte signature, the chunk's length and its type take 16 bytes; width and height follow
  // with 4 each, so 24 bytes must be there.
  if (png.size() < 24) return "no PNG";
  const auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    // The cast keeps a byte of 0x80 or more from being sign-extended into the higher bits. The
    // bytes 00 00 04 A7 give 4 * 256 + 167 = 1191.
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  return std::to_string(be32(16)) + "x" + std::to_string(be32(20));
}

TEST_F(ReportTranscripts, WithoutATreeNothingIsDoneAndNoJobIsShown) {
  const std::string out = (dir / "rapport.pdf").string();
  const Answer pdf = ask("export_pdf", {{"options", options(out)}});
  EXPECT_EQ(pdf.reply, json({{"err", "no file open"}}));
  EXPECT_TRUE(pdf.labels.empty());
  const Answer preview = ask("export_preview", {{"options", options(out)}, {"maxPages", 2}});
  EXPECT_EQ(preview.reply, json({{"err", "no file open"}}));
  EXPECT_TRUE(preview.labels.empty());
  EXPECT_FALSE(std::filesystem::exists(out));
  // Arguments are read before anything else.
  EXPECT_EQ(
      ask("export_preview", {{"options", options(out)}, {"maxPages", -1}}).reply,
      json({{"err",
             "invalid args `maxPages` for command `export_preview`: invalid value: integer `-1`, expected usize"}}));
  EXPECT_EQ(ask("export_pdf", {{"options", {{"xref", "@I1@"}}}}).reply,
            json({{"err", "invalid args `options` for command `export_pdf`: missing field `direction`"}}));
}

TEST_F(ReportTranscripts, TheReportIsWrittenAndPreviewed) {
  dir.write("familie.ged", testing::kReportFamily);
  ASSERT_TRUE(ask("open_gedcom", {{"path", (dir / "familie.ged").string()}}).reply.contains("ok"));

  const std::string out = (dir / "rapport.pdf").string();
  const Answer written = ask("export_pdf", {{"options", options(out)}});
  ASSERT_TRUE(written.reply.contains("ok")) << written.reply.dump();
  // The size is read back from the disk after the reply, so the file must be complete by the time
  // the answer is sent.
  EXPECT_EQ(written.reply["ok"], json({{"path", out}, {"pages", 2}, {"bytes", read_file(out).size()}}));
  EXPECT_EQ(testing::pdfinfo(out, "Pages"), "2");
  EXPECT_EQ(written.labels, (std::vector<std::string>{"Laying out the report (Typst)…", "|finished"}));

  // The text page in portrait, the chart in landscape, both at 2 pixels per point.
  const Answer previews = ask("export_preview", {{"options", options("")}, {"maxPages", 6}});
  ASSERT_TRUE(previews.reply.contains("ok")) << previews.reply.dump();
  std::vector<std::string> sizes;
  for (const json& page : previews.reply["ok"]) sizes.push_back(png_size(page));
  // A4 is 595.276 x 841.89 points; doubled that is 1190.55 x 1683.78, rounded to whole pixels.
  EXPECT_EQ(sizes, (std::vector<std::string>{"1191x1684", "1684x1191"}));
  EXPECT_EQ(ask("export_preview", {{"options", options("")}, {"maxPages", 1}}).reply["ok"].size(), 1U);
  // Zero pages is a valid request with an empty answer, unlike the -1 refused in the test above.
  EXPECT_EQ(ask("export_preview", {{"options", options("")}, {"maxPages", 0}}).reply, json({{"ok", json::array()}}));

  // The builder's and the writer's errors; nothing is written.
  json nobody = options((dir / "niemand.pdf").string());
  nobody["xref"] = "@F1@";
  EXPECT_EQ(ask("export_pdf", {{"options", nobody}}).reply, json({{"err", "person not found"}}));
  json deep = options((dir / "diep.pdf").string());
  // One more than the 31 generations the message allows.
  deep["generations"] = 32;
  EXPECT_EQ(ask("export_pdf", {{"options", deep}}).reply,
            json({{"err", "An ancestor report can show at most 31 generations. Choose fewer generations."}}));
  const Answer nowhere = ask("export_pdf", {{"options", options("")}});
  ASSERT_TRUE(nowhere.reply.contains("err"));
  // The message is the path, then ": " and the reason; with an empty path it starts at the
  // separator. The previews above accept the same empty path.
  EXPECT_EQ(nowhere.reply["err"].get<std::string>().rfind(": ", 0), 0U) << nowhere.reply.dump();
  EXPECT_FALSE(std::filesystem::exists(dir / "niemand.pdf"));
  EXPECT_FALSE(std::filesystem::exists(dir / "diep.pdf"));
}

}  // namespace
}  // namespace virelda::pdf
