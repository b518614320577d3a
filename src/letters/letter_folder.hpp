#pragma once
// `ask_make`'s work: the letter's PDF, and with a mail its ".eml", written
// into a folder of letters beside the open tree's file. Nothing in the tree
// changes; existing files are never overwritten: a stem already used by a
// PDF or an ".eml" gets " (2)", " (3)", … until it is free.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/json_args.hpp"
#include "letters/ask_request.hpp"
#include "pdf/typst_engine.hpp"
#include "store/project.hpp"

namespace virelda::letters {

// What was written: paths as text (a part that is not UTF-8 replaced).
struct AskResult {
  std::string folder;
  std::string pdf;
  std::optional<std::string> eml;  // none without a mail
  std::size_t pages = 0;           // the letter page included
};

// {"folder":…,"pdf":…,"eml":… or null,"pages":…}.
void to_json(app::json& out, const AskResult& result);

// One file or folder name: each of \ / : * ? " < > | and each control
// character (U+0000–U+001F, U+007F–U+009F) becomes "-", then white space and
// then full stops are cut from both ends; nothing left gives the product's
// name. So the name never leaves the folder it is joined to. A long name is
// cut to leave room for " (n)" and an extension (`base::fit_file_name`).
[[nodiscard]] std::string safe_file_name(std::string_view text);

// True when `folder` holds "<stem>.pdf" or "<stem>.eml", as anything at all.
[[nodiscard]] bool letter_name_taken(const std::filesystem::path& folder, std::string_view stem);

// A file of a letter: where it goes and its bytes.
struct LetterFile {
  std::filesystem::path path;
  std::string bytes;
};

// Writes the letter's PDF and, when there is one, its ".eml", each whole: both
// or neither. Both names are new (`letter_name_taken`), so a PDF written before
// the ".eml" failed is removed again. Fails with the failing file's error.
[[nodiscard]] std::expected<void, std::string> write_letter_files(const LetterFile& pdf,
                                                                  const std::optional<LetterFile>& eml);

// The whole of `ask_make` after the tree's lock: refuses an unsaved tree and
// an e-mail address that could leave its header, makes the letters folder
// (which must stay inside the tree's folder), typesets the letter for print
// and writes it with its ".eml" (both or neither); a folder it made for a
// letter that failed is removed again.
[[nodiscard]] std::expected<AskResult, std::string> make_letter_folder(const store::Project& project,
                                                                       const pdf::TypstEngine& engine,
                                                                       const AskRequest& request);

}  // namespace virelda::letters
