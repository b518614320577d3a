#pragma once
// Answers the web view's requests for the application's own origin
// (virelda://app/...) from the interface files: the embedded table, or a
// folder on disk when the program is started with --ui for development.
//
// An address that names no file is answered with "index.html", so the page's
// own router decides what to show. Every answer carries the content policy of
// the application's pages.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace virelda::shell {

// The scheme and origin that the window's page is served from.
inline constexpr std::string_view kAppScheme = "virelda";
inline constexpr std::string_view kAppOrigin = "virelda://app";

// The scheme through which the page reads local files (photos, map layers).
inline constexpr std::string_view kFileScheme = "virelda-file";

// Only the program's own origin may supply scripts, styles, data and frames;
// images may also come from local files and data addresses (thumbnails).
// Inline styles stay allowed: the component framework sets style attributes.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob: virelda-file:; media-src 'self' virelda-file:; "
    "font-src 'self' data:; connect-src 'self' virelda-file:; object-src 'none'; "
    "frame-src 'none'; worker-src 'self' blob:; base-uri 'none'; form-action 'none'";

struct SchemeResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Looks up one interface file by its path without the leading "/"
// ("index.html", "assets/app.js").
using InterfaceLookup = std::function<std::optional<std::string>(std::string_view relative_path)>;

// The answer for the address path `url_path` ("/", "/assets/app.js").
[[nodiscard]] SchemeResponse serve_interface_file(std::string_view url_path, const InterfaceLookup& lookup);

// The embedded table as a lookup.
[[nodiscard]] InterfaceLookup embedded_lookup();

// A folder on disk as a lookup; only regular files inside it are found.
[[nodiscard]] InterfaceLookup folder_lookup(std::string folder);

}  // namespace virelda::shell
