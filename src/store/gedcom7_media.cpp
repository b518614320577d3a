#include "store/gedcom7_media.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "base/ascii_case.hpp"
#include "gedcom/xref.hpp"
#include "store/gedcom551_form.hpp"
#include "store/media_paths.hpp"

namespace virelda::store {

using gedcom::Node;

namespace {

constexpr std::string_view kOctetStream = "application/octet-stream";

constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kMimeTypes = {{
    {"JPEG", "image/jpeg"},
    {"JPG", "image/jpeg"},
    {"PNG", "image/png"},
    {"GIF", "image/gif"},
    {"BMP", "image/bmp"},
    {"TIFF", "image/tiff"},
    {"TIF", "image/tiff"},
    {"WEBP", "image/webp"},
    {"PDF", "application/pdf"},
    {"TXT", "text/plain"},
    {"HTML", "text/html"},
    {"HTM", "text/html"},
    {"MP3", "audio/mpeg"},
    {"MP4", "video/mp4"},
    {"PICT", "image/x-pict"},
}};

struct MediumWord {
  std::string_view medi;
  std::string_view phrase;  // empty: no PHRASE line
};

MediumWord medium_word(std::string_view kind) {
  if (kind == "HISTORICAL_DOCUMENT") return {"OTHER", "Historical document"};
  if (kind == "MEMORIAL_CARD") return {"CARD", ""};
  if (kind == "GRAVESTONE") return {"TOMBSTONE", ""};
  return {"PHOTO", ""};
}

bool is_uri_safe(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!$&'()*+,-./:;=@_~").find(static_cast<char>(c)) != std::string_view::npos;
}

// In a web address "?", "#", "%" and brackets already mean what they say.
bool is_url_safe(unsigned char c) {
  return is_uri_safe(c) || std::string_view("?#%[]").find(static_cast<char>(c)) != std::string_view::npos;
}

void append_escaped(std::string& uri, std::string_view text, bool (*safe)(unsigned char)) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (safe(c)) {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0x0F];
    }
  }
}

Node medi_line(const MediumWord& word) {
  Node medi(3, "MEDI", word.medi);
  if (!word.phrase.empty()) medi.add_child(Node(0, "PHRASE", word.phrase));
  return medi;
}

// Opening the file again lifts the first file's title onto the record, and the
// next save puts it back as the FILE's last line; put there now, the next save
// writes the same lines.
void put_title_last(Node& file, std::string_view record_title) {
  auto own = std::find_if(file.children.begin(), file.children.end(),
                          [](const Node& c) { return c.tag == "TITL" && c.children.empty(); });
  if (own != file.children.end())
    std::rotate(own, own + 1, file.children.end());
  else if (!record_title.empty() && file.child("TITL") == nullptr)
    file.add_child(Node(0, "TITL", record_title));
}

// `title` is the record's title, given for the first file only.
void file_to_gedcom7(Node& file, std::string_view record_format, const MediumWord* medium, const std::string* title) {
  const std::string path(file.value.view());
  file.value = path_to_uri(path);

  const std::string_view own_format = file.child_value("FORM");
  const std::string mime = mime_type(own_format.empty() ? record_format : own_format, path);
  Node* form = file.child("FORM");
  if (form == nullptr) form = &*file.children.insert(file.children.begin(), Node(0, "FORM"));
  form->value = mime;
  if (medium != nullptr) {
    form->remove_children("MEDI");
    form->children.insert(form->children.begin(), medi_line(*medium));
  }
  if (title != nullptr) put_title_last(file, *title);
  set_levels(file, 1);
}

}  // namespace

std::string media_kind(const Node& media_record) {
  const Node* kind = media_record.child("_KIND");
  if (kind == nullptr || kind->value.empty()) return "PORTRAIT";
  if (kind->value == "DOCUMENT") return "HISTORICAL_DOCUMENT";
  return kind->value.str();
}

std::string path_to_uri(std::string_view path) {
  std::string uri;
  uri.reserve(path.size() + 16);
  // A web address is a URI already: only what no URI may hold is escaped.
  if (is_web_address(path)) {
    append_escaped(uri, path, is_url_safe);
    return uri;
  }
  std::string slashed(path);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  // An absolute path is a file URI, so that reading it back gives the path
  // again: a drive "C:/a" as "file:///C:/a", a share "//server/a" as
  // "file://server/a" and a root path "/a" as "file:///a".
  if (slashed.size() >= 3 && base::is_ascii_letter(slashed[0]) && slashed.compare(1, 2, ":/") == 0)
    uri = "file:///";
  else if (slashed.starts_with("//"))
    uri = "file:";
  else if (slashed.starts_with('/'))
    uri = "file://";
  append_escaped(uri, slashed, is_uri_safe);
  return uri;
}

