// Letters typeset and read back with poppler's tools: in each of the twelve
// languages the greeting and the questions come out as they were sent, and
// the scripts the built-in faces lack are set in the Noto faces that stand in
// for the Windows ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/utf8.hpp"
#include "letters/letter_document.hpp"
#include "pdf/poppler_tools.hpp"
#include "support/temp_dir.hpp"

namespace virelda::letters {
namespace {

using pdf::testing::pdf_fonts;
using pdf::testing::pdfinfo;
using pdf::testing::run_tool;
using virelda::testing::TempDir;

// The text without its white space, so that a line broken by the layout
// still matches, and without the direction marks pdftotext puts around a
// right-to-left run.
std::string squeezed(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = base::next_code_point(text, pos);
    const bool mark = c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    if (!base::is_unicode_space(c) && !mark) base::append_utf8(out, c);
  }
  return out;
}

struct Language {
  const char* lang;
  const char* greeting;
  const char* question;
  bool noto;  // set in a Noto face found among the system's fonts
};

constexpr Language kLanguages[] = {
    {"en", "Dear Anna,", "Where was Jan born?", false},  {"nl", "Beste Anna,", "Waar is Jan geboren?", false},
    {"fr", "Chère Anna,", "Où Jan est-il né ?", false},  {"de", "Liebe Anna,", "Wo wurde Jan geboren?", false},
    {"es", "Querida Anna:", "¿Dónde nació Jan?", false}, {"pt", "Querida Anna,", "Onde nasceu o Jan?", false},
    {"it", "Cara Anna,", "Dove è nato Jan?", false},     {"id", "Halo Anna,", "Di mana Jan lahir?", false},
    {"zh", "亲爱的安娜：", "扬出生在哪里？", true},      {"hi", "प्रिय अन्ना,", "जान का जन्म कहाँ हुआ था?", true},
    {"ar", "عزيزتي آنا", "أين ولد يان؟", true},          {"bn", "প্রিয় আনা,", "ইয়ান কোথায় জন্মেছিলেন?", true},
};

AskRequest letter_in(const Language& language) {
  return AskRequest{
      .lang = language.lang,
      .title = "Jan Smit",
      .subtitle = "1850",
      .persons = {{.title = "Jan", .portrait = {}, .facts = {{"Geboren", ""}}, .questions = {language.question}}},
      .labels = {{"questions", "?"}},
      .letter = Letter{{"Piet"}, {"Anna"}, "2024", std::string(language.greeting) + "\n\n…"}};
}

TEST(LetterPdf, TheTwelveLanguagesComeOutAsSent) {
  const pdf::TypstEngine engine = pdf::testing::engine();
  TempDir dir;
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.lang);
    auto document = letter_document(engine, letter_in(language), false);
    ASSERT_TRUE(document) << document.error();
    const auto file = dir.write(std::string(language.lang) + ".pdf", pdf::encode_pdf(*document));
    EXPECT_EQ(pdfinfo(file, "Pages"), "2");
    const std::string text = squeezed(run_tool({"pdftotext", "-enc", "UTF-8", file.string(), "-"}));
    EXPECT_NE(text.find(squeezed(language.greeting)), std::string::npos) << text;
    EXPECT_NE(text.find(squeezed(language.question)), std::string::npos) << text;
    const std::vector<std::string> fonts = pdf_fonts(file);
    const bool noto = std::ranges::any_of(fonts, [](const std::string& name) { return name.starts_with("Noto"); });
    EXPECT_EQ(noto, language.noto) << ::testing::PrintToString(fonts);
  }
}

}  // namespace
}  // namespace virelda::letters
