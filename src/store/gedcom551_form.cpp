#include "store/gedcom551_form.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "gedcom/calendars.hpp"
#include "store/gedcom7_date.hpp"

namespace virelda::store {

using gedcom::Node;

namespace {

// A value that a 5.5.1 reader would take as a pointer. A line break never
// belongs in one, and writing it raw would start a new line in the file.
// The most characters gedcom::split_for_conc leaves in one piece.
constexpr std::size_t kConcCharacters = 240;

bool keeps_pointer_form(std::string_view text) { return is_pointer(text) && !has_line_break(text); }

// The text split at CR LF, LF and a lone CR, the terminators of a GEDCOM file.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Returns the first piece of `text` and appends the CONT and CONC lines that
// carry the rest: a CONT for every further line, a CONC for every further
// 240-character piece. An existing CONC keeps its first line whole.
std::string spread_text(std::string_view text, bool cut_first_line, std::uint8_t level, std::vector<Node>& out) {
  std::string first;
  const std::vector<std::string_view> lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> pieces = (i == 0 && !cut_first_line)
                                                ? std::vector<std::string>{std::string(lines[i])}
                                                : gedcom::split_for_conc(lines[i]);
    for (std::size_t j = 0; j < pieces.size(); ++j) {
      if (i == 0 && j == 0)
        first = pieces[j];
      else
        out.emplace_back(level, j == 0 ? "CONT" : "CONC", pieces[j]);
    }
  }
  return first;
}

// Whether spread_text would cut a value: a line break in it, or more bytes than
// a CONC piece takes characters.
bool needs_spreading(std::string_view text) { return text.size() > kConcCharacters || has_line_break(text); }

// Whether a word of the date is a GEDCOM 7 calendar word, which date_to_551
// alone turns into an escape.
bool has_calendar_word(std::string_view date) {
  for (std::size_t start = 0; start <= date.size();) {
    const std::size_t blank = std::min(date.find(' ', start), date.size());
    const std::string_view word = date.substr(start, blank - start);
    if (std::ranges::find(gedcom::kCalendarNames, word, &gedcom::CalendarName::word) != gedcom::kCalendarNames.end())
      return true;
    start = blank + 1;
  }
  return false;
}

// "INT date (phrase)" or "(phrase)": 5.5.1 has no PHRASE line under DATE.
void fold_date_phrase(Node& date) {
  auto phrase = std::find_if(date.children.begin(), date.children.end(),
                             [](const Node& c) { return c.tag == "PHRASE" && c.children.empty(); });
  if (phrase == date.children.end()) return;
  const std::string text(phrase->value.view());
  date.children.erase(phrase);
  const std::string_view own = gedcom::trim_unicode(date.value.view());
  date.value = own.empty() ? "(" + text + ")" : "INT " + std::string(own) + " (" + text + ")";
}

// Lines whose value 5.5.1 allows only as a pointer. Written without one, they
// stop other programs: Gramps refuses the whole file.
constexpr std::array<std::string_view, 11> kLinkTags = {"ALIA", "ANCI", "ASSO", "CHIL", "DESI", "FAMC",
                                                        "FAMS", "HUSB", "SUBM", "SUBN", "WIFE"};

bool is_void_link(const Node& line) {
  return line.value == kVoidPointer && std::ranges::find(kLinkTags, line.tag.view()) != kLinkTags.end();
}

// A line and its sub-lines as the text of a note, each with its level, tag
// and value as the file had them; the link's own void value is no content.
// A pointer inside a text has its at-signs doubled, as 5.5.1 text needs.
void append_lines_as_text(const Node& line, std::string& text) {
  if (!text.empty()) text += '\n';
  text += std::to_string(line.level);
  text += ' ';
  text += line.tag.view();
  if (line.value.has_value() && !is_void_link(line)) {
    text += ' ';
    const std::string_view value = line.value.view();
    if (is_pointer(value)) {
      for (const char c : value) text.append(c == '@' ? "@@" : std::string_view(&c, 1));
    } else {
      text += value;
    }
  }
  for (const Node& child : line.children) append_lines_as_text(child, text);
}

// A void link with sub-lines (a GEDCOM 7 FAMC @VOID@ with its PEDI, say) has
// no 5.5.1 form: it goes, and what its sub-lines say stays with the record as
// a note of its own.
void take_void_links(Node& line, std::vector<std::string>& texts) {
  std::erase_if(line.children, [&](const Node& child) {
    if (!is_void_link(child) || child.children.empty()) return false;
    std::string text;
    append_lines_as_text(child, text);
    texts.push_back(std::move(text));
    return true;
  });
  for (Node& child : line.children) take_void_links(child, texts);
}

void keep_void_links_as_notes(Node& record) {
  std::vector<std::string> texts;
  take_void_links(record, texts);
  for (const std::string& text : texts) {
    Node note(0, "NOTE");
    note.set_text(text);
    record.add_child(std::move(note));
  }
}

void drop_void_pointers(Node& line) {
  std::erase_if(line.children, [](const Node& c) { return c.value == kVoidPointer && c.children.empty(); });
  for (Node& c : line.children)
    if (c.value == kVoidPointer) c.value.reset();
}

}  // namespace

