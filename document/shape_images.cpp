/*
 * Keeps one picture per class id in the table gShapeImages and draws, measures and describes
 * symbols from it. A symbol asks for the image of its type id and passes its own position; the
 * image turns that into edges or into a blit or glyph on the window, once TakeDraw has let the
 * draw through. Bitmaps are placed by their hot spot, glyphs by their origin and a measured ink
 * box. The table is created, given its id range and allocated, in that order, before SetForClass
 * can store an image. The glyph images share one music font index and face name.
 */
#include "document/shape_images.h"

#include <ostream>

#include "foundation/char_string.h"
#include "foundation/escaped_text.h"
#include "foundation/text_util.h"
#include "platform/op_sys_base.h"
#include "ui/graph_dvc.h"

lcIndexBuf<cShapeImg> *gShapeImages = nullptr;
// Shared by the glyph images and read at draw time, so a SetMusicFont call on one image changes
// the font the others are drawn in too.
uint16_t gMusicFontIndex = kFontNone;
std::u16string gMusicFontName;

namespace {

// Edges are sums of a position and offsets; they wrap as 32-bit values
// rather than overflow.
int32_t Sum(int64_t v) { return static_cast<int32_t>(v); }

// The table, or null after an "Invalid object" report.
lcIndexBuf<cShapeImg> *Table() {
    if (!gShapeImages) cPObjBase::ErrorInvalidObject();
    return gShapeImages;
}

// The step through uint16_t keeps negative ids within 16 bits: -1 becomes key 65535, not
// 4294967295, which would stretch the table's range enormously.
uint32_t KeyOf(int16_t classId) { return uint32_t(uint16_t(classId)); }

bool HasEntry(const cIndexBuf &table, uint32_t key) {
    return table.IsAllocated() && key >= table.MinKey() && key <= table.MaxKey();
}

// The middle of an extent, halved towards zero.
int32_t Middle(int32_t from, int32_t extent) { return Sum(int64_t(from) + extent / 2); }

}  // namespace

// ---- cShapeImg ----

void cShapeImg::SetGeometry(int32_t newWidth, int32_t newHeight, int32_t newHotX, int32_t newHotY) {
    width = newWidth;
    height = newHeight;
    hotX = newHotX;
    hotY = newHotY;
}

void cShapeImg::DrawFromTopLeft(int32_t px, int32_t py, cGraphDvc *window) {
    // DrawPicture expects the hot spot's position, so the hot spot is added first. With px 10 and
    // hotX 4 it gets 14, and a bitmap image subtracts the 4 again and blits at 10.
    DrawPicture(Sum(int64_t(px) + hotX), Sum(int64_t(py) + hotY), window);
}

void cShapeImg::WriteKind(std::ostream &stream) { stream << "vector"; }

cRectangl *cShapeImg::GetHotSpotRect() { return cRectangl::Temp(hotX, hotY, width, height); }

cRectangl *cShapeImg::GetDrawRect(int32_t px, int32_t py) {
    // The size comes from the virtual getters, so a glyph answers its ink extents plus 2 here,
    // while a bitmap answers its plain width and height.
    return cRectangl::Temp(LeftAt(px), TopAt(py), GetWidth(), GetHeight());
}

// With width 10, hotX 4 and px 100 the picture covers 96 to 105; RightAt answers 106 and LeftAt
// 95, one unit outside on either side.
int32_t cShapeImg::RightAt(int32_t px) { return Sum(int64_t(px) + width - hotX); }
int32_t cShapeImg::BottomAt(int32_t py) { return Sum(int64_t(py) + height - hotY); }
int32_t cShapeImg::LeftAt(int32_t px) { return Sum(int64_t(px) - hotX - 1); }
int32_t cShapeImg::TopAt(int32_t py) { return Sum(int64_t(py) - hotY - 1); }

cGraphDvc *cShapeImg::TakeDraw(cGraphDvc *window) {
    // The device is checked before the budget, so a null window is reported even when no draws are
    // left and costs none. A spent budget ends the draw without a report.
    if (!window) {
        cPObjBase::ErrorInvalidDevice();
        return nullptr;
    }
    if (gDrawBudget == 0) return nullptr;
    --gDrawBudget;
    return window;
}

// ---- the table ----

void cShapeImg::CreateTable() {
    if (!gShapeImages) gShapeImages = new lcIndexBuf<cShapeImg>;
}

void cShapeImg::ReserveTableIds(int16_t firstId, int16_t lastId) {
    if (Table()) gShapeImages->Reserve(KeyOf(firstId), KeyOf(lastId));
}

void cShapeImg::AllocateTable() {
    if (Table()) gShapeImages->Allocate();
}

bool cShapeImg::TableAllocated() { return Table() && gShapeImages->IsAllocated(); }

