#include "base/xml_escape.hpp"

#include <gtest/gtest.h>

namespace virelda::base {
namespace {

// Control characters would make the whole SVG unreadable as XML: they go;
// tab, line feed and carriage return stay, as does every other character.
TEST(XmlEscape, ReplacesAmpersandsAndAngleBracketsAndDropsControls) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Rijn & Maas", "Rijn &amp; Maas"},
      {"<&>", "&lt;&amp;&gt;"},
      {"&lt;", "&amp;lt;"},  // an entity in the text is text
      {"\"Den Bosch\" 's-Hertogenbosch", "\"Den Bosch\" 's-Hertogenbosch"},
      {"", ""},
      {"Jan\x01 de\x1b Vries\x7f", "Jan de Vries"},
      {"tab\tLF\nCR\r", "tab\tLF\nCR\r"},
      {"a\xC2\x85"
       "b\xC2\x9F",
       "ab"},                                            // C1 controls
      {"\xC2\xA0\xC3\xA9\xC2", "\xC2\xA0\xC3\xA9\xC2"},  // no-break space, é, a lone lead byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(xml_escape(c.text), c.expected);
  }
}

}  // namespace
}  // namespace virelda::base
