#pragma once
// What the export view shows of a planned package before anything is written:
// counts, the media size and the missing files, the file names, and the
// family photos it may add to the PDF part.

#include <cstdint>
#include <string>
#include <vector>

#include "app/json_args.hpp"
#include "package/package_media.hpp"
#include "package/package_options.hpp"
#include "package/package_plan.hpp"
#include "store/project.hpp"

namespace virelda::package {

struct PackagePlan {
  std::uint64_t persons = 0;
  std::uint64_t families = 0;
  std::uint64_t private_persons = 0;  // "private" in JSON
  std::uint64_t omitted = 0;
  std::uint64_t media = 0;
  std::uint64_t media_bytes = 0;
  std::uint64_t originals = 0;
  std::vector<std::string> missing;   // names inside the package
  std::vector<std::string> left_out;  // values naming files outside the tree folder, as written
  std::string base;
  std::vector<std::string> files;
  std::uint64_t pdf_generations = 1;
  std::uint64_t depth = 1;
  bool root_private = false;
  std::vector<FamilyPhotoRow> family_photos;  // by title, ignoring case

  friend bool operator==(const PackagePlan&, const PackagePlan&) = default;
};

// The summary of `plan`, made for `tree` (whose family photos are offered)
// with `options`; reads the media files' sizes.
[[nodiscard]] PackagePlan summarize_plan(const store::Project& tree, const PlannedPackage& plan,
                                         const PackageOptions& options);

void to_json(app::json& j, const FamilyPhotoRow& row);
void to_json(app::json& j, const PackagePlan& plan);

}  // namespace virelda::package
