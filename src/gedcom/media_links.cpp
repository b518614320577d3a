#include "gedcom/media_links.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "gedcom/pointers.hpp"
#include "gedcom/records.hpp"

namespace virelda::gedcom {

void detach_media(Document& document, std::string_view owner_view, std::string_view obje_view) {
  const std::string owner(owner_view), obje(obje_view);
  if (Record* record = find_record(document.records, owner)) remove_pointers(*record, "OBJE", obje);

  // Any pointer keeps the medium: a second link of the same owner, a link
  // under an event, a link from another record. Deleting it then would leave
  // that pointer dangling. Only an OBJE record is deleted here, so a wrong
  // xref never takes a person or a family with it.
  const Record* media = find_record(document.records, obje);
  if (media == nullptr || (*media)->tag != "OBJE" || has_pointer_to(document, obje, &media->get())) return;
  erase_record(document, obje);
}

void mark_primary_media(Document& document, std::string_view owner, std::string_view obje) {
  Record* record = find_record(document.records, owner);
  if (record == nullptr) return;
  for (Node& link : record->edit().children) {
    if (link.tag != "OBJE") continue;
    link.remove_children("_PRIM");
    if (link.value == obje) link.add_child(Node(0, "_PRIM", "Y"));
  }
}

bool is_media_phase(std::string_view phase) {
  static constexpr std::array<std::string_view, 5> kPhases = {"", "Birth", "Youth", "Adult", "Senior"};
  return std::ranges::find(kPhases, trim_unicode(phase)) != kPhases.end();
}

bool assign_media_phase(Document& document, std::string_view obje, std::string_view raw_phase) {
  static constexpr std::array<std::string_view, 7> kOrder = {"FILE",   "FORM",  "TITL", "_KIND",
                                                             "_PHASE", "_ORIG", "_DATE"};
  if (!is_media_phase(raw_phase)) return false;
  const std::string phase(trim_unicode(raw_phase));
  Record* record = find_record(document.records, obje);
  if (record == nullptr || (*record)->tag != "OBJE") return false;
  Node& media = record->edit();
  media.set_child_value("_PHASE", phase);
  media.sort_children(kOrder);
  return true;
}

}  // namespace virelda::gedcom
