/*
 * Builds the data of the HTML page as one JSON text, appended piece by piece to a single string.
 * `site_data_json` first indexes the package tree and its media, then writes families, family
 * photo groups, labels and persons, with helpers that each append one complete value. Xrefs lose
 * their at-signs on the way out, so families, persons, photo tags and the root refer to each other
 * by the same bare ids, while lookups inside use the full xref. `JsonObject` writes braces and
 * commas but does not sort, so the order of the calls is the order of the keys.
 */
#include "package/site_data.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "app/json_text.hpp"
#include "base/product.hpp"
#include "base/texts.hpp"
#include "gedcom/date.hpp"
#include "gedcom/date_words.hpp"
#include "gedcom/events.hpp"
#include "gedcom/person.hpp"
#include "gedcom/place_text.hpp"
#include "gedcom/record_index.hpp"
#include "media/image_header.hpp"
#include "package/xref_set.hpp"
#include "store/clock.hpp"
#include "store/crop.hpp"
#include "store/header.hpp"
#include "store/media_paths.hpp"

namespace virelda::package {

namespace {

using gedcom::Node;

struct SiteEventLabel {
  std::string_view tag;
  std::string_view label;  // Dutch; `tr` gives the English
};
// A tag that is not in this table gives no row on the page. CHR and BAPM share one label.
constexpr std::array<SiteEventLabel, 23> kSiteEventLabels = {{
    {"BIRT", "Geboren"},      {"CHR", "Gedoopt"},     {"BAPM", "Gedoopt"},    {"OCCU", "Beroep"},
    {"EDUC", "Opleiding"},    {"GRAD", "Diploma"},    {"RELI", "Godsdienst"}, {"NATI", "Nationaliteit"},
    {"TITL", "Titel"},        {"EMIG", "Emigratie"},  {"IMMI", "Immigratie"}, {"NATU", "Naturalisatie"},
    {"CENS", "Volkstelling"}, {"RETI", "Pensioen"},   {"RESI", "Woonplaats"}, {"EVEN", "Gebeurtenis"},
    {"DEAT", "Overleden"},    {"BURI", "Begraven"},   {"CREM", "Gecremeerd"}, {"MARR", "Gehuwd"},
    {"ENGA", "Verloofd"},     {"MARB", "Ondertrouw"}, {"DIV", "Gescheiden"},
}};

// The residence labels of the life phases, by their exact TYPE.
constexpr std::array<SiteEventLabel, 3> kResidenceLabels = {{
    {"Youth", "Woonplaats (jeugd)"},
    {"Adult", "Woonplaats (volwassen)"},
    {"Senior", "Woonplaats (senior)"},
}};

constexpr std::string_view kFamilyPhoto = "FAMILY_PHOTO";

// An unknown key gives an empty text, which callers take as "not in the table"; no entry may
// therefore have an empty label.
std::string_view label_of(std::span<const SiteEventLabel> table, std::string_view key) {
  const auto found = std::ranges::find(table, key, &SiteEventLabel::tag);
  return found != table.end() ? found->label : std::string_view();
}

// An xref without its enclosing at-signs, all of them.
std::string_view id_of(std::string_view xref) {
  // "@I1@" gives "I1": the first other character is at 1, the last at 2, so two characters are
  // taken. A text of at-signs alone, or an empty one, gives an empty id.
  const std::size_t first = xref.find_first_not_of('@');
  if (first == std::string_view::npos) return {};
  return xref.substr(first, xref.find_last_not_of('@') + 1 - first);
}

std::string trimmed(std::string_view text) { return std::string(gedcom::trim_unicode(text)); }

// The page's own words, by the name the page uses, in byte order of the names;
// a count is a pair of the singular and the plural with {n}.
struct PageLabel {
  std::string_view name;
  std::string_view dutch;
  std::string_view plural = {};
};
// An empty plural marks a plain text; otherwise the label is written as a pair. A new entry must
// go in at its sorted place, since nothing sorts the table later.
constexpr PageLabel kPageLabels[] = {
    {"families", "{n} gezin", "{n} gezinnen"},
    {"family", "Familie"},
    {"familyPhoto", "Familiefoto"},
    {"familyPhotos", "{n} familiefoto", "{n} familiefoto's"},
    {"grandparents", "Grootouders"},
    {"living", "Levend — gegevens afgeschermd."},
    {"made", "gemaakt op"},
    {"media", "Foto's en documenten"},
    {"nameless", "(naamloos)"},
    {"notExported", "(niet in deze export)"},
    {"notes", "Notities"},
    {"nothing", "Niets gevonden"},
    {"parents", "Ouders"},
    {"partner", "Partner"},
    {"partnerMissing", "(partner niet in deze export)"},
    {"people", "{n} persoon", "{n} personen"},
    {"photos", "Familiefoto's"},
    {"pick", "Kies links een naam, of zoek bovenaan."},
    {"search", "Zoek een naam…"},
    {"siblings", "Broers en zussen"},
    {"start", "Vertrekpunt:"},
    {"surnames", "Familienamen"},
    {"with", "met"},
};
// The kinds of a person's own media, by their GEDCOM value.
constexpr PageLabel kMediaKinds[] = {
    {"GRAVESTONE", "grafsteen"},
    {"HISTORICAL_DOCUMENT", "historisch document"},
    {"MEMORIAL_CARD", "doodsprentje"},
    {"PORTRAIT", "portret"},
};

// An object written key by key; the caller names the keys in byte order.
class JsonObject {
 public:
  // The opening brace is written here and the closing one by the destructor, so the object's scope
  // decides where it ends in the text. A nested object must be destroyed before the outer one gets
  // its next key. Copying is barred because a copy would close the same object twice.
  explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
  JsonObject(const JsonObject&) = delete;
  JsonObject& operator=(const JsonObject&) = delete;
  ~JsonObject() { out_ += '}'; }

