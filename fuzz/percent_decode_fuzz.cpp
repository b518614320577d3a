// Percent-decodes arbitrary bytes as an address path and as a query text.
// Besides not crashing: a decoded text never holds a NUL, is never longer
// than the input, and the two readings differ only where the input has '+'.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bridge/percent_decode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace virelda::bridge;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto path = percent_decode(text);
  const auto query = percent_decode(text, PlusMeans::Space);
  if (path.has_value() != query.has_value()) std::abort();
  if (!path) return 0;
  if (path->size() > text.size() || path->find('\0') != std::string::npos) std::abort();
  if (text.find('+') == std::string_view::npos && *path != *query) std::abort();
  return 0;
}
