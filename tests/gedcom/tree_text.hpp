#pragma once
// Test helpers: GEDCOM lines written as text, so fixtures and expected trees
// read like the file they stand for. Only the forms the tests use: "level
// [@xref@] TAG[ value]", LF-separated; a line without a blank after its tag
// has no value, one with a trailing blank has an empty value.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "gedcom/node.hpp"

namespace virelda::gedcom::testing {

inline std::vector<Node> parse_tree_text(std::string_view text) {
  std::vector<Node> roots;
  std::vector<Node*> open;  // the last node seen at each depth
  int base_level = -1;      // a fixture may start below level 0
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty()) continue;
    const std::size_t level_end = line.find(' ');
    Node node;
    node.level = static_cast<std::uint8_t>(std::stoi(std::string(line.substr(0, level_end))));
    line.remove_prefix(level_end + 1);
    if (line.starts_with('@')) {
      const std::size_t xref_end = line.find('@', 1);
      node.xref = line.substr(0, xref_end + 1);
      line.remove_prefix(xref_end + 2);
    }
    const std::size_t tag_end = line.find(' ');
    node.tag = line.substr(0, tag_end);
    if (tag_end != std::string_view::npos) node.value = line.substr(tag_end + 1);
    if (base_level < 0) base_level = node.level;
    open.resize(static_cast<std::size_t>(node.level - base_level));
    std::vector<Node>& siblings = open.empty() ? roots : open.back()->children;
    siblings.push_back(std::move(node));
    open.push_back(&siblings.back());
  }
  return roots;
}

inline Node node_from_text(std::string_view text) { return parse_tree_text(text).front(); }

inline Document document_from_text(std::string_view text) {
  Document document;
  for (Node& node : parse_tree_text(text)) document.records.emplace_back(std::move(node));
  return document;
}

inline void append_tree_text(const Node& node, std::string& out) {
  out += std::to_string(node.level);
  if (node.xref.has_value()) out += " " + node.xref.str();
  out += " " + node.tag.str();
  if (node.value.has_value()) out += " " + node.value.str();
  out += '\n';
  for (const Node& c : node.children) append_tree_text(c, out);
}

inline std::string tree_text(const Node& node) {
  std::string out;
  append_tree_text(node, out);
  return out;
}

inline std::string tree_text(const Document& document) {
  std::string out;
  for (const Record& record : document.records) append_tree_text(*record, out);
  return out;
}

}  // namespace virelda::gedcom::testing
