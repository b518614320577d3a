#pragma once
// Events and residences of persons and families: reading their date and place,
// and writing them back into the record.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/node.hpp"

namespace virelda::gedcom {

// The life phases a residence is kept for, in life order, as their RESI's
// TYPE reads: the editor shows these three and the map draws them.
inline constexpr std::array<std::string_view, 3> kResidencePhases = {"Youth", "Adult", "Senior"};

// The events a line of their own records as having happened: "1 DEAT Y", or
// a bare "1 DEAT" in a 5.5.1 file.
inline constexpr std::array<std::string_view, 31> kYesEvents = {
    "ADOP", "BAPM", "BARM", "BASM", "BIRT", "BLES", "BURI", "CENS", "CHR",  "CHRA", "CONF",
    "CREM", "DEAT", "EMIG", "FCOM", "GRAD", "IMMI", "NATU", "ORDN", "PROB", "RETI", "WILL",
    "ANUL", "DIV",  "DIVF", "ENGA", "MARB", "MARC", "MARL", "MARR", "MARS"};

// True for such an event line whose value is "N": some programs write
// "1 DIV N" for a couple that never divorced. It records no event.
[[nodiscard]] bool denies_event(const Node& line);

// Date and place of one event or residence.
struct EventSummary {
  std::string date;   // events: event_date_text; residences: DATE as stored
  std::string place;  // the first PLAC's value as stored, not trimmed

  friend bool operator==(const EventSummary&, const EventSummary&) = default;
};

// One RESI line of a person; each text as stored, empty when missing.
struct Residence {
  std::string phase;  // the first TYPE: "Youth", "Adult", "Senior" or anything
  std::string date;
  std::string place;

  friend bool operator==(const Residence&, const Residence&) = default;
};

// The summary of the node's first child with `tag` that does not deny the
// event, or nothing: "1 DIV N" records no divorce.
[[nodiscard]] std::optional<EventSummary> event_summary(const Node& node, std::string_view tag);

// The first DATE's trimmed value; when that is empty, its first PHRASE between
// parentheses when that PHRASE has a value; otherwise empty.
[[nodiscard]] std::string event_date_text(const Node& event);

// BIRT when its date or place is non-empty, otherwise CHR (DEAT, otherwise BURI).
[[nodiscard]] std::optional<EventSummary> birth_summary(const Node& person);
[[nodiscard]] std::optional<EventSummary> death_summary(const Node& person);

// Writes the trimmed date and place into the `tag` line that event_summary
// reads (a line that denies the event, "1 DIV N", is left as it is), making
// it when missing and one of them is non-empty, and removing it when it is
// left with neither sub-lines nor a value of its own. A date and place equal
// to those event_summary shows (the place trimmed) leave the event exactly as
// it is, a bare one included: only a date or place that changed is an edit,
// so clearing them removes an event that had one. A date that differs from
// the event's current date text drops the PHRASE of the old DATE, which
// described the old date; an unchanged date leaves DATE and PHRASE alone.
void set_event(Node& node, std::string_view tag, std::string_view date, std::string_view place);

// One Residence per RESI child, in child order.
[[nodiscard]] std::vector<Residence> residences(const Node& person);

// Date and place (as stored) of the first RESI whose phase equals `phase`
// without regard to ASCII case; the empty phase finds a RESI without a phase.
// Both give the same answer; residence_summary does not build the list.
[[nodiscard]] std::optional<EventSummary> find_residence(const Node& person, std::string_view phase);
[[nodiscard]] std::optional<EventSummary> residence_summary(const Node& person, std::string_view phase);

// Writes the trimmed place and date into the residence of `phase`: both empty
// removes that RESI whole; a missing one is made (TYPE = phase unchanged)
// before the first FAMC, FAMS, OBJE, NOTE or SOUR line when either is given.
void put_residence(Node& person, std::string_view phase, std::string_view place, std::string_view date);

}  // namespace virelda::gedcom
