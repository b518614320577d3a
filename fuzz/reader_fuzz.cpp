// Any bytes: the reader either refuses them or gives a tree whose text is
// valid UTF-8, and the writer never fails. A file that starts with a
// byte-order mark (so no header line decides its encoding) reads back, once
// written, to the same tree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.hpp"
#include "gedcom/ansel.hpp"
#include "gedcom/reader.hpp"
#include "gedcom/writer.hpp"

using namespace virelda::gedcom;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool starts_with_mark(std::string_view bytes) {
  return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(virelda::base::is_valid_utf8(decode_ansel(bytes)));

  auto document = parse_gedcom(bytes);
  if (!document) {
    check(!parse_error_message(document.error()).empty());
    return 0;
  }
  const std::string written = write_gedcom(*document);
  if (document->encoding == TextEncoding::Windows1252) return 0;
  check(virelda::base::is_valid_utf8(written));

  if (!starts_with_mark(bytes)) return 0;
  auto again = parse_gedcom(written);
  check(again.has_value());
  check(again->encoding == TextEncoding::Utf8);
  check(again->records == document->records);
  check(again->bom && again->lf_only == document->lf_only && again->final_newline == document->final_newline);
  check(write_gedcom(*again) == written);
  return 0;
}
