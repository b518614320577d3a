#include "pdf/pdf_commands.hpp"

#include <string>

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

}  // namespace

std::vector<app::Command> pdf_commands() {
  return {
      app::task_command("export_svg_pdf", {"svg", "width", "height", "outPath", "a4"}, &export_svg_pdf_command),
  };
}

}  // namespace virelda::pdf
