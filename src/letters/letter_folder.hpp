#pragma once
// `ask_make`'s work: the letter's PDF, and with a mail its ".eml", written
// into a folder of letters beside the open tree's file. Nothing in the tree
// changes; existing files are never overwritten: a stem already used by a
// PDF or an ".eml" gets " (2)", " (3)", … until it is free. The typesetting
// and the writing need no lock; the files are named in one quick step.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/json_args.hpp"
#include "letters/ask_request.hpp"
#include "pdf/typst_engine.hpp"
#include "store/atomic_write.hpp"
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

// A folder made for a letter: removed again, when empty, unless kept.
class MadeFolder {
 public:
  MadeFolder() = default;
  explicit MadeFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
  MadeFolder(MadeFolder&& other) noexcept : folder_(std::exchange(other.folder_, {})) {}
  MadeFolder& operator=(MadeFolder&&) = delete;
  MadeFolder(const MadeFolder&) = delete;
  MadeFolder& operator=(const MadeFolder&) = delete;
  ~MadeFolder();
  void keep() { folder_.clear(); }

 private:
  std::filesystem::path folder_;
};

// A letter typeset and written into its folder, its files not yet named:
// everything of `ask_make` but the last quick step, which is taken under the
// tree's lock together with the notes of what was asked.
struct PreparedLetter {
  MadeFolder made;  // first, so that it goes after the files
  AskResult result;
  store::PreparedWrite pdf;
  std::optional<store::PreparedWrite> eml;
};

// Refuses an unsaved tree (`tree_path` none) and an e-mail address that could
// leave its header, makes the letters folder (which must stay inside the
// tree's folder), typesets the letter for print and writes it with its
// ".eml" beside their names, both whole or neither. A folder it made goes
// again with a letter that fails or is never named.
[[nodiscard]] std::expected<PreparedLetter, std::string> prepare_letter(
    const std::optional<std::filesystem::path>& tree_path, const pdf::TypstEngine& engine, const AskRequest& request);

// Names the prepared files, both or neither; "File exists" when a letter of
// that name was made meanwhile.
[[nodiscard]] std::expected<AskResult, std::string> place_letter(PreparedLetter& letter);

// The whole of `ask_make` for a caller that holds the tree throughout.
[[nodiscard]] std::expected<AskResult, std::string> make_letter_folder(const store::Project& project,
                                                                       const pdf::TypstEngine& engine,
                                                                       const AskRequest& request);

}  // namespace virelda::letters
