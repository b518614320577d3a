#pragma once
// SHA-256 fingerprints of a file's exact bytes, as `sha256sum` prints them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace virelda::media {

// The digest of `bytes` as 64 lower-case hexadecimal digits.
[[nodiscard]] std::string sha256_hex(std::string_view bytes);

// The digest of the whole file, read in pieces, or nothing when it cannot be
// read or is no regular file.
[[nodiscard]] std::optional<std::string> file_sha256(const std::filesystem::path& path);

}  // namespace virelda::media
