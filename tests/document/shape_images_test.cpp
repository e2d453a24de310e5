// Shape images: where bitmaps and glyphs are drawn and what edges they give
// a symbol, the hot spot taken from a glyph's ink, the picture kinds of the
// text form, the draw budget and the missing window, the table of images by
// class id, and the symbols that draw from it.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/shape_images.h"
#include "tests/document/measuring_window.h"
#include "tests/document/symbol_fixture.h"
#include "ui/graph_dvc.h"

namespace {

using test::RaisedErrors;
using test::SymbolTest;

// One drawing call a window received.
struct sDrawn {
    std::string what;  // "bitmap" or "glyph"
    int32_t x, y;
    int32_t w = 0, h = 0;  // bitmaps
    char16_t glyph = 0;    // glyphs
    uint16_t font = 0;
    int32_t backgroundMode = 0;  // at the call

    // Every field counts, so an expected bitmap needs glyph and font 0, and an expected glyph
    // needs size 0 by 0.
    bool operator==(const sDrawn &) const = default;
};

// GoogleTest finds this by argument lookup and uses it in failure messages; the glyph is printed
// in hex, the rest in decimal.
void PrintTo(const sDrawn &d, std::ostream *os) {
    *os << d.what << " at " << d.x << "," << d.y << " size " << d.w << "x" << d.h << " glyph " << std::hex
        << int(d.glyph) << std::dec << " font " << d.font << " background " << d.backgroundMode;
}

// The expected record of a blit. The background mode is a parameter because bitmap drawing leaves
// it as the window has it.
sDrawn Bitmap(int32_t x, int32_t y, int32_t w, int32_t h, int32_t backgroundMode) {
    return {"bitmap", x, y, w, h, 0, 0, backgroundMode};
}
// The expected record of a glyph. The closing 2 is the background mode that glyph images set for
// the call, whatever the window had before.
sDrawn Glyph(int32_t x, int32_t y, char16_t glyph, uint16_t font) { return {"glyph", x, y, 0, 0, glyph, font, 2}; }

// A score window that notes the bitmaps and glyphs asked of it, and the
// background mode set for them, instead of drawing: the same in both builds,
// whatever the window system makes of the handles.
class cDrawingWindow : public test::cMeasuringWindow {
public:
    // The handle is not looked at, which is what lets the fixture pass a made-up one.
    tStatus DrawBitmap(tBitmapHandle bitmap, int32_t x, int32_t y, int32_t w, int32_t h) override {
        drawn.push_back(Bitmap(x, y, w, h, backgroundMode));
        return RC_OK;
    }
    tStatus DrawChars(const char16_t *text, uint32_t n, int32_t x, int32_t y, uint16_t font) override {
        // Text that is not exactly one character long is noted as glyph 0, which matches no
        // expected glyph, so a call with a longer string fails the comparison.
        drawn.push_back({"glyph", x, y, 0, 0, n == 1 ? text[0] : char16_t(0), font, backgroundMode});
        return RC_OK;
    }
    // Returns the previous mode, which an image needs to restore it after drawing.
    int32_t SetBackgroundMode(int32_t mode) override { return std::exchange(backgroundMode, mode); }
    // Hands over the calls and empties the list, so each check sees only what was drawn since the
    // last one.
    std::vector<sDrawn> Take() { return std::exchange(drawn, {}); }

private:
    std::vector<sDrawn> drawn;
};

// A geometry without a picture of its own: it notes where it was asked to
// draw its picture, and counts its instances so that a test sees which the
// table deleted.
class cVectorImage : public cShapeImg {
public:
    // The hot spot defaults to the top left corner of a 10 by 10 picture; tests of the table use
    // the defaults because there only the instance count matters.
    cVectorImage(int32_t w = 10, int32_t h = 10, int32_t hx = 0, int32_t hy = 0) : cShapeImg(w, h, hx, hy) {
        ++live;
    }
    ~cVectorImage() override { --live; }
    void DrawPicture(int32_t px, int32_t py, cGraphDvc *window) override {
        // Notes the point as passed in, which is where the hot spot goes and not the top left
        // corner. It does not look at the draw budget.
        pictures.push_back({px, py});
        windows.push_back(window);
    }

