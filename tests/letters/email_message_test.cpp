// The ".eml" beside a letter: its lines as written, and the message read back
// by an independent reader, Python's email package.

#include "letters/email_message.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "base/child_process.hpp"
#include "base/texts.hpp"
#include "support/temp_dir.hpp"

namespace virelda::letters {
namespace {

using app::json;
using virelda::testing::TempDir;

// The header lines of a message, up to the empty line that ends them.
std::string header_of(const std::string& message) { return message.substr(0, message.find("\r\n\r\n") + 2); }

// Printable ASCII passes through unchanged. A control character, DEL or a non-ASCII letter turns
// the whole text into one base64 encoded word, not just the part that needs it. The line break in
// the "Bcc:" case is therefore carried inside the base64 and cannot start a header line of its
// own.
TEST(EmailHeaderText, PlainAsciiStaysAndEverythingElseIsOneEncodedWord) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Vraag over opa", "Vraag over opa"},
      {"", ""},
      {"Één vraag", "=?UTF-8?B?w4nDqW4gdnJhYWc=?="},
      {"a\r\nBcc: x@example.org", "=?UTF-8?B?YQ0KQmNjOiB4QGV4YW1wbGUub3Jn?="},
      {"tab\there", "=?UTF-8?B?dGFiCWhlcmU=?="},
      {"del\x7f", "=?UTF-8?B?ZGVsfw==?="},
  };
  for (const Case& c : cases) EXPECT_EQ(encode_header_text(c.text), c.expected) << c.text;
  // Long texts are never split into several words.
  const std::string long_subject = encode_header_text(std::string(100, 'e') + "é");
  EXPECT_EQ(long_subject.find("?= =?"), std::string::npos);
  // The input is 100 bytes plus the two of "é". 102 bytes make 136 base64 characters, and the 12
  // of "=?UTF-8?B?" and "?=" bring the word to 148. That is well past 75, the length RFC 2047
  // allows one encoded word, so an encoder that splits would have done so here.
  EXPECT_GT(long_subject.size(), 75U);
}

TEST(EmailBase64Lines, SeventySixCharactersALine) {
  EXPECT_EQ(base64_lines(""), "");
  std::string nineteen;
  for (int i = 0; i < 19; ++i) nineteen += "YWFh";
  // 57 bytes are 19 groups of "aaa", each giving "YWFh", so they fill one line of 76 exactly. The
  // last line ends in CR LF too, and no empty line follows a full one.
  EXPECT_EQ(base64_lines(std::string(57, 'a')), nineteen + "\r\n");
  const std::string sixty = base64_lines(std::string(60, 'a'));
  EXPECT_EQ(sixty.find("\r\n"), 76U);
  // 60 bytes give 80 characters: a full line and its CR LF, then the remaining four and theirs, 84
  // in all. The second line therefore starts at 78.
  EXPECT_EQ(sixty.size(), 76U + 2 + 4 + 2);
  EXPECT_EQ(sixty.substr(78), "YWFh\r\n");
}

TEST(EmailRecipient, TheToLine) {
  struct Case {
    const char* name;
    const char* address;
    const char* expected;  // the first line of the message
  };
  // A plain name is quoted, with its own double quotes turned into apostrophes so that they cannot
  // end the quoting early. A backslash would escape the closing quote, so such a name becomes an
  // encoded word, which stands without quotes. A blank name leaves the bare address, and a blank
  // address leaves out the whole line, so that the subject comes first.
  const Case cases[] = {
      {"Anna Smit", " anna@example.org ", "To: \"Anna Smit\" <anna@example.org>"},
      {" \t ", "anna@example.org", "To: anna@example.org"},
      {"Anna \"An\" Smit", "anna@example.org", "To: \"Anna 'An' Smit\" <anna@example.org>"},
      {"Anneke Bäcker", "a@example.org", "To: =?UTF-8?B?QW5uZWtlIELDpGNrZXI=?= <a@example.org>"},
      {"Anna\r\nBcc: x@example.org", "a@example.org",
       "To: =?UTF-8?B?QW5uYQ0KQmNjOiB4QGV4YW1wbGUub3Jn?= <a@example.org>"},
      {"Anna \\", "a@example.org", "To: =?UTF-8?B?QW5uYSBc?= <a@example.org>"},
      {"Anna", "  ", "Subject: Vraag"},
  };
  for (const Case& c : cases) {
    const std::string message = write_eml({c.name, c.address, "Vraag", ""}, "brief.pdf", "%PDF");
    EXPECT_EQ(message.substr(0, message.find("\r\n")), c.expected) << c.name;
  }
}

