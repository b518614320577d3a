/*
 * Computes SHA-256 through OpenSSL's EVP interface and renders it as lower-case hex. Bytes already
 * in memory take one call; a file is opened first, and its descriptor is then read to the end in
 * pieces that feed a running context. Failed reads come back as values, while a failure inside
 * OpenSSL throws.
 */
#include "store/sha256.hpp"

#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <stdexcept>

#include "base/read_file.hpp"

namespace virelda::store {

namespace {

std::string hex_digest(const std::array<unsigned char, EVP_MAX_MD_SIZE>& digest, unsigned int length) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(std::size_t{2} * length);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0xa7 gives "a" (0xa7 >> 4 is 10), then "7" (0xa7 & 0x0f).
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0x0f];
  }
  return text;
}

struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

[[noreturn]] void unavailable() { throw std::runtime_error("SHA-256 is not available"); }

}  // namespace

std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) unavailable();
  return hex_digest(digest, length);
}

// Leaves the descriptor at its end, so a caller who wants to read the bytes again has to seek back
// first.
std::expected<std::string, std::error_code> descriptor_sha256(int fd) {
  const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) unavailable();
  // In pieces: a file of gigabytes is never held in memory.
  std::array<char, std::size_t{1} << 16> buffer{};
  while (true) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n == 0) break;
    if (n < 0) {
      // A signal that interrupted the read is no failure; the same piece is asked for again.
      if (errno == EINTR) continue;
      return std::unexpected(std::error_code(errno, std::system_category()));
    }
    if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(n)) != 1) unavailable();
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) unavailable();
  return hex_digest(digest, length);
}

std::optional<std::string> file_sha256(const std::filesystem::path& path) {
  const auto opened = base::open_regular_file(path);
  if (!opened) return std::nullopt;
  auto digest = descriptor_sha256(opened->get());
  if (!digest) return std::nullopt;
  return std::move(*digest);
}

}  // namespace virelda::store
