/*
 * Answers a request path with an interface file, its content type and fixed headers.
 * serve_interface_file trims the path and tries candidates through a lookup, which reads either
 * the embedded table or a folder, so both sources follow the same fallbacks.
 */
#include "shell/interface_server.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "bridge/static_files.hpp"
#include "shell/embedded_files.hpp"

namespace virelda::shell {

namespace {

// Tried in this order: the path itself, as a page, as a folder's page.
std::optional<std::pair<std::string, std::string>> find_with_fallbacks(std::string path,
                                                                       const InterfaceLookup& lookup) {
  // For "about" this tries "about", "about.html", "about/index.html" and "index.html". The name
  // that was found is returned with the bytes, since the content type is taken from it.
  for (std::string candidate : {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    if (candidate.starts_with('/')) candidate.erase(0, 1);
    // An address of "///" arrives here as "/" and is empty once its slash is removed.
    if (candidate.empty()) continue;
    if (auto bytes = lookup(candidate)) return std::pair{std::move(candidate), std::move(*bytes)};
  }
  return std::nullopt;
}

}  // namespace

SchemeResponse serve_interface_file(std::string_view url_path, const InterfaceLookup& lookup) {
  std::string path(url_path);
  if (path.ends_with('/')) path.pop_back();
  if (path.starts_with('/')) path.erase(0, 1);
  if (path.empty()) path = "index.html";

  SchemeResponse response;
  // Set before the lookup, so the 500 answer carries them too.
  response.headers = {{"Content-Security-Policy", std::string(kContentSecurityPolicy)},
                      {"Access-Control-Allow-Origin", std::string(kAppOrigin)},
                      {"X-Content-Type-Options", "nosniff"}};
  auto found = find_with_fallbacks(path, lookup);
  if (!found) {
    response.status = 500;
    response.content_type = "text/plain";
    response.body = "asset not found: " + path;
    return response;
  }
  response.content_type = std::string(bridge::content_type_for(found->first));
  response.body = std::move(found->second);
  return response;
}

InterfaceLookup embedded_lookup() {
  return [](std::string_view relative_path) -> std::optional<std::string> {
    // find_interface_file requires the leading "/" that the candidates have lost.
    const auto bytes = find_interface_file("/" + std::string(relative_path));
    if (!bytes) return std::nullopt;
    return std::string(*bytes);
  };
}

InterfaceLookup folder_lookup(std::string folder) {
  return [folder = std::move(folder)](std::string_view relative_path) -> std::optional<std::string> {
    const auto file = bridge::resolve_static_file(folder, "/" + std::string(relative_path));
    if (!file) return std::nullopt;
    // Read anew at each lookup, so an edited file is served without a restart.
    std::ifstream in(*file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
}

}  // namespace virelda::shell
