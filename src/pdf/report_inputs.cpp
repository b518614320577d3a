/*
 * Turns a ReportContent into the named inputs and virtual files of the report template, and
 * typesets them. compile_report moves the content into prepare_report, which names the chart
 * pages, draws the map and the family photos and fills the inputs; only then is the engine looked
 * up and run. Files and inputs have to agree, since the template knows the files only by a page
 * count or by a name in the inputs. The entry builders, such as report_person and
 * marriage_entries, work earlier: they make the person entries that the content's sections already
 * hold. map_lists and map_list_entries must skip the same persons and stations, or the count is
 * off.
 */
#include "pdf/report_inputs.hpp"

#include <algorithm>
#include <initializer_list>

#include "app/person_row.hpp"
#include "base/product.hpp"
#include "base/progress.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/date.hpp"
#include "gedcom/date_words.hpp"
#include "gedcom/document.hpp"
#include "gedcom/place_text.hpp"
#include "gedcom/record_index.hpp"
#include "media/family_photo_info.hpp"
#include "pdf/family_photo_page.hpp"
#include "pdf/report_template.hpp"
#include "pdf/typst_engine.hpp"
#include "places/gazetteer.hpp"
#include "places/map_layers.hpp"
#include "places/map_points.hpp"
#include "places/report_map.hpp"
#include "store/media_paths.hpp"

