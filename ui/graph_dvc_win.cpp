// Drawing over GDI: pens, brush, shapes, bitmaps, icons, cursors and the caret.
#include "foundation/win32_win.h"
#include "ui/graph_dvc.h"

namespace {

RECT ToRect(const sDeviceBox &b) { return RECT{b.left, b.top, b.right, b.bottom}; }

LOGBRUSH ToLogBrush(const cGraphDvc::sBrushRecord &b) { return LOGBRUSH{b.style, b.colour, b.hatch}; }

// Reads the record of a brush the system made; it stays as it was when the
// system cannot tell.
void ReadBrushRecord(HBRUSH brush, cGraphDvc::sBrushRecord &out) {
    // The record starts as a copy of out, so a failing GetObjectW, which writes nothing, hands the
    // old values straight back.
    LOGBRUSH record = ToLogBrush(out);
    GetObjectW(brush, sizeof record, &record);
    out = cGraphDvc::sBrushRecord{record.lbStyle, record.lbColor, record.lbHatch};
}

}  // namespace

// Lends the device a context for the life of this object. Where the device already holds one,
// nothing is taken and the destructor does nothing, so these objects nest: a method that takes a
// context may call another that does the same, and the outer one gives it back.
cGraphDvc::cTakenDC::cTakenDC(cGraphDvc &owner, bool screenWhenNoWindow) : device(owner) {
    if (device.GetHeldDC()) return;
    window = device.GetWindowHandle();
    // With screenWhenNoWindow the null window goes on to GetDC, which answers with the context of
    // the whole screen.
    if (!window && !screenWhenNoWindow) return;
    taken = GetDC(window);
    if (taken) device.SetDeviceContext(taken);
}

cGraphDvc::cTakenDC::~cTakenDC() {
    if (!taken) return;
    // The device forgets the context before it is released, so that deviceContext does not go on
    // naming a handle given back to the system.
    device.SetDeviceContext(nullptr);
    ReleaseDC(window, taken);
}

// Tells apart a device that is not open (DVC_NOT_OPEN) from an open one without a context
// (DVC_NO_DC); the count is tested first, so a closed device answers DVC_NOT_OPEN even while it
// holds a context.
tStatus cGraphDvc::ReadyToDraw() {
    if (openCount <= 0) {
        ReportNoDeviceContext();
        return DVC_NOT_OPEN;
    }
    if (!deviceContext) {
        ReportNoDeviceContext();
        return DVC_NO_DC;
    }
    return RC_OK;
}

// The system's paint record, which EndPaint hands back.
struct cGraphDvc::sPaintState {
    // EndPaint must name the window that painting began on, so it is kept here and not read again
    // from windowHandle.
    HWND window = nullptr;
    PAINTSTRUCT paint{};
};
// The record's type is complete in this source alone, so the deletion has to be written here for
// the owning pointer in the class to work elsewhere.
void cGraphDvc::sPaintStateDeleter::operator()(sPaintState *state) const { delete state; }

// Starts answering a paint request; a successful call is paired with EndPaint, which gives the
// context back. Fails without touching the device when the window has nothing to repaint.
tStatus cGraphDvc::BeginPaint(sDeviceBox &area) {
    RECT update{};
    // The update box is read before the system's BeginPaint, which validates the region:
    // afterwards GetUpdateRect would find it empty.
    if (!windowHandle || !GetUpdateRect(windowHandle, &update, FALSE)) return RC_FAIL;
    std::unique_ptr<sPaintState, sPaintStateDeleter> state(new sPaintState);
    state->window = windowHandle;
    HDC dc = ::BeginPaint(windowHandle, &state->paint);
    if (!dc) return DVC_NO_DC;
    area = sDeviceBox{update.left, update.top, update.right, update.bottom};
    SetDeviceContext(dc);
    // The record is handed over once a context is there; on the earlier return the local pointer
    // frees it and EndPaint finds nothing to end.
    paintState = std::move(state);
    return RC_OK;
}

