// Text over GDI: writing characters (y on the baseline of TrueType fonts),
// measuring texts and glyphs, selecting table fonts at the device's zoom,
// the font lookup by face and style, font files and the font dialog.
#include <map>
#include <utility>
#include <vector>

#include "platform/op_sys_base.h"
#include "foundation/win32_win.h"
#include "foundation/late_library_win.h"
#include "ui/device_math.h"
#include "ui/log_font_win.h"
#include "ui/graph_dvc.h"
#include "ui/win_print.h"

namespace {

// The metrics of the last MeasureChar, read by GetGlyphBox right after it.
TEXTMETRICW gLastTextMetrics{};
GLYPHMETRICS gLastGlyphMetrics{};
bool gLastGlyphValid = false;

bool IsTrueType(const TEXTMETRICW &tm) { return (tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0; }

// The screen's metrics of the table fonts' handles (TableFontMetrics).
std::map<HFONT, TEXTMETRICW> gScreenTextMetrics;

bool IsScreen(HDC dc) { return GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY; }

bool KeptScreenMetrics(HFONT font, TEXTMETRICW &tm) {
    const auto found = gScreenTextMetrics.find(font);
    if (found == gScreenTextMetrics.end()) return false;
    tm = found->second;
    return true;
}

// The metrics of the font selected into dc, as kept where it is a table
// font's handle: any other handle (a control's, given back since) may
// stand for any font, and is asked.
bool SelectedFontMetrics(HDC dc, TEXTMETRICW &tm) {
    if (IsScreen(dc) && KeptScreenMetrics(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)), tm)) return true;
    return GetTextMetricsW(dc, &tm) != 0;
}

// The cell box of a character in the font selected into dc, in pixels:
// (0, -ascent) for TrueType fonts, so that y is the baseline; (0, 0) else.
// The glyph's metrics come with the size query alone: the glyph's bitmap
// is never fetched.
cRectangl MeasureCharIn(HDC dc, char16_t c) {
    wchar_t wc = static_cast<wchar_t>(c);
    SIZE size{};
    GetTextExtentPoint32W(dc, &wc, 1, &size);
    cRectangl box(0, 0, size.cx, size.cy);
    gLastGlyphValid = false;
    SelectedFontMetrics(dc, gLastTextMetrics);
    if (!IsTrueType(gLastTextMetrics)) return box;
    box.Set(0, -gLastTextMetrics.tmAscent);
    if (GetOutlineTextMetricsW(dc, 0, nullptr) == 0 && gOpSys) {
        uint32_t mode = gOpSys->SetErrorMode(2);
        gOpSys->ShowLastError(u"TextMetrics");
        gOpSys->SetErrorMode(mode);
    }
    MAT2 identity{};
    identity.eM11.value = 1;
    identity.eM22.value = 1;
    if (GetGlyphOutlineW(dc, c, GGO_BITMAP, &gLastGlyphMetrics, 0, nullptr, &identity) != GDI_ERROR) {
        gLastGlyphValid = true;
        box.Set(gLastGlyphMetrics.gmptGlyphOrigin.x, -gLastTextMetrics.tmAscent);
    }
    return box;
}

// The ink box from the metrics MeasureCharIn left, when it had a glyph.
bool LastInkBox(cRectangl &ink) {
    if (!IsTrueType(gLastTextMetrics) || !gLastGlyphValid) return false;
    ink.Set(gLastGlyphMetrics.gmptGlyphOrigin.x, -gLastGlyphMetrics.gmptGlyphOrigin.y);
    ink.SetSize(static_cast<int32_t>(gLastGlyphMetrics.gmBlackBoxX), static_cast<int32_t>(gLastGlyphMetrics.gmBlackBoxY));
    return true;
}

// Measuring in a font selects it into a context and back, and some systems
// read the display's settings anew at each selection; the walks over a
// score (its extent, its numbered bars, its parts' margins) measure the same
// names and glyphs once per staff or bar.  On the screen a font handle
// measures a text the same each time, so the answers are kept by handle; a
// printer's context measures at its own resolution and is asked each time.
// Every window draws in the same mapping (MM_TEXT, set when it attaches).
struct sScreenCharMeasure {
    cRectangl cell;
    TEXTMETRICW text{};
    GLYPHMETRICS glyph{};
    bool glyphValid = false;
};
std::map<std::pair<HFONT, std::u16string>, SIZE> gScreenTextExtents;
std::map<std::pair<HFONT, char16_t>, sScreenCharMeasure> gScreenCharMeasures;
// Every bar number is a text of its own: the lists stay bounded.
constexpr size_t kMostScreenMeasures = size_t(1) << 16;

