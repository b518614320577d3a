/*
 * Builds the list of places where the helper may lie and settles on the first that is a regular
 * file; the result carries that path, with the Node name and time limit at their defaults.
 */
#include "pdf/typst_engine.hpp"

#include <optional>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/program_folder.hpp"
#include "base/texts.hpp"

namespace virelda::pdf {

namespace {

constexpr std::string_view kHelperFolder = "typst";
constexpr std::string_view kHelperFile = "typeset.mjs";

}  // namespace

// Candidate order is precedence: a helper beside the program hides one in the resource folder. An
// unknown program folder or an empty resource_dir adds no candidate, so the error text does not
// list it.
std::expected<TypstEngine, std::string> find_typst_engine(const std::filesystem::path& resource_dir) {
  std::vector<std::filesystem::path> candidates;
  if (const auto program = base::program_folder()) candidates.push_back(*program / kHelperFolder / kHelperFile);
  if (!resource_dir.empty()) candidates.push_back(resource_dir / kHelperFolder / kHelperFile);
#ifdef VIRELDA_DEV_TYPST_HELPER
  candidates.emplace_back(VIRELDA_DEV_TYPST_HELPER);
#endif
  std::vector<std::string> looked;
  for (std::filesystem::path& candidate : candidates) {
    std::error_code error;
    // With an error code, an unreadable path counts as not found and the search goes on.
    if (std::filesystem::is_regular_file(candidate, error)) return TypstEngine{.helper = std::move(candidate)};
    looked.push_back(base::path_text(candidate));
  }
  return std::unexpected(
      fmt::format("typst: the typesetting helper was not found (looked for {})", fmt::join(looked, ", ")));
}

}  // namespace virelda::pdf
