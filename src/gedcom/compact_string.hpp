#pragma once
// A 16-byte string for the millions of short GEDCOM tags, xrefs and values in a
// large tree. Texts of up to 15 bytes live inline; longer ones get one exact
// heap block. It can also be absent, because GEDCOM tells a line without a
// value apart from a line with an empty value.

#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace virelda::gedcom {

class CompactString {
 public:
  CompactString() noexcept { set_absent(); }
  CompactString(std::nullopt_t) noexcept { set_absent(); }
  CompactString(std::string_view text) { assign(text); }
  CompactString(const std::string& text) { assign(text); }
  CompactString(const char* text) { assign(text); }
  CompactString(const std::optional<std::string>& text) {
    if (text)
      assign(*text);
    else
      set_absent();
  }

  CompactString(const CompactString& other) {
    if (other.is_heap())
      assign(other.view());
    else
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  }
  CompactString(CompactString&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.set_absent();
  }
  CompactString& operator=(const CompactString& other) {
    if (this != &other) {
      CompactString copy(other);
      swap(copy);
    }
    return *this;
  }
  CompactString& operator=(CompactString&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      other.set_absent();
    }
    return *this;
  }
  CompactString& operator=(std::string_view text) {
    CompactString copy(text);
    swap(copy);
    return *this;
  }
  CompactString& operator=(const std::string& text) { return *this = std::string_view(text); }
  CompactString& operator=(const char* text) { return *this = std::string_view(text); }
  CompactString& operator=(std::nullopt_t) noexcept {
    reset();
    return *this;
  }
  ~CompactString() { release(); }

  // Present (possibly empty) or absent.
  [[nodiscard]] bool has_value() const noexcept { return (meta() & kAbsent) == 0; }
  explicit operator bool() const noexcept { return has_value(); }
  void reset() noexcept {
    release();
    set_absent();
  }

  // The text; an absent string reads as the empty text.
  [[nodiscard]] std::string_view view() const noexcept {
    if (is_heap()) {
      const char* data;
      std::uint32_t size;
      std::memcpy(&data, bytes_, sizeof data);
      std::memcpy(&size, bytes_ + sizeof data, sizeof size);
      return {data, size};
    }
    return {bytes_, static_cast<std::size_t>(meta() & kSizeMask)};
  }
  std::string_view operator*() const noexcept { return view(); }
  operator std::string_view() const noexcept { return view(); }
  [[nodiscard]] std::string str() const { return std::string(view()); }
  [[nodiscard]] std::optional<std::string> optional() const {
    if (!has_value()) return std::nullopt;
    return str();
  }
  [[nodiscard]] std::size_t size() const noexcept { return view().size(); }
  [[nodiscard]] bool empty() const noexcept { return view().empty(); }

  void swap(CompactString& other) noexcept {
    char tmp[sizeof bytes_];
    std::memcpy(tmp, bytes_, sizeof bytes_);
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    std::memcpy(other.bytes_, tmp, sizeof bytes_);
  }

  // Equal when both are absent, or both present with the same bytes.
  friend bool operator==(const CompactString& a, const CompactString& b) noexcept {
    return a.has_value() == b.has_value() && a.view() == b.view();
  }
  // Against a plain text: an absent string never equals any text.
  friend bool operator==(const CompactString& a, std::string_view b) noexcept { return a.has_value() && a.view() == b; }
  friend bool operator==(const CompactString& a, const char* b) noexcept { return a == std::string_view(b); }
  friend bool operator==(const CompactString& a, const std::string& b) noexcept { return a == std::string_view(b); }

 private:
  static constexpr std::uint8_t kHeap = 0x80;
  static constexpr std::uint8_t kAbsent = 0x40;
  static constexpr std::uint8_t kSizeMask = 0x0f;
  static constexpr std::size_t kInlineCapacity = 15;

  std::uint8_t meta() const noexcept { return static_cast<std::uint8_t>(bytes_[15]); }
  void set_meta(std::uint8_t m) noexcept { bytes_[15] = static_cast<char>(m); }
  bool is_heap() const noexcept { return (meta() & kHeap) != 0; }
  void set_absent() noexcept {
    std::memset(bytes_, 0, sizeof bytes_);
    set_meta(kAbsent);
  }
  void release() noexcept {
    if (is_heap()) {
      char* data;
      std::memcpy(&data, bytes_, sizeof data);
      delete[] data;
      set_absent();
    }
  }
  // Only on a freshly constructed (absent, inline) object.
  void assign(std::string_view text) {
    std::memset(bytes_, 0, sizeof bytes_);
    if (text.size() <= kInlineCapacity) {
      std::memcpy(bytes_, text.data(), text.size());
      set_meta(static_cast<std::uint8_t>(text.size()));
      return;
    }
    if (text.size() > UINT32_MAX) throw std::length_error("GEDCOM value over 4 GiB");
    char* data = new char[text.size()];
    std::memcpy(data, text.data(), text.size());
    auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(bytes_, &data, sizeof data);
    std::memcpy(bytes_ + sizeof data, &size, sizeof size);
    set_meta(kHeap);
  }

  alignas(8) char bytes_[16];
};

static_assert(sizeof(CompactString) == 16);

}  // namespace virelda::gedcom
