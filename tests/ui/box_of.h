// A rectangle the font code answers as {x, y, width, height}: one value an
// assertion compares and prints whole.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/rectangle.h"

namespace test {

using tBox = std::array<int32_t, 4>;

inline tBox BoxOf(const cRectangl &r) { return {r.x, r.y, r.Width(), r.Height()}; }

}  // namespace test
