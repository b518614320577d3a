#pragma once
// The core's own texts are written in Dutch. When the user works in English the
// core translates them itself, before they leave it, through one table of
// Dutch/English pairs and one process-wide language flag.

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace virelda::base {

struct TextPair {
  std::string_view dutch;
  std::string_view english;
};

// Every Dutch text the core translates. No two rows share a Dutch text; where
// two rows would match, the first one wins.
extern const std::span<const TextPair> TEXTS;

// True when the user chose Dutch. The process starts in English. Only the
// language command writes it; readers need the latest value, no ordering, so
// it is a relaxed atomic.
extern std::atomic<bool> DUTCH;

// The English text of the row whose Dutch text has exactly these bytes (no
// trimming, no normalising), or a copy of `text`. In Dutch always a copy.
[[nodiscard]] std::string tr(std::string_view text);

struct TextArg {
  std::string_view name;   // without braces
  std::string_view value;  // inserted as it is: not translated, not escaped
};

// `tr` of the template, then each {name} filled with its value, pair by pair in
// the order given. A value that holds the placeholder of a later pair is filled
// by that later pair; placeholders without a pair stay as they are.
[[nodiscard]] std::string tr_args(std::string_view text, std::span<const TextArg> args);
[[nodiscard]] inline std::string tr_args(std::string_view text, std::initializer_list<TextArg> args) {
  return tr_args(text, std::span<const TextArg>(args.begin(), args.size()));
}

// A value kept with a text that is worded later, when it is shown: the text
// stays a template, so it takes the language of that moment.
struct TextValue {
  std::string name;
  std::string value;

  friend bool operator==(const TextValue&, const TextValue&) = default;
};
using TextValues = std::vector<TextValue>;

// `tr_args` with values that the caller keeps.
[[nodiscard]] std::string tr_values(std::string_view text, const TextValues& values);

// `tr_args` of `one` when n is 1, else of `many`, with {n} filled with n and
// then the other values. Zero takes the plural.
[[nodiscard]] std::string tr_plural(std::uint64_t n, std::string_view one, std::string_view many,
                                    std::initializer_list<TextArg> args = {});

// A path as text for messages and replies: bytes that are not valid UTF-8 read
// as U+FFFD.
[[nodiscard]] std::string path_text(const std::filesystem::path& path);

// "<path>: <error>"; an error from the operating system reads as its message,
// " (os error ", its number and ")".
[[nodiscard]] std::string io_error_text(const std::filesystem::path& path, const std::error_code& error);

}  // namespace virelda::base
