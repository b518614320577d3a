#pragma once
// The files that make up the open tree on disk: its own file, the safety
// copies beside it and the photos and documents its media records name. An
// export writes wherever the user points it, so it asks here first: none of
// these files may ever be replaced by a PDF, a package or a GEDCOM export.

#include <expected>
#include <filesystem>
#include <string>

#include "store/project.hpp"

namespace virelda::store {

// Refuses `target` when writing it would replace, after its links, the open
// tree's file, one of its safety copies (the ".bak" and the "voor-gedcom7"
// and "voor-samenvoegen" copies beside it) or a media file of the tree (a
// FILE or _ORIG of a media record). The texts, filled with the target:
// "{pad} is het bestand van de open stamboom; kies een andere naam.",
// "{pad} is een veiligheidskopie van de open stamboom; kies een andere naam.",
// "{pad} is een foto of document van de open stamboom; kies een andere naam."
[[nodiscard]] std::expected<void, std::string> check_export_target(const Project& project,
                                                                   const std::filesystem::path& target);

}  // namespace virelda::store
