#include "gedcom/removal.hpp"

#include <algorithm>

#include "base/texts.hpp"
#include "gedcom/pointers.hpp"
#include "gedcom/records.hpp"

namespace virelda::gedcom {
namespace {

bool has_member(const Node& family) {
  return std::ranges::any_of(
      family.children, [](const Node& line) { return line.tag == "HUSB" || line.tag == "WIFE" || line.tag == "CHIL"; });
}

void remove_pointers_from(Document& document, std::string_view xref, std::string_view tag, std::string_view value) {
  if (Record* record = find_record(document.records, xref)) remove_pointers(*record, tag, value);
}

}  // namespace

std::vector<std::string> remove_person(Document& document, std::string_view person_view) {
  const std::string person(person_view);  // the view may point into the record we delete
  if (!erase_record(document, person)) return {};

  // Families that lost a member and have none left. A family that was empty
  // before is left alone: this deletion did not empty it.
  std::vector<bool> emptied(document.records.size(), false);
  bool any_emptied = false;
  for (std::size_t i = 0; i < document.records.size(); ++i) {
    Record& record = document.records[i];
    if (record->tag != "FAM") continue;
    std::size_t lost = 0;
    for (std::string_view role : {"HUSB", "WIFE", "CHIL"}) lost += remove_pointers(record, role, person);
    if (lost > 0 && !has_member(*record)) emptied[i] = any_emptied = true;
  }
  if (!any_emptied) return {};

  // Delete the emptied families themselves (not whatever record first carries
  // their xref), then the FAMC and FAMS lines that pointed to them.
  std::vector<CompactString> families;
  std::vector<Record> kept;
  kept.reserve(document.records.size());
  for (std::size_t i = 0; i < document.records.size(); ++i) {
    if (emptied[i])
      families.push_back(document.records[i]->xref);
    else
      kept.push_back(std::move(document.records[i]));
  }
  document.records = std::move(kept);

  std::vector<std::string> reports;
  for (const CompactString& family : families) {
    // Nothing can point to a family without an xref; an empty FAMC is no
    // pointer to it.
    for (Record& record : document.records) {
      if (record->tag != "INDI" || !family.has_value()) continue;
      remove_pointers(record, "FAMC", family);
      remove_pointers(record, "FAMS", family);
    }
    reports.push_back(base::tr_args("leeg gezin {x} verwijderd", {{"x", family.view()}}));
  }
  return reports;
}

std::size_t remove_family(Document& document, std::string_view family_view) {
  const std::string family(family_view);
  const Record* record = find_record(document.records, family);
  if (record == nullptr || (*record)->tag != "FAM") return 0;
  // Every HUSB and WIFE line, not just the first: a second spouse line in a
  // damaged file would otherwise leave a FAMS to a family that is gone.
  const std::vector<std::string> husbands = (*record)->child_values("HUSB");
  const std::vector<std::string> wives = (*record)->child_values("WIFE");
  const std::vector<std::string> children = (*record)->child_values("CHIL");

  for (const auto* spouses : {&husbands, &wives})
    for (const std::string& spouse : *spouses) remove_pointers_from(document, spouse, "FAMS", family);
  for (const std::string& child : children) remove_pointers_from(document, child, "FAMC", family);
  erase_record(document, family);
  return children.size();
}

void detach_child(Document& document, std::string_view family_view, std::string_view child_view) {
  const std::string family(family_view), child(child_view);
  remove_pointers_from(document, family, "CHIL", child);
  remove_pointers_from(document, child, "FAMC", family);
}

}  // namespace virelda::gedcom
