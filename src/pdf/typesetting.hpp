#pragma once
// Typesetting: one Typst template, files held in memory and a dictionary of
// named inputs in; a laid-out document out, as PDF bytes. Every PDF and page
// image of the program is made here.
//
// Each call starts the engine's helper program (typst_engine.hpp) as a child
// process of its own, in a fresh empty workspace folder, and drops all of it
// afterwards: two calls share nothing and may run at once.

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/json_args.hpp"
#include "pdf/typst_engine.hpp"
#include "store/project.hpp"

namespace virelda::pdf {

// A file the template loads by its bare name ("tree.svg"), with its bytes.
struct VirtualFile {
  std::string name;
  std::string bytes;
};

// The laid-out pages of one document, held as the PDF the engine wrote with
// its default settings.
struct TypesetDocument {
  std::string pdf;
  std::size_t pages = 0;
};

// The result record of the commands that write one PDF.
struct ExportResult {
  std::string path;  // exactly as the caller gave it
  std::size_t pages = 0;
  std::size_t bytes = 0;
};
// {"path":…,"pages":…,"bytes":…}, in that order.
void to_json(app::json& out, const ExportResult& result);

// `inputs` becomes `sys.inputs` with the values' own types (null reads as
// none); without it `sys.inputs` is empty. With `system_fonts` false the
// engine sees only its built-in faces. Fails with "typst: " and the engine's
// description; warnings are dropped.
[[nodiscard]] std::expected<TypesetDocument, std::string> typeset_document(const TypstEngine& engine,
                                                                           std::string_view markup,
                                                                           std::span<const VirtualFile> files,
                                                                           const std::optional<app::json>& inputs,
                                                                           bool system_fonts);

// The PDF bytes of the document.
[[nodiscard]] std::string encode_pdf(const TypesetDocument& document);

// Refuses a `path` that names a file of the open tree: the tree's own file,
// a safety copy or a photo (store::check_export_target). A path that is no
// path at all is left to `write_pdf_file` to refuse.
[[nodiscard]] std::expected<void, std::string> check_pdf_target(const store::Project& project, std::string_view path);

// Writes the PDF to `path` as a whole: the old file stays as it was unless the
// new one is complete. Fails with "<path>: <system message>".
[[nodiscard]] std::expected<ExportResult, std::string> write_pdf_file(const TypesetDocument& document,
                                                                      std::string_view path);

}  // namespace virelda::pdf
