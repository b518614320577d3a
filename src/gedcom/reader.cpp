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
      return base::tr_args("bestand kan niet in codering {naam} worden gedecodeerd",
                           {{"naam", encoding_name(e.encoding)}});
    }
  };
  return std::visit(Message{}, error);
}

namespace {

// How the bytes are to be decoded. ANSEL is no TextEncoding: it is decoded on
// reading and the document records UTF-8.
enum class Source { Utf8, Utf16Le, Utf16Be, Windows1252, Ansel };

struct Charset {
  std::string_view name;
  Source source;
};

constexpr Charset kCharsets[] = {
    {"ANSI", Source::Windows1252},
    {"ASCII", Source::Windows1252},
    {"IBMPC", Source::Windows1252},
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

std::expected<Source, ParseError> source_for_charset(std::string_view declared) {
  std::string name = base::ascii_upper(trim_unicode(declared));
  for (const Charset& charset : kCharsets)
    if (charset.name == name) return charset.source;
  return std::unexpected(UnsupportedEncoding{std::move(name)});
}

// Looks at the header lines within the first 2048 bytes: the first CHAR line,
// or a "2 VERS 7..." under "1 GEDC" (GEDCOM 7 is always UTF-8), decides; the
// scan stops at the first record after HEAD. Without a decision the file is
// windows-1252.
std::expected<Source, ParseError> scan_header(std::string_view bytes) {
  const std::string_view prefix = bytes.substr(0, kHeaderScanBytes);
  std::string head;  // the prefix as UTF-8, malformed sequences as U+FFFD
  head.reserve(prefix.size());
  for (std::size_t pos = 0; pos < prefix.size();) base::append_utf8(head, base::next_code_point(prefix, pos));

  bool under_gedc = false;
  std::size_t start = 0;
  while (start <= head.size()) {
    const std::size_t end = std::min(head.find_first_of("\r\n", start), head.size());
    const std::string_view piece = std::string_view(head).substr(start, end - start);
    start = end + 1;
    if (under_gedc && piece.starts_with("2 VERS 7")) return Source::Utf8;
    if (piece.size() < 2) continue;
    if (piece.starts_with("1 ")) under_gedc = piece == "1 GEDC";
    if (piece.starts_with("1 CHAR ")) return source_for_charset(piece.substr(7));
    if (piece.starts_with("0 ") && !piece.starts_with("0 HEAD")) break;
  }
  return Source::Windows1252;
}

// Well-formed UTF-8, checked eight ASCII bytes at a time.
bool valid_utf8(std::string_view text) {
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
    const std::size_t start = pos;
    // A malformed sequence reads as U+FFFD and advances one byte; a real
    // U+FFFD advances three.
    if (base::next_code_point(text, pos) == base::kReplacementCharacter && pos - start == 1) return false;
  }
  return true;
}

// The text to parse: `bytes` themselves when they are UTF-8, else `storage`.
struct Decoded {
  std::string storage;
  std::optional<std::string_view> in_place;
  TextEncoding encoding = TextEncoding::Utf8;
  bool bom = false;
};

std::expected<Decoded, ParseError> decode(std::string_view bytes) {
  Decoded out;
  Source source;
  if (bytes.size() >= 3 && bytes.starts_with("\xEF\xBB\xBF")) {
    source = Source::Utf8;
    bytes.remove_prefix(3);
    out.bom = true;
  } else if (bytes.size() >= 2 && (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))) {
    source = bytes[0] == '\xFF' ? Source::Utf16Le : Source::Utf16Be;
    bytes.remove_prefix(2);
    out.bom = true;
  } else {
    auto scanned = scan_header(bytes);
    if (!scanned) return std::unexpected(std::move(scanned.error()));
    source = *scanned;
  }
  switch (source) {
    case Source::Utf8:
      if (!valid_utf8(bytes)) return std::unexpected(Undecodable{TextEncoding::Utf8});
      out.in_place = bytes;  // no copy
      return out;
    case Source::Utf16Le:
    case Source::Utf16Be: {
      const bool little = source == Source::Utf16Le;
      out.encoding = little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
      auto text = decode_utf16(bytes, little ? ByteOrder::Little : ByteOrder::Big);
      if (!text) return std::unexpected(Undecodable{out.encoding});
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

// Builds the records from lines in file order. Only the chain of open nodes is
// kept; each open node's finished children wait in a reused scratch vector
// and move into an exactly sized vector when the node closes, so no children
// vector is ever grown by doubling.
class TreeBuilder {
 public:
  explicit TreeBuilder(std::string_view terminator) : terminator_(terminator) {}

  [[nodiscard]] std::optional<ParseError> add_line(std::string_view text, std::size_t number) {
    GedcomLine line;
    if (!parse_line(text, line)) {
      if (depth_ == 0) return BadFirstLine{number};
      join(text);
      joined_lines_.push_back(number);
      return std::nullopt;
    }
    if (line.level > depth_) {
      return LevelJump{number, line.level, static_cast<std::uint8_t>(depth_ == 0 ? 0 : depth_ - 1)};
    }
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

  [[nodiscard]] std::vector<Record> finish() {
    close_to(0);
    return std::move(records_);
  }

  [[nodiscard]] std::vector<std::size_t> take_joined_lines() { return std::move(joined_lines_); }

 private:
  // A line that is no GEDCOM line belongs to the value of the node read last,
  // after a line end. Runs of such lines gather in one buffer, so a long run
  // costs linear time.
  void join(std::string_view text) {
    if (!joining_) {
      joined_.assign(open_[depth_ - 1].value.view());
      joining_ = true;
    }
    joined_ += terminator_;
    joined_ += text;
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

  std::string_view terminator_;
  std::vector<Node> open_;
  std::vector<std::vector<Node>> pending_;
  std::size_t depth_ = 0;  // number of open nodes
  std::string joined_;
  bool joining_ = false;
  std::vector<Record> records_;
  std::vector<std::size_t> joined_lines_;
};

}  // namespace

std::expected<Document, ParseError> parse_gedcom(std::string_view bytes) {
  std::vector<std::size_t> ignored;
  return parse_gedcom(bytes, ignored);
}

namespace {

std::expected<Document, ParseError> parse_decoded(const Decoded& decoded, std::vector<std::size_t>& joined_lines) {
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

  TreeBuilder builder(document.lf_only ? "\n" : "\r\n");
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
  joined_lines = builder.take_joined_lines();
  return document;
}

}  // namespace

std::expected<Document, ParseError> parse_gedcom(std::string_view bytes, std::vector<std::size_t>& joined_lines) {
  auto decoded = decode(bytes);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  return parse_decoded(*decoded, joined_lines);
}

std::expected<Document, ParseError> parse_owned_gedcom(std::string&& bytes, std::vector<std::size_t>& joined_lines) {
  auto decoded = decode(bytes);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  // A file that was not UTF-8 is now a decoded copy: the bytes as read go
  // before the tree is built, so the two never take memory at once with it.
  if (!decoded->in_place) std::string().swap(bytes);
  return parse_decoded(*decoded, joined_lines);
}

}  // namespace virelda::gedcom
