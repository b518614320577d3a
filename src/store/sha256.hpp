#pragma once
// SHA-256 fingerprints of a file's exact bytes, as `sha256sum` prints them.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace virelda::store {

// The digest of `bytes` as 64 lower-case hexadecimal digits.
[[nodiscard]] std::string sha256_hex(std::string_view bytes);

// The digest of the whole file, read in pieces, or nothing when it cannot be
// read or is no regular file.
[[nodiscard]] std::optional<std::string> file_sha256(const std::filesystem::path& path);

// The digest of what is left to read from `fd`, read in pieces; the system's
// error when a read fails.
[[nodiscard]] std::expected<std::string, std::error_code> descriptor_sha256(int fd);

}  // namespace virelda::store
