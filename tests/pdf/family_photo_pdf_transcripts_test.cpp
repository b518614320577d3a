// One family photo's page through the built virelda-cmd: the preview the
// export view shows, the PDF it writes, and the refusals, read back with
// poppler-utils.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <glib.h>
#include <vips/vips8>

#include "hosts/child_process.hpp"
#include "hosts/host_fixtures.hpp"
#include "media/image_library.hpp"
#include "pdf/poppler_tools.hpp"
#include "support/data_url.hpp"
#include "support/temp_dir.hpp"

namespace virelda::pdf {
namespace {

namespace fs = std::filesystem;
using hosts::testing::ChildProcess;
using hosts::testing::json;
using virelda::testing::read_file;
using virelda::testing::TempDir;

// Jan and Marie tagged on @M1@; Piet links it without a rectangle. @M2@'s
// file is gone.
constexpr std::string_view kTree =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 12 MAR 1890\n1 DEAT\n2 DATE ABT 1951\n"
    "1 OBJE @M1@\n2 _RECT 40,60,200,240\n"
    "0 @I2@ INDI\n1 NAME Marie /Claes/\n1 BIRT\n2 DATE 1895\n1 OBJE @M1@\n2 _RECT 400,80,180,220\n"
    "0 @I3@ INDI\n1 NAME Piet /Smit/\n1 OBJE @M1@\n"
    "0 @M1@ OBJE\n1 FILE fotos/bruiloft.png\n2 FORM png\n1 TITL Bruiloft Smit\n1 _DATE 1921\n1 _KIND FAMILY_PHOTO\n"
    "0 @M2@ OBJE\n1 FILE fotos/weg.png\n1 _KIND FAMILY_PHOTO\n"
    "0 TRLR\n";

class Session {
 public:
  Session() : child_({VIRELDA_CMD}, {{"WERVLAAN_OPEN", std::nullopt}}) {}

  json ask(std::string_view command, const json& args) {
    const json call = {{"id", ++last_id_}, {"cmd", command}, {"args", args}};
    EXPECT_TRUE(child_.write_stdin(call.dump() + "\n"));
    while (auto line = child_.read_line(std::chrono::seconds(120))) {
      json reply = json::parse(*line, nullptr, false);
      if (reply.is_object() && reply.contains("id") && reply["id"] == last_id_) return reply;
    }
    ADD_FAILURE() << "no answer to " << call.dump();
    return nullptr;
  }

 private:
  ChildProcess child_;
  int last_id_ = 0;
};

void write_photo(const fs::path& file, int width, int height) {
  media::start_image_library();
  const vips::VImage picture =
      (vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3)) + std::vector<double>{120, 90, 60})
          .cast(VIPS_FORMAT_UCHAR);
  fs::create_directories(file.parent_path());
  picture.write_to_file(file.c_str());
}

