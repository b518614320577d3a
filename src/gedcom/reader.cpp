#include "gedcom/reader.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "base/ascii_case.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/ansel.hpp"
#include "gedcom/code_page_437.hpp"
#include "gedcom/utf16.hpp"
#include "gedcom/windows1252.hpp"

namespace virelda::gedcom {

std::string parse_error_message(const ParseError& error) {
  struct Message {
    std::string operator()(const LevelJump& e) const {
      return base::tr_args(
          "regel {n}: niveau {niveau} volgt op niveau {vorige}, sprong te groot",
          {{"n", std::to_string(e.line)}, {"niveau", std::to_string(e.level)}, {"vorige", std::to_string(e.previous)}});
    }
    std::string operator()(const BadFirstLine& e) const {
      return base::tr_args("regel {n}: eerste regel is geen geldige GEDCOM-regel", {{"n", std::to_string(e.line)}});
    }
    std::string operator()(const UnsupportedEncoding& e) const {
      return base::tr_args("codering {naam} wordt nog niet ondersteund", {{"naam", e.name}});
    }
    std::string operator()(const Undecodable& e) const {
      return base::tr_args(
          "regel {n}, byte {byte}: bestand kan niet in codering {naam} worden gedecodeerd",
          {{"n", std::to_string(e.line)}, {"byte", std::to_string(e.byte)}, {"naam", encoding_name(e.encoding)}});
    }
  };
  return std::visit(Message{}, error);
}

namespace {

// How the bytes are to be decoded. ANSEL and code page 437 are no
// TextEncoding: they are decoded on reading and the document records UTF-8.
enum class Source { Utf8, Utf16Le, Utf16Be, Windows1252, Ansel, CodePage437 };

// The 8-bit sets, in which UTF-8 bytes read as wrong letters without a fault.
bool is_8_bit(Source source) {
  return source == Source::Windows1252 || source == Source::Ansel || source == Source::CodePage437;
}

struct Charset {
  std::string_view name;
  Source source;
};

constexpr Charset kCharsets[] = {
    {"ANSI", Source::Windows1252},
    {"ASCII", Source::Windows1252},
    {"IBMPC", Source::CodePage437},
    {"CP1252", Source::Windows1252},
    {"CP-1252", Source::Windows1252},
    {"LATIN1", Source::Windows1252},
    {"LATIN-1", Source::Windows1252},
    {"ISO8859-1", Source::Windows1252},
    {"ISO-8859-1", Source::Windows1252},
    {"IBM WINDOWS", Source::Windows1252},
    {"WINDOWS1252", Source::Windows1252},
    {"WINDOWS-1252", Source::Windows1252},
    {"UTF8", Source::Utf8},
    {"UTF-8", Source::Utf8},
    {"UNICODE", Source::Utf16Le},
    {"ANSEL", Source::Ansel},
};

constexpr std::size_t kHeaderScanBytes = 2048;

// Some exports indent every line by its level with blanks or tabs; GEDCOM
// 5.5.1 says such leading white space is to be ignored.
std::string_view without_indent(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// What the header says: the source it chooses, and the CHAR name it declares
// (trimmed, in ASCII upper case; empty when it declares none).
struct Declared {
  Source source = Source::Windows1252;
  std::string name;
};

std::expected<Declared, ParseError> source_for_charset(std::string_view declared) {
  std::string name = base::ascii_upper(trim_unicode(declared));
  for (const Charset& charset : kCharsets)
    if (charset.name == name) return Declared{charset.source, std::move(name)};
  return std::unexpected(UnsupportedEncoding{std::move(name)});
}

// Looks at the header lines within the first 2048 bytes: the first CHAR line,
// or a "2 VERS 7..." under "1 GEDC" (GEDCOM 7 is always UTF-8), decides; the
// scan stops at the first record after HEAD. Without a decision the file is
// windows-1252.
std::expected<Declared, ParseError> scan_header(std::string_view bytes) {
  const std::string_view prefix = bytes.substr(0, kHeaderScanBytes);
  std::string head;  // the prefix as UTF-8, malformed sequences as U+FFFD
  head.reserve(prefix.size());
  for (std::size_t pos = 0; pos < prefix.size();) base::append_utf8(head, base::next_code_point(prefix, pos));

  bool under_gedc = false;
  std::size_t start = 0;
  while (start <= head.size()) {
    const std::size_t end = std::min(head.find_first_of("\r\n", start), head.size());
    const std::string_view piece = without_indent(std::string_view(head).substr(start, end - start));
    start = end + 1;
    if (under_gedc && piece.starts_with("2 VERS 7")) return Declared{Source::Utf8, {}};
    if (piece.size() < 2) continue;
    if (piece.starts_with("1 ")) under_gedc = piece == "1 GEDC";
    if (piece.starts_with("1 CHAR ")) return source_for_charset(piece.substr(7));
    if (piece.starts_with("0 ") && !piece.starts_with("0 HEAD")) break;
  }
  return Declared{};
}

struct Utf8Check {
  std::size_t bad = std::string_view::npos;  // offset of the first malformed byte
  bool multibyte = false;                    // any character beyond ASCII
};

// Well-formed UTF-8, checked eight ASCII bytes at a time.
Utf8Check check_utf8(std::string_view text) {
  Utf8Check check;
  const std::size_t size = text.size();
  std::size_t pos = 0;
  while (pos < size) {
    while (pos + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + pos, sizeof word);
      if ((word & 0x8080808080808080ULL) != 0) break;
      pos += 8;
    }
    if (pos == size) break;
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    check.multibyte = true;
    const std::size_t start = pos;
    // A malformed sequence reads as U+FFFD and advances one byte; a real
    // U+FFFD advances three.
    if (base::next_code_point(text, pos) == base::kReplacementCharacter && pos - start == 1) {
      check.bad = start;
      return check;
    }
  }
  return check;
}

// The line and the byte within it of `offset`, counting line ends as the
// reader does (CR LF, LF and a lone CR each end one line). In UTF-16 a
// character code takes two bytes.
Undecodable undecodable_at(TextEncoding encoding, std::string_view bytes, std::size_t offset) {
  const bool utf16 = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
  const std::size_t width = utf16 ? 2 : 1;
  auto code = [&](std::size_t i) -> unsigned {
    if (!utf16) return static_cast<unsigned char>(bytes[i]);
    const unsigned a = static_cast<unsigned char>(bytes[2 * i]);
    const unsigned b = static_cast<unsigned char>(bytes[2 * i + 1]);
    return encoding == TextEncoding::Utf16Le ? (a | (b << 8)) : ((a << 8) | b);
  };
  const std::size_t count = bytes.size() / width;
  Undecodable error{encoding};
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset / width; ++i) {
    const unsigned c = code(i);
    if (c != '\n' && c != '\r') continue;
    if (c == '\r' && i + 1 < count && code(i + 1) == '\n') ++i;
    ++error.line;
    line_start = i + 1;
  }
  error.byte = offset - line_start * width + 1;
  return error;
}

// The first characters "0 " of a GEDCOM file in UTF-16 without a mark.
constexpr std::string_view kUtf16LeStart("0\0 \0", 4);
constexpr std::string_view kUtf16BeStart(
    "\0"
    "0\0 ",
    4);

// The text to parse: `bytes` themselves when they are UTF-8, else `storage`.
struct Decoded {
  std::string storage;
  std::optional<std::string_view> in_place;
  TextEncoding encoding = TextEncoding::Utf8;
  bool bom = false;
};

std::expected<Decoded, ParseError> decode(std::string_view bytes, ReadReport& report) {
  Decoded out;
  Source source;
  bool checked_utf8 = false;
  if (bytes.size() >= 3 && bytes.starts_with("\xEF\xBB\xBF")) {
    source = Source::Utf8;
    bytes.remove_prefix(3);
    out.bom = true;
  } else if (bytes.size() >= 2 && (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))) {
    source = bytes[0] == '\xFF' ? Source::Utf16Le : Source::Utf16Be;
    bytes.remove_prefix(2);
    out.bom = true;
  } else if (bytes.starts_with(kUtf16LeStart) || bytes.starts_with(kUtf16BeStart)) {
    // Some programs write UTF-16 without a mark; its NULs hide the header
    // from the scan, but a file starts with the level "0" and a blank.
    source = bytes.starts_with(kUtf16LeStart) ? Source::Utf16Le : Source::Utf16Be;
  } else {
    auto declared = scan_header(bytes);
    if (!declared) return std::unexpected(std::move(declared.error()));
    source = declared->source;
    // Programs that moved to UTF-8 often left the old CHAR line, or wrote
    // none: bytes that are UTF-8 with letters beyond ASCII are no accident in
    // an 8-bit set, and read in one they would turn each letter into two.
    if (is_8_bit(source)) {
      const Utf8Check check = check_utf8(bytes);
      if (check.multibyte && check.bad == std::string_view::npos) {
        source = Source::Utf8;
        checked_utf8 = true;
        report.utf8_not_declared = std::move(declared->name);
      }
    }
  }
  switch (source) {
    case Source::Utf8:
      if (!checked_utf8) {
        if (const Utf8Check check = check_utf8(bytes); check.bad != std::string_view::npos)
          return std::unexpected(undecodable_at(TextEncoding::Utf8, bytes, check.bad));
      }
      out.in_place = bytes;  // no copy
      return out;
    case Source::Utf16Le:
    case Source::Utf16Be: {
      const bool little = source == Source::Utf16Le;
      out.encoding = little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
      auto text = decode_utf16_at(bytes, little ? ByteOrder::Little : ByteOrder::Big);
      if (!text) return std::unexpected(undecodable_at(out.encoding, bytes, text.error()));
      out.storage = std::move(*text);
      break;
    }
    case Source::Windows1252:
      out.encoding = TextEncoding::Windows1252;
      decode_windows1252(bytes, out.storage);
      break;
    case Source::Ansel:
      out.storage = decode_ansel(bytes);
      break;
    case Source::CodePage437:
      decode_code_page_437(bytes, out.storage);
      break;
  }
  return out;
}

