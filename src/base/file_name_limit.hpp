#pragma once
// Names of files the program makes from what the tree holds (a person's name
// in a portrait's name, a surname in a family photo's, a recipient in a
// letter's) must fit the file system: a name of more bytes than it takes is
// refused ("File name too long"), and the whole save fails with it.

#include <cstddef>
#include <string_view>

namespace virelda::base {

// The most bytes one name may take on the file systems the program writes to
// (ext4, XFS, Btrfs, tmpfs; NTFS and exFAT count 255 UTF-16 units, which no
// name of 255 UTF-8 bytes exceeds).
inline constexpr std::size_t kMaxFileNameBytes = 255;

// A file is written under its name with ".tmp", the process id, "-" and a
// counter added (store::write_file_atomically), then renamed: that longer
// name must fit too.
inline constexpr std::size_t kTempNameTailBytes = 35;

// What the program's generated names put after a stem, at most: a kind
// suffix ("_GR") or " (n)", a counter, a full stop and an extension of up to
// ten characters.
inline constexpr std::size_t kNameTailBytes = 16;

// `stem` as it is when it leaves room for `reserved` more bytes and the
// temporary name's tail within kMaxFileNameBytes; otherwise cut, never inside
// a character, to the longest start that does, without the blanks and full
// stops the cut leaves at its end.
[[nodiscard]] std::string_view fit_file_name(std::string_view stem, std::size_t reserved = kNameTailBytes);

}  // namespace virelda::base
