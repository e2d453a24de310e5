// The class ids of the note tools the staff tests place, by the value they
// play: a test reads `kEighth` where the program reads Note18::kClassId.
#pragma once

#include <cstdint>

#include "notation/notes.h"

namespace test::notes {

inline constexpr int16_t kWhole = Note11::kClassId;
inline constexpr int16_t kHalf = Note12::kClassId;
inline constexpr int16_t kHalfUp = Note12Up::kClassId;
inline constexpr int16_t kQuarter = Note14::kClassId;
inline constexpr int16_t kQuarterUp = Note14Up::kClassId;
inline constexpr int16_t kEighth = Note18::kClassId;
inline constexpr int16_t kEighthUp = Note18Up::kClassId;
inline constexpr int16_t kSixteenth = Note116::kClassId;

}  // namespace test::notes
