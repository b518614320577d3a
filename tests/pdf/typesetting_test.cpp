/*
 * Sets small Typst documents with the real engine and checks what comes out, both in memory and
 * through poppler and qpdf. Each test hands markup, virtual files and optional inputs to
 * typeset_document, which answers either a document with its page count or an error text that
 * begins with "typst: ". A document then goes to encode_pdf for its bytes or to write_pdf_file for
 * a file on disk, which outside tools read back. The tests share no state: each takes the engine
 * anew from testing::engine() and writes only inside its own temporary folder.
 */
#include "pdf/typesetting.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pdf/poppler_tools.hpp"
#include "support/temp_dir.hpp"

namespace virelda::pdf {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using virelda::testing::read_file;
using virelda::testing::TempDir;

// The inputs arrive with their own types: `range` takes only an integer,
// `none` compares only with none, and a nested dictionary keeps its keys.
constexpr std::string_view kThreePages = R"(#set page(width: 200pt, height: 100pt)
#assert(sys.inputs.absent == none)
#assert(sys.inputs.names == ("Anna", "Ben"))
#sys.inputs.person.name
#for i in range(sys.inputs.count) [#pagebreak() Page #(i + 2)]
)";

TEST(Typesetting, TypedInputsMakeTheDocumentThatPdfinfoReads) {
  const TempDir dir;
  // A braced list of key and value pairs becomes an object, while the two plain strings under
  // "names" become an array, which is what the markup compares with ("Anna", "Ben").
  const app::json inputs = {{"count", 2},
                            {"absent", nullptr},
                            {"names", {"Anna", "Ben"}},
                            {"person", {{"name", "Anna de Vries"}, {"born", 1901}}}};
  // The assertions in the markup run inside the engine, so an input that arrived with the wrong
  // type shows up here as a failed typesetting.
  const auto document = typeset_document(testing::engine(), kThreePages, {}, inputs, false);
  ASSERT_TRUE(document.has_value()) << document.error();
  // range(2) yields 0 and 1, each of which starts a new page, "Page 2" and "Page 3", after the
  // page with the name: three pages.
  EXPECT_EQ(document->pages, 3U);
  EXPECT_THAT(encode_pdf(*document), StartsWith("%PDF-"));

  const std::string path = (dir / "out.pdf").string();
  const auto result = write_pdf_file(*document, path);
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(testing::pdfinfo(path, "Pages"), "3");
  EXPECT_EQ(testing::pdfinfo(path, "Page size"), "200 x 100 pts");
  EXPECT_THAT(testing::run_tool({"pdftotext", path, "-"}), HasSubstr("Anna de Vries"));
  // The JSON is compared as one text, which fixes the order of the keys and the compact form. The
  // expected byte count is taken from the file on disk, not from the document in memory.
  EXPECT_EQ(app::json(*result).dump(),
            R"({"path":")" + path + R"(","pages":3,"bytes":)" + std::to_string(read_file(path).size()) + "}");
}

// The engine writes a tagged PDF whose catalog says that no tag is a
// suspect, "/Suspects false"; poppler takes that value, the one an absent
// entry has, for the wrong type and complains each time it opens the file.
// The entry is blanked out in place: the file stays tagged, every byte
// offset holds, and neither poppler nor qpdf has anything to say.
TEST(Typesetting, PopplerAndQpdfReadTheDocumentWithoutAComplaint) {
  const TempDir dir;
  const auto document = typeset_document(testing::engine(), "= Kop\nTekst.", {}, std::nullopt, false);
  ASSERT_TRUE(document.has_value()) << document.error();
  const std::string pdf = encode_pdf(*document);
  // This shows that the document is still tagged; without it, an engine that wrote no tags at all
  // would also pass the check for "/Suspects" below.
  EXPECT_THAT(pdf, HasSubstr("/Marked true"));
  EXPECT_THAT(pdf, ::testing::Not(HasSubstr("/Suspects")));
  const auto file = dir.write("tagged.pdf", pdf);
  EXPECT_EQ(testing::pdf_complaints(file), "");
  EXPECT_THAT(testing::run_tool({"pdftotext", file.string(), "-"}), HasSubstr("Tekst."));
}

