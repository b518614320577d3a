#pragma once
// The ".eml" file beside a letter's PDF: a MIME message to the recipient with
// the letter text and the PDF attached, which the user's own mail program
// opens, ready to be read over and sent. It carries no sender, date or
// message id (the mail program adds them) and "X-Unsent: 1".
//
// No value of the request can add a header line: a subject or name with a
// control character (a line break among them) is written as an encoded word,
// and an address that could leave its header is refused beforehand
// (`mail_address_problem`).

#include <optional>
#include <string>
#include <string_view>

#include "letters/ask_request.hpp"

namespace virelda::letters {

// The text unchanged when it is printable ASCII (no byte of 0x80 or above, no
// control character); otherwise one RFC 2047 encoded word of all of it,
// "=?UTF-8?B?…?=", never split or folded.
[[nodiscard]] std::string encode_header_text(std::string_view text);

// Standard base64 in lines of 76 characters, each ended by CR LF; empty input
// gives an empty text.
[[nodiscard]] std::string base64_lines(std::string_view bytes);

// The Dutch refusal (through `tr`) when the trimmed address holds a control
// character, white space, "<", ">", "," or '"', any of which could end the
// address or its header; nothing for a usable or an empty address.
[[nodiscard]] std::optional<std::string> mail_address_problem(const Mail& mail);

// The whole message, every line ended by CR LF, pure ASCII apart from the
// address. `file_name` is the PDF's name without a folder. Reads the clock
// for the boundary.
[[nodiscard]] std::string write_eml(const Mail& mail, std::string_view file_name, std::string_view pdf);

}  // namespace virelda::letters
