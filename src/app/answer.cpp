/*
 * Writes an answer out as JSON text and frees its memory, with a separate path for each of the two
 * forms it can hold.
 */
#include "app/answer.hpp"

#include "app/json_release.hpp"

namespace virelda::app {

std::string Answer::dump() const {
  std::string out;
  append_dump(out);
  return out;
}

void Answer::append_dump(std::string& out) const {
  if (const Text* text = std::get_if<Text>(&value_)) {
    out += text->text;
    return;
  }
  std::string text = std::get<json>(value_).dump(-1, ' ', false, json::error_handler_t::replace);
  if (out.empty())
    out = std::move(text);
  else
    out += text;
}

void Answer::release() noexcept {
  if (Text* text = std::get_if<Text>(&value_)) {
    // clear() could keep the buffer; the swap hands it to a temporary that frees it.
    std::string().swap(text->text);
    return;
  }
  release_json(std::get<json>(value_));
}

}  // namespace virelda::app
