#pragma once
// What carrying out a change of a merge does, as the comparison that proposes
// the change knows it: write a field, create a person or a family, link a
// partner or a child, attach a citation, copy a photo. The apply acts on this
// alone; the change id says the same for the interface, which keeps the
// user's ticks by it, and is never read back.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace virelda::merge {

// A field of a person or family record that a change writes.
struct FieldPath {
  enum class Part {
    Name,        // the name's given names and surname
    Sex,         // the SEX value
    Occupation,  // the first OCCU value
    Uid,         // one more _UID line
    EventDate,   // the date of the first `tag` event
    EventPlace,  // the place of the first `tag` event
    Residence,   // the place of the residence of the life phase `tag`
    Note,        // a new note: the `number`-th NOTE of the incoming person
  };
  Part part = Part::Name;
  std::string tag;         // EventDate and EventPlace: the event's tag; Residence: the phase
  std::size_t number = 0;  // Note: its number among the incoming person's NOTE lines

  friend bool operator==(const FieldPath&, const FieldPath&) = default;
};

// Name, Sex, Occupation or Uid.
[[nodiscard]] FieldPath plain_field(FieldPath::Part part);
[[nodiscard]] FieldPath event_date(std::string_view tag);
[[nodiscard]] FieldPath event_place(std::string_view tag);
[[nodiscard]] FieldPath residence_place(std::string_view phase);
[[nodiscard]] FieldPath note_field(std::size_t number);

// How a change id names the field: "NAME", "SEX", "OCCU", "_UID",
// "{tag}.DATE", "{tag}.PLAC", "RESI.{phase}", "NOTE:{number}".
[[nodiscard]] std::string field_text(const FieldPath& field);

// Where a person of the other file goes in my tree: a person of mine, or the
// person the merge adds for it.
struct PersonTarget {
  std::string id;      // my xref, or the person id of the person the merge adds
  bool added = false;  // whether the merge adds the person

  friend bool operator==(const PersonTarget&, const PersonTarget&) = default;
};

[[nodiscard]] PersonTarget my_person(std::string xref);
[[nodiscard]] PersonTarget person_to_add(std::string person_id);

// How change ids, family ids and labels name a target: my xref, or "NEW:"
// and the person id.
[[nodiscard]] std::string target_text(const PersonTarget& target);

// Incoming person xref -> where the person goes; an undecided person has no
// entry. Ordered, so that everything made from it comes out the same on every
// run.
using PersonTargets = std::map<std::string, PersonTarget, std::less<>>;

enum class PartnerRole { Husband, Wife };

// "HUSB" or "WIFE".
[[nodiscard]] std::string_view role_tag(PartnerRole role);

// The actions. Those of a citation and a photo find what they take over in the
// session's side tables, under the change id.
struct WriteField {
  FieldPath field;
  friend bool operator==(const WriteField&, const WriteField&) = default;
};
struct CreatePerson {
  friend bool operator==(const CreatePerson&, const CreatePerson&) = default;
};
struct CreateFamily {
  friend bool operator==(const CreateFamily&, const CreateFamily&) = default;
};
struct LinkPartner {
  PartnerRole role = PartnerRole::Husband;
  PersonTarget person;
  friend bool operator==(const LinkPartner&, const LinkPartner&) = default;
};
struct LinkChild {
  PersonTarget person;
  friend bool operator==(const LinkChild&, const LinkChild&) = default;
};
struct TakeCitation {
  friend bool operator==(const TakeCitation&, const TakeCitation&) = default;
};
struct CopyPhoto {
  friend bool operator==(const CopyPhoto&, const CopyPhoto&) = default;
};

using ChangeAction =
    std::variant<WriteField, CreatePerson, CreateFamily, LinkPartner, LinkChild, TakeCitation, CopyPhoto>;

}  // namespace virelda::merge