void cShapeImg::SetForClass(int16_t classId, cShapeImg *image) {
    if (!Table()) {
        delete image;
        return;
    }
    const uint32_t key = KeyOf(classId);
    if (!HasEntry(*gShapeImages, key)) {
        // Before the entries exist this only widens the range; after, the
        // table reports the id it cannot hold.
        gShapeImages->Set(key, nullptr);
        delete image;
        return;
    }
    // The old image is fetched before the entry is overwritten and deleted only afterwards, so the
    // entry never points at a deleted image. Storing the same pointer again must not delete it,
    // hence the comparison.
    auto *replaced = static_cast<cShapeImg *>(gShapeImages->Get(key));
    gShapeImages->Set(key, image);
    if (replaced != image) delete replaced;
}

cShapeImg *cShapeImg::ForClass(int16_t classId) {
    return Table() ? static_cast<cShapeImg *>(gShapeImages->Get(KeyOf(classId))) : nullptr;
}

cShapeImg *cShapeImg::FindForClass(int16_t classId) {
    const uint32_t key = KeyOf(classId);
    // Testing the range here keeps Get from being asked for a key it would report.
    if (!gShapeImages || !HasEntry(*gShapeImages, key)) return nullptr;
    return static_cast<cShapeImg *>(gShapeImages->Get(key));
}

void cShapeImg::DeleteTable() {
    if (!gShapeImages) return;
    if (gShapeImages->IsAllocated()) {
        // The 64-bit counter lets the loop end even if MaxKey is the largest 32-bit value, where a
        // 32-bit counter would wrap to 0 and go on.
        for (uint64_t key = gShapeImages->MinKey(); key <= gShapeImages->MaxKey(); ++key) {
            auto *image = static_cast<cShapeImg *>(gShapeImages->Get(uint32_t(key)));
            gShapeImages->Set(uint32_t(key), nullptr);
            delete image;
        }
    }
    delete gShapeImages;
    gShapeImages = nullptr;
}

// ---- cShapeImgBitMap ----

void cShapeImgBitMap::DrawPicture(int32_t px, int32_t py, cGraphDvc *window) {
    // A missing bitmap returns before TakeDraw and so uses up no draw. A null window is let
    // through on purpose, so that TakeDraw still reports it.
    if (window && !bitmap) return;
    if (cGraphDvc *w = TakeDraw(window))
        w->DrawBitmap(bitmap, Sum(int64_t(px) - hotX), Sum(int64_t(py) - hotY), width, height);
}

void cShapeImgBitMap::WriteKind(std::ostream &stream) {
    stream << "icon " << width << ", " << height << ", " << hotX << ", " << hotY;
}

tBitmapHandle cShapeImgBitMap::SetBitmap(tBitmapHandle newBitmap, int32_t newWidth, int32_t newHeight,
                                         int32_t newHotX, int32_t newHotY) {
    bitmap = newBitmap;
    SetGeometry(newWidth, newHeight, newHotX, newHotY);
    return bitmap;
}

// ---- cShapeBmpFont ----

cShapeBmpFont::cShapeBmpFont(tBitmapHandle bitmap, int32_t width, int32_t height, int32_t hotX, int32_t hotY,
                             char16_t glyph, uint16_t font, cGraphDvc *window)
    : cShapeImgBitMap(bitmap, width, height, hotX, hotY), glyph(glyph) {
    // Measuring has to come first, because the hot spot may be taken from the ink box it fills.
    // Making an image therefore also changes the shared music font. Ink from x -3 with width 7
    // gives a hotX of -3 + 3 = 0; without a window the ink box is still all zero, and so is a hot
    // spot taken from it.
    cShapeBmpFont::SetMusicFont(font, window);
    if (this->hotX == kHotSpotFromInk) this->hotX = Middle(inkBox.x, inkBox.width);
    if (this->hotY == kHotSpotFromInk) this->hotY = Middle(inkBox.y, inkBox.height);
}

uint16_t cShapeBmpFont::SetMusicFont(uint16_t font, cGraphDvc *window) {
    const uint16_t previous = gMusicFontIndex;
    gMusicFontIndex = font;
    // Only this image is measured again; other glyph images keep the boxes of their last
    // measurement. Without a window the font index changes but this image's boxes stay as they
    // were.
    if (window) window->MeasureGlyph(glyph, font, inkBox, cellBox);
    return previous;
}

namespace {

// A glyph drawn without painting its cell's background, which would cover
// the staff lines behind it.
void DrawGlyph(cGraphDvc &window, char16_t glyph, int32_t px, int32_t py) {
    constexpr int32_t kTransparent = 2;
    const int32_t previous = window.SetBackgroundMode(kTransparent);
    window.DrawChar(glyph, px, py, gMusicFontIndex);
    window.SetBackgroundMode(previous);
}

}  // namespace

void cShapeBmpFont::DrawAt(int32_t px, int32_t py, cGraphDvc *window) {
    if (cGraphDvc *w = TakeDraw(window)) DrawGlyph(*w, glyph, px, py);
}

