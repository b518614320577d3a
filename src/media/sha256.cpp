/*
 * Hashes bytes in memory with OpenSSL's one-call digest and spells the result in hexadecimal. The
 * file variant passes what read_whole_file returned to the same function, so equal content gives
 * equal text.
 */
#include "media/sha256.hpp"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

#include "base/read_file.hpp"

namespace virelda::media {

std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 is not available");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(std::size_t{2} * length);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0x3f becomes "3f".
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0x0f];
  }
  return text;
}

std::optional<std::string> file_sha256(const std::filesystem::path& path) {
  auto bytes = base::read_whole_file(path);
  if (!bytes) return std::nullopt;
  return sha256_hex(*bytes);
}

}  // namespace virelda::media
