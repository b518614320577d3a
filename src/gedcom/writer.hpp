#pragma once
// Line tree out, GEDCOM bytes back. The exact counterpart of the reader: it adds
// nothing and checks nothing, and a document read and written unchanged gives
// the file's bytes again (except where the reader itself changed the text:
// CR-only line ends, UTF-16 and ANSEL input, "+1" or "01" levels).

#include <string>
#include <string_view>

#include "gedcom/document.hpp"

namespace virelda::gedcom {

// The file's bytes: byte-order mark when `bom`, CR LF unless `lf_only`, no
// final line end unless `final_newline`, encoded as `encoding` says (UTF-16
// documents are written as UTF-8; windows-1252 writes characters it lacks as
// "&#N;"). Never fails; safe on any thread.
[[nodiscard]] std::string write_gedcom(const Document& document);

// Appends `node`'s line and then its subtree's lines, each ended by
// `terminator`, as UTF-8 text.
void write_node(const Node& node, std::string_view terminator, std::string& out);

}  // namespace virelda::gedcom
