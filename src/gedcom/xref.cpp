#include "gedcom/xref.hpp"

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
  std::optional<std::uint64_t> highest;
  for (const Record& record : document.records) {
    if (!record->xref.has_value()) continue;
    const std::optional<XrefNumber> read = xref_number(record->xref.view(), prefix_);
    if (!read) continue;
    if (!highest || read->number > *highest) highest = read->number;
    // "@I007@" counts as 7 for the numbering but is not the text we would
    // write for 7, so it cannot collide with a candidate.
    if (read->canonical) used_.insert(read->number);
  }
  // Wraps to 0 above the largest 64-bit number; `used_` still keeps the
  // identifiers unique then.
  next_ = highest ? *highest + 1 : 1;
}

std::string XrefAllocator::next() {
  while (used_.contains(next_)) ++next_;
  used_.insert(next_);
  return format_xref(prefix_, next_++);
}

std::string new_xref(const Document& document, std::string_view prefix) {
  return XrefAllocator(document, prefix).next();
}

}  // namespace virelda::gedcom
