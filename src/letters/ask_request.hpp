#pragma once
// The enquiry the questions view composes, as one record: the covering letter
// or e-mail, a questionnaire sheet per person, the kinship diagram, photos
// with a question, the headings and the reply line. Every text in it is final:
// the core translates and changes nothing, it only lays the texts out, files
// the result and wraps it in an e-mail.
//
// Each record reads from an object by its keys (visited in ascending byte
// order, unknown keys skipped) or from an array in field order, with the JSON
// reader's error texts ("missing field `lang`", "invalid length 3, expected
// struct Kin with 7 elements", "invalid type: null, expected struct Person").

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/json_args.hpp"

namespace virelda::letters {

using app::json;

struct Fact {
  std::string label{};
  std::string value{};  // empty: still to be found
};

// One questionnaire sheet (not a record of the tree).
struct Person {
  std::string title{};                    // printed only when the letter has several persons
  std::optional<std::string> portrait{};  // path of an image shown beside the facts
  std::vector<Fact> facts{};
  std::vector<std::string> questions{};
};

struct Photo {
  std::string path{};
  std::string caption{};  // the question printed under the photo
};

struct KinBox {
  std::string name{};
  std::string note{};  // a smaller second line; empty prints none
};

// The relationship section: a finished drawing in `svg`, or, when that is
// blank, boxes from the common ancestor down both lines.
struct Kin {
  KinBox top{};
  std::vector<KinBox> left{};
  std::vector<KinBox> right{};
  std::string caption{};
  std::string svg{};
  double w = 0;  // the drawing's size in its own units
  double h = 0;
};

// The covering letter on paper.
struct Letter {
  std::vector<std::string> sender{};     // one printed line each
  std::vector<std::string> recipient{};  // one printed line each
  std::string date{};
  std::string body{};
};

// The e-mail that carries the letter's PDF.
struct Mail {
  std::string to_name{};
  std::string to_email{};
  std::string subject{};
  std::string body{};
};

struct AskRequest {
  std::string lang{};
  std::string folder{};     // the letters folder beside the tree, before cleaning
  std::string file_stem{};  // the files' base name, before cleaning
  std::string title{};
  std::string subtitle{};
  std::vector<Person> persons{};
  std::optional<Kin> kin{};
  std::vector<Photo> photos{};
  std::map<std::string, std::string> labels{};  // facts, kin, questions, answer, photos; others ignored
  std::string contact{};                        // the reply line of every page footer
  std::optional<Letter> letter{};
  std::optional<Mail> mail{};
};

[[nodiscard]] bool from_json(const json& j, Fact& fact, std::string& error);
[[nodiscard]] bool from_json(const json& j, Person& person, std::string& error);
[[nodiscard]] bool from_json(const json& j, Photo& photo, std::string& error);
[[nodiscard]] bool from_json(const json& j, KinBox& box, std::string& error);
[[nodiscard]] bool from_json(const json& j, Kin& kin, std::string& error);
[[nodiscard]] bool from_json(const json& j, Letter& letter, std::string& error);
[[nodiscard]] bool from_json(const json& j, Mail& mail, std::string& error);
[[nodiscard]] bool from_json(const json& j, AskRequest& request, std::string& error);

}  // namespace virelda::letters