// Which line end most lines use. Lines end at CR LF, LF or a lone CR; a
// document is written with LF or CR LF only, so lone CRs count for LF.
bool mostly_lf(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  std::size_t crlf = 0;
  std::size_t lone_cr = 0;
  for (const char* p = begin;
       (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)))) != nullptr; ++p) {
    if (p + 1 < end && p[1] == '\n')
      ++crlf;
    else
      ++lone_cr;
  }
  if (crlf == 0) return true;
  const auto lf = static_cast<std::size_t>(std::count(begin, end, '\n')) - crlf;
  return crlf < lf + lone_cr;  // a tie keeps CR LF
}

constexpr std::array<bool, 256> make_tag_chars() {
  std::array<bool, 256> t{};
  for (std::size_t c = 'A'; c <= 'Z'; ++c) t[c] = t[c - 'A' + 'a'] = true;
  for (std::size_t c = '0'; c <= '9'; ++c) t[c] = true;
  t['_'] = true;
  return t;
}
constexpr std::array<bool, 256> kTagChars = make_tag_chars();

struct GedcomLine {
  std::uint8_t level = 0;
  std::string_view xref;  // empty when the line has none
  std::string_view tag;
  std::optional<std::string_view> value;
};

// Level (optional "+", digits, 0..255), blank, optional "@...@" and blank,
// tag of letters, digits and "_", then optionally a blank and the value. The
// blank after "@...@" may be missing or doubled: "0 @I3@INDI" is a record all
// the same, and read as a text line it would end up inside the person before.
bool parse_line(std::string_view line, GedcomLine& out) {
  const char* p = line.data();
  const char* const end = p + line.size();
  if (p < end && *p == '+') ++p;
  const char* const digits = p;
  unsigned level = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    level = level * 10 + static_cast<unsigned>(*p - '0');
    if (level > 255) return false;  // leading zeros never get here
  }
  if (p == digits || p == end || *p != ' ') return false;
  ++p;
  out.xref = {};
  if (p < end && *p == '@') {
    const auto* close = static_cast<const char*>(std::memchr(p + 1, '@', static_cast<std::size_t>(end - p - 1)));
    if (close == nullptr || close + 1 == end) return false;
    out.xref = std::string_view(p, static_cast<std::size_t>(close + 1 - p));
    p = close + 1;
    const char* const blanks = p;
    while (p < end && *p == ' ') ++p;
    // "@@" names nothing: with other than one blank after it, it starts a text.
    if (out.xref.size() == 2 && p - blanks != 1) return false;
  }
  const char* const tag = p;
  while (p < end && kTagChars[static_cast<unsigned char>(*p)]) ++p;
  if (p == tag) return false;
  out.tag = std::string_view(tag, static_cast<std::size_t>(p - tag));
  if (p == end) {
    out.value.reset();
  } else if (*p == ' ') {
    out.value = std::string_view(p + 1, static_cast<std::size_t>(end - p - 1));
  } else {
    return false;
  }
  out.level = static_cast<std::uint8_t>(level);
  return true;
}

