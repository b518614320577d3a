/*
 * Reads the start-up hints from the environment and turns them into one JSON object for the page.
 * A variable that is unset or not valid UTF-8 ends up as an empty text, so all six keys are
 * present.
 */
#include "app/hints.hpp"

#include <cstdlib>

#include "base/utf8.hpp"

namespace virelda::app {

std::optional<std::string> environment_text(const char* name) {
  const char* value = std::getenv(name);
  // The null test must come first, as the UTF-8 check needs a text. A variable set to nothing
  // passes and gives an empty string, not nullopt.
  if (value == nullptr || !base::is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

InitialView read_initial_view() {
  auto hint = [](const char* name) { return environment_text(name).value_or(std::string()); };
  InitialView view;
  view.tab = hint("WERVLAAN_TAB");
  view.person = hint("WERVLAAN_SELECT");
  view.merge = hint("WERVLAAN_MERGE");
  view.kin = hint("WERVLAAN_KIN");
  view.ask = hint("WERVLAAN_ASK");
  view.lang = hint("WERVLAAN_LANG");
  return view;
}

void to_json(json& j, const InitialView& view) {
  j = json{{"tab", view.tab}, {"person", view.person}, {"merge", view.merge},
           {"kin", view.kin}, {"ask", view.ask},       {"lang", view.lang}};
}

}  // namespace virelda::app
