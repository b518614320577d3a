#pragma once
// Start-up hints: environment variables that start the program straight into
// a view, a person, a merge, a relationship or a letter. The core hands them
// to the page as plain texts; it neither trims nor checks them, and the page
// reads an empty text as no hint.

#include <optional>
#include <string>

#include "app/json_args.hpp"

namespace virelda::app {

struct InitialView {
  std::string tab;     // WERVLAAN_TAB: the view to show first
  std::string person;  // WERVLAAN_SELECT: the xref of the person to select
  std::string merge;   // WERVLAAN_MERGE: a GEDCOM file for the merge view
  std::string kin;     // WERVLAAN_KIN: the second person of the relationship line
  std::string ask;     // WERVLAAN_ASK: key=value settings of the letters view
  std::string lang;    // WERVLAAN_LANG: "en" or "nl" for this run only

  friend bool operator==(const InitialView&, const InitialView&) = default;
};

// The variable's text as it is set now; nothing when it is not set or its
// bytes are not valid UTF-8 (such a text could not even cross to the page).
[[nodiscard]] std::optional<std::string> environment_text(const char* name);

// The six hints, read afresh from the environment at every call.
[[nodiscard]] InitialView read_initial_view();

// {"tab":…,"person":…,"merge":…,"kin":…,"ask":…,"lang":…}
void to_json(json& j, const InitialView& view);

}  // namespace virelda::app
