#pragma once
// The plan of one package: which persons go in, which are shown with their
// name only, which records the GEDCOM files and the HTML site hold and which
// media files travel along. Every format of one export is made from one plan,
// so all show the same persons. The plan owns copies of what it needs (records
// are shared copy-on-write with the tree, so a copy costs a pointer until it
// is changed) and stays valid once the tree's lock is let go.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "gedcom/document.hpp"
#include "package/package_media.hpp"
#include "package/package_options.hpp"
#include "package/xref_set.hpp"
#include "store/project.hpp"

namespace virelda::package {

inline constexpr std::string_view kNoRootPerson = "Kies eerst een persoon in de lijst; die wordt het vertrekpunt.";

struct PackageSelection {
  std::vector<std::string> persons;  // exported persons, in the tree's order
  XrefSet private_xrefs;             // exported persons shown with their name only
  std::uint64_t omitted = 0;         // living persons left out
  std::uint64_t depth = 1;           // generations the scope reached
  XrefSet partners_left_out;         // exported families whose HUSB or WIFE stays home
};

struct PlannedPackage {
  store::Project project;  // the package's records, with the tree's path
  PackageSelection selection;
  gedcom::Document doc;  // the exported records in their final order
  std::vector<PackageMedia> media;
};

// Plans the package for `tree` (only read; the caller holds its lock) and the
// options; the error when the scope needs a root person that is missing.
// The current year for the living test comes from `store::now()`.
[[nodiscard]] std::expected<PlannedPackage, std::string> plan_package(const store::Project& tree,
                                                                      const PackageOptions& options);

}  // namespace virelda::package
