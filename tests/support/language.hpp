#pragma once
// The language the core words its texts in, for a span of a test; the
// language before comes back at its end. The process starts in English.

#include "base/texts.hpp"

namespace virelda::testing {

class Language {
 public:
  explicit Language(bool dutch) : before_(base::DUTCH.exchange(dutch)) {}
  Language(const Language&) = delete;
  Language& operator=(const Language&) = delete;
  ~Language() { base::DUTCH.store(before_); }

 private:
  bool before_;
};

// Dutch for the span of a test.
class InDutch : public Language {
 public:
  InDutch() : Language(true) {}
};

}  // namespace virelda::testing
