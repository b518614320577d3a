#include "package/export_command.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/read_snapshot.hpp"
#include "package/package_pdf.hpp"
#include "package/package_plan.hpp"
#include "package/package_writer.hpp"
#include "pdf/page_previews.hpp"
#include "store/tree_files.hpp"

namespace virelda::package {

namespace {

// Preview pages at two pixels per point, as the report's own preview.
constexpr float kPreviewScale = 2.0F;

// The plan of the open tree, made on a reading of it, without its lock.
std::expected<PlannedPackage, std::string> plan_open_tree(app::AppState& state, const PackageOptions& options) {
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  return plan_package((*reading)->tree, options);
}

// A ZIP or a single file replaces what lies at the target, which must not be
// a file of the open tree; a folder package is made under a new name.
std::expected<PlannedPackage, std::string> plan_export(app::AppState& state, const PackageOptions& options) {
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  const store::Project& tree = (*reading)->tree;
  if (options.target != TargetKind::Folder) {
    if (auto allowed = store::check_export_target(tree, options.out_path); !allowed)
      return std::unexpected(std::move(allowed.error()));
  }
  return plan_package(tree, options);
}

app::Result export_package(app::AppState& state, PackageOptions options) {
  auto plan = plan_export(state, options);
  if (!plan) return std::unexpected(std::move(plan.error()));
  auto written = write_package(*plan, options, resource_folder(state));
  if (!written) return std::unexpected(std::move(written.error()));
  return app::json(*written);
}

// The first pages of the package's first PDF document, planned like the
// package itself; the `pdf` switch is not looked at, so the view can show
// the pages before the user decides. Only what those pages show is
// typeset; the answer also tells how many pages the whole document has.
app::Result package_preview(app::AppState& state, PackageOptions options, std::uint64_t max_pages) {
  auto plan = plan_open_tree(state, options);
  if (!plan) return std::unexpected(std::move(plan.error()));
  // Beyond what any view asks for, and small enough for the product below.
  const auto shown = static_cast<std::size_t>(std::min<std::uint64_t>(max_pages, 100000));
  auto preview = package_preview_document(plan->project, plan->selection, options, resource_folder(state), shown);
  if (!preview) return std::unexpected(std::move(preview.error()));
  auto images = pdf::render_page_previews(preview->document, shown, kPreviewScale);
  if (!images) return std::unexpected(std::move(images.error()));
  app::json answer = app::json::object();
  answer["images"] = std::move(*images);
  answer["pages"] = preview->pages;
  answer["whole"] = preview->whole;
  answer["cut_chart"] = preview->cut_chart ? app::json(*preview->cut_chart) : app::json();
  return answer;
}

}  // namespace

std::vector<app::Command> export_commands() {
  return {
      app::task_command("export_package", {"options"}, &export_package),
      app::task_command("package_preview", {"options", "maxPages"}, &package_preview),
  };
}

}  // namespace virelda::package
