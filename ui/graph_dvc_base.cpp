/*
 * Keeps the position, zoom, pen, caret and font settings of a drawing surface, and gives plain
 * answers for measuring that a derived device can replace. Short calls lead into fuller virtual
 * ones: MoveTo, DrawLine and SelectFont add the current zoom and call the scaled form, so
 * overriding that form serves both. Setters such as SetLineWidth answer the value they replaced,
 * which the zoom setters use to put it back. Font indexes point into the shared cFontTable, with
 * kFontNone, kFontKeep and kFontDefault as special values.
 */
#include "ui/graph_dvc_base.h"

#include <cmath>

#include "foundation/char_string.h"
#include "platform/op_sys_base.h"

cGraphDvcBase::cGraphDvcBase(const char16_t *text) : cDispDvc(text) { deviceRect.SetSize(640, 480); }

// A copy of the current geometry: later changes of origin or zoom do not reach a view already
// taken.
sDeviceView cGraphDvcBase::View() const {
    sDeviceView v;
    v.originX = originX;
    v.originY = originY;
    v.zoomX = zoomX;
    v.zoomY = zoomY;
    v.topDown = topDown != 0;
    return v;
}

tStatus cGraphDvcBase::Attach() {
    cDispDvc::Attach();
    originX = originY = 0;
    zoomX = zoomY = 1.0f;
    penX = penY = 0;
    bitmapMode = 1;
    backgroundMode = 0;
    lineWidth = 1;
    defaultFont = 0;
    // SelectFontScaled ignores the index that is already current, so the old selection is dropped
    // first; otherwise selecting font 0 below could do nothing.
    currentFont = kFontNone;
    if (IsDisplayDevice()) {
        SelectFontScaled(0, 1.0f);
        caretX = caretY = 0;
        HideCaret();
    }
    return RC_OK;
}

tStatus cGraphDvcBase::Clear() {
    // The logical point (-originX, -originY) is the corner InvalidateAll starts from: with an
    // origin of -100, -40 the pen and caret go to 100, 40.
    MoveTo(-originX, -originY);
    SetCaretPos(-originX, -originY);
    HideCaret();
    // Cleared last, because cGraphDvc::Clear erases the surface before it calls here, and erasing
    // marks the device dirty.
    dirty = 0;
    return RC_OK;
}

// Only the GDI device knows raster operations.
int32_t cGraphDvcBase::SetBitmapMode(int32_t) { return 0; }

tStatus cGraphDvcBase::MoveToScaled(int32_t x, int32_t y, float) {
    penX = x;
    penY = y;
    return RC_OK;
}

tStatus cGraphDvcBase::MoveTo(int32_t x, int32_t y) { return MoveToScaled(x, y, zoomX); }

tStatus cGraphDvcBase::SetCaretPos(int32_t x, int32_t y) {
    caretX = x;
    caretY = y;
    return RC_OK;
}

// The size is stored before the virtual SetCaretPos runs, so an override already finds the new
// one. The caret counts as shown afterwards, whatever it was before.
tStatus cGraphDvcBase::CreateCaret(int32_t x, int32_t y, int32_t width, int32_t height) {
    caretWidth = width;
    caretHeight = height;
    SetCaretPos(x, y);
    caretHidden = 0;
    return RC_OK;
}

tStatus cGraphDvcBase::HideCaret() {
    caretHidden = 1;
    return RC_OK;
}

tStatus cGraphDvcBase::SetOrigin(int32_t x, int32_t y) {
    originX = x;
    originY = y;
    // The caret keeps its logical position, so its place on the surface moves with the origin;
    // setting it again lets an override follow. A hidden caret is left alone.
    if (!caretHidden) SetCaretPos(caretX, caretY);
    return RC_OK;
}

// Through the virtual SetOrigin, so that a window clamps again after a size
// or zoom change.
tStatus cGraphDvcBase::ApplyOrigin() { return SetOrigin(originX, originY); }

