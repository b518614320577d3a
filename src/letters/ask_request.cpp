/*
 * Reads the JSON of an enquiry into its records. Each from_json hands read_record the record's
 * name for the error texts and a list that ties every key to the member it fills; AskRequest is
 * the outermost record and holds the others. The order of a list is also the order of the elements
 * when a record arrives as an array, so moving an entry changes what such input means.
 */
#include "letters/ask_request.hpp"

namespace virelda::letters {

using app::defaulted_field;
using app::field;
using app::optional_field;
using app::read_record;

bool from_json(const json& j, Fact& fact, std::string& error) {
  return read_record(j, "Fact", {field("label", fact.label), field("value", fact.value)}, error);
}

// The optional_field entries here and in AskRequest are exactly the std::optional members, which
// later code tests for presence.
bool from_json(const json& j, Person& person, std::string& error) {
  return read_record(j, "Person",
                     {field("title", person.title), optional_field("portrait", person.portrait),
                      field("facts", person.facts), field("questions", person.questions)},
                     error);
}

bool from_json(const json& j, Photo& photo, std::string& error) {
  return read_record(j, "Photo", {field("path", photo.path), field("caption", photo.caption)}, error);
}

bool from_json(const json& j, KinBox& box, std::string& error) {
  return read_record(j, "KinBox", {field("name", box.name), field("note", box.note)}, error);
}

// The three defaulted entries are plain members that start as an empty text and zeros; a blank svg
// makes the letter use the boxes. They come last, after the four plain fields, and all seven count
// towards the array length.
bool from_json(const json& j, Kin& kin, std::string& error) {
  return read_record(
      j, "Kin",
      {field("top", kin.top), field("left", kin.left), field("right", kin.right), field("caption", kin.caption),
       defaulted_field("svg", kin.svg), defaulted_field("w", kin.w), defaulted_field("h", kin.h)},
      error);
}

bool from_json(const json& j, Letter& letter, std::string& error) {
  return read_record(j, "Letter",
                     {field("sender", letter.sender), field("recipient", letter.recipient), field("date", letter.date),
                      field("body", letter.body)},
                     error);
}

bool from_json(const json& j, Mail& mail, std::string& error) {
  return read_record(j, "Mail",
                     {field("to_name", mail.to_name), field("to_email", mail.to_email), field("subject", mail.subject),
                      field("body", mail.body)},
                     error);
}

bool from_json(const json& j, AskRequest& request, std::string& error) {
  return read_record(
      j, "AskRequest",
      {field("lang", request.lang), field("folder", request.folder), field("file_stem", request.file_stem),
       field("title", request.title), field("subtitle", request.subtitle), field("persons", request.persons),
       optional_field("kin", request.kin), field("photos", request.photos), field("labels", request.labels),
       field("contact", request.contact), optional_field("letter", request.letter),
       optional_field("mail", request.mail)},
      error);
}

}  // namespace virelda::letters