  // Returns the shared output so that the caller can append the value; exactly one value must
  // follow before the next key. The name is written without escaping, so it must hold no quotes,
  // backslashes or control characters.
  std::string& key(std::string_view name) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += name;
    out_ += "\":";
    return out_;
  }
  void text(std::string_view name, std::string_view value) { app::append_json_string(key(name), value); }
  void number(std::string_view name, std::optional<std::int64_t> value) {
    app::append_json_number_or_null(key(name), value);
  }
  void flag(std::string_view name, bool value) { key(name) += value ? "true" : "false"; }

 private:
  std::string& out_;
  bool first_ = true;
};

// The page's words in the user's language, as an object of the labels' names.
void append_labels(std::string& out) {
  JsonObject labels(out);
  for (const PageLabel& label : kPageLabels) {
    if (label.plural.empty()) {
      labels.text(label.name, base::tr(label.dutch));
    } else {
      // Gives, in Dutch, "families":["{n} gezin","{n} gezinnen"]; the placeholder is kept for the
      // page to fill in.
      std::string& pair = labels.key(label.name);
      pair += '[';
      app::append_json_string(pair, base::tr(label.dutch));
      pair += ',';
      app::append_json_string(pair, base::tr(label.plural));
      pair += ']';
    }
    // The inner object ends with this block, before the loop writes the next label. A new label
    // that sorts between "grandparents" and "kind" would have to move this test to that label.
    if (label.name == "grandparents") {  // "kind" sorts between it and "living"
      JsonObject kinds(labels.key("kind"));
      for (const PageLabel& kind : kMediaKinds) kinds.text(kind.name, base::tr(kind.dutch));
    }
  }
}

// A list of the items that `keep` accepts, each written by `write(out, item)`.
template <class Items, class Keep, class Write>
void append_matching(std::string& out, const Items& items, Keep keep, Write write) {
  out += '[';
  // Skipped items leave no trace, so the comma depends on whether something was written before,
  // not on the item's position.
  bool first = true;
  for (const auto& item : items) {
    if (!keep(item)) continue;
    if (!first) out += ',';
    first = false;
    write(out, item);
  }
  out += ']';
}

template <class Items, class Write>
void append_list(std::string& out, const Items& items, Write write) {
  append_matching(
      out, items, [](const auto&) { return true; }, write);
}

// The records of the package tree with `tag`, in record order.
template <class Write>
void append_records(std::string& out, const gedcom::Document& tree, std::string_view tag, Write write) {
  append_matching(
      out, tree.records, [tag](const gedcom::Record& record) { return record->tag == tag; },
      [&write](std::string& text, const gedcom::Record& record) { write(text, *record); });
}

// The ids of the values of the record's lines with `tag`, in line order.
void append_ids(std::string& out, const Node& record, std::string_view tag) {
  // Repeated links stay repeated, and a line without a value gives an empty id.
  append_matching(
      out, record.children, [tag](const Node& line) { return line.tag == tag; },
      [](std::string& text, const Node& line) { app::append_json_string(text, id_of(line.value.view())); });
}

void append_event_rows(std::string& out, const Node& record) {
  // A row becomes an array without keys, in the order label, date, place, text; the reader has to
  // go by position.
  append_list(out, site_event_rows(record),
              [](std::string& text, const SiteEventRow& row) { append_list(text, row, app::append_json_string); });
}

// The id of the first line with `tag`, or null when there is none.
void append_first_id(std::string& out, const Node& record, std::string_view tag) {
  // A line that is there without a value gives an empty text, which stays distinct from the null
  // of no line at all.
  if (const Node* line = record.child(tag))
    app::append_json_string(out, id_of(line->value.view()));
  else
    out += "null";
}

// No event and an event whose date yields no year both end as null in the JSON.
std::optional<std::int64_t> year_of(const std::optional<gedcom::EventSummary>& summary) {
  if (!summary) return std::nullopt;
  return gedcom::date_year(summary->date);
}

// What the page needs of the plan, looked up once.
struct SiteSources {
  const PlannedPackage& plan;
  const gedcom::Document& tree;  // the package tree
  gedcom::RecordIndex records;
  XrefMap<const PackageMedia*> media;  // by xref; a later item wins
};

void append_media_entry(std::string& out, const SiteSources& sources, const PackageMedia& item) {
  // The item comes from the plan and its title from the tree; when the tree has no such record,
  // the title is empty and the entry is still written.
  const Node* record = sources.records.find(item.xref);
  JsonObject entry(out);
  entry.text("f", item.name);
  entry.flag("img", store::is_image_file(item.name));
  entry.text("k", item.kind);
  entry.text("t", record != nullptr ? record->child_value("TITL") : std::string_view());
}

// Writes one person. The media list is built as a separate text before the object opens, because
// one pass over the OBJE lines yields both that list and the portrait, which go under different
// keys further down.
void append_person(std::string& out, const SiteSources& sources, const Node& person) {
  // The person's listed media, and the portrait among them.
  std::string media = "[";
  std::optional<std::string> portrait;
  if (!sources.media.empty()) {
    const std::optional<std::string> candidate = primary_photo_xref(sources.records, person);
    for (const Node& line : person.children) {
      if (line.tag != "OBJE") continue;
      const auto found = sources.media.find(line.value.view());
      if (found == sources.media.end()) continue;
      const PackageMedia& item = *found->second;
      // Family photos are left to `append_groups`, and absent files are not listed. As this comes
      // before the portrait test, neither can become the portrait.
      if (!item.exists || item.kind == kFamilyPhoto) continue;
      // The candidate is one chosen xref; if it is filtered out or is no image, the portrait stays
      // null and no other photo takes its place.
      if (candidate && *candidate == line.value.view() && store::is_image_file(item.name)) portrait = item.name;
      // The text holds just the opening bracket until the first entry, so a size above 1 means a
      // comma is needed.
      if (media.size() > 1) media += ',';
      append_media_entry(media, sources, item);
    }
  }
  media += ']';

  const gedcom::NameParts name = gedcom::name_parts_of(person);
  JsonObject entry(out);
  entry.number("by", year_of(gedcom::birth_summary(person)));
  // Under "c" a person has the families they are a child in, whereas a family has its children
  // there.
  append_ids(entry.key("c"), person, "FAMC");
  entry.number("dy", year_of(gedcom::death_summary(person)));
  append_event_rows(entry.key("ev"), person);
  append_ids(entry.key("f"), person, "FAMS");
  entry.text("g", name.given);
  entry.text("id", id_of(person.xref.view()));
  // Already finished JSON, so it is appended raw; writing it with `text` would turn it into a
  // quoted string.
  entry.key("m") += media;
  std::vector<std::string> notes;
  for (const Node* note : gedcom::note_children(person)) {
    std::string text = trimmed(gedcom::note_text(sources.records, *note));
    // Notes that are blank after trimming are dropped, so the page gets no empty entries.
    if (!text.empty()) notes.push_back(std::move(text));
  }
  append_list(entry.key("n"), notes, app::append_json_string);
  entry.flag("p", sources.plan.selection.private_xrefs.contains(person.xref.view()));
  app::append_json_string_or_null(entry.key("ph"), portrait);
  entry.text("s", name.surname);
  // The key is absent, not empty, when there is no suffix. Its place between "s" and "x" keeps the
  // keys in byte order.
  if (const std::string suffix = gedcom::name_suffix(person); !suffix.empty()) entry.text("sf", suffix);
  entry.text("x", person.child_value("SEX"));
}

struct TagRow {
  std::string_view id;
  store::Rect rect;
};

// The tags of the given photos in one pass over the persons: the persons in
// record order, within one person the OBJE lines in line order; links without
// a readable rectangle are left out.
XrefMap<std::vector<TagRow>> photo_tag_rows(const gedcom::Document& tree, XrefMap<std::vector<TagRow>> photos) {
  for (const gedcom::Record& record : tree.records) {
    if (record->tag != "INDI") continue;
    for (const Node& link : record->children) {
      if (link.tag != "OBJE") continue;
      const auto photo = photos.find(link.value.view());
      if (photo == photos.end()) continue;
      if (const auto rect = store::parse_rect(link.child_value("_RECT")))
        photo->second.push_back(TagRow{id_of(record->xref.view()), *rect});
    }
  }
  return photos;
}

// Works in two passes: the first picks the existing family photos that have a record and gives
// each an entry in `tags`, then one pass over the persons fills those entries. That spares a
// search through the tree for each photo.
void append_groups(std::string& out, const SiteSources& sources) {
  std::vector<std::pair<const PackageMedia*, const Node*>> groups;
  XrefMap<std::vector<TagRow>> tags;
  for (const PackageMedia& item : sources.plan.media) {
    if (item.kind != kFamilyPhoto || !item.exists) continue;
    const Node* record = sources.records.find(item.xref);
    if (record == nullptr) continue;
    groups.emplace_back(&item, record);
    tags.try_emplace(item.xref);
  }
  tags = photo_tag_rows(sources.tree, std::move(tags));
  append_list(out, groups, [&](std::string& text, const auto& group) {
    const auto& [item, record] = group;
    // If the image header gives no size, a default `Size` supplies the width and height, and the
    // photo is still listed.
    const media::Size size = media::image_header_size(item->path).value_or(media::Size{});
    JsonObject entry(text);
    entry.text("d", gedcom::worded_date(record->child_value("_DATE")));
    entry.text("f", item->name);
    entry.number("h", size.h);
    entry.text("id", id_of(item->xref));
    entry.text("t", record->child_value("TITL"));
    // Each group's xref was entered in `tags` above, so this lookup cannot miss. A row reads like
    // ["I1",10,20,30,40]: the person's id, then x, y, width and height.
    append_list(entry.key("tags"), tags.find(item->xref)->second, [](std::string& row, const TagRow& tag) {
      row += '[';
      app::append_json_string(row, tag.id);
      for (const std::uint32_t n : {tag.rect.x, tag.rect.y, tag.rect.w, tag.rect.h}) {
        row += ',';
        row += std::to_string(n);
      }
      row += ']';
    });
    entry.number("w", size.w);
  });
}

}  // namespace