// A point is tested as a rectangle whose opposite corners coincide.
tStatus cGraphDvcBase::ClipPoint(int32_t x, int32_t y) {
    return ClipCode(View(), x, y, x, y, deviceRect.width, deviceRect.height);
}

tStatus cGraphDvcBase::ClipRect(const cShapes &shape) {
    return ClipCode(View(), shape.Left(), shape.Top(), shape.Right(), shape.Bottom(), deviceRect.width,
                    deviceRect.height);
}

int32_t cGraphDvcBase::GetPenX() { return penX; }
int32_t cGraphDvcBase::GetPenY() { return penY; }
int32_t cGraphDvcBase::GetOriginX() { return originX; }
int32_t cGraphDvcBase::GetOriginY() { return originY; }
cRectangl *cGraphDvcBase::GetFrameRect() { return cRectangl::TempCopy(frameRect); }
int32_t cGraphDvcBase::GetOffsetX() { return offsetX; }
int32_t cGraphDvcBase::GetOffsetY() { return offsetY; }
uint32_t cGraphDvcBase::GetDpi() { return resolution; }

// An arc from the top middle round to one unit beside it: the whole outline.
tStatus cGraphDvcBase::DrawEllipse(int32_t x, int32_t y, int32_t w, int32_t h) {
    // For x = 10 and w = 20 the arc starts at (20, y) and ends at (21, y).
    int32_t m = x + w / 2;
    return DrawArc(x, y, w, h, m, y, m + 1, y);
}

tColour cGraphDvcBase::SetBitmapColour(tColour colour) {
    tColour old = bitmapColour;
    bitmapColour = colour;
    return old;
}

tStatus cGraphDvcBase::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return DrawLineScaled(x1, y1, x2, y2, zoomX);
}

tColour cGraphDvcBase::SetColour(tColour colour) {
    tColour old = penColour;
    penColour = colour;
    return old;
}

tStatus cGraphDvcBase::InvalidateAll() {
    // The device size is in pixels and InvalidateArea takes logical units: 640 pixels at zoom 2
    // become 320. The zoom must not be 0.
    int32_t w = static_cast<int32_t>(std::trunc(deviceRect.Width() / double(zoomX)));
    int32_t h = static_cast<int32_t>(std::trunc(deviceRect.Height() / double(zoomY)));
    return InvalidateArea(-originX, -originY, w, h);
}

uint16_t cGraphDvcBase::ChooseFontDialog(uint16_t index) { return index; }

uint16_t cGraphDvcBase::AddFont(cGraphDvcFontBase *font) { return cFontTable::Append(font); }

tStatus cGraphDvcBase::ReadFontTable(cBinaryFileBase &file) { return cFontTable::Read(file); }

cRectangl *cGraphDvcBase::GetGlyphBox(char16_t c, uint16_t font) {
    return cRectangl::Temp(0, 0, MeasureCharWidth(c, font), MeasureCharHeight(c, font));
}

cRectangl *cGraphDvcBase::GetCharBox(char16_t c, uint16_t font) { return GetGlyphBox(c, font); }

// Each box is copied out before the next call, so no pointer to a temporary is held across a
// second measurement.
void cGraphDvcBase::MeasureGlyph(char16_t c, uint16_t font, cRectangl &ink, cRectangl &cell) {
    ink.Assign(*GetGlyphBox(c, font));
    cell.Assign(*GetCharBox(c, font));
}

int32_t cGraphDvcBase::GetTextHeight(const char16_t *text, uint16_t font) {
    return GetTextHeightN(text, TextLength(text), font);
}

// This height and the width below ignore the text and its length: five characters also answer 8,
// where the headless device answers 40.
int32_t cGraphDvcBase::GetTextHeightN(const char16_t *, uint32_t, uint16_t) { return 10; }

int32_t cGraphDvcBase::GetTextWidthN(const char16_t *, uint32_t, uint16_t) { return 8; }

int32_t cGraphDvcBase::GetTextWidth(const char16_t *text, uint16_t font) {
    return GetTextWidthN(text, TextLength(text), font);
}

