#pragma once
// My families as the family comparison looks them up: by xref, by the first
// HUSB and the first WIFE, by couple and by child. Made once per merge, so
// that no incoming family scans all my records.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gedcom/document.hpp"

namespace virelda::merge {

class FamilyIndex {
 public:
  // Borrows the records, which must not change while the index lives.
  explicit FamilyIndex(const std::vector<gedcom::Record>& mine);
  FamilyIndex(const FamilyIndex&) = delete;
  FamilyIndex& operator=(const FamilyIndex&) = delete;

  // The first record carrying `xref` when it is a FAM, as find_family.
  [[nodiscard]] const gedcom::Node* find(std::string_view xref) const;

  // Every FAM in record order.
  [[nodiscard]] std::span<const gedcom::Node* const> all() const { return families_; }

  // The FAMs whose first `role` line ("HUSB" or "WIFE") has the value
  // `person`, in record order.
  [[nodiscard]] std::vector<const gedcom::Node*> with_partner(std::string_view role, std::string_view person) const;

  // The FAMs whose first HUSB is `husband` or whose first WIFE is `wife`, in
  // record order.
  [[nodiscard]] std::vector<const gedcom::Node*> with_husband_or_wife(std::string_view husband,
                                                                      std::string_view wife) const;

  // The FAMs whose first HUSB and first WIFE are `a` and `b`, in either
  // order, in record order.
  [[nodiscard]] std::vector<const gedcom::Node*> of_couple(std::string_view a, std::string_view b) const;

  // The FAMs with a CHIL line of any of `children`, each once, in record order.
  [[nodiscard]] std::vector<const gedcom::Node*> with_any_child(std::span<const std::string> children) const;

 private:
  using Positions = std::unordered_map<std::string, std::vector<std::size_t>>;
  [[nodiscard]] static std::span<const std::size_t> listed(const Positions& map, std::string_view key);
  [[nodiscard]] std::vector<const gedcom::Node*> families_at(std::vector<std::size_t> positions) const;

  std::unordered_map<std::string, const gedcom::Node*> first_with_xref_;  // of every record, FAM or not
  std::vector<const gedcom::Node*> families_;                             // record order
  Positions by_husband_;                                                  // positions in families_
  Positions by_wife_;
  Positions by_child_;
};

}  // namespace virelda::merge
