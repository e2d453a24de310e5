/*
 * Computes with points and rectangles stored as an anchor and signed extents, while callers mostly
 * work with inclusive edges. The edge getters derive edges from anchor and extent, and the setters
 * turn an edge back into one or the other, depending on the extent's sign. Intersect and Union
 * work on edges alone and store their result through SetEdges or Clear. Sums are formed in 64 bits
 * and brought back by Wrap32. The Temp functions take their results from the shared ring
 * gTempRects, so callers do not own them.
 */
#include "foundation/rectangle.h"

#include <algorithm>

#include "foundation/text_util.h"

CircBuf<cRectangl> gTempRects(32);

tStatus cShapes::TestPoint(int32_t px, int32_t py) const { return px == x && py == y ? RC_OK : RC_FAIL; }

int32_t cShapes::Width() const {
    // The edges come from virtual calls, and the difference of two 32-bit values may need 64 bits.
    int64_t d = int64_t(Right()) - Left();
    return Wrap32(d < 0 ? -d : d);
}

int32_t cShapes::Height() const {
    int64_t d = int64_t(Bottom()) - Top();
    return Wrap32(d < 0 ? -d : d);
}

// Passing edges drops the other shape's signs: a rectangle at x 10 with width -3 arrives as 8 to
// 10, width 3.
void cShapes::SetEdgesOf(const cShapes &other) { SetEdges(other.Left(), other.Top(), other.Right(), other.Bottom()); }

const char16_t *cShapes::ToText() const {
    std::u16string text = FormatInt(x);
    text += u',';
    text += FormatInt(y);
    return TempStringOf(text);
}

uint32_t cShapes::FromText(const char16_t *text) {
    SubString cursor(text);
    x = cursor.ParseInt(10);
    cursor.SkipSeparators();
    y = cursor.ParseInt(10);
    // The position lets cRectangl::FromText go on where the point ended.
    return cursor.Pos();
}

// The anchor does not move when a sign is dropped: x 10 with width -3 covers 8 to 10, but its copy
// covers 10 to 12. Use Assign or operator= to keep the same area.
cRectangl::cRectangl(const cRectangl &other)
    : cShapes(other.x, other.y), width(Magnitude(other.width)), height(Magnitude(other.height)) {}

void cRectangl::Clear() {
    x = 0;
    y = 0;
    SetSize(0, 0);
}

// Multiplied unsigned, because signed overflow would be undefined; a large product wraps.
int32_t cRectangl::Area() const { return int32_t(uint32_t(Width()) * uint32_t(Height())); }

tStatus cRectangl::TestPoint(int32_t px, int32_t py) const {
    int32_t l = Left(), r = Right(), t = Top(), b = Bottom();
    if (py > std::max(t, b)) return kPointBelow;
    if (py < std::min(t, b)) return kPointAbove;
    if (px > std::max(l, r)) return kPointRight;
    if (px < std::min(l, r)) return kPointLeft;
    return RC_OK;
}

// Edges by the sign of the extent:  > 0: x .. x + w - 1;  < 0: x + w + 1 .. x;
// 0: x .. x - 1 (no column).
int32_t cRectangl::Left() const { return width < 0 ? Wrap32(int64_t(x) + width + 1) : x; }
// The 1 makes the edge inclusive: x 10 with width 3 ends at 12.
int32_t cRectangl::Right() const { return width < 0 ? x : Wrap32(int64_t(x) + width - 1); }
int32_t cRectangl::Top() const { return height < 0 ? Wrap32(int64_t(y) + height + 1) : y; }
int32_t cRectangl::Bottom() const { return height < 0 ? y : Wrap32(int64_t(y) + height - 1); }

void cRectangl::SetRightBottom(int32_t r, int32_t b) {
    SetRight(r);
    SetBottom(b);
}

// With a width of 0 or more the left edge stays: x 10 and r 14 give width 5. With a negative width
// x is itself the right edge, so the whole rectangle shifts and keeps its width.
void cRectangl::SetRight(int32_t r) {
    if (width >= 0)
        width = Wrap32(int64_t(r) - x + 1);
    else
        x = r;
}

void cRectangl::SetBottom(int32_t b) {
    if (height >= 0)
        height = Wrap32(int64_t(b) - y + 1);
    else
        y = b;
}

void cRectangl::SetLeftTop(int32_t l, int32_t t) {
    SetLeft(l);
    SetTop(t);
}

// The mirror of SetRight: here a width of 0 or more shifts the rectangle. With a negative one, x
// 10 and l 8 give 8 - 10 - 1 = -3, and Left() answers 8 again.
void cRectangl::SetLeft(int32_t l) {
    if (width >= 0)
        x = l;
    else
        width = Wrap32(int64_t(l) - x - 1);
}

