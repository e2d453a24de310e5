/*
 * Converts logical coordinates to device pixels and plans lines, arcs, bitmaps, wrapped texts and
 * font choices as plain values for a caller to draw. A conversion typically scales the coordinate
 * and the origin, rounds by the rule of its primitive family and negates y last if the device is
 * not top-down. The plan functions are built from these rules, so a change to one rule moves every
 * plan that uses it. Sums are made in double or 64 bits and then brought back into the 32-bit
 * range. Only cFontCandidatePicker keeps state between calls.
 */
#include "ui/device_math.h"

#include <cmath>
#include <cstdlib>

#include "foundation/base_defs.h"
#include "foundation/text_util.h"

namespace {

// Coordinates far out of the page (a symbol dragged or read there) come to
// the nearest pixel a device can take, never past the integer range.
int32_t ToInt(double v) {
    // NaN is the one value that differs from itself. These tests must precede the cast, since
    // casting a double that doesn't fit an int32_t is undefined in C++.
    if (!(v == v)) return 0;
    if (v >= double(INT32_MAX)) return INT32_MAX;
    if (v <= double(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(v);
}
// The negation is done in 64 bits because the negative of INT32_MIN doesn't fit in 32.
int32_t FlipY(const sDeviceView &v, int32_t y) { return v.topDown ? y : Saturate(-int64_t(y)); }

}  // namespace

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
int32_t RoundHalfUp(double v) { return ToInt(std::floor(v + 0.5)); }

sDevicePoint PenRulePoint(const sDeviceView &v, int32_t x, int32_t y, float scale) {
    sDevicePoint p;
    // The scale applies to the coordinate and the zoom to the origin, and the sum is rounded once:
    // x 10, scale 2, origin 3 and zoom 1.5 give 20 + 4.5, so 25.
    p.x = RoundHalfUp(double(x) * scale + double(v.originX) * v.zoomX);
    p.y = FlipY(v, RoundHalfUp(double(y) * scale + double(v.originY) * v.zoomY));
    return p;
}

int32_t AreaRuleX(const sDeviceView &v, int32_t x) {
    // At zoom 1.5 and origin 0, x 3 gives 4.5 and so 4, where the text rule gives 5.
    return ToInt(std::trunc((double(x) + v.originX) * v.zoomX));
}

int32_t AreaRuleY(const sDeviceView &v, int32_t y) {
    return FlipY(v, RoundHalfUp((double(y) + v.originY) * v.zoomY));
}

sDevicePoint AreaRulePoint(const sDeviceView &v, int32_t x, int32_t y) { return {AreaRuleX(v, x), AreaRuleY(v, y)}; }

sDeviceBox AreaRuleBox(const sDeviceView &v, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The far corner is converted as a point of its own, so neighbouring boxes meet: at zoom 1.5 a
    // box at x 1 of width 1 ends at pixel 3, where the box at x 2 begins.
    return {AreaRuleX(v, x), AreaRuleY(v, y), AreaRuleX(v, Saturate(int64_t(x) + w)),
            AreaRuleY(v, Saturate(int64_t(y) + h))};
}

sDevicePoint TextRulePoint(const sDeviceView &v, int32_t x, int32_t y) {
    return {RoundHalfUp((double(x) + v.originX) * v.zoomX), FlipY(v, RoundHalfUp((double(y) + v.originY) * v.zoomY))};
}

sDevicePoint CaretRulePoint(const sDeviceView &v, int32_t x, int32_t y, int32_t caretHeight) {
    return {RoundHalfUp((double(x) + v.originX) * v.zoomX),
            FlipY(v, RoundHalfUp((double(y) + v.originY - caretHeight) * v.zoomY))};
}

int32_t CaretPixelHeight(const sDeviceView &v, int32_t caretHeight) {
    return ToInt(std::trunc(double(caretHeight) * v.zoomY));
}

sDevicePoint MouseRulePoint(const sDeviceView &v, int32_t x, int32_t y) {
    const int32_t yy = FlipY(v, y);
    return {RoundHalfUp((double(x) + v.originX) * v.zoomX), RoundHalfUp((double(yy) + v.originY) * v.zoomY)};
}

int32_t PixelToLogical(int32_t pixel, float zoom, int32_t origin) {
    // Adding half the zoom before dividing rounds to the nearest unit: pixel 5 at zoom 2 and
    // origin 1 gives 6 / 2 = 3, less 1 is 2. The zoom must not be 0.
    float q = static_cast<float>((double(pixel) + zoom / 2.0) / zoom);
    return Saturate(int64_t(ToInt(std::floor(q))) - origin);
}

tStatus ClipCode(const sDeviceView &v, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width,
                 int32_t height) {
    double w = std::abs(double(width));
    double h = std::abs(double(height));
    // Pixels run from 0 to h - 1, so with h 100 a bottom at 100 is outside and one at 99 is not. A
    // box that sticks out on several sides gets only the first code, so the order of the tests
    // matters.
    if ((double(bottom) + v.originY) * v.zoomY >= h) return kClipBelow;
    if ((double(top) + v.originY) * v.zoomY < 0) return kClipAbove;
    if ((double(right) + v.originX) * v.zoomX >= w) return kClipRight;
    if ((double(left) + v.originX) * v.zoomX < 0) return kClipLeft;
    return RC_OK;
}

uint32_t PenStyleCode(int32_t lineStyle) {
    switch (lineStyle) {
    case 0: return 5;  // PS_NULL
    case 1: return 0;  // PS_SOLID
    case 3: return 2;  // PS_DOT
    default: return 1;  // PS_DASH
    }
}

int32_t PenPixelWidth(int32_t lineWidth, float zoomX, float zoomY) {
    // The smaller zoom is rounded to a whole number before multiplying: zooms 1.4 and 2 give 1, so
    // width 3 stays 3 pixels. Below 0.5 the result is 0.
    double z = std::floor(double(zoomX < zoomY ? zoomX : zoomY) + 0.5);
    return ToInt(std::trunc(z * lineWidth));
}

sLinePlan PlanLine(const sDeviceView &v, int32_t x1, int32_t y1, int32_t x2, int32_t y2, float scale,
                   int32_t penPixelWidth) {
    sLinePlan plan;
    // Must come before the end point is extended: with both differences 0, each comparison below
    // would hold and move the end by -1.
    if (x1 == x2 && y1 == y2) {
        plan.empty = true;
        return plan;
    }
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    if (penPixelWidth == 1 || dx == 0 || dy == 0) {
        // GDI leaves out the last pixel of a LineTo; going one unit further
        // in the major direction draws the end point too.
        int32_t ex = x2, ey = y2;
        // A line from (0,0) to (5,2) is extended to (6,2). At exactly 45 degrees both axes move,
        // so (3,-3) becomes (4,-4) and the slope is kept.
        if (std::llabs(dx) >= std::llabs(dy)) ex = Saturate(int64_t(ex) + (dx > 0 ? 1 : -1));
        if (std::llabs(dy) >= std::llabs(dx)) ey = Saturate(int64_t(ey) + (dy > 0 ? 1 : -1));
        plan.points[0] = PenRulePoint(v, x1, y1, scale);
        plan.points[1] = PenRulePoint(v, ex, ey, scale);
        return plan;
    }
    // A thick slanted line is a thin polygon drawn with the bevelled pen.
    int32_t half = penPixelWidth / 2;
    plan.polyline = true;
    plan.points[0] = PenRulePoint(v, x1, y1, scale);
    // With a pen width of 4, scale 1 and no origin, a line from (10,10) to (30,20) gets the points
    // (10,10), (12,10), (28,20) and (31,20).
    plan.points[1] = {Saturate(int64_t(plan.points[0].x) + half), plan.points[0].y};
    sDevicePoint end = PenRulePoint(v, x2, y2, scale);
    plan.points[2] = {Saturate(int64_t(end.x) - half), end.y};
    plan.points[3] = PenRulePoint(v, Saturate(int64_t(x2) + 1), y2, scale);
    return plan;
}

sArcPlan PlanArc(const sDeviceView &v, int32_t x, int32_t y, int32_t w, int32_t h, int32_t x1, int32_t y1, int32_t x2,
                 int32_t y2) {
    sArcPlan plan;
    plan.box = AreaRuleBox(v, x, y, w, h);
    // The end points are worked out as if top-down, so that the one-pixel correction of y below
    // has the same direction on every device; FlipY is applied once at the end.
    sDeviceView upright = v;
    upright.topDown = true;
    int32_t sx = AreaRuleX(v, x1), sy = AreaRuleY(upright, y1);
    int32_t ex = AreaRuleX(v, x2), ey = AreaRuleY(upright, y2);
    // An end point one unit beside the start closes the outline exactly,
    // whatever the zoom does to the unit.
    if (int64_t(x2) == int64_t(x1) + 1) ex = Saturate(int64_t(sx) + 1);
    // At zoom 3, y1 10 and y2 9 would give 30 and 27; this makes the end 29, right beside the
    // start.
    if (int64_t(y2) == int64_t(y1) - 1) ey = Saturate(int64_t(sy) - 1);
    plan.start = {sx, FlipY(v, sy)};
    plan.end = {ex, FlipY(v, ey)};
    return plan;
}

sBlitPlan PlanBitmap(const sDeviceView &v, int32_t x, int32_t y, int32_t w, int32_t h) {
    sBlitPlan plan;
    if (v.zoomX == 1.0f && v.zoomY == 1.0f) {
        plan.x = Saturate(int64_t(x) + v.originX);
        plan.y = Saturate(int64_t(y) + v.originY);
        plan.width = w;
        plan.height = h;
        return plan;
    }
    plan.stretch = true;
    plan.x = AreaRuleX(v, x);
    plan.y = AreaRuleY(v, y);
    // The size is scaled by itself, not taken from a far corner, with the roundings of the area
    // rule: 3 x 3 at zoom 1.5 becomes 4 wide and 5 high.
    plan.width = ToInt(std::trunc(double(w) * v.zoomX));
    plan.height = RoundHalfUp(double(v.zoomY) * h);
    return plan;
}

std::vector<sTextLine> WrapTextLines(const char16_t *text, int32_t width, const tMeasureText &measure) {
    std::vector<sTextLine> lines;
    uint32_t length = 0;
    while (text && text[length]) length++;
    uint32_t start = 0;
    // Position of the latest blank in the current line, or -1 while there is none; without one the
    // line isn't measured and a long word stays whole.
    int64_t blank = -1;
    uint32_t i = 1;  // a line holds at least its first character
    while (i < length) {
        char16_t c = text[i];
        if (c == u'\n') {
            lines.push_back({start, i - start});
            start = i + 1;
            blank = -1;
            i = start;
            continue;
        }
        if (c == u' ') blank = i;
        // The character at i is not part of the measured width. With 10 units per character and
        // width 40, "ab cd" reaches 40 at the d, breaks at the blank and gives "ab" and "cd"; at
        // width 50 it stays one line.
        if (blank >= 0 && measure(text + start, i - start) >= width) {
            uint32_t at = static_cast<uint32_t>(blank);
            lines.push_back({start, at - start});
            start = at + 1;
            blank = -1;
            // Scanning restarts right after the dropped blank, because the characters carried over
            // now belong to the new line.
            i = start;
            continue;
        }
        i++;
    }
    // The rest becomes the last line, so the result is never empty: a null or empty text gives one
    // line of length 0, and so does the end of a text that closes with a line feed.
    lines.push_back({start, length > start ? length - start : 0});
    return lines;
}

int32_t FontStyleScore(int32_t wanted, int32_t weight, bool italic, bool underline) {
    int32_t score = 0;
    // Each trait earns a point when wanted and present agree, also when both are absent, so scores
    // run from 0 to 3. Only a weight of exactly 700 counts as bold.
    if (((wanted & kStyleBold) != 0) == (weight == 700)) score++;
    if (((wanted & kStyleItalic) != 0) == italic) score++;
    if (((wanted & kStyleUnderline) != 0) == underline) score++;
    return score;
}

bool EqualsIgnoringCase(const char16_t *a, const char16_t *b) {
    // A null equals only another null, not an empty string.
    if (!a || !b) return a == b;
    for (; *a && *b; a++, b++) {
        if (ToAsciiLower(*a) != ToAsciiLower(*b)) return false;
    }
    // One text has ended here; they are equal only if both have, so "Arial" differs from "Arial
    // Black".
    return *a == *b;
}

cFontCandidatePicker::cFontCandidatePicker(const char16_t *face, int32_t flags)
    : wantedFace(face ? face : u""), wantedFlags(flags) {}

bool cFontCandidatePicker::Offer(const char16_t *fullName, const char16_t *faceName, int32_t weight, bool italic,
                                 bool underline) {
    bool keep = false;
    bool matches = EqualsIgnoringCase(wantedFace.c_str(), fullName) || EqualsIgnoringCase(wantedFace.c_str(), faceName);
    if (count == 0) {
        keep = true;
    } else if (matches) {
        // The kept one is of another face until a candidate of the wanted face
        // was kept; among those of the wanted face the style decides.
        if (!bestMatches) {
            keep = true;
        } else {
            // With bold wanted, a kept plain font of weight 400 scores 2 and one of weight 700
            // scores 3 and replaces it. A second such font only ties, so the earlier one stays.
            keep = FontStyleScore(wantedFlags, weight, italic, underline) >
                   FontStyleScore(wantedFlags, bestWeight, bestItalic, bestUnderline);
        }
    }
    if (keep) {
        bestFace.assign(fullName ? fullName : u"");
        // The match was judged on the uncut name and is kept in bestMatches, so the cut doesn't
        // affect later offers.
        if (bestFace.size() > 64) bestFace.resize(64);
        bestWeight = weight;
        bestItalic = italic;
        bestUnderline = underline;
        bestMatches = matches;
    }
    // Rejected offers count as well, and the increment must follow the test for 0 that keeps the
    // first candidate.
    count++;
    return keep;
}