TEST(EmailRecipient, AnAddressThatCouldLeaveItsHeaderIsRefused) {
  // The refusal expected below is the Dutch wording, so the language has to be set before the
  // first call.
  base::DUTCH = true;
  // White space around the address is no problem, even a line break, and neither is a letter
  // outside ASCII. An empty address passes as well: a mail may be written without a recipient.
  for (const char* address : {"a@example.org", " a@example.org\r\n", "", "ánna@example.org"}) {
    EXPECT_FALSE(mail_address_problem({"", address, "", ""})) << address;
  }
  // Inside the address the same characters are refused, along with those that could close the
  // angle brackets, add a second recipient or open a quoted part. DEL and the Unicode line
  // separator U+2028 count as well, and each case gets the same message.
  for (const char* address : {"a@example.org\r\nBcc: x@example.org", "a b@example.org", "a@example.org>",
                              "<a@example.org", "a@example.org, b@example.org", "\"a\"@example.org", "a\tb@example.org",
                              "a\x7f@example.org", "a\u2028b@example.org"}) {
    EXPECT_EQ(mail_address_problem({"", address, "", ""}),
              "Dit e-mailadres kan niet gebruikt worden: het mag geen spaties, regeleinden, komma's, aanhalingstekens, "
              "< of > bevatten.")
        << address;
  }
}

TEST(EmailMessage, TheLinesInOrder) {
  const std::string message = write_eml({"", "", "", ""}, "", "");
  // The boundary differs from message to message, so it is read from the header first and the
  // expected text is built around it. The 10 skips the length of the searched text itself, up to
  // just after the opening quote.
  const std::size_t at = message.find("boundary=\"") + 10;
  const std::string b = message.substr(at, message.find('"', at) - at);
  EXPECT_TRUE(b.starts_with("----Virelda-")) << b;
  // With everything empty the fixed skeleton remains: no To line, an empty Subject, and two parts
  // whose base64 bodies have no lines. The closing delimiter differs from the others by its
  // trailing "--".
  EXPECT_EQ(message,
            "Subject: \r\nX-Unsent: 1\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"" + b +
                "\"\r\n\r\n--" + b +
                "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n--" + b +
                "\r\nContent-Type: application/pdf; name=\"\"\r\nContent-Disposition: attachment; filename=\"\"; "
                "filename*=UTF-8''\r\nContent-Transfer-Encoding: base64\r\n\r\n--" +
                b + "--\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The comparison above shows that the boundary is the only varying part of the header, so two
  // different headers mean two different boundaries, even for equal mails.
  EXPECT_NE(header_of(write_eml({"", "", "", ""}, "", "")), header_of(message));
}

TEST(EmailMessage, TheAttachmentsNames) {
  const std::string message = write_eml({"", "", "", ""}, "2024 Anna ü\".pdf", "");
  EXPECT_NE(message.find("Content-Type: application/pdf; name=\"2024 Anna __.pdf\"\r\n"), std::string::npos);
  // The plain name replaces a quote, a control character or a non-ASCII letter by one underscore
  // per character, not per byte: "ü" is two bytes but one "_". The extended name loses nothing,
  // since it percent-encodes the UTF-8 bytes, "ü" as %C3%BC.
  EXPECT_NE(message.find("filename=\"2024 Anna __.pdf\"; filename*=UTF-8''2024%20Anna%20%C3%BC%22.pdf\r\n"),
            std::string::npos);
  const std::string broken = write_eml({"", "", "", ""}, "a\r\nBcc: x.pdf", "");
  EXPECT_NE(broken.find("filename=\"a__Bcc: x.pdf\"; filename*=UTF-8''a%0D%0ABcc%3A%20x.pdf\r\n"), std::string::npos);
}

// What Python's email package reads from the file: the header names, the
// recipient, the decoded subject, the text, the attachment's name and whether
// its bytes are the PDF's, and whether every line ends in CR LF.
json read_back(const std::filesystem::path& eml, const std::filesystem::path& pdf) {
  constexpr const char* kScript = R"(
import email, email.header, email.utils, json, sys
raw = open(sys.argv[1], 'rb').read()
msg = email.message_from_bytes(raw)
text, attachment = msg.get_payload()
# The extended (RFC 2231) file name, which mail programs prefer to the plain one.
extended = [value for key, value in attachment.get_params(header='content-disposition')
            if key == 'filename' and isinstance(value, tuple)]
def decoded(value):
    return str(email.header.make_header(email.header.decode_header(value))) if value is not None else None
print(json.dumps({
    'keys': msg.keys(),
    'to': decoded(msg['To']),
    'subject': decoded(msg['Subject']),
    'text': text.get_payload(decode=True).decode('utf-8'),
    'filename': email.utils.collapse_rfc2231_value(extended[0]) if extended else None,
    'plain_filename': attachment.get_filename(),
    'same_pdf': attachment.get_payload(decode=True) == open(sys.argv[2], 'rb').read(),
    'crlf': raw.endswith(b'\r\n') and raw.count(b'\n') == raw.count(b'\r\n'),
    'defects': [str(d) for d in msg.defects],
}))
)";
  // With "-c" Python puts the arguments after the script from sys.argv[1] on, so the ".eml" must
  // come before the PDF.
  auto outcome = base::run_child({.argv = {"python3", "-c", kScript, eml.string(), pdf.string()},
                                  .environment = {},
                                  .input = {},
                                  .time_limit = std::chrono::minutes(1)});
  EXPECT_TRUE(outcome.has_value());
  if (!outcome) return nullptr;
  EXPECT_EQ(outcome->exit_code, 0) << outcome->err;
  // With exceptions off, output that is not JSON gives a discarded value. Like the null returned
  // when the child could not be run, it is no object, so the caller's check stops the test.
  return json::parse(outcome->out, nullptr, false);
}

