#pragma once
// The family walks: from a person to its parents, partners, children and
// siblings, and on to its ancestors and descendants. Every feature that asks
// who belongs to whom asks here, so the map, the package, the reports, the
// charts and the relationship give one answer.
//
// One rule for a person with several parent families (several FAMC lines:
// adoption and birth, say): the birth line is never left out.
// - A walk over relatives follows every parent family, in the order of the
//   person's FAMC lines, whatever their pedigree.
// - A view that shows one line of parents (a pedigree numbered by Kekule)
//   takes the birth family: the first parent family whose FAMC line has no
//   PEDI, or a PEDI "birth" in any letter case; else the first.
//
// A person is the first record carrying its xref when that record is an INDI,
// a family the same with FAM: a FAMC or FAMS line that names anything else
// leads nowhere. The parents of a family are the values of its first HUSB and
// first WIFE lines, husband first (a line without a value gives the empty
// text, which names nobody); its children the values of all its CHIL lines in
// order. Lists are not de-duplicated. Every look-up goes through the record
// index, so a walk costs one look-up per step and never a scan of the tree.
// The xrefs handed out are views into the tree the index borrows (the start
// of a walk is the view it was given), which must outlive them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gedcom/node.hpp"
#include "gedcom/record_index.hpp"

namespace virelda::gedcom {

// The values of the family's first HUSB and first WIFE lines; none for a
// missing line.
struct Couple {
  std::optional<std::string_view> husband;
  std::optional<std::string_view> wife;
};
[[nodiscard]] Couple couple_of(const Node& family);

// The partner beside `self` in the family: the first HUSB value when it is
// someone else, else the first WIFE value when it is someone else; none
// otherwise.
[[nodiscard]] std::optional<std::string_view> partner_in(const Node& family, std::string_view self);

// Every CHIL value of the family, in line order.
[[nodiscard]] std::vector<std::string_view> children_in(const Node& family);

// The families that a person's lines with one tag name, in line order, each
// looked up as a loop reaches it: no list is made, as a check of every person
// of a large tree would otherwise allocate one per person.
class LinkedFamilies {
 public:
  class iterator {
   public:
    using value_type = const Node*;
    using difference_type = std::ptrdiff_t;

    iterator() = default;
    [[nodiscard]] const Node* operator*() const { return family_; }
    iterator& operator++();
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.line_ == b.line_; }

   private:
    friend class LinkedFamilies;
    iterator(const LinkedFamilies& links, const Node* line)
        : records_(links.records_), tag_(links.tag_), line_(line), end_(links.end_) {
      settle();
    }
    // Stays on the first line from here on that names a family.
    void settle();

    const RecordIndex* records_ = nullptr;
    std::string_view tag_;
    const Node* line_ = nullptr;
    const Node* end_ = nullptr;
    const Node* family_ = nullptr;
  };

  LinkedFamilies(const RecordIndex& records, const Node& person, std::string_view tag)
      : records_(&records), tag_(tag), begin_(person.children.data()), end_(begin_ + person.children.size()) {}
  [[nodiscard]] iterator begin() const { return {*this, begin_}; }
  [[nodiscard]] iterator end() const { return {*this, end_}; }

 private:
  const RecordIndex* records_;
  std::string_view tag_;
  const Node* begin_;
  const Node* end_;
};

// The families the person is a child in (its FAMC lines) or a partner in (its
// FAMS lines).
[[nodiscard]] inline LinkedFamilies parent_families(const RecordIndex& records, const Node& person) {
  return {records, person, "FAMC"};
}
[[nodiscard]] inline LinkedFamilies own_families(const RecordIndex& records, const Node& person) {
  return {records, person, "FAMS"};
}
// The one parent family of a single-line view, by the rule above; nullptr
// when the person has no parent family.
[[nodiscard]] const Node* birth_family(const RecordIndex& records, const Node& person);

// One step from a person to its relatives.
enum class Kin {
  Parents,       // the parents of every parent family, family by family
  BirthParents,  // the parents of the birth family
  Partners,      // the parents of every own family, the person left out
  Children,      // the children of every own family
  Siblings,      // the children of every parent family, the person left out
  Family,        // parents and children of every own family, then of every parent family; the person among them
};

// The relatives one step from the person `xref`; nothing when it names no
// person. The appending form lets a walk reuse one buffer.
[[nodiscard]] std::vector<std::string_view> relatives(const RecordIndex& records, std::string_view xref, Kin kin);
void append_relatives(const RecordIndex& records, std::string_view xref, Kin kin, std::vector<std::string_view>& out);

// One person reached by a walk.
struct Reached {
  std::string_view xref;
  std::uint64_t generation = 0;         // steps from the start
  std::optional<std::string_view> via;  // whom the walk reached it from first; none for the start

  friend bool operator==(const Reached&, const Reached&) = default;
};

inline constexpr std::uint64_t kEveryGeneration = UINT64_MAX;

// The persons a walk reached: each once, with the fewest steps, in the order
// first reached (the start first, then generation by generation).
class Walk {
 public:
  [[nodiscard]] const std::vector<Reached>& reached() const { return reached_; }
  [[nodiscard]] std::size_t size() const { return reached_.size(); }
  // The entry of `xref`; nullptr when the walk did not reach it.
  [[nodiscard]] const Reached* find(std::string_view xref) const;
  // The persons the walk came through from the start to `xref`, `xref`'s
  // `via` first and the start last: for an ancestor, the line from its child
  // down to the start. Empty for the start and for a person not reached.
  [[nodiscard]] std::vector<std::string_view> way_back(std::string_view xref) const;

 private:
  friend Walk walk_relatives(const RecordIndex& records, std::string_view start, Kin kin, std::uint64_t generations);

  std::vector<Reached> reached_;
  std::unordered_map<std::string_view, std::size_t> at_;  // xref -> its entry
};

// Breadth first from `start` by repeated steps of one kind (Parents for the
// ancestors, Children for the descendants). A person is stepped from while its
// generation is below `generations`. The start is reached even when no record
// carries it. A person is reached once, so a loop in the data ends the walk,
// and there is no recursion: a line of any length costs one entry per person.
[[nodiscard]] Walk walk_relatives(const RecordIndex& records, std::string_view start, Kin kin,
                                  std::uint64_t generations = kEveryGeneration);

// One place of a pedigree.
struct PedigreePlace {
  std::uint32_t kekule = 1;  // the start 1, the father of k 2k, the mother 2k + 1
  std::uint32_t generation = 0;
  std::string_view xref;
  const Node* person = nullptr;  // its INDI record
  const Node* family = nullptr;  // its birth family; nullptr without one
};

// What the view does with a place: take it (its birth family's parents come in
// the next generation), pass it over (its parents too), or end the walk.
enum class PedigreeStep { Take, Pass, Stop };

// The numbers of generation 31 are the last that fit 32 bits.
inline constexpr std::uint32_t kMaxPedigreeGenerations = 32;

// Walks the pedigree of `start`, `generations` generations (at most 32; the
// start's is generation 0), generation by generation and by number within
// one, through birth families only. An xref that names no person is passed
// over without a visit. Nothing is merged: a person reached along two lines
// is visited under each number, so a view that must end a loop passes over a
// person already on its own line.
void walk_pedigree(const RecordIndex& records, std::string_view start, std::uint32_t generations,
                   const std::function<PedigreeStep(const PedigreePlace&)>& visit);

}  // namespace virelda::gedcom
