// Letters typeset and read back with poppler's tools: in each of the twelve
// languages the greeting and the questions come out as they were sent, and
// the scripts the built-in faces lack are set in the Noto faces that stand in
// for the Windows ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/product.hpp"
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

// One enquiry as the questions view sends it, in each language: the letter
// with both addresses and a body of wrapped and typed lines, the sheet with
// its title, subtitle, kinship boxes, facts and questions. A Latin name, a
// year range and an address stand in every language, Arabic included.
struct Enquiry {
  const char* lang;
  const char* dear;
  const char* about;  // with "Joseph Patrick Kennedy Jr. (1915–1944)"
  const char* intro;  // with "Robert F. Kennedy Jr."
  const char* facts;
  const char* questions;
  const char* born;
  const char* kin;
};

constexpr Enquiry kEnquiries[] = {
    {"en", "Dear Robert,", "I am looking for more about Joseph Patrick Kennedy Jr. (1915–1944).",
     "I am Robert F. Kennedy Jr.", "What I already know", "My questions", "Born", "How we are related"},
    {"nl", "Beste Robert,", "Ik zoek meer over Joseph Patrick Kennedy Jr. (1915–1944).", "Ik ben Robert F. Kennedy Jr.",
     "Wat ik al weet", "Mijn vragen", "Geboren", "Hoe we familie zijn"},
    {"zh", "亲爱的Robert：", "我正在整理我们家族的家谱，想了解一些关于Joseph Patrick Kennedy Jr. (1915–1944)的信息。",
     "我叫Robert F. Kennedy Jr.。", "我已经知道的", "我的问题", "出生", "我们的亲属关系"},
    {"hi", "प्रिय Robert,",
     "मैं हमारे परिवार का वंश-वृक्ष बना रहा हूँ और Joseph Patrick Kennedy Jr. (1915–1944) के बारे में जानकारी ढूँढ रहा हूँ।",
     "मेरा नाम Robert F. Kennedy Jr. है।", "जो मुझे पहले से पता है", "मेरे प्रश्न", "जन्म", "हमारा पारिवारिक संबंध"},
    {"es", "Querido Robert:",
     "Estoy haciendo el árbol genealógico de nuestra familia y busco información sobre Joseph Patrick Kennedy Jr. "
     "(1915–1944).",
     "Me llamo Robert F. Kennedy Jr.", "Lo que ya sé", "Mis preguntas", "Nacimiento", "Nuestro parentesco"},
    {"ar", "عزيزي \u2068Robert\u2069،",
     "أعمل على إعداد شجرة عائلتنا، وأبحث عن معلومات عن \u2068Joseph Patrick Kennedy Jr. (1915–1944)\u2069.",
     "اسمي \u2068Robert F. Kennedy Jr.\u2069", "ما أعرفه حتى الآن", "أسئلتي", "الولادة", "صلة القرابة بيننا"},
    {"fr", "Cher Robert,",
     "Je fais l'arbre généalogique de notre famille et je cherche des informations sur Joseph Patrick Kennedy Jr. "
     "(1915–1944).",
     "Je m'appelle Robert F. Kennedy Jr.", "Ce que je sais déjà", "Mes questions", "Naissance",
     "Notre lien de parenté"},
    {"bn", "প্রিয় Robert,",
     "আমি আমাদের পরিবারের বংশতালিকা তৈরি করছি এবং Joseph Patrick Kennedy Jr. (1915–1944) সম্পর্কে তথ্য খুঁজছি।",
     "আমার নাম Robert F. Kennedy Jr.।", "আমি যা আগে থেকেই জানি", "আমার প্রশ্ন", "জন্ম", "আমাদের আত্মীয়তা"},
    {"pt", "Querido Robert,",
     "Estou fazendo a árvore genealógica da nossa família e procuro informações sobre Joseph Patrick Kennedy Jr. "
     "(1915–1944).",
     "Meu nome é Robert F. Kennedy Jr.", "O que já sei", "Minhas perguntas", "Nascimento", "Nosso parentesco"},
    {"id", "Halo Robert,",
     "Saya sedang menyusun silsilah keluarga kita dan mencari informasi tentang Joseph Patrick Kennedy Jr. "
     "(1915–1944).",
     "Nama saya Robert F. Kennedy Jr.", "Yang sudah saya ketahui", "Pertanyaan saya", "Lahir",
     "Hubungan keluarga kita"},
    {"de", "Lieber Robert,",
     "Ich erstelle den Stammbaum unserer Familie und suche Informationen über Joseph Patrick Kennedy Jr. (1915–1944).",
     "Ich heiße Robert F. Kennedy Jr.", "Was ich schon weiß", "Meine Fragen", "Geburt", "Wie wir verwandt sind"},
    {"it", "Caro Robert,",
     "Sto facendo l'albero genealogico della nostra famiglia e cerco informazioni su Joseph Patrick Kennedy Jr. "
     "(1915–1944).",
     "Mi chiamo Robert F. Kennedy Jr.", "Quello che so già", "Le mie domande", "Nascita", "La nostra parentela"},
};

