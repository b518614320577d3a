#include "gedcom/duplicate_families.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "base/utf8.hpp"
#include "gedcom/events.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/records.hpp"

namespace virelda::gedcom {
namespace {

constexpr std::array<std::string_view, 9> kFamilyEvents{"DIV",  "MARR", "ENGA", "MARB", "MARC",
                                                        "MARL", "MARS", "ANUL", "DIVF"};
// A family holds at most one of these; the kept family's own wins.
constexpr std::array<std::string_view, 6> kSingleFamilyLines{"RIN", "UID", "CHAN", "_UID", "NCHI", "_STAT"};
constexpr std::array<std::string_view, 5> kSingleEventLines{"AGE", "DATE", "PLAC", "TYPE", "ADDR"};

bool is_one_of(std::span<const std::string_view> tags, std::string_view tag) {
  return std::ranges::find(tags, tag) != tags.end();
}

// A spouse as a number: the search sorts and compares spouses millions of
// times on a large tree, and numbers do not send each comparison to the
// texts, which lie all over the heap.
using SpouseId = std::uint32_t;

// What the search needs of one family, read once.
struct FamilyFacts {
  const Node* node;
  std::string_view xref;  // the empty text for a family without xref
  std::optional<SpouseId> husband, wife;
  std::optional<std::string> marriage_key;  // worked out when first needed

  const std::string& marriage() {
    if (!marriage_key) {
      const Node* marriage = node->child("MARR");
      marriage_key = marriage != nullptr ? normalize_words(event_date_text(*marriage)) : std::string();
    }
    return *marriage_key;
  }
  template <class Visit>
  void for_each_child(Visit visit) const {
    for (const Node& c : node->children)
      if (c.tag == "CHIL") visit(c.value.view());
  }
};

// Equal spouse texts get equal numbers.
class SpouseIds {
 public:
  explicit SpouseIds(std::size_t families) { ids_.reserve(2 * families); }
  std::optional<SpouseId> of(std::optional<std::string_view> spouse) {
    if (!spouse) return std::nullopt;
    return ids_.emplace(*spouse, static_cast<SpouseId>(ids_.size())).first->second;
  }

 private:
  std::unordered_map<std::string_view, SpouseId> ids_;
};

// (spouse, family position) for every family that has the role, sorted, so
// the families of one spouse are a run in file order.
using SpouseIndex = std::vector<std::pair<SpouseId, std::size_t>>;

SpouseIndex spouse_index(const std::vector<FamilyFacts>& families, std::optional<SpouseId> FamilyFacts::*role) {
  SpouseIndex index;
  for (std::size_t i = 0; i < families.size(); ++i)
    if (const auto spouse = families[i].*role) index.emplace_back(*spouse, i);
  std::ranges::sort(index);
  return index;
}

// Walks, in file order and only forwards, the families after a position that
// have the group's husband or its wife. The group may take over a missing
// spouse halfway; from then on that spouse's families join the walk, but only
// those after the family that brought it in.
class SpouseWalk {
 public:
  SpouseWalk(const SpouseIndex& by_husband, const SpouseIndex& by_wife) : by_husband_(by_husband), by_wife_(by_wife) {}

  void follow_husband(SpouseId husband, std::size_t after) { husbands_ = run(by_husband_, husband, after); }
  void follow_wife(SpouseId wife, std::size_t after) { wives_ = run(by_wife_, wife, after); }

  // The next family position, or nothing at the end.
  std::optional<std::size_t> next() {
    if (husbands_.empty() && wives_.empty()) return std::nullopt;
    const std::size_t position =
        wives_.empty() || (!husbands_.empty() && husbands_.front().second < wives_.front().second)
            ? husbands_.front().second
            : wives_.front().second;
    for (std::span<const SpouseIndex::value_type>* run : {&husbands_, &wives_})
      if (!run->empty() && run->front().second == position) *run = run->subspan(1);
    return position;
  }

 private:
  static std::span<const SpouseIndex::value_type> run(const SpouseIndex& index, SpouseId spouse, std::size_t after) {
    const auto first = std::ranges::upper_bound(index, std::pair(spouse, after));
    const auto last = std::ranges::upper_bound(index, spouse, {}, &SpouseIndex::value_type::first);
    return {first, std::max(first, last)};
  }

