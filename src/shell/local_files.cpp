/*
 * Turns addresses into paths and paths into addresses. Reading cuts an address down to its path
 * part before decoding it, and writing escapes each byte outside a small ASCII set, so that a "?"
 * or "#" in a file name is not taken for address syntax.
 */
#include "shell/local_files.hpp"

#include "bridge/percent_decode.hpp"
#include "shell/interface_server.hpp"

namespace virelda::shell {

namespace {

namespace fs = std::filesystem;

bool is_unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

}  // namespace

std::optional<fs::path> local_file_path(std::string_view uri) {
  const std::string prefix = std::string(kFileScheme) + "://";
  if (!uri.starts_with(prefix)) return std::nullopt;
  std::string_view rest = uri.substr(prefix.size());
  // Cut before decoding, so that an escaped %3F or %23 stays part of the file name.
  rest = rest.substr(0, rest.find_first_of("?#"));
  // Only the word goes, the slash stays: localhost/a.jpg becomes /a.jpg.
  if (rest.starts_with("localhost/")) rest.remove_prefix(std::string_view("localhost").size());
  if (!rest.starts_with('/')) return std::nullopt;
  auto decoded = bridge::percent_decode(rest);
  if (!decoded) return std::nullopt;
  return fs::path(*decoded);
}

std::string local_file_uri(const fs::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = std::string(kFileScheme) + "://";
  for (const char byte : path.string()) {
    // A negative char would index outside kHex; a space, 32, gives %20.
    const auto c = static_cast<unsigned char>(byte);
    if (is_unreserved(c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

}  // namespace virelda::shell
