/*
 * Turns an enquiry into the inputs and files of the letter template and has them typeset.
 * letter_parts does the preparation: it settles the language, converts the pictures to JPEG,
 * numbers the questions and gathers the texts as JSON. The JSON refers to pictures by file name,
 * so each name in it must match an entry in the files list. letter_document passes both on to the
 * typesetter with the template.
 */
#include "letters/letter_document.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "base/path_from_text.hpp"
#include "base/product.hpp"
#include "gedcom/node.hpp"
#include "letters/letter_template.hpp"
#include "media/image_decode.hpp"
#include "media/image_encode.hpp"
#include "media/image_library.hpp"
#include "media/image_scale.hpp"

namespace virelda::letters {

namespace {

constexpr int kLetterJpegQuality = 85;

// The longest side in pixels that a picture of each sort may have.
struct Squares {
  std::int32_t portrait;
  std::int32_t photo;
};

// This is all that for_print changes in the letter: the pictures are larger, the texts stay the
// same.
constexpr Squares squares(bool for_print) { return for_print ? Squares{900, 1600} : Squares{400, 700}; }

// The languages whose scripts the built-in faces lack.
bool needs_system_fonts(std::string_view lang) { return lang == "zh" || lang == "hi" || lang == "ar" || lang == "bn"; }

bool is_blank(std::string_view text) { return gedcom::trim_unicode(text).empty(); }

// Drops a CR only when an LF follows, so "a\r\nb" becomes "a\nb" and a lone CR stays.
std::string without_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// In a right-to-left letter, a text that stands on its own (a name, an
// address line, a year range) is set in its own direction, as a unit, within
// the line: "10 Park Avenue" would otherwise read "Park Avenue 10", and
// "1888–1969" "1969–1888". First strong isolate … pop directional isolate.
// A text the view composed in the letter's language with such units in it
// (a date and a place, father and mother) reads right to left as a whole:
// a first strong isolate would pass over the units and set it left to right.
class Isolation {
 public:
  explicit Isolation(std::string_view lang) : on_(lang == "ar") {}
  [[nodiscard]] std::string operator()(std::string_view text) const {
    // An empty text stays empty; wrapped in two marks it would no longer count as empty further
    // on.
    if (!on_ || text.empty()) return std::string(text);
    // Looks for any of the three opening marks: left-to-right, right-to-left and first strong
    // isolate.
    const bool composed = text.find("\u2066") != std::string_view::npos ||
                          text.find("\u2067") != std::string_view::npos ||
                          text.find("\u2068") != std::string_view::npos;
    return (composed ? "\u2067" : "\u2068") + std::string(text) + "\u2069";
  }
  [[nodiscard]] std::vector<std::string> operator()(const std::vector<std::string>& lines) const {
    std::vector<std::string> out;
    out.reserve(lines.size());
    // Each line gets its own pair of marks, so its direction is settled apart from its neighbours.
    for (const std::string& line : lines) out.push_back((*this)(line));
    return out;
  }

 private:
  bool on_;
};

// A label the request lacks becomes an empty text, not an error.
std::string label(const AskRequest& request, const std::string& key) {
  const auto found = request.labels.find(key);
  return found == request.labels.end() ? std::string() : found->second;
}

// The JPEG of a picture the request names by a path.
std::expected<std::string, std::string> request_picture(std::string_view text, std::int32_t max_side) {
  auto path = base::path_from_text(text);
  if (!path) return std::unexpected(std::move(path.error()));
  return letter_image_jpeg(*path, max_side);
}

}  // namespace

// The match is exact: "nl" stays, while "NL", "nl-BE" and an empty text all become "en". The
// isolation marks and the choice of fonts in letter_parts go by this result, not by the request's
// own text.
std::string letter_language(std::string_view lang) {
  constexpr std::array<std::string_view, 12> kLanguages = {"en", "nl", "zh", "hi", "es", "ar",
                                                           "fr", "bn", "pt", "id", "de", "it"};
  return std::ranges::find(kLanguages, lang) == kLanguages.end() ? "en" : std::string(lang);
}

// Decoding reports its failure in the returned value, whereas the libvips steps after it throw;
// both end up as the same kind of error text for the caller.
std::expected<std::string, std::string> letter_image_jpeg(const std::filesystem::path& path, std::int32_t max_side) {
  auto decoded = media::decode_image(path);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  try {
    // Raised to at least 1 before the cast, since a negative number would become a huge unsigned
    // one.
    const auto side = static_cast<std::uint32_t>(std::max(max_side, 1));
    const media::Size size = media::fit_within(static_cast<std::uint32_t>(decoded->width()),
                                               static_cast<std::uint32_t>(decoded->height()), side, side);
    // The JPEG encoder lays what is transparent on white.
    return media::encode_jpeg(media::scale_to(*decoded, size, media::ScaleFilter::Box), kLetterJpegQuality);
  } catch (const vips::VError& error) {
    return std::unexpected(media::image_error_text(error));
  }
}

app::json kin_box_dict(const KinBox& box, std::string_view lang) {
  const Isolation isolate(lang);
  app::json dict = app::json::object();
  dict["name"] = isolate(box.name);
  dict["note"] = isolate(box.note);
  return dict;
}

// The width in millimetres at which the drawing keeps its proportions and fits 170 by 150. A
// drawing of 400 by 300 units takes the plain scale of 0.3 and is 120 wide; 1000 by 400 is held to
// 170 wide; 400 by 1000 is held to 150 high and so is 60 wide. A size of zero or less gives the
// full width, which also keeps the divisions from dividing by zero.
double kin_drawing_width(double w, double h) {
  constexpr double kMmPerUnit = 0.3;
  constexpr double kMaxWide = 170;
  constexpr double kMaxHigh = 150;
  if (w <= 0 || h <= 0) return kMaxWide;
  return w * std::min({kMmPerUnit, kMaxWide / w, kMaxHigh / h});
}

LetterParts letter_parts(const AskRequest& request, bool for_print) {
  const Squares square = squares(for_print);
  const std::string lang = letter_language(request.lang);
  const Isolation isolate(lang);
  LetterParts parts;
  app::json persons = app::json::array();
  // Runs on across all persons: after a first sheet with three questions, the second starts at 4.
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < request.persons.size(); ++i) {
    const Person& person = request.persons[i];
    app::json entry = app::json::object();
    entry["title"] = isolate(person.title);
    // Stays null when there is no portrait or it cannot be read; the sheet is printed without it
    // and the error is dropped.
    entry["portrait"] = nullptr;
    if (person.portrait) {
      if (auto jpeg = request_picture(*person.portrait, square.portrait)) {
        std::string name = fmt::format("portrait_{}.jpg", i);
        // The name is copied into the JSON before the next line moves it away.
        entry["portrait"] = name;
        parts.files.push_back({std::move(name), std::move(*jpeg)});
      }
    }
    app::json facts = app::json::array();
    for (const Fact& fact : person.facts) facts.push_back({{"label", fact.label}, {"value", isolate(fact.value)}});
    entry["facts"] = std::move(facts);
    app::json questions = app::json::array();
    for (const std::string& text : person.questions) questions.push_back({{"n", ++number}, {"text", text}});
    entry["questions"] = std::move(questions);
    persons.push_back(std::move(entry));
  }