TEST(FamilyPhotoPdfTranscripts, PreviewThenWriteThePage) {
  const TempDir dir;
  dir.write("stamboom.ged", std::string(kTree));
  write_photo(dir / "fotos" / "bruiloft.png", 640, 480);
  Session cmd;
  const std::string out = (dir / "bruiloft.pdf").string();

  EXPECT_EQ(cmd.ask("export_family_pdf", {{"obje", "@M1@"}, {"outPath", out}, {"preview", true}})["err"],
            "no file open");
  ASSERT_TRUE(cmd.ask("open_gedcom", {{"path", (dir / "stamboom.ged").string()}}).contains("ok"));

  // The preview writes nothing, even with a path, and shows the first page
  // at one pixel per point.
  const json preview = cmd.ask("export_family_pdf", {{"obje", "@M1@"}, {"outPath", out}, {"preview", true}});
  ASSERT_TRUE(preview.contains("ok")) << preview.dump();
  EXPECT_EQ(preview["ok"][0].dump(), R"({"path":"","pages":1,"bytes":0})");
  ASSERT_EQ(preview["ok"][1].size(), 1U);
  const std::string png = virelda::testing::data_url_bytes(preview["ok"][1][0].get<std::string>());
  const vips::VImage page = vips::VImage::new_from_buffer(png.data(), png.size(), "");
  EXPECT_EQ(std::to_string(page.width()) + "x" + std::to_string(page.height()), "842x595");
  EXPECT_FALSE(fs::exists(out));

  const json written = cmd.ask("export_family_pdf", {{"obje", "@M1@"}, {"outPath", out}, {"preview", false}});
  ASSERT_TRUE(written.contains("ok")) << written.dump();
  EXPECT_EQ(written["ok"].dump(),
            json::array({{{"path", out}, {"pages", 1}, {"bytes", read_file(out).size()}}, json::array()}).dump());
  EXPECT_EQ(testing::pdfinfo(out, "Pages"), "1");
  EXPECT_EQ(testing::pdfinfo(out, "Page size"), "841.89 x 595.276 pts (A4)");
  const std::string text = testing::run_tool({"pdftotext", "-layout", out, "-"});
  for (const char* shown : {"Bruiloft Smit", "1921 · 2 people", "SMIT", "Jan", "1890–1951", "CLAES", "Marie",
                            "fotos/bruiloft.png", "virelda.example"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
  }
  // The page number pattern "1 / 1": poppler sees its narrow spaces as none.
  EXPECT_NE(text.find("1/1"), std::string::npos);
  EXPECT_EQ(text.find("Piet"), std::string::npos);  // linked without a rectangle: not tagged
  for (const std::string& font : testing::pdf_fonts(out)) EXPECT_EQ(font.rfind("LibertinusSerif", 0), 0U) << font;
}

// A photo taken in as the photos view does, titled by its file's name
// "FAMILY_KENNEDY_Joseph_01", with the family tagged in the tree's order,
// parents first: the page is titled by their names and numbers them as they
// stand, from the left.
TEST(FamilyPhotoPdfTranscripts, APhotoTakenInIsTitledByTheNamesAndNumberedFromTheLeft) {
  const TempDir dir;
  dir.write("stamboom.ged",
            "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
            "0 @I1@ INDI\n1 NAME Joseph /Kennedy/\n1 BIRT\n2 DATE 1888\n1 OBJE @M1@\n2 _RECT 460,60,140,300\n"
            "0 @I2@ INDI\n1 NAME Rose /Fitzgerald/\n1 BIRT\n2 DATE 1890\n1 OBJE @M1@\n2 _RECT 20,70,140,300\n"
            "0 @I3@ INDI\n1 NAME John /Kennedy/\n1 BIRT\n2 DATE 1917\n1 OBJE @M1@\n2 _RECT 240,120,120,240\n"
            "0 @M1@ OBJE\n1 FILE fotos/FAMILY_KENNEDY_Joseph_01.png\n2 FORM png\n1 TITL FAMILY_KENNEDY_Joseph_01\n"
            "1 _KIND FAMILY_PHOTO\n0 TRLR\n");
  write_photo(dir / "fotos" / "FAMILY_KENNEDY_Joseph_01.png", 640, 480);
  Session cmd;
  ASSERT_TRUE(cmd.ask("open_gedcom", {{"path", (dir / "stamboom.ged").string()}}).contains("ok"));
  for (const char* lang : {"nl", "en"}) {
    ASSERT_TRUE(cmd.ask("set_language", {{"lang", lang}}).contains("ok"));
    const std::string out = (dir / (std::string(lang) + ".pdf")).string();
    ASSERT_TRUE(cmd.ask("export_family_pdf", {{"obje", "@M1@"}, {"outPath", out}, {"preview", false}}).contains("ok"));
    // The layout's runs of blanks as one.
    const std::string text =
        std::regex_replace(testing::run_tool({"pdftotext", "-layout", out, "-"}), std::regex(" +"), " ");
    const bool dutch = std::string_view(lang) == "nl";
    EXPECT_NE(text.find(dutch ? "Familie Kennedy en Fitzgerald" : "The Kennedy and Fitzgerald family"),
              std::string::npos)
        << text;
    const std::size_t rose = text.find("1 FITZGERALD Rose");
    const std::size_t john = text.find("2 KENNEDY John");
    const std::size_t joseph = text.find("3 KENNEDY Joseph");
    EXPECT_TRUE(rose != std::string::npos && john != std::string::npos && joseph != std::string::npos) << text;
    EXPECT_TRUE(rose < john && john < joseph) << text;
  }
}

// The report's candidates: the options as an object or as an array in field
// order; what the report does not need is not read.
TEST(FamilyPhotoPdfTranscripts, CandidatesOfAReportsScope) {
  const TempDir dir;
  dir.write("stamboom.ged", std::string(kTree));
  write_photo(dir / "fotos" / "bruiloft.png", 64, 48);
  Session cmd;
  const json up = {{"xref", "@I3@"}, {"direction", "up"}, {"generations", 1}, {"text", false},
                   {"chart", false}, {"photos", false},   {"notes", false},   {"page_mode", "fit"}};
  EXPECT_EQ(cmd.ask("export_family_candidates", {{"options", up}})["err"], "no file open");
  ASSERT_TRUE(cmd.ask("open_gedcom", {{"path", (dir / "stamboom.ged").string()}}).contains("ok"));
  const json listed = cmd.ask("export_family_candidates", {{"options", up}});
  ASSERT_TRUE(listed.contains("ok")) << listed.dump();
  ASSERT_EQ(listed["ok"].size(), 1U);
  const json& photo = listed["ok"][0];
  EXPECT_EQ(photo["xref"], "@M1@");
  EXPECT_EQ(photo["path"], (dir / "fotos" / "bruiloft.png").string());
  EXPECT_EQ(photo["tags"].size(), 2U);  // Piet links it without a rectangle
  const json as_array = json::array({"@I9@", "down", 3, false, false, false, false, "fit"});
  EXPECT_EQ(cmd.ask("export_family_candidates", {{"options", as_array}})["ok"], json::array());
  const json refused = cmd.ask("export_family_candidates", {{"options", json::array({"@I3@", "up"})}});
  EXPECT_EQ(refused["err"],
            "invalid args `options` for command `export_family_candidates`: invalid length 2, expected struct "
            "ExportOptions with 12 elements");
}

TEST(FamilyPhotoPdfTranscripts, Refusals) {
  const TempDir dir;
  dir.write("stamboom.ged", std::string(kTree));
  write_photo(dir / "fotos" / "bruiloft.png", 64, 48);
  Session cmd;
  ASSERT_TRUE(cmd.ask("open_gedcom", {{"path", (dir / "stamboom.ged").string()}}).contains("ok"));
  const std::string out = (dir / "uit.pdf").string();
  const auto refusal = [&](const json& args) {
    const json reply = cmd.ask("export_family_pdf", args);
    EXPECT_FALSE(reply.contains("ok")) << reply.dump();
    return reply.contains("err") ? reply["err"].get<std::string>() : std::string();
  };
  EXPECT_EQ(refusal({{"obje", "M1"}, {"outPath", out}, {"preview", false}}), "family photo not found");
  EXPECT_EQ(refusal({{"obje", "@M2@"}, {"outPath", out}, {"preview", true}}), "file missing: fotos/weg.png");
  EXPECT_EQ(
      refusal({{"obje", "@M1@"}, {"outPath", out}}),
      "invalid args `preview` for command `export_family_pdf`: command export_family_pdf missing required key preview");
  EXPECT_FALSE(fs::exists(out));

  // A target whose folder is not there: the system's message, nothing made;
  // a target that is a folder stays a folder.
  const std::string nowhere = (dir / "weg" / "foto.pdf").string();
  EXPECT_EQ(refusal({{"obje", "@M1@"}, {"outPath", nowhere}, {"preview", false}}).rfind(nowhere + ": ", 0), 0U);
  fs::create_directory(dir / "map.pdf");
  const std::string folder = (dir / "map.pdf").string();
  EXPECT_EQ(refusal({{"obje", "@M1@"}, {"outPath", folder}, {"preview", false}}).rfind(folder + ": ", 0), 0U);
  EXPECT_TRUE(fs::is_directory(folder));
  std::vector<std::string> left;  // no temporary file beside the targets
  for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename().string());
  std::ranges::sort(left);
  EXPECT_EQ(left, (std::vector<std::string>{".thumbs", "fotos", "map.pdf", "stamboom.ged"}));
}

