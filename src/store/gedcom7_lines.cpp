// The per-line half of the GEDCOM 7 output: what happens to each line below a
// record, whatever record it is in.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/ascii_case.hpp"
#include "base/utf8.hpp"
#include "gedcom/events.hpp"
#include "store/crop.hpp"
#include "store/gedcom551_form.hpp"
#include "store/gedcom7_date.hpp"
#include "store/gedcom7_out.hpp"

namespace virelda::store {

using gedcom::Node;

namespace {

constexpr std::array<std::string_view, 5> kExtensionTags = {"_PHASE", "_KIND", "_ORIG", "_FROM", "_DATE"};

// A pointer never holds a line break; written raw, one would start a new line.
bool is_text(const gedcom::CompactString& value) {
  return value.has_value() && (!is_pointer(value.view()) || has_line_break(value.view()));
}

bool is_blank(std::string_view text) { return gedcom::trim_unicode(text).empty(); }

std::string_view without_leading_blanks(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : line.substr(start);
}

// GEDCOM 7 escapes only a leading "@"; 5.5.1 doubled every one.
void unescape_at_signs(Node& line) {
  const std::string_view value = line.value.view();
  if (is_pointer(value) || value.find("@@") == std::string_view::npos) return;
  std::string text;
  text.reserve(value.size() + 1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    text += value[i];
    if (value[i] == '@' && i + 1 < value.size() && value[i + 1] == '@') ++i;
  }
  if (text.starts_with('@')) text.insert(text.begin(), '@');
  line.value = text;
}

std::string sex_code(std::string_view value) {
  const std::string code = base::ascii_upper(gedcom::trim_unicode(value));
  return (code == "F" || code == "M" || code == "U" || code == "X") ? code : "U";
}

void date_to_gedcom7_line(Node& date) {
  Gedcom7Date converted = date_to_gedcom7(date.value.view());
  if (converted.date)
    date.value = *converted.date;
  else
    date.value.reset();
  if (!converted.phrase) return;
  drop_phrase_children(date);
  date.add_child(Node(0, "PHRASE", *converted.phrase));
}

// A 5.5.1 citation may name its source in free text. GEDCOM 7 needs a
// pointer, so the citation points nowhere and the text becomes its note.
void citation_to_gedcom7(Node& citation) {
  const std::string text = citation.full_text();
  citation.value = kVoidPointer;
  drop_cont_children(citation);
  if (is_blank(text)) return;
  Node note(static_cast<std::uint8_t>(citation.level + 1), "NOTE");
  note.set_text(text);
  merge_conc(note);
  citation.children.insert(citation.children.begin(), std::move(note));
}

// The value's lines with their leading blanks dropped, and the blank lines at
// the end dropped; the first line always stays.
std::vector<std::string_view> value_lines(std::string_view value, std::string& normalised) {
  normalised.clear();
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r') {
      normalised += '\n';
      if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else {
      normalised += value[i];
    }
  }
  std::vector<std::string_view> lines;
  std::string_view rest = normalised;
  while (true) {
    const std::size_t end = rest.find('\n');
    lines.push_back(without_leading_blanks(rest.substr(0, end)));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  while (lines.size() > 1 && is_blank(lines.back())) lines.pop_back();
  return lines;
}

void split_value(Node& line) {
  const std::string_view value = line.value.view();
  if (!has_line_break(value)) {
    const std::string_view kept = without_leading_blanks(value);
    if (is_blank(kept))
      line.value.reset();
    else if (kept.size() != value.size())
      line.value = std::string(kept);
    return;
  }
  std::string normalised;
  const std::vector<std::string_view> lines = value_lines(value, normalised);
  const auto child_level = static_cast<std::uint8_t>(line.level + 1);
  std::vector<Node> conts;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    conts.emplace_back(child_level, "CONT");
    if (!is_blank(lines[i])) conts.back().value = lines[i];
  }
  if (is_blank(lines[0]))
    line.value.reset();
  else
    line.value = lines[0];
  line.children.insert(line.children.begin(), std::make_move_iterator(conts.begin()),
                       std::make_move_iterator(conts.end()));
}

bool date_stays(const gedcom::CompactString& value) {
  if (!value.has_value()) return false;
  const Gedcom7Date converted = date_to_gedcom7(value.view());
  return !converted.phrase && converted.date == value.view();
}

// The rules of node_to_gedcom7 and split_cont for this one line, asked the
// other way round: could any of them touch it?
bool line_may_change(const Node& line) {
  const std::string_view tag = line.tag.view();
  if (tag == "CONC" || tag == "_UID" || tag == "_PRIM" || tag == "_RECT") return true;
  if (line.level == 1 && gedcom::denies_event(line)) return true;
  const std::string_view value = line.value.view();
  if (line.value.has_value()) {
    if (value.empty() || value.front() == ' ' || value.front() == '\t' || has_line_break(value) ||
        value.find("@@") != std::string_view::npos)
      return true;
    // A value that starts with a visible ASCII character is not blank, and
    // most do: the Unicode trim is left for the others.
    const auto first = static_cast<unsigned char>(value.front());
    if ((first <= ' ' || first >= 0x7F) && is_blank(value)) return true;
  } else if (line.level >= 1 && line.children.empty() && tag != "CONT" && !tag.starts_with('_')) {
    return true;
  }
  if (tag == "SEX") return !(value == "F" || value == "M" || value == "U" || value == "X");
  if (tag == "NOTE") return is_pointer(value);
  if (tag == "RESN") return line.value.has_value();
  if (tag == "PEDI") return base::ascii_upper(value) != value;
  if (tag == "DATE") return !date_stays(line.value);
  if (tag == "SOUR") return line.level >= 1 && !is_pointer(value);
  return false;
}

}  // namespace

