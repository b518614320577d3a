#pragma once
// What a tree file held when this window last read or wrote it, so that a
// save can tell whether another window or program has written it since: its
// size and the SHA-256 of its bytes. The whole file is hashed: on a tree of
// 100 MB that costs less than a tenth of the save itself, and unlike a time of
// change it cannot be fooled by a clock, a copy that keeps the time, or a file
// system that counts in whole seconds.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace virelda::store {

struct FileFingerprint {
  std::uint64_t size = 0;
  std::string sha256;

  friend bool operator==(const FileFingerprint&, const FileFingerprint&) = default;
};

[[nodiscard]] FileFingerprint fingerprint_of(std::string_view bytes);

enum class OnDisk {
  Unchanged,  // the very bytes of the fingerprint
  Changed,    // other bytes, or no regular file any more
  Gone,       // nothing at that name
};

// Compares what `file` (links followed) holds now with `fingerprint`: the size
// first, the bytes only when it agrees. Fails with the system's error when the
// file is there but cannot be read.
[[nodiscard]] std::expected<OnDisk, std::error_code> compare_on_disk(const std::filesystem::path& file,
                                                                     const FileFingerprint& fingerprint);

}  // namespace virelda::store
