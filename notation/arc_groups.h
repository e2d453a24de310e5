// What the symbols that draw the one shared arc of their class have in
// common (tuplet brackets, grace-note slurs, the free slur): the step of the
// draw budget, the arc drawn from one point to another, and the arc factor
// kept as the class data of score files.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "foundation/base_defs.h"

class cAsciiFile;
class cBinaryFileBase;
class cCircleArc;
class cGraphDvc;

namespace arc_groups {

// One step of the draw budget; false when it is spent or there is nothing
// to draw on.
bool TakeDrawStep();

// The arc's circle drawn counter-clockwise from (x1, y1) to (x2, y2) with
// the line width, the device's own width restored after.
void DrawArcBetween(cGraphDvc &device, const cCircleArc &arc, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    int32_t lineWidth);

// The factor as 4 bytes of class data: taken only when the dictionary
// gives 4 bytes or more and the file holds them.  0.
int32_t LoadFactor(cBinaryFileBase *file, int32_t size, float &factor);
void SaveFactor(cBinaryFileBase *file, float factor);
// The text form's class line: " = " serial counter ", " the factor with nine
// significant digits, which give back the same float when read.
void ExportFactor(std::ostream &stream, float factor);
// Reads that line; the counter is the program's own and is not taken.  The
// reader's latch; a token that is no number is refused.
tStatus ImportFactor(cAsciiFile &in, float &factor);
// A float as the text form writes it; false when the next token is no
// number (refused with RC_LINE_UNREAD: the line alone is lost) or the reader
// failed.
bool ReadFloat(cAsciiFile &in, float &value);

}  // namespace arc_groups
