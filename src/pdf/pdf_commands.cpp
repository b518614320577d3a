#include "pdf/pdf_commands.hpp"

#include <string>

#include "pdf/family_photo_pdf.hpp"
#include "pdf/tree_pdf.hpp"
#include "pdf/typst_engine.hpp"

namespace virelda::pdf {

namespace {

app::Result export_svg_pdf_command(app::AppState& state, std::string svg, float width, float height,
                                   std::string out_path, bool a4) {
  auto engine = find_typst_engine(state.resource_dir);
  if (!engine) return std::unexpected(std::move(engine.error()));
  auto result = export_svg_pdf(*engine, std::move(svg), width, height, out_path, a4);
  if (!result) return std::unexpected(std::move(result.error()));
  return app::json(*result);
}

app::Result export_family_pdf_command(app::AppState& state, std::string obje, std::string out_path, bool preview) {
  auto project = app::lock_project(state);
  if (!project) return std::unexpected(std::move(project.error()));
  auto engine = find_typst_engine(state.resource_dir);
  if (!engine) return std::unexpected(std::move(engine.error()));
  return export_family_pdf(*engine, **project, obje, out_path, preview);
}

}  // namespace

std::vector<app::Command> pdf_commands() {
  return {
      app::task_command("export_svg_pdf", {"svg", "width", "height", "outPath", "a4"}, &export_svg_pdf_command),
      app::task_command("export_family_pdf", {"obje", "outPath", "preview"}, &export_family_pdf_command),
  };
}

}  // namespace virelda::pdf
