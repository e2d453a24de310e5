// The arc factor that the free slur and the tie group keep as class data
// (" = " and the factor in the text form, without the serial counter of the
// two-ended families, arc_groups.h): how it is checked, stored and read,
// and the height limits it gives a symbol drawn as one circular arc from
// its start to its end point.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "document/base_classes.h"

class cAsciiFile;
class cBinaryFileBase;
class cCircleArc;

namespace arc_factor {

// A factor that is not finite or below 0.5 gives the fallback: below 0.5
// the radius is shorter than half the chord and the arc misses its ends,
// and NaN or an infinity make the limits below meaningless.
float Checked(float factor, float fallback);

// The furthest the end point may lie above or below the start:
// trunc(width x factor x 2 / 3), worked out in double (a 32-bit width
// times a float factor is exact enough there) and held to the 32-bit range.
int32_t HeightLimit(int64_t width, float factor);

// The 4 bytes of class data: the factor as an IEEE float, as stored.
// Reading answers false (the factor unchanged) when the 4 bytes are not
// there.
bool Read(cBinaryFileBase *file, int32_t size, float &factor);
bool Write(cBinaryFileBase *file, float factor);
// The text form: " = " and the factor with nine significant digits, which
// give back the same float when read.
void Export(std::ostream &stream, float factor);
// Reads a factor written so; a token that is no number is refused.  The
// factor changes only when one is read.
tStatus ReadFactor(cAsciiFile &in, float &factor);
// Reads "=" and the factor.
tStatus Import(cAsciiFile &in, float &factor);

// Draws the prepared arc on the score window (there must be one) from its
// start counter-clockwise to its end.
void Draw(const cCircleArc &arc);

}  // namespace arc_factor
