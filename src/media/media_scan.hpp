#pragma once
// The photos and documents under a folder, found by their extension, for the
// fingerprints that recognise the same file in two trees.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace virelda::media {

// The extension of a file name: the text after its last ".", when that "."
// is not the name's first character; empty otherwise (".jpg" has none).
[[nodiscard]] std::string_view name_extension(std::string_view name);

// True when the lower-cased extension is one of the document extensions: pdf,
// doc, docx, odt, rtf, txt.
[[nodiscard]] bool has_document_extension(std::string_view name);

// True for an image (`store::is_image_file`) or a document name.
[[nodiscard]] bool has_media_extension(std::string_view name);

// Appends, depth first in listing order, every file below `folder` whose name
// has a media extension. `depth` counts the folder levels read: 0 reads
// nothing, 1 the folder itself. Folders whose name starts with "." and linked
// folders are not entered (a link could lead back up and round for ever);
// what cannot be listed or named as text is passed over without a word.
void scan_media_files(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files,
                      std::uint32_t depth);

}  // namespace virelda::media
