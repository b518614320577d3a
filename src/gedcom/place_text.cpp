/*
 * Takes comma-separated place texts apart, joins them again, counts them and renames them across
 * the tree. Splitting settles the country before it looks for a postcode, since the country
 * decides how many digits count as one. Counting and renaming share one recursive walk over PLAC
 * lines and compare trimmed values, so a key from the counts fits the renaming as it is. Renaming
 * counts matches before it edits a record, collects the persons concerned and adds their notes
 * after the loop.
 */
#include "gedcom/place_text.hpp"

#include <algorithm>
#include <vector>

#include "base/texts.hpp"
#include "base/utf8.hpp"

namespace virelda::gedcom {

namespace {

struct PostcodeRule {
  std::string_view country;  // upper case; empty when the text names none
  std::size_t digits;
};

// Only these English names are known; a country written any other way gets
// no postcode, so a street number is never mistaken for one. Without a
// country both common lengths are accepted.
constexpr PostcodeRule kPostcodeRules[] = {
    {"", 4},        {"", 5},        {"NETHERLANDS", 4}, {"BELGIUM", 4}, {"LUXEMBOURG", 4}, {"SWITZERLAND", 4},
    {"AUSTRIA", 4}, {"DENMARK", 4}, {"NORWAY", 4},      {"GERMANY", 5}, {"FRANCE", 5},     {"ITALY", 5},
    {"SPAIN", 5},   {"FINLAND", 5},
};

// An all-digit word passes when one rule has both this country and this length: "2611" fits
// "Netherlands", "26110" does not. Upper-casing is needed because split_place keeps the case of
// the text.
bool is_postcode_for(std::string_view word, std::string_view country) {
  if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const std::string upper = base::to_upper(country);
  return std::any_of(std::begin(kPostcodeRules), std::end(kPostcodeRules),
                     [&](const PostcodeRule& r) { return r.country == upper && r.digits == word.size(); });
}

// Moves a leading number out of the name when text remains after it: "2611 Delft" becomes "2611"
// and "Delft", while a bare "2611" stays the name. parts.country must be set already.
void take_postcode(PlaceParts& parts) {
  const std::size_t blank = parts.name.find(' ');
  if (blank == std::string::npos) return;
  const std::string_view word = std::string_view(parts.name).substr(0, blank);
  const std::string_view rest = trim_unicode(std::string_view(parts.name).substr(blank + 1));
  if (rest.empty() || !is_postcode_for(word, parts.country)) return;
  parts.postcode = std::string(word);
  parts.name = std::string(rest);
}

bool is_person_or_family(const Node& record) { return record.tag == "INDI" || record.tag == "FAM"; }

// Calls `visit` for every PLAC line below `node`, at any depth.
template <class N, class Visit>
void for_each_place(N& node, Visit&& visit) {
  for (auto& c : node.children) {
    if (c.tag == "PLAC") visit(c);
    // The same `visit` object is passed down, so totals it captures run through all depths. It may
    // change a line's value but must not add or remove siblings, which would invalidate this loop.
    for_each_place(c, visit);
  }
}

std::size_t count_matching_places(const Node& record, std::string_view from) {
  std::size_t matches = 0;
  for_each_place(record, [&](const Node& place) { matches += trim_unicode(place.value.view()) == from; });
  return matches;
}

// An INDI stands for itself and a FAM for its HUSB and WIFE; the family's children are left out.
// The same xref may be added several times.
void note_affected_persons(const Node& record, std::vector<std::string>& affected) {
  if (record.tag == "INDI") {
    if (record.xref.has_value()) affected.emplace_back(record.xref.view());
    return;
  }
  for (const Node& c : record.children)
    if (c.tag == "HUSB" || c.tag == "WIFE") affected.emplace_back(c.value.view());
}

bool has_note_text(const Node& person, std::string_view text) {
  return std::any_of(person.children.begin(), person.children.end(),
                     [&](const Node& c) { return c.tag == "NOTE" && trim_unicode(c.full_text()) == text; });
}

void add_former_name_notes(Document& document, std::vector<std::string> affected, std::string_view former) {
  const std::string text = base::tr_args("originele plaatsnaam: {naam}", {{"naam", former}});
  // A person can be listed for their own record and again through each marriage; sorting brings
  // equal xrefs together so that unique can drop them.
  std::sort(affected.begin(), affected.end());
  affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
  for (const std::string& xref : affected) {
    Record* record = find_record(document.records, xref);
    if (record == nullptr || (*record)->tag != "INDI" || has_note_text(record->get(), text)) continue;
    Node note(0, "NOTE");
    note.set_text(text);
    record->edit().add_child(std::move(note));
  }
}

}  // namespace

PlaceParts PlaceParts::make(std::optional<std::string_view> postcode, std::string_view name, std::string_view region,
                            std::string_view country) {
  // The braces fill name, region, country and postcode in member order, which differs from the
  // parameter order.
  PlaceParts parts{std::string(trim_unicode(name)), std::string(trim_unicode(region)),
                   base::to_upper(trim_unicode(country)), std::nullopt};
  if (postcode && !trim_unicode(*postcode).empty()) parts.postcode = std::string(trim_unicode(*postcode));
  return parts;
}

PlaceParts split_place(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without min, npos + 1 would wrap to 0 after the last piece and the loop would start over.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view piece = trim_unicode(text.substr(start, comma - start));
    if (!piece.empty()) pieces.push_back(piece);
    start = comma + 1;
  }
  PlaceParts parts;
  if (!pieces.empty()) parts.name = pieces.front();
  if (pieces.size() >= 2) parts.country = pieces.back();
  // The pieces between first and last: "A, B, C, D" gives the region "B, C". Writing i + 1 <
  // size() avoids the wrap of size() - 1 when there are no pieces.
  for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
    if (i > 1) parts.region += ", ";
    parts.region += pieces[i];
  }
  take_postcode(parts);
  return parts;
}