void node_to_551(Node& line) {
  if (line.level == 0) keep_void_links_as_notes(line);
  if (line.tag == "DATE") {
    // A tree read from a GEDCOM 7 file names calendars by word.
    if (line.value.has_value()) line.value = date_to_551(line.value.view());
    fold_date_phrase(line);
  }
  if (line.tag == "FILE") line.remove_children("FORM");
  drop_void_pointers(line);
  for (Node& c : line.children) node_to_551(c);

  const auto child_level = static_cast<std::uint8_t>(line.level + 1);
  std::vector<Node> children;
  const bool own_text =
      line.tag != "CONT" && line.tag != "CONC" && line.value.has_value() && !keeps_pointer_form(line.value.view());
  if (own_text) line.value = spread_text(line.value.view(), true, child_level, children);
  for (Node& c : line.children) {
    const bool cont = c.tag == "CONT" && c.value.has_value();
    const bool broken_conc = c.tag == "CONC" && has_line_break(c.value.view());
    if (!cont && !broken_conc) {
      children.push_back(std::move(c));
      continue;
    }
    std::vector<Node> more;
    c.value = spread_text(c.value.view(), cont, child_level, more);
    children.push_back(std::move(c));
    children.insert(children.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  line.children = std::move(children);
}

bool may_change_in_551(const Node& line) {
  if (line.tag == "DATE") {
    if (has_calendar_word(line.value.view()) || line.child("PHRASE") != nullptr) return true;
  }
  if (line.tag == "FILE" && line.child("FORM") != nullptr) return true;
  const bool own_text = line.tag != "CONT" && line.tag != "CONC" && line.value.has_value();
  if (own_text && !keeps_pointer_form(line.value.view()) && needs_spreading(line.value.view())) return true;
  return std::ranges::any_of(line.children, [](const Node& c) {
    if (c.value == kVoidPointer) return true;
    if (c.tag == "CONT" && c.value.has_value() && needs_spreading(c.value.view())) return true;
    if (c.tag == "CONC" && has_line_break(c.value.view())) return true;
    return may_change_in_551(c);
  });
}

void set_levels(Node& line, std::uint8_t level) {
  line.level = level;
  for (Node& c : line.children) set_levels(c, static_cast<std::uint8_t>(level + 1));
}

// A plain loop: find_first_of asks memchr about the two characters for every
// byte of every value, which showed up as a large part of a save.
bool has_line_break(std::string_view text) {
  return std::ranges::any_of(text, [](char c) { return c == '\r' || c == '\n'; });
}

bool is_pointer(std::string_view text) {
  return text.size() >= 3 && text.front() == '@' && text.back() == '@' && !text.starts_with("@#") &&
         text.find(' ') == std::string_view::npos;
}

void merge_conc(Node& line) {
  if (line.child("CONC") != nullptr) {
    std::string running(line.value.view());
    std::vector<Node> kept;
    kept.reserve(line.children.size());
    for (Node& c : line.children) {
      if (c.tag != "CONC") {
        kept.push_back(std::move(c));
      } else if (!kept.empty() && kept.back().tag == "CONT") {
        std::string joined(kept.back().value.view());
        joined += c.value.view();
        kept.back().value = joined;
      } else {
        running += c.value.view();
      }
    }
    line.children = std::move(kept);
    line.value = running;
  }
  for (Node& c : line.children) merge_conc(c);
}

}  // namespace virelda::store