namespace virelda::pdf {

namespace {

// No folder becomes an empty path, the form in which the map data and engine look-ups below take
// it.
std::filesystem::path folder_or_none(const std::optional<std::filesystem::path>& folder) {
  return folder.value_or(std::filesystem::path());
}

// The partner of one family as a parenteel entry names it, with the marriage.
std::string family_item(const ChartFamily& family, const base::TextSet* partners_left_out) {
  std::string partner;
  if (family.partner) {
    partner = listed_name(family.partner->given, family.partner->surname, family.partner->suffix);
  } else {
    // A partner counts as left out only when a set was given and holds this family's xref; without
    // a set the partner is unknown.
    partner = missing_partner_label(partners_left_out != nullptr && partners_left_out->contains(family.xref));
  }
  return marriage_item(std::move(partner), family.marriage);
}

// The words that are not empty, each once separated by a blank.
std::string words(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) {
    if (part.empty()) continue;
    // The blank goes before a part and only after earlier text, so none is left at either end:
    // "JANSEN", "" and "jr." give "JANSEN jr.".
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

// The sort key is kept beside the finished entry, so it is made once per entry and stays out of
// the JSON the template gets.
struct MapListEntry {
  std::string key;  // the name lower-cased, compared byte by byte
  app::json entry;
};

}  // namespace

void to_json(app::json& out, const CutChart& cut) { out = {{"pieces", cut.pieces}, {"pages", cut.pages}}; }

// The first mention keeps its place and a repeat changes nothing. The search goes through the
// whole list, which suits a short one.
void note_left_out(std::vector<std::string>& left_out, std::string value) {
  if (std::ranges::find(left_out, value) == left_out.end()) left_out.push_back(std::move(value));
}

std::string listed_name(std::string_view given, std::string_view surname, std::string_view suffix) {
  return words({base::to_upper(surname), given, suffix});
}

std::string marriage_item(std::string partner, std::string_view marriage) {
  if (!marriage.empty()) {
    partner += " — ";
    partner += marriage;
  }
  return partner;
}

// The order of writing decides who wins: the extras come after the fixed fields and may replace
// them, and a suffix that is not empty comes after the extras. An empty suffix adds no key.
app::json person_dict(const ChartPerson& person, std::string_view number, const EntryExtras& extra) {
  app::json entry = app::json::object();
  entry["number"] = number;
  entry["given"] = person.given;
  entry["surname"] = person.surname;
  entry["birth"] = person.birth;
  entry["death"] = person.death;
  entry["notes"] = person.notes;
  for (const auto& [key, text] : extra) entry[key] = text;
  if (!person.suffix.empty()) entry["suffix"] = person.suffix;
  return entry;
}

std::string missing_partner_label(bool left_out) {
  return base::tr(left_out ? "(partner niet in deze export)" : "(onbekende partner)");
}

// Calls itself for each child, so the depth of the calls follows the depth of the tree. All calls
// write to the same `lists`, and node.depth picks the list.
void report_person(const ChartNode& node, std::vector<std::vector<app::json>>& lists,
                   const base::TextSet* partners_left_out) {
  // A list is found by its depth as index, so the lists must reach at least that far: depth 3
  // needs four. Lists already there keep their entries.
  if (lists.size() < std::size_t{node.depth} + 1) lists.resize(std::size_t{node.depth} + 1);
  // A node with `first` set has its full entry elsewhere. The return below also skips its
  // families, so its descendants are not listed from here a second time.
  if (!node.first.empty()) {
    // One line: the name and where the person's entry stands.
    const ChartPerson named{.given = node.person.given,
                            .surname = node.person.surname,
                            .suffix = node.person.suffix,
                            .birth = {},
                            .death = {},
                            .notes = {},
                            .photo = std::nullopt,
                            .photo_left_out = std::nullopt};
    // Marriage and children are given as empty texts, so this short entry has the same keys as a
    // full one, plus `see`.
    lists[node.depth].push_back(
        person_dict(named, node.number, {{"marriage", ""}, {"children", ""}, {"see", see_entry(node.first)}}));
    return;
  }
  // Marriages stand one a line, but the children of all families run on in one text, as in "1.1
  // Anna JANSEN" style items parted by commas, here with the surname as recorded.
  std::string marriage;
  std::string children;
  for (std::size_t i = 0; i < node.families.size(); ++i) {
    const ChartFamily& family = node.families[i];
    // Tests the index and not whether the text is empty, so each family keeps its own line even
    // when the one before gave an empty item, as a nameless partner without marriage data does.
    if (i > 0) marriage += kMarriageSeparator;
    marriage += family_item(family, partners_left_out);
    for (const ChartNode& child : family.children) {
      if (!children.empty()) children += ", ";
      children += words({child.number, child.person.given, child.person.surname, child.person.suffix});
    }
  }
  // Added before the children are visited; this is what gives each depth its pre-order, with the
  // children of one person next to each other.
  lists[node.depth].push_back(person_dict(node.person, node.number, {{"marriage", marriage}, {"children", children}}));
  for (const ChartFamily& family : node.families) {
    for (const ChartNode& child : family.children) report_person(child, lists, partners_left_out);
  }
}

// The start of the range is capped before it is narrowed to the 32-bit key: 2^32 would otherwise
// become 0 and begin at the first entry. The test against the uncapped `from` then rejects the key
// 4294967295 that the cap could land on.
std::vector<app::json> marriage_entries(const AncestorTable& ancestors, const MarriageTable& marriages,
                                        std::uint64_t from, std::uint64_t to) {
  std::vector<app::json> entries;
  if (from >= to) return entries;
  // Only the numbers the table holds are visited, however wide the range.
  for (auto it = ancestors.lower_bound(static_cast<std::uint32_t>(std::min<std::uint64_t>(from, UINT32_MAX)));
       it != ancestors.end() && it->first < to && it->first >= from; ++it) {
    const std::uint32_t k = it->first;
    // A couple's marriage is stored under its even number and shown there only: of 6 and 7, entry
    // 6 gets it and 7 an empty text. The root, 1, is odd and gets none either.
    const auto married = k % 2 == 0 ? marriages.find(k) : marriages.end();
    entries.push_back(person_dict(it->second, std::to_string(k),
                                  {{"marriage", married != marriages.end() ? married->second : std::string()}}));
  }
  return entries;
}

std::string map_list_years(std::optional<std::int32_t> birth_year, std::string_view death) {
  // Only the text before the first comma is read as a date, so a place after it has no say: "1950,
  // Gent" is read as "1950". Without a comma the whole text is used.
  const std::optional<std::int32_t> death_year = gedcom::date_year(death.substr(0, death.find(',')));
  if (birth_year && death_year) return std::to_string(*birth_year) + "–" + std::to_string(*death_year);
  if (birth_year) return "°" + std::to_string(*birth_year);
  if (death_year) return "†" + std::to_string(*death_year);
  return {};
}

// Reads the persons first and then goes through them once per phase. A person gets an entry for
// each station in a phase, so one name can stand in a list more than once.
app::json map_lists(const store::Project& project, const std::vector<std::string>& map_persons) {
  // Each person's row and stations are read once, in the order of the list.
  struct Person {
    app::PersonRow row;
    std::vector<places::LifeStation> stations;
  };
  // Only names and years are shown: the row without its photo, so no file
  // is looked at, and one index for all look-ups.
  const gedcom::RecordIndex records(project.doc);
  std::vector<Person> persons;
  for (const std::string& xref : map_persons) {
    // An empty or unknown xref is passed over without an error; map_list_entries does the same.
    const gedcom::Node* person = xref.empty() ? nullptr : records.find_person(xref);
    if (person == nullptr) continue;
    persons.push_back({std::move(app::person_facts(*person).row), places::life_stations(*person)});
  }
  app::json lists = app::json::array();
  for (const std::string_view phase : places::LIFE_PHASES) {
    std::vector<MapListEntry> entries;
    for (const Person& person : persons) {
      for (const places::LifeStation& station : person.stations) {
        // Stations are picked by comparing with the known phases, so one with another phase ends
        // up in no list.
        if (station.phase != phase) continue;
        std::string name = base::to_upper(person.row.surname) + " " + person.row.given;
        app::json entry = app::json::object();
        entry["name"] = name;
        entry["years"] = map_list_years(person.row.birth_year, person.row.death);
        entry["place"] = gedcom::printed_place(station.place);
        entry["date"] = gedcom::worded_date(station.date);
        entries.push_back({base::to_lower(name), std::move(entry)});
      }
    }
    // A phase without stations gets no list, and so no heading with nothing under it.
    if (entries.empty()) continue;
    // Stable, so entries with the same name stay in the order of `map_persons`, and those of one
    // person in the order of the stations.
    std::ranges::stable_sort(entries, {}, &MapListEntry::key);
    app::json list = app::json::object();
    list["label"] = places::phase_label(phase);
    list["color"] = places::phase_colour(phase);
    list["persons"] = app::json::array();
    for (MapListEntry& entry : entries) list["persons"].push_back(std::move(entry.entry));
    lists.push_back(std::move(list));
  }
  return lists;
}

std::size_t map_list_entries(const store::Project& project, const std::vector<std::string>& map_persons) {
  const gedcom::RecordIndex records(project.doc);
  std::size_t entries = 0;
  for (const std::string& xref : map_persons) {
    const gedcom::Node* person = xref.empty() ? nullptr : records.find_person(xref);
    if (person == nullptr) continue;
    for (const places::LifeStation& station : places::life_stations(*person)) {
      // The phase test matches the lists made by map_lists: a station with a phase outside
      // LIFE_PHASES has no entry there and is not counted here.
      if (std::ranges::find(places::LIFE_PHASES, station.phase) != places::LIFE_PHASES.end()) ++entries;
    }
  }
  return entries;
}

// Takes the content by value, because its texts and pages are moved out into the result. A photo
// that cannot be shown is skipped and does not make the report fail.
std::expected<PreparedReport, std::string> prepare_report(const store::Project& project, ReportContent model,
                                                          const std::optional<std::filesystem::path>& resource_folder) {
  PreparedReport out;
  // Starts from the pictures the charts left out; the family photos add theirs below, so a file
  // met in both is named once.
  out.left_out = std::move(model.left_out);
  for (std::size_t i = 0; i < model.chart_pages.size(); ++i) {
    // The template is told only how many chart pages there are, so the names must run from
    // chart_0.svg without a gap. The pages are moved out one by one; the vector keeps its length,
    // which is read again for `chart_pages`.
    out.files.push_back({"chart_" + std::to_string(i) + ".svg", std::move(model.chart_pages[i])});
  }
  int map_pages = 0;
  app::json lists = app::json::array();
  if (model.map_persons) {
    base::emit_progress({.label = base::tr("Kaart tekenen…"), .done = 0, .total = 0, .finished = false});
    const places::Gazetteer* gazetteer = places::geo_data_dir(folder_or_none(resource_folder));
    // The points are worked out first, so the map layers are loaded only when there is something
    // to draw on them.
    const places::MapPointsResult points = places::compute_map_points(project, gazetteer, *model.map_persons);
    // A map without a single point would only show the sea and the Low Countries.
    if (!points.points.empty()) {
      const places::GeoLayers* layers = places::geo_layers(folder_or_none(resource_folder));
      out.files.push_back({"map.svg", places::render_map_svg(layers, points, model.title)});
      map_pages = 1;
    }
    // Made even when no point was found: a station whose place is not on the map still has its
    // line in the lists.
    lists = map_lists(project, *model.map_persons);
  }
  app::json families = app::json::array();
  if (!model.family_photos.empty()) {
    const gedcom::RecordIndex records(project.doc);
    // `n` is the place in the chosen photos, not the number of pages made. If the second of three
    // is skipped, the files are family_0.svg and family_2.svg, which is fine because each page
    // names its own file.
    for (std::size_t n = 0; n < model.family_photos.size(); ++n) {
      const gedcom::Node* record = records.find(model.family_photos[n]);
      auto info = record != nullptr ? media::family_photo_info(project, records, *record) : std::nullopt;
      if (!info) continue;
      // The report is sent on, and a tree from someone else may name any
      // picture of this machine: one outside the tree folder is left out,
      // whether it is there or not. A web address names no file at all.
      const std::optional<std::filesystem::path> inside = store::contained_media_file(project, info->file);
      if (!inside) {
        if (!store::is_web_address(info->file)) note_left_out(out.left_out, info->file);
        continue;
      }
      // A photo whose file is gone or cannot be read gets no page; the
      // report goes on with the others.
      if (!info->exists) continue;
      // From here on the path is the one that came out of the check against the tree folder.
      info->path = base::path_text(*inside);
      base::emit_progress({.label = base::tr_args("Familiefoto {naam}…", {{"naam", info->title}}),
                           .done = 0,
                           .total = 0,
                           .finished = false});
      auto page = family_photo_svg(*info);
      if (!page) continue;
      std::string name = "family_" + std::to_string(n) + ".svg";
      // The page learns its file name here, before the next line moves `name` away.
      page->inputs["file"] = name;
      out.files.push_back({std::move(name), std::move(page->svg)});
      families.push_back(std::move(page->inputs));
    }
  }

  app::json& inputs = out.inputs;
  inputs = app::json::object();
  inputs["title"] = model.title;
  inputs["root"] = model.root;
  inputs["text"] = model.text;
  inputs["up"] = model.up;
  inputs["generations"] = std::move(model.generations);
  // A count, while `generations` above holds the sections themselves.
  inputs["chart_pages"] = model.chart_pages.size();
  inputs["map_pages"] = map_pages;
  inputs["map_lists"] = std::move(lists);
  inputs["families"] = std::move(families);
  inputs["watermark"] = base::product::kWatermark;
  // Uses the same setting for the whole document; the labels below are translated here, as the
  // template gets them ready-made.
  inputs["lang"] = base::DUTCH.load(std::memory_order_relaxed) ? "nl" : "en";
  inputs["labels"] = {{"children", base::tr("Kinderen:")},
                      {"child_of", base::tr("Kind van")},
                      {"nameless", base::tr("(naamloos)")},
                      {"places", base::tr("Plaatsen per levensfase")}};
  // The key is there only for a cut preview, so a full report has no `cut` input at all.
  if (model.cut) inputs["cut"] = true;
  return out;
}

// The first step that fails gives its error text and ends the work. The engine is looked up after
// the map and photos are drawn, so a missing engine shows only then.
std::expected<TypesetReport, std::string> compile_report(const store::Project& project, ReportContent model,
                                                         const std::optional<std::filesystem::path>& resource_folder) {
  auto prepared = prepare_report(project, std::move(model), resource_folder);
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  auto engine = find_typst_engine(folder_or_none(resource_folder));
  if (!engine) return std::unexpected(std::move(engine.error()));
  auto document = typeset_document(*engine, report_template(), prepared->files, prepared->inputs, false);
  if (!document) return std::unexpected(std::move(document.error()));
  // The left-out pictures travel with the document, so the caller can name them beside a report
  // that did succeed.
  return TypesetReport{.document = std::move(*document), .left_out = std::move(prepared->left_out)};
}

}  // namespace virelda::pdf
