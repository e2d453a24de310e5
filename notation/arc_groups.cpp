// The shared parts of the arc-drawing symbol families: the draw budget's
// step, the arc between two points, and the factor as class data.
#include "notation/arc_groups.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <ostream>
#include <string>

#include "document/point_symbol.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/circle_arc.h"
#include "foundation/text_util.h"
#include "notation/two_ended.h"
#include "ui/graph_dvc.h"

namespace arc_groups {

bool TakeDrawStep() {
    if (gDrawBudget == 0) return false;
    --gDrawBudget;
    if (gCurrentScoreWindow) return true;
    cPObjBase::ErrorInvalidDevice();
    return false;
}

void DrawArcBetween(cGraphDvc &device, const cCircleArc &arc, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    int32_t lineWidth) {
    const int64_t r = arc.radius;
    const int32_t kept = device.SetLineWidth(lineWidth);
    device.DrawArc(Saturate(arc.x - r), Saturate(arc.y - r), Saturate(2 * r), Saturate(2 * r), x1, y1, x2, y2);
    device.SetLineWidth(kept);
}

int32_t LoadFactor(cBinaryFileBase *file, int32_t size, float &factor) {
    if (!file || size < 4 || file->BytesLeft() < 4) return 0;
    uint32_t bits = 0;
    if (file->ReadU32(bits) < 0) return 0;
    std::memcpy(&factor, &bits, sizeof factor);
    return 0;
}

void SaveFactor(cBinaryFileBase *file, float factor) {
    if (!file) return;
    // The class data come before every record: the serials the records
    // write fit the file's field from here on.
    cDblEnd::FitSerialsToFile();
    uint32_t bits = 0;
    std::memcpy(&bits, &factor, sizeof bits);
    file->WriteU32(bits);
}

void ExportFactor(std::ostream &stream, float factor) {
    cDblEnd::FitSerialsToFile();
    stream << " = " << unsigned(gDblEndSerial) << ", " << FormatFloatNarrow(factor, 9);
}

tStatus ImportFactor(cAsciiFile &in, float &factor) {
    in.Expect(u"=");
    const auto counter = in.ReadUnsigned();
    in.Expect(u",");
    if (in.GetErrorLatch() != 0) return in.GetErrorLatch();
    // The counter the text was written with: it goes on from there once the
    // file is read, so that the text states it again.
    if (counter <= 0xFFFF) cDblEnd::ReadSerialCounter(uint16_t(counter));
    float read = 0;
    if (!ReadFloat(in, read)) return in.GetErrorLatch();
    factor = read;
    return 0;
}

bool ReadFloat(cAsciiFile &in, float &value) {
    const char16_t *token = in.ReadToken();
    if (in.GetErrorLatch() != 0) return false;
    const std::string text = NarrowAscii(token ? token : u"");
    float read = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size()) {
        // The factor only shapes an arc: its line is all that is lost.
        in.Refuse(RC_LINE_UNREAD);
        return false;
    }
    value = read;
    return true;
}

}  // namespace arc_groups
