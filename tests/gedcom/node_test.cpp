/*
 * Covers the building blocks of the GEDCOM tree: the optional string used for values, Unicode
 * trimming, edits on a Node and its children, the splitting of long text, and a Document whose
 * copies share records. The Node tests rest on the earlier parts, since a value may be absent or
 * empty and set_child_value trims what it stores. Levels follow from a node's place in the tree,
 * so add_child and replace_child are expected to correct them. The Document tests then show that
 * edit() separates a record from the copies that share it.
 */
#include "gedcom/node.hpp"

#include <gtest/gtest.h>

#include "base/utf8.hpp"
#include "gedcom/document.hpp"

namespace virelda::gedcom {
namespace {

// Goes through add_child, so the children end up at level 1 whatever level they were made with.
Node with_children(std::initializer_list<Node> children) {
  Node n(0, "INDI");
  for (const Node& c : children) n.add_child(c);
  return n;
}

TEST(CompactString, KeepsAbsentEmptyShortAndLongApart) {
  CompactString absent;
  CompactString empty("");
  CompactString shortText("BIRT");
  const std::string long_text(100, 'x');
  CompactString longText(long_text);
  EXPECT_FALSE(absent.has_value());
  EXPECT_TRUE(empty.has_value());
  // An absent value and an empty one are different states, and absent does not compare equal to ""
  // either. Node relies on this to tell a line without a value from one with an empty value.
  EXPECT_NE(absent, empty);
  EXPECT_FALSE(absent == "");
  EXPECT_EQ(shortText.view(), "BIRT");
  EXPECT_EQ(longText.view(), long_text);
  CompactString copy = longText;
  EXPECT_EQ(copy, longText);
  CompactString moved = std::move(copy);
  EXPECT_EQ(moved.view(), long_text);
  // Assigning a short text over a long one, and then nullopt over that, must leave nothing of the
  // former value behind.
  moved = "short";
  EXPECT_EQ(moved.view(), "short");
  moved = std::nullopt;
  EXPECT_FALSE(moved.has_value());
}

// Unicode white space at either end goes, whatever stands at the other end.
TEST(TrimUnicode, TakesWhiteSpaceOffBothEnds) {
  // White space can take several bytes in UTF-8 (U+00A0 two, U+3000 three), so trimming has to
  // work by character. The accented letters show that other multi-byte characters at the ends stay
  // whole.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"1 JAN 1900", "1 JAN 1900"},       {"  ABT 1900\t", "ABT 1900"}, {"\u00a0Gent", "Gent"}, {"Gent\u3000", "Gent"},
      {"\u00e9t\u00e9", "\u00e9t\u00e9"}, {"\r\n x \u2003", "x"},       {" \u00a0 ", ""},       {"", ""},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim_unicode(text), trimmed) << text;
}

TEST(Node, ChildValueReadsOnlyTheFirstChildWithTheTag) {
  Node birth_without_value(1, "BIRT");
  Node birth_with_value(1, "BIRT", "Y");
  Node n = with_children({birth_without_value, birth_with_value});
  // The first BIRT has no value, and the "Y" of the second is not used instead. A missing tag
  // gives "" as well, so child_value alone cannot tell the two apart; child_values lists one entry
  // for each matching child.
  EXPECT_EQ(n.child_value("BIRT"), "");
  EXPECT_EQ(n.child_values("BIRT"), (std::vector<std::string>{"", "Y"}));
  EXPECT_EQ(n.child_value("DEAT"), "");
}

TEST(Node, SetChildValue) {
  Node leaf(1, "NOTE", "old");
  Node branch(1, "BIRT", "Y");
  branch.add_child(Node(2, "DATE", "1900"));
  Node n = with_children({leaf, branch});

  n.set_child_value("NOTE", " \t\u00a0");  // blanks only: the leaf goes
  EXPECT_EQ(n.child("NOTE"), nullptr);
  n.set_child_value("BIRT", "  ");  // the branch stays, without a value
  ASSERT_NE(n.child("BIRT"), nullptr);
  EXPECT_FALSE(n.child("BIRT")->value.has_value());
  EXPECT_EQ(n.child("BIRT")->children.size(), 1u);
  // The stored value is trimmed, and the new child gets level 1 because its parent is at level 0.
  n.set_child_value("SEX", "  M\u2003");
  EXPECT_EQ(n.child_value("SEX"), "M");
  EXPECT_EQ(n.child("SEX")->level, 1);
  // A blank value for a tag that is not there creates no line.
  n.set_child_value("TITL", "");
  EXPECT_EQ(n.child("TITL"), nullptr);
}

TEST(Node, ReplaceChildReplacesTheFirstInPlace) {
  Node n = with_children({Node(1, "NOTE", "a"), Node(1, "SEX", "M"), Node(1, "NOTE", "b")});
  // The new node comes with level 5 and is set to 1 to fit its parent. It takes index 0, while the
  // second NOTE at index 2 keeps its value.
  n.replace_child(Node(5, "NOTE", "new"));
  ASSERT_EQ(n.children.size(), 3u);
  EXPECT_EQ(n.children[0].value, "new");
  EXPECT_EQ(n.children[0].level, 1);
  EXPECT_EQ(n.children[2].value, "b");
  // There is no FAMS to replace, so the node is added at the end.
  n.replace_child(Node(0, "FAMS", "@F1@"));
  EXPECT_EQ(n.children.back().tag, "FAMS");
}

TEST(Node, AddChildFixesLevelsThroughTheSubtree) {
  Node deep(0, "BIRT");
  Node date(0, "DATE", "1900");
  date.add_child(Node(0, "TIME", "12:00"));
  // Pushing straight into children skips the level correction, so DATE is still at 0 and its TIME
  // at 1. The add_child below must therefore renumber the whole subtree to 2, 3 and 4, not just
  // the top node.
  deep.children.push_back(date);
  Node parent(1, "EVEN");
  parent.add_child(deep);
  EXPECT_EQ(parent.children[0].level, 2);
  EXPECT_EQ(parent.children[0].children[0].level, 3);
  EXPECT_EQ(parent.children[0].children[0].children[0].level, 4);
  // The count includes the node itself: EVEN, BIRT, DATE and TIME.
  EXPECT_EQ(parent.count(), 4u);
}

TEST(Node, RemoveChildrenWithEmptyValueTakesAbsentAndEmpty) {
  Node n = with_children({Node(1, "NOTE"), Node(1, "NOTE", ""), Node(1, "NOTE", "x"), Node(1, "SEX", "")});
  // An empty text as second argument matches both the NOTE without a value and the one with "".
  // Leaving the argument out, as further down, removes by tag alone.
  EXPECT_EQ(n.remove_children("NOTE", ""), 2u);
  ASSERT_EQ(n.children.size(), 2u);
  EXPECT_EQ(n.children[0].value, "x");
  EXPECT_EQ(n.remove_children("NOTE"), 1u);
}

TEST(Node, SortChildrenIsStableByTagList) {
  Node n = with_children({Node(1, "TITL"), Node(1, "NOTE"), Node(1, "FILE"), Node(1, "_X"), Node(1, "FORM")});
  Node unchanged = n;
  n.sort_children({});
  EXPECT_EQ(n, unchanged);
  // Listed tags come first, in the order of the list. NOTE and _X are not listed, so they follow
  // in the order they already had.
  n.sort_children({"FILE", "FORM", "TITL"});
  std::vector<std::string> tags;
  for (const Node& c : n.children) tags.push_back(c.tag.str());
  EXPECT_EQ(tags, (std::vector<std::string>{"FILE", "FORM", "TITL", "NOTE", "_X"}));
}

TEST(Node, SetTextAndFullText) {
  struct Case {
    std::string text;
    std::string value;
    std::vector<std::pair<std::string, std::string>> lines;
    std::string full;
  };
  const std::string long_line = std::string(240, 'a') + "bcd";
  // The line breaks recognised are \n and \r\n; a lone \r stays inside the value. A break at the
  // end of the text adds no line, so "A\n\nB\n" reads back as "A\n\nB". A line of 243 characters
  // keeps 240 in the value and puts the other 3 in a CONC.
  const Case cases[] = {
      {"", "", {}, ""},
      {"A\n\nB\n", "A", {{"CONT", ""}, {"CONT", "B"}}, "A\n\nB"},
      {"A\r\nB", "A", {{"CONT", "B"}}, "A\nB"},
      {"A\rB", "A\rB", {}, "A\rB"},
      {long_line, std::string(240, 'a'), {{"CONC", "bcd"}}, long_line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Node n(1, "NOTE", "old");
    // The old continuation must disappear, while the SOUR must survive and come after the new text
    // lines.
    n.add_child(Node(2, "CONT", "stale"));
    n.add_child(Node(2, "SOUR", "@S1@"));
    n.set_text(c.text);
    ASSERT_TRUE(n.value.has_value());
    EXPECT_EQ(n.value, c.value);
    // The extra child is the SOUR. The assertion stops the test here on a mismatch, so the loop
    // cannot index past the end.
    ASSERT_EQ(n.children.size(), c.lines.size() + 1);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(n.children[i].tag, c.lines[i].first);
      EXPECT_EQ(n.children[i].value, c.lines[i].second);
      EXPECT_EQ(n.children[i].level, 2);
    }
    EXPECT_EQ(n.children.back().tag, "SOUR");
    EXPECT_EQ(n.full_text(), c.full);
  }
}

TEST(SplitForConc, CutsAt240CharactersPreferringBlanks) {
  EXPECT_EQ(split_for_conc(std::string(240, 'x')).size(), 1u);
  EXPECT_EQ(split_for_conc(""), (std::vector<std::string>{""}));
  auto hard = split_for_conc(std::string(241, 'x'));
  ASSERT_EQ(hard.size(), 2u);
  EXPECT_EQ(hard[1], "x");
  std::string accented;
  for (int i = 0; i < 241; ++i) accented += "\u00e9";  // two bytes, one character
  auto multi = split_for_conc(accented);
  ASSERT_EQ(multi.size(), 2u);
  // The limit counts characters, not bytes: 241 letters of two bytes leave one whole letter for
  // the second piece, never half of one.
  EXPECT_EQ(multi[1], "\u00e9");

  std::string words;
  while (words.size() < 1000) words += "word ";
  auto pieces = split_for_conc(words);
  std::string joined;
  // A cut falls before a blank, so a later piece starts with it. No blank is dropped or added,
  // which is why joining the pieces gives the input back exactly.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_LE(base::count_code_points(pieces[i]), 240u);
    if (i > 0) {
      EXPECT_EQ(pieces[i][0], ' ');
    }
    joined += pieces[i];
  }
  EXPECT_EQ(joined, words);
  // A blank only at the very start does not count as a place to cut.
  auto leading = split_for_conc(" " + std::string(300, 'y'));
  EXPECT_EQ(base::count_code_points(leading[0]), 240u);
}

