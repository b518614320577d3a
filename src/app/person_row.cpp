/*
 * Turns an INDI record into the row, the search text and the photo that the person list shows.
 * person_facts reads what the record itself holds; the photo is worked out apart from it, because
 * it needs the record index, the media folder and the disk. The row's JSON is split the same way,
 * into a head that can be kept and a photo part that closes it. Queries are cut into lower-cased
 * words that must each occur in the search text. The overloads without an index build one for that
 * call.
 */
#include "app/person_row.hpp"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <unordered_map>

#include "app/json_text.hpp"
#include "app/person_list.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/date.hpp"
#include "gedcom/events.hpp"
#include "gedcom/person.hpp"
#include "store/media_paths.hpp"

namespace virelda::app {

// The value is compared exactly, and a record without a _KIND line is no family photo.
bool is_family_photo(const gedcom::Node& record) {
  const gedcom::Node* kind = record.child("_KIND");
  return kind != nullptr && kind->value == "FAMILY_PHOTO";
}

namespace {

using gedcom::Node;

// Every word of the query in the search text. The words are lower-cased once
// per query, not once per person.
bool matches_words(const Node& person, const std::vector<std::string>& words) {
  // A query of nothing but spaces gives no words, so it matches everybody, and the person is not
  // read for it.
  if (words.empty()) return true;
  const std::string text = person_search_text(person);
  return std::all_of(words.begin(), words.end(),
                     [&](const std::string& word) { return text.find(word) != std::string::npos; });
}

// `line` and `value` point into the tree, so a link is only good while the person and the target
// record stay as they are.
struct ImageLink {
  const Node* line;
  std::string_view value;      // the target's FILE
  std::filesystem::path path;  // that value, resolved
};

std::vector<ImageLink> image_links_with_paths(const store::Project& project, const gedcom::RecordIndex& records,
                                              const Node& person) {
  std::vector<ImageLink> links;
  std::optional<std::filesystem::path> base;  // found only when a link needs it
  for (const Node& line : person.children) {
    if (line.tag != "OBJE") continue;
    const Node* target = records.find(line.value.view());
    // A pointer to no record is passed over, and so is a family photo, which therefore never
    // becomes a person's own picture.
    if (target == nullptr || is_family_photo(*target)) continue;
    if (!base) base = store::media_base_folder(project);
    const std::string_view value = target->child_value("FILE");
    std::filesystem::path path = store::resolve_media_path(*base, value);
    if (store::is_image_file(path)) links.push_back({&line, value, std::move(path)});
  }
  return links;
}

// The first link with a _PRIM line, else the first; none without links.
const ImageLink* primary_link(const std::vector<ImageLink>& links) {
  if (links.empty()) return nullptr;
  auto marked =
      std::find_if(links.begin(), links.end(), [](const ImageLink& link) { return link.line->child("_PRIM"); });
  return marked != links.end() ? &*marked : &links.front();
}

// The members in key order; one allocation for the member list instead of one
// per doubling, which counts when a whole tree is listed.
template <class Row>
void write_row(json& j, Row&& row) {
  j = json::object();
  json::object_t& members = j.get_ref<json::object_t&>();
  members.reserve(10);
  members.emplace_back("xref", std::forward<Row>(row).xref);
  members.emplace_back("given", std::forward<Row>(row).given);
  members.emplace_back("surname", std::forward<Row>(row).surname);
  if (!row.suffix.empty()) members.emplace_back("suffix", std::forward<Row>(row).suffix);
  members.emplace_back("sex", std::forward<Row>(row).sex);
  members.emplace_back("birth", std::forward<Row>(row).birth);
  members.emplace_back("death", std::forward<Row>(row).death);
  members.emplace_back("birth_year", row.birth_year ? json(*row.birth_year) : json(nullptr));
  members.emplace_back("death_year", row.death_year ? json(*row.death_year) : json(nullptr));
  members.emplace_back("photo", row.photo ? json(*std::forward<Row>(row).photo) : json(nullptr));
}

}  // namespace

void to_json(json& j, const PersonRow& row) { write_row(j, row); }

// Ends right after the "photo" key, so the text is no valid JSON until
// append_person_row_json_photo has added the value and the closing brace.
void append_person_row_json_head(std::string& out, const PersonRow& row) {
  out += "{\"xref\":";
  append_json_string(out, row.xref);
  out += ",\"given\":";
  append_json_string(out, row.given);
  out += ",\"surname\":";
  append_json_string(out, row.surname);
  if (!row.suffix.empty()) {
    out += ",\"suffix\":";
    append_json_string(out, row.suffix);
  }
  out += ",\"sex\":";
  append_json_string(out, row.sex);
  out += ",\"birth\":";
  append_json_string(out, row.birth);
  out += ",\"death\":";
  append_json_string(out, row.death);
  out += ",\"birth_year\":";
  append_json_number_or_null(out, row.birth_year);
  out += ",\"death_year\":";
  append_json_number_or_null(out, row.death_year);
  out += ",\"photo\":";
}

void append_person_row_json_photo(std::string& out, const std::optional<std::string>& photo) {
  append_json_string_or_null(out, photo);
  out += '}';
}

void append_person_row_json(std::string& out, const PersonRow& row) {
  append_person_row_json_head(out, row);
  append_person_row_json_photo(out, row.photo);
}

PersonRow person_row(const store::Project& project, const gedcom::Node& person) {
  const gedcom::RecordIndex records(project.doc);
  return person_row(project, records, person);
}

// Touches neither the index nor the disk, which lets PersonList run it on several threads and keep
// the results.
PersonFacts person_facts(const gedcom::Node& person) {
  PersonFacts facts;
  PersonRow& row = facts.row;
  row.xref = person.xref.str();
  gedcom::NameParts name = gedcom::name_parts_of(person);
  const std::optional<gedcom::EventSummary> birth = gedcom::birth_summary(person);
  const Node* name_line = person.child("NAME");
  const std::string_view nick = name_line != nullptr ? name_line->child_value("NICK") : std::string_view();
  // Built before the names are moved into the row below, which would leave them empty here.
  // Surname "Smit", given name "Jan", no nickname and a birth on "1 JAN 1900" in "Utrecht" give
  // "smit jan  1 jan 1900 utrecht", so a search finds birth dates and places too.
  std::string text = name.surname + ' ' + name.given + ' ' + std::string(nick) + ' ';
  if (birth) text += birth->date + ' ' + birth->place;
  facts.search_text = base::to_lower(text);
  row.given = std::move(name.given);
  row.surname = std::move(name.surname);
  row.suffix = gedcom::name_suffix(person);
  row.sex = gedcom::sex_of(person);
  if (birth) row.birth = birth->date;
  if (auto death = gedcom::death_summary(person)) row.death = std::move(death->date);
  // Both years are taken from the date texts the row shows, so these have to be filled in first.
  row.birth_year = gedcom::date_year(row.birth);
  row.death_year = gedcom::date_year(row.death);
  return facts;
}

PersonRow person_row(const store::Project& project, const gedcom::RecordIndex& records, const gedcom::Node& person) {
  PersonRow row = std::move(person_facts(person).row);
  row.photo = primary_photo_path(project, records, person);
  return row;
}

std::string person_search_text(const gedcom::Node& person) { return std::move(person_facts(person).search_text); }

// "Jan  Smit" gives "jan" and "smit": the second space finds `before` equal to `word_start` and
// adds no empty word.
std::vector<std::string> query_words(std::string_view query) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  std::size_t word_start = 0;
  while (pos < query.size()) {
    // next_code_point moves `pos` past the character, so `before` keeps where a space begins and a
    // space of several bytes stays out of the word.
    const std::size_t before = pos;
    if (base::is_unicode_space(base::next_code_point(query, pos))) {
      if (before > word_start) words.push_back(base::to_lower(query.substr(word_start, before - word_start)));
      word_start = pos;
    }
  }
  // The last word has no space after it to end it in the loop.
  if (query.size() > word_start) words.push_back(base::to_lower(query.substr(word_start)));
  return words;
}