template <class Map, class Key, class Value>
void KeepScreenMeasure(Map &kept, Key key, const Value &value) {
    if (kept.size() >= kMostScreenMeasures) kept.clear();
    kept.emplace(std::move(key), value);
}

// The handle that a measurement at scale 1 selects for the font index on
// the device, when it measures on the screen (a window's context, or the
// screen's, taken for the call) and the index names a font of the table;
// null where the answer would depend on the context's own font or
// resolution, as a printer's does.  The index resolves as SelectFontScaled
// resolves it.
HFONT ScreenFontFor(cGraphDvc &device, uint16_t font) {
    HDC held = device.GetHeldDC();
    if (held && GetDeviceCaps(held, TECHNOLOGY) != DT_RASDISPLAY) return nullptr;
    uint16_t index = font;
    if (index == kFontKeep)
        index = device.GetCurrentFont();
    else if (index == kFontDefault)
        index = device.GetDefaultFont();
    else if (index != kFontNone && index >= cFontTable::GetCount())
        index = device.GetCurrentFont();
    auto *table = dynamic_cast<cGraphDvcFont *>(cFontTable::GetFont(index));
    if (!table) return nullptr;
    table->Realize();
    return static_cast<HFONT>(table->GetHandle());
}

// The character's cell box in the table font at scale 1 on the device, as
// MeasureCharIn answers it, with its metrics left for LastInkBox; false
// (nothing measured) without any context.
bool MeasureCharOn(cGraphDvc &device, char16_t c, uint16_t font, cRectangl &cell) {
    const HFONT screenFont = ScreenFontFor(device, font);
    if (screenFont) {
        const auto found = gScreenCharMeasures.find({screenFont, c});
        if (found != gScreenCharMeasures.end()) {
            cell = found->second.cell;
            gLastTextMetrics = found->second.text;
            gLastGlyphMetrics = found->second.glyph;
            gLastGlyphValid = found->second.glyphValid;
            return true;
        }
    }
    cGraphDvc::cTakenDC taken(device, true);
    HDC dc = device.GetHeldDC();
    if (!dc) return false;
    const uint16_t previous = device.SelectFontScaled(font, 1.0f);
    cell = MeasureCharIn(dc, c);
    device.SelectFontScaled(previous, 1.0f);
    if (screenFont)
        KeepScreenMeasure(gScreenCharMeasures, std::make_pair(screenFont, c),
                          sScreenCharMeasure{cell, gLastTextMetrics, gLastGlyphMetrics, gLastGlyphValid});
    return true;
}

// How far above the point a text is written its top stands, in the font
// selected into dc: TrueType text is placed by its baseline, other fonts by
// their top.
int32_t BaselineDrop(HDC dc) {
    TEXTMETRICW tm{};
    return SelectedFontMetrics(dc, tm) && IsTrueType(tm) ? -tm.tmAscent : 0;
}

struct sFontSearch {
    cFontCandidatePicker picker;
    ENUMLOGFONTW best{};
    TEXTMETRICW bestMetric{};
};

int CALLBACK FontEnumProc(const LOGFONTW *font, const TEXTMETRICW *metric, DWORD, LPARAM data) {
    auto *search = reinterpret_cast<sFontSearch *>(data);
    const auto *info = reinterpret_cast<const ENUMLOGFONTW *>(font);
    std::u16string fullName(U(info->elfFullName));
    if (search->picker.Offer(fullName.c_str(), U(info->elfLogFont.lfFaceName), info->elfLogFont.lfWeight,
                             info->elfLogFont.lfItalic != 0, info->elfLogFont.lfUnderline != 0)) {
        search->best = *info;
        search->bestMetric = *metric;
    }
    return search->picker.Count();
}

}  // namespace

bool TableFontMetrics(HDC dc, HFONT font, TEXTMETRICW &tm) {
    const bool screen = font && IsScreen(dc);
    if (screen && KeptScreenMetrics(font, tm)) return true;
    if (!GetTextMetricsW(dc, &tm)) return false;
    if (screen) KeepScreenMeasure(gScreenTextMetrics, font, tm);
    return true;
}

void ForgetScreenMeasures() {
    gScreenTextExtents.clear();
    gScreenCharMeasures.clear();
    gScreenTextMetrics.clear();
}