// Serves persons and families alike, with rows in the order of the record's lines. A line becomes
// a row when its tag has a label, the event is not denied, and a date, place or text remains.
std::vector<SiteEventRow> site_event_rows(const Node& record) {
  std::vector<SiteEventRow> rows;
  for (const Node& line : record.children) {
    const std::string_view tag = line.tag.view();
    const std::string_view dutch = label_of(kSiteEventLabels, tag);
    // "1 DIV N" records that the couple never divorced: no row "Divorced".
    if (dutch.empty() || gedcom::denies_event(line)) continue;
    const std::string_view type = line.child_value("TYPE");
    std::string label;
    // A custom event is named by its own TYPE, shown as written and not translated; without a TYPE
    // it falls back to the general label.
    if (tag == "EVEN" && !type.empty()) {
      label = type;
    } else {
      // A residence of type "Youth" becomes "Woonplaats (jeugd)"; any other type keeps plain
      // "Woonplaats", and that type is not shown.
      const std::string_view phase = tag == "RESI" ? label_of(kResidenceLabels, type) : std::string_view();
      label = base::tr(phase.empty() ? dutch : phase);
    }
    std::string text;
    // "1 OCCU Bakker" gives the text "Bakker". In "1 DEAT Y" the Y just states that the event took
    // place, so it is not shown as text; the value of an EVEN line is left out as well.
    if (tag != "EVEN" && line.value.view() != "Y") text = trimmed(line.full_text());
    std::string date = gedcom::worded_date(line.child_value("DATE"));
    std::string place = gedcom::printed_place(line.child_value("PLAC"));
    // A label alone tells the reader nothing, so "1 DEAT Y" without date or place gives no row.
    if (date.empty() && place.empty() && text.empty()) continue;
    rows.push_back({std::move(label), std::move(date), std::move(place), std::move(text)});
  }
  return rows;
}

