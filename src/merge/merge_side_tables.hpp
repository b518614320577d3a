#pragma once
// What a change needs at apply time beyond its own fields, kept beside the
// changes and looked up by change id (or, for sources, by incoming xref).

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/node.hpp"

namespace virelda::merge {

// Text -> text, ordered so that everything made from it comes out the same
// on every run.
using TextMap = std::map<std::string, std::string, std::less<>>;

// A source citation to take over: the tag of the fact it hangs under (empty
// for the person itself) and a copy of the incoming SOUR line with its
// sub-lines, so the apply does not depend on the other file staying loaded.
struct TakenCitation {
  std::string fact;
  gedcom::Node line;

  friend bool operator==(const TakenCitation&, const TakenCitation&) = default;
};

// A person of the other file who links a photo, and where that person stands
// on it as "x,y,w,h" when the link says so.
struct PhotoPerson {
  std::string person;  // the incoming INDI xref; empty when the record has none
  std::optional<std::string> rect;

  friend bool operator==(const PhotoPerson&, const PhotoPerson&) = default;
};

// The kinds of photo the comparison and the copying treat apart: a family
// photo is linked from every tagged person, a document never becomes a
// person's primary photo and keeps its title.
inline constexpr std::string_view kFamilyPhotoKind = "FAMILY_PHOTO";
inline constexpr std::string_view kDocumentKind = "HISTORICAL_DOCUMENT";

// A photo of the other file proposed for copying into the tree.
struct PendingMedia {
  std::string owner;             // the id of the person item holding the change
  std::filesystem::path source;  // the file as found on disk
  std::string kind;              // PORTRAIT, FAMILY_PHOTO, ... or an upper-cased _KIND
  std::string title;             // the media record's first TITL, as stored
  // Every kept link (one of a person whose merge is decided), in link order;
  // a family photo is linked from each of them.
  std::vector<PhotoPerson> tags;
  std::string date;  // the media record's _DATE, as stored
  // Only for a better version: the fingerprint-index path of my photo it
  // improves on (relative to the tree folder, "/" separators).
  std::optional<std::string> existing;

  friend bool operator==(const PendingMedia&, const PendingMedia&) = default;
};

struct MergeSideTables {
  // Note change id ("{person id}|NOTE:{n}") -> the full text of that note.
  std::map<std::string, std::string, std::less<>> notes;
  // Citation change id -> the citation to take over.
  std::map<std::string, TakenCitation, std::less<>> citations;
  // Photo change id -> the photo to copy.
  std::map<std::string, PendingMedia, std::less<>> media;
  // Incoming SOUR xref -> my SOUR xref with the same source key, or none.
  std::map<std::string, std::optional<std::string>, std::less<>> sources;

  friend bool operator==(const MergeSideTables&, const MergeSideTables&) = default;
};

}  // namespace virelda::merge
