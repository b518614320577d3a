/*
 * Reads and edits a record as a tree of lines; a line is found by scanning the direct children for
 * the first with the wanted tag. Adding or replacing a child sets its level from the parent and
 * renumbers its subtree, so a node can be built at any level beforehand. Long text goes in through
 * set_text, which cuts it at line breaks and then with split_for_conc, and full_text joins it
 * again. Pointers and references handed out lead into a children vector, so they last only until
 * that vector changes.
 */
#include "gedcom/node.hpp"

#include <algorithm>

#include "base/utf8.hpp"

namespace virelda::gedcom {

Node::Node(std::uint8_t line_level, std::string_view line_tag, std::optional<std::string_view> line_value)
    : level(line_level), tag(line_tag) {
  if (line_value) value = *line_value;
}

const Node* Node::child(std::string_view wanted) const {
  for (const Node& c : children)
    if (c.tag == wanted) return &c;
  return nullptr;
}

Node* Node::child(std::string_view wanted) {
  for (Node& c : children)
    if (c.tag == wanted) return &c;
  return nullptr;
}

std::string_view Node::child_value(std::string_view wanted) const {
  const Node* c = child(wanted);
  return c != nullptr ? c->value.view() : std::string_view();
}

std::vector<std::string> Node::child_values(std::string_view wanted) const {
  std::vector<std::string> values;
  // A matching line without a value still adds an empty text, so the result has one entry per
  // matching line.
  for (const Node& c : children)
    if (c.tag == wanted) values.emplace_back(c.value.view());
  return values;
}

std::size_t Node::count() const {
  std::size_t total = 1;
  for (const Node& c : children) total += c.count();
  return total;
}

// Works down from this node's own level, which must be right first; each child is numbered before
// its sub-lines are.
void Node::fix_levels() {
  for (Node& c : children) {
    c.level = static_cast<std::uint8_t>(level + 1);
    c.fix_levels();
  }
}

Node& Node::add_child(Node c) {
  c.level = static_cast<std::uint8_t>(level + 1);
  c.fix_levels();
  children.push_back(std::move(c));
  return children.back();
}

// The first child with the same tag is replaced where it stands, sub-lines included, so the line
// order holds; further children with that tag stay. Without a match the new child goes last.
Node& Node::replace_child(Node c) {
  c.level = static_cast<std::uint8_t>(level + 1);
  c.fix_levels();
  for (Node& existing : children) {
    if (existing.tag == c.tag.view()) {
      existing = std::move(c);
      return existing;
    }
  }
  children.push_back(std::move(c));
  return children.back();
}

void Node::set_child_value(std::string_view wanted, std::string_view raw) {
  const std::string_view trimmed = trim_unicode(raw);
  auto it = std::find_if(children.begin(), children.end(), [&](const Node& c) { return c.tag == wanted; });
  if (it == children.end()) {
    // The level 0 is provisional: add_child sets the real one.
    if (!trimmed.empty()) add_child(Node(0, wanted, trimmed));
    return;
  }
  if (!trimmed.empty()) {
    it->value = trimmed;
  } else if (!it->children.empty()) {
    it->value.reset();
  } else {
    children.erase(it);
  }
}

// With a value given, a line without a value matches the empty text, since both give an empty
// view.
std::size_t Node::remove_children(std::string_view wanted, std::optional<std::string_view> only_value) {
  const std::size_t before = children.size();
  std::erase_if(children,
                [&](const Node& c) { return c.tag == wanted && (!only_value || c.value.view() == *only_value); });
  return before - children.size();
}

std::size_t tag_order_position(std::span<const std::string_view> order, std::string_view tag) {
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == tag) return i;
  return order.size();
}

void Node::sort_children(std::span<const std::string_view> order) {
  if (order.empty()) return;
  // With two tags listed, those rank 0 and 1 and any other tag 2. The stable sort keeps lines of
  // equal rank, such as several NOTE lines, in their present order.
  std::stable_sort(children.begin(), children.end(), [&](const Node& a, const Node& b) {
    return tag_order_position(order, a.tag) < tag_order_position(order, b.tag);
  });
}

std::string Node::full_text() const {
  std::string text(value.view());
  for (const Node& c : children) {
    if (c.tag == "CONT") {
      text += '\n';
      text += c.value.view();
    } else if (c.tag == "CONC") {
      text += c.value.view();
    }
  }
  return text;
}

void Node::set_text(std::string_view raw) {
  // Old continuations must go, or full_text would append them to the new text.
  std::erase_if(children, [](const Node& c) { return c.tag == "CONT" || c.tag == "CONC"; });

  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  // One final line break is dropped: "a\n\n" becomes "a\n", which is stored as the value "a" and
  // one empty CONT.
  if (!text.empty() && text.back() == '\n') text.pop_back();

  std::vector<Node> continuation;
  const auto child_level = static_cast<std::uint8_t>(level + 1);
  std::size_t start = 0;
  bool first_line = true;
  while (true) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line =
        std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::vector<std::string> pieces = split_for_conc(line);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      // Only the first piece of the first line becomes the value. For "a\nb" that is "a", and "b"
      // becomes a CONT; a first line of 500 characters without blanks gives a value of 240 and
      // CONC pieces of 240 and 20.
      if (first_line && i == 0)
        value = pieces[i];
      else
        continuation.emplace_back(child_level, i == 0 ? "CONT" : "CONC", pieces[i]);
    }
    first_line = false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Continuations go before the other sub-lines, so they directly follow the line they continue.
  children.insert(children.begin(), std::make_move_iterator(continuation.begin()),
                  std::make_move_iterator(continuation.end()));
}

std::vector<std::string> split_for_conc(std::string_view line) {
  constexpr std::size_t kMaxCharacters = 240;
  std::vector<std::string> pieces;
  std::string_view rest = line;
  while (true) {
    // Byte offset just past the 240th character, and the last blank before it.
    std::size_t characters = 0;
    std::size_t pos = 0;
    std::size_t last_blank = std::string_view::npos;
    while (pos < rest.size() && characters < kMaxCharacters) {
      if (rest[pos] == ' ') last_blank = pos;
      base::next_code_point(rest, pos);
      ++characters;
    }
    if (pos >= rest.size()) {
      pieces.emplace_back(rest);
      return pieces;
    }
    // A piece cut before a blank starts with that blank, so a blank at offset 0 is no place to
    // cut: the piece would be empty and the loop would not advance. Without a later blank the cut
    // falls after 240 characters, between two code points.
    const std::size_t cut = (last_blank != std::string_view::npos && last_blank > 0) ? last_blank : pos;
    pieces.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut);
  }
}

std::string_view trim_unicode(std::string_view text) {
  // Most values have no white space at either end, and every value read is
  // trimmed: an ASCII byte that is no blank at each end settles it at once.
  const auto solid = [](char c) {
    // A byte from 0x80 up belongs to a multi-byte character, which may itself be a space, so it is
    // left to the decoding loops below.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x80 && byte != ' ' && (byte < 0x09 || byte > 0x0D);
  };
  if (text.empty() || (solid(text.front()) && solid(text.back()))) return text;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!base::is_unicode_space(base::next_code_point(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Step back to the start of the last code point.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t probe = start;
    const char32_t cp = base::next_code_point(text, probe);
    // Decoding from `start` must end exactly at `end`; otherwise these bytes are not one whole
    // character, and trimming stops there.
    if (probe != end || !base::is_unicode_space(cp)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace virelda::gedcom