void cRectangl::SetTop(int32_t t) {
    if (height >= 0)
        y = t;
    else
        height = Wrap32(int64_t(t) - y - 1);
}

// Replaces anchor and extents whatever their signs were. An edge pair with r = l - 1 gives width
// 0, matching what Right() answers for that width.
void cRectangl::SetEdges(int32_t l, int32_t t, int32_t r, int32_t b) {
    x = l;
    y = t;
    width = Wrap32(int64_t(r) - l + 1);
    height = Wrap32(int64_t(b) - t + 1);
}

void cRectangl::SetSize(int32_t w, int32_t h) {
    SetWidth(w);
    SetHeight(h);
}

const char16_t *cRectangl::ToText() const {
    std::u16string text = cShapes::ToText();
    text += u',';
    text += FormatInt(width);
    text += u',';
    text += FormatInt(height);
    return TempStringOf(text);
}

uint32_t cRectangl::FromText(const char16_t *text) {
    SubString cursor(text);
    // The base class parses x and y from the start of the text; this cursor takes over behind
    // them.
    cursor.SetPos(cShapes::FromText(text));
    cursor.SkipSeparators();
    width = cursor.ParseInt(10);
    cursor.SkipSeparators();
    height = cursor.ParseInt(10);
    return cursor.Pos();
}

// Keeps negative extents, unlike the copy constructor.
void cRectangl::Assign(const cRectangl &other) {
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
}

void cRectangl::Normalize() {
    if (width < 0) {
        // x must move while width still has its sign: x 10 with width -3 becomes x 8, then width
        // 3.
        x = Wrap32(int64_t(x) + width + 1);
        width = Magnitude(width);
    }
    if (height < 0) {
        y = Wrap32(int64_t(y) + height + 1);
        height = Magnitude(height);
    }
}

void cRectangl::GrowBy(int32_t dw, int32_t dh) {
    // Adding dw against the sign keeps x in place: width -3 grown by 2 becomes -5, moving the left
    // edge.
    width = Wrap32(width < 0 ? int64_t(width) - dw : int64_t(width) + dw);
    height = Wrap32(height < 0 ? int64_t(height) - dh : int64_t(height) + dh);
}

// All four edges are computed before anything is stored, since they depend on the fields being
// replaced. Columns 0 to 9 and 5 to 14 leave 5 to 9; without a common point the result is 0,0 with
// zero extents.
cRectangl &cRectangl::Intersect(const cRectangl &other) {
    int32_t l = std::max(Left(), other.Left());
    int32_t t = std::max(Top(), other.Top());
    int32_t r = std::min(Right(), other.Right());
    int32_t b = std::min(Bottom(), other.Bottom());
    if (l <= r && t <= b)
        SetEdges(l, t, r, b);
    else
        Clear();
    return *this;
}

// The result is the bounding box, gaps included: columns 0 to 4 and 10 to 14 give 0 to 14. An
// empty rectangle is passed over so that its anchor does not stretch the box.
cRectangl &cRectangl::Union(const cRectangl &other) {
    int32_t l, t, r, b;
    if (IsEmpty()) {
        l = other.Left(), t = other.Top(), r = other.Right(), b = other.Bottom();
    } else if (other.IsEmpty()) {
        l = Left(), t = Top(), r = Right(), b = Bottom();
    } else {
        l = std::min(Left(), other.Left());
        t = std::min(Top(), other.Top());
        r = std::max(Right(), other.Right());
        b = std::max(Bottom(), other.Bottom());
    }
    SetEdges(l, t, r, b);
    return *this;
}

bool cRectangl::IsEqual(const cRectangl &other) const {
    return x == other.x && y == other.y && width == other.width && height == other.height;
}

// True when clipping other to this rectangle changes nothing. IsEqual compares signs as well, so
// other needs positive extents. Uses up one temporary.
bool cRectangl::Contains(const cRectangl &other) const { return TempIntersection(*this, other)->IsEqual(other); }

cRectangl *cRectangl::Temp(int32_t x, int32_t y, int32_t w, int32_t h) {
    cRectangl *r = gTempRects.Next();
    // The slot still holds an earlier rectangle, so all four fields are set.
    r->Set(x, y);
    r->SetSize(w, h);
    return r;
}

cRectangl *cRectangl::TempCopy(const cRectangl &r) {
    cRectangl *t = gTempRects.Next();
    // Assign keeps the signs, so the copy covers the same area as r.
    t->Assign(r);
    return t;
}

// Works on a copy, because Intersect changes the rectangle it is called on.
cRectangl *cRectangl::TempIntersection(const cRectangl &a, const cRectangl &b) { return &TempCopy(a)->Intersect(b); }

cRectangl *cRectangl::TempUnion(const cRectangl &a, const cRectangl &b) { return &TempCopy(a)->Union(b); }