TEST(Document, FindRecordMatchesTheWholeXref) {
  Document doc;
  Node person(0, "INDI");
  person.xref = "@I1@";
  doc.records.emplace_back(person);
  EXPECT_EQ(find_record(doc.records, "I1"), nullptr);
  ASSERT_NE(find_record(doc.records, "@I1@"), nullptr);
}

TEST(Document, CopiesShareRecordsUntilOneIsEdited) {
  Document doc;
  for (int i = 0; i < 3; ++i) doc.records.emplace_back(Node(0, "INDI"));
  Document snapshot = doc;
  EXPECT_TRUE(snapshot.records[1].shares_with(doc.records[1]));
  doc.records[1].edit().add_child(Node(1, "SEX", "F"));
  EXPECT_FALSE(snapshot.records[1].shares_with(doc.records[1]));
  EXPECT_TRUE(snapshot.records[0].shares_with(doc.records[0]));
  EXPECT_EQ(snapshot.records[1]->children.size(), 0u);
  EXPECT_EQ(doc.records[1]->children.size(), 1u);
  // Three records plus the one new SEX line make 4. The snapshot still counts 3, because edit()
  // gave doc its own copy of record 1.
  EXPECT_EQ(doc.count(), 4u);
  EXPECT_EQ(snapshot.count(), 3u);
  doc.records[1].edit().children.clear();  // counted again after an edit
  EXPECT_EQ(doc.count(), 3u);
}

}  // namespace
}  // namespace virelda::gedcom