AskRequest enquiry_in(const Enquiry& e) {
  const std::string lang = e.lang;
  // The date line as the view writes it: the town set apart in an Arabic
  // letter, the date in the letter's language.
  const std::string date = lang == "ar" ? "\u2068London\u2069, 18 ديسمبر 2026" : "London, 18 December 2026";
  const std::string body = std::string(e.dear) + "\n\n" + e.about + " " + e.intro + " " + e.about +
                           "\n\n- 25 July 1915\n- Hull, Plymouth County\n\nCaroline\nBuckingham Palace";
  return AskRequest{
      .lang = lang,
      .title = "Joseph Patrick Kennedy Jr. (1915–1944)",
      .subtitle = "Robert F. Kennedy Jr. · Caroline Bouvier Kennedy · 18 December 2026",
      .persons = {{.title = "Joseph Patrick Kennedy Jr. (1915–1944)",
                   .portrait = {},
                   .facts = {{e.born, "25 July 1915, Hull, Plymouth County, Massachusetts, United States of America"},
                             {e.born, ""}},
                   .questions = {e.about, e.intro}}},
      .kin = Kin{.top = {"Joseph Patrick Kennedy & Rose Elizabeth Fitzgerald", "1888–1969 · 1890–1995"},
                 .left = {{"John Fitzgerald Kennedy", "1917–1963"}, {"Caroline Bouvier Kennedy", "1957"}},
                 .right = {{"Robert Francis Kennedy", "1925–1968"}, {"Robert F. Kennedy Jr.", "1954"}},
                 .caption = e.about,
                 .svg = "",
                 .w = 0,
                 .h = 0},
      .labels = {{"facts", e.facts}, {"kin", e.kin}, {"questions", e.questions}},
      .contact = "Caroline Bouvier Kennedy · +44 20 7930 4832 · Buckingham Palace, London SW1A 1AA",
      .letter = Letter{{"Caroline Bouvier Kennedy", "Buckingham Palace", "London SW1A 1AA", "United Kingdom"},
                       {"Robert F. Kennedy Jr.", "10 Park Avenue", "New York, NY 10022", "USA"},
                       date,
                       body}};
}

TEST(LetterPdf, EveryLanguagePrintsWithoutAWordOverAnother) {
  const pdf::TypstEngine engine = pdf::testing::engine();
  TempDir dir;
  for (const Enquiry& e : kEnquiries) {
    SCOPED_TRACE(e.lang);
    auto document = letter_document(engine, enquiry_in(e), true);
    ASSERT_TRUE(document) << document.error();
    const auto file = dir.write(std::string(e.lang) + ".pdf", pdf::encode_pdf(*document));
    EXPECT_EQ(pdf::testing::pdf_complaints(file), "");
    const std::vector<std::string> overlaps = pdf::testing::overlapping_words(file);
    EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " overlaps, the first: " << overlaps.front();
    // The address, the name and the years read in their own order in every
    // language, right to left around them or not.
    const std::string text = squeezed(run_tool({"pdftotext", "-enc", "UTF-8", file.string(), "-"}));
    for (const char* kept : {"10ParkAvenue", "RobertF.KennedyJr.", "(1915–1944)", "1888–1969", "London"}) {
      EXPECT_NE(text.find(kept), std::string::npos) << kept << " in " << text;
    }
    for (const char* turned : {"ParkAvenue10", ".RobertF.KennedyJr", "1944–1915", "1969–1888"}) {
      EXPECT_EQ(text.find(turned), std::string::npos) << turned << " in " << text;
    }
  }
}

// The left edge of the first word on the page that holds `text`, in points;
// pdftotext keeps the direction marks and joins a run of them into a word.
double left_of(const std::vector<pdf::testing::WordBox>& page, std::string_view text) {
  for (const pdf::testing::WordBox& word : page) {
    if (word.text.find(text) != std::string::npos) return word.x_min;
  }
  ADD_FAILURE() << text << " not on the page";
  return 0;
}