uint16_t cGraphDvcBase::FindFont(const char16_t *, int16_t, int16_t) { return kFontNone; }

tStatus cGraphDvcBase::AddFontFile(const char16_t *) { return RC_FAIL; }

// Answers kFontNone only when the index has no table entry; when no font of the scaled height is
// found, the unscaled index comes back.
uint16_t cGraphDvcBase::GetScaledFont(uint16_t index, float factor) {
    if (factor == 1.0f) return index;
    sFontInfo info;
    if (cFontTable::GetInfo(index, info) == kFontNone) return kFontNone;
    // Rounds towards zero and keeps the sign: height -13 at factor 1.5 gives -19.
    auto height = static_cast<int16_t>(std::trunc(double(info.height) * factor));
    std::u16string face = info.face;
    uint16_t found = FindFont(face.c_str(), height, info.flags);
    return found == kFontNone ? index : found;
}

uint16_t cGraphDvcBase::SelectFont(uint16_t index) { return SelectFontScaled(index, zoomY); }

uint16_t cGraphDvcBase::SelectFontScaled(uint16_t index, float) {
    uint16_t previous = currentFont;
    if (index == kFontKeep || index == currentFont) return previous;
    // Resolved after the test for an unchanged index, so the default is stored as a real index,
    // never as kFontDefault.
    if (index == kFontDefault) index = static_cast<uint16_t>(defaultFont);
    // kFontNone deselects. An index past the end of the table leaves the selection as it was, and
    // the answer does not tell the caller so.
    if (index == kFontNone || index < cFontTable::GetCount()) currentFont = index;
    return previous;
}

int32_t cGraphDvcBase::SetBackgroundMode(int32_t mode) {
    int32_t old = backgroundMode;
    backgroundMode = mode;
    return old;
}

uint16_t cGraphDvcBase::GetDefaultFont() { return static_cast<uint16_t>(defaultFont); }
uint16_t cGraphDvcBase::GetCurrentFont() { return currentFont; }

// A missing font gives the default and a font of negative height is taken as it is. Any other
// height is replaced by the plain text font, or kept when there is none.
uint16_t cGraphDvcBase::GetUsableFont(uint16_t index) {
    cGraphDvcFontBase *font = cFontTable::GetFont(index);
    if (!font) return GetDefaultFont();
    if (font->GetHeight() < 0) return index;
    const uint16_t found = FindTextFont();
    return found != kFontNone ? found : index;
}

bool cGraphDvcBase::IsFontInstalled(const char16_t *) { return true; }

uint16_t cGraphDvcBase::FindInstalledFont(const char16_t *face, int16_t height, int16_t flags) {
    if (!face || !IsFontInstalled(face)) return kFontNone;
    // The lookup answers some installed family whatever the face asked, so
    // only a font of the asked face is taken.
    const uint16_t found = FindFont(face, height, flags);
    cGraphDvcFontBase *font = cFontTable::GetFont(found);
    return font && EqualsIgnoringCase(font->GetFace(), face) ? found : kFontNone;
}

uint16_t cGraphDvcBase::FindTextFont() {
    // The order is the preference: the second face is tried only when the first gives no entry.
    for (const char16_t *face : {u"arial", u"times"}) {
        const uint16_t found = FindInstalledFont(face, -13, 0);
        if (found != kFontNone) return found;
    }
    return kFontNone;
}

void cGraphDvcBase::SetDefaultTextFont() {
    const uint16_t font = FindTextFont();
    if (font != kFontNone) SetDefaultFont(font);
}

// Also makes the font current, directly: the index is not checked against the table and
// SelectFontScaled does not run.
uint16_t cGraphDvcBase::SetDefaultFont(uint16_t index) {
    uint16_t previous = static_cast<uint16_t>(defaultFont);
    defaultFont = static_cast<int16_t>(index);
    currentFont = index;
    return previous;
}

