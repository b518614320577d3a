#pragma once
// The secret that every request to the loopback bridge must show. Other
// programs and other users on the machine can reach 127.0.0.1 too; only the
// one who started the bridge reads the token from its first output line.

#include <expected>
#include <string>
#include <string_view>

namespace virelda::hosts {

// 32 random bytes from the system's secure generator, as 64 lower-case hex
// digits.
[[nodiscard]] std::expected<std::string, std::string> make_access_token();

// Compares in time that depends only on the lengths, so that a guesser learns
// nothing from how long a refusal takes.
[[nodiscard]] bool tokens_equal(std::string_view expected, std::string_view given);

}  // namespace virelda::hosts
