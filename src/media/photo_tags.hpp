#pragma once
// The persons tagged on a family photo. A tag is not stored with the photo:
// each person's INDI record links the photo's OBJE record, and the link's
// `_RECT` line marks where the person is on it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "media/image.hpp"

namespace virelda::media {

// True for an OBJE record whose first `_KIND` is exactly "FAMILY_PHOTO";
// later `_KIND` lines do not count.
[[nodiscard]] bool is_family_photo_record(const gedcom::Node& record);

struct TagLink {
  std::string xref;          // the INDI's; empty for a record without one
  std::optional<Rect> rect;  // none when the link has no readable `_RECT`

  friend bool operator==(const TagLink&, const TagLink&) = default;
};

// One tag per OBJE line of an INDI record whose value is `photo` exactly, in
// the order of the records and their lines (a person linking the photo twice
// is tagged twice). The rectangle comes from the line's first `_RECT`.
[[nodiscard]] std::vector<TagLink> photo_tags(const gedcom::Document& document, std::string_view photo);

}  // namespace virelda::media
