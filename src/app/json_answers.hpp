#pragma once
// How answers become JSON: each answer record has a `void to_json(json&,
// const T&)` beside it, found by nlohmann through argument-dependent lookup,
// so that json(record) and json(list of records) need nothing more. A
// serializer whose name the interface contract fixes (serialize_status,
// serialize_place_row) keeps that name.

#include <optional>

#include "app/json_args.hpp"

namespace virelda::app {

// A 32-bit float as the shortest decimal that reads back as the same float
// ("50.85", "51.0"); null when it is not finite.
[[nodiscard]] json float_json(float value);

// The value, or null when it is absent.
template <class T>
[[nodiscard]] json or_null(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

}  // namespace virelda::app
