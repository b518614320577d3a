#pragma once
// Strict UTF-16 to UTF-8.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace virelda::gedcom {

enum class ByteOrder { Little, Big };

// Nothing when `bytes` is malformed: an odd trailing byte or an unpaired
// surrogate. Nothing is replaced.
[[nodiscard]] std::optional<std::string> decode_utf16(std::string_view bytes, ByteOrder order);

// The same, and for malformed bytes the offset of the first byte of the unit
// at fault (the odd trailing byte, or the unpaired surrogate).
[[nodiscard]] std::expected<std::string, std::size_t> decode_utf16_at(std::string_view bytes, ByteOrder order);

}  // namespace virelda::gedcom
