#pragma once
// The other file of a merge, read more forgivingly than a tree is opened. A
// tree whose bytes do not fit its declared character set is refused, since
// saving it would write the misread text back; the other file is only read and
// compared, so a file that declares UTF-8 but was written in Windows-1252 is
// read anyway, and the user is told in which character set it was read, and
// what else the reader read otherwise than the file says.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "store/project.hpp"

namespace virelda::merge {

struct IncomingFile {
  // The records in the in-memory GEDCOM 5.5.1 form, in file order, with the
  // encoding and the line-end and byte-order-mark flags of the reading.
  gedcom::Document document;
  // In the order in which they arose: the character set of a second
  // reading, then what the reader told of the reading that succeeded, worded
  // as for an opened tree.
  std::vector<store::LoadFinding> warnings;
};

// Reads, parses and (for GEDCOM 7) converts the file at `path`, a path as the
// user gave it. Only a regular file is read. The error is "{path}: {system
// text}" when the file cannot be read, else the reader's first error. Touches
// no shared state: it runs before the preview takes any lock.
[[nodiscard]] std::expected<IncomingFile, std::string> read_incoming_gedcom(std::string_view path);

}  // namespace virelda::merge
