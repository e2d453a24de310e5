// The arc factor of slurs and tie groups: checking, storing, reading, the
// height limits, and drawing the arc.
#include "notation/arc_factor.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "document/point_symbol.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/circle_arc.h"
#include "foundation/text_util.h"
#include "ui/graph_dvc.h"

namespace arc_factor {

namespace {

constexpr float kLeast = 0.5f;

int32_t Saturate(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

}  // namespace

float Checked(float factor, float fallback) { return std::isfinite(factor) && factor >= kLeast ? factor : fallback; }

int32_t HeightLimit(int64_t width, float factor) {
    const double v = double(width) * double(factor) * 2.0 / 3.0;
    if (std::isnan(v)) return 0;
    if (v >= double(INT32_MAX)) return INT32_MAX;
    if (v <= double(INT32_MIN)) return INT32_MIN;
    return int32_t(v);  // truncates toward zero
}

bool Read(cBinaryFileBase *file, int32_t size, float &factor) {
    if (!file || size < 4 || file->BytesLeft() < 4) return false;
    uint32_t bits = 0;
    if (file->ReadU32(bits) < 0) return false;
    std::memcpy(&factor, &bits, sizeof factor);
    return true;
}

bool Write(cBinaryFileBase *file, float factor) {
    if (!file) return false;
    uint32_t bits = 0;
    std::memcpy(&bits, &factor, sizeof bits);
    return file->WriteU32(bits) >= 0;
}

void Export(std::ostream &stream, float factor) { stream << " = " << FormatFloatNarrow(factor, 9); }

tStatus Import(cAsciiFile &in, float &factor) {
    in.Expect(u"=");
    return ReadFactor(in, factor);
}

tStatus ReadFactor(cAsciiFile &in, float &factor) {
    const char16_t *token = in.ReadToken();
    if (in.GetErrorLatch() != 0) return in.GetErrorLatch();
    const std::string text = NarrowAscii(token ? token : u"");
    float read = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size()) return in.Refuse();
    factor = read;
    return 0;
}

bool TakeDrawStep() {
    if (gDrawBudget == 0) return false;
    --gDrawBudget;
    if (gCurrentScoreWindow) return true;
    cPObjBase::ErrorInvalidDevice();
    return false;
}

void Draw(const cCircleArc &arc) {
    const int64_t r = arc.radius;
    gCurrentScoreWindow->DrawArc(Saturate(arc.x - r), Saturate(arc.y - r), Saturate(2 * r), Saturate(2 * r),
                                 arc.StartX(), arc.StartY(), arc.EndX(), arc.EndY());
}

}  // namespace arc_factor