    // Shared by all tests in the program run; TearDown checks it and sets it back.
    static inline int live = 0;
    std::vector<std::pair<int32_t, int32_t>> pictures;
    std::vector<cGraphDvc *> windows;
};

// Collects the text of WriteKind, so that it can be compared as a string.
std::string KindOf(cShapeImg &image) {
    std::ostringstream out;
    image.WriteKind(out);
    return out.str();
}

struct sEdges {
    int32_t left, top, right, bottom;
    bool operator==(const sEdges &) const = default;
};
void PrintTo(const sEdges &e, std::ostream *os) {
    *os << "left " << e.left << " top " << e.top << " right " << e.right << " bottom " << e.bottom;
}
// The image is asked for each edge by itself: left and right depend on x alone, top and bottom on
// y alone.
sEdges ImageEdgesAt(cShapeImg &image, int32_t x, int32_t y) {
    return {image.LeftAt(x), image.TopAt(y), image.RightAt(x), image.BottomAt(y)};
}
// The same form for a rectangle, whose right and bottom are its last column and row: one that
// starts at 93 and is 12 wide ends at 104.
sEdges ImageEdgesAt(const cRectangl &r) { return {r.Left(), r.Top(), r.Right(), r.Bottom()}; }

constexpr char16_t kRestGlyph = 0xD160;
constexpr char16_t kClefGlyph = 0xD17E;
constexpr uint16_t kMusicFont = 7;

class ShapeImageTest : public SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        // The window is a member, so it outlives TearDown and the symbols a test deletes.
        cPObjBase::SetCurrentWindow(&window);
        // The font name and index are global and would otherwise carry over from the test before.
        cShapeBmpFont::SetFontName(nullptr);
        gMusicFontIndex = kFontNone;
        // The first box is the ink, the second the cell, each as x, y, width and height from the
        // glyph's origin. A negative y lies above the origin.
        window.SetBoxes(kRestGlyph, cRectangl(2, -18, 9, 10), cRectangl(0, -20, 12, 26));
        window.SetBoxes(kClefGlyph, cRectangl(1, -40, 20, 56), cRectangl(0, -42, 24, 60));
    }
    void TearDown() override {
        // This has to come before the count: several tests leave images in the table, and they are
        // gone only once the base class has cleaned up.
        SymbolTest::TearDown();
        EXPECT_EQ(cVectorImage::live, 0) << "images left alive";
        // Set back after a failure too, so that one leak does not fail every later test.
        cVectorImage::live = 0;
    }

    cDrawingWindow window;
    // Never drawn for real: the window only notes it.
    tBitmapHandle bitmap = reinterpret_cast<tBitmapHandle>(&window);
};

TEST_F(ShapeImageTest, ABitmapIsBlittedWithItsHotSpotOnThePositionInsideItsEdges) {
    cShapeImgBitMap image(bitmap, 12, 20, 6, 15);
    image.DrawAt(100, 200, &window);
    // The corner given here is the position less the hot spot, 100 - 6 and 200 - 15, so all three
    // calls must blit to the same place.
    image.DrawFromTopLeft(94, 185, &window);
    image.DrawPicture(100, 200, &window);
    const int32_t mode = window.GetBackgroundMode();
    EXPECT_EQ(window.Take(), (std::vector<sDrawn>{Bitmap(94, 185, 12, 20, mode), Bitmap(94, 185, 12, 20, mode),
                                                  Bitmap(94, 185, 12, 20, mode)}));

    // The edges lie one pixel outside the picture. The bitmap covers columns 94 to 105 and rows
    // 185 to 204, which gives 93 and 106, 184 and 205.
    EXPECT_EQ(ImageEdgesAt(image, 100, 200), (sEdges{93, 184, 106, 205}));
    // The draw rectangle starts at the left and top edges but has the bitmap's size: 93 + 12 - 1 =
    // 104 and 184 + 20 - 1 = 203.
    EXPECT_EQ(ImageEdgesAt(*image.GetDrawRect(100, 200)), (sEdges{93, 184, 104, 203}));
    // These rectangles are no places on the window: x and y hold the hot spot, width and height
    // the size.
    EXPECT_TRUE(image.GetHotSpotRect()->IsEqual(cRectangl(6, 15, 12, 20)));
    EXPECT_TRUE(image.GetImageRect()->IsEqual(cRectangl(6, 15, 12, 20)));
    EXPECT_TRUE(image.GetPictureRect()->IsEqual(cRectangl(6, 15, 12, 20)));
    EXPECT_EQ(image.GetWidth(), 12);
    EXPECT_EQ(image.GetHeight(), 20);
    EXPECT_EQ(image.GetOffsetX(), 6);
    EXPECT_EQ(image.GetHotSpotX(), 6);
    EXPECT_EQ(image.GetHotSpotY(), 15);
}

TEST_F(ShapeImageTest, SetBitmapAndSetGeometryReplaceWhatIsDrawn) {
    cShapeImgBitMap image(nullptr, 12, 20, 6, 15);
    // The image had no bitmap before, so the handle returned is the new one and not the one
    // replaced.
    EXPECT_EQ(image.SetBitmap(bitmap, 32, 20, 16, 10), bitmap);
    EXPECT_EQ(image.GetBitmap(), bitmap);
    image.DrawAt(50, 50, &window);
    // Only size and hot spot change and the bitmap stays, so the second blit goes to 50 - 6 = 44
    // and 50 - 4 = 46 with the new size.
    image.SetGeometry(12, 8, 6, 4);
    image.DrawAt(50, 50, &window);
    EXPECT_EQ(window.Take(), (std::vector<sDrawn>{Bitmap(34, 40, 32, 20, window.GetBackgroundMode()),
                                                  Bitmap(44, 46, 12, 8, window.GetBackgroundMode())}));
    EXPECT_EQ(ImageEdgesAt(image, 50, 50), (sEdges{43, 45, 56, 54}));
}

TEST_F(ShapeImageTest, AnImageWithoutABitmapDrawsNothingAndReportsNothing) {
    cShapeImgBitMap image(nullptr, 12, 20, 6, 15);
    // An arbitrary value above 0: an image with nothing to draw must not spend any of it.
    gDrawBudget = 5;
    RaisedErrors errors;
    image.DrawAt(100, 200, &window);
    image.DrawFromTopLeft(100, 200, &window);
    EXPECT_TRUE(window.Take().empty());
    EXPECT_EQ(errors.Count(), 0);
    EXPECT_EQ(gDrawBudget, 5u);
}

