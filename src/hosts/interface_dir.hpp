#pragma once
// Where `virelda-cmd --serve` finds the built interface it serves to the
// browser, so that `--serve` alone opens the page.

#include <filesystem>
#include <optional>

namespace virelda::hosts {

// The folder `--ui` names, as it is; else a `ui` folder beside the program
// that holds index.html (an installed program); else `built`, the sources'
// ui/dist of a development build, when it holds index.html. Nothing when none
// is there: the bridge then answers every page with "not found".
[[nodiscard]] std::optional<std::filesystem::path> interface_dir(const std::optional<std::filesystem::path>& chosen,
                                                                 const std::filesystem::path& program_dir,
                                                                 const std::optional<std::filesystem::path>& built);

// The interface this build made (ui/dist in the sources), or nothing in a
// build that names none.
[[nodiscard]] std::optional<std::filesystem::path> built_interface_dir();

}  // namespace virelda::hosts
