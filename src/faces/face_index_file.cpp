#include "faces/face_index_file.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "app/json_text.hpp"
#include "base/read_file.hpp"
#include "base/utf8.hpp"
#include "store/side_files.hpp"

namespace virelda::faces {

namespace fs = std::filesystem;

namespace {

// Skipped values may nest this deep; deeper is refused rather than risking
// the stack of a worker thread on a crafted file.
constexpr int kMaxSkipDepth = 128;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Where the parts of a JSON number lie in the text.
struct NumberText {
  const char* begin = nullptr;
  const char* end = nullptr;
  bool negative = false;
  std::string_view whole;     // the digits before the point
  std::string_view fraction;  // the digits after it, possibly none
  std::int64_t exponent = 0;  // saturated far beyond any float's range
};

// A float too large or too small for 32 bits: the text's order of magnitude
// tells the two apart (such a number is never near 1).
bool below_one(const NumberText& number) {
  std::int64_t order = 0;
  if (number.whole != "0") {
    order = static_cast<std::int64_t>(number.whole.size()) - 1;
  } else {
    const std::size_t first = number.fraction.find_first_not_of('0');
    if (first == std::string_view::npos) return true;  // zero, never out of range
    order = -static_cast<std::int64_t>(first) - 1;
  }
  return order + number.exponent < 0;
}

// One pass over the text, left to right. Every read checks for the end
// first, so no input, however broken, is read past.
class IndexParser {
 public:
  explicit IndexParser(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  std::optional<Index> document() {
    Index index;
    if (!root(index)) return std::nullopt;
    skip_space();
    if (at_ != end_) return std::nullopt;
    return index;
  }

 private:
  const char* at_;
  const char* end_;
  std::vector<float> floats_;  // the embedding being read, reused for each entry

  void skip_space() {
    while (at_ != end_ && is_space(*at_)) ++at_;
  }

  // After white space, takes `c` when it comes next.
  bool take(char c) {
    skip_space();
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  bool next_is(char c) {
    skip_space();
    return at_ != end_ && *at_ == c;
  }

  // "[ element, ... ]", each element read by `element(i)`; `count` gets how
  // many there were.
  template <class ReadElement>
  bool array(std::size_t& count, ReadElement&& element) {
    count = 0;
    if (!take('[')) return false;
    if (take(']')) return true;
    while (true) {
      if (!element(count)) return false;
      ++count;
      if (take(']')) return true;
      if (!take(',')) return false;
    }
  }

  template <class ReadElement>
  bool array(ReadElement&& element) {
    std::size_t count = 0;
    return array(count, element);
  }

  // "{ key: value, ... }", each value read by `member(key)`. A key given twice
  // refuses the object, whichever key it is.
  template <class ReadMember>
  bool object(ReadMember&& member) {
    if (!take('{')) return false;
    if (take('}')) return true;
    std::vector<std::string> keys;
    keys.reserve(4);
    while (true) {
      if (!string(keys.emplace_back()) || !take(':') || !member(keys.back())) return false;
      if (take('}')) break;
      if (!take(',')) return false;
    }
    std::ranges::sort(keys);
    return std::ranges::adjacent_find(keys) == keys.end();
  }

  bool root(Index& index) {
    if (next_is('[')) {
      std::size_t count = 0;
      return array(count,
                   [&](std::size_t i) {
                     if (i == 0) return entries(index.entries);
                     return i == 1 && strings(index.empty);
                   }) &&
             count == 2;
    }
    bool has_entries = false;
    bool has_empty = false;
    return object([&](const std::string& key) {
             if (key == "entries") {
               has_entries = true;
               return entries(index.entries);
             }
             if (key == "empty") {
               has_empty = true;
               return strings(index.empty);
             }
             return skip_value(0);
           }) &&
           has_entries && has_empty;
  }

  bool entries(std::vector<Entry>& out) {
    return array([&](std::size_t) { return entry(out.emplace_back()); });
  }

  bool entry(Entry& entry) {
    if (next_is('[')) {
      std::size_t count = 0;
      return array(count,
                   [&](std::size_t i) {
                     if (i == 0) return string(entry.xref);
                     if (i == 1) return string(entry.key);
                     return i == 2 && floats(entry.emb);
                   }) &&
             count == 3;
    }
    bool has_xref = false;
    bool has_key = false;
    bool has_emb = false;
    return object([&](const std::string& key) {
             if (key == "xref") {
               has_xref = true;
               return string(entry.xref);
             }
             if (key == "key") {
               has_key = true;
               return string(entry.key);
             }
             if (key == "emb") {
               has_emb = true;
               return floats(entry.emb);
             }
             return skip_value(0);
           }) &&
           has_xref && has_key && has_emb;
  }

  bool strings(std::vector<std::string>& out) {
    return array([&](std::size_t) { return string(out.emplace_back()); });
  }

  bool floats(std::vector<float>& out) {
    floats_.clear();
    const bool read = array([&](std::size_t) {
      float value = 0;
      if (!number(value)) return false;
      floats_.push_back(value);
      return true;
    });
    if (read) out.assign(floats_.begin(), floats_.end());
    return read;
  }

  // A JSON string, unescaped into `out`; it must be well-formed UTF-8.
  bool string(std::string& out) {
    out.clear();
    if (!take('"')) return false;
    while (true) {
      const char* run = at_;
      while (at_ != end_ && static_cast<unsigned char>(*at_) >= 0x20 && *at_ != '"' && *at_ != '\\') ++at_;
      out.append(run, at_);
      if (at_ == end_) return false;
      const char c = *at_++;
      if (c == '"') break;
      if (c != '\\' || !escape(out)) return false;  // a raw control character, or a bad escape
    }
    // An escape adds whole characters, so a broken sequence in the raw bytes
    // stays broken in the result.
    return base::is_valid_utf8(out);
  }

  bool escape(std::string& out) {
    if (at_ == end_) return false;
    switch (*at_++) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        return unicode_escape(out);
      default:
        return false;
    }
  }

  bool hex4(char32_t& unit) {
    if (end_ - at_ < 4) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_digit(*at_++);
      if (digit < 0) return false;
      unit = unit << 4 | static_cast<char32_t>(digit);
    }
    return true;
  }

