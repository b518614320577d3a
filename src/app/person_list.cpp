#include "app/person_list.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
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

SortKey sort_key(const PersonRow& row) {
  return {row.given.empty() && row.surname.empty(), base::to_lower(row.surname), base::to_lower(row.given),
          row.birth_year};
}

// The order of the list between two persons, `file` their places in the
// file: what the ranks below give, the texts compared byte by byte.
bool goes_before(const SortKey& a, std::uint32_t a_file, const SortKey& b, std::uint32_t b_file) {
  constexpr std::int64_t kNoYear = std::numeric_limits<std::int64_t>::min();
  const auto year = [](const SortKey& key) { return key.birth_year ? std::int64_t{*key.birth_year} : kNoYear; };
  return std::tie(a.nameless, a.surname, a.given) < std::tie(b.nameless, b.surname, b.given) ||
         (std::tie(a.nameless, a.surname, a.given) == std::tie(b.nameless, b.surname, b.given) &&
          std::pair(year(a), a_file) < std::pair(year(b), b_file));
}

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

std::vector<const Node*> persons_of(const store::Project& tree) {
  std::vector<const Node*> persons;
  for (const gedcom::Record& record : tree.doc.records)
    if (record->tag == "INDI") persons.push_back(&record.get());
  return persons;
}

}  // namespace

PersonList::PersonList(const store::Project& tree, const gedcom::RecordIndex& records)
    : tree_(tree), records_(records) {
  read_all(persons_of(tree));
}

