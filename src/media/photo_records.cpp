/*
 * Converts the photo records to and from JSON, estimates when a photo was taken, and orders texts
 * without regard to case. The to_json overloads build on each other: a family photo's object is
 * made from its tags and estimate, and a tag's from its rectangle. The serialize functions and
 * their to_json counterparts share one body, so both routes give the same JSON.
 */
#include "media/photo_records.hpp"

#include "app/json_answers.hpp"
#include "base/utf8.hpp"
#include "gedcom/date.hpp"
#include "gedcom/events.hpp"
#include "gedcom/person.hpp"

namespace virelda::media {

void to_json(json& j, const Rect& rect) { j = json{{"x", rect.x}, {"y", rect.y}, {"w", rect.w}, {"h", rect.h}}; }

bool from_json(const json& j, Rect& rect, std::string& error) {
  return app::read_record(
      j, "Rect", {app::field("x", rect.x), app::field("y", rect.y), app::field("w", rect.w), app::field("h", rect.h)},
      error);
}

// The null pointer carries no data; its type tells read_value what to read.
std::expected<Rect, std::string> deserialize_rect(const json& value) {
  return app::read_value(value, static_cast<Rect*>(nullptr));
}

bool from_json(const json& j, TagIn& tag, std::string& error) {
  return app::read_record(j, "TagIn", {app::field("xref", tag.xref), app::field("rect", tag.rect)}, error);
}

bool from_json(const json& j, PortraitIn& portrait, std::string& error) {
  return app::read_record(j, "PortraitIn",
                          {app::field("xref", portrait.xref), app::field("rect", portrait.rect),
                           app::field("kind", portrait.kind), app::field("removeBg", portrait.remove_bg)},
                          error);
}

namespace {

// A person without the event gives no year and so leaves the estimate's bound alone.
std::optional<std::int32_t> summary_year(const std::optional<gedcom::EventSummary>& summary) {
  if (!summary) return std::nullopt;
  return gedcom::date_year(summary->date);
}

}  // namespace

// Births in 1900 and 1925 with deaths in 1950 and 1980 give 1925 to 1950. Each bound is narrowed
// on its own, so a person with only a birth year still counts. No xrefs, or none found, leaves
// both years empty and no conflict.
YearEstimate year_estimate(const gedcom::Document& document, std::span<const std::string> xrefs) {
  YearEstimate estimate;
  for (const std::string& xref : xrefs) {
    const gedcom::Record* person = gedcom::find_person(document, xref);
    if (person == nullptr) continue;
    if (const auto born = summary_year(gedcom::birth_summary(**person));
        born && (!estimate.from || *born > *estimate.from))
      estimate.from = born;
    if (const auto died = summary_year(gedcom::death_summary(**person)); died && (!estimate.to || *died < *estimate.to))
      estimate.to = died;
  }
  // Equal years are no conflict; a birth in 1960 against a death in 1950 is one.
  estimate.conflict = estimate.from && estimate.to && *estimate.from > *estimate.to;
  return estimate;
}

json serialize_year_estimate(const YearEstimate& estimate) {
  return json{
      {"from", app::or_null(estimate.from)}, {"to", app::or_null(estimate.to)}, {"conflict", estimate.conflict}};
}

void to_json(json& j, const YearEstimate& estimate) { j = serialize_year_estimate(estimate); }

void to_json(json& j, const PhotoTag& tag) { j = json{{"person", tag.person}, {"rect", tag.rect}}; }

json serialize_family_photo(const FamilyPhotoInfo& info) {
  return json{{"xref", info.xref},         {"file", info.file},       {"path", info.path},
              {"exists", info.exists},     {"title", info.title},     {"date", info.date},
              {"width", info.width},       {"height", info.height},   {"tags", json(info.tags)},
              {"estimate", info.estimate}, {"quality", info.quality}, {"missing", json(info.missing)}};
}

void to_json(json& j, const FamilyPhotoInfo& info) { j = serialize_family_photo(info); }

// An equal result means equal after lower-casing, not identical: "Anna" and "ANNA" compare equal.
// Do not use it to decide whether two texts are the same.
std::strong_ordering lowercase_order(std::string_view a, std::string_view b) {
  // std::string compares its chars as unsigned, so this is byte order.
  const int compared = base::to_lower(a).compare(base::to_lower(b));
  // compare promises only the sign of its result, not -1 or 1; this turns that sign into an
  // ordering.
  return compared <=> 0;
}

bool lowercase_less(std::string_view a, std::string_view b) { return lowercase_order(a, b) < 0; }

}  // namespace virelda::media