tStatus cGraphDvc::EndPaint() {
    if (!paintState) return RC_FAIL;
    ::EndPaint(paintState->window, &paintState->paint);
    paintState.reset();
    SetDeviceContext(nullptr);
    return RC_OK;
}

// Draws an owner-drawn item through the context that comes with the message. That context belongs
// to the system, so it is only swapped in and not released here. One former context is remembered:
// a second call before EndItemPaint would overwrite it.
tStatus cGraphDvc::BeginItemPaint(tLParam itemRecord, sDeviceBox &area) {
    auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(itemRecord);
    if (!item) return RC_FAIL;
    area = sDeviceBox{item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom};
    contextBeforeItem = SetDeviceContext(item->hDC);
    return RC_OK;
}

tStatus cGraphDvc::EndItemPaint() {
    SetDeviceContext(contextBeforeItem);
    contextBeforeItem = nullptr;
    return RC_OK;
}

cGraphDvc::~cGraphDvc() {
    // GDI does not delete a pen that is selected into a context, so a stock pen takes its place
    // first.
    if (deviceContext) SelectObject(deviceContext, GetStockObject(BLACK_PEN));
    if (firstPenHandle) DeleteObject(firstPenHandle);
    if (secondPenHandle) DeleteObject(secondPenHandle);
    // This may be the stock brush that Attach stores; deleting a stock object does no harm, so the
    // two cases need no telling apart.
    if (brush) DeleteObject(brush);
    if (memoryDC) DeleteDC(memoryDC);
}

