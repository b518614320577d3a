#include "gedcom/xref.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

namespace virelda::gedcom {
namespace {

struct XrefNumber {
  std::uint64_t number;
  bool canonical;  // written as we write it: no "+", no leading zero
};

// The number in "@<prefix><number>@": an optional "+", then digits only,
// within 64 bits. Anything else is not one of our identifiers.
std::optional<XrefNumber> xref_number(std::string_view xref, std::string_view prefix) {
  if (xref.size() < 2 + prefix.size() || xref.front() != '@' || xref.back() != '@') return std::nullopt;
  std::string_view middle = xref.substr(1, xref.size() - 2);
  if (!middle.starts_with(prefix)) return std::nullopt;
  middle.remove_prefix(prefix.size());
  const bool plus = middle.starts_with('+');
  if (plus) middle.remove_prefix(1);
  if (middle.empty()) return std::nullopt;
  std::uint64_t number = 0;
  const char* end = middle.data() + middle.size();
  // from_chars takes no sign and stops at the first non-digit; it reports
  // out-of-range numbers instead of wrapping.
  auto [stop, error] = std::from_chars(middle.data(), end, number);
  if (error != std::errc() || stop != end) return std::nullopt;
  return XrefNumber{number, !plus && (middle.size() == 1 || middle.front() != '0')};
}

std::string format_xref(std::string_view prefix, std::uint64_t number) {
  std::string xref = "@";
  xref += prefix;
  xref += std::to_string(number);
  xref += '@';
  return xref;
}

}  // namespace

XrefAllocator::XrefAllocator(const Document& document, std::string_view prefix) : prefix_(prefix) {
  for (const Record& record : document.records) {
    if (!record->xref.has_value()) continue;
    const std::optional<XrefNumber> read = xref_number(record->xref.view(), prefix_);
    if (!read) continue;
    if (!highest_ || read->number > *highest_) highest_ = read->number;
    // "@I007@" counts as 7 for the numbering but is not the text we would
    // write for 7, so it cannot collide with a candidate.
    if (read->canonical) document_numbers_.push_back(read->number);
  }
  next_ = highest_ ? *highest_ + 1 : 1;  // wraps to 0 above the largest 64-bit number
}

std::string XrefAllocator::next() {
  // Each number is handed out once per 2^64 calls, so only the document's
  // own numbers can be taken.
  while (highest_ && next_ <= *highest_) {
    if (!sorted_) std::ranges::sort(document_numbers_);
    sorted_ = true;
    if (!std::ranges::binary_search(document_numbers_, next_)) break;
    ++next_;
  }
  return format_xref(prefix_, next_++);
}

std::string new_xref(const Document& document, std::string_view prefix) {
  return XrefAllocator(document, prefix).next();
}

}  // namespace virelda::gedcom