void PersonList::read_all(const std::vector<const Node*>& persons) {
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
  std::vector<std::string> written(base::piece_count(persons.size(), kRowsPerPiece));
  std::vector<std::string> searches(written.size());
  base::parallel_ranges(persons.size(), kRowsPerPiece, [&](std::size_t piece, std::size_t begin, std::size_t end) {
    std::string& search = searches[piece];
    std::string& heads = written[piece];
    for (std::size_t i = begin; i < end; ++i) {
      PersonFacts facts = person_facts(*persons[i]);
      const PersonRow& row = facts.row;
      keys[i] = sort_key(row);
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

  for (std::string& heads : written) written_.push_back(std::make_shared<const std::string>(std::move(heads)));
  std::size_t search_size = 0;
  for (const std::string& search : searches) search_size += search.size();
  search_.reserve(search_size);
  persons_.reserve(persons.size());
  search_ends_.reserve(persons.size());
  row_heads_.reserve(persons.size());
  by_file_.resize(persons.size());
  for (const SortEntry& entry : order) {
    const Spans& at = spans[entry.row];
    by_file_[entry.row] = static_cast<std::uint32_t>(persons_.size());
    persons_.push_back(persons[entry.row]);
    search_.append(searches[at.piece], at.search_at, at.search_size);
    search_ends_.push_back(search_.size());
    row_heads_.push_back(std::string_view(*written_[at.piece]).substr(at.head_at, at.head_size));
  }
  persons_read_ = persons.size();
}

PersonList::PersonList(const PersonList& earlier, const store::Project& tree, const gedcom::RecordIndex& records)
    : tree_(tree), records_(records) {
  const std::vector<const Node*> persons = persons_of(tree);
  constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  // The persons of the two readings side by side in file order. An edit
  // changes records where they stand, adds them and removes them, so one
  // walk pairs every record the readings share; a record found moved counts
  // as removed and added, which costs its reading but never its place.
  const std::size_t before = earlier.persons_.size();
  const auto earlier_at = [&](std::size_t j) { return earlier.persons_[earlier.by_file_[j]]; };
  std::vector<std::uint32_t> file_of_kept(before, kNone);  // by earlier list place
  std::vector<std::uint32_t> fresh;                        // file places of the persons to read
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < persons.size() && j < before) {
    const Node* now = persons[i];
    const Node* then = earlier_at(j);
    if (now == then) {
      file_of_kept[earlier.by_file_[j]] = static_cast<std::uint32_t>(i++);
      ++j;
    } else if (now->xref.view() == then->xref.view()) {  // changed where it stands
      fresh.push_back(static_cast<std::uint32_t>(i++));
      ++j;
    } else if (j + 1 < before && (earlier_at(j + 1) == now || earlier_at(j + 1)->xref.view() == now->xref.view())) {
      ++j;  // removed
    } else {
      fresh.push_back(static_cast<std::uint32_t>(i++));  // added
    }
  }
  for (; i < persons.size(); ++i) fresh.push_back(static_cast<std::uint32_t>(i));
  // Past a quarter of the tree, reading everybody is as quick.
  if (fresh.size() > persons.size() / 4 + kRowsPerPiece) {
    read_all(persons);
    return;
  }

  struct Fresh {
    PersonFacts facts;
    SortKey key;
    std::uint32_t file = 0;
  };
  std::vector<Fresh> read(fresh.size());
  base::parallel_ranges(fresh.size(), kRowsPerPiece, [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t f = begin; f < end; ++f) {
      read[f].file = fresh[f];
      read[f].facts = person_facts(*persons[fresh[f]]);
      read[f].key = sort_key(read[f].facts.row);
    }
  });
  std::sort(read.begin(), read.end(),
            [](const Fresh& a, const Fresh& b) { return goes_before(a.key, a.file, b.key, b.file); });
  std::string heads;
  std::vector<std::size_t> head_ends;
  for (const Fresh& person : read) {
    append_person_row_json_head(heads, person.facts.row);
    head_ends.push_back(heads.size());
  }
  written_ = earlier.written_;
  if (!read.empty()) written_.push_back(std::make_shared<const std::string>(std::move(heads)));
  const std::string_view fresh_heads = read.empty() ? std::string_view() : std::string_view(*written_.back());

  // The kept persons stay in their order; each read one goes before the
  // first kept one that sorts after it, found by halving.
  std::vector<std::uint32_t> kept;  // earlier list places
  kept.reserve(before);
  for (std::uint32_t at = 0; at < before; ++at)
    if (file_of_kept[at] != kNone) kept.push_back(at);
  persons_.reserve(persons.size());
  search_ends_.reserve(persons.size());
  row_heads_.reserve(persons.size());
  by_file_.assign(persons.size(), kNone);
  search_.reserve(earlier.search_.size());
  const auto add_kept = [&](std::uint32_t at) {
    by_file_[file_of_kept[at]] = static_cast<std::uint32_t>(persons_.size());
    persons_.push_back(earlier.persons_[at]);
    search_ += earlier.search_text(at);
    search_ends_.push_back(search_.size());
    row_heads_.push_back(earlier.row_heads_[at]);
  };
  auto next = kept.begin();
  for (std::size_t f = 0; f < read.size(); ++f) {
    const Fresh& person = read[f];
    const auto place = std::partition_point(next, kept.end(), [&](std::uint32_t at) {
      const SortKey key = sort_key(person_facts(*earlier.persons_[at]).row);
      return goes_before(key, file_of_kept[at], person.key, person.file);
    });
    for (; next != place; ++next) add_kept(*next);
    by_file_[person.file] = static_cast<std::uint32_t>(persons_.size());
    persons_.push_back(persons[person.file]);
    search_ += person.facts.search_text;
    search_ends_.push_back(search_.size());
    const std::size_t head_start = f == 0 ? 0 : head_ends[f - 1];
    row_heads_.push_back(fresh_heads.substr(head_start, head_ends[f] - head_start));
  }
  for (; next != kept.end(); ++next) add_kept(*next);
  persons_read_ = read.size();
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

std::string PersonList::rows_json(std::string_view query, std::size_t limit) const {
  std::vector<std::uint32_t> found = matching(query);
  if (found.size() > limit) found.resize(limit);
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