// Reads the geometry and resolution of the display or printer and gives the device fresh pens and
// a white brush. A device that is no display stops after the base class's part. Called again, it
// frees the former pens and brush, so it may be repeated.
tStatus cGraphDvc::Attach() {
    cGraphDvcBase::Attach();
    if (!IsDisplayDevice()) return RC_OK;
    HWND window = GetWindowHandle();
    if (!deviceContext && !window) {
        ReportNoWindowHandle();
        return DVC_NO_DC;
    }
    // Without a window there must already be a context: the screen does not stand in here, as its
    // measures would be taken for the device's own.
    cTakenDC taken(*this, false);
    HDC dc = deviceContext;
    if (!dc) {
        ReportNoWindowHandle();
        return DVC_NO_DC;
    }
    if (!SetMapMode(dc, MM_TEXT)) {
        ReportNoWindowHandle();
        return DVC_GDI_FAILED;
    }
    if (GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY) {
        RECT client{};
        if (window) GetClientRect(window, &client);
        deviceRect.SetSize(client.right - client.left + 1, client.bottom - client.top + 1);
    } else {
        deviceRect.SetSize(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
    }
    topDown = GetMapMode(dc) == MM_TEXT;
    resolution = static_cast<uint32_t>(GetDeviceCaps(dc, LOGPIXELSX));
    offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    POINT origin{};
    // The origin is the client area's place on the screen; SetMousePos adds it to turn the
    // window's pixels into screen positions.
    if (GetDCOrgEx(dc, &origin)) deviceRect.Set(origin.x, origin.y);

    tStatus result = RC_OK;
    for (sPenRecord *pen : {&firstPen, &secondPen}) {
        pen->style = kSecondPenStyle;
        pen->width = 1;
        pen->brush = sBrushRecord{BS_SOLID, 0, 0};
    }
    lineWidth = 1;
    // The stock pen frees firstPenHandle from the context, so that the deletion below can succeed
    // on a repeated Attach.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    if (firstPenHandle) DeleteObject(firstPenHandle);
    if (secondPenHandle) DeleteObject(secondPenHandle);
    LOGPEN solid{PS_SOLID, POINT{1, 0}, 0};
    firstPenHandle = CreatePenIndirect(&solid);
    secondPenHandle = CreatePenIndirect(&solid);
    if (!firstPenHandle) {
        ReportGdiFailure();
        result = DVC_NO_DC;
    } else {
        SelectObject(dc, firstPenHandle);
    }
    if (brush) DeleteObject(brush);
    brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    SelectObject(dc, brush);
    // Keeps the record in step with the handle, as SetBrush builds a brush from the record when it
    // is given none.
    ReadBrushRecord(brush, brushRecord);
    return result;
}

// Makes the memory context that DrawBitmap copies from, then puts font, text colour, pen, brush
// and background mode into the drawing context. A failed step is reported and the following ones
// still run, so RC_OK means that none of the checked steps failed.
tStatus cGraphDvc::PrepareDraw() {
    cDispDvcBase::PrepareDraw();
    cTakenDC taken(*this, false);
    HDC dc = deviceContext;
    if (!dc) {
        ReportNoDeviceContext();
        return DVC_NO_DC;
    }
    // A memory context left from an earlier call without ReleaseDraw is freed here; it is made
    // anew so that it suits the present context.
    if (memoryDC) DeleteDC(memoryDC);
    memoryDC = CreateCompatibleDC(dc);
    if (!memoryDC) {
        ReportNoDeviceContext();
        return DVC_GDI_FAILED;
    }
    tStatus result = RC_OK;
    SelectFontScaled(currentFont, 1.0f);
    if (SetTextColor(dc, textColour) == CLR_INVALID) {
        ReportGdiFailure();
        result = DVC_GDI_FAILED;
    }
    if (!firstPenHandle || !SelectObject(dc, firstPenHandle)) {
        ReportGdiFailure();
        result = DVC_GDI_FAILED;
    }
    if (!brush || !SelectObject(dc, brush)) {
        ReportGdiFailure();
        result = DVC_GDI_FAILED;
    }
    if (!SetBkMode(dc, backgroundMode == 2 ? TRANSPARENT : OPAQUE)) {
        ReportGdiFailure();
        result = DVC_GDI_FAILED;
    }
    return result;
}

// Ends what PrepareDraw began. Clearing the handle matters: DrawBitmap tests it and refuses to
// draw until the next PrepareDraw, and the destructor would otherwise delete it twice.
tStatus cGraphDvc::ReleaseDraw() {
    if (memoryDC) DeleteDC(memoryDC);
    memoryDC = nullptr;
    return RC_OK;
}

// The base class's part runs even without a context, and the answer is RC_OK then too; GDI's own
// position moves only on an open device with a context.
tStatus cGraphDvc::MoveToScaled(int32_t x, int32_t y, float scale) {
    cGraphDvcBase::MoveToScaled(x, y, scale);
    if (openCount > 0 && deviceContext) {
        sDevicePoint p = PenRulePoint(View(), x, y, scale);
        MoveToEx(deviceContext, p.x, p.y, nullptr);
    }
    return RC_OK;
}

// PlanLine decides between a plain line in the first pen and a four-point polyline in the second,
// or nothing at all when the line comes out empty.
tStatus cGraphDvc::DrawLineScaled(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float scale) {
    if (tStatus ready = ReadyToMark(); ready != RC_OK) return ready;
    sLinePlan plan = PlanLine(View(), x1, y1, x2, y2, scale, firstPen.width);
    if (plan.empty) return RC_OK;
    // MoveToScaled below serves to place GDI's starting point for LineTo; the device's own pen
    // position is put back at the end, so that drawing a line does not move it.
    int32_t keepX = penX, keepY = penY;
    if (!plan.polyline) {
        MoveToScaled(x1, y1, scale);
        LineTo(deviceContext, plan.points[1].x, plan.points[1].y);
    } else {
        POINT pts[4];
        for (int i = 0; i < 4; i++) pts[i] = POINT{plan.points[i].x, plan.points[i].y};
        SelectObject(deviceContext, secondPenHandle);
        Polyline(deviceContext, pts, 4);
        SelectObject(deviceContext, firstPenHandle);
    }
    penX = keepX;
    penY = keepY;
    return RC_OK;
}

tStatus cGraphDvc::DrawMaskLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, tColour colour) {
    if (tStatus ready = ReadyToDraw(); ready != RC_OK) return ready;
    // The mask clears the top byte, which GDI would read as a kind of colour and not as part of
    // it: 0x02123456 becomes 0x123456.
    HPEN pen = CreatePen(PS_SOLID, width, colour & 0xFFFFFF);
    SelectObject(deviceContext, pen);
    // This mode combines pen and picture bit by bit with AND: a pen of 0x00FFFF over a pixel of
    // 0xFF00FF leaves 0x0000FF, white takes the pen's colour and black stays black.
    int previousMode = SetROP2(deviceContext, R2_MASKPEN);
    DrawLine(x1, y1, x2, y2);
    SetROP2(deviceContext, previousMode);
    // The device's pen goes back first, since the temporary one cannot be deleted while it is
    // selected.
    SelectObject(deviceContext, firstPenHandle ? static_cast<HGDIOBJ>(firstPenHandle) : GetStockObject(BLACK_PEN));
    if (pen) DeleteObject(pen);
    return RC_OK;
}