// An Arabic letter reads from the right. The view writes a fact as the
// language's own phrase with the date and the place set apart, and the line
// of descent as a chain of names from the father to the writer: each reads
// right to left as a whole, the date before the place and the father before
// the writer and the mother, with every name in its own direction.
TEST(LetterPdf, AnArabicLetterReadsItsComposedLinesFromTheRight) {
  const pdf::TypstEngine engine = pdf::testing::engine();
  TempDir dir;
  const std::string fsi = "\u2068";
  const std::string pdi = "\u2069";
  const auto unit = [&](const std::string& text) { return fsi + text + pdi; };
  const std::string chain = "\u2067" + unit("John Kennedy") + " ← " + unit("أنا") + pdi;
  AskRequest request{
      .lang = "ar",
      .title = "Joseph Patrick Kennedy Jr.",
      .subtitle = "",
      .persons = {{.title = "Joseph Patrick Kennedy Jr.",
                   .portrait = {},
                   .facts = {{"الولادة", unit("25 يوليو 1915") + "، " + unit("Hull (Plymouth County)")},
                             {"الوالدان", unit("Joseph Patrick Kennedy") + " و " + unit("Rose Elizabeth Fitzgerald")}},
                   .questions = {}}},
      .labels = {{"facts", "ما أعرفه حتى الآن"}},
      .letter = Letter{{"Caroline"}, {"Robert"}, "2026", "نسبي: " + chain + "."}};
  auto document = letter_document(engine, request, false);
  ASSERT_TRUE(document) << document.error();
  const auto file = dir.write("ar.pdf", pdf::encode_pdf(*document));
  const std::vector<std::vector<pdf::testing::WordBox>> pages = pdf::testing::word_boxes(file);
  ASSERT_EQ(pages.size(), 2U);
  EXPECT_LT(left_of(pages[0], "←"), left_of(pages[0], "John"));
  EXPECT_LT(left_of(pages[1], "Hull"), left_of(pages[1], "1915"));
  EXPECT_LT(left_of(pages[1], "(Plymouth"), left_of(pages[1], "County)"));
  EXPECT_LT(left_of(pages[1], "Rose"), left_of(pages[1], "Joseph"));
}

// A line the writer ended with Enter is set as far below the one before it
// as a line the paragraph wrapped.
TEST(LetterPdf, TypedLinesAreSetAsFarApartAsWrappedOnes) {
  const pdf::TypstEngine engine = pdf::testing::engine();
  TempDir dir;
  std::string paragraph;
  for (int i = 0; i < 60; ++i) paragraph += "wrapped ";
  AskRequest request{
      .lang = "en",
      .title = "Jan Smit",
      .subtitle = "1850",
      .labels = {{"questions", "?"}},
      .letter = Letter{{"Piet"}, {"Anna"}, "2024", "Dear Anna,\n\n" + paragraph + "\n\ntypedA\ntypedB\ntypedC"}};
  auto document = letter_document(engine, request, false);
  ASSERT_TRUE(document) << document.error();
  const auto file = dir.write("typed.pdf", pdf::encode_pdf(*document));
  const std::vector<std::vector<pdf::testing::WordBox>> pages = pdf::testing::word_boxes(file);
  ASSERT_FALSE(pages.empty());
  std::vector<double> wrapped;
  std::vector<double> typed;
  for (const pdf::testing::WordBox& word : pages.front()) {
    if (word.text == "wrapped" && (wrapped.empty() || word.y_min > wrapped.back() + 1)) wrapped.push_back(word.y_min);
    if (word.text.starts_with("typed")) typed.push_back(word.y_min);
  }
  ASSERT_GE(wrapped.size(), 3U);
  ASSERT_EQ(typed.size(), 3U);
  const double pitch = wrapped[1] - wrapped[0];
  EXPECT_NEAR(typed[1] - typed[0], pitch, 0.1);
  EXPECT_NEAR(typed[2] - typed[1], pitch, 0.1);
}

// Sheets for persons with one to fourteen facts put the heading of their
// questions at every height of a page: it always stands on the page of its
// first question, never alone at the foot of the page before.
TEST(LetterPdf, AHeadingStaysWithWhatFollowsIt) {
  const pdf::TypstEngine engine = pdf::testing::engine();
  TempDir dir;
  AskRequest request{.lang = "en", .title = "Jan Smit", .subtitle = "1850", .labels = {{"questions", "QUESTIONS"}}};
  for (std::size_t n = 1; n <= 14; ++n) {
    request.persons.push_back({.title = "Person " + std::to_string(n),
                               .portrait = {},
                               .facts = std::vector<Fact>(n, Fact{.label = "Born", .value = "1850"}),
                               .questions = {"Where was " + std::to_string(n) + " born?"}});
  }
  auto document = letter_document(engine, request, false);
  ASSERT_TRUE(document) << document.error();
  const auto file = dir.write("sheets.pdf", pdf::encode_pdf(*document));
  const std::vector<std::vector<pdf::testing::WordBox>> pages = pdf::testing::word_boxes(file);
  ASSERT_GT(pages.size(), 3U);
  for (std::size_t page = 0; page < pages.size(); ++page) {
    // The lowest word of the page above its footer, which holds only the
    // watermark here.
    const pdf::testing::WordBox* lowest = nullptr;
    for (const pdf::testing::WordBox& word : pages[page]) {
      if (word.text != base::product::kWatermark && (lowest == nullptr || word.y_max > lowest->y_max)) lowest = &word;
    }
    ASSERT_NE(lowest, nullptr) << "page " << page + 1;
    EXPECT_NE(lowest->text, "QUESTIONS") << "page " << page + 1;
  }
}

}  // namespace
}  // namespace virelda::letters
