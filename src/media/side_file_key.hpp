#pragma once
// Names of the side files in ".thumbs" (thumbnails, quality checks) come from
// a 64-bit SipHash-1-3 with an all-zero key over what the file depends on,
// written as 16 lower-case hexadecimal digits.

#include <cstdint>
#include <string>
#include <string_view>

namespace virelda::media {

[[nodiscard]] std::uint64_t siphash13(std::string_view bytes);

// siphash13 of the bytes as 16 lower-case hexadecimal digits.
[[nodiscard]] std::string side_file_key(std::string_view bytes);

// Appends a number as 8 bytes, least significant first, as the keys take it.
void append_u64_le(std::string& bytes, std::uint64_t value);

}  // namespace virelda::media
