#pragma once
// Country names as the gazetteer spells them (upper-case English), for the
// countries the place tables and rules name by hand.

#include <string_view>

namespace virelda::places {

inline constexpr std::string_view kBelgium = "BELGIUM";
inline constexpr std::string_view kFrance = "FRANCE";
inline constexpr std::string_view kGermany = "GERMANY";
inline constexpr std::string_view kNetherlands = "NETHERLANDS";
inline constexpr std::string_view kCongo = "DEMOCRATIC REPUBLIC OF THE CONGO";
inline constexpr std::string_view kIndonesia = "INDONESIA";

}  // namespace virelda::places