TEST_F(ShapeImageTest, AGeometryDrawsItsPictureFromTheHotSpot) {
    cVectorImage image(12, 20, 6, 15);
    image.DrawAt(100, 200, &window);
    // DrawPicture wants the hot spot, so the hot spot is added to the corner: 94 + 6 = 100 and 185
    // + 15 = 200.
    image.DrawFromTopLeft(94, 185, &window);
    EXPECT_EQ(image.pictures, (std::vector<std::pair<int32_t, int32_t>>{{100, 200}, {100, 200}}));
    EXPECT_EQ(image.windows, (std::vector<cGraphDvc *>{&window, &window}));
    EXPECT_EQ(ImageEdgesAt(image, 100, 200), (sEdges{93, 184, 106, 205}));
}

TEST_F(ShapeImageTest, AGlyphMeasuredWithAHotSpotFromItsInkIsCentredOnTheInk) {
    struct sCase {
        const char *name;
        cRectangl ink;
        int32_t hotX, hotY;      // as given
        int32_t wantX, wantY;    // as kept
    };
    // Each axis is decided by itself. Only this value asks for the ink's centre; 0 and negative
    // numbers are ordinary hot spots and are kept.
    constexpr int32_t kInk = cShapeBmpFont::kHotSpotFromInk;
    // The centre is the ink's start plus half its extent in whole numbers: 2 + 9 / 2 = 6 and -18 +
    // 10 / 2 = -13. In the last case -9 + 5 / 2 = -7 and -7 + 3 / 2 = -6.
    const sCase cases[] = {
        {"both from the ink", cRectangl(2, -18, 9, 10), kInk, kInk, 6, -13},
        {"only x from the ink", cRectangl(2, -18, 9, 10), kInk, 3, 6, 3},
        {"only y from the ink", cRectangl(2, -18, 9, 10), -4, kInk, -4, -13},
        {"neither", cRectangl(2, -18, 9, 10), 0, 0, 0, 0},
        {"odd extents halve towards zero", cRectangl(-9, -7, 5, 3), kInk, kInk, -7, -6},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes must be set before the image is made, because the constructor measures the
        // glyph.
        window.SetBoxes(u'r', c.ink, cRectangl(0, -20, 12, 26));
        cShapeBmpFont image(nullptr, 0, 0, c.hotX, c.hotY, u'r', kMusicFont, &window);
        EXPECT_EQ(image.GetHotSpotX(), c.wantX);
        EXPECT_EQ(image.GetHotSpotY(), c.wantY);
        EXPECT_EQ(image.GetOffsetX(), c.wantX);
    }
}

TEST_F(ShapeImageTest, AGlyphTakesItsEdgesAndSizeFromItsInk) {
    cShapeBmpFont image(nullptr, 0, 0, cShapeBmpFont::kHotSpotFromInk, cShapeBmpFont::kHotSpotFromInk, kRestGlyph,
                        kMusicFont, &window);
    // Making a glyph image also sets the global font index, which SetUp had put to kFontNone.
    EXPECT_EQ(gMusicFontIndex, kMusicFont);
    // One measure gives both boxes.
    EXPECT_EQ(window.fontsMeasured, (std::vector<uint16_t>{kMusicFont}));
    EXPECT_EQ(image.GetGlyph(), kRestGlyph);
    // Hot spot (6, -13): the ink, 9 x 10 from (2, -18) of the origin, is
    // centred on the position.
    EXPECT_EQ(ImageEdgesAt(image, 100, 200), (sEdges{95, 194, 105, 205}));
    // The ink's 9 by 10 plus the one pixel on either side that the edges add.
    EXPECT_EQ(image.GetWidth(), 11);
    EXPECT_EQ(image.GetHeight(), 12);
    // The draw rectangle runs from edge to edge.
    EXPECT_EQ(ImageEdgesAt(*image.GetDrawRect(100, 200)), (sEdges{95, 194, 105, 205}));
    EXPECT_TRUE(image.GetImageRect()->IsEqual(cRectangl(2, -18, 9, 10)));
    EXPECT_TRUE(image.GetPictureRect()->IsEqual(cRectangl(2, -18, 9, 10)));
    EXPECT_TRUE(image.GetCellRect()->IsEqual(cRectangl(0, -20, 12, 26)));
    // The glyph's own size and hot spot stay those of its bitmap.
    EXPECT_TRUE(image.GetHotSpotRect()->IsEqual(cRectangl(6, -13, 0, 0)));

    // With a bitmap the picture is the bitmap's.
    cShapeBmpFont withBitmap(bitmap, 32, 20, 0, 10, kRestGlyph, kMusicFont, &window);
    EXPECT_TRUE(withBitmap.GetPictureRect()->IsEqual(cRectangl(0, 10, 32, 20)));
    EXPECT_TRUE(withBitmap.GetImageRect()->IsEqual(cRectangl(2, -18, 9, 10)));
    EXPECT_EQ(withBitmap.GetWidth(), 11);
}

