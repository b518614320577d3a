#pragma once
// Angles: the map's distances and the fan chart's sectors work in radians,
// the data and the layout in degrees.

namespace virelda::base {

inline constexpr float kRadiansPerDegree = 0.017453292F;

}  // namespace virelda::base
