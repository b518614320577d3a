#pragma once
// The bytes inside a data address, decoded by OpenSSL rather than by the
// program's own code.

#include <openssl/evp.h>

#include <string>
#include <string_view>

namespace virelda::testing {

// The bytes of a "data:<mime>;base64,<…>" address; empty when it is none.
inline std::string data_url_bytes(std::string_view url) {
  const std::size_t comma = url.find(";base64,");
  if (!url.starts_with("data:") || comma == std::string_view::npos) return {};
  const std::string_view text = url.substr(comma + 8);
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return {};
  std::size_t size = static_cast<std::size_t>(n);
  // EVP_DecodeBlock counts the padding as zero bytes.
  if (text.ends_with("=="))
    size -= 2;
  else if (text.ends_with("="))
    size -= 1;
  bytes.resize(size);
  return bytes;
}

}  // namespace virelda::testing
