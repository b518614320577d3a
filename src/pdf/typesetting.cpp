/*
 * Typesets a document by running a helper program in a child process and writes the PDF it
 * returns. A call checks the file names, makes a temporary folder, sends the markup, inputs and
 * file bytes through the helper's standard input, and reads page count and PDF back from its
 * standard output. Both directions use the same form: one line of JSON that states sizes, then raw
 * bytes. Failures travel back as text in the `std::expected`, and the folder goes away on each way
 * out.
 */
#include "pdf/typesetting.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/path_from_text.hpp"
#include "base/texts.hpp"
#include "pdf/child_process.hpp"
#include "store/atomic_write.hpp"
#include "store/tree_files.hpp"

namespace virelda::pdf {

namespace {

// The bare names the template may load; anything that could name a folder is
// refused before the engine starts.
bool is_bare_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// The result stands between tags, never in an attribute, so quotes can stay as they are. A
// temporary path with an ampersand in it would otherwise break the XML.
std::string escape_xml_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

// A fresh folder of this call, removed with everything in it when the call
// ends: "work", the engine's empty workspace, and "fonts" with "fonts.conf",
// a font configuration that names only that empty folder.
class JobFolder {
 public:
  static std::expected<JobFolder, std::string> make() {
    std::error_code error;
    std::string pattern = base::path_text(std::filesystem::temp_directory_path(error) / "virelda-typst-XXXXXX");
    if (error) return std::unexpected(fmt::format("typst: {}", error.message()));
    // `mkdtemp` replaces the six X's in place, so from here on `pattern` is the name of the folder
    // made.
    if (::mkdtemp(pattern.data()) == nullptr) {
      return std::unexpected(
          fmt::format("typst: {}: {}", pattern, std::error_code(errno, std::generic_category()).message()));
    }
    // The object owns the folder from this line on: an early return below removes what was made so
    // far.
    JobFolder folder{std::filesystem::path(pattern)};
    for (const std::filesystem::path& sub : {folder.workspace(), folder.fonts()}) {
      if (!std::filesystem::create_directory(sub, error)) {
        return std::unexpected(fmt::format("typst: {}", base::io_error_text(sub, error)));
      }
    }
    std::ofstream conf(folder.font_config(), std::ios::binary);
    conf << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << escape_xml_text(base::path_text(folder.fonts()))
         << "</dir></fontconfig>\n";
    // The stream is flushed here so that a write error shows now and the child finds the whole
    // file.
    if (!conf.flush())
      return std::unexpected(fmt::format("typst: {}: cannot be written", base::path_text(folder.font_config())));
    return folder;
  }
  // The moved-from object must be left with an empty path, or its destructor would delete the
  // folder the new owner still uses.
  JobFolder(JobFolder&& other) noexcept : root_(std::exchange(other.root_, {})) {}
  JobFolder& operator=(JobFolder&&) = delete;
  JobFolder(const JobFolder&) = delete;
  JobFolder& operator=(const JobFolder&) = delete;
  ~JobFolder() {
    if (root_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  [[nodiscard]] std::filesystem::path workspace() const { return root_ / "work"; }
  [[nodiscard]] std::filesystem::path fonts() const { return root_ / "fonts"; }
  [[nodiscard]] std::filesystem::path font_config() const { return root_ / "fonts.conf"; }

 private:
  explicit JobFolder(std::filesystem::path root) : root_(std::move(root)) {}
  std::filesystem::path root_;
};

// The helper's standard input: a line of JSON, then every file's bytes.
std::string job_input(std::string_view markup, std::span<const VirtualFile> files,
                      const std::optional<app::json>& inputs) {
  app::json header = app::json::object();
  header["template"] = markup;
  header["inputs"] = inputs ? *inputs : app::json(nullptr);
  app::json list = app::json::array();
  // The sizes are the only thing that parts the files, as their bytes follow with no separator:
  // sizes 3 and 5 mean bytes 0 to 2 and 3 to 7. Both loops must run in the same order.
  for (const VirtualFile& file : files) list.push_back({{"name", file.name}, {"size", file.bytes.size()}});
  header["files"] = std::move(list);
  // Without indentation, and with line breaks inside strings escaped, the header stays on one
  // line, so the first newline ends it. Invalid UTF-8 is replaced instead of throwing.
  std::string input = header.dump(-1, ' ', false, app::json::error_handler_t::replace);
  input += '\n';
  for (const VirtualFile& file : files) input += file.bytes;
  return input;
}

// The last lines the helper wrote on its error stream, for a helper that
// failed before it could answer.
std::string tail_of(std::string_view text) {
  constexpr std::size_t kShown = 2000;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  if (text.size() > kShown) text = text.substr(text.size() - kShown);
  return std::string(text);
}

std::expected<TypesetDocument, std::string> read_answer(const ChildOutcome& outcome) {
  const std::size_t line_end = outcome.out.find('\n');
  if (line_end == std::string::npos) {
    const std::string said = tail_of(outcome.err);
    return std::unexpected(fmt::format("typst: the typesetting helper ended without an answer (exit status {}){}{}",
                                       outcome.exit_code, said.empty() ? "" : ": ", said));
  }
  // Parsing without exceptions yields a discarded value for bad JSON, which is no object and so
  // ends in the "cannot be read" answer below.
  const app::json header = app::json::parse(outcome.out.substr(0, line_end), nullptr, false);
  if (header.is_object() && header.contains("error") && header["error"].is_string()) {
    return std::unexpected(header["error"].get<std::string>());
  }
  // Each key is tested before it is read, since `[]` on a const object needs the key to exist. The
  // stated size must match what follows the newline: with the newline at index 30 and 1031 bytes
  // in all, `bytes` has to be 1000, so a truncated PDF is turned down.
  if (!header.is_object() || !header.contains("pages") || !header["pages"].is_number_unsigned() ||
      !header.contains("bytes") || !header["bytes"].is_number_unsigned() ||
      header["bytes"].get<std::size_t>() != outcome.out.size() - line_end - 1) {
    return std::unexpected(std::string("typst: the typesetting helper gave an answer that cannot be read"));
  }
  return TypesetDocument{.pdf = outcome.out.substr(line_end + 1), .pages = header["pages"].get<std::size_t>()};
}

}  // namespace

void to_json(app::json& out, const ExportResult& result) {
  out = app::json::object();
  out["path"] = result.path;
  out["pages"] = result.pages;
  out["bytes"] = result.bytes;
}

std::expected<TypesetDocument, std::string> typeset_document(const TypstEngine& engine, std::string_view markup,
                                                             std::span<const VirtualFile> files,
                                                             const std::optional<app::json>& inputs,
                                                             bool system_fonts) {
  for (const VirtualFile& file : files) {
    if (!is_bare_name(file.name))
      return std::unexpected(fmt::format("typst: \"{}\" is not a bare file name", file.name));
  }
  // Has to outlive the child, which works inside it.
  auto folder = JobFolder::make();
  if (!folder) return std::unexpected(std::move(folder.error()));

  ChildRun run{.argv = {engine.node, base::path_text(engine.helper), base::path_text(folder->workspace())},
               .environment = {},
               .input = job_input(markup, files, inputs),
               .time_limit = engine.time_limit};
  if (!system_fonts) run.environment.emplace_back("FONTCONFIG_FILE", base::path_text(folder->font_config()));
  auto outcome = run_child(run);
  if (!outcome) return std::unexpected(fmt::format("typst: {}", outcome.error()));
  if (outcome->timed_out) {
    return std::unexpected(fmt::format("typst: the typesetting was stopped after {} seconds",
                                       std::chrono::duration<double>(engine.time_limit).count()));
  }
  return read_answer(*outcome);
}

std::string encode_pdf(const TypesetDocument& document) { return document.pdf; }

std::expected<void, std::string> check_pdf_target(const store::Project& project, std::string_view path) {
  auto target = base::path_from_text(path);
  // A path that cannot be converted passes here; `write_pdf_file` reports it.
  if (!target) return {};
  return store::check_export_target(project, *target);
}

std::expected<ExportResult, std::string> write_pdf_file(const TypesetDocument& document, std::string_view path) {
  auto target = base::path_from_text(path);
  if (!target) return std::unexpected(fmt::format("{}: {}", path, target.error()));
  const std::string pdf = encode_pdf(document);
  if (auto written = store::write_chosen_file(*target, pdf); !written) return std::unexpected(written.error());
  return ExportResult{.path = std::string(path), .pages = document.pages, .bytes = pdf.size()};
}

}  // namespace virelda::pdf