  const SpouseIndex& by_husband_;
  const SpouseIndex& by_wife_;
  std::span<const SpouseIndex::value_type> husbands_, wives_;
};

// True when some record line holds the value, so a record that would not
// change is never copied for writing.
bool holds_value(const Node& line, std::string_view value) {
  return line.value == value ||
         std::ranges::any_of(line.children, [&](const Node& c) { return holds_value(c, value); });
}

void repoint_children_of(Document& document, std::string_view xref, std::string_view tag, std::string_view old_value,
                         std::string_view new_value) {
  Record* record = find_record(document.records, xref);
  if (record == nullptr) return;
  const bool holds_old = std::ranges::any_of(
      (*record)->children, [&](const Node& c) { return c.tag == tag && c.value.view() == old_value; });
  if (holds_old) repoint_children(record->edit(), tag, old_value, new_value);
}

// The duplicate's event lines go into the kept family's first event of that
// tag; the kept event's own date, place and the like win.
void merge_event(Node& kept_event, const Node& duplicate_event) {
  for (const Node& line : duplicate_event.children) {
    if (is_one_of(kSingleEventLines, line.tag) && kept_event.child(line.tag) != nullptr) continue;
    if (std::ranges::find(kept_event.children, line) != kept_event.children.end()) continue;
    kept_event.add_child(line);
  }
}

void merge_lines(Node& kept, const Node& duplicate) {
  for (const Node& line : duplicate.children) {
    const std::string_view tag = line.tag.view();
    if (tag == "HUSB" || tag == "WIFE" || tag == "CHIL") continue;
    if (std::ranges::find(kept.children, line) != kept.children.end()) continue;
    if (is_one_of(kFamilyEvents, tag)) {
      if (Node* event = kept.child(tag)) {
        merge_event(*event, line);
        continue;
      }
    }
    if (is_one_of(kSingleFamilyLines, tag) && kept.child(tag) != nullptr) continue;
    kept.add_child(line);
  }
}

}  // namespace

std::string normalize_words(std::string_view text) {
  std::string joined;
  joined.reserve(text.size());
  for (std::string_view word : base::split_unicode_words(text)) {
    if (!joined.empty()) joined += ' ';
    joined.append(word);
  }
  return base::to_upper(joined);
}

// One pass over the families in file order; each family not yet taken gathers
// its later duplicates. Only families sharing the group's husband or wife can
// join, so the candidates come from indexes by spouse instead of a scan of all
// later families.
std::vector<std::pair<std::string, std::string>> find_duplicate_families(const Document& document) {
  std::vector<const Node*> family_nodes;
  for (const Record& record : document.records)
    if (record->tag == "FAM") family_nodes.push_back(&record.get());
  SpouseIds ids(family_nodes.size());
  std::vector<FamilyFacts> families;
  families.reserve(family_nodes.size());
  for (const Node* family : family_nodes) {
    const Couple couple = couple_of(*family);
    families.push_back({family, family->xref.view(), ids.of(couple.husband), ids.of(couple.wife), std::nullopt});
  }
  const SpouseIndex by_husband = spouse_index(families, &FamilyFacts::husband);
  const SpouseIndex by_wife = spouse_index(families, &FamilyFacts::wife);

  std::vector<std::pair<std::string, std::string>> pairs;
  std::unordered_set<std::string_view> taken;
  for (std::size_t u = 0; u < families.size(); ++u) {
    FamilyFacts& kept = families[u];
    if (taken.contains(kept.xref)) continue;
    std::optional<SpouseId> husband = kept.husband, wife = kept.wife;
    // Most families meet no candidate at all; the rest of the group's state
    // is made only for those that do.
    std::optional<std::string> marriage;
    std::unordered_set<std::string_view> children;

    SpouseWalk walk(by_husband, by_wife);
    if (husband) walk.follow_husband(*husband, u);
    if (wife) walk.follow_wife(*wife, u);
    while (const std::optional<std::size_t> s = walk.next()) {
      FamilyFacts& other = families[*s];
      if (taken.contains(other.xref)) continue;
      if (husband && other.husband && *other.husband != *husband) continue;
      if (wife && other.wife && *other.wife != *wife) continue;

      if (!marriage) {
        marriage = kept.marriage();
        kept.for_each_child([&](std::string_view c) { children.insert(c); });
      }
      const std::string& other_marriage = other.marriage();
      const bool dates_equal = !marriage->empty() && *marriage == other_marriage;
      const bool dates_compatible = marriage->empty() || other_marriage.empty() || *marriage == other_marriage;
      const bool same_couple = husband && wife && other.husband == husband && other.wife == wife;
      bool shares_child = false;
      other.for_each_child([&](std::string_view c) { shares_child = shares_child || children.contains(c); });
      if (!((same_couple && dates_compatible) || dates_equal || (shares_child && dates_compatible))) continue;

      pairs.emplace_back(kept.xref, other.xref);
      taken.insert(other.xref);
      if (!husband && other.husband) {
        husband = other.husband;
        walk.follow_husband(*husband, *s);
      }
      if (!wife && other.wife) {
        wife = other.wife;
        walk.follow_wife(*wife, *s);
      }
      if (marriage->empty()) *marriage = other_marriage;
      other.for_each_child([&](std::string_view c) { children.insert(c); });
    }
  }
  return pairs;
}

void repoint_children(Node& line, std::string_view tag, std::string_view old_value, std::string_view new_value) {
  const bool has_new =
      std::ranges::any_of(line.children, [&](const Node& c) { return c.tag == tag && c.value.view() == new_value; });
  if (has_new) {
    line.remove_children(tag, old_value);
    return;
  }
  for (Node& c : line.children)
    if (c.tag == tag && c.value.view() == old_value) c.value = new_value;
}

void replace_pointer(Node& line, std::string_view old_value, std::string_view new_value) {
  if (line.value == old_value) line.value = new_value;
  for (Node& c : line.children) replace_pointer(c, old_value, new_value);
}

bool merge_family_into(Document& document, std::string_view kept_xref, std::string_view duplicate_xref) {
  // Own copies: the caller's texts may live in the records this changes.
  const std::string kept(kept_xref), duplicate(duplicate_xref);
  if (kept == duplicate || document.records.empty()) return false;
  const Record* kept_record = find_record(document.records, kept);
  const Record* duplicate_record = find_record(document.records, duplicate);
  if (kept_record == nullptr || duplicate_record == nullptr) return false;
  if ((*kept_record)->tag != "FAM" || (*duplicate_record)->tag != "FAM") return false;
  const auto [kept_husband, kept_wife] = couple_of(**kept_record);
  const auto [husband, wife] = couple_of(**duplicate_record);
  if ((kept_husband && husband && *kept_husband != *husband) || (kept_wife && wife && *kept_wife != *wife))
    return false;

  // Held apart from the tree: the record list changes under it from here on.
  const Node gone = duplicate_record->get();
  const std::optional<std::string> gone_husband(husband), gone_wife(wife);
  const std::vector<std::string> gone_children = gone.child_values("CHIL");
  document.records.erase(document.records.begin() + (duplicate_record - document.records.data()));

  auto keep_spouse = [&](std::string_view role, const std::optional<std::string>& spouse) {
    if (!spouse) return;
    repoint_children_of(document, *spouse, "FAMS", duplicate, kept);
    const Record* family = find_record(document.records, kept);
    if (family != nullptr && (*family)->child(role) == nullptr) set_spouse(document, kept, role, *spouse);
  };
  keep_spouse("HUSB", gone_husband);
  keep_spouse("WIFE", gone_wife);
  for (const std::string& child : gone_children) {
    repoint_children_of(document, child, "FAMC", duplicate, kept);
    add_child_to_family(document, kept, child);
  }
  if (Record* family = find_record(document.records, kept)) merge_lines(family->edit(), gone);

  for (Record& record : document.records)
    if (holds_value(*record, duplicate)) replace_pointer(record.edit(), duplicate, kept);
  return true;
}

}  // namespace virelda::gedcom
