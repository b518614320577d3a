/*
 * Makes lines copied from the other file fit my tree by rewriting, replacing or removing the
 * pointers they carry. The source of a citation is resolved in my_source, which may have
 * take_over_source add a copy to the batch and note it in the shared log, so that later citations
 * reuse that copy. apply_source_change runs the same rewriting on one citation before attaching
 * it. drop_dangling_pointers is a separate pass that removes pointers naming no known record.
 */
#include "merge/record_takeover.hpp"

#include <array>
#include <optional>
#include <utility>

#include "base/texts.hpp"
#include "gedcom/record_batch.hpp"
#include "merge/citations.hpp"

namespace virelda::merge {

namespace {

// The trimmed value of a line that points, in the sense of a line just copied
// from the other file: not empty and beginning with "@".
std::optional<std::string_view> pointer_of(const gedcom::Node& line) {
  const std::string_view value = gedcom::trim_unicode(line.value.view());
  if (value.empty() || value.front() != '@') return std::nullopt;
  return value;
}

// The full text of the other file's record `xref`, the empty text without one.
std::string incoming_text(const MergeSession& session, std::string_view xref) {
  const gedcom::Record* record = gedcom::find_record(session.incoming.records, xref);
  return record != nullptr ? (*record)->full_text() : std::string();
}

// A copy of the other file's source `xref` under a new xref of mine, without
// what ties it into the other file, put into my tree. None when the other file
// has no record `xref`.
std::optional<std::string> take_over_source(std::string_view xref, gedcom::RecordBatch& mine,
                                            const MergeSession& session, TakeoverLog log) {
  const gedcom::Record* incoming = gedcom::find_record(session.incoming.records, xref);
  if (incoming == nullptr) return std::nullopt;
  gedcom::Node copy = **incoming;
  copy.xref = mine.new_xref("S");
  std::vector<gedcom::Node> kept;
  kept.reserve(copy.children.size());
  for (gedcom::Node& line : copy.children) {
    const std::string_view tag = line.tag.view();
    if (tag == "RIN" || tag == "CHAN") continue;
    const std::optional<std::string_view> pointer = pointer_of(line);
    // Only pointers go: a REPO or OBJE line with text of its own names no record of the other file
    // and is kept.
    if ((tag == "REPO" || tag == "OBJE") && pointer) continue;
    if (tag == "NOTE" && pointer) {
      // A fresh line takes the pointer's place, so sub-lines of the old NOTE line do not come
      // along.
      gedcom::Node note(1, "NOTE");
      note.set_text(incoming_text(session, *pointer));
      kept.push_back(std::move(note));
      continue;
    }
    kept.push_back(std::move(line));
  }
  copy.children = std::move(kept);
  // Read before the copy is moved into the batch, as its xref cannot be relied on after that.
  std::string new_xref = copy.xref.str();
  mine.add(std::move(copy));
  log.copied_sources.insert_or_assign(std::string(xref), new_xref);
  log.lines.push_back(base::tr_args("+ bron {titel} -> {xref}",
                                    {{"titel", source_title(session.incoming.records, xref)}, {"xref", new_xref}}));
  return new_xref;
}

// The xref of my tree a citation of the incoming source `xref` points at, or
// none when the citation has to go.
std::optional<std::string> my_source(std::string_view xref, gedcom::RecordBatch& mine, const MergeSession& session,
                                     TakeoverLog log) {
  // Looked up first, because session.side.sources still lists a copied source as having no equal:
  // a second citation of "@S4@" would otherwise make a second copy.
  if (const auto copied = log.copied_sources.find(xref); copied != log.copied_sources.end()) return copied->second;
  const auto known = session.side.sources.find(xref);
  if (known == session.side.sources.end()) return std::nullopt;
  if (known->second) return *known->second;
  return take_over_source(xref, mine, session, log);
}

}  // namespace

void remap_incoming_pointers(gedcom::Node& node, gedcom::RecordBatch& mine, const MergeSession& session,
                             TakeoverLog log) {
  std::size_t i = 0;
  while (i < node.children.size()) {
    gedcom::Node& line = node.children[i];
    const std::string_view tag = line.tag.view();
    const std::optional<std::string_view> pointer = pointer_of(line);
    bool keep = true;
    if (tag == "SOUR" && pointer) {
      const std::optional<std::string> target = my_source(*pointer, mine, session, log);
      keep = target.has_value();
      if (keep) line.value = *target;
    } else if (tag == "NOTE" && pointer) {
      line.set_text(incoming_text(session, *pointer));
    } else if (tag == "OBJE" && pointer && node.level != 0) {
      keep = false;
    }
    if (!keep) {
      // The next line slides into slot i, so i is not advanced after a removal.
      node.children.erase(node.children.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // A removed line never gets here, so a source cited only beneath it is not copied.
    remap_incoming_pointers(node.children[i], mine, session, log);
    ++i;
  }
}

bool apply_source_change(gedcom::RecordBatch& mine, const MergeSession& session, std::string_view target,
                         std::string_view change_id, TakeoverLog log) {
  const auto taken = session.side.citations.find(change_id);
  if (taken == session.side.citations.end()) return false;
  // The remapping rewrites the lines below a node, not the node itself, so the citation hangs
  // under a throwaway parent; when that parent ends up empty, the citation was removed.
  gedcom::Node holder(0, "_");
  holder.children.push_back(taken->second.line);
  remap_incoming_pointers(holder, mine, session, log);
  if (holder.children.empty()) return false;
  gedcom::Node citation = std::move(holder.children.back());
  // Looked up only now, since the remapping may have added a source record to the same batch.
  gedcom::Record* record = mine.find(target);
  if (record == nullptr) return false;
  gedcom::Node& owner = record->edit();
  if (taken->second.fact.empty()) {
    owner.add_child(std::move(citation));
    return true;
  }
  gedcom::Node* fact = owner.child(taken->second.fact);
  if (fact == nullptr) fact = &owner.add_child(gedcom::Node(0, taken->second.fact));
  fact->add_child(std::move(citation));
  return true;
}

bool tag_taken_over(std::string_view tag) {
  // Only the tag is looked at, so an inline NOTE is left behind just as a pointer is; a tag not
  // listed, such as SOUR, comes over.
  static constexpr std::array<std::string_view, 8> kLeftBehind = {"RIN",  "FAMC", "FAMS", "OBJE",
                                                                  "NOTE", "CHAN", "ALIA", "ASSO"};
  for (const std::string_view left : kLeftBehind)
    if (tag == left) return false;
  return true;
}

bool keeps_pointer(const XrefSet& known, const gedcom::Node& line) {
  const std::string_view value = line.value.view();
  // Values under three bytes, such as "@@", and text with "@" at one end only do not count as
  // pointers here and stay. Nothing is trimmed, unlike in pointer_of. "@S4@" goes on to the test
  // below and stays only when it is known.
  if (value.size() < 3 || value.front() != '@' || value.back() != '@') return true;
  return value == "@VOID@" || known.contains(value);
}

void drop_dangling_pointers(gedcom::Node& node, const XrefSet& known) {
  std::erase_if(node.children, [&known](const gedcom::Node& line) { return !keeps_pointer(known, line); });
  for (gedcom::Node& line : node.children) drop_dangling_pointers(line, known);
}

}  // namespace virelda::merge
