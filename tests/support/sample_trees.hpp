#pragma once
// The public sample trees of the shared test data (d-jeffrey-gedcom-samples:
// royal92, kennedy, ...), opened as the program opens a file; nothing on a
// machine without them, where the test skips.

#include <filesystem>
#include <optional>
#include <string_view>

#include "store/project.hpp"

namespace virelda::testing {

inline std::optional<store::Project> sample_tree(std::string_view name) {
  const std::filesystem::path file =
      std::filesystem::path(VIRELDA_TESTDATA) / "gedcom" / "d-jeffrey-gedcom-samples" / name;
  if (!std::filesystem::is_regular_file(file)) return std::nullopt;
  auto opened = store::open_document(file);
  if (!opened) return std::nullopt;
  return std::move(*opened);
}

}  // namespace virelda::testing
