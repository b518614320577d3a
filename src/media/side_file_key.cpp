/*
 * Turns bytes into a 64-bit SipHash value through OpenSSL's MAC interface and prints it as
 * fixed-width hexadecimal. A key over several values is built as one string first, with numbers
 * added by append_u64_le, and then hashed in a single call.
 */
#include "media/side_file_key.hpp"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <array>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>

namespace virelda::media {

namespace {

struct MacContextFree {
  void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

// Fetching the algorithm looks it up among the providers: done once.
EVP_MAC* siphash_algorithm() {
  static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
  return mac;
}

}  // namespace

std::uint64_t siphash13(std::string_view bytes) {
  const std::unique_ptr<EVP_MAC_CTX, MacContextFree> context(EVP_MAC_CTX_new(siphash_algorithm()));
  if (!context) throw std::runtime_error("SipHash is not available");
  // OpenSSL's SipHash otherwise gives 16 bytes and runs 2 and 4 rounds. `params` holds the
  // addresses of these three variables, so they must live until EVP_MAC_init has read them.
  std::size_t size = 8;
  unsigned int c_rounds = 1;
  unsigned int d_rounds = 3;
  const std::array<OSSL_PARAM, 4> params = {
      OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds),
      OSSL_PARAM_construct_end(),
  };
  const std::array<unsigned char, 16> key{};
  std::array<unsigned char, 8> out{};
  std::size_t written = 0;
  if (EVP_MAC_init(context.get(), key.data(), key.size(), params.data()) != 1 ||
      EVP_MAC_update(context.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1 ||
      EVP_MAC_final(context.get(), out.data(), &written, out.size()) != 1 || written != out.size()) {
    throw std::runtime_error("SipHash failed");
  }
  // The digest is the 64-bit value, least significant byte first.
  std::uint64_t value = 0;
  // Runs from the last byte down, so out[0] ends up lowest: 01 02 followed by six zero bytes gives
  // 0x0201.
  for (std::size_t i = out.size(); i-- > 0;) value = value << 8 | out[i];
  return value;
}

// Padded with zeros, so 0x2a still gives 16 digits and names keep one length.
std::string side_file_key(std::string_view bytes) { return fmt::format("{:016x}", siphash13(bytes)); }

void append_u64_le(std::string& bytes, std::uint64_t value) {
  // Shifting makes the order independent of the machine's own: 258 gives 02 01 and six zero bytes.
  for (int i = 0; i < 8; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace virelda::media