void cShapeBmpFont::DrawFromTopLeft(int32_t px, int32_t py, cGraphDvc *window) {
    cGraphDvc *w = TakeDraw(window);
    if (!w) return;
    // A bitmap already starts at its corner. A glyph is drawn from its origin, so the ink offset
    // is taken off: with inkBox.x -2 and px 10 the origin goes to 12 and the ink starts at 10.
    if (bitmap)
        w->DrawBitmap(bitmap, px, py, width, height);
    else
        DrawGlyph(*w, glyph, Sum(int64_t(px) - inkBox.x), Sum(int64_t(py) - inkBox.y));
}

void cShapeBmpFont::WriteKind(std::ostream &stream) {
    // When there is no gOpSys, or its conversion answers null, the face is written through
    // NarrowAscii instead.
    const char *face = gOpSys ? gOpSys->ToAnsiText(gMusicFontName.c_str()) : nullptr;
    stream << "font, " << EscapeCharText(glyph) << ", \"" << (face ? std::string(face) : NarrowAscii(gMusicFontName))
           << '"';
    for (const cRectangl *box : {&cellBox, &inkBox})
        stream << ", " << box->x << ", " << box->y << ", " << box->width << ", " << box->height;
}

cRectangl *cShapeBmpFont::GetPictureRect() {
    return bitmap ? GetHotSpotRect() : cRectangl::TempCopy(inkBox);
}

// A glyph that was never measured has an empty ink box and answers 2 for both extents.
int32_t cShapeBmpFont::GetWidth() { return Sum(int64_t(inkBox.width) + 2); }
int32_t cShapeBmpFont::GetHeight() { return Sum(int64_t(inkBox.height) + 2); }

// The edges follow the ink box, not the bitmap size. With inkBox.x 1, ink width 8, hotX 5 and px
// 100, RightAt answers 104 and LeftAt 95, which is 10 units counting both ends and agrees with
// GetWidth.
int32_t cShapeBmpFont::RightAt(int32_t px) { return Sum(int64_t(px) + inkBox.x + inkBox.width - hotX); }
int32_t cShapeBmpFont::BottomAt(int32_t py) { return Sum(int64_t(py) + inkBox.y + inkBox.height - hotY); }
int32_t cShapeBmpFont::LeftAt(int32_t px) { return Sum(int64_t(px) + inkBox.x - hotX - 1); }
int32_t cShapeBmpFont::TopAt(int32_t py) { return Sum(int64_t(py) + inkBox.y - hotY - 1); }

void cShapeBmpFont::SetFontName(const char16_t *face) { gMusicFontName = face ? face : u""; }

const char16_t *cShapeBmpFont::FontName() { return TempStringOf(gMusicFontName); }

// ---- symbols drawn from images ----

int32_t cCommonShapes::GetHotSpotX() {
    // The image is looked up on every call, so a picture exchanged in the table takes effect at
    // once and no pointer to a deleted one is kept. The other geometry getters work the same way.
    cShapeImg *image = GetOwnShapeImage();
    return image ? image->GetHotSpotX() : ShapeObject::GetHotSpotX();
}

int32_t cCommonShapes::GetHotSpotY() {
    cShapeImg *image = GetOwnShapeImage();
    return image ? image->GetHotSpotY() : ShapeObject::GetHotSpotY();
}

int32_t cCommonShapes::GetLeft() {
    cShapeImg *image = GetOwnShapeImage();
    return image ? image->LeftAt(x) : ShapeObject::GetLeft();
}

int32_t cCommonShapes::GetTop() {
    cShapeImg *image = GetOwnShapeImage();
    return image ? image->TopAt(y) : ShapeObject::GetTop();
}

int32_t cCommonShapes::GetRight() {
    cShapeImg *image = GetOwnShapeImage();
    return image ? image->RightAt(x) : ShapeObject::GetRight();
}

int32_t cCommonShapes::GetBottom() {
    cShapeImg *image = GetOwnShapeImage();
    return image ? image->BottomAt(y) : ShapeObject::GetBottom();
}

void cCommonShapes::DrawWith(cShapeImg *image) {
    // A symbol without an image returns here before TakeDraw, so it uses up no draw and a missing
    // score window goes unreported for it.
    if (image) image->DrawAt(x, y, gCurrentScoreWindow);
}

cPObjPoint *cCommonShapes::Draw() {
    DrawWith(GetOwnShapeImage());
    return this;
}

void cCommonShapes::DrawImage(int16_t classId) { DrawWith(GetShapeImage(classId)); }

cRectangl *cCommonShapes::GetImageBounds() {
    cShapeImg *image = GetOwnShapeImage();
    // The image's rectangle is relative to the picture and ignores the symbol's x and y; only the
    // fallback answers the symbol's own bounds.
    return image ? image->GetImageRect() : GetBounds();
}

void cCommonShapeImg::ExportImageKind(std::ostream &stream) {
    if (cShapeImg *image = GetOwnShapeImage())
        image->WriteKind(stream);
    else
        cCommonShapes::ExportImageKind(stream);
}
