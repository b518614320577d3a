#include "merge/incoming_file.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "base/path_from_text.hpp"
#include "base/read_file.hpp"
#include "base/utf8.hpp"
#include "gedcom/reader.hpp"
#include "gedcom/utf16.hpp"
#include "gedcom/windows1252.hpp"
#include "store/gedcom7_in.hpp"
#include "store/project.hpp"

namespace virelda::merge {

namespace {

// A character set to try when the declared one refused the bytes, with the
// name the warning gives it.
struct Fallback {
  std::string_view warning;
  gedcom::TextEncoding encoding;
};

// UTF-8 first: a file that claims another character set is most often UTF-8
// written by a program that left the old header in place. Windows-1252 last,
// because every byte has a character in it, so it always decodes.
constexpr Fallback kFallbacks[] = {
    {"Het bestand kondigt een andere codering aan dan het gebruikt; gelezen als UTF-8.", gedcom::TextEncoding::Utf8},
    {"Het bestand kondigt een andere codering aan dan het gebruikt; gelezen als Windows-1252.",
     gedcom::TextEncoding::Windows1252},
};

// The bytes as UTF-8 text without a mark, or nothing when they are malformed.
// A byte-order mark says more than the guess, so it decides over `fallback`.
std::optional<std::string> decode_for_retry(std::string_view bytes, gedcom::TextEncoding fallback) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
    fallback = gedcom::TextEncoding::Utf8;
  } else if (bytes.starts_with("\xFF\xFE")) {
    return gedcom::decode_utf16(bytes.substr(2), gedcom::ByteOrder::Little);
  } else if (bytes.starts_with("\xFE\xFF")) {
    return gedcom::decode_utf16(bytes.substr(2), gedcom::ByteOrder::Big);
  }
  if (fallback == gedcom::TextEncoding::Windows1252) {
    std::string text;
    gedcom::decode_windows1252(bytes, text);
    return text;
  }
  if (!base::is_valid_utf8(bytes)) return std::nullopt;
  return std::string(bytes);
}

// The first reading that a fallback character set makes succeed, with the
// encoding recorded as that character set; nothing when none does. The decoded
// text keeps its header, so the reader picks the same decoding from it again:
// only a header that declares UTF-8 (or GEDCOM 7) lets a retry succeed, and a
// fault in the lines themselves recurs in every retry.
std::optional<IncomingFile> read_with_fallbacks(std::string_view bytes) {
  for (const Fallback& fallback : kFallbacks) {
    std::optional<std::string> text = decode_for_retry(bytes, fallback.encoding);
    if (!text) continue;
    gedcom::ReadReport report;
    auto parsed = gedcom::parse_gedcom(*text, report);
    if (!parsed) continue;
    parsed->encoding = fallback.encoding;
    // The retry decoded the bytes into UTF-8 itself: that the reader then
    // finds UTF-8 under the header's character set says nothing of the file.
    report.utf8_not_declared.reset();
    IncomingFile incoming{std::move(*parsed), {{fallback.warning, {}}}};
    std::ranges::move(store::reading_findings(report), std::back_inserter(incoming.warnings));
    return incoming;
  }
  return std::nullopt;
}

}  // namespace

std::expected<IncomingFile, std::string> read_incoming_gedcom(std::string_view path) {
  // A text with a NUL byte would name another file than the one the error
  // names; a pipe or a device would stop the preview for ever.
  auto file = base::path_from_text(path);
  if (!file) return std::unexpected(file.error());
  auto bytes = base::read_whole_file(*file);
  if (!bytes) return std::unexpected(std::string(path) + ": " + bytes.error().message());

  IncomingFile incoming;
  gedcom::ReadReport report;
  auto parsed = gedcom::parse_gedcom(*bytes, report);
  if (parsed) {
    incoming.document = std::move(*parsed);
    incoming.warnings = store::reading_findings(report);
  } else {
    std::optional<IncomingFile> retried = read_with_fallbacks(*bytes);
    if (!retried) return std::unexpected(gedcom::parse_error_message(parsed.error()));
    incoming = std::move(*retried);
  }
  // The same conversion as opening a GEDCOM 7 tree, so both sides of the
  // comparison have one form.
  if (store::declares_gedcom7(incoming.document)) incoming.document = store::from_gedcom7(std::move(incoming.document));
  return incoming;
}

}  // namespace virelda::merge
