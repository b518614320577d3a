/*
 * Checks that a title and a JSON text can be put into the viewer page without either breaking the
 * HTML around it. The template is checked first for its two placeholders, then filled directly
 * with awkward strings, and last filled through write_html_site from a parsed tree. The helpers
 * cut the title and data elements back out of the finished page as plain text, so the tests
 * compare what was really written and parse the data again as JSON.
 */
#include "package/html_site.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "gedcom/reader.hpp"
#include "package/viewer_page.hpp"

namespace virelda::package {
namespace {

constexpr std::string_view kDataOpen = R"(<script id="data" type="application/json">)";

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  // Searching on from at + 1 also counts overlapping matches.
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// What a browser's HTML parser takes for the data element's text: everything
// up to the first "</script" after its start tag.
std::string data_element(std::string_view page) {
  // Relies on the start tag being present, which the template test below establishes.
  const std::size_t start = page.find(kDataOpen) + kDataOpen.size();
  return std::string(page.substr(start, page.find("</script", start) - start));
}

std::string title_element(std::string_view page) {
  // 7 is the length of "<title>".
  const std::size_t start = page.find("<title>") + 7;
  return std::string(page.substr(start, page.find("</title>") - start));
}

TEST(ViewerPage, HoldsEachPlaceholderOnceTheTitleFirst) {
  const std::string_view page = viewer_page_template();
  EXPECT_EQ(count_of(page, kTitlePlaceholder), 1U);
  EXPECT_EQ(count_of(page, kDataPlaceholder), 1U);
  EXPECT_NE(page.find("<title>__TITLE__</title>"), std::string_view::npos);
  EXPECT_NE(page.find(std::string(kDataOpen) + "__DATA__</script>"), std::string_view::npos);
  EXPECT_LT(page.find(kTitlePlaceholder), page.find(kDataPlaceholder));
}

// The last two fields are the expected element texts after escaping, compared byte for byte.
struct FillCase {
  std::string title;
  std::string data;
  std::string title_element;
  std::string data_element;
};

TEST(FillViewerPage, EscapesTitleForHtmlAndDataForTheScriptElement) {
  const std::vector<FillCase> cases = {
      {R"(A & <B> "q" 'a')", "{}", R"(A &amp; &lt;B&gt; "q" 'a')", "{}"},
      {"__DATA__", R"({"t":"__TITLE__"})", "__DATA__", R"({"t":"__TITLE__"})"},
      {"t", R"({"n":"</script><b>"})", "t", R"({"n":"<\/script><b>"})"},
      {"t", R"({"n":"<!--<script>","m":"<!-","o":"<<!--"})", "t",
       R"({"n":"<\u0021--<script>","m":"<!-","o":"<<\u0021--"})"},
      {"t", R"({"n":"<</<!--</"})", "t", R"({"n":"<<\/<\u0021--<\/"})"},
  };
  for (const FillCase& c : cases) {
    const std::string page = fill_viewer_page(c.title, c.data);
    EXPECT_EQ(title_element(page), c.title_element) << c.title;
    EXPECT_EQ(data_element(page), c.data_element) << c.data;
    // Both escapes are valid JSON string escapes, so the parsed value is the same as before.
    EXPECT_EQ(nlohmann::json::parse(data_element(page)), nlohmann::json::parse(c.data)) << c.data;
    // The length shows that nothing but the two placeholders was replaced.
    EXPECT_EQ(page.size(), viewer_page_template().size() - kTitlePlaceholder.size() - kDataPlaceholder.size() +
                               c.title_element.size() + c.data_element.size());
  }
}

TEST(WriteHtmlSite, NotesThatLookLikeMarkupComeBackUnchanged) {
  const std::string note = "Zie </script><script>alert(1)</script> en <!--<script> verder";
  auto doc = gedcom::parse_gedcom("0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Smit/\n1 NOTE " + note + "\n0 TRLR\n");
  ASSERT_TRUE(doc.has_value());
  // The plan is filled by hand, with the same tree as both its own document and the project's.
  PlannedPackage plan;
  plan.doc = *doc;
  plan.project.doc = *doc;
  const std::string page = write_html_site(plan, "Smit & co", "@I1@");
  EXPECT_EQ(title_element(page), "Smit &amp; co");
  const nlohmann::json site = nlohmann::json::parse(data_element(page));
  EXPECT_EQ(site["persons"][0]["n"][0], note);
  EXPECT_EQ(site["title"], "Smit & co");
  // The root is passed as a pointer, "@I1@", but stored without its @ signs.
  EXPECT_EQ(site["root"], "I1");
  // The page's own script still follows the data element.
  EXPECT_NE(page.find("\"use strict\"", page.find(kDataOpen)), std::string::npos);
}

}  // namespace
}  // namespace virelda::package
