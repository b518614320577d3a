/*
 * Collects the images and documents below a folder, judging each file by its name and never
 * opening it. The walk calls itself for subfolders with one level less and appends to the caller's
 * list, so earlier entries stay in it.
 */
#include "media/media_scan.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <system_error>

#include "base/utf8.hpp"
#include "store/media_paths.hpp"

namespace virelda::media {

namespace {

constexpr std::array<std::string_view, 6> kDocumentExtensions = {"pdf", "doc", "docx", "odt", "rtf", "txt"};

}  // namespace

std::string_view name_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

bool has_document_extension(std::string_view name) {
  const std::string_view extension = name_extension(name);
  // Covers names without a stop, with a leading one alone, or ending in one.
  if (extension.empty()) return false;
  const std::string lower = base::to_lower(extension);
  return std::ranges::find(kDocumentExtensions, lower) != kDocumentExtensions.end();
}

bool has_media_extension(std::string_view name) {
  return has_document_extension(name) || store::is_image_file(std::filesystem::path(name));
}

void scan_media_files(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files,
                      std::uint32_t depth) {
  if (depth == 0) return;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return;
  for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
    if (error) return;
    const std::filesystem::directory_entry& entry = *entries;
    const std::string name = entry.path().filename().string();
    std::error_code status_error;
    const bool is_folder = entry.is_directory(status_error);
    // An entry whose kind cannot be read is judged by its name below, as a file is.
    if (!status_error && is_folder) {
      std::error_code link_error;
      // A link to a folder also counts as a directory, hence the separate test.
      if (name.starts_with('.') || entry.is_symlink(link_error) || link_error) continue;
      scan_media_files(entry.path(), files, depth - 1);
      continue;
    }
    // The leading stop bars only folders: ".scan.pdf" is still collected.
    if (base::is_valid_utf8(name) && has_media_extension(name)) files.push_back(entry.path());
  }
}

}  // namespace virelda::media