int32_t cGraphDvc::PutChar(char16_t c) {
    if (ReadyToMark() != RC_OK) return 1;
    sDevicePoint p = TextRulePoint(View(), penX, penY);
    wchar_t wc = static_cast<wchar_t>(c);
    TextOutW(deviceContext, p.x, p.y, &wc, 1);
    return 1;
}

tStatus cGraphDvc::DrawChars(const char16_t *text, uint32_t n, int32_t x, int32_t y, uint16_t font) {
    if (tStatus ready = ReadyToMark(); ready != RC_OK) return ready;
    uint16_t previous = SelectFont(font);
    sDevicePoint p = TextRulePoint(View(), x, y);
    if (n > 0 && text) p.y += BaselineDrop(deviceContext);
    TextOutW(deviceContext, p.x, p.y, W(text ? text : u""), static_cast<int>(n));
    SelectFontScaled(previous, 1.0f);
    return RC_OK;
}

tStatus cGraphDvc::DrawTextAt(const char16_t *text, int32_t x, int32_t y, uint16_t font) {
    return DrawChars(text, TextLength(text), x, y, font);
}

// The extent of n characters in a table font at scale 1.0, with the held
// context or one taken for the call; false (and "No Device Context")
// without any.
static bool TextExtent(cGraphDvc &device, const char16_t *text, uint32_t n, uint16_t font, SIZE &size) {
    const HFONT screenFont = ScreenFontFor(device, font);
    std::pair<HFONT, std::u16string> key;
    if (screenFont) {
        key = {screenFont, text ? std::u16string(text, n) : std::u16string()};
        const auto found = gScreenTextExtents.find(key);
        if (found != gScreenTextExtents.end()) {
            size = found->second;
            return true;
        }
    }
    cGraphDvc::cTakenDC taken(device, true);
    HDC dc = device.GetHeldDC();
    if (!dc) {
        ReportNoDeviceContext();
        return false;
    }
    uint16_t previous = device.SelectFontScaled(font, 1.0f);
    GetTextExtentPoint32W(dc, W(text ? text : u""), static_cast<int>(n), &size);
    device.SelectFontScaled(previous, 1.0f);
    if (screenFont) KeepScreenMeasure(gScreenTextExtents, std::move(key), size);
    return true;
}

int32_t cGraphDvc::GetTextWidthN(const char16_t *text, uint32_t n, uint16_t font) {
    SIZE size{};
    return TextExtent(*this, text, n, font, size) ? size.cx : static_cast<int32_t>(n * 10);
}

int32_t cGraphDvc::GetTextHeightN(const char16_t *text, uint32_t n, uint16_t font) {
    SIZE size{};
    return TextExtent(*this, text, n, font, size) ? size.cy : 20;
}

cRectangl *cGraphDvc::GetGlyphBox(char16_t c, uint16_t font) {
    cRectangl *box = cGraphDvcBase::GetGlyphBox(c, font);
    cRectangl cell;
    if (MeasureCharOn(*this, c, font, cell)) LastInkBox(*box);
    return box;
}

cRectangl *cGraphDvc::GetCharBox(char16_t c, uint16_t font) {
    cRectangl *glyph = GetGlyphBox(c, font);
    cRectangl cell;
    if (!MeasureCharOn(*this, c, font, cell)) return glyph;
    cRectangl *box = cRectangl::Temp(0, 0, 0, 0);
    box->Assign(cell);
    return box;
}

// The start-up measures every symbol picture: one measurement gives both
// boxes, where GetGlyphBox and GetCharBox would measure three times.
void cGraphDvc::MeasureGlyph(char16_t c, uint16_t font, cRectangl &ink, cRectangl &cell) {
    if (!MeasureCharOn(*this, c, font, cell)) {
        cGraphDvcBase::MeasureGlyph(c, font, ink, cell);
        return;
    }
    // Without a glyph the ink box is the character's extent, as
    // GetGlyphBox answers it.
    if (!LastInkBox(ink)) ink.Assign(*cGraphDvcBase::GetGlyphBox(c, font));
}

uint16_t cGraphDvc::SelectFontScaled(uint16_t index, float scale) {
    uint16_t previous = cGraphDvcBase::SelectFontScaled(index, scale);
    if (IsDisplayDevice() && currentFont != kFontNone && deviceContext) {
        cFontTable::SelectIntoDC(deviceContext, GetScaledFont(currentFont, scale));
    }
    return previous;
}