// Empty, or blanks and tabs only.
bool is_blank(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\t'; });
}

// Builds the records from lines in file order. Only the chain of open nodes is
// kept; each open node's finished children wait in a reused scratch vector
// and move into an exactly sized vector when the node closes, so no children
// vector is ever grown by doubling.
class TreeBuilder {
 public:
  TreeBuilder(std::string_view terminator, ReadReport& report) : terminator_(terminator), report_(report) {}

  [[nodiscard]] std::optional<ParseError> add_line(std::string_view text, std::size_t number) {
    if (is_blank(text)) {
      // Before the first line there is nothing to join a blank line to; after
      // it, whether it is spacing or part of a text shows only at the next line.
      if (depth_ > 0) held_.push_back({text, number});
      return std::nullopt;
    }
    const std::string_view unindented = without_indent(text);
    const bool indented = unindented.size() != text.size();
    GedcomLine line;
    if (!parse_line(unindented, line) || (indented && !reads_as_indented_line(line))) {
      if (depth_ == 0) return BadFirstLine{number};
      join_held();
      join(text, number);
      return std::nullopt;
    }
    if (line.level > depth_) {
      return LevelJump{number, line.level, static_cast<std::uint8_t>(depth_ == 0 ? 0 : depth_ - 1)};
    }
    // Blank lines before a record only space the records out; inside a
    // record they may belong to a text, as they always did.
    if (line.level == 0)
      held_.clear();
    else
      join_held();
    if (indented && report_.indented_lines++ == 0) report_.first_indented_line = number;
    close_to(line.level);
    if (open_.size() <= line.level) {
      open_.resize(line.level + 1u);
      pending_.resize(line.level + 1u);
    }
    Node& node = open_[line.level];  // moved from: no children, absent texts
    node.level = line.level;
    if (!line.xref.empty()) node.xref = line.xref;
    node.tag = line.tag;
    if (line.value) node.value = *line.value;
    depth_ = line.level + 1u;
    return std::nullopt;
  }