int32_t cGraphDvcBase::GetMouseX() { return mouseX; }
int32_t cGraphDvcBase::GetMouseY() { return mouseY; }
float cGraphDvcBase::GetZoomX() { return zoomX; }
float cGraphDvcBase::GetZoomY() { return zoomY; }

tStatus cGraphDvcBase::LogMousePos() {
    if (!gOpSys) return RC_FAIL;
    return gOpSys->Log().LogMouse(mouseX, mouseY);
}

int32_t cGraphDvcBase::SetLineWidth(int32_t width) {
    int32_t old = lineWidth;
    lineWidth = width;
    if (openCount > 0) firstPen.width = secondPen.width = PenPixelWidth(width, zoomX, zoomY);
    return old;
}

// The style code sits in the low bits of each pen's style word.
int32_t cGraphDvcBase::SetLineStyle(int32_t style) {
    int32_t old = lineStyle;
    lineStyle = style;
    uint32_t code = PenStyleCode(style);
    // Only the low four bits are replaced: 0x10002 with code 1 becomes 0x10001.
    firstPen.style = (firstPen.style & ~0xFu) | code;
    secondPen.style = (secondPen.style & ~0xFu) | code;
    return old;
}

tStatus cGraphDvcBase::SetSize(int32_t width, int32_t height) {
    deviceRect.SetSize(width, height);
    return RC_OK;
}

// The pens follow the zoom: the width is applied again.
float cGraphDvcBase::SetZoomX(float zoom) {
    float old = zoomX;
    zoomX = zoom;
    // An override may ignore a width equal to the current one, as the headless device does, so the
    // width goes to 0 and back to make the pens take the new zoom.
    int32_t width = SetLineWidth(0);
    SetLineWidth(width);
    return old;
}

// The font size, the pens and the caret height follow the zoom.
float cGraphDvcBase::SetZoomY(float zoom) {
    float old = zoomY;
    zoomY = zoom;
    // The same detour for the font: kFontNone is selected and the old index put back. The new
    // zoomY must already be stored, since SelectFont passes it on.
    uint16_t font = SelectFont(kFontNone);
    SelectFont(font);
    int32_t width = SetLineWidth(0);
    SetLineWidth(width);
    CreateCaret(caretX, caretY, caretWidth, caretHeight);
    return old;
}

tColour cGraphDvcBase::SetTextColour(tColour colour) {
    tColour old = textColour;
    textColour = colour;
    return old;
}

tStatus cGraphDvcBase::DrawChar(char16_t c, int32_t x, int32_t y, uint16_t font) {
    // The character has no terminator after it, so DrawChars must go by the count of 1.
    return DrawChars(&c, 1, x, y, font);
}

int32_t cGraphDvcBase::DrawTextLines(int32_t x, int32_t y, int32_t width, int32_t, const char16_t *text) {
    if (!text) return y;
    // Measures with kFontKeep, as the drawing below does, so lines are wrapped by the widths of
    // the font they are drawn in.
    auto measure = [this](const char16_t *t, uint32_t n) { return GetTextWidthN(t, n, kFontKeep); };
    std::vector<sTextLine> lines = WrapTextLines(text, width, measure);
    for (size_t i = 0; i < lines.size(); i++) {
        // An empty line (two line feeds in a row) is as tall as a blank:
        // the extent of no characters has no height on some devices.
        if (i > 0) {
            const sTextLine &previous = lines[i - 1];
            y += previous.length ? GetTextHeightN(text + previous.start, previous.length, kFontKeep)
                                 : GetTextHeightN(u" ", 1, kFontKeep);
        }
        DrawChars(text + lines[i].start, lines[i].length, x, y, kFontKeep);
    }
    return y;
}

// Goes through the virtual GetTextWidthN, so a device that overrides it changes this answer and
// the base GetGlyphBox too.
int32_t cGraphDvcBase::MeasureCharWidth(char16_t c, uint16_t font) { return GetTextWidthN(&c, 1, font); }

int32_t cGraphDvcBase::MeasureCharHeight(char16_t c, uint16_t font) { return GetTextHeightN(&c, 1, font); }
