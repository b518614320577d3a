#pragma once
// Test helpers for the store's GEDCOM conversions: fixtures and expected trees
// written as the GEDCOM text they stand for, read and written by the real
// reader and writer.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "gedcom/reader.hpp"
#include "gedcom/writer.hpp"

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

inline std::string text_of(const gedcom::Node& node) {
  std::string out;
  gedcom::write_node(node, "\n", out);
  return out;
}

inline std::string text_of(const gedcom::Document& doc) {
  std::string out;
  for (const gedcom::Record& record : doc.records) gedcom::write_node(*record, "\n", out);
  return out;
}

}  // namespace virelda::store::testing
