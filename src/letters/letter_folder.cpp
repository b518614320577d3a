/*
 * Makes one letter on disk from a request, typeset for print into a folder beside the tree's file.
 * Control runs through `make_letter_folder`: checks that need no disk come first, then the folder,
 * a free stem, the typesetting and finally the writing. The PDF is encoded once, and the same
 * bytes go to its own file and into the e-mail. The functions share no state beyond their
 * arguments and what they find in the folder, so the stem has to be chosen after the folder exists
 * and before either path is built.
 */
#include "letters/letter_folder.hpp"

#include <unistd.h>

#include <system_error>

#include <fmt/format.h>

#include "base/file_name_limit.hpp"
#include "base/product.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/node.hpp"
#include "letters/email_message.hpp"
#include "letters/letter_document.hpp"
#include "store/atomic_write.hpp"
#include "store/media_paths.hpp"

namespace virelda::letters {

namespace fs = std::filesystem;

namespace {

// The default branch catches the two control ranges; a space (0x20) lies just above the first and
// is kept.
bool replaced_in_names(char32_t c) {
  switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
  }
}

// `symlink_status` looks at the link itself, so a link whose target is gone still counts as a
// taken name.
bool exists_as_anything(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// The tree's folder: where its file lies, or the current folder for a bare
// file name or a root.
fs::path tree_folder(const fs::path& tree_path) {
  fs::path folder = store::media_base_folder(std::optional<fs::path>(tree_path));
  if (!folder.empty()) return folder;
  std::error_code ignored;
  return fs::current_path(ignored);
}

}  // namespace

void to_json(app::json& out, const AskResult& result) {
  out = app::json::object();
  out["folder"] = result.folder;
  out["pdf"] = result.pdf;
  out["eml"] = result.eml ? app::json(*result.eml) : app::json(nullptr);
  out["pages"] = result.pages;
}

std::string safe_file_name(std::string_view text) {
  std::string replaced;
  replaced.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    // `next_code_point` moves `pos` on, which is why the loop header has no step of its own.
    const char32_t c = base::next_code_point(text, pos);
    if (replaced_in_names(c)) {
      replaced += '-';
    } else {
      base::append_utf8(replaced, c);
    }
  }
  // From here `name` is a view into `replaced`, so the result must be copied out on return.
  // "../a?" became "..-a-" and ends as "-a-"; "..." ends empty and takes the product's name.
  std::string_view name = gedcom::trim_unicode(replaced);
  while (!name.empty() && name.front() == '.') name.remove_prefix(1);
  while (!name.empty() && name.back() == '.') name.remove_suffix(1);
  name = base::fit_file_name(name);
  return name.empty() ? std::string(base::product::kName) : std::string(name);
}

bool letter_name_taken(const fs::path& folder, std::string_view stem) {
  const std::string name(stem);
  return exists_as_anything(folder / (name + ".pdf")) || exists_as_anything(folder / (name + ".eml"));
}

std::expected<AskResult, std::string> make_letter_folder(const store::Project& project, const pdf::TypstEngine& engine,
                                                         const AskRequest& request) {
  if (!project.path) return std::unexpected(base::tr("Sla het bestand eerst op; de brieven komen in een map ernaast."));
  if (request.mail) {
    if (auto problem = mail_address_problem(*request.mail)) return std::unexpected(std::move(*problem));
  }

  const fs::path base_folder = tree_folder(*project.path);
  const fs::path folder = base_folder / safe_file_name(request.folder);
  if (auto inside = store::contained_path(base_folder, folder); !inside) return std::unexpected(inside.error());
  std::error_code error;
  // False when the folder was already there, so `failed` then leaves it alone.
  const bool made_folder = fs::create_directories(folder, error);
  if (error) return std::unexpected(base::io_error_text(folder, error));
  // A letter that fails leaves no folder it made for it.
  const auto failed = [&](std::string text) -> std::unexpected<std::string> {
    // `rmdir` removes only an empty folder, so `write_letter_files` has to unlink its PDF before
    // this runs.
    if (made_folder) ::rmdir(folder.c_str());
    return std::unexpected(std::move(text));
  };

  const std::string first = safe_file_name(request.file_stem);
  std::string stem = first;
  // Counts from the first stem, not the last one tried: with "Brief.pdf" and "Brief (2).eml"
  // present, the result is "Brief (3)".
  for (std::size_t n = 2; letter_name_taken(folder, stem); ++n) stem = fmt::format("{} ({})", first, n);

  auto document = letter_document(engine, request, true);
  if (!document) return failed(std::move(document.error()));
  const std::string pdf_bytes = pdf::encode_pdf(*document);
  const fs::path pdf_path = folder / (stem + ".pdf");
  std::optional<LetterFile> eml;
  if (request.mail) eml = LetterFile{folder / (stem + ".eml"), write_eml(*request.mail, stem + ".pdf", pdf_bytes)};
  if (auto written = write_letter_files({pdf_path, pdf_bytes}, eml); !written) return failed(written.error());
  return AskResult{.folder = base::path_text(folder),
                   .pdf = base::path_text(pdf_path),
                   .eml = eml ? std::optional<std::string>(base::path_text(eml->path)) : std::nullopt,
                   .pages = document->pages};
}

std::expected<void, std::string> write_letter_files(const LetterFile& pdf, const std::optional<LetterFile>& eml) {
  if (auto written = store::write_chosen_file(pdf.path, pdf.bytes); !written) return written;
  if (!eml) return {};
  if (auto written = store::write_chosen_file(eml->path, eml->bytes); !written) {
    // The letter goes with its e-mail or not at all: a PDF alone would look
    // like a letter whose e-mail is ready. Its name was free, so it is ours.
    ::unlink(pdf.path.c_str());
    return written;
  }
  return {};
}

}  // namespace virelda::letters
