/*
 * Draws the bridge's token from OpenSSL's random generator and compares a presented token with it,
 * without stopping at the first differing byte.
 */
#include "hosts/access_token.hpp"

#include <array>

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace virelda::hosts {

std::expected<std::string, std::string> make_access_token() {
  std::array<unsigned char, 32> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    return std::unexpected(std::string("no random bytes for the access token"));
  }
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string token;
  token.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    // High half first: byte 0x3f becomes "3", then "f".
    token.push_back(kHex[b >> 4]);
    token.push_back(kHex[b & 0x0f]);
  }
  return token;
}

// An empty expected token matches nothing, not even an empty given one.
bool tokens_equal(std::string_view expected, std::string_view given) {
  // The length of the token is no secret: it is always 64.
  if (expected.size() != given.size() || expected.empty()) return false;
  return CRYPTO_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

}  // namespace virelda::hosts
