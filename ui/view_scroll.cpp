/*
 * Turns origins, client sizes and zoom into scroll bar values, and scroll messages back into
 * origins. ScrollTarget only proposes an origin, which may lie outside the document until
 * ClampScrollOrigin limits it; ScrollBarInfoFor expects the limited one. Pixel counts and logical
 * units mix here, so 64-bit or double steps carry the products and the results saturate to 32
 * bits.
 */
#include "ui/view_scroll.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/base_defs.h"
#include "foundation/text_util.h"

namespace {

// A truncated value as a 32-bit number; out-of-range values saturate and a
// zoom of 0 (not a number) gives 0.
int32_t Trunc32(double v) {
    if (std::isnan(v)) return 0;
    v = std::trunc(v);
    // Casting a double outside the range of int32_t is undefined, so both limits are tested before
    // the cast.
    if (v >= double(INT32_MAX)) return INT32_MAX;
    if (v <= double(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// trunc(pixels / zoom): a pixel count in logical units.
int32_t LogicalOf(int64_t pixels, float zoom) { return Trunc32(double(pixels) / zoom); }

}  // namespace

int32_t ScrollExtentPixels(int32_t extent, float zoom) {
    if (!(double(extent) < 2147483648.0 / double(zoom))) return 0x7FFFFFFF;
    return Trunc32(double(extent) * zoom);
}

int32_t ClampScrollOrigin(int32_t origin, int32_t clientPixels, float zoom, int32_t extent) {
    int32_t extentPixels = ScrollExtentPixels(extent, zoom);
    int32_t visible = LogicalOf(clientPixels, zoom);
    int32_t x = std::min(origin, 0);
    if (clientPixels >= extentPixels) return 0;
    // With origin -900, 500 client pixels, zoom 2 and extent 1000, 250 units are visible and the
    // far end is 250 - 1000, so -750 is kept.
    return Saturate(std::max<int64_t>(x, int64_t(visible) - extent));
}

sScrollBarInfo ScrollBarInfoFor(int32_t origin, int32_t clientPixels, float zoom, int32_t extent) {
    sScrollBarInfo info;
    int32_t extentPixels = ScrollExtentPixels(extent, zoom);
    if (extent == 0 || clientPixels >= extentPixels || extentPixels <= 0) return info;
    int32_t visible = LogicalOf(clientPixels, zoom);
    info.page = static_cast<int32_t>(std::min<int64_t>(int64_t(clientPixels) * 100 / extentPixels, 100));
    // The scrollable range is positive here (the client is narrower than
    // the extent); 64-bit products keep large documents from overflowing.
    int64_t range = int64_t(extent) - visible;
    // The position runs from 0 to 100 - page. With 500 client pixels, zoom 2 and extent 1000 the
    // page is 25 and the range 750, so origin -375 gives 37 and the far end, -750, gives 75.
    info.pos = range > 0 ? Saturate(-int64_t(origin) * (100 - info.page) / range) : 0;
    return info;
}

int32_t ScrollLineStep(int32_t clientPixels, float zoom) { return LogicalOf(clientPixels / 5, zoom); }

int32_t ScrollPageStep(int32_t clientPixels, float zoom) {
    return LogicalOf(int64_t(clientPixels) * 9 / 10, zoom);
}

int32_t ScrollTarget(int32_t code, int32_t position, int32_t origin, int32_t clientPixels, float zoom,
                     int32_t extent, int32_t pagePercent) {
    switch (code) {
    // Origins are negative while scrolled, so moving up adds and moving down subtracts.
    case kScrollLineUp: return Saturate(int64_t(origin) + ScrollLineStep(clientPixels, zoom));
    case kScrollLineDown: return Saturate(int64_t(origin) - ScrollLineStep(clientPixels, zoom));
    case kScrollPageUp: return Saturate(int64_t(origin) + ScrollPageStep(clientPixels, zoom));
    case kScrollPageDown: return Saturate(int64_t(origin) - ScrollPageStep(clientPixels, zoom));
    case kScrollThumbPosition:
    case kScrollThumbTrack: {
        if (pagePercent >= 100) return -extent;
        double visible = double(clientPixels) / zoom;
        // The inverse of ScrollBarInfoFor: position 75 with page 25, extent 1000 and 250 units
        // visible gives -750. The test above keeps the divisor from reaching 0.
        return Trunc32(-(double(extent) - visible) * position / (100 - pagePercent));
    }
    case kScrollTop: return 0;
    case kScrollBottom: return INT32_MIN;
    default: return origin;
    }
}

int32_t WheelNotches(int16_t delta) {
    int32_t d = delta;
    // Rounds away from zero: 30 gives 149 / 120 = 1, -30 gives -1, and 0 stays 0.
    return d >= 0 ? (d + 119) / 120 : (d - 119) / 120;
}

sFrameEdges ShiftFrameOnScreen(sFrameEdges r) {
    if (r.top < 0) {
        // The far edge moves first, while the near one still holds the shift; the size is
        // unchanged.
        r.bottom -= r.top;
        r.top = 0;
    }
    if (r.left < 0) {
        r.right -= r.left;
        r.left = 0;
    }
    return r;
}

std::u16string FormatCommandLog(uint32_t wParam, uintptr_t lParam, bool translating, const char16_t *keyName) {
    uint32_t code = wParam >> 16;
    uint32_t id = wParam & 0xFFFF;
    if (code > 1) {
        return u"control=" + FormatUnsigned(code) + u", " + FormatUnsigned(id) + u", " + FormatUnsigned(lParam);
    }
    std::u16string text = code == 1 ? u"Accelerator=" : u"Menu=";
    if (translating) text += u"translating: ";
    if (keyName) text += keyName;
    return text + u"<" + FormatUnsigned(id) + u">";
}