TEST(Typesetting, WithoutInputsTheDictionaryIsEmpty) {
  const auto document =
      typeset_document(testing::engine(), "#assert(sys.inputs.len() == 0) Text", {}, std::nullopt, false);
  ASSERT_TRUE(document.has_value()) << document.error();
  EXPECT_EQ(document->pages, 1U);
}

TEST(Typesetting, VirtualFilesAreFoundByTheirBareNames) {
  // The drawing holds no text, so it is the successful typesetting that proves it was found. The
  // text file is proved by its words in the PDF.
  const std::vector<VirtualFile> files = {
      {"box.svg",
       R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20"/></svg>)"},
      {"notes.txt", "Uit het bestand"}};
  const auto document =
      typeset_document(testing::engine(), R"(#image("box.svg") #read("notes.txt"))", files, std::nullopt, false);
  ASSERT_TRUE(document.has_value()) << document.error();
  const TempDir dir;
  ASSERT_TRUE(write_pdf_file(*document, (dir / "f.pdf").string()).has_value());
  EXPECT_THAT(testing::run_tool({"pdftotext", (dir / "f.pdf").string(), "-"}), HasSubstr("Uit het bestand"));
}

TEST(Typesetting, FailuresAreTypstTexts) {
  struct Case {
    std::string_view what;
    std::string_view markup;
    std::vector<VirtualFile> files;
    std::string_view mentions;
  };
  // The first and fifth cases also pin the place of the fault: the main markup is called
  // __main__.typ and a virtual file keeps its own name. In the last case the markup never uses the
  // file and "Text" alone would succeed, so the name with a folder is itself the cause of the
  // failure.
  const std::vector<Case> cases = {
      {"markup error", "#let x = (", {}, "error: __main__.typ: unclosed delimiter"},
      {"unknown variable", "#nosuchthing", {}, "unknown variable"},
      {"file no virtual file supplies", R"(#image("missing.svg"))", {}, "missing.svg"},
      {"file outside the workspace", R"(#read("/etc/passwd"))", {}, "passwd"},
      {"drawing that is no SVG",
       R"(#image("tree.svg"))",
       {{"tree.svg", "dit is geen svg"}},
       "error: tree.svg: failed to parse SVG"},
      {"name with a folder", "Text", {{"../tree.svg", "<svg/>"}}, "../tree.svg"},
  };
  for (const Case& c : cases) {
    const auto document = typeset_document(testing::engine(), c.markup, c.files, std::nullopt, false);
    // An assertion rather than an expectation, because error() may only be read when there is no
    // value.
    ASSERT_FALSE(document.has_value()) << c.what;
    EXPECT_THAT(document.error(), StartsWith("typst: ")) << c.what;
    EXPECT_THAT(document.error(), HasSubstr(c.mentions)) << c.what << ": " << document.error();
  }
}

TEST(Typesetting, WarningsAreDropped) {
  // An unknown font family is only a warning to the engine.
  const auto document =
      typeset_document(testing::engine(), "#set text(font: \"No Such Family\")\nText", {}, std::nullopt, false);
  ASSERT_TRUE(document.has_value()) << document.error();
  EXPECT_EQ(document->pages, 1U);
}

TEST(Typesetting, AJobPastItsTimeLimitIsKilled) {
  TypstEngine engine = testing::engine();
  // Set on a local engine object, so the other tests keep their own limit. The billion rounds of
  // the loop make sure that one millisecond passes on a fast machine too.
  engine.time_limit = std::chrono::milliseconds(1);
  const auto document = typeset_document(engine, "#for i in range(1000000000) { }", {}, std::nullopt, false);
  ASSERT_FALSE(document.has_value());
  EXPECT_THAT(document.error(), StartsWith("typst: the typesetting was stopped after"));
}