// The start and end points need not lie on the curve: GDI cuts the box's ellipse where the lines
// from its centre through them meet it.
tStatus cGraphDvc::DrawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2) {
    if (tStatus ready = ReadyToMark(); ready != RC_OK) return ready;
    sArcPlan plan = PlanArc(View(), x, y, w, h, x1, y1, x2, y2);
    Arc(deviceContext, plan.box.left, plan.box.top, plan.box.right, plan.box.bottom, plan.start.x, plan.start.y,
        plan.end.x, plan.end.y);
    return RC_OK;
}

tStatus cGraphDvc::EraseRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (tStatus ready = ReadyToMark(); ready != RC_OK) return ready;
    RECT r = ToRect(AreaRuleBox(View(), x, y, w, h));
    HGDIOBJ previous = SelectObject(deviceContext, GetStockObject(WHITE_PEN));
    // Rectangle draws the frame in the white pen and fills the inside with the brush selected at
    // the time, which is white after Attach until SetBrush changes it.
    Rectangle(deviceContext, r.left, r.top, r.right, r.bottom);
    SelectObject(deviceContext, previous);
    return RC_OK;
}

// Unlike EraseRect and FillEllipse, this one does not map its arguments through View: they go to
// PatBlt as they are, so callers give them in the context's own units.
tStatus cGraphDvc::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, tColour colour) {
    if (tStatus ready = ReadyToDraw(); ready != RC_OK) return ready;
    HBRUSH fill = CreateSolidBrush(colour & 0xFFFFFF);
    SelectObject(deviceContext, fill);
    PatBlt(deviceContext, x, y, w, h, PATCOPY);
    if (brush) SelectObject(deviceContext, brush);
    else SelectObject(deviceContext, GetStockObject(WHITE_BRUSH));
    if (fill) DeleteObject(fill);
    return RC_OK;
}

tStatus cGraphDvc::FillEllipse(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (tStatus ready = ReadyToMark(); ready != RC_OK) return ready;
    RECT r = ToRect(AreaRuleBox(View(), x, y, w, h));
    // Only the brush is changed for the call; the outline comes from the pen already selected.
    HGDIOBJ previous = SelectObject(deviceContext, GetStockObject(BLACK_BRUSH));
    Ellipse(deviceContext, r.left, r.top, r.right, r.bottom);
    SelectObject(deviceContext, previous);
    return RC_OK;
}

// Inverting the same area twice brings the picture back, so a second call with the same arguments
// under the same view removes a mark.
tStatus cGraphDvc::InvertRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (tStatus ready = ReadyToMark(); ready != RC_OK) return ready;
    RECT r = ToRect(AreaRuleBox(View(), x, y, w, h));
    ::InvertRect(deviceContext, &r);
    return RC_OK;
}

tStatus cGraphDvc::DrawPoint(int32_t x, int32_t y) {
    if (tStatus ready = ReadyToMark(); ready != RC_OK) return ready;
    sDevicePoint p = AreaRulePoint(View(), x, y);
    SetPixel(deviceContext, p.x, p.y, 0x000001);
    return RC_OK;
}