bool person_matches(const gedcom::Node& person, std::string_view query) {
  if (query.empty()) return true;
  return matches_words(person, query_words(query));
}

std::vector<const gedcom::Node*> image_links(const store::Project& project, const gedcom::RecordIndex& records,
                                             const gedcom::Node& person) {
  std::vector<const Node*> lines;
  // The links are gone after this loop, but the lines belong to the person and stay good.
  for (ImageLink& link : image_links_with_paths(project, records, person)) lines.push_back(link.line);
  return lines;
}

std::optional<std::string> primary_photo_path(const store::Project& project, const gedcom::RecordIndex& records,
                                              const gedcom::Node& person) {
  const std::vector<ImageLink> links = image_links_with_paths(project, records, person);
  const ImageLink* chosen = primary_link(links);
  // Only the chosen link is looked up on disk: when its file is missing there is no photo, even if
  // another link's file exists.
  if (chosen == nullptr || !store::media_exists(chosen->path)) return std::nullopt;
  return base::path_text(chosen->path);
}

std::optional<std::string> primary_photo_value(const store::Project& project, const gedcom::RecordIndex& records,
                                               const gedcom::Node& person) {
  const std::vector<ImageLink> links = image_links_with_paths(project, records, person);
  const ImageLink* chosen = primary_link(links);
  // Unlike primary_photo_path this does not ask whether the file exists, and it answers the FILE
  // text as the record has it.
  if (chosen == nullptr) return std::nullopt;
  return std::string(chosen->value);
}

std::optional<std::string> primary_photo_path(const store::Project& project, const gedcom::Node& person) {
  const gedcom::RecordIndex records(project.doc);
  return primary_photo_path(project, records, person);
}

std::vector<PersonRow> list_person_rows(const store::Project& project, std::string_view query) {
  const gedcom::RecordIndex records(project.doc);
  return list_person_rows(project, records, query);
}

std::vector<PersonRow> list_person_rows(const store::Project& project, const gedcom::RecordIndex& records,
                                        std::string_view query) {
  // Reads and sorts the whole tree for one query; a caller with several queries on the same tree
  // does better to keep a PersonList.
  return PersonList(project, records).rows(query);
}

}  // namespace virelda::app