bool may_change_in_gedcom7(const Node& line) {
  return line_may_change(line) || std::ranges::any_of(line.children, may_change_in_gedcom7);
}

void drop_phrase_children(Node& line) { line.remove_children("PHRASE"); }
void drop_cont_children(Node& line) {
  std::erase_if(line.children, [](const Node& c) { return c.tag == "CONT" || c.tag == "CONC"; });
}

void at_signs_to_gedcom7(Node& line) {
  unescape_at_signs(line);
  for (Node& child : line.children) at_signs_to_gedcom7(child);
}

void node_to_gedcom7(Node& line, std::string_view parent_tag) {
  if (line.value == "") line.value.reset();
  unescape_at_signs(line);

  // "1 DIV N" (not divorced) is no valid GEDCOM 7 event line; GEDCOM 7 says
  // that an event did not happen as "1 NO DIV".
  if ((parent_tag == "INDI" || parent_tag == "FAM") && gedcom::denies_event(line)) {
    line.value = line.tag.str();
    line.tag = "NO";
  }
  const std::string_view tag = line.tag.view();
  if (tag == "SEX") {
    line.value = sex_code(line.value.view());
  } else if (tag == "_UID") {
    line.tag = "UID";
  } else if (tag == "NOTE") {
    if (is_pointer(line.value.view())) line.tag = "SNOTE";
  } else if (tag == "RESN") {
    if (line.value.has_value()) {
      std::string code = base::ascii_upper(line.value.view());
      std::erase(code, ' ');
      line.value = code;
    }
  } else if (tag == "PEDI") {
    if (line.value.has_value()) line.value = base::ascii_upper(line.value.view());
  } else if (tag == "DATE") {
    if (parent_tag != "HEAD") date_to_gedcom7_line(line);
  } else if (tag == "SOUR") {
    if (line.level >= 1 && !is_pointer(line.value.view())) citation_to_gedcom7(line);
  } else if (tag == "OBJE") {
    if (line.level >= 1) write_crop(line);
  }

  for (Node& child : line.children) node_to_gedcom7(child, line.tag.view());
}

bool split_cont(Node& line) {
  if (is_text(line.value)) split_value(line);
  std::erase_if(line.children, [](Node& child) { return split_cont(child); });

  if (line.level == 0 || line.tag == "CONT" || line.tag.view().starts_with('_')) return false;
  if (!line.children.empty() || line.value.has_value()) return false;
  // Events that GEDCOM 7 marks "Y" when they are known to have happened
  // without any detail; 5.5.1 files write them as a bare line.
  if (std::ranges::find(gedcom::kYesEvents, line.tag.view()) != gedcom::kYesEvents.end()) {
    line.value = "Y";
    return false;
  }
  return true;
}

void collect_extension_tags(const Node& line, TextSet& tags) {
  for (const Node& child : line.children) {
    const std::string_view tag = child.tag.view();
    if (std::find(kExtensionTags.begin(), kExtensionTags.end(), tag) != kExtensionTags.end()) tags.emplace(tag);
    collect_extension_tags(child, tags);
  }
}

bool keep_subm_link(const Node& line, const TextSet& removed) {
  return !(line.tag == "SUBM" && removed.contains(line.value.view()));
}

void void_removed_pointers(Node& line, const TextSet& removed) {
  std::erase_if(line.children, [&](const Node& child) { return !keep_subm_link(child, removed); });
  for (Node& child : line.children) {
    if (child.value.has_value() && removed.contains(child.value.view())) child.value = kVoidPointer;
    void_removed_pointers(child, removed);
  }
}

}  // namespace virelda::store
