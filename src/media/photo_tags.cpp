/*
 * Finds a photo's tags by going through the INDI records and their direct lines, since the links
 * are kept with the persons; each call walks the whole document.
 */
#include "media/photo_tags.hpp"

#include "app/person_row.hpp"
#include "store/crop.hpp"

namespace virelda::media {

bool is_family_photo_record(const gedcom::Node& record) { return record.tag == "OBJE" && app::is_family_photo(record); }

std::vector<TagLink> photo_tags(const gedcom::Document& document, std::string_view photo) {
  std::vector<TagLink> tags;
  for (const gedcom::Record& record : document.records) {
    if (record->tag != "INDI") continue;
    for (const gedcom::Node& link : record->children) {
      if (link.tag != "OBJE" || link.value.view() != photo) continue;
      TagLink tag{record->xref.str(), std::nullopt};
      // A link without a readable rectangle still yields a tag, so the person is not lost.
      if (const auto rect = store::parse_rect(link.child_value("_RECT"))) {
        tag.rect = Rect{rect->x, rect->y, rect->w, rect->h};
      }
      tags.push_back(std::move(tag));
    }
  }
  return tags;
}

}  // namespace virelda::media
