/*
 * Answers the web view's requests for the program's two schemes. on_app_request serves the
 * interface files through a lookup, while on_file_request checks the path against the readable
 * folders and streams the file from disk. Both end in finish, directly or through
 * finish_with_text, which wraps a text body in a stream. Each way through a handler finishes its
 * request exactly once; a request left unfinished would keep the page waiting.
 */
#include "shell/schemes.hpp"

#include <string>

#include "bridge/local_files.hpp"
#include "bridge/static_files.hpp"
#include "shell/local_files.hpp"

namespace virelda::shell {

namespace {

namespace fs = std::filesystem;

// Takes over the caller's reference to stream and releases it once the response has been handed
// on, so callers must not use or free the stream afterwards. The length is the number of bytes
// announced for it.
void finish(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length, int status,
            const std::string& content_type, const std::vector<std::pair<std::string, std::string>>& headers) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  // The web view takes the whole text as the MIME type, and a style sheet
  // whose type reads "text/css; charset=utf-8" is refused in strict mode.
  const std::string mime_type = content_type.substr(0, content_type.find(';'));
  // For "text/css; charset=utf-8" the semicolon is at 8, which leaves "text/css"; a type without
  // one is kept whole.
  webkit_uri_scheme_response_set_content_type(response, mime_type.c_str());
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The headers replace the response's own, so they carry the type as well.
  soup_message_headers_append(soup_headers, "Content-Type", content_type.c_str());
  for (const auto& [name, value] : headers) soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, soup_headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void finish_with_text(WebKitURISchemeRequest* request, const SchemeResponse& answer) {
  // The body is copied into the bytes, because WebKit may read the stream after this function has
  // returned and answer is gone.
  GBytes* bytes = g_bytes_new(answer.body.data(), answer.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  finish(request, stream, static_cast<gint64>(answer.body.size()), answer.status, answer.content_type, answer.headers);
}

// The interface is served only to the host "app"; the path is taken from the
// address as the web view parsed it.
void on_app_request(WebKitURISchemeRequest* request, gpointer data) {
  const Shell& shell = *static_cast<const Shell*>(data);
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  if (!uri.starts_with(std::string(kAppOrigin) + "/") && uri != kAppOrigin) {
    finish_with_text(request, SchemeResponse{404, "text/plain", {}, "not found"});
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  finish_with_text(request, serve_interface_file(path != nullptr ? path : "/", shell.interface_files));
}

void on_file_request(WebKitURISchemeRequest* request, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  // The files come from another origin than the page, so the first header lets the page's scripts
  // read the answer. Refusals carry the same headers.
  const std::vector<std::pair<std::string, std::string>> headers{
      {"Access-Control-Allow-Origin", std::string(kAppOrigin)}, {"X-Content-Type-Options", "nosniff"}};
  // An address that names no local path is answered with 403, without asking for the folders.
  const auto path = local_file_path(webkit_uri_scheme_request_get_uri(request));
  const auto file = path ? bridge::allowed_local_file(*path, bridge::readable_folders(*shell.state))
                         : std::expected<fs::path, int>(std::unexpected(403));
  GFileInputStream* stream = nullptr;
  std::error_code error;
  // The overload with an error code does not throw: for a file that has vanished it sets error,
  // the stream stays null, and the request ends in the 404 below.
  const auto size = file ? fs::file_size(*file, error) : 0;
  if (file && !error) {
    GFile* handle = g_file_new_for_path(file->c_str());
    // A file that cannot be opened gives null too and ends the same way.
    stream = g_file_read(handle, nullptr, nullptr);
    g_object_unref(handle);
  }
  if (stream == nullptr) {
    // When file holds a path, the check passed and only the size or the opening failed, hence 404;
    // otherwise its error is the status itself.
    const int status = file ? 404 : file.error();
    finish_with_text(request, SchemeResponse{status, "text/plain", headers, status == 403 ? "forbidden" : "not found"});
    return;
  }
  finish(request, G_INPUT_STREAM(stream), static_cast<gint64>(size), 200, std::string(bridge::content_type_for(*file)),
         headers);
}

}  // namespace

void register_schemes(Shell& shell, WebKitWebContext* context) {
  const std::string app_scheme(kAppScheme);
  const std::string file_scheme(kFileScheme);
  // The handlers get the Shell as a plain pointer with no destroy function, so it must live as
  // long as the context may call them.
  webkit_web_context_register_uri_scheme(context, app_scheme.c_str(), on_app_request, &shell, nullptr);
  webkit_web_context_register_uri_scheme(context, file_scheme.c_str(), on_file_request, &shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const std::string& scheme : {app_scheme, file_scheme}) {
    // Registered as secure, a scheme is not treated as mixed content; registered for CORS, it can
    // be asked from another origin, as the page does with virelda-file:.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  }
}

}  // namespace virelda::shell