TEST(EmailMessage, ReadBackByPythonsEmailPackage) {
  TempDir dir;
  std::string pdf = "%PDF-1.7\n";
  // 7 and 256 share no factor, so the bytes run through all 256 values, NUL, CR and LF among them.
  // An attachment treated as text anywhere on the way would not come back the same.
  for (int i = 0; i < 3000; ++i) pdf += static_cast<char>(i * 7 % 256);
  const auto pdf_path = dir.write("brief.pdf", pdf);
  struct Case {
    Mail mail;
    const char* to;
    const char* subject;
  };
  const Case cases[] = {
      {{"Anna Smit", "anna@example.org", "Vraag over opa", "Beste Anna,\r\n\nGroet\n"},
       "\"Anna Smit\" <anna@example.org>",
       "Vraag over opa"},
      {{"Ånna Bäcker", "anna@example.org", "  Vraag over oma Ëlse ", "Beste Ånna,\r\n\nGroet\n"},
       "Ånna Bäcker <anna@example.org>",
       "Vraag over oma Ëlse"},
      {{"Anna\r\nBcc: x@example.org", "anna@example.org", "Vraag\r\nBcc: x@example.org", "Beste Anna,\r\n\nGroet\n"},
       "Anna\r\nBcc: x@example.org <anna@example.org>",
       "Vraag\r\nBcc: x@example.org"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mail.subject);
    const auto eml = dir.write("brief.eml", write_eml(c.mail, "2024-05-01 Ånna Smit.pdf", pdf));
    const json read = read_back(eml, pdf_path);
    ASSERT_TRUE(read.is_object());
    // The exact list of keys also proves that the "Bcc:" in the third case's name and subject did
    // not become a header.
    EXPECT_EQ(read["keys"], json::array({"To", "Subject", "X-Unsent", "MIME-Version", "Content-Type"}));
    EXPECT_EQ(read["to"], c.to);
    EXPECT_EQ(read["subject"], c.subject);
    // The bodies mix CR LF with bare LF, and both must come back as CR LF without an existing CR
    // being doubled. The greeting's name is the recipient's name up to the first space or CR,
    // "Anna" for the name with a line break in it.
    EXPECT_EQ(read["text"],
              "Beste " + c.mail.to_name.substr(0, c.mail.to_name.find_first_of(" \r")) + ",\r\n\r\nGroet\r\n");
    EXPECT_EQ(read["filename"], "2024-05-01 Ånna Smit.pdf");
    EXPECT_EQ(read["plain_filename"], "2024-05-01 _nna Smit.pdf");
    EXPECT_EQ(read["same_pdf"], true);
    EXPECT_EQ(read["crlf"], true);
    EXPECT_EQ(read["defects"], json::array());
  }
}

}  // namespace
}  // namespace virelda::letters
