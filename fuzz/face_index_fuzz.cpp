// Reads arbitrary bytes as the face index file. No input may crash the
// reading or make it look outside the bytes, and an index that reads at all
// is written back to a text that reads as the same index.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "faces/face_index_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace virelda;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto index = faces::parse_face_index(text);
  if (!index) return 0;
  const auto again = faces::parse_face_index(faces::face_index_text(*index));
  if (!again || *again != *index) std::abort();
  return 0;
}