std::string mime_type(std::string_view format, std::string_view path) {
  if (format.find('/') != std::string_view::npos) return std::string(format);
  std::string_view word = format;
  if (word.empty()) {
    const std::size_t dot = path.rfind('.');
    word = dot == std::string_view::npos ? path : path.substr(dot + 1);
  }
  const std::string upper = base::ascii_upper(word);
  for (const auto& [name, type] : kMimeTypes)
    if (upper == name) return std::string(type);
  return std::string(kOctetStream);
}

// The record's FORM and TITL describe its first file; GEDCOM 7 keeps them
// under each FILE, with the kind of medium as a MEDI under the FORM.
void media_record_to_gedcom7(Node& record) {
  const bool has_kind = record.child("_KIND") != nullptr;
  const MediumWord medium = medium_word(media_kind(record));
  const std::string format(record.child_value("FORM"));
  const std::string title(record.child_value("TITL"));
  // GEDCOM 7 keeps the title and the format only under a FILE. A record
  // without one (GEDCOM 5.5 could hold the picture itself, in a BLOB) gets a
  // FILE without a value to carry them, rather than losing them.
  if (record.child("FILE") == nullptr && (!format.empty() || !title.empty()))
    record.children.insert(record.children.begin(), Node(1, "FILE"));
  // GEDCOM 7 has no BLOB; the encoded picture is kept, under an extension tag.
  for (Node& child : record.children)
    if (child.tag == "BLOB") child.tag = "_BLOB";
  bool first_file = true;
  for (Node& child : record.children) {
    if (child.tag != "FILE") continue;
    file_to_gedcom7(child, format, has_kind ? &medium : nullptr, first_file ? &title : nullptr);
    first_file = false;
  }
  record.remove_children("FORM");
  record.remove_children("TITL");
  record.sort_children({"FILE"});
}

void move_primary_photo(Node& person) {
  auto& children = person.children;
  auto is_link = [](const Node& c) { return c.tag == "OBJE"; };
  auto first_link = std::find_if(children.begin(), children.end(), is_link);
  auto primary = std::find_if(children.begin(), children.end(),
                              [&](const Node& c) { return is_link(c) && c.child("_PRIM") != nullptr; });
  if (primary != children.end() && primary != first_link) std::rotate(first_link, primary, primary + 1);
  for (Node& c : children)
    if (is_link(c)) c.remove_children("_PRIM");
}

std::vector<std::string> extract_inline_media(gedcom::Document& doc, InlineMedia which) {
  // Made at the first inline object only: it reads the xref of every record,
  // and most trees have no inline object at all.
  std::optional<gedcom::XrefAllocator> xrefs;
  std::vector<gedcom::Record> made;
  const auto is_inline = [which](const Node& c) {
    return c.tag == "OBJE" && !is_pointer(c.value.view()) && (which == InlineMedia::All || !c.children.empty());
  };
  for (gedcom::Record& record : doc.records) {
    const auto& tag = record->tag;
    if (tag != "FAM" && tag != "INDI" && tag != "SOUR") continue;
    if (std::none_of(record->children.begin(), record->children.end(), is_inline)) continue;
    for (Node& line : record.edit().children) {
      if (!is_inline(line)) continue;
      Node media(0, "OBJE");
      if (!xrefs) xrefs.emplace(doc, "O");
      media.xref = xrefs->next();
      media.children = std::move(line.children);
      media.fix_levels();
      line.children.clear();
      line.value = media.xref;
      made.emplace_back(std::move(media));
    }
  }
  std::vector<std::string> xrefs_made;
  if (made.empty()) return xrefs_made;
  for (const gedcom::Record& record : made) xrefs_made.push_back(record->xref.str());
  auto trailer =
      std::find_if(doc.records.begin(), doc.records.end(), [](const gedcom::Record& r) { return r->tag == "TRLR"; });
  doc.records.insert(trailer, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
  return xrefs_made;
}

}  // namespace virelda::store
