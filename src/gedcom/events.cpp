#include "gedcom/events.hpp"
#include "base/ascii_case.hpp"

#include <algorithm>
#include <array>

namespace virelda::gedcom {

namespace {

std::optional<EventSummary> dated_or_fallback(const Node& person, std::string_view tag, std::string_view fallback) {
  std::optional<EventSummary> summary = event_summary(person, tag);
  if (summary && (!summary->date.empty() || !summary->place.empty())) return summary;
  return event_summary(person, fallback);
}

// Writes DATE on an event. A PHRASE under DATE words the date it stands
// under, so it goes when the date changes; otherwise the phrase would keep
// showing (or bring back) a date the user replaced or cleared. A phrase-only
// date sent back as shown, "(phrase)", is no change and stays as it is.
void set_event_date(Node& event, std::string_view date) {
  if (Node* current = event.child("DATE"); current != nullptr) {
    const std::string shown = event_date_text(event);
    if (date == shown && !date.empty() && trim_unicode(current->value.view()).empty()) return;
    if (date != shown) current->remove_children("PHRASE");
  }
  event.set_child_value("DATE", date);
}

bool has_phase(const Node& line, std::string_view phase) {
  return line.tag == "RESI" && base::ascii_equal_ignoring_case(line.child_value("TYPE"), phase);
}

void set_date_and_place(Node& residence, std::string_view date, std::string_view place) {
  residence.set_child_value("DATE", date);
  residence.set_child_value("PLAC", place);
}

// A new residence goes before the links and notes that close a person record.
std::size_t residence_insert_position(const Node& person) {
  static constexpr std::array<std::string_view, 5> kTrailing = {"FAMC", "FAMS", "OBJE", "NOTE", "SOUR"};
  const auto it = std::find_if(person.children.begin(), person.children.end(), [](const Node& c) {
    return std::find(kTrailing.begin(), kTrailing.end(), c.tag.view()) != kTrailing.end();
  });
  return static_cast<std::size_t>(it - person.children.begin());
}

// The first `tag` line that records the event: "1 DIV N" records none.
const Node* recorded_event(const Node& node, std::string_view tag) {
  for (const Node& c : node.children)
    if (c.tag == tag && !denies_event(c)) return &c;
  return nullptr;
}

}  // namespace

bool denies_event(const Node& line) {
  return base::ascii_equal_ignoring_case(trim_unicode(line.value.view()), "N") &&
         std::ranges::find(kYesEvents, line.tag.view()) != kYesEvents.end();
}

std::optional<EventSummary> event_summary(const Node& node, std::string_view tag) {
  const Node* event = recorded_event(node, tag);
  if (event == nullptr) return std::nullopt;
  return EventSummary{event_date_text(*event), std::string(event->child_value("PLAC"))};
}

std::string event_date_text(const Node& event) {
  const Node* date = event.child("DATE");
  if (date == nullptr) return {};
  const std::string_view text = trim_unicode(date->value.view());
  if (!text.empty()) return std::string(text);
  const std::string_view phrase = date->child_value("PHRASE");
  if (phrase.empty()) return {};
  return "(" + std::string(phrase) + ")";
}

std::optional<EventSummary> birth_summary(const Node& person) { return dated_or_fallback(person, "BIRT", "CHR"); }
std::optional<EventSummary> death_summary(const Node& person) { return dated_or_fallback(person, "DEAT", "BURI"); }

void set_event(Node& node, std::string_view tag, std::string_view date, std::string_view place) {
  date = trim_unicode(date);
  place = trim_unicode(place);
  // A line that says the event never happened ("1 DIV N") is no place for
  // its date: the date would go unseen, and saved as "not divorced then".
  // That statement stays as it was; a date typed makes the event a line of
  // its own.
  const auto it = std::find_if(node.children.begin(), node.children.end(),
                               [&](const Node& c) { return c.tag == tag && !denies_event(c); });
  if (it == node.children.end()) {
    if (date.empty() && place.empty()) return;
    Node event(0, tag);
    set_event_date(event, date);
    event.set_child_value("PLAC", place);
    node.add_child(std::move(event));
    return;
  }
  // The editor sends every event back as it showed it. A date and place that
  // did not change leave the event alone, with everything under it: a bare
  // "1 DEAT" (died, date unknown) shows as empty and must not go because of
  // that, nor a place written with blanks around it be rewritten.
  if (date == event_date_text(*it) && place == trim_unicode(it->child_value("PLAC"))) return;
  set_event_date(*it, date);
  it->set_child_value("PLAC", place);
  // An event that still holds a source, a note or a value of its own ("Y")
  // says something even without date and place, so only a bare one goes.
  if (it->children.empty() && trim_unicode(it->value.view()).empty()) node.children.erase(it);
}

std::vector<Residence> residences(const Node& person) {
  std::vector<Residence> list;
  for (const Node& c : person.children) {
    if (c.tag != "RESI") continue;
    list.push_back(
        {std::string(c.child_value("TYPE")), std::string(c.child_value("DATE")), std::string(c.child_value("PLAC"))});
  }
  return list;
}

std::optional<EventSummary> find_residence(const Node& person, std::string_view phase) {
  for (const Residence& r : residences(person))
    if (base::ascii_equal_ignoring_case(r.phase, phase)) return EventSummary{r.date, r.place};
  return std::nullopt;
}

std::optional<EventSummary> residence_summary(const Node& person, std::string_view phase) {
  for (const Node& c : person.children)
    if (has_phase(c, phase))
      return EventSummary{std::string(c.child_value("DATE")), std::string(c.child_value("PLAC"))};
  return std::nullopt;
}

void put_residence(Node& person, std::string_view phase, std::string_view place, std::string_view date) {
  place = trim_unicode(place);
  date = trim_unicode(date);
  const bool empty = place.empty() && date.empty();
  const auto it =
      std::find_if(person.children.begin(), person.children.end(), [&](const Node& c) { return has_phase(c, phase); });
  if (it != person.children.end()) {
    if (empty)
      person.children.erase(it);
    else
      set_date_and_place(*it, date, place);
    return;
  }
  if (empty) return;
  Node residence(static_cast<std::uint8_t>(person.level + 1), "RESI");
  residence.add_child(Node(0, "TYPE", phase));
  set_date_and_place(residence, date, place);
  const auto at = person.children.begin() + static_cast<std::ptrdiff_t>(residence_insert_position(person));
  person.children.insert(at, std::move(residence));
}

}  // namespace virelda::gedcom
