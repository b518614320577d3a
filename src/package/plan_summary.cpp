/*
 * Condenses a planned package into the counts, sizes and names of the export summary, and turns
 * that summary into JSON. Two documents meet here: the tree the package was made from is compared
 * with the plan's own document to offer family photos, while the rest comes from the plan and the
 * options. The JSON functions copy fields already worked out, so the rules all sit in the
 * summarizing step.
 */
#include "package/plan_summary.hpp"

#include <algorithm>

#include "media/photo_records.hpp"
#include "package/file_names.hpp"

namespace virelda::package {

PackagePlan summarize_plan(const store::Project& tree, const PlannedPackage& plan, const PackageOptions& options) {
  const PackageSelection& selection = plan.selection;
  PackagePlan summary;
  summary.persons = selection.persons.size();
  summary.private_persons = selection.private_xrefs.size();
  summary.omitted = selection.omitted;

  summary.family_photos = family_photo_rows(tree.doc, plan.project.doc, selection.persons, selection.private_xrefs);
  // Stable, so photos whose titles differ only in case keep the order `family_photo_rows` gave
  // them.
  std::ranges::stable_sort(summary.family_photos, media::lowercase_less, &FamilyPhotoRow::title);

  for (const PackageMedia& item : plan.media) {
    // A file outside the tree folder does not count as missing, even when it does not exist;
    // `left_out` reports those values.
    if (!item.exists && !item.outside) summary.missing.push_back(item.name);
    if (item.original) ++summary.originals;
  }
  summary.families = static_cast<std::uint64_t>(
      std::ranges::count_if(plan.doc.records, [](const gedcom::Record& record) { return record->tag == "FAM"; }));
  summary.left_out = package_media_left_out(plan.media);
  summary.media = count_package_media(plan.media);
  summary.media_bytes = package_media_bytes(plan.media);
  summary.base = document_title(options, plan.project);
  summary.files = package_file_names(plan.project, options).in_order();
  // Zero generations means as deep as the selection, and the result is held within 1 to 10: a
  // choice of 0 with depth 4 gives 4, with depth 0 gives 1, and a choice of 25 gives 10.
  const std::uint64_t generations = options.generations == 0 ? selection.depth : options.generations;
  summary.pdf_generations = generations == 0 ? 1 : std::min<std::uint64_t>(generations, 10);
  summary.depth = selection.depth;
  summary.root_private = selection.private_xrefs.contains(options.xref);
  return summary;
}

void to_json(app::json& j, const FamilyPhotoRow& row) {
  j = app::json{{"xref", row.xref}, {"title", row.title}, {"date", row.date}, {"tagged", row.tagged}};
}

void to_json(app::json& j, const PackagePlan& plan) {
  j = app::json{{"persons", plan.persons},
                {"families", plan.families},
                {"private", plan.private_persons},
                {"omitted", plan.omitted},
                {"media", plan.media},
                {"media_bytes", plan.media_bytes},
                {"originals", plan.originals},
                {"missing", plan.missing},
                {"left_out", plan.left_out},
                {"base", plan.base},
                {"files", plan.files},
                {"pdf_generations", plan.pdf_generations},
                {"depth", plan.depth},
                {"root_private", plan.root_private},
                {"family_photos", plan.family_photos}};
}

}  // namespace virelda::package