TEST_F(ShapeImageTest, AGlyphIsDrawnTransparentlyInTheMusicFont) {
    cShapeBmpFont image(nullptr, 0, 0, 0, 0, kRestGlyph, kMusicFont, &window);
    // A mode other than the glyph's 2, so that both the change for the call and the restored value
    // can be seen.
    window.SetBackgroundMode(0);
    image.DrawAt(100, 200, &window);
    // From the top left the ink box starts at the point.
    image.DrawFromTopLeft(100, 200, &window);
    // From the top left the ink's offset is taken off the point: 100 - 2 = 98 and 200 + 18 = 218.
    // DrawAt passes its point on unchanged.
    EXPECT_EQ(window.Take(), (std::vector<sDrawn>{Glyph(100, 200, kRestGlyph, kMusicFont),
                                                  Glyph(98, 218, kRestGlyph, kMusicFont)}));
    EXPECT_EQ(window.GetBackgroundMode(), 0);

    // A glyph with a bitmap shows the bitmap from the top left, and the
    // glyph at a position.
    cShapeBmpFont clef(bitmap, 32, 20, 0, 10, kClefGlyph, kMusicFont, &window);
    clef.DrawFromTopLeft(10, 20, &window);
    clef.DrawAt(10, 20, &window);
    // DrawPicture takes the hot spot's position, so with hot spot (0, 10) the bitmap starts at 20
    // - 10 = 10, while DrawFromTopLeft put it at 20. Both blits keep the window's mode 0.
    clef.DrawPicture(10, 20, &window);
    EXPECT_EQ(window.Take(), (std::vector<sDrawn>{Bitmap(10, 20, 32, 20, 0), Glyph(10, 20, kClefGlyph, kMusicFont),
                                                  Bitmap(10, 10, 32, 20, 0)}));
}

TEST_F(ShapeImageTest, AGlyphIsMeasuredAgainInANewMusicFont) {
    cShapeBmpFont image(nullptr, 0, 0, 0, 0, kRestGlyph, kMusicFont, nullptr);
    // Nothing measured without a window.
    EXPECT_TRUE(window.fontsMeasured.empty());
    EXPECT_TRUE(image.GetImageRect()->IsEqual(cRectangl(0, 0, 0, 0)));
    // The font is chosen even when nothing can be measured yet.
    EXPECT_EQ(gMusicFontIndex, kMusicFont);

    // Returns the font used until now and measures at once in the window given, which fills both
    // boxes.
    EXPECT_EQ(image.SetMusicFont(9, &window), kMusicFont);
    EXPECT_EQ(gMusicFontIndex, 9);
    EXPECT_EQ(window.fontsMeasured, (std::vector<uint16_t>{9}));
    EXPECT_TRUE(image.GetImageRect()->IsEqual(cRectangl(2, -18, 9, 10)));
    EXPECT_TRUE(image.GetCellRect()->IsEqual(cRectangl(0, -20, 12, 26)));
    image.DrawAt(0, 0, &window);
    EXPECT_EQ(window.Take(), (std::vector<sDrawn>{Glyph(0, 0, kRestGlyph, 9)}));

    // Without a window the font changes and the measures stay.
    EXPECT_EQ(image.SetMusicFont(11, nullptr), 9);
    EXPECT_EQ(gMusicFontIndex, 11);
    EXPECT_TRUE(image.GetImageRect()->IsEqual(cRectangl(2, -18, 9, 10)));
}

TEST_F(ShapeImageTest, EachKindWritesItsPictureKind) {
    cVectorImage vector(12, 20, 6, 15);
    cShapeImgBitMap icon(bitmap, 12, 20, 6, 15);
    // WriteKind gives the numbers of an icon even when it has no bitmap.
    cShapeImgBitMap negative(nullptr, 32, 20, -4, -10);
    cShapeBmpFont::SetFontName(u"PelmoraMusic5a");
    cShapeBmpFont font(nullptr, 0, 0, 0, 0, kRestGlyph, kMusicFont, &window);
    cShapeBmpFont quote(nullptr, 0, 0, 0, 0, u'"', kMusicFont, nullptr);
    EXPECT_EQ(KindOf(vector), "vector");
    EXPECT_EQ(KindOf(icon), "icon 12, 20, 6, 15");
    EXPECT_EQ(KindOf(negative), "icon 32, 20, -4, -10");
    // The character is written as four hex digits, then the font name, the cell box and the ink
    // box, in that order.
    EXPECT_EQ(KindOf(font), "font, \\u'\\d160', \"PelmoraMusic5a\", 0, -20, 12, 26, 2, -18, 9, 10");
    // The quote character is written as a number like any other, so it cannot end a quoted string
    // in the text. Without a window both boxes are zero.
    EXPECT_EQ(KindOf(quote), "font, \\u'\\0022', \"PelmoraMusic5a\", 0, 0, 0, 0, 0, 0, 0, 0");
}