tStatus cGraphDvc::InvalidateArea(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Both sizes must be zero to skip the call; a box with one zero side still goes through the
    // mapping.
    if (w == 0 && h == 0) return RC_OK;
    HWND window = GetWindowHandle();
    if (!window) {
        ReportNoDeviceContext();
        return DVC_NO_DC;
    }
    // This needs a window but no context: the box joins the window's update region, which
    // BeginPaint reports later.
    RECT r = ToRect(AreaRuleBox(View(), x, y, w, h));
    InvalidateRect(window, &r, TRUE);
    return RC_OK;
}

tStatus cGraphDvc::InvalidateAll() {
    HWND window = GetWindowHandle();
    if (!window) {
        ReportNoDeviceContext();
        return DVC_NO_DC;
    }
    InvalidateRect(window, nullptr, TRUE);
    return RC_OK;
}

// Makes both pens anew from their records, on an open device. Both take the first pen's brush, so
// the colour they share comes from there.
tStatus cGraphDvc::RebuildPens() {
    if (openCount <= 0) {
        ReportNoDeviceContext();
        return DVC_NOT_OPEN;
    }
    // With the stock pen selected the old handles can be deleted, and should the new first pen
    // fail, the context is left with a valid pen.
    if (deviceContext) SelectObject(deviceContext, GetStockObject(BLACK_PEN));
    if (firstPenHandle) DeleteObject(firstPenHandle);
    if (secondPenHandle) DeleteObject(secondPenHandle);
    LOGBRUSH penBrush = ToLogBrush(firstPen.brush);
    // The low four bits of a style hold its dash pattern; the rest comes from the constant. A
    // record of PS_GEOMETRIC with PS_DASH, 0x10001, thus adds only the 1.
    firstPenHandle = ExtCreatePen(kFirstPenStyle | (firstPen.style & 0xF), static_cast<DWORD>(firstPen.width),
                                  &penBrush, 0, nullptr);
    secondPenHandle = ExtCreatePen(kSecondPenStyle | (secondPen.style & 0xF), static_cast<DWORD>(secondPen.width),
                                   &penBrush, 0, nullptr);
    if (!firstPenHandle) {
        ReportGdiFailure();
        return DVC_GDI_FAILED;
    }
    if (deviceContext) SelectObject(deviceContext, firstPenHandle);
    return RC_OK;
}

tColour cGraphDvc::SetColour(tColour colour) {
    tColour old = cGraphDvcBase::SetColour(colour);
    if (deviceContext) {
        firstPen.brush.colour = colour;
        secondPen.brush.colour = colour;
        RebuildPens();
    }
    return old;
}

int32_t cGraphDvc::SetLineWidth(int32_t width) {
    if (width == lineWidth) return width;
    int32_t old = cGraphDvcBase::SetLineWidth(width);
    if (openCount > 0) RebuildPens();
    return old;
}

int32_t cGraphDvc::SetLineStyle(int32_t style) {
    if (style == lineStyle) return style;
    int32_t old = cGraphDvcBase::SetLineStyle(style);
    RebuildPens();
    return old;
}

// The device takes ownership of newBrush: it is deleted at the next SetBrush or Attach or with the
// device, so the caller must not delete it, nor pass the handle already held, which is deleted
// first. Null makes a new brush from the last record.
tStatus cGraphDvc::SetBrush(HBRUSH newBrush) {
    bool open = openCount > 0 && deviceContext;
    if (open) SelectObject(deviceContext, GetStockObject(WHITE_BRUSH));
    if (brush) DeleteObject(brush);
    if (newBrush) {
        brush = newBrush;
        ReadBrushRecord(newBrush, brushRecord);
    } else {
        LOGBRUSH record = ToLogBrush(brushRecord);
        brush = CreateBrushIndirect(&record);
    }
    if (open && brush) SelectObject(deviceContext, brush);
    return RC_OK;
}