  // Empty when no GEDCOM line was read at all.
  [[nodiscard]] std::vector<Record> finish() {
    join_held();
    close_to(0);
    return std::move(records_);
  }

 private:
  // A line that is no GEDCOM line belongs to the value of the node read last,
  // after a line end. Runs of such lines gather in one buffer, so a long run
  // costs linear time.
  void join(std::string_view text, std::size_t number) {
    if (!joining_) {
      joined_.assign(open_[depth_ - 1].value.view());
      joining_ = true;
    }
    joined_ += terminator_;
    joined_ += text;
    report_.joined_lines.push_back(number);
  }

  void join_held() {
    for (const HeldLine& held : held_) join(held.text, held.number);
    held_.clear();
  }

  // An indented line that merely starts like a GEDCOM line ("  2 children
  // were born" in a pasted note) stays text: exports that indent write their
  // tags in capitals and never go more than one level deeper.
  [[nodiscard]] bool reads_as_indented_line(const GedcomLine& line) const {
    return line.level <= depth_ && std::ranges::none_of(line.tag, [](char c) { return c >= 'a' && c <= 'z'; });
  }

  void close_to(std::size_t depth) {
    if (joining_) {
      open_[depth_ - 1].value = joined_;
      joining_ = false;
    }
    for (; depth_ > depth; --depth_) {
      const std::size_t d = depth_ - 1;
      Node& node = open_[d];
      std::vector<Node>& children = pending_[d];
      if (!children.empty()) {
        node.children.assign(std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
        children.clear();
      }
      if (d == 0)
        records_.emplace_back(std::move(node));
      else
        pending_[d - 1].push_back(std::move(node));
    }
  }

  struct HeldLine {
    std::string_view text;
    std::size_t number;
  };

  std::string_view terminator_;
  ReadReport& report_;
  std::vector<HeldLine> held_;  // blank lines not yet known to be text or spacing
  std::vector<Node> open_;
  std::vector<std::vector<Node>> pending_;
  std::size_t depth_ = 0;  // number of open nodes
  std::string joined_;
  bool joining_ = false;
  std::vector<Record> records_;
};

}  // namespace