  // After "\u": one character, or a surrogate pair written as two escapes.
  // A lone surrogate is no character and refuses the text.
  bool unicode_escape(std::string& out) {
    char32_t unit = 0;
    if (!hex4(unit) || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      char32_t low = 0;
      if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
      at_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    base::append_utf8(out, unit);
    return true;
  }

  std::string_view digits() {
    const char* begin = at_;
    while (at_ != end_ && is_digit(*at_)) ++at_;
    return {begin, at_};
  }

  // A number as JSON writes it: "-"? ("0" | [1-9][0-9]*) ("." [0-9]+)?
  // ([eE] [+-]? [0-9]+)?
  bool scan_number(NumberText& number) {
    skip_space();
    number.begin = at_;
    number.negative = at_ != end_ && *at_ == '-';
    if (number.negative) ++at_;
    if (at_ != end_ && *at_ == '0') {
      number.whole = {at_, 1};
      ++at_;
    } else {
      number.whole = digits();
      if (number.whole.empty()) return false;
    }
    if (at_ != end_ && *at_ == '.') {
      ++at_;
      number.fraction = digits();
      if (number.fraction.empty()) return false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      const bool negative = at_ != end_ && *at_ == '-';
      if (at_ != end_ && (*at_ == '-' || *at_ == '+')) ++at_;
      const std::string_view exponent = digits();
      if (exponent.empty()) return false;
      constexpr std::int64_t kFar = 1'000'000'000;
      for (const char digit : exponent) number.exponent = std::min(kFar, number.exponent * 10 + (digit - '0'));
      if (negative) number.exponent = -number.exponent;
    }
    number.end = at_;
    return true;
  }

  // A number as the nearest 32-bit float, parsed from its text directly (a
  // detour through double could round twice).
  bool number(float& value) {
    NumberText number;
    if (!scan_number(number)) return false;
    const auto [end, error] = std::from_chars(number.begin, number.end, value);
    if (end != number.end) return false;
    if (error == std::errc{}) return true;
    if (error != std::errc::result_out_of_range || !below_one(number)) return false;
    value = number.negative ? -0.0F : 0.0F;
    return true;
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // Any JSON value, read and dropped: what a key this program does not know
  // holds.
  bool skip_value(int depth) {
    if (depth > kMaxSkipDepth) return false;
    skip_space();
    if (at_ == end_) return false;
    switch (*at_) {
      case '{':
        return object([&](const std::string&) { return skip_value(depth + 1); });
      case '[':
        return array([&](std::size_t) { return skip_value(depth + 1); });
      case '"': {
        std::string ignored;
        return string(ignored);
      }
      case 't':
        return literal("true");
      case 'f':
        return literal("false");
      case 'n':
        return literal("null");
      default: {
        NumberText ignored;
        return scan_number(ignored);
      }
    }
  }
};

// Room for the longest float ("-1.17549435e-38") and the comma before it.
constexpr std::size_t kFloatRoom = 16;

// The values in their shortest form, written straight into the text.
void append_floats(std::string& out, const std::vector<float>& values) {
  const std::size_t start = out.size();
  const std::size_t needed = start + values.size() * kFloatRoom;
  if (needed > out.capacity()) out.reserve(std::max(needed, 2 * out.capacity()));
  out.resize_and_overwrite(needed, [&](char* text, std::size_t room) {
    char* at = text + start;
    char* const end = text + room;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) *at++ = ',';
      at = std::to_chars(at, end, std::isfinite(values[i]) ? values[i] : 0.0F).ptr;
    }
    return static_cast<std::size_t>(at - text);
  });
}

// The modification time in whole seconds since 1970, 0 when it cannot be
// read or lies before 1970.
std::int64_t modified_seconds(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return 0;
  return std::max<std::int64_t>(0, info.st_mtim.tv_sec);
}

}  // namespace

std::optional<Index> parse_face_index(std::string_view text) { return IndexParser(text).document(); }

Index read_face_index(const fs::path& file) {
  const auto bytes = base::read_whole_file(file);
  if (!bytes) return {};
  std::optional<Index> index = parse_face_index(*bytes);
  return index ? std::move(*index) : Index{};
}

std::string face_index_text(const Index& index) {
  std::size_t values = 0;
  for (const Entry& entry : index.entries) values += entry.emb.size();
  std::string text;
  text.reserve(32 + values * kFloatRoom + index.entries.size() * 96 + index.empty.size() * 64);
  text += R"({"entries":[)";
  for (std::size_t i = 0; i < index.entries.size(); ++i) {
    const Entry& entry = index.entries[i];
    if (i > 0) text += ',';
    text += R"({"xref":)";
    app::append_json_string(text, entry.xref);
    text += R"(,"key":)";
    app::append_json_string(text, entry.key);
    text += R"(,"emb":[)";
    append_floats(text, entry.emb);
    text += "]}";
  }
  text += R"(],"empty":[)";
  for (std::size_t i = 0; i < index.empty.size(); ++i) {
    if (i > 0) text += ',';
    app::append_json_string(text, index.empty[i]);
  }
  text += "]}";
  return text;
}

std::expected<void, std::string> write_face_index(const fs::path& tree_folder, const fs::path& file,
                                                  const Index& index) {
  return write_face_index_text(tree_folder, file, face_index_text(index));
}

std::expected<void, std::string> write_face_index_text(const fs::path& tree_folder, const fs::path& file,
                                                       std::string_view text) {
  const auto written = store::write_side_file(tree_folder, file, text);
  if (!written) return std::unexpected(written.error().text);
  return {};
}

std::string face_source_key(std::string_view file_form, const fs::path& photo, const std::optional<media::Rect>& rect) {
  std::string key = base::to_lower(file_form);
  key += '|';
  key += std::to_string(modified_seconds(photo));
  if (rect) {
    key += '|';
    key += std::to_string(rect->x) + ',' + std::to_string(rect->y) + ',' + std::to_string(rect->w) + ',' +
           std::to_string(rect->h);
  }
  return key;
}

}  // namespace virelda::faces
