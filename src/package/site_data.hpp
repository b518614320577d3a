#pragma once
// The data of a package's HTML page: one JSON object holding everything the
// page shows (its persons, families and family photographs, the root person,
// the export date, the language and the product), from which the page's
// script builds every view. Keys are written in byte order, compact, media
// named by their names inside the package so that every path is relative to
// the page.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/node.hpp"
#include "package/package_plan.hpp"

namespace virelda::package {

// One event as the page shows it: label, date, place and text. At least one
// of the last three is not empty.
using SiteEventRow = std::array<std::string, 4>;

// The event rows of a person's or family's direct lines, in line order: only
// the tags of the page's label table give rows, their labels through `tr`
// (an EVEN's own TYPE excepted); the date worded for the reader
// (`gedcom::worded_date`), the place printed without its empty parts; a line
// left with no date, place or text gives none.
[[nodiscard]] std::vector<SiteEventRow> site_event_rows(const gedcom::Node& record);

// The family entry of one FAM record, as JSON text: id, the first HUSB and
// WIFE (null without such a line), the children and the events.
[[nodiscard]] std::string site_family_entry(const gedcom::Node& family);

// The site's data as compact JSON text, from the plan's package tree, its
// private persons and its media list; only read. `title` is the site title as
// it is (the page escapes it), `root` the root person's xref or none. The
// date of the export comes from `store::now()`; it, the events' dates and the
// family photographs' dates are worded in the language of `base::DUTCH`, as
// are the page's labels; of each family photograph only the file's header is
// read, for its size.
[[nodiscard]] std::string site_data_json(const PlannedPackage& plan, std::string_view title,
                                         const std::optional<std::string>& root);

}  // namespace virelda::package