std::expected<Document, ParseError> parse_gedcom(std::string_view bytes) {
  ReadReport ignored;
  return parse_gedcom(bytes, ignored);
}

namespace {

std::expected<Document, ParseError> parse_decoded(const Decoded& decoded, ReadReport& report) {
  std::string_view text = decoded.in_place ? *decoded.in_place : std::string_view(decoded.storage);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a second mark after the first

  Document document;
  document.encoding = decoded.encoding;
  document.bom = decoded.bom;
  const bool has_cr = std::memchr(text.data(), '\r', text.size()) != nullptr;
  document.lf_only = !has_cr || mostly_lf(text);
  document.final_newline = text.ends_with('\n') || text.ends_with('\r');
  if (text.ends_with("\r\n"))
    text.remove_suffix(2);
  else if (document.final_newline)
    text.remove_suffix(1);

  TreeBuilder builder(document.lf_only ? "\n" : "\r\n", report);
  const std::size_t size = text.size();
  auto find = [&](char c, std::size_t from) {
    const void* hit = std::memchr(text.data() + from, c, size - from);
    return hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : size;
  };
  // The next LF and CR are remembered, so a file with only one kind of line
  // end is not searched to its end for the other kind on every line.
  std::size_t next_lf = find('\n', 0);
  std::size_t next_cr = has_cr ? find('\r', 0) : size;
  std::size_t pos = 0;
  for (std::size_t number = 1;; ++number) {
    if (next_lf < pos) next_lf = find('\n', pos);
    if (next_cr < pos) next_cr = find('\r', pos);
    const std::size_t end = std::min(next_lf, next_cr);
    if (auto error = builder.add_line(text.substr(pos, end - pos), number)) return std::unexpected(std::move(*error));
    if (end == size) break;
    pos = end + (text[end] == '\r' && end + 1 < size && text[end + 1] == '\n' ? 2 : 1);
  }
  document.records = builder.finish();
  // A file of blank lines only (an empty one too) has no first line at all.
  if (document.records.empty()) return std::unexpected(BadFirstLine{1});
  return document;
}

}  // namespace

std::expected<Document, ParseError> parse_gedcom(std::string_view bytes, ReadReport& report) {
  auto decoded = decode(bytes, report);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  return parse_decoded(*decoded, report);
}

std::expected<Document, ParseError> parse_owned_gedcom(std::string&& bytes, ReadReport& report) {
  auto decoded = decode(bytes, report);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  // A file that was not UTF-8 is now a decoded copy: the bytes as read go
  // before the tree is built, so the two never take memory at once with it.
  if (!decoded->in_place) std::string().swap(bytes);
  return parse_decoded(*decoded, report);
}

}  // namespace virelda::gedcom