// A tree received from someone else may name any picture of this machine,
// and the page is sent on: a family photo outside the tree folder, after
// every link and "..", is not printed, nor shown as the page's preview.
TEST(FamilyPhotoPdfTranscripts, APhotoOutsideTheTreeFolderIsNotPrinted) {
  const TempDir dir;
  write_photo(dir / "buiten" / "vakantie.png", 64, 48);
  fs::create_directories(dir / "boom" / "fotos");
  fs::create_symlink(dir / "buiten" / "vakantie.png", dir / "boom" / "fotos" / "link.png");
  const std::string mine = (dir / "buiten" / "vakantie.png").string();
  const std::vector<std::string> values = {"../buiten/vakantie.png", mine, "fotos/link.png"};
  std::string tree = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
  for (std::size_t i = 0; i < values.size(); ++i) {
    tree += "0 @M" + std::to_string(i + 1) + "@ OBJE\n1 FILE " + values[i] + "\n1 _KIND FAMILY_PHOTO\n";
  }
  dir.write("boom/stamboom.ged", tree + "0 TRLR\n");
  Session cmd;
  ASSERT_TRUE(cmd.ask("open_gedcom", {{"path", (dir / "boom" / "stamboom.ged").string()}}).contains("ok"));
  const std::string out = (dir / "boom" / "uit.pdf").string();
  for (std::size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(values[i]);
    const std::string obje = "@M" + std::to_string(i + 1) + "@";
    for (const bool preview : {true, false}) {
      const json reply = cmd.ask("export_family_pdf", {{"obje", obje}, {"outPath", out}, {"preview", preview}});
      EXPECT_EQ(reply["err"], values[i] + " is outside the family tree folder") << reply.dump();
    }
  }
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace virelda::pdf
