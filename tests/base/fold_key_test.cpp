#include "base/fold_key.hpp"

#include <gtest/gtest.h>

namespace virelda::base {
namespace {

TEST(FoldKey, KeepsLettersAndDigitsLowerCasedWithWesternAccentsRemoved) {
  struct Case {
    const char* text;
    const char* key;
  };
  const Case cases[] = {
      {"'s-Hertogenbosch", "shertogenbosch"},  // apostrophe and hyphen dropped
      {"s Hertogenbosch", "shertogenbosch"},   // so both spellings meet
      {"Sint-Niklaas", "sintniklaas"},
      {"Liège", "liege"},
      {"Düsseldorf", "dusseldorf"},
      {"São Paulo", "saopaulo"},
      {"Straße 12", "strase12"},  // ß is one s; digits stay
      {"1000 Brussel", "1000brussel"},
      {"Łódź", "łodź"},              // letters outside the table keep their accents
      {"Ærøskøbing", "æroskobing"},  // Æ lower-cased, not replaced
      {"ŸVOIR", "ÿvoir"},            // the lower case of Ÿ is not folded again
      {"ÿvoir", "yvoir"},
      {"x² × 3", "x²3"},  // a superscript digit is a number; × is a sign
      {"ÐÞ÷", "ðþ"},
      {"e\u0301", "e"},  // a separate combining accent is dropped
      {"", ""},
      {" .,-'()!? \t\n", ""},
      {"İzmir", "izmir"},  // the full lower case of İ adds a combining dot, which is dropped
      {"ΑΘΉΝΑ", "αθήνα"},  // other scripts are lower-cased
      {"ª½", "ª½"},        // an ordinal indicator is a letter, a fraction a number
      {"\xff"
       "ab",
       "ab"},  // a malformed byte reads as U+FFFD, a symbol
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fold_key(c.text), c.key);
  }
}

}  // namespace
}  // namespace virelda::base
