#pragma once
// %XX decoding of addresses: the loopback bridge's paths and queries and the
// window's virelda-file: addresses.

#include <optional>
#include <string>
#include <string_view>

namespace virelda::bridge {

enum class PlusMeans { Plus, Space };

// The decoded bytes; with PlusMeans::Space (query texts) '+' is a blank.
// Nothing for a broken escape or for a NUL byte, escaped or not, which no
// path or token may carry.
[[nodiscard]] std::optional<std::string> percent_decode(std::string_view text, PlusMeans plus = PlusMeans::Plus);

}  // namespace virelda::bridge