  app::json photos = app::json::array();
  for (const Photo& photo : request.photos) {
    auto jpeg = request_picture(photo.path, square.photo);
    // An unreadable photo is left out together with its caption, and the letter goes on.
    if (!jpeg) continue;
    // Numbered by the photos kept so far: if the second of three fails, the others are photo_0 and
    // photo_1. Portraits are numbered by person instead, so their numbers can have gaps.
    std::string name = fmt::format("photo_{}.jpg", photos.size());
    photos.push_back({{"file", name}, {"caption", photo.caption}});
    parts.files.push_back({std::move(name), std::move(*jpeg)});
  }

  app::json& inputs = parts.inputs;
  inputs = app::json::object();
  inputs["lang"] = lang;
  inputs["title"] = isolate(request.title);
  inputs["subtitle"] = request.subtitle;
  inputs["persons"] = std::move(persons);
  inputs["asked"] = number > 0;
  // Set to null first, as is "letter" below, so the key is there even when the request has no such
  // part.
  inputs["kin"] = nullptr;
  if (request.kin) {
    const Kin& kin = *request.kin;
    app::json entry = app::json::object();
    entry["top"] = kin_box_dict(kin.top, lang);
    entry["left"] = app::json::array();
    for (const KinBox& box : kin.left) entry["left"].push_back(kin_box_dict(box, lang));
    entry["right"] = app::json::array();
    for (const KinBox& box : kin.right) entry["right"].push_back(kin_box_dict(box, lang));
    entry["caption"] = kin.caption;
    entry["svg"] = nullptr;
    // Only a drawing that is not blank adds a file and a width; otherwise "svg" stays null and
    // "width" is absent, so "svg" has to be tested first.
    if (!is_blank(kin.svg)) {
      parts.files.push_back({"kin.svg", kin.svg});
      entry["svg"] = "kin.svg";
      entry["width"] = kin_drawing_width(kin.w, kin.h);
    }
    inputs["kin"] = std::move(entry);
  }
  inputs["photos"] = std::move(photos);
  app::json labels = app::json::object();
  // All five keys are set in every letter, whatever the request holds.
  for (const char* key : {"facts", "kin", "questions", "answer", "photos"}) labels[key] = label(request, key);
  inputs["labels"] = std::move(labels);
  inputs["contact"] = request.contact;
  inputs["watermark"] = base::product::kWatermark;
  inputs["letter"] = nullptr;
  if (request.letter) {
    const Letter& letter = *request.letter;
    inputs["letter"] = {{"sender", isolate(letter.sender)},
                        {"recipient", isolate(letter.recipient)},
                        {"date", letter.date},
                        {"body", without_crlf(letter.body)}};
  }
  parts.system_fonts = needs_system_fonts(lang);
  return parts;
}

// An error here comes from the typesetting alone, since letter_parts leaves out pictures it cannot
// read.
std::expected<pdf::TypesetDocument, std::string> letter_document(const pdf::TypstEngine& engine,
                                                                 const AskRequest& request, bool for_print) {
  const LetterParts parts = letter_parts(request, for_print);
  return pdf::typeset_document(engine, letter_template(), parts.files, parts.inputs, parts.system_fonts);
}

}  // namespace virelda::letters
