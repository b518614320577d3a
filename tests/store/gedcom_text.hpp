#pragma once
// Test helpers for the store's GEDCOM conversions: fixtures and expected trees
// written as the GEDCOM text they stand for. Fixtures go through the real
// reader, so they are read exactly as a file would be.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "gedcom/reader.hpp"
#include "gedcom/tree_text.hpp"

namespace virelda::store::testing {

inline gedcom::Document document_from(std::string_view text) {
  auto doc = gedcom::parse_gedcom(text);
  if (!doc) {
    ADD_FAILURE() << "fixture does not parse: " << gedcom::parse_error_message(doc.error());
    return {};
  }
  return std::move(*doc);
}

// The first record of `text`.
inline gedcom::Node record_from(std::string_view text) {
  gedcom::Document doc = document_from(text);
  return doc.records.empty() ? gedcom::Node() : *doc.records.front();
}

// The lines as a file shows them, each ended by LF.
inline std::string text_of(const gedcom::Node& node) { return gedcom::testing::tree_text(node); }
inline std::string text_of(const gedcom::Document& doc) { return gedcom::testing::tree_text(doc); }

}  // namespace virelda::store::testing
