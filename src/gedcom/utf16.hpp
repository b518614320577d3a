#pragma once
// Strict UTF-16 to UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace virelda::gedcom {

enum class ByteOrder { Little, Big };

// Nothing when `bytes` is malformed: an odd trailing byte or an unpaired
// surrogate. Nothing is replaced.
[[nodiscard]] std::optional<std::string> decode_utf16(std::string_view bytes, ByteOrder order);

}  // namespace virelda::gedcom
