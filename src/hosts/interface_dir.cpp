/*
 * Settles on an interface folder by going through the candidates in order of precedence, and asks
 * the disk only about those the user did not name.
 */
#include "hosts/interface_dir.hpp"

#include <system_error>

namespace virelda::hosts {

namespace {

bool holds_page(const std::filesystem::path& folder) {
  std::error_code error;
  // With an error_code a missing or unreadable folder counts as false instead of throwing.
  return std::filesystem::is_regular_file(folder / "index.html", error);
}

}  // namespace

std::optional<std::filesystem::path> interface_dir(const std::optional<std::filesystem::path>& chosen,
                                                   const std::filesystem::path& program_dir,
                                                   const std::optional<std::filesystem::path>& built) {
  // Not tested with holds_page, so a mistyped folder is not quietly replaced by another.
  if (chosen) return chosen;
  if (std::filesystem::path beside = program_dir / "ui"; holds_page(beside)) return beside;
  if (built && holds_page(*built)) return built;
  return std::nullopt;
}

std::optional<std::filesystem::path> built_interface_dir() {
#ifdef VIRELDA_DEV_UI_DIST
  return std::filesystem::path(VIRELDA_DEV_UI_DIST);
#else
  return std::nullopt;
#endif
}

}  // namespace virelda::hosts