int32_t cGraphDvc::SetBackgroundMode(int32_t mode) {
    if (openCount <= 0 || !deviceContext) {
        ReportNoDeviceContext();
        return backgroundMode;
    }
    if (mode == backgroundMode) return backgroundMode;
    int previous = SetBkMode(deviceContext, mode == 2 ? TRANSPARENT : OPAQUE);
    backgroundMode = mode;
    // GDI's former mode is translated into the device's own numbers: TRANSPARENT is 2, anything
    // else 0.
    return previous == TRANSPARENT ? 2 : 0;
}

tColour cGraphDvc::SetTextColour(tColour colour) {
    tColour old = cGraphDvcBase::SetTextColour(colour);
    if (deviceContext) SetTextColor(deviceContext, colour);
    return old;
}

HDC cGraphDvc::GetDeviceContext() { return deviceContext; }

HCURSOR cGraphDvc::SetCursor(HCURSOR cursor) { return ::SetCursor(cursor); }

HCURSOR cGraphDvc::LoadCursorResource(const char16_t *name) {
    // A resource number travels as a small pointer value, 101 for resource 101, so it is
    // recognised before name[0] is read: that address holds no text.
    bool empty = !name || (!IS_INTRESOURCE(name) && !name[0]);
    if (!gModuleInstance || empty) return LoadCursorW(nullptr, IDC_ARROW);
    return LoadCursorW(gModuleInstance, W(name));
}

// Copies the bitmap through the memory context, so it works only between PrepareDraw and
// ReleaseDraw. The plan made from the view tells whether the copy must be stretched; the source is
// w by h pixels from the bitmap's top left corner.
tStatus cGraphDvc::DrawBitmap(HBITMAP bitmap, int32_t x, int32_t y, int32_t w, int32_t h) {
    MarkDirty();
    if (openCount <= 0 || !memoryDC || !deviceContext) {
        ReportNoDeviceContext();
        return DVC_NO_DC;
    }
    HGDIOBJ previous = SelectObject(memoryDC, bitmap);
    if (!previous) {
        ReportBitmapError();
        return RC_FAIL;
    }
    // A monochrome bitmap takes the context's text colour for its 0 bits when copied to a colour
    // device, so bitmapColour is set for the copy and textColour is restored after it.
    bool recolour = bitmapColour != textColour;
    if (recolour) SetTextColor(deviceContext, bitmapColour);
    sBlitPlan plan = PlanBitmap(View(), x, y, w, h);
    BOOL ok = plan.stretch ? StretchBlt(deviceContext, plan.x, plan.y, plan.width, plan.height, memoryDC, 0, 0, w, h,
                                        rasterOp)
                           : BitBlt(deviceContext, plan.x, plan.y, plan.width, plan.height, memoryDC, 0, 0, rasterOp);
    if (recolour) SetTextColor(deviceContext, textColour);
    // Taking the bitmap out again lets it be selected elsewhere or deleted: GDI refuses both while
    // a context holds it.
    SelectObject(memoryDC, previous);
    if (!ok) {
        ReportNoDeviceContext();
        return DVC_GDI_FAILED;
    }
    return RC_OK;
}

tStatus cGraphDvc::GetBitmapSize(HBITMAP bitmap, int32_t &width, int32_t &height) {
    SIZE size{};
    GetBitmapDimensionEx(bitmap, &size);
    // Bitmaps loaded from the resources record no dimension: their pixel
    // size is their natural size, as the headless device answers it.
    BITMAP info{};
    // GetObjectW answers the number of bytes it wrote, so a handle that is no bitmap fails the
    // comparison and the size stays 0 by 0, still with RC_OK.
    if (size.cx == 0 && size.cy == 0 && GetObjectW(bitmap, sizeof info, &info) == static_cast<int>(sizeof info)) {
        size.cx = info.bmWidth;
        size.cy = info.bmHeight;
    }
    width = size.cx;
    height = size.cy;
    return RC_OK;
}

