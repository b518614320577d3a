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
#include <limits>
#include <memory>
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
  // The list of a later reading of the same tree, made from the list of an
  // earlier one: a person whose record the two readings share keeps its row
  // and search text and its place relative to the others; only the records
  // an edit made, changed or removed are read or dropped. A save, which
  // changes no person, reads nobody. `earlier` and its tree are only read
  // while this is made.
  PersonList(const PersonList& earlier, const store::Project& tree, const gedcom::RecordIndex& records);

  // The rows of the persons that match the query, in list order.
  [[nodiscard]] std::vector<PersonRow> rows(std::string_view query) const;
  // The same rows as a JSON array text, written row by row without building
  // a json tree or keeping the rows; at most `limit` of them.
  [[nodiscard]] std::string rows_json(std::string_view query,
                                      std::size_t limit = std::numeric_limits<std::size_t>::max()) const;

  // How many persons this list read from their records; the rest it took
  // from the list it was made from.
  [[nodiscard]] std::size_t persons_read() const { return persons_read_; }

 private:
  // Reads every one of `persons` (the tree's, in file order) into the list.
  void read_all(const std::vector<const gedcom::Node*>& persons);
  // The places in the list of the persons that match, in list order.
  [[nodiscard]] std::vector<std::uint32_t> matching(std::string_view query) const;
  [[nodiscard]] std::string_view search_text(std::size_t at) const;
  void append_row_json(std::string& out, std::size_t at) const;

  const store::Project& tree_;
  const gedcom::RecordIndex& records_;
  std::vector<const gedcom::Node*> persons_;  // in list order
  std::vector<std::uint32_t> by_file_;        // the list place of each person, in file order
  std::string search_;                        // the search texts of persons_, one after another
  std::vector<std::size_t> search_ends_;      // where each of them ends in search_
  // Rows' JSON up to "photo":, one text per piece of the work; shared with
  // the lists made from this one.
  std::vector<std::shared_ptr<const std::string>> written_;
  std::vector<std::string_view> row_heads_;  // each row's, in list order, in written_
  std::size_t persons_read_ = 0;
};

}  // namespace virelda::app
