// The two fixed name tables: Dutch and other foreign names of places, and
// former (mostly colonial) names, each with the place's present name.

#include <algorithm>

#include "places/canonical_names.hpp"
#include "places/countries.hpp"

namespace virelda::places {

namespace {

// find_name_row compares the first string of a row byte for byte, so it must stand here already
// folded: lower case, without spaces, hyphens, apostrophes or accents, as in "denhaag",
// "sgravenhage" and "munchen". A key written as "den haag" would not be found by a search for
// "denhaag". The second string is the name as it is to be shown and keeps its accents. Each
// spelling needs a row of its own, because nothing matches on part of a key: "duinkerke" does not
// find "duinkerken".
constexpr NameRow kExonyms[] = {
    {"duinkerke", "Dunkerque", kFrance},
    {"duinkerken", "Dunkerque", kFrance},
    {"rijsel", "Lille", kFrance},
    {"kales", "Calais", kFrance},
    {"atrecht", "Arras", kFrance},
    {"kamerijk", "Cambrai", kFrance},
    {"boonen", "Boulogne-sur-Mer", kFrance},
    {"sintomaars", "Saint-Omer", kFrance},
    {"grevelingen", "Gravelines", kFrance},
    {"belle", "Bailleul", kFrance},
    {"hazebroek", "Hazebrouck", kFrance},
    {"parijs", "Paris", kFrance},
    {"robeke", "Roubaix", kFrance},
    {"toerkonje", "Tourcoing", kFrance},
    {"moeskroen", "Mouscron", kBelgium},
    {"doornik", "Tournai", kBelgium},
    {"bergen", "Mons", kBelgium},
    {"namen", "Namur", kBelgium},
    {"luik", "Liège", kBelgium},
    {"aat", "Ath", kBelgium},
    {"edingen", "Enghien", kBelgium},
    {"nijvel", "Nivelles", kBelgium},
    {"waver", "Wavre", kBelgium},
    {"aarlen", "Arlon", kBelgium},
    {"hoei", "Huy", kBelgium},
    {"borgworm", "Waremme", kBelgium},
    {"denhaag", "'s-Gravenhage", "NETHERLANDS"},
    {"sgravenhage", "'s-Gravenhage", "NETHERLANDS"},
    {"sgravenhagen", "'s-Gravenhage", "NETHERLANDS"},
    {"aken", "Aachen", "GERMANY"},
    {"keulen", "Köln", "GERMANY"},
    {"munchen", "München", "GERMANY"},
    {"londen", "London", "UNITED KINGDOM"},
    {"wenen", "Wien", "AUSTRIA"},
    {"rome", "Roma", "ITALY"},
    {"napels", "Napoli", "ITALY"},
    {"milaan", "Milano", "ITALY"},
    {"lissabon", "Lisboa", "PORTUGAL"},
    {"kopenhagen", "København", "DENMARK"},
};

// The keys follow the same folded form as in the table above. A lookup takes one step and its
// result is not looked up again here, so every old name must lead straight to the present one:
// "petrograd" gives "Saint Petersburg" and not "leningrad". Several old names may share one
// present name, as "leopoldstad" and "leopoldville" do.
constexpr NameRow kFormerNames[] = {
    {"batavia", "Jakarta", kIndonesia},
    {"buitenzorg", "Bogor", kIndonesia},
    {"soerabaja", "Surabaya", kIndonesia},
    {"soerabaya", "Surabaya", kIndonesia},
    {"bandoeng", "Bandung", kIndonesia},
    {"leopoldstad", "Kinshasa", kCongo},
    {"leopoldville", "Kinshasa", kCongo},
    {"stanleystad", "Kisangani", kCongo},
    {"stanleyville", "Kisangani", kCongo},
    {"elisabethstad", "Lubumbashi", kCongo},
    {"elisabethville", "Lubumbashi", kCongo},
    {"coquilhatstad", "Mbandaka", kCongo},
    {"coquilhatville", "Mbandaka", kCongo},
    {"jadotstad", "Likasi", kCongo},
    {"jadotville", "Likasi", kCongo},
    {"albertstad", "Kalemie", kCongo},
    {"albertville", "Kalemie", kCongo},
    {"costermansstad", "Bukavu", kCongo},
    {"costermansville", "Bukavu", kCongo},
    {"luluaburg", "Kananga", kCongo},
    {"bakwanga", "Mbuji-Mayi", kCongo},
    {"thysstad", "Mbanza-Ngungu", kCongo},
    {"thysville", "Mbanza-Ngungu", kCongo},
    {"usumbura", "Bujumbura", "BURUNDI"},
    {"astrida", "Butare", "RWANDA"},
    {"constantinopel", "Istanbul", "TURKEY"},
    {"konstantinopel", "Istanbul", "TURKEY"},
    {"danzig", "Gdańsk", "POLAND"},
    {"breslau", "Wrocław", "POLAND"},
    {"stettin", "Szczecin", "POLAND"},
    {"koningsbergen", "Kaliningrad", "RUSSIA"},
    {"konigsberg", "Kaliningrad", "RUSSIA"},
    {"leningrad", "Saint Petersburg", "RUSSIA"},
    {"petrograd", "Saint Petersburg", "RUSSIA"},
    {"saigon", "Ho Chi Minh City", "VIETNAM"},
    {"bombay", "Mumbai", "INDIA"},
    {"calcutta", "Kolkata", "INDIA"},
    {"rangoon", "Yangon", "MYANMAR"},
    {"lourencomarques", "Maputo", "MOZAMBIQUE"},
};

}  // namespace

// The span refers to a constant array with static storage, so it and pointers to its rows stay
// valid for the whole run, and nothing is copied.
std::span<const NameRow> exonyms() { return kExonyms; }

std::span<const NameRow> former_names() { return kFormerNames; }

// Gives a pointer into the table itself, or null when no row has the key. The caller folds the key
// first, and must not keep the pointer longer than the array behind the span lives.
const NameRow* find_name_row(std::span<const NameRow> table, std::string_view key) {
  // A linear scan, so the rows need no sorting and can stay grouped by country. If a key stood in
  // a table twice, the first row would win.
  const auto found = std::find_if(table.begin(), table.end(), [&](const NameRow& row) { return row.folded == key; });
  return found == table.end() ? nullptr : &*found;
}

}  // namespace virelda::places
