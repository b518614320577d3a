#include "letters/email_message.hpp"

#include <chrono>
#include <cstdint>

#include <fmt/format.h>

#include "base/product.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/node.hpp"
#include "media/image_encode.hpp"

namespace virelda::letters {

namespace {

constexpr std::string_view kCrLf = "\r\n";

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Printable ASCII only: what a header may carry as it is.
bool plain_header_text(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || is_control(byte)) return false;
  }
  return true;
}

// "----Virelda-" and the nanoseconds since 1970 in lower-case hexadecimal.
std::string boundary() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  return fmt::format("----{}-{:x}", base::product::kName, nanoseconds < 0 ? 0 : nanoseconds);
}

// Every CR LF pair becomes LF, then every LF becomes CR LF; a lone CR stays.
std::string crlf_lines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') out += '\r';
    out += text[i];
  }
  return out;
}

// The file name with every character above U+007F and every double quote as
// one underscore, for the quoted parameters.
std::string plain_file_name(std::string_view name) {
  std::string out;
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t c = base::next_code_point(name, pos);
    out += (c > 0x7F || c == '"') ? '_' : static_cast<char>(c);
  }
  return out;
}

// RFC 2231's percent form of the UTF-8 bytes: letters, digits and "-._~" stay.
std::string percent_file_name(std::string_view name) {
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                      byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (kept) {
      out += c;
    } else {
      out += fmt::format("%{:02X}", byte);
    }
  }
  return out;
}

// The display name as a header shows it: quoted when it is plain ASCII without
// a backslash (which would escape the closing quote), else an encoded word.
std::string shown_name(std::string name) {
  for (char& c : name) {
    if (c == '"') c = '\'';
  }
  if (plain_header_text(name) && name.find('\\') == std::string::npos) return "\"" + name + "\"";
  return fmt::format("=?UTF-8?B?{}?=", media::base64(name));
}

}  // namespace

std::string encode_header_text(std::string_view text) {
  if (plain_header_text(text)) return std::string(text);
  return fmt::format("=?UTF-8?B?{}?=", media::base64(text));
}

std::string base64_lines(std::string_view bytes) {
  constexpr std::size_t kLine = 76;
  const std::string encoded = media::base64(bytes);
  std::string out;
  out.reserve(encoded.size() + (encoded.size() / kLine + 1) * kCrLf.size());
  for (std::size_t at = 0; at < encoded.size(); at += kLine) {
    out.append(encoded, at, kLine);
    out += kCrLf;
  }
  return out;
}

std::optional<std::string> mail_address_problem(const Mail& mail) {
  const std::string_view address = gedcom::trim_unicode(mail.to_email);
  for (std::size_t pos = 0; pos < address.size();) {
    const char32_t c = base::next_code_point(address, pos);
    if (is_control(c) || base::is_unicode_space(c) || c == '<' || c == '>' || c == ',' || c == '"') {
      return base::tr(
          "Dit e-mailadres kan niet gebruikt worden: het mag geen spaties, regeleinden, komma's, aanhalingstekens, "
          "< of > bevatten.");
    }
  }
  return std::nullopt;
}

std::string write_eml(const Mail& mail, std::string_view file_name, std::string_view pdf) {
  const std::string b = boundary();
  std::string out;
  const std::string_view address = gedcom::trim_unicode(mail.to_email);
  if (!address.empty()) {
    const std::string name(gedcom::trim_unicode(mail.to_name));
    if (name.empty()) {
      out += fmt::format("To: {}\r\n", address);
    } else {
      out += fmt::format("To: {} <{}>\r\n", shown_name(name), address);
    }
  }
  out += fmt::format("Subject: {}\r\n", encode_header_text(gedcom::trim_unicode(mail.subject)));
  out += "X-Unsent: 1\r\nMIME-Version: 1.0\r\n";
  out += fmt::format("Content-Type: multipart/mixed; boundary=\"{}\"\r\n\r\n", b);
  out += fmt::format("--{}\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n", b);
  out += base64_lines(crlf_lines(mail.body));
  const std::string plain = plain_file_name(file_name);
  out += fmt::format("--{}\r\nContent-Type: application/pdf; name=\"{}\"\r\n", b, plain);
  out += fmt::format("Content-Disposition: attachment; filename=\"{}\"; filename*=UTF-8''{}\r\n", plain,
                     percent_file_name(file_name));
  out += "Content-Transfer-Encoding: base64\r\n\r\n";
  out += base64_lines(pdf);
  out += fmt::format("--{}--\r\n", b);
  return out;
}

}  // namespace virelda::letters
