#include "store/header.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "base/product.hpp"
#include "store/clock.hpp"

namespace virelda::store {
namespace {

constexpr std::array<std::string_view, 12> kHeadOrder551 = {"SOUR", "DEST", "DATE", "SUBM", "SUBN", "FILE",
                                                            "COPR", "GEDC", "CHAR", "LANG", "PLAC", "NOTE"};

constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

constexpr std::string_view kNotePrefix = "Gemaakt met ";

gedcom::Node source_line() {
  gedcom::Node sour(1, "SOUR", base::product::kName);
  sour.add_child(gedcom::Node(2, "VERS", base::product::kVersion));
  sour.add_child(gedcom::Node(2, "NAME", base::product::kFullName));
  gedcom::Node& corp = sour.add_child(gedcom::Node(2, "CORP", base::product::kMaker));
  corp.add_child(gedcom::Node(3, "WWW", base::product::kWebsite));
  return sour;
}

// A note this program wrote (under its short or full name) is ours to renew; a
// note from the user or another program is left alone.
bool note_is_ours_or_empty(const gedcom::Node& note) {
  const std::string_view text = note.value.view();
  if (text.empty()) return true;
  if (!text.starts_with(kNotePrefix)) return false;
  const std::string_view rest = text.substr(kNotePrefix.size());
  return rest.starts_with(base::product::kName) || rest.starts_with(base::product::kFullName);
}

// The place format says how the file's PLAC values are built: a format the
// file states stays, and only a header without one gets the program's own.
void stamp_place_form(gedcom::Node& head) {
  if (gedcom::Node* plac = head.child("PLAC")) {
    if (gedcom::trim_unicode(plac->child_value("FORM")).empty()) plac->set_child_value("FORM", kPlaceForm);
    return;
  }
  gedcom::Node plac(1, "PLAC");
  plac.add_child(gedcom::Node(2, "FORM", kPlaceForm));
  head.add_child(std::move(plac));
}

// The date and the time under it are one moment: a TIME left from an older
// stamp would put the file's writing hours or years off.
void stamp_date(gedcom::Node& head, std::uint64_t seconds) {
  head.set_child_value("DATE", gedcom_date(seconds));
  const UtcTime t = utc_time(seconds);
  head.child("DATE")->set_child_value("TIME", fmt::format("{:02}:{:02}:{:02}", t.hour, t.minute, t.second));
}

}  // namespace

std::string gedcom_date(std::uint64_t seconds_since_1970) {
  const UtcTime t = utc_time(seconds_since_1970);
  return fmt::format("{} {} {}", t.day, kMonths[t.month - 1], t.year);
}

void ensure_head(gedcom::Document& doc) {
  const bool has_head =
      std::ranges::any_of(doc.records, [](const gedcom::Record& record) { return record->tag == "HEAD"; });
  if (!has_head) doc.records.insert(doc.records.begin(), gedcom::Record(gedcom::Node(0, "HEAD")));
}

void stamp_head(gedcom::Document& doc, std::string_view file_name) {
  gedcom::Record* head_record = nullptr;
  for (gedcom::Record& record : doc.records) {
    if (record->tag == "HEAD") {
      head_record = &record;
      break;
    }
  }
  if (head_record == nullptr) return;
  gedcom::Node& head = head_record->edit();

  head.replace_child(source_line());
  head.set_child_value("DEST", base::product::kName);
  head.set_child_value("FILE", file_name);
  stamp_date(head, unix_seconds(now()));
  head.set_child_value("CHAR", doc.encoding == gedcom::TextEncoding::Utf8 ? "UTF-8" : "ANSI");
  stamp_place_form(head);

  const std::string note = fmt::format("{}{} - {}", kNotePrefix, base::product::kFullName, base::product::kWebsite);
  const gedcom::Node* existing = head.child("NOTE");
  if (existing == nullptr || note_is_ours_or_empty(*existing)) head.set_child_value("NOTE", note);

  head.sort_children(kHeadOrder551);
}

}  // namespace virelda::store
