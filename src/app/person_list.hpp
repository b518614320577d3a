#pragma once
// The person list of one reading of the tree. Its order and every person's
// search text are worked out once per reading, so a search only scans texts
// and the whole list only writes its rows: on a tree of 600,000 persons the
// order costs a second once, a search then tens of milliseconds.
//
// Filtering the sorted list gives what sorting the filtered rows gives: the
// sort is stable and equal rows keep their file order in both.
//
// Each row's JSON is written once too, all but the photo: whether a photo file
// exists is asked when the row is sent, as the files may change while the tree
// does not.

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
  // Reads every INDI record of the tree, on every processor for a large tree;
  // the tree and index must outlive it.
  PersonList(const store::Project& tree, const gedcom::RecordIndex& records);

  // The rows of the persons that match the query, in list order.
  [[nodiscard]] std::vector<PersonRow> rows(std::string_view query) const;
  // The same rows as a JSON array text, written row by row without building
  // a json tree or keeping the rows.
  [[nodiscard]] std::string rows_json(std::string_view query) const;

 private:
  // The places in the list of the persons that match, in list order.
  [[nodiscard]] std::vector<std::uint32_t> matching(std::string_view query) const;
  [[nodiscard]] std::string_view search_text(std::size_t at) const;
  void append_row_json(std::string& out, std::size_t at) const;

  const store::Project& tree_;
  const gedcom::RecordIndex& records_;
  std::vector<const gedcom::Node*> persons_;  // in list order
  std::string search_;                        // the search texts of persons_, one after another
  std::vector<std::size_t> search_ends_;      // where each of them ends in search_
  std::vector<std::string> written_;          // rows' JSON up to "photo":, one text per piece of the work
  std::vector<std::string_view> row_heads_;   // each row's, in list order, in written_
};

}  // namespace virelda::app
