#pragma once
// The gazetteer that comes with the program (resources/data), loaded once per
// test program, and the public trees of the shared test data.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/read_file.hpp"
#include "gedcom/reader.hpp"
#include "places/gazetteer.hpp"
#include "store/project.hpp"

namespace virelda::places::testing {

inline const std::filesystem::path kShippedResources =
    std::filesystem::path(VIRELDA_FIXTURES) / ".." / ".." / "resources";

// Nullptr when resources/data/postcodes.tsv is not there.
inline const Gazetteer* shipped_gazetteer() {
  static const std::optional<Gazetteer> gazetteer =
      std::filesystem::exists(kShippedResources / "data" / "postcodes.tsv") ? load_gazetteer(kShippedResources)
                                                                            : std::nullopt;
  return gazetteer ? &*gazetteer : nullptr;
}

// A tree as it is opened, with its file in `folder`; none when it cannot be read.
inline std::optional<store::Project> tree_in(const std::filesystem::path& file, const std::filesystem::path& folder) {
  const auto bytes = base::read_whole_file(file);
  if (!bytes) return std::nullopt;
  auto document = gedcom::parse_gedcom(*bytes);
  if (!document) return std::nullopt;
  store::Project project;
  project.doc = std::move(*document);
  project.path = folder / file.filename();
  return project;
}

// A public tree of the shared test data.
inline std::filesystem::path public_tree(std::string_view name) {
  return std::filesystem::path(VIRELDA_TESTDATA) / "gedcom" / "d-jeffrey-gedcom-samples" / name;
}

// The demo tree that the program opens without an argument.
inline std::filesystem::path demo_tree() { return kShippedResources / "demo" / "demo.ged"; }

}  // namespace virelda::places::testing