TEST_F(ShapeImageTest, TheFontNameIsKeptAndHandedOutAsACopy) {
    EXPECT_EQ(std::u16string(cShapeBmpFont::FontName()), u"");
    cShapeBmpFont::SetFontName(u"PelmoraMusic5a");
    // Fetched before the name changes and read afterwards: it must still give the old name.
    const char16_t *name = cShapeBmpFont::FontName();
    cShapeBmpFont::SetFontName(u"Other");
    EXPECT_EQ(std::u16string(name), u"PelmoraMusic5a");
    EXPECT_EQ(std::u16string(cShapeBmpFont::FontName()), u"Other");
    EXPECT_EQ(gMusicFontName, u"Other");
    cShapeBmpFont::SetFontName(nullptr);
    EXPECT_EQ(gMusicFontName, u"");
}

TEST_F(ShapeImageTest, NoImageDrawsWithoutABudgetOrAWindow) {
    cVectorImage vector(12, 20, 6, 15);
    cShapeImgBitMap icon(bitmap, 12, 20, 6, 15);
    cShapeBmpFont glyph(nullptr, 0, 0, 0, 0, kRestGlyph, kMusicFont, &window);
    cShapeBmpFont glyphWithBitmap(bitmap, 12, 20, 6, 15, kRestGlyph, kMusicFont, &window);
    struct sDraw {
        const char *name;
        cShapeImg *image;
        // The calls go through pointers to the base class's virtual methods, so each row reaches
        // the override of its own image class.
        void (cShapeImg::*draw)(int32_t, int32_t, cGraphDvc *);
    };
    const sDraw draws[] = {
        {"bitmap at", &icon, &cShapeImg::DrawAt},
        {"bitmap from top left", &icon, &cShapeImg::DrawFromTopLeft},
        {"bitmap picture", &icon, &cShapeImg::DrawPicture},
        {"glyph at", &glyph, &cShapeImg::DrawAt},
        {"glyph from top left", &glyph, &cShapeImg::DrawFromTopLeft},
        {"glyph's bitmap from top left", &glyphWithBitmap, &cShapeImg::DrawFromTopLeft},
        {"glyph's bitmap picture", &glyphWithBitmap, &cShapeImg::DrawPicture},
    };
    // Each image goes through three rounds: no budget, no window, then both present. Only the last
    // may draw, and it spends exactly one unit.
    for (const sDraw &d : draws) {
        SCOPED_TRACE(d.name);
        // A spent budget is a normal state: the call is dropped without an error and the count
        // must not wrap below 0.
        gDrawBudget = 0;
        {
            RaisedErrors errors;
            (d.image->*d.draw)(100, 200, &window);
            EXPECT_EQ(errors.Count(), 0);
        }
        EXPECT_EQ(gDrawBudget, 0u);
        EXPECT_TRUE(window.Take().empty());

        // Above 0, so that the missing window alone stops the draw. That is reported once and
        // costs nothing.
        gDrawBudget = 2;
        {
            RaisedErrors errors;
            (d.image->*d.draw)(100, 200, nullptr);
            EXPECT_EQ(errors.Count(), 1);
            EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid device");
        }
        EXPECT_EQ(gDrawBudget, 2u);

        (d.image->*d.draw)(100, 200, &window);
        EXPECT_EQ(gDrawBudget, 1u);
        EXPECT_EQ(window.Take().size(), 1u);
    }
    // The geometry's own picture keeps the budget itself.
    gDrawBudget = 0;
    // A geometry passes the call on to its DrawPicture without looking at the budget, so this
    // picture is drawn although the budget is 0.
    vector.DrawFromTopLeft(0, 0, &window);
    EXPECT_EQ(vector.pictures.size(), 1u);
}

// ---- the table ----

TEST_F(ShapeImageTest, BeforeTheTableExistsEveryOperationReportsAndChangesNothing) {
    // The remaining checks need a program without a table; SymbolTest by itself does not make one.
    ASSERT_EQ(gShapeImages, nullptr);
    struct sOperation {
        const char *name;
        void (*run)();
    };
    const sOperation operations[] = {
        {"ReserveTableIds", [] { cShapeImg::ReserveTableIds(17, 186); }},
        {"AllocateTable", [] { cShapeImg::AllocateTable(); }},
        {"TableAllocated", [] { EXPECT_FALSE(cShapeImg::TableAllocated()); }},
        {"SetForClass", [] { cShapeImg::SetForClass(17, new cVectorImage); }},
        {"ForClass", [] { EXPECT_EQ(cShapeImg::ForClass(17), nullptr); }},
    };
    for (const sOperation &op : operations) {
        SCOPED_TRACE(op.name);
        RaisedErrors errors;
        op.run();
        EXPECT_EQ(errors.Count(), 1);
        EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid object");
        EXPECT_EQ(gShapeImages, nullptr);
        EXPECT_EQ(cVectorImage::live, 0);
    }
    RaisedErrors errors;
    // FindForClass and DeleteTable accept a missing table silently, unlike the operations above.
    EXPECT_EQ(cShapeImg::FindForClass(17), nullptr);
    cShapeImg::DeleteTable();
    EXPECT_EQ(errors.Count(), 0);
}

