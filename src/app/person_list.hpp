#pragma once
// The person list of one reading of the tree. Its order and every person's
// search text are worked out once per reading, so a search only scans texts
// and the whole list only writes its rows: on a tree of 600,000 persons the
// order costs a second once, a search then tens of milliseconds.
//
// Filtering the sorted list gives what sorting the filtered rows gives: the
// sort is stable and equal rows keep their file order in both.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/person_row.hpp"
#include "gedcom/record_index.hpp"
#include "store/project.hpp"

namespace virelda::app {

class PersonList {
 public:
  // Reads every INDI record of the tree; the tree and index must outlive it.
  PersonList(const store::Project& tree, const gedcom::RecordIndex& records);

  // The rows of the persons that match the query, in list order.
  [[nodiscard]] std::vector<PersonRow> rows(std::string_view query) const;
  // The same rows as a JSON array text, written row by row without building
  // a json tree or keeping the rows.
  [[nodiscard]] std::string rows_json(std::string_view query) const;

 private:
  // The persons that match, in list order.
  [[nodiscard]] std::vector<const gedcom::Node*> matching(std::string_view query) const;

  const store::Project& tree_;
  const gedcom::RecordIndex& records_;
  std::vector<const gedcom::Node*> persons_;  // in list order
  std::string search_;                        // the search texts of persons_, one after another
  std::vector<std::uint32_t> search_ends_;    // where each of them ends in search_
};

}  // namespace virelda::app