tStatus cGraphDvc::DrawBitmapNatural(HBITMAP bitmap, int32_t x, int32_t y) {
    int32_t w = 0, h = 0;
    GetBitmapSize(bitmap, w, h);
    return DrawBitmap(bitmap, x, y, w, h);
}

HBITMAP cGraphDvc::LoadBitmapResource(const char16_t *name) {
    HBITMAP bitmap = gModuleInstance ? LoadBitmapW(gModuleInstance, W(name))
                                     : reinterpret_cast<HBITMAP>(LoadIconW(nullptr, IDI_QUESTION));
    if (!bitmap) ReportBitmapError();
    return bitmap;
}

tStatus cGraphDvc::FreeBitmap(tBitmapHandle handle) { return DeleteObject(handle) ? RC_OK : RC_FAIL; }

tStatus cGraphDvc::DrawIcon(const char16_t *name, int32_t x, int32_t y) {
    // An absent or empty name means no icon, which is not an error; numbers pass the test without
    // being read as text.
    if (!name || (!IS_INTRESOURCE(name) && !name[0])) return RC_OK;
    // LoadIconW hands out a shared icon, so it is not destroyed after drawing.
    HICON icon = LoadIconW(gModuleInstance, W(name));
    cTakenDC taken(*this, true);
    if (deviceContext && icon) ::DrawIcon(deviceContext, x, y, icon);
    return RC_OK;
}

tStatus cGraphDvc::SetMousePos(int32_t x, int32_t y) {
    if (x == mouseX && y == mouseY) return RC_OK;
    sDevicePoint p = MouseRulePoint(View(), x, y);
    // The mapped point counts from the window's client area: with deviceRect.x at 100, a p.x of 30
    // puts the cursor at 130 on the screen.
    SetCursorPos(p.x + deviceRect.x, p.y + deviceRect.y);
    // The position kept is worked back from the whole pixel, without the screen origin, so it may
    // differ from the x and y asked for where the zoom rounds.
    mouseX = PixelToLogical(p.x, zoomX, originX);
    mouseY = PixelToLogical(p.y, zoomY, originY);
    return RC_OK;
}

tStatus cGraphDvc::SetCaretPos(int32_t x, int32_t y) {
    HWND window = GetWindowHandle();
    sDeviceView view = View();
    // The system's caret is made at the first placing if CreateCaret has not run: at the former
    // position, then moved below. A device that is no display just gets the flag.
    if (!caretCreated) {
        if (IsDisplayDevice()) {
            ::CreateCaret(window, nullptr, caretWidth, CaretPixelHeight(view, caretHeight));
            sDevicePoint old = CaretRulePoint(view, caretX, caretY, caretHeight);
            ::SetCaretPos(old.x, old.y);
            ShowCaret(window);
        }
        caretCreated = 1;
    }
    cGraphDvcBase::SetCaretPos(x, y);
    sDevicePoint p = CaretRulePoint(view, x, y, caretHeight);
    ::SetCaretPos(p.x, p.y);
    return RC_OK;
}

tStatus cGraphDvc::CreateCaret(int32_t x, int32_t y, int32_t width, int32_t height) {
    HWND window = GetWindowHandle();
    if (caretCreated) DestroyCaret();
    cGraphDvcBase::CreateCaret(x, y, width, height);
    ::CreateCaret(window, nullptr, caretWidth, CaretPixelHeight(View(), caretHeight));
    // The flag must be set before SetCaretPos, which would otherwise create a second caret in
    // place of this one.
    caretCreated = 1;
    SetCaretPos(x, y);
    // A new system caret starts hidden.
    ShowCaret(window);
    return RC_OK;
}

tStatus cGraphDvc::HideCaret() {
    cGraphDvcBase::HideCaret();
    // Hiding adds up in the system: two calls here need two of ShowCaret before the caret is seen
    // again.
    if (caretCreated) ::HideCaret(GetWindowHandle());
    return RC_OK;
}