TEST_F(ShapeImageTest, TheTableHoldsOneImagePerClassId) {
    RaisedErrors errors;
    cShapeImg::CreateTable();
    lcIndexBuf<cShapeImg> *table = gShapeImages;
    ASSERT_NE(table, nullptr);
    // A second call keeps the existing table and whatever it holds.
    cShapeImg::CreateTable();
    EXPECT_EQ(gShapeImages, table);

    // Before the entries exist an image only widens the range.
    cShapeImg::ReserveTableIds(20, 18);
    // The range grows to 22, but there is no place yet to keep the image, so it is deleted at
    // once. Images have to be set again after AllocateTable.
    cShapeImg::SetForClass(22, new cVectorImage);
    EXPECT_EQ(cVectorImage::live, 0);
    EXPECT_FALSE(cShapeImg::TableAllocated());
    cShapeImg::AllocateTable();
    EXPECT_TRUE(cShapeImg::TableAllocated());
    EXPECT_EQ(gShapeImages->MinKey(), 18u);
    EXPECT_EQ(gShapeImages->MaxKey(), 22u);
    EXPECT_EQ(errors.Count(), 0);

    auto *first = new cVectorImage;
    auto *second = new cVectorImage;
    cShapeImg::SetForClass(18, first);
    cShapeImg::SetForClass(22, second);
    EXPECT_EQ(cShapeImg::ForClass(18), first);
    EXPECT_EQ(cShapeImg::ForClass(22), second);
    EXPECT_EQ(cShapeImg::FindForClass(22), second);
    // An id of the range without an image.
    EXPECT_EQ(cShapeImg::ForClass(20), nullptr);
    EXPECT_EQ(errors.Count(), 0);

    // A new image replaces and deletes the old; the same one stays.
    auto *third = new cVectorImage;
    // The table owns its images: first is deleted here, which leaves second and third, so first
    // must not be used from now on.
    cShapeImg::SetForClass(18, third);
    EXPECT_EQ(cVectorImage::live, 2);
    // Setting the image already stored must not delete it, or the table would keep a dangling
    // pointer.
    cShapeImg::SetForClass(18, third);
    EXPECT_EQ(cVectorImage::live, 2);
    EXPECT_EQ(cShapeImg::ForClass(18), third);
    EXPECT_EQ(errors.Count(), 0);
}

TEST_F(ShapeImageTest, IdsOutsideTheRangeAreReportedByTheTable) {
    cShapeImg::CreateTable();
    cShapeImg::ReserveTableIds(17, 186);
    cShapeImg::AllocateTable();
    // The nearest ids on either side of 17 to 186, then zero and a negative id.
    for (int16_t id : {int16_t(16), int16_t(187), int16_t(0), int16_t(-1)}) {
        SCOPED_TRACE(id);
        {
            RaisedErrors errors;
            EXPECT_EQ(cShapeImg::ForClass(id), nullptr);
            EXPECT_EQ(errors.Count(), 1);
            EXPECT_EQ(errors.LastText(), u"Error in IndexBuf: Invalid index");
        }
        {
            RaisedErrors errors;
            // The rejected image is deleted here too, so a caller gives it up whatever the
            // outcome.
            cShapeImg::SetForClass(id, new cVectorImage);
            EXPECT_EQ(errors.Count(), 1);
            EXPECT_EQ(errors.LastText(), u"Error in IndexBuf: Invalid index");
            EXPECT_EQ(cVectorImage::live, 0);
        }
        RaisedErrors errors;
        // FindForClass is the lookup for ids that may be outside the range: it gives null without
        // an error where ForClass reports one.
        EXPECT_EQ(cShapeImg::FindForClass(id), nullptr);
        EXPECT_EQ(errors.Count(), 0);
    }
}

TEST_F(ShapeImageTest, DeletingTheTableDeletesEveryImageOnceAndTwiceIsHarmless) {
    cShapeImg::CreateTable();
    cShapeImg::ReserveTableIds(17, 186);
    cShapeImg::AllocateTable();
    // Both ends of the range and two ids within it, so that deletion has to reach the first and
    // the last entry.
    for (int16_t id : {17, 18, 100, 186}) cShapeImg::SetForClass(id, new cVectorImage);
    ASSERT_EQ(cVectorImage::live, 4);
    RaisedErrors errors;
    cShapeImg::DeleteTable();
    EXPECT_EQ(gShapeImages, nullptr);
    EXPECT_EQ(cVectorImage::live, 0);
    cShapeImg::DeleteTable();
    EXPECT_EQ(gShapeImages, nullptr);
    EXPECT_EQ(errors.Count(), 0);
    // A table made afresh starts empty.
    cShapeImg::CreateTable();
    EXPECT_FALSE(cShapeImg::TableAllocated());
}

TEST_F(ShapeImageTest, TheRegistryMakesTheTableAndShuttingDownDeletesIt) {
    // No CreateTable call is needed here: building the registry makes the table, though the id
    // range still has to be reserved and allocated.
    test::BuildTestRegistry();
    ASSERT_NE(gShapeImages, nullptr);
    cShapeImg::ReserveTableIds(17, 186);
    cShapeImg::AllocateTable();
    cShapeImg::SetForClass(40, new cVectorImage);
    // The images outlive a new registry.
    test::BuildTestRegistry();
    EXPECT_NE(cShapeImg::FindForClass(40), nullptr);
    // Shutting down deletes the images along with the table.
    cPObjBase::ShutDown();
    EXPECT_EQ(gShapeImages, nullptr);
    EXPECT_EQ(cVectorImage::live, 0);
}

