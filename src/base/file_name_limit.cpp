#include "base/file_name_limit.hpp"

namespace virelda::base {

std::string_view fit_file_name(std::string_view stem, std::size_t reserved) {
  const std::size_t taken = reserved + kTempNameTailBytes;
  const std::size_t room = taken < kMaxFileNameBytes ? kMaxFileNameBytes - taken : 0;
  if (stem.size() <= room) return stem;
  std::size_t cut = room;
  // Back to the first byte of a character: continuation bytes are 10xxxxxx.
  while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
  stem = stem.substr(0, cut);
  while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.remove_suffix(1);
  return stem;
}

}  // namespace virelda::base
