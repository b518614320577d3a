/*
 * Finds relatives by going from a person's lines to the families they point to, and from there to
 * the spouse and child lines. One-step look-ups append xrefs to a list; the breadth-first walk
 * repeats such a step for each person it reaches and remembers who led there. The pedigree walk
 * instead climbs through one birth family per person and numbers each place. Results hold views of
 * the line values, not copies, so they are good only while the records stand unchanged.
 */
#include "gedcom/family_walks.hpp"

#include <algorithm>
#include <utility>

#include "base/ascii_case.hpp"

namespace virelda::gedcom {

// Leaves the current line before settling, since settle() accepts the line it starts on and would
// give the same family again.
LinkedFamilies::iterator& LinkedFamilies::iterator::operator++() {
  ++line_;
  settle();
  return *this;
}

// Stops at the first matching line, the current one included, whose value finds a family; links
// that lead nowhere are skipped. At the end family_ is null.
void LinkedFamilies::iterator::settle() {
  for (family_ = nullptr; line_ != end_; ++line_) {
    if (line_->tag != tag_) continue;
    family_ = records_->find_family(line_->value.view());
    if (family_ != nullptr) return;
  }
}

namespace {

// Husband first, then wife. With left_out empty neither is dropped, because a present spouse never
// equals nullopt.
void append_parents(const Node& family, std::vector<std::string_view>& out,
                    std::optional<std::string_view> left_out = std::nullopt) {
  const Couple couple = couple_of(family);
  for (const std::optional<std::string_view>& parent : {couple.husband, couple.wife}) {
    if (parent && parent != left_out) out.push_back(*parent);
  }
}

void append_children(const Node& family, std::vector<std::string_view>& out,
                     std::optional<std::string_view> left_out = std::nullopt) {
  for (const Node& line : family.children) {
    if (line.tag == "CHIL" && line.value.view() != left_out) out.push_back(line.value.view());
  }
}

// A FAMC without PEDI counts as a birth link.
bool birth_pedigree(const Node& famc) {
  const std::string_view pedigree = famc.child_value("PEDI");
  return pedigree.empty() || base::ascii_equal_ignoring_case(pedigree, "birth");
}

}  // namespace

// The first HUSB and the first WIFE win; a role without a line stays empty.
Couple couple_of(const Node& family) {
  Couple couple;
  for (const Node& line : family.children) {
    if (!couple.husband && line.tag == "HUSB") couple.husband = line.value.view();
    if (!couple.wife && line.tag == "WIFE") couple.wife = line.value.view();
  }
  return couple;
}

// When self is neither spouse, the husband is returned if there is one.
std::optional<std::string_view> partner_in(const Node& family, std::string_view self) {
  const Couple couple = couple_of(family);
  if (couple.husband && *couple.husband != self) return couple.husband;
  if (couple.wife && *couple.wife != self) return couple.wife;
  return std::nullopt;
}

std::vector<std::string_view> children_in(const Node& family) {
  std::vector<std::string_view> children;
  append_children(family, children);
  return children;
}

// A birth link wins over an earlier link of another kind: with an adoptive FAMC first and a plain
// one second, the second family is returned.
const Node* birth_family(const RecordIndex& records, const Node& person) {
  const Node* first = nullptr;
  for (const Node& line : person.children) {
    if (line.tag != "FAMC") continue;
    const Node* family = records.find_family(line.value.view());
    if (family == nullptr) continue;
    if (birth_pedigree(line)) return family;
    if (first == nullptr) first = family;
  }
  return first;
}

std::vector<std::string_view> relatives(const RecordIndex& records, std::string_view xref, Kin kin) {
  std::vector<std::string_view> out;
  append_relatives(records, xref, kin, out);
  return out;
}

// Adds to out without clearing it or removing repeats: a partner shared by two families appears
// twice.
void append_relatives(const RecordIndex& records, std::string_view xref, Kin kin, std::vector<std::string_view>& out) {
  const Node* person = records.find_person(xref);
  if (person == nullptr) return;
  switch (kin) {
    case Kin::Parents:
      for (const Node* family : parent_families(records, *person)) append_parents(*family, out);
      break;
    case Kin::BirthParents:
      if (const Node* family = birth_family(records, *person)) append_parents(*family, out);
      break;
    case Kin::Partners:
      for (const Node* family : own_families(records, *person)) append_parents(*family, out, xref);
      break;
    case Kin::Children:
      for (const Node* family : own_families(records, *person)) append_children(*family, out);
      break;
    case Kin::Siblings:
      for (const Node* family : parent_families(records, *person)) append_children(*family, out, xref);
      break;
    case Kin::Family:
      // Nobody is left out here, so the person can appear among their own relatives.
      for (const LinkedFamilies& families : {own_families(records, *person), parent_families(records, *person)}) {
        for (const Node* family : families) {
          append_parents(*family, out);
          append_children(*family, out);
        }
      }
      break;
  }
}

const Reached* Walk::find(std::string_view xref) const {
  const auto found = at_.find(xref);
  return found != at_.end() ? &reached_[found->second] : nullptr;
}

// Nearest first, without xref itself: if A led to B and B to C, C gives B, A. The start and anyone
// not reached give an empty line.
std::vector<std::string_view> Walk::way_back(std::string_view xref) const {
  std::vector<std::string_view> line;
  // Each step goes one generation nearer the start, so the line ends.
  for (const Reached* current = find(xref); current != nullptr && current->via;) {
    line.push_back(*current->via);
    current = find(*current->via);
  }
  return line;
}

Walk walk_relatives(const RecordIndex& records, std::string_view start, Kin kin, std::uint64_t generations) {
  Walk walk;
  walk.reached_.push_back({start, 0, std::nullopt});
  walk.at_.emplace(start, 0);
  std::vector<std::string_view> next;
  // The list of those reached is the queue: a person is entered when first
  // met, which in breadth-first order is by the fewest steps, so each costs
  // one look-up however many lines lead to it.
  for (std::size_t i = 0; i < walk.reached_.size(); ++i) {
    // A copy, because the push_back below may move the list's storage.
    const Reached from = walk.reached_[i];
    // People at the limit are listed but not expanded; a limit of 0 leaves just the start.
    if (from.generation >= generations) continue;
    next.clear();
    append_relatives(records, from.xref, kin, next);
    for (std::string_view xref : next) {
      // The size before the push is the new entry's position, which keeps at_ and reached_ in
      // step.
      if (walk.at_.try_emplace(xref, walk.reached_.size()).second) {
        walk.reached_.push_back({xref, from.generation + 1, from.xref});
      }
    }
  }
  return walk;
}

// The start has number 1; the husband of k's birth family gets 2k and the wife 2k + 1, so the
// mother's father is 6. An ancestor reached by two lines is visited at both places.
void walk_pedigree(const RecordIndex& records, std::string_view start, std::uint32_t generations,
                   const std::function<PedigreeStep(const PedigreePlace&)>& visit) {
  // Numbers double with each generation, so this cap also bounds the 32-bit kekule and ends a walk
  // through circular links.
  generations = std::min(generations, kMaxPedigreeGenerations);
  struct Pending {
    std::uint32_t kekule;
    std::string_view xref;
  };
  std::vector<Pending> current = {{1, start}};
  std::vector<Pending> next;
  for (std::uint32_t generation = 0; generation < generations && !current.empty(); ++generation) {
    next.clear();
    for (const Pending& pending : current) {
      const Node* person = records.find_person(pending.xref);
      if (person == nullptr) continue;
      const PedigreePlace place{pending.kekule, generation, pending.xref, person, birth_family(records, *person)};
      const PedigreeStep step = visit(place);
      if (step == PedigreeStep::Stop) return;
      // Pass drops only the ancestors above this place, while Stop ends the whole walk.
      if (step == PedigreeStep::Pass || place.family == nullptr || generation + 1 == generations) continue;
      const Couple couple = couple_of(*place.family);
      if (couple.husband) next.push_back({2 * pending.kekule, *couple.husband});
      if (couple.wife) next.push_back({2 * pending.kekule + 1, *couple.wife});
    }
    std::swap(current, next);
  }
}

}  // namespace virelda::gedcom