// ---- symbols drawn from images ----

// A glyph symbol of a class id chosen at construction, drawn from the table.
class cGlyphSymbol : public cCommonShapeImg {
public:
    // The id alone decides which image the symbol gets, so one class can stand for symbols with a
    // bitmap, a glyph or no image.
    explicit cGlyphSymbol(int16_t id) : id(id) {}
    const char16_t *GetTypeName() const override { return u"Glyph"; }
    int16_t GetTypeId() const override { return id; }
    // The copy keeps the id, and with it the same image.
    cPObjPoint *NewSameClass() const override { return new cGlyphSymbol(id); }

private:
    int16_t id;
};

// A symbol with an image of its own, outside the table.
class cOwnImageSymbol : public cCommonShapes {
public:
    // The image is only borrowed: the symbol does not delete it, and it must outlive the symbol.
    explicit cOwnImageSymbol(cShapeImg *image) : image(image) {}
    const char16_t *GetTypeName() const override { return u"OwnImage"; }
    int16_t GetTypeId() const override { return 41; }
    // Answers with the same image for any id and notes the id, so that a test sees what the symbol
    // asked for.
    cShapeImg *GetShapeImage(int16_t classId) override {
        asked.push_back(classId);
        return image;
    }
    std::vector<int16_t> asked;

private:
    cShapeImg *image;
};

class ImageSymbolTest : public ShapeImageTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it gives the window the boxes that the glyph image
        // below is measured with.
        ShapeImageTest::SetUp();
        cShapeImg::CreateTable();
        cShapeImg::ReserveTableIds(17, 186);
        // The entries must exist before the images are set, or the images would be deleted instead
        // of kept. Ids 41 and 43 lie in the range and stay empty.
        cShapeImg::AllocateTable();
        cShapeImg::SetForClass(40, new cShapeImgBitMap(bitmap, 12, 20, 6, 15));
        cShapeImg::SetForClass(42, new cShapeBmpFont(nullptr, 0, 0, cShapeBmpFont::kHotSpotFromInk,
                                                     cShapeBmpFont::kHotSpotFromInk, kRestGlyph, kMusicFont,
                                                     &window));
    }
};

TEST_F(ImageSymbolTest, ASymbolHasTheHotSpotAndEdgesOfItsClassImage) {
    cGlyphSymbol *bitmapSymbol = new cGlyphSymbol(40);
    cGlyphSymbol *glyphSymbol = new cGlyphSymbol(42);
    bitmapSymbol->SetPosition(100, 200);
    glyphSymbol->SetPosition(100, 200);
    EXPECT_EQ(bitmapSymbol->GetHotSpotX(), 6);
    EXPECT_EQ(bitmapSymbol->GetHotSpotY(), 15);
    EXPECT_EQ(ImageEdgesAt(*bitmapSymbol->GetBounds()), (sEdges{93, 184, 106, 205}));
    // From edge to edge, both included: 106 - 93 + 1 = 14, two more than the bitmap's 12.
    EXPECT_EQ(bitmapSymbol->GetWidth(), 14);
    EXPECT_EQ(glyphSymbol->GetHotSpotX(), 6);
    EXPECT_EQ(glyphSymbol->GetHotSpotY(), -13);
    EXPECT_EQ(ImageEdgesAt(*glyphSymbol->GetBounds()), (sEdges{95, 194, 105, 205}));
    EXPECT_TRUE(glyphSymbol->GetImageBounds()->IsEqual(cRectangl(2, -18, 9, 10)));
    EXPECT_TRUE(bitmapSymbol->GetImageBounds()->IsEqual(cRectangl(6, 15, 12, 20)));
    // The symbol is hit inside its edges.
    EXPECT_EQ(bitmapSymbol->HitTest(93, 184), 1);
    EXPECT_EQ(bitmapSymbol->HitTest(92, 184), 0);
    EXPECT_EQ(bitmapSymbol->HitTest(106, 206), 0);

    // A move moves the edges with it.
    bitmapSymbol->MoveBy(10, -5);
    EXPECT_EQ(ImageEdgesAt(*bitmapSymbol->GetBounds()), (sEdges{103, 179, 116, 200}));
    delete bitmapSymbol;
    delete glyphSymbol;
}

TEST_F(ImageSymbolTest, ASymbolDrawsItsOwnOrAnotherClassImageAtItsPositionInTheScoreWindow) {
    cGlyphSymbol *symbol = new cGlyphSymbol(40);
    symbol->SetPosition(100, 200);
    EXPECT_EQ(symbol->Draw(), symbol);
    // The image comes from the id passed in, the position from the symbol.
    symbol->DrawImage(42);
    const int32_t mode = window.GetBackgroundMode();
    // The bitmap is placed by its hot spot, at 100 - 6 and 200 - 15. The glyph call gets the
    // symbol's position as it is, although that image has a hot spot of (6, -13).
    EXPECT_EQ(window.Take(),
              (std::vector<sDrawn>{Bitmap(94, 185, 12, 20, mode), Glyph(100, 200, kRestGlyph, kMusicFont)}));

    gDrawBudget = 0;
    symbol->Draw();
    EXPECT_TRUE(window.Take().empty());
    // Refilled because a spent budget drops the draw silently, and the missing window would then
    // not be reported.
    gDrawBudget = 0xFFFFFFFF;

    cPObjBase::SetCurrentWindow(nullptr);
    RaisedErrors errors;
    symbol->Draw();
    EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid device");
    delete symbol;
}

