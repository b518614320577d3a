#pragma once
// Everything the person editor shows of one person: names, sex, the four vital
// events, notes, media, parents and siblings, partners and children, the
// residences of three life phases, and the record as GEDCOM text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/json_args.hpp"
#include "app/person_row.hpp"
#include "gedcom/events.hpp"
#include "gedcom/node.hpp"
#include "gedcom/record_index.hpp"
#include "store/project.hpp"

namespace virelda::app {

struct DetailEvent {
  std::string tag;    // BIRT, CHR, DEAT, BURI
  std::string label;  // the Dutch caption; the page translates it
  std::string date;
  std::optional<std::int32_t> year;  // of the date, on the Gregorian count
  std::string place;
};

struct DetailNote {
  std::size_t index = 0;  // among the person's NOTE lines; set_note uses it
  std::string text;
};

struct MediaItem {
  std::string xref;  // the link's value
  std::string file;  // the OBJE record's first FILE value
  std::string path;  // `file` resolved
  bool exists = false;
  std::string title;
  std::string kind;
  std::string form;
  bool primary = false;
  std::optional<std::string> original;  // the _ORIG value resolved; none without _ORIG
  std::string phase;
  bool image = false;
};

struct ParentFamily {
  std::string fam;
  std::optional<PersonRow> father;
  std::optional<PersonRow> mother;
  std::vector<PersonRow> siblings;  // the person itself left out
  bool birth = false;               // the one a single-line view shows (gedcom::birth_family)
};

struct SpouseFamily {
  std::string fam;
  std::optional<PersonRow> spouse;
  gedcom::EventSummary marriage;  // empty texts when there is none
  gedcom::EventSummary divorce;
  std::vector<PersonRow> children;
};

struct DetailResidence {
  std::string phase;  // Youth, Adult, Senior
  std::string date;   // as stored
  std::string place;
};

struct PersonDetail {
  std::string xref;
  std::string given;
  std::string surname;
  std::string suffix;  // gedcom::name_suffix: "Jr.", "III"; often empty
  std::string nick;
  std::string sex;
  std::vector<DetailEvent> events;  // always BIRT, CHR, DEAT, BURI
  std::vector<DetailNote> notes;
  std::vector<MediaItem> media;
  std::vector<ParentFamily> parents;
  std::vector<SpouseFamily> families;
  std::vector<DetailResidence> residences;  // always Youth, Adult, Senior
  std::string raw;
};

// Keys in the field order above, the suffix only when there is one; absent
// optionals are null; marriage and divorce are always {date, place} objects.
void to_json(json& j, const MediaItem& item);
void to_json(json& j, const ParentFamily& family);
void to_json(json& j, const SpouseFamily& family);
void to_json(json& j, const PersonDetail& detail);

// The detail of the person whose xref this is; nothing when the first record
// carrying it is missing or no INDI. Only reads the tree.
[[nodiscard]] std::optional<PersonDetail> person_detail(const store::Project& project, std::string_view xref);
[[nodiscard]] std::optional<PersonDetail> person_detail(const store::Project& project,
                                                        const gedcom::RecordIndex& records, std::string_view xref);

// The person's media links, in line order, without family photos. `primary`
// marks the links that carry _PRIM when any OBJE line of the person does
// (family photos included); otherwise the first link that is no family photo.
[[nodiscard]] std::vector<MediaItem> media_items(const store::Project& project, const gedcom::RecordIndex& records,
                                                 const gedcom::Node& person);
[[nodiscard]] std::vector<ParentFamily> parent_families(const store::Project& project,
                                                        const gedcom::RecordIndex& records, const gedcom::Node& person);
[[nodiscard]] std::vector<SpouseFamily> spouse_families(const store::Project& project,
                                                        const gedcom::RecordIndex& records, const gedcom::Node& person);

// Appends the node and its descendants as GEDCOM lines, each ending with LF:
// level, xref when present, tag, value when present (an empty one leaves a
// trailing blank). Values are not split into CONT or CONC.
void render_gedcom_text(std::string& out, const gedcom::Node& node);

}  // namespace virelda::app
