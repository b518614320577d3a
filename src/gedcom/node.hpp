#pragma once
// The line tree: every GEDCOM line is one Node, its sub-lines are its children.
// There are no typed person or family objects; the whole program reads and
// edits records through these few operations.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/compact_string.hpp"

namespace virelda::gedcom {

struct Node {
  std::uint8_t level = 0;
  CompactString xref;   // with its at-signs; absent on all but records
  CompactString tag;    // exactly as written
  CompactString value;  // absent and empty are different
  std::vector<Node> children;

  Node() : tag("") {}
  Node(std::uint8_t level, std::string_view tag, std::optional<std::string_view> value = std::nullopt);

  // The first child with this tag, or nullptr.
  [[nodiscard]] const Node* child(std::string_view tag) const;
  [[nodiscard]] Node* child(std::string_view tag);
  // The first child's value; empty when there is none or it has no value.
  [[nodiscard]] std::string_view child_value(std::string_view tag) const;
  [[nodiscard]] std::vector<std::string> child_values(std::string_view tag) const;

  // Lines in this subtree, the node itself included.
  [[nodiscard]] std::size_t count() const;
  void fix_levels();
  Node& add_child(Node child);
  Node& replace_child(Node child);
  // Trims `value`; an empty result removes a leaf child or clears the value of
  // a child that has children of its own.
  void set_child_value(std::string_view tag, std::string_view value);
  std::size_t remove_children(std::string_view tag, std::optional<std::string_view> value = std::nullopt);
  // Stable reorder: tags in `order` first, in that order; all others after.
  void sort_children(std::span<const std::string_view> order);
  void sort_children(std::initializer_list<std::string_view> order) {
    sort_children(std::span<const std::string_view>(order.begin(), order.size()));
  }

  // The value with its CONT (new line) and CONC (no separator) continuations.
  [[nodiscard]] std::string full_text() const;
  // Stores a multi-line text as value, CONT and CONC children.
  void set_text(std::string_view text);

  friend bool operator==(const Node&, const Node&) = default;
};

// The line cut into pieces of at most 240 characters, preferring to cut before
// a blank so each further piece starts with it; the pieces join to the line.
[[nodiscard]] std::vector<std::string> split_for_conc(std::string_view line);

// Position of `tag` in `order`, or order.size() when it is absent.
[[nodiscard]] std::size_t tag_order_position(std::span<const std::string_view> order, std::string_view tag);

// Removes leading and trailing Unicode white space from UTF-8 text.
[[nodiscard]] std::string_view trim_unicode(std::string_view text);

}  // namespace virelda::gedcom