TEST_F(ImageSymbolTest, ASymbolWritesTheKindOfItsClassImage) {
    struct sCase {
        int16_t id;
        const char *kind;
    };
    // The images were made in SetUp while the name was still empty, so the name in the text must
    // be read when it is written.
    cShapeBmpFont::SetFontName(u"PelmoraMusic5a");
    const sCase cases[] = {
        {40, "icon 12, 20, 6, 15"},
        {42, "font, \\u'\\d160', \"PelmoraMusic5a\", 0, -20, 12, 26, 2, -18, 9, 10"},
        {43, "vector"},  // no image
    };
    for (const sCase &c : cases) {
        cGlyphSymbol *symbol = new cGlyphSymbol(c.id);
        std::ostringstream out;
        symbol->ExportImageKind(out);
        EXPECT_EQ(out.str(), c.kind) << c.id;
        delete symbol;
    }
}

TEST_F(ImageSymbolTest, ASymbolWithoutAnImageIsAPointThatDrawsNothing) {
    // 43 is inside the table's range but has no image, so the lookup gives null without an error.
    // An id outside the range would test a different path.
    cGlyphSymbol *symbol = new cGlyphSymbol(43);
    symbol->SetPosition(100, 200);
    RaisedErrors errors;
    EXPECT_EQ(ImageEdgesAt(*symbol->GetBounds()), (sEdges{100, 200, 100, 200}));
    EXPECT_EQ(symbol->GetHotSpotX(), 0);
    symbol->Draw();
    EXPECT_TRUE(window.Take().empty());
    EXPECT_EQ(errors.Count(), 0);
    delete symbol;
}

TEST_F(ImageSymbolTest, TheOwnImageIsTheImageOfTheOwnClassId) {
    // Declared before the symbol and deleted by neither the symbol nor the table.
    cShapeImgBitMap image(bitmap, 8, 8, 4, 4);
    cOwnImageSymbol *symbol = new cOwnImageSymbol(&image);
    symbol->SetPosition(10, 10);
    EXPECT_EQ(symbol->GetOwnShapeImage(), &image);
    // 10 - 4 = 6 is the bitmap's first column, and the edge lies one further left.
    EXPECT_EQ(symbol->GetLeft(), 5);
    symbol->Draw();
    EXPECT_EQ(window.Take(), (std::vector<sDrawn>{Bitmap(6, 6, 8, 8, window.GetBackgroundMode())}));
    // One question each from GetOwnShapeImage, GetLeft and Draw, all with the symbol's own class
    // id.
    EXPECT_EQ(symbol->asked, (std::vector<int16_t>{41, 41, 41}));
    delete symbol;
}

TEST_F(ImageSymbolTest, ThePictureOfAClassIsDrawnFromTheTopLeftInTheWindowGiven) {
    test::cMeasuringWindow button;  // not the score window
    cPObjBase::SetCurrentWindow(&window);
    cGlyphSymbol *symbol = new cGlyphSymbol(40);
    auto *vector = new cVectorImage(12, 20, 6, 15);
    cShapeImg::SetForClass(41, vector);
    cGlyphSymbol *vectorSymbol = new cGlyphSymbol(41);

    // The point is the picture's corner, and the symbol's own position plays no part.
    symbol->DrawPicture(3, 4, &window);
    EXPECT_EQ(window.Take(), (std::vector<sDrawn>{Bitmap(3, 4, 12, 20, window.GetBackgroundMode())}));
    vectorSymbol->DrawPicture(3, 4, &button);
    // The corner (3, 4) plus the hot spot (6, 15) gives (9, 19). The picture must reach the
    // button, although the score window is the current one.
    EXPECT_EQ(vector->pictures, (std::vector<std::pair<int32_t, int32_t>>{{9, 19}}));
    EXPECT_EQ(vector->windows, (std::vector<cGraphDvc *>{&button}));
    EXPECT_TRUE(window.Take().empty());

    // Classes without an image draw nothing and report nothing.
    RaisedErrors errors;
    // Such an id must go through the silent lookup, since ForClass would report an invalid index.
    cPObjPoint *point = new cPObjPoint;  // class id 1, outside the range
    point->DrawPicture(3, 4, &window);
    cGlyphSymbol *imageless = new cGlyphSymbol(43);
    imageless->DrawPicture(3, 4, &window);
    EXPECT_TRUE(window.Take().empty());
    EXPECT_EQ(errors.Count(), 0);
    // This also deletes vector, so its notes had to be checked before. The symbols stay usable
    // because they look up their image by id on each draw.
    cShapeImg::DeleteTable();
    symbol->DrawPicture(3, 4, &window);
    EXPECT_TRUE(window.Take().empty());
    EXPECT_EQ(errors.Count(), 0);
    delete point;
    delete imageless;
    delete symbol;
    delete vectorSymbol;
    cPObjBase::SetCurrentWindow(nullptr);
}

}  // namespace
