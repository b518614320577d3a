#include "media/background_removal.hpp"

#include "base/texts.hpp"

namespace virelda::media {

// Stands in until the matting model is run; every caller gets the error it
// shows when no model is found.
std::expected<DecodedImage, std::string> remove_background(const DecodedImage&, Rect, const std::filesystem::path&) {
  return std::unexpected(base::tr("model voor achtergrondverwijdering niet gevonden"));
}

}  // namespace virelda::media
