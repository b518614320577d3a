#pragma once
// Trees for the view tests: a project from indented GEDCOM text, saved (as far
// as media paths care) in a folder that holds its photos.

#include <filesystem>
#include <optional>
#include <string_view>

#include "gedcom/tree_text.hpp"
#include "store/project.hpp"

namespace virelda::app::testing {

inline store::Project project_of(std::string_view text, std::optional<std::filesystem::path> folder = std::nullopt) {
  store::Project project;
  project.doc = gedcom::testing::document_from_text(text);
  if (folder) project.path = *folder / "tree.ged";
  return project;
}

}  // namespace virelda::app::testing
