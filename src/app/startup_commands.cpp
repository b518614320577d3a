// The commands the page sends while it starts: the start-up hints, the
// language of the core's texts, and the about window. None needs the tree.

#include <atomic>

#include "app/about.hpp"
#include "app/command_families.hpp"
#include "app/hints.hpp"
#include "base/texts.hpp"

namespace virelda::app {
namespace {

Result initial_view(AppState&) { return json(read_initial_view()); }

// Only the exact code "nl" chooses Dutch; "NL", "nl-BE" and anything else
// choose English.
Result set_language(AppState&, std::string lang) {
  base::DUTCH.store(lang == "nl", std::memory_order_relaxed);
  return nullptr;
}

Result about(AppState&, std::optional<std::string> lang) {
  return json(about_info(lang ? std::optional<std::string_view>(*lang) : std::nullopt));
}

}  // namespace

std::vector<Command> startup_commands() {
  // clang-format off
  return {
      main_command("initial_view", {}, initial_view),
      main_command("set_language", {"lang"}, set_language),
      main_command("about", {"lang"}, about),
  };
  // clang-format on
}

}  // namespace virelda::app
