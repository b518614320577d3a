#include "store/gedcom7_in.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "base/ascii_case.hpp"
#include "base/utf8.hpp"
#include "store/crop.hpp"
#include "store/gedcom551_form.hpp"
#include "store/media_paths.hpp"

namespace virelda::store {

using gedcom::Node;

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool starts_with_drive(std::string_view path) {
  return path.size() >= 2 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
         path[1] == ':';
}

// A GEDCOM 7 FILE is a URI; the tree keeps a plain relative or absolute path,
// or a web address.
// "file:///C:/a" is the Windows path "C:/a", "file:///a" the absolute "/a".
// "file://server/share/a" names a share: "//server/share/a", as it was written.
std::string uri_to_path(std::string_view uri) {
  // A web address stays the address it is: decoding its escapes would change
  // what it asks the server for.
  if (is_web_address(uri)) return std::string(uri);
  if (uri.starts_with("file:///") && starts_with_drive(uri.substr(8)))
    uri.remove_prefix(8);
  else if (uri.starts_with("file:///"))
    uri.remove_prefix(7);
  else if (uri.starts_with("file://"))
    uri.remove_prefix(5);
  std::string decoded;
  decoded.reserve(uri.size());
  for (std::size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] == '%' && i + 2 < uri.size()) {
      const int high = hex_digit(uri[i + 1]);
      const int low = hex_digit(uri[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    decoded += uri[i];
  }
  // Escapes that do not spell UTF-8 were not meant as text: keep them.
  if (!base::is_valid_utf8(decoded)) return std::string(uri);
  return decoded;
}

// The 5.5.1 FORM word for a MIME type.
std::string format_word(std::string_view mime) {
  const std::string lower = base::ascii_lower(mime);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kWords = {{
      {"image/jpeg", "JPEG"},
      {"image/png", "PNG"},
      {"image/gif", "GIF"},
      {"image/bmp", "BMP"},
      {"image/tiff", "TIFF"},
      {"image/webp", "WEBP"},
      {"text/html", "HTML"},
      {"text/plain", "TXT"},
      {"application/pdf", "PDF"},
      {"image/x-pict", "PICT"},
  }};
  for (const auto& [type, word] : kWords)
    if (lower == type) return std::string(word);
  const std::size_t slash = lower.rfind('/');
  return base::ascii_upper(slash == std::string::npos ? std::string_view(lower)
                                                      : std::string_view(lower).substr(slash + 1));
}

void media_record_from_gedcom7(Node& record) {
  std::optional<std::string> title;
  std::string word;
  bool first_file = true;
  for (Node& file : record.children) {
    if (file.tag != "FILE") continue;
    file.value = uri_to_path(file.value.view());
    if (!first_file) continue;
    first_file = false;
    auto titl = std::find_if(file.children.begin(), file.children.end(),
                             [](const Node& c) { return c.tag == "TITL" && c.children.empty(); });
    if (titl != file.children.end()) {
      title = titl->value.str();
      file.children.erase(titl);
    }
    // The MIME-type FORM stays under FILE: the record's FORM word is a copy.
    word = format_word(file.child_value("FORM"));
  }
  if (title && record.child("TITL") == nullptr) record.add_child(Node(0, "TITL", *title));
  if (!word.empty() && record.child("FORM") == nullptr) record.add_child(Node(0, "FORM", word));
  record.sort_children({"FILE", "FORM", "TITL", "_KIND", "_PHASE", "_ORIG", "_DATE"});
}

// GEDCOM 7 doubles only a leading "@"; the tree keeps the 5.5.1 form, where
// every "@@" is one "@", and the writer halves them again. A GEDCOM 7 text
// with "@@" inside ("a@@b") would lose an at-sign on every save, so such a
// text gets all its at-signs doubled here. Texts without an inner "@@" are
// the same in both forms and stay as read.
bool needs_doubling(const gedcom::CompactString& value) {
  const std::string_view text = value.view();
  return text.substr(text.starts_with("@@") ? 2 : 0).find("@@") != std::string_view::npos && !is_pointer(text);
}

bool has_inner_double_at(const Node& line) {
  if (needs_doubling(line.value)) return true;
  return std::any_of(line.children.begin(), line.children.end(), has_inner_double_at);
}

void escape_at_signs(Node& line) {
  if (needs_doubling(line.value)) {
    const std::string_view value = line.value.view();
    std::string doubled;
    for (char c : value.substr(value.starts_with("@@") ? 1 : 0)) {
      doubled += c;
      if (c == '@') doubled += '@';
    }
    line.value = doubled;
  }
  for (Node& c : line.children) escape_at_signs(c);
}

}  // namespace

void crop_to_rect(Node& line) {
  if (line.tag == "UID")
    line.tag = "_UID";
  else if (line.tag == "SNOTE")
    line.tag = "NOTE";
  else if (line.tag == "OBJE" && line.level >= 1)
    read_crop(line);
  for (Node& c : line.children) crop_to_rect(c);
}

gedcom::Document from_gedcom7(gedcom::Document doc) {
  doc.encoding = gedcom::TextEncoding::Utf8;
  for (gedcom::Record& record : doc.records) {
    if (has_inner_double_at(*record)) escape_at_signs(record.edit());
    if (record->tag == "HEAD") {
      Node gedc(1, "GEDC");
      gedc.add_child(Node(0, "VERS", "5.5.1"));
      gedc.add_child(Node(0, "FORM", "LINEAGE-LINKED"));
      record.edit().replace_child(std::move(gedc));
      continue;
    }
    Node& node = record.edit();
    if (node.tag == "OBJE")
      media_record_from_gedcom7(node);
    else if (node.tag == "SNOTE")
      node.tag = "NOTE";
    for (Node& c : node.children) crop_to_rect(c);
  }
  return doc;
}

}  // namespace virelda::store
