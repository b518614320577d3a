#pragma once
// The records that carry photo rectangles and family photos across the
// command boundary, each with its one JSON form, and the caseless order that
// lists of family photos sort by.

#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/json_args.hpp"
#include "app/person_row.hpp"
#include "gedcom/document.hpp"
#include "media/image.hpp"

namespace virelda::media {

using app::json;

// {"x":…,"y":…,"w":…,"h":…}.
void to_json(json& j, const Rect& rect);
// An object with the members x, y, w and h (in any order, others ignored) or
// an array of exactly those four, each an integer from 0 to 4294967295. The
// error texts are the JSON reader's ("missing field `x`", "invalid length 3,
// expected struct Rect with 4 elements", ...).
[[nodiscard]] bool from_json(const json& j, Rect& rect, std::string& error);
[[nodiscard]] std::expected<Rect, std::string> deserialize_rect(const json& value);

// One person tagged on a family photo, as the page sends it.
struct TagIn {
  std::string xref;  // with its at-signs
  Rect rect;
  friend bool operator==(const TagIn&, const TagIn&) = default;
};

// {"xref": text, "rect": Rect} or [xref, rect].
[[nodiscard]] bool from_json(const json& j, TagIn& tag, std::string& error);

// The years in which a photo of some persons can have been taken: after the
// latest birth and before the earliest death among them.
struct YearEstimate {
  std::optional<std::int32_t> from;  // the latest birth year
  std::optional<std::int32_t> to;    // the earliest death year
  bool conflict = false;             // both known and from > to
  friend bool operator==(const YearEstimate&, const YearEstimate&) = default;
};

// The estimate over the INDI records with these xrefs, in order; an xref that
// names no INDI is passed over. Birth years come from BIRT (else CHR), death
// years from DEAT (else BURI).
[[nodiscard]] YearEstimate year_estimate(const gedcom::Document& document, std::span<const std::string> xrefs);

// {"from": year or null, "to": year or null, "conflict": boolean}.
[[nodiscard]] json serialize_year_estimate(const YearEstimate& estimate);
void to_json(json& j, const YearEstimate& estimate);

// A person tagged on a family photo, with where they stand on it.
struct PhotoTag {
  app::PersonRow person;
  Rect rect;
  friend bool operator==(const PhotoTag&, const PhotoTag&) = default;
};

// {"person": PersonRow, "rect": Rect}.
void to_json(json& j, const PhotoTag& tag);

// One family photo (an OBJE record whose _KIND is FAMILY_PHOTO) as the photos
// view and the exports show it.
struct FamilyPhotoInfo {
  std::string xref;         // the OBJE record's, with its at-signs
  std::string file;         // the first FILE value as stored
  std::string path;         // that value resolved against the family tree folder
  bool exists = false;      // a regular file is there: a pipe or a device is none
  std::string title;        // the first TITL, or ""
  std::string date;         // the first _DATE, or ""
  std::uint32_t width = 0;  // 0 when the size cannot be read
  std::uint32_t height = 0;
  std::vector<PhotoTag> tags;        // persons with a readable rectangle, in record order
  YearEstimate estimate;             // over every person that links the photo
  std::vector<std::string> quality;  // warning texts; empty when none
  std::vector<app::PersonRow> missing;
  friend bool operator==(const FamilyPhotoInfo&, const FamilyPhotoInfo&) = default;
};

// The object with the keys xref, file, path, exists, title, date, width,
// height, tags, estimate, quality and missing, in this order.
[[nodiscard]] json serialize_family_photo(const FamilyPhotoInfo& info);
void to_json(json& j, const FamilyPhotoInfo& info);

// Compares two texts after full Unicode lower-casing of both, byte by byte (so
// in code point order), a prefix before the longer text.
[[nodiscard]] std::strong_ordering lowercase_order(std::string_view a, std::string_view b);
// True when `a` sorts before `b` in that order; texts that differ only in case
// are equal, so a stable sort keeps them as they came.
[[nodiscard]] bool lowercase_less(std::string_view a, std::string_view b);

}  // namespace virelda::media