uint16_t cGraphDvc::AddFont(cGraphDvcFontBase *font) {
    uint16_t index = cFontTable::Append(font);
    if (index == kFontNone) return index;
    cTakenDC taken(*this, true);
    if (!deviceContext) return index;
    // Selecting the added font reads its metrics on this device.
    cFontTable::SelectIntoDC(deviceContext, index);
    cFontTable::SelectIntoDC(deviceContext, currentFont);
    return index;
}

tStatus cGraphDvc::ReadFontTable(cBinaryFileBase &file) {
    tStatus result = cFontTable::Read(file);
    // Selecting each font once refreshes its character box and range.
    int32_t n = cFontTable::GetCount();
    for (int32_t i = 0; i < n; i++) GetCharBox(u'M', static_cast<uint16_t>(i));
    return result;
}

namespace {

// Stops at the first font whose face or full name is the one asked.
int CALLBACK FaceEnumProc(const LOGFONTW *font, const TEXTMETRICW *, DWORD, LPARAM data) {
    auto *search = reinterpret_cast<std::pair<const char16_t *, bool> *>(data);
    const auto *info = reinterpret_cast<const ENUMLOGFONTW *>(font);
    search->second = EqualsIgnoringCase(search->first, U(info->elfFullName)) ||
                     EqualsIgnoringCase(search->first, U(info->elfLogFont.lfFaceName));
    return search->second ? 0 : 1;
}

}  // namespace

// Only the fonts of the one face are listed: listing every family, as
// FindFont does for a face it lacks, takes longer than the rest of the
// start-up under some systems.
bool cGraphDvc::IsFontInstalled(const char16_t *face) {
    if (!face || TextLength(face) >= 32) return false;
    std::pair<const char16_t *, bool> search{face, false};
    cTakenDC taken(*this, true);
    if (!deviceContext) return false;
    EnumFontFamiliesW(deviceContext, W(face), FaceEnumProc, reinterpret_cast<LPARAM>(&search));
    return search.second;
}

uint16_t cGraphDvc::FindFont(const char16_t *face, int16_t height, int16_t flags) {
    if (TextLength(face) >= 32) return kFontNone;
    sFontSearch search{cFontCandidatePicker(face, flags)};
    {
        cTakenDC taken(*this, true);
        if (!deviceContext) return kFontNone;
        EnumFontFamiliesW(deviceContext, W(face), FontEnumProc, reinterpret_cast<LPARAM>(&search));
        if (!search.picker.HasCandidate())
            EnumFontFamiliesW(deviceContext, nullptr, FontEnumProc, reinterpret_cast<LPARAM>(&search));
    }
    if (!search.picker.HasCandidate()) return kFontNone;
    LOGFONTW lf = search.best.elfLogFont;
    lf.lfHeight = height;
    auto *font = new cGraphDvcFont();
    font->SetFromLogFont(search.picker.BestFace().c_str(), FromLogFontW(lf));
    return FindOrAddFont(font);
}

tStatus cGraphDvc::AddFontFile(const char16_t *path) {
    if (!path || AddFontResourceW(W(path)) == 0) {
        if (gOpSys) gOpSys->ShowLastError(path);
        return RC_FAIL;
    }
    ForgetScreenMeasures();
    // The exact path added is the one removed at exit.
    if (gOpSys) gOpSys->SetAddedFontFile(path);
    return RC_OK;
}

uint16_t cGraphDvc::ChooseFontDialog(uint16_t index) {
    auto *font = new cGraphDvcFont();
    LOGFONTW lf = ToLogFontW(font->LogFont());
    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = GetWindowHandle();
    HDC printer = GetPrinterInfoDC();
    choose.hDC = printer;
    choose.lpLogFont = &lf;
    choose.Flags = CF_SCREENFONTS | CF_FORCEFONTEXIST | CF_SCALABLEONLY;
    choose.nFontType = SCREEN_FONTTYPE;
    if (auto *current = dynamic_cast<cGraphDvcFont *>(cFontTable::GetFont(index))) {
        lf = ToLogFontW(current->LogFont());
        choose.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    if (printer) {
        choose.Flags |= CF_BOTH | CF_WYSIWYG;
        choose.nFontType = 0x6000;
    }
    uint16_t answer = kFontNone;
    static const auto chooseFont = LateFunction<decltype(&ChooseFontW)>(kCommonDialogLibrary, "ChooseFontW");
    if (chooseFont && chooseFont(&choose)) {
        font->SetFromLogFont(nullptr, FromLogFontW(lf));
        answer = FindOrAddFont(font);
    } else {
        delete font;
    }
    if (printer) DeleteDC(printer);
    return answer;
}