std::string site_family_entry(const Node& family) {
  std::string out;
  {
    JsonObject entry(out);
    append_ids(entry.key("c"), family, "CHIL");
    append_event_rows(entry.key("ev"), family);
    append_first_id(entry.key("h"), family, "HUSB");
    entry.text("id", id_of(family.xref.view()));
    append_first_id(entry.key("w"), family, "WIFE");
  }
  return out;
}

std::string site_data_json(const PlannedPackage& plan, std::string_view title, const std::optional<std::string>& root) {
  const gedcom::Document& tree = plan.project.doc;
  SiteSources sources{plan, tree, gedcom::RecordIndex(tree), {}};
  // Stores pointers to the plan's own items, not copies; they hold as long as `plan.media` is not
  // changed.
  for (const PackageMedia& item : plan.media) sources.media.insert_or_assign(item.xref, &item);

  std::string out;
  {
    JsonObject site(out);
    append_records(site.key("fams"), tree, "FAM",
                   [](std::string& text, const Node& family) { text += site_family_entry(family); });
    site.text("generated", gedcom::worded_date(store::gedcom_date(store::unix_seconds(store::now()))));
    append_groups(site.key("groups"), sources);
    append_labels(site.key("labels"));
    site.text("lang", base::DUTCH.load(std::memory_order_relaxed) ? "nl" : "en");
    append_records(site.key("persons"), tree, "INDI",
                   [&](std::string& text, const Node& person) { append_person(text, sources, person); });
    site.text("product", base::product::kFullName);
    // The root goes through `id_of` so that it matches the "id" of a person; without a root the
    // value is null.
    app::append_json_string_or_null(site.key("root"), root ? std::optional(std::string(id_of(*root))) : std::nullopt);
    site.text("site", base::product::kWebsite);
    site.text("title", title);
    site.text("watermark", base::product::kWatermark);
  }
  return out;
}

}  // namespace virelda::package
