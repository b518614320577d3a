/*
 * Copies a file by reading it whole into memory and handing the bytes to prepare_write. The target
 * gets its name only when place is called on the result, which copy_file_durably does at once.
 * keep_file_as tries a hard link first and falls back on that copy.
 */
#include "store/file_copy.hpp"

#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "store/atomic_write.hpp"

namespace virelda::store {

namespace {

// A WriteError may carry an empty code; io_error then stands in, so the caller does not get a
// failure whose code reads as success.
std::error_code write_error_code(const WriteError& error) {
  return error.code ? error.code : std::make_error_code(std::errc::io_error);
}

}  // namespace

std::expected<PreparedWrite, std::error_code> prepare_file_copy(const std::filesystem::path& from,
                                                                const std::filesystem::path& to) {
  auto bytes = base::read_whole_file(from);
  if (!bytes) return std::unexpected(bytes.error());
  auto prepared = prepare_write(to, *bytes);
  if (!prepared) return std::unexpected(write_error_code(prepared.error()));
  return std::move(*prepared);
}

std::expected<void, std::error_code> copy_file_durably(const std::filesystem::path& from,
                                                       const std::filesystem::path& to) {
  auto prepared = prepare_file_copy(from, to);
  if (!prepared) return std::unexpected(prepared.error());
  if (auto placed = prepared->place(); !placed) return std::unexpected(write_error_code(placed.error()));
  return {};
}

std::expected<void, std::error_code> keep_file_as(const std::filesystem::path& from, const std::filesystem::path& to) {
  auto linked = link_file_atomically(from, to);
  if (linked) return {};
  const std::error_code error = linked.error().code;
  // File systems without hard links, or a kept name on another one.
  for (const std::errc copy_instead :
       {std::errc::cross_device_link, std::errc::operation_not_permitted, std::errc::operation_not_supported,
        std::errc::too_many_links, std::errc::function_not_supported}) {
    // Just these errors lead to a copy; any other, such as a missing source, is returned without
    // trying one.
    if (error == copy_instead) return copy_file_durably(from, to);
  }
  return std::unexpected(error ? error : std::make_error_code(std::errc::io_error));
}

std::string copy_error_text(const std::error_code& error) {
  return base::tr_args("kopiëren: {fout}", {{"fout", error.message()}});
}

}  // namespace virelda::store
