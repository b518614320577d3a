#pragma once
// Where persons lived in a life phase ("Youth", "Adult", "Senior"): one RESI
// per phase, written for one person or for a whole selection in one undo step.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.hpp"
#include "app/not_found.hpp"

namespace virelda::app {

// Puts the trimmed place and date into the residence of `phase` of the first
// record with `xref`, whatever its tag; both empty removes that residence.
// "persoon niet gevonden" when no record has the xref. The phase must be one
// of gedcom::kResidencePhases without regard to ASCII case, and is written in
// that list's spelling; any other is refused with "onbekende levensfase:
// {fase}", the phase as received, before the tree is locked. An undo step is
// taken only when the record really changed.
[[nodiscard]] std::expected<void, std::string> set_person_residence(AppState& state, std::string_view xref,
                                                                    std::string_view phase, std::string_view place,
                                                                    std::string_view date);

// The same for every xref of the list, in order, as one undo step, with the
// same refusals; xrefs that no record has are passed over. Without a date each
// person keeps the date of their own residence of that phase (none when they
// had none), so a place chosen for many persons at once does not wipe their
// dates. Answers how many xrefs were applied (one named twice counts twice).
[[nodiscard]] std::expected<std::size_t, std::string> set_residence_of_all(AppState& state,
                                                                           const std::vector<std::string>& xrefs,
                                                                           std::string_view phase,
                                                                           std::string_view place,
                                                                           std::optional<std::string_view> date);

}  // namespace virelda::app
