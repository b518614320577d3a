#pragma once
// A prepared report made into the typeset document: the map page with its
// lists of places per life phase, the family-photo pages, the named inputs of
// the report template and the files it loads. Also the small builders of the
// person entries the text sections show, which the export package uses too.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/json_args.hpp"
#include "base/text_set.hpp"
#include "pdf/chart_tree.hpp"
#include "pdf/typesetting.hpp"
#include "store/project.hpp"

namespace virelda::pdf {

// A box chart that Fit could not print readably on one page: the charts it
// was cut into along its lines and the pages they fill.
struct CutChart {
  std::size_t pieces = 0;
  std::size_t pages = 0;

  friend bool operator==(const CutChart&, const CutChart&) = default;
};
// {"pieces":…,"pages":…}
void to_json(app::json& out, const CutChart& cut);

// What one report document shows.
struct ReportContent {
  std::string title;
  std::string root;                                     // the root's name; empty for a register
  std::vector<app::json> generations;                   // sections {label, persons}
  std::vector<std::string> chart_pages;                 // complete SVG documents
  std::optional<std::vector<std::string>> map_persons;  // person xrefs; none: no map
  std::vector<std::string> family_photos;               // OBJE xrefs, in page order
  bool text = false;
  bool up = false;
  bool cut = false;  // the text cut for a preview: the pages are not all there
  std::optional<CutChart> cut_chart = std::nullopt;
  // The FILE values of the pictures left out for naming files outside the
  // tree folder, each once, in the order met.
  std::vector<std::string> left_out = {};
};
using ReportModel = ReportContent;

// Adds `value` to `left_out` unless it is there already.
void note_left_out(std::vector<std::string>& left_out, std::string value);

// Extra (key, text) pairs of a person entry, in their order.
using EntryExtras = std::vector<std::pair<std::string, std::string>>;

// {number, given, surname, birth, death, notes, then the extras}; an extra
// whose key is already there takes its place. A name suffix follows as
// `suffix`; the photo is not part of an entry.
[[nodiscard]] app::json person_dict(const ChartPerson& person, std::string_view number, const EntryExtras& extra);

// "{SURNAME} {given} {suffix}": how an entry names a partner or a parent; a
// part that is empty is left out with its blank.
[[nodiscard]] std::string listed_name(std::string_view given, std::string_view surname, std::string_view suffix = {});

// A marriage as an entry lists it: the partner's text, then " — " and the
// marriage's date and place when there are any. The template sets "∞" before
// each marriage of an entry's `marriage`, which holds one a line.
[[nodiscard]] std::string marriage_item(std::string partner, std::string_view marriage);
inline constexpr std::string_view kMarriageSeparator = "\n";

// How an entry names a partner the tree does not have: unknown, or, in a
// package that left the partner out, not in this export.
[[nodiscard]] std::string missing_partner_label(bool left_out);

// Appends the node's entry, with `marriage` and `children`, to the list of its
// depth (lists are added as needed), then those of its descendants: each
// depth's list in pre-order. A node met again is one line, its name with
// `see`, "zie {number}" of the person's own entry. A family in `partners_left_out` without partner
// names its partner as left out of the export.
void report_person(const ChartNode& node, std::vector<std::vector<app::json>>& lists,
                   const base::TextSet* partners_left_out = nullptr);

// The entries of Kekule numbers [from, to) that the table holds, in number
// order, each with the `marriage` stored under its (even) number.
using MarriageTable = std::map<std::uint32_t, std::string>;
[[nodiscard]] std::vector<app::json> marriage_entries(const AncestorTable& ancestors, const MarriageTable& marriages,
                                                      std::uint64_t from, std::uint64_t to);

// The life years of a map list entry: "1900–1950", "°1900", "†1950" or "".
[[nodiscard]] std::string map_list_years(std::optional<std::int32_t> birth_year, std::string_view death);

// The map lists: one {label, color, persons} per life phase that has
// stations, in phase order, each phase's stations sorted by name; a
// station's date worded for the reader.
[[nodiscard]] app::json map_lists(const store::Project& project, const std::vector<std::string>& map_persons);
// The number of entries map_lists makes, without making them.
[[nodiscard]] std::size_t map_list_entries(const store::Project& project, const std::vector<std::string>& map_persons);

// What the engine gets: the template's named inputs and the files it loads;
// and the pictures left out, the content's and the family photos'.
struct PreparedReport {
  app::json inputs;
  std::vector<VirtualFile> files;
  std::vector<std::string> left_out;
};

// Everything but the typesetting: draws the map (sending "Kaart tekenen…")
// and the family-photo pages; a photo that is gone or cannot be read gets
// none, nor does one outside the tree folder, which is left out.
// `resource_folder` leads to the map data when this process has not loaded
// it yet.
[[nodiscard]] std::expected<PreparedReport, std::string> prepare_report(
    const store::Project& project, ReportContent model, const std::optional<std::filesystem::path>& resource_folder);

// A typeset report and the pictures it left out (`PreparedReport::left_out`).
struct TypesetReport {
  TypesetDocument document;
  std::vector<std::string> left_out;
};

// prepare_report, then the report template typeset with Typst's own fonts.
[[nodiscard]] std::expected<TypesetReport, std::string> compile_report(
    const store::Project& project, ReportContent model, const std::optional<std::filesystem::path>& resource_folder);

}  // namespace virelda::pdf
