// The font record to and from the system's LOGFONTW, field for field.
#pragma once

#include "foundation/win32_win.h"
#include "ui/font_table.h"

static_assert(kMaxFaceChars + 1 == LF_FACESIZE, "the face field holds what the system's does");

inline LOGFONTW ToLogFontW(const sLogFont &font) {
    LOGFONTW lf{};
    lf.lfHeight = font.height;
    lf.lfWidth = font.width;
    lf.lfEscapement = font.escapement;
    lf.lfOrientation = font.orientation;
    lf.lfWeight = font.weight;
    lf.lfItalic = font.italic;
    lf.lfUnderline = font.underline;
    lf.lfStrikeOut = font.strikeOut;
    lf.lfCharSet = font.charSet;
    lf.lfOutPrecision = font.outPrecision;
    lf.lfClipPrecision = font.clipPrecision;
    lf.lfQuality = font.quality;
    lf.lfPitchAndFamily = font.pitchAndFamily;
    for (uint32_t i = 0; i <= kMaxFaceChars; i++) lf.lfFaceName[i] = static_cast<WCHAR>(font.face[i]);
    return lf;
}

inline sLogFont FromLogFontW(const LOGFONTW &lf) {
    sLogFont font;
    font.height = lf.lfHeight;
    font.width = lf.lfWidth;
    font.escapement = lf.lfEscapement;
    font.orientation = lf.lfOrientation;
    font.weight = lf.lfWeight;
    font.italic = lf.lfItalic;
    font.underline = lf.lfUnderline;
    font.strikeOut = lf.lfStrikeOut;
    font.charSet = lf.lfCharSet;
    font.outPrecision = lf.lfOutPrecision;
    font.clipPrecision = lf.lfClipPrecision;
    font.quality = lf.lfQuality;
    font.pitchAndFamily = lf.lfPitchAndFamily;
    for (uint32_t i = 0; i <= kMaxFaceChars; i++) font.face[i] = static_cast<char16_t>(lf.lfFaceName[i]);
    return font;
}

// The screen's measurements of texts and characters are kept by the font
// handle they were taken in (graph_dvc_text_win.cpp).  A handle given back
// to the system may come back as another font, and a font file added may
// change what a face looks like: either drops what was kept.
void ForgetScreenMeasures();

// The text metrics of a table font's handle, selected into dc.  On the
// screen a handle's metrics cannot change while it lives, and every
// selection of a font and every glyph drawn asks them: they are kept by
// handle.  A printer's context is asked each time.
bool TableFontMetrics(HDC dc, HFONT font, TEXTMETRICW &tm);