TEST(Typesetting, AMissingNodeProgramIsATypstText) {
  TypstEngine engine = testing::engine();
  engine.node = "/no/such/folder/node";
  const auto document = typeset_document(engine, "Text", {}, std::nullopt, false);
  ASSERT_FALSE(document.has_value());
  // The program's path is part of the message; the reason after it is left open.
  EXPECT_THAT(document.error(), StartsWith("typst: /no/such/folder/node: "));
}

// With system fonts off the engine sees only its built-in faces, even when a
// template asks for a family that is installed on the system (fonts-dejavu).
TEST(Typesetting, SystemFontsOnlyWhenAskedFor) {
  // Apart from DejaVu Sans, the markup uses a text face, a second text face, a formula and raw
  // text, so that each built-in family in the list below has something to set.
  constexpr std::string_view kMarkup = R"(#set text(font: "DejaVu Sans")
Sans #text(font: "Libertinus Serif")[Serif] #text(font: "New Computer Modern")[Modern] $x^2$ `mono`)";
  const std::vector<std::string> built_in = {"LibertinusSerif", "NewCM", "NewCMMath", "DejaVuSansMono"};
  // Compares by prefix, since a font name goes on with its style after the family. "DejaVuSans"
  // does not start with "DejaVuSansMono", so the installed family is not mistaken for the built-in
  // one.
  const auto is_built_in = [&](const std::string& font) {
    return std::ranges::any_of(built_in, [&](const std::string& family) {
      return font.starts_with(family) && (family != "DejaVuSansMono" || font.starts_with("DejaVuSansMono"));
    });
  };
  const TempDir dir;
  for (const bool system_fonts : {false, true}) {
    const auto document = typeset_document(testing::engine(), kMarkup, {}, std::nullopt, system_fonts);
    ASSERT_TRUE(document.has_value()) << document.error();
    const std::string path = (dir / (system_fonts ? "system.pdf" : "built-in.pdf")).string();
    ASSERT_TRUE(write_pdf_file(*document, path).has_value());
    const std::vector<std::string> fonts = testing::pdf_fonts(path);
    // all_of is true for an empty list, so a PDF without fonts would otherwise pass the round
    // without system fonts.
    ASSERT_FALSE(fonts.empty());
    const bool all_built_in = std::ranges::all_of(fonts, is_built_in);
    // Without system fonts every face must be built in; with them at least one must not be, which
    // needs DejaVu Sans to be installed.
    EXPECT_EQ(all_built_in, !system_fonts) << ::testing::PrintToString(fonts);
  }
}

TEST(Typesetting, WritingIntoAMissingFolderFailsWithThePathAsGiven) {
  const auto document = typeset_document(testing::engine(), "Text", {}, std::nullopt, false);
  ASSERT_TRUE(document.has_value()) << document.error();
  const TempDir dir;
  const std::string path = (dir / "no-folder" / "out.pdf").string();
  const auto result = write_pdf_file(*document, path);
  ASSERT_FALSE(result.has_value());
  EXPECT_THAT(result.error(), StartsWith(path + ": "));
  EXPECT_FALSE(std::filesystem::exists(dir / "no-folder"));
}

TEST(Typesetting, WritingReplacesTheFileAndAnswersThePathUnchanged) {
  const auto document = typeset_document(testing::engine(), "Text", {}, std::nullopt, false);
  ASSERT_TRUE(document.has_value()) << document.error();
  const TempDir dir;
  dir.write("out.pdf", "old content");
  // The extra "." names the same file but gives a different text, so a path that was normalized on
  // the way would not equal the one passed in.
  const std::string path = (dir / "." / "out.pdf").string();
  const auto result = write_pdf_file(*document, path);
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->path, path);
  // Encoding the same document again must give the same bytes, or this comparison with the written
  // file would not hold.
  EXPECT_EQ(read_file(dir / "out.pdf"), encode_pdf(*document));
  EXPECT_EQ(result->bytes, encode_pdf(*document).size());
  // Nothing but the PDF is left in the folder: the temporary file was renamed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace virelda::pdf
