/*
 * Connects the PDF exports and previews to the application's named commands. A report or family
 * photo is made from one snapshot of the open tree: the target path is checked, the pages are
 * typeset, the PDF is prepared beside its path, and place_beside_open_tree puts it in place under
 * the project lock. Previews take the same road up to the typesetting and then become page images.
 * The tree's picture arrives as SVG and needs no snapshot, only the path check. Each step that
 * fails ends the command with its error text.
 */
#include "pdf/pdf_commands.hpp"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>

#include "app/read_snapshot.hpp"
#include "app/tree_copy.hpp"
#include "pdf/family_photo_pdf.hpp"
#include "pdf/page_previews.hpp"
#include "pdf/report_builder.hpp"
#include "pdf/tree_pdf.hpp"
#include "pdf/typst_engine.hpp"

namespace virelda::pdf {

namespace {

// Previews show a report page at two pixels per point.
constexpr float kPreviewScale = 2.0F;

// The tree's picture needs no tree, but it must not land on one of its files.
std::expected<void, std::string> check_against_open_tree(app::AppState& state, std::string_view out_path) {
  // Held for the check alone and released on return, so the slow typesetting that follows does not
  // block others who need the project. Without an open tree there are no files to protect and the
  // path passes.
  const std::lock_guard lock(state.open_project_mutex);
  if (!state.open_project) return {};
  return check_pdf_target(*state.open_project, out_path);
}

app::Result export_svg_pdf_command(app::AppState& state, std::string svg, float width, float height,
                                   std::string out_path, bool a4, std::optional<std::string> title,
                                   std::optional<std::string> caption) {
  if (auto allowed = check_against_open_tree(state, out_path); !allowed) return std::unexpected(allowed.error());
  auto engine = find_typst_engine(state.resource_dir);
  if (!engine) return std::unexpected(std::move(engine.error()));
  std::optional<TreePageHeading> heading;
  // The title decides whether there is a heading: a caption without a title is dropped, and a
  // title without a caption gets an empty one.
  if (title) heading = TreePageHeading{.title = std::move(*title), .caption = caption.value_or("")};
  auto result = export_svg_pdf(*engine, std::move(svg), width, height, out_path, a4, heading);
  if (!result) return std::unexpected(std::move(result.error()));
  return app::json(*result);
}

// Puts a PDF written beside its path in place, under the lock. The path was
// checked against `checked`, the reading the PDF was made from; a tree open
// now that is another one, or was edited or saved since, may have gained
// that file as its own, and is asked again.
std::expected<ExportResult, std::string> place_beside_open_tree(app::AppState& state, const store::Project& checked,
                                                                PreparedPdf& prepared) {
  // Held over both the second check and the placing, so no other tree can be opened in between by
  // code that takes this lock.
  const std::lock_guard lock(state.open_project_mutex);
  if (state.open_project) {
    const store::Project& now = *state.open_project;
    // An unchanged tree would give the answer already given, so the check is repeated only after a
    // change. With no tree open by now, the file is placed without asking again.
    if (!app::same_tree_since(now, checked)) {
      if (auto allowed = check_pdf_target(now, prepared.result.path); !allowed) return std::unexpected(allowed.error());
    }
  }
  return place_pdf_file(prepared);
}

app::Result export_pdf_command(app::AppState& state, ExportOptions options) {
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  // A reference into the snapshot, so reading must outlive it. Check, report and placing all use
  // this one reading, even if the open tree changes meanwhile.
  const store::Project& tree = (*reading)->tree;
  // Asked before the typesetting, so a refused path costs no work.
  if (auto allowed = check_pdf_target(tree, options.out_path); !allowed) return std::unexpected(allowed.error());
  auto document = build_report(tree, options, resource_folder(state));
  if (!document) return std::unexpected(std::move(document.error()));
  // The finished PDF first lies beside its path; a failure up to here leaves the target itself
  // untouched.
  auto prepared = prepare_pdf_file(*document, options.out_path);
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  auto result = place_beside_open_tree(state, tree, *prepared);
  if (!result) return std::unexpected(std::move(result.error()));
  return app::json(*result);
}

app::Result export_preview_command(app::AppState& state, ExportOptions options, std::uint64_t max_pages) {
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  // Only what the pages shown hold is typeset.
  const auto shown = static_cast<std::size_t>(std::min<std::uint64_t>(max_pages, 100000));
  // The same limit goes to the typesetting and to the rendering, which lowers it further to
  // kMaxPreviewPages. The cap of 100000 makes the narrowing to size_t harmless: 5000000000 becomes
  // 100000 and does not wrap where size_t has 32 bits.
  auto document = build_report((*reading)->tree, options, resource_folder(state), shown);
  if (!document) return std::unexpected(std::move(document.error()));
  auto previews = render_page_previews(*document, shown, kPreviewScale);
  if (!previews) return std::unexpected(std::move(previews.error()));
  return app::json(std::move(*previews));
}

// A preview answers [result without a path, the page image]; a PDF written
// answers [its result, no images].
app::Result export_family_pdf_command(app::AppState& state, std::string obje, std::string out_path, bool preview) {
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  const store::Project& tree = (*reading)->tree;
  auto engine = find_typst_engine(state.resource_dir);
  if (!engine) return std::unexpected(std::move(engine.error()));
  // A preview writes nothing, so its out_path is not looked at and may be empty.
  if (!preview) {
    if (auto allowed = check_pdf_target(tree, out_path); !allowed) return std::unexpected(allowed.error());
  }
  auto document = build_family_photo_pdf(*engine, tree, obje);
  if (!document) return std::unexpected(std::move(document.error()));
  if (preview) {
    auto images = render_page_previews(*document, 1, 1.0F);
    if (!images) return std::unexpected(std::move(images.error()));
    // The page count is that of the whole document, although only the first page is drawn.
    return app::json::array({ExportResult{.path = "", .pages = document->pages, .bytes = 0}, *images});
  }
  auto prepared = prepare_pdf_file(*document, out_path);
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  auto written = place_beside_open_tree(state, tree, *prepared);
  if (!written) return std::unexpected(std::move(written.error()));
  // The empty array keeps the answer a pair, so the caller reads both cases alike.
  return app::json::array({*written, app::json::array()});
}

app::Result export_family_candidates_command(app::AppState& state, ExportOptions options) {
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  // Only the person, the direction and the generations of the options count here; the output path
  // is neither checked nor used.
  return app::json(family_photo_candidates((*reading)->tree, options.xref, options.direction, options.generations));
}

}  // namespace

// The report export for a caller that holds the project itself. It takes no snapshot and no lock,
// so the project must not change during the call, and it writes in one step without a second check
// of the path.
std::expected<ExportResult, std::string> write_report_pdf(const store::Project& project, const ExportOptions& options,
                                                          const std::optional<std::filesystem::path>& resource_folder) {
  if (auto allowed = check_pdf_target(project, options.out_path); !allowed) return std::unexpected(allowed.error());
  auto document = build_report(project, options, resource_folder);
  if (!document) return std::unexpected(std::move(document.error()));
  return write_pdf_file(*document, options.out_path);
}

std::vector<app::Command> pdf_commands() {
  // The names stand in the order of each handler's parameters after state. A parameter that is
  // added, removed or moved there needs the same change in its list.
  return {
      app::task_command("export_svg_pdf", {"svg", "width", "height", "outPath", "a4", "title", "caption"},
                        &export_svg_pdf_command),
      app::task_command("export_pdf", {"options"}, &export_pdf_command),
      app::task_command("export_preview", {"options", "maxPages"}, &export_preview_command),
      app::task_command("export_family_pdf", {"obje", "outPath", "preview"}, &export_family_pdf_command),
      app::task_command("export_family_candidates", {"options"}, &export_family_candidates_command),
  };
}

}  // namespace virelda::pdf
