/*
 * Turns the ways people write a country into one fixed spelling by searching two constant tables.
 * Each table is folded once, on first use, and every lookup folds its text the same way, so keys
 * are compared with keys. Trailing words are sought in the short table alone, whole words in the
 * short table and then the long one. The two functions at the end build on the whole-word lookup
 * and differ in what they do with a word the tables lack: one upper-cases it, the other asks the
 * gazetteer or gives nothing.
 */
#include "places/country_words.hpp"

#include <span>
#include <vector>

#include "base/fold_key.hpp"
#include "base/utf8.hpp"
#include "gedcom/node.hpp"
#include "places/countries.hpp"

namespace virelda::places {

namespace {

// The word is written readably and folded later, so it need not be a key itself. The country is
// compared as plain text with the countries of gazetteer places when a place key is computed, so a
// row spelled differently from the gazetteer would match no place.
struct CountryWord {
  std::string_view word;
  std::string_view country;
};

// Shared by rows of both tables, so that "engeland" in the short one and "wales" in the long one
// give exactly the same text.
constexpr std::string_view kUnitedKingdom = "UNITED KINGDOM";
constexpr std::string_view kUnitedStates = "UNITED STATES";

// Words that may also end a town's name: codes and the names Dutch and Belgian
// trees write most.
constexpr CountryWord kTrailingWords[] = {
    {"fr", kFrance},
    {"f", kFrance},
    {"france", kFrance},
    {"frankrijk", kFrance},
    {"frankryk", kFrance},
    {"nl", kNetherlands},
    {"nederland", kNetherlands},
    {"holland", kNetherlands},
    {"netherlands", kNetherlands},
    {"b", kBelgium},
    {"be", kBelgium},
    {"belgie", kBelgium},
    {"belgium", kBelgium},
    {"belgique", kBelgium},
    {"d", kGermany},
    {"de", kGermany},
    {"brd", kGermany},
    {"duitsland", kGermany},
    {"germany", kGermany},
    {"deutschland", kGermany},
    {"lux", "LUXEMBOURG"},
    {"luxemburg", "LUXEMBOURG"},
    {"luxembourg", "LUXEMBOURG"},
    {"oostenrijk", "AUSTRIA"},
    {"austria", "AUSTRIA"},
    {"a", "AUSTRIA"},
    {"italie", "ITALY"},
    {"italy", "ITALY"},
    {"italia", "ITALY"},
    {"spanje", "SPAIN"},
    {"spain", "SPAIN"},
    {"espana", "SPAIN"},
    {"zwitserland", "SWITZERLAND"},
    {"ch", "SWITZERLAND"},
    {"switzerland", "SWITZERLAND"},
    {"engeland", kUnitedKingdom},
    {"england", kUnitedKingdom},
    {"uk", kUnitedKingdom},
    {"gb", kUnitedKingdom},
    {"groot-brittannie", kUnitedKingdom},
    {"usa", kUnitedStates},
    {"us", kUnitedStates},
    {"vs", kUnitedStates},
    {"verenigde staten", kUnitedStates},
    {"canada", "CANADA"},
    {"kanada", "CANADA"},
    {"congo", kCongo},
    {"kongo", kCongo},
    {"belg. kongo", kCongo},
    {"belgisch congo", kCongo},
    {"burundi", "BURUNDI"},
    {"nieuw zeeland", "NEW ZEALAND"},
    {"nieuw-zeeland", "NEW ZEALAND"},
    {"new zealand", "NEW ZEALAND"},
    {"estland", "ESTONIA"},
    {"roemenie", "ROMANIA"},
    {"kasachstan", "KAZAKHSTAN"},
    {"kazachstan", "KAZAKHSTAN"},
    {"argentinie", "ARGENTINA"},
    {"indonesie", "INDONESIA"},
    {"polen", "POLAND"},
    {"portugal", "PORTUGAL"},
    {"denemarken", "DENMARK"},
    {"zweden", "SWEDEN"},
    {"noorwegen", "NORWAY"},
    {"ierland", "IRELAND"},
    {"australie", "AUSTRALIA"},
};

// Words that name a country only as a whole part of a text or in brackets:
// the English, Dutch, French and German names of the countries above and of
// others that trees name often, and the parts of the United Kingdom.
constexpr CountryWord kWholeWords[] = {
    {"angleterre", kUnitedKingdom},
    {"scotland", kUnitedKingdom},
    {"schotland", kUnitedKingdom},
    {"écosse", kUnitedKingdom},
    {"schottland", kUnitedKingdom},
    {"wales", kUnitedKingdom},
    {"pays de galles", kUnitedKingdom},
    {"northern ireland", kUnitedKingdom},
    {"noord-ierland", kUnitedKingdom},
    {"irlande du nord", kUnitedKingdom},
    {"nordirland", kUnitedKingdom},
    {"great britain", kUnitedKingdom},
    {"grande-bretagne", kUnitedKingdom},
    {"großbritannien", kUnitedKingdom},
    {"grossbritannien", kUnitedKingdom},
    {"united kingdom", kUnitedKingdom},
    {"verenigd koninkrijk", kUnitedKingdom},
    {"royaume-uni", kUnitedKingdom},
    {"vereinigtes königreich", kUnitedKingdom},
    {"united states", kUnitedStates},
    {"united states of america", kUnitedStates},
    {"états-unis", kUnitedStates},
    {"vereinigte staaten", kUnitedStates},
    {"the netherlands", kNetherlands},
    {"pays-bas", kNetherlands},
    {"niederlande", kNetherlands},
    {"belgien", kBelgium},
    {"frankreich", kFrance},
    {"allemagne", kGermany},
    {"west germany", kGermany},
    {"east germany", kGermany},
    {"west-duitsland", kGermany},
    {"oost-duitsland", kGermany},
    {"autriche", "AUSTRIA"},
    {"österreich", "AUSTRIA"},
    {"denmark", "DENMARK"},
    {"danemark", "DENMARK"},  // also the German Dänemark
    {"italien", "ITALY"},
    {"espagne", "SPAIN"},
    {"spanien", "SPAIN"},
    {"suisse", "SWITZERLAND"},
    {"schweiz", "SWITZERLAND"},
    {"poland", "POLAND"},
    {"pologne", "POLAND"},
    {"sweden", "SWEDEN"},
    {"suède", "SWEDEN"},
    {"schweden", "SWEDEN"},
    {"norway", "NORWAY"},
    {"norvège", "NORWAY"},
    {"norwegen", "NORWAY"},
    {"ireland", "IRELAND"},
    {"irlande", "IRELAND"},
    {"irland", "IRELAND"},
    {"russia", "RUSSIA"},
    {"rusland", "RUSSIA"},
    {"russie", "RUSSIA"},
    {"russland", "RUSSIA"},
    {"brazil", "BRAZIL"},
    {"brazilië", "BRAZIL"},
    {"brésil", "BRAZIL"},
    {"brasilien", "BRAZIL"},
    {"greece", "GREECE"},
    {"griekenland", "GREECE"},
    {"grèce", "GREECE"},
    {"griechenland", "GREECE"},
    {"hungary", "HUNGARY"},
    {"hongarije", "HUNGARY"},
    {"hongrie", "HUNGARY"},
    {"ungarn", "HUNGARY"},
    {"romania", "ROMANIA"},
    {"roumanie", "ROMANIA"},
    {"rumänien", "ROMANIA"},
    {"czech republic", "CZECH REPUBLIC"},
    {"tsjechië", "CZECH REPUBLIC"},
    {"république tchèque", "CZECH REPUBLIC"},
    {"tschechien", "CZECH REPUBLIC"},
    {"finland", "FINLAND"},
    {"finlande", "FINLAND"},
    {"finnland", "FINLAND"},
    {"serbia", "SERBIA"},
    {"servië", "SERBIA"},
    {"serbie", "SERBIA"},
    {"serbien", "SERBIA"},
    {"turkey", "TURKEY"},
    {"turkije", "TURKEY"},
    {"turquie", "TURKEY"},
    {"türkei", "TURKEY"},
    {"australia", "AUSTRALIA"},
    {"australien", "AUSTRALIA"},
    {"nouvelle-zélande", "NEW ZEALAND"},
    {"neuseeland", "NEW ZEALAND"},
    {"indonesia", "INDONESIA"},
    {"indonesien", "INDONESIA"},
    {"estonia", "ESTONIA"},
    {"estonie", "ESTONIA"},
    {"argentina", "ARGENTINA"},
    {"argentine", "ARGENTINA"},
    {"argentinien", "ARGENTINA"},
    {"kazakhstan", "KAZAKHSTAN"},
    {"congo belge", kCongo},
    {"belgisch-kongo", kCongo},
};

// The key is owned because folding makes a new text. The country still views the constant text of
// its table row, so a view handed out from here stays valid for the whole run.
struct FoldedWord {
  std::string key;
  std::string_view country;
};

// Keeps the row order, which matters if two words fold to the same key: the search stops at the
// earlier row.
std::vector<FoldedWord> folded(std::span<const CountryWord> words) {
  std::vector<FoldedWord> out;
  for (const CountryWord& row : words) out.push_back({base::fold_key(row.word), row.country});
  return out;
}

// The words are folded once; folding cannot change which row a key finds.
const std::vector<FoldedWord>& folded_trailing_words() {
  // A local static is built by the first caller even when several threads arrive together, and is
  // only read afterwards, so lookups need no lock.
  static const std::vector<FoldedWord> words = folded(kTrailingWords);
  return words;
}

const std::vector<FoldedWord>& folded_whole_words() {
  static const std::vector<FoldedWord> words = folded(kWholeWords);
  return words;
}

// Expects a key that is already folded and compares it whole: "new zealand" is found, "zealand"
// alone is not. Callers turn away an empty key first.
std::optional<std::string_view> find_word(const std::vector<FoldedWord>& words, std::string_view key) {
  for (const FoldedWord& word : words)
    if (word.key == key) return word.country;
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> country_for_trailing_word(std::string_view text) {
  const std::string key = base::fold_key(text);
  if (key.empty()) return std::nullopt;
  // The long table is left out on purpose: "Wales" gives nothing here, while country_for_word
  // gives "UNITED KINGDOM". A word added to the short table therefore also starts to count at the
  // end of town names.
  return find_word(folded_trailing_words(), key);
}

std::optional<std::string_view> country_for_word(std::string_view text) {
  const std::string key = base::fold_key(text);
  if (key.empty()) return std::nullopt;
  // Both tables are needed, since the long one does not repeat the short one's words: "France" is
  // found here, "Frankreich" only in the next step.
  if (const auto country = find_word(folded_trailing_words(), key)) return country;
  return find_word(folded_whole_words(), key);
}

// Always gives a text, known country or not, and never consults the gazetteer. "Holland" and
// "Nederland" both become "NETHERLANDS", so place keys built from them agree; " Peru " is in
// neither table and becomes "PERU".
std::string country_of_part(std::string_view part) {
  const std::string_view trimmed = gedcom::trim_unicode(part);
  if (const auto country = country_for_word(trimmed)) return std::string(*country);
  // Upper-cases the trimmed text, so blanks around an unknown country do not end up in the result.
  return base::to_upper(trimmed);
}

// Unlike country_of_part, this gives nothing for a text that is not known as a country, so a
// caller can tell a country from another part of a place.
std::optional<std::string_view> named_country(const Gazetteer* gazetteer, std::string_view part) {
  if (const auto country = country_for_word(part)) return country;
  if (gazetteer == nullptr) return std::nullopt;
  // The gazetteer's countries are stored under folded keys, hence the same folding here. Empty
  // keys are never stored there, so an empty part finds nothing.
  const auto found = gazetteer->countries.find(base::fold_key(part));
  if (found == gazetteer->countries.end()) return std::nullopt;
  // This view points into the gazetteer, not into the constant tables, so it must not be kept
  // longer than the gazetteer lives.
  return found->second;
}

}  // namespace virelda::places