std::string format_place(const PlaceParts& parts) {
  std::string text = parts.postcode ? *parts.postcode + " " + parts.name : parts.name;
  // Empty pieces leave no comma behind, so a region without a country reads back through
  // split_place as the country.
  for (const std::string* piece : {&parts.region, &parts.country}) {
    if (piece->empty()) continue;
    text += ", ";
    text += *piece;
  }
  return text;
}

std::string printed_place(std::string_view text) {
  std::string out;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view part = trim_unicode(text.substr(0, comma));
    if (!part.empty()) {
      if (!out.empty()) out += ", ";
      out += part;
    }
    if (comma == std::string_view::npos) return out;
    text.remove_prefix(comma + 1);
  }
}

std::map<std::string, std::size_t> place_counts(const Document& document) {
  std::map<std::string, std::size_t> counts;
  for (const Record& record : document.records) {
    if (!is_person_or_family(*record)) continue;
    for_each_place(*record, [&](const Node& place) {
      const std::string_view text = trim_unicode(place.value.view());
      if (!text.empty()) ++counts[std::string(text)];
    });
  }
  return counts;
}

std::size_t rename_place(Document& document, std::string_view from, std::string_view to,
                         std::optional<std::string_view> former) {
  std::size_t total = 0;
  std::vector<std::string> affected;
  for (Record& record : document.records) {
    // Read first: edit() copies a record that an undo snapshot still shares,
    // so only the records that really change may be edited.
    if (!is_person_or_family(*record) || count_matching_places(*record, from) == 0) continue;
    for_each_place(record.edit(), [&](Node& place) {
      if (trim_unicode(place.value.view()) != from) return;
      // The whole value is replaced, outer blanks included, and `to` goes in as given.
      place.value = to;
      ++total;
    });
    note_affected_persons(*record, affected);
  }
  const std::string_view kept = former ? trim_unicode(*former) : std::string_view();
  if (!kept.empty()) add_former_name_notes(document, std::move(affected), kept);
  return total;
}

}  // namespace virelda::gedcom
