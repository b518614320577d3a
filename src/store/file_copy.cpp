#include "store/file_copy.hpp"

#include "base/read_file.hpp"
#include "store/atomic_write.hpp"

namespace virelda::store {

std::expected<void, std::error_code> copy_file_durably(const std::filesystem::path& from,
                                                       const std::filesystem::path& to) {
  auto bytes = base::read_whole_file(from);
  if (!bytes) return std::unexpected(bytes.error());
  auto written = write_file_atomically(to, *bytes);
  if (!written) {
    return std::unexpected(written.error().code ? written.error().code : std::make_error_code(std::errc::io_error));
  }
  return {};
}

}  // namespace virelda::store
