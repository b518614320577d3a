#include "app/person_list.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "base/utf8.hpp"
#include "gedcom/date.hpp"
#include "gedcom/events.hpp"
#include "gedcom/person.hpp"

namespace virelda::app {
namespace {

using gedcom::Node;

// What the list sorts by, as the row shows it.
struct SortKey {
  bool nameless = false;
  std::string surname;  // lower-cased
  std::string given;    // lower-cased
  std::optional<std::int32_t> birth_year;
};

SortKey sort_key_of(const Node& person) {
  gedcom::NameParts name = gedcom::name_parts_of(person);
  std::optional<std::int32_t> year;
  if (auto birth = gedcom::birth_summary(person)) year = gedcom::date_year(birth->date);
  return {name.given.empty() && name.surname.empty(), base::to_lower(name.surname), base::to_lower(name.given), year};
}

// The place of each text among the distinct texts in byte order. A tree
// repeats its surnames and given names many times over, so sorting the
// distinct names once and the rows by these numbers beats comparing texts row
// against row.
std::vector<std::uint32_t> ranks(const std::vector<SortKey>& keys, std::string SortKey::*text) {
  std::unordered_map<std::string_view, std::uint32_t> ids;
  std::vector<std::uint32_t> id_of_row;
  id_of_row.reserve(keys.size());
  for (const SortKey& key : keys) {
    id_of_row.push_back(ids.emplace(key.*text, static_cast<std::uint32_t>(ids.size())).first->second);
  }
  std::vector<std::pair<std::string_view, std::uint32_t>> distinct(ids.begin(), ids.end());
  std::sort(distinct.begin(), distinct.end());
  std::vector<std::uint32_t> rank_of_id(distinct.size());
  for (std::size_t rank = 0; rank < distinct.size(); ++rank) {
    rank_of_id[distinct[rank].second] = static_cast<std::uint32_t>(rank);
  }
  for (std::uint32_t& id : id_of_row) id = rank_of_id[id];
  return id_of_row;
}

// One row's place in the sort, as plain numbers; the row's position in the
// file comes last, so the plain sort keeps equal rows in file order.
struct SortEntry {
  bool nameless;
  std::uint32_t surname;
  std::uint32_t given;
  std::int64_t birth_year;  // none below every year
  std::uint32_t row;

  friend auto operator<=>(const SortEntry&, const SortEntry&) = default;
};

bool contains_all(std::string_view text, const std::vector<std::string>& words) {
  return std::all_of(words.begin(), words.end(),
                     [&](const std::string& word) { return text.find(word) != std::string_view::npos; });
}

}  // namespace

PersonList::PersonList(const store::Project& tree, const gedcom::RecordIndex& records)
    : tree_(tree), records_(records) {
  std::vector<const Node*> persons;
  std::vector<SortKey> keys;
  for (const gedcom::Record& record : tree.doc.records) {
    if (record->tag != "INDI") continue;
    persons.push_back(&record.get());
    keys.push_back(sort_key_of(*record));
  }
  const std::vector<std::uint32_t> surnames = ranks(keys, &SortKey::surname);
  const std::vector<std::uint32_t> givens = ranks(keys, &SortKey::given);
  std::vector<SortEntry> order;
  order.reserve(persons.size());
  for (std::size_t i = 0; i < persons.size(); ++i) {
    const std::int64_t year = keys[i].birth_year ? *keys[i].birth_year : std::numeric_limits<std::int64_t>::min();
    order.push_back({keys[i].nameless, surnames[i], givens[i], year, static_cast<std::uint32_t>(i)});
  }
  keys = {};
  std::sort(order.begin(), order.end());

  persons_.reserve(persons.size());
  search_ends_.reserve(persons.size());
  for (const SortEntry& entry : order) {
    persons_.push_back(persons[entry.row]);
    search_ += person_search_text(*persons[entry.row]);
    search_ends_.push_back(static_cast<std::uint32_t>(search_.size()));
  }
}

std::vector<const Node*> PersonList::matching(std::string_view query) const {
  const std::vector<std::string> words = query_words(query);
  if (words.empty()) return persons_;
  std::vector<const Node*> found;
  const std::string_view all = search_;
  std::uint32_t start = 0;
  for (std::size_t i = 0; i < persons_.size(); ++i) {
    const std::uint32_t end = search_ends_[i];
    if (contains_all(all.substr(start, end - start), words)) found.push_back(persons_[i]);
    start = end;
  }
  return found;
}

std::vector<PersonRow> PersonList::rows(std::string_view query) const {
  std::vector<PersonRow> rows;
  for (const Node* person : matching(query)) rows.push_back(person_row(tree_, records_, *person));
  return rows;
}

std::string PersonList::rows_json(std::string_view query) const {
  const std::vector<const Node*> persons = matching(query);
  std::string out;
  out.reserve(persons.size() * 128 + 2);
  out += '[';
  for (const Node* person : persons) {
    if (out.size() > 1) out += ',';
    append_person_row_json(out, person_row(tree_, records_, *person));
  }
  out += ']';
  return out;
}

}  // namespace virelda::app
