#include "app/person_row.hpp"

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "app/texts.hpp"
#include "gedcom/date.hpp"
#include "gedcom/events.hpp"
#include "gedcom/person.hpp"
#include "gedcom/utf8.hpp"
#include "store/media_paths.hpp"

namespace virelda::app {

namespace {

using gedcom::Node;

// Every word of the query in the search text. The words are lower-cased once
// per query, not once per person.
bool matches_words(const Node& person, const std::vector<std::string>& words) {
  if (words.empty()) return true;
  const std::string text = person_search_text(person);
  return std::all_of(words.begin(), words.end(),
                     [&](const std::string& word) { return text.find(word) != std::string::npos; });
}

// What the person list sorts by, computed once per row.
struct SortKey {
  bool nameless = false;
  std::string surname;
  std::string given;
  std::optional<std::int32_t> birth_year;
};

SortKey sort_key(const PersonRow& row) {
  return {row.given.empty() && row.surname.empty(), gedcom::to_lower(row.surname), gedcom::to_lower(row.given),
          row.birth_year};
}

bool key_less(const SortKey& a, const SortKey& b) {
  if (a.nameless != b.nameless) return b.nameless;
  if (int c = a.surname.compare(b.surname); c != 0) return c < 0;
  if (int c = a.given.compare(b.given); c != 0) return c < 0;
  return a.birth_year < b.birth_year;  // none before every year
}

}  // namespace

void to_json(json& j, const PersonRow& row) {
  j = json::object();
  j["xref"] = row.xref;
  j["given"] = row.given;
  j["surname"] = row.surname;
  j["sex"] = row.sex;
  j["birth"] = row.birth;
  j["death"] = row.death;
  j["birth_year"] = row.birth_year ? json(*row.birth_year) : json(nullptr);
  j["photo"] = row.photo ? json(*row.photo) : json(nullptr);
}

bool is_family_photo(const gedcom::Node& record) {
  const Node* kind = record.child("_KIND");
  return kind != nullptr && kind->value == "FAMILY_PHOTO";
}

PersonRow person_row(const store::Project& project, const gedcom::Node& person) {
  const RecordIndex records(project.doc);
  return person_row(project, records, person);
}

PersonRow person_row(const store::Project& project, const RecordIndex& records, const gedcom::Node& person) {
  PersonRow row;
  row.xref = person.xref.str();
  gedcom::NameParts name = gedcom::name_parts_of(person);
  row.given = std::move(name.given);
  row.surname = std::move(name.surname);
  row.sex = gedcom::sex_of(person);
  if (auto birth = gedcom::birth_summary(person)) row.birth = std::move(birth->date);
  if (auto death = gedcom::death_summary(person)) row.death = std::move(death->date);
  row.birth_year = gedcom::date_year(row.birth);
  row.photo = primary_photo_path(project, records, person);
  return row;
}

std::string person_search_text(const gedcom::Node& person) {
  const gedcom::NameParts name = gedcom::name_parts_of(person);
  const Node* name_line = person.child("NAME");
  const std::string_view nick = name_line != nullptr ? name_line->child_value("NICK") : std::string_view();
  std::string text = name.surname + ' ' + name.given + ' ' + std::string(nick) + ' ';
  if (auto birth = gedcom::birth_summary(person)) text += birth->date + ' ' + birth->place;
  return gedcom::to_lower(text);
}

std::vector<std::string> query_words(std::string_view query) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  std::size_t word_start = 0;
  while (pos < query.size()) {
    const std::size_t before = pos;
    if (gedcom::is_unicode_space(gedcom::next_code_point(query, pos))) {
      if (before > word_start) words.push_back(gedcom::to_lower(query.substr(word_start, before - word_start)));
      word_start = pos;
    }
  }
  if (query.size() > word_start) words.push_back(gedcom::to_lower(query.substr(word_start)));
  return words;
}

bool person_matches(const gedcom::Node& person, std::string_view query) {
  if (query.empty()) return true;
  return matches_words(person, query_words(query));
}

std::vector<const gedcom::Node*> image_links(const store::Project& project, const RecordIndex& records,
                                             const gedcom::Node& person) {
  std::vector<const Node*> links;
  std::optional<std::filesystem::path> base;  // found only when a link needs it
  for (const Node& line : person.children) {
    if (line.tag != "OBJE") continue;
    const Node* target = records.find(line.value.view());
    if (target == nullptr || is_family_photo(*target)) continue;
    if (!base) base = store::media_base_folder(project);
    if (store::is_image_file(store::resolve_media_path(*base, target->child_value("FILE")))) links.push_back(&line);
  }
  return links;
}

std::optional<std::string> primary_photo_path(const store::Project& project, const RecordIndex& records,
                                              const gedcom::Node& person) {
  const std::vector<const Node*> links = image_links(project, records, person);
  if (links.empty()) return std::nullopt;
  auto marked = std::find_if(links.begin(), links.end(), [](const Node* link) { return link->child("_PRIM"); });
  const Node* chosen = marked != links.end() ? *marked : links.front();
  const Node* target = records.find(chosen->value.view());
  const std::filesystem::path path = store::resolve_media_path(project, target->child_value("FILE"));
  if (!store::media_exists(path)) return std::nullopt;
  return path_text(path);
}

std::optional<std::string> primary_photo_path(const store::Project& project, const gedcom::Node& person) {
  const RecordIndex records(project.doc);
  return primary_photo_path(project, records, person);
}

std::vector<PersonRow> list_person_rows(const store::Project& project, std::string_view query) {
  const std::vector<std::string> words = query_words(query);
  const RecordIndex records(project.doc);
  std::vector<PersonRow> rows;
  for (const gedcom::Record& record : project.doc.records) {
    if (record->tag == "INDI" && matches_words(*record, words)) rows.push_back(person_row(project, records, *record));
  }
  std::vector<SortKey> keys;
  keys.reserve(rows.size());
  for (const PersonRow& row : rows) keys.push_back(sort_key(row));
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key_less(keys[a], keys[b]); });
  std::vector<PersonRow> sorted;
  sorted.reserve(rows.size());
  for (std::size_t i : order) sorted.push_back(std::move(rows[i]));
  return sorted;
}

}  // namespace virelda::app
