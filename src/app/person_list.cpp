#include "app/person_list.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "base/parallel_ranges.hpp"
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

// Persons read by one thread at least: fewer are read faster on one.
constexpr std::size_t kRowsPerPiece = 8192;
// Search texts scanned by one thread at least.
constexpr std::size_t kMatchesPerPiece = 32768;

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
  for (const gedcom::Record& record : tree.doc.records)
    if (record->tag == "INDI") persons.push_back(&record.get());

  // Each piece of the work reads its persons into texts of its own; a person
  // is then found by where its texts lie.
  struct Spans {
    std::size_t search_at = 0;
    std::size_t search_size = 0;
    std::size_t head_at = 0;
    std::size_t head_size = 0;
    std::uint32_t piece = 0;
  };
  std::vector<SortKey> keys(persons.size());
  std::vector<Spans> spans(persons.size());
  written_.resize(base::piece_count(persons.size(), kRowsPerPiece));
  std::vector<std::string> searches(written_.size());
  base::parallel_ranges(persons.size(), kRowsPerPiece, [&](std::size_t piece, std::size_t begin, std::size_t end) {
    std::string& search = searches[piece];
    std::string& heads = written_[piece];
    for (std::size_t i = begin; i < end; ++i) {
      PersonFacts facts = person_facts(*persons[i]);
      const PersonRow& row = facts.row;
      keys[i] = {row.given.empty() && row.surname.empty(), base::to_lower(row.surname), base::to_lower(row.given),
                 row.birth_year};
      Spans& at = spans[i];
      at.piece = static_cast<std::uint32_t>(piece);
      at.search_at = search.size();
      search += facts.search_text;
      at.search_size = facts.search_text.size();
      at.head_at = heads.size();
      append_person_row_json_head(heads, row);
      at.head_size = heads.size() - at.head_at;
    }
  });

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

  std::size_t search_size = 0;
  for (const std::string& search : searches) search_size += search.size();
  search_.reserve(search_size);
  persons_.reserve(persons.size());
  search_ends_.reserve(persons.size());
  row_heads_.reserve(persons.size());
  for (const SortEntry& entry : order) {
    const Spans& at = spans[entry.row];
    persons_.push_back(persons[entry.row]);
    search_.append(searches[at.piece], at.search_at, at.search_size);
    search_ends_.push_back(search_.size());
    row_heads_.push_back(std::string_view(written_[at.piece]).substr(at.head_at, at.head_size));
  }
}

std::string_view PersonList::search_text(std::size_t at) const {
  const std::size_t start = at == 0 ? 0 : search_ends_[at - 1];
  return std::string_view(search_).substr(start, search_ends_[at] - start);
}

std::vector<std::uint32_t> PersonList::matching(std::string_view query) const {
  const std::vector<std::string> words = query_words(query);
  // Each piece finds the matches of its stretch of the list; joined in piece
  // order they stay in list order.
  std::vector<std::vector<std::uint32_t>> pieces(base::piece_count(persons_.size(), kMatchesPerPiece));
  base::parallel_ranges(persons_.size(), kMatchesPerPiece, [&](std::size_t piece, std::size_t begin, std::size_t end) {
    for (std::size_t at = begin; at < end; ++at)
      if (contains_all(search_text(at), words)) pieces[piece].push_back(static_cast<std::uint32_t>(at));
  });
  if (pieces.size() == 1) return std::move(pieces.front());
  std::size_t count = 0;
  for (const std::vector<std::uint32_t>& piece : pieces) count += piece.size();
  std::vector<std::uint32_t> found;
  found.reserve(count);
  for (const std::vector<std::uint32_t>& piece : pieces) found.insert(found.end(), piece.begin(), piece.end());
  return found;
}

void PersonList::append_row_json(std::string& out, std::size_t at) const {
  out += row_heads_[at];
  append_person_row_json_photo(out, primary_photo_path(tree_, records_, *persons_[at]));
}

std::vector<PersonRow> PersonList::rows(std::string_view query) const {
  std::vector<PersonRow> rows;
  for (const std::uint32_t at : matching(query)) rows.push_back(person_row(tree_, records_, *persons_[at]));
  return rows;
}

std::string PersonList::rows_json(std::string_view query) const {
  const std::vector<std::uint32_t> found = matching(query);
  std::size_t size = 2;
  for (const std::uint32_t at : found) size += row_heads_[at].size() + 8;  // a comma and "null}" mostly
  std::string out;
  out.reserve(size);
  out += '[';
  for (const std::uint32_t at : found) {
    if (out.size() > 1) out += ',';
    append_row_json(out, at);
  }
  out += ']';
  return out;
}

}  // namespace virelda::app
