// The arc factor of slurs and tie groups: checking, storing, reading, the
// height limits, and drawing the arc.
#include "notation/arc_factor.h"

#include <cmath>
#include <ostream>

#include "document/point_symbol.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/circle_arc.h"
#include "foundation/text_util.h"
#include "notation/arc_groups.h"
#include "ui/graph_dvc.h"

namespace arc_factor {

namespace {

// The bound is inclusive: at exactly 0.5 the radius is half the chord and the arc a half circle.
constexpr float kLeast = 0.5f;


}  // namespace

float Checked(float factor, float fallback) { return std::isfinite(factor) && factor >= kLeast ? factor : fallback; }

int32_t HeightLimit(int64_t width, float factor) {
    // Width 300 and factor 1.25 give 250; a negative width gives a negative limit.
    const double v = double(width) * double(factor) * 2.0 / 3.0;
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    if (v >= double(INT32_MAX)) return INT32_MAX;
    if (v <= double(INT32_MIN)) return INT32_MIN;
    return int32_t(v);  // truncates toward zero
}

bool Read(cBinaryFileBase *file, int32_t size, float &factor) {
    // LoadFactor answers 0 whether or not it took a factor, so its conditions are tested here
    // first.
    if (!file || size < 4 || file->BytesLeft() < 4) return false;
    arc_groups::LoadFactor(file, size, factor);
    return true;
}

bool Write(cBinaryFileBase *file, float factor) {
    if (!file) return false;
    arc_groups::SaveFactor(file, factor);
    return !file->HasIoError();
}

void Export(std::ostream &stream, float factor) { stream << " = " << FormatFloatNarrow(factor, 9); }

tStatus Import(cAsciiFile &in, float &factor) {
    // An error latched here needs no test: ReadFloat checks the latch before it stores, leaving
    // the factor alone.
    in.Expect(u"=");
    return ReadFactor(in, factor);
}

tStatus ReadFactor(cAsciiFile &in, float &factor) {
    arc_groups::ReadFloat(in, factor);
    return in.GetErrorLatch();
}

void Draw(const cCircleArc &arc) {
    // In 64 bits the box is worked out before Saturate narrows it: centre 100 and radius 40 give
    // corner 60, size 80.
    const int64_t r = arc.radius;
    gCurrentScoreWindow->DrawArc(Saturate(arc.x - r), Saturate(arc.y - r), Saturate(2 * r), Saturate(2 * r),
                                 arc.StartX(), arc.StartY(), arc.EndX(), arc.EndY());
}

}  // namespace arc_factor
