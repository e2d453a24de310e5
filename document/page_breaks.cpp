#include "document/page_breaks.h"

#include <algorithm>
#include <memory>
#include <ostream>

#include "document/document_root.h"
#include "document/owner_base.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/char_string.h"
#include "foundation/escaped_text.h"
#include "foundation/path_names.h"
#include "foundation/text_util.h"
#include "platform/version_word.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/font_table.h"
#include "ui/text_controls.h"
#include "ui/view_port.h"

int16_t cPObjBreak::sFooterFont = -1;
uint16_t cPObjBreak::sFooterCapacity = cPObjBreak::kDefaultCapacity;
std::optional<std::u16string> cPObjBreak::sFooterText;
int32_t cPObjBreak::sFooterOffsetX = cPObjBreak::kDefaultOffsetX;
int32_t cPObjBreak::sFooterOffsetY = cPObjBreak::kDefaultOffsetY;
int32_t cPObjBreak::sPageTotal = 1;

namespace {

// The colour of a break's line on the screen (COLORREF).
constexpr tColour kBreakColour = 0x00C0F27D;
// The expansion's buffer never holds fewer characters than this.
constexpr size_t kMinFooterBuffer = 50;
// Bytes of the class data besides the footer's string record.
constexpr uint16_t kFixedClassData = 12;


bool HasFooter() {
    const char16_t *text = cPObjBreak::GetFooterText();
    return text && *text;
}

// The string record's length word, read without taking it; false when it
// does not fit the bytes left.
bool PeekLength(cBinaryFileBase *file, uint16_t &length) {
    const uint32_t at = file->GetPosition();
    const bool ok = file->ReadU16(length) >= 0 && file->GetPosition() - at == 2;
    file->Seek(at);
    return ok;
}

}  // namespace

cPObjBreak::cPObjBreak() { SettleFooter(); }

void cPObjBreak::SettleFooter() {
    if (sFooterFont == -1 && gCurrentScoreWindow) sFooterFont = int16_t(gCurrentScoreWindow->GetDefaultFont());
    if (!sFooterText && gCurrentDocument)
        SetFooterText(DefaultFooter(gCurrentDocument->GetFileName(), sFooterCapacity).c_str());
}

cPObjBreak::~cPObjBreak() { gDocumentFlags |= kDocumentNeedsPagination; }

std::u16string cPObjBreak::DefaultFooter(const char16_t *path, uint16_t capacity) {
    const std::u16string tail(kDefaultTail);
    std::u16string name = GetNameWithoutExtension(path ? path : u"");
    const size_t room = capacity > tail.size() ? capacity - tail.size() : 0;
    if (name.size() > room) name.resize(room);
    return name + tail;
}

int32_t cPObjBreak::ResetClassData() {
    sFooterFont = -1;
    sFooterCapacity = kDefaultCapacity;
    sFooterText.reset();
    sFooterOffsetX = kDefaultOffsetX;
    sFooterOffsetY = kDefaultOffsetY;
    sPageTotal = 1;
    return 0;
}

int32_t cPObjBreak::FreeClassData() {
    sFooterText.reset();
    return ShapeObject::FreeClassData();
}

void cPObjBreak::SetFooterText(const char16_t *text) {
    if (!text) {
        sFooterText.reset();
        return;
    }
    std::u16string kept(text);
    if (kept.size() > sFooterCapacity) kept.resize(sFooterCapacity);
    sFooterText = std::move(kept);
}

tStatus cPObjBreak::OnLoaded(sCmdLoaded *) {
    // The font table is read after the dictionary: only now does the
    // footer's font index name the font the file meant, which the window
    // may exchange for one it draws.
    if (gCurrentScoreWindow) sFooterFont = int16_t(gCurrentScoreWindow->GetUsableFont(uint16_t(sFooterFont)));
    return 0;
}

// --- Geometry -----------------------------------------------------------------

int64_t cPObjBreak::FooterDepth(int32_t font) {
    const cRectangl box = *cFontTable::GetCharBox(uint16_t(font));
    // A footer is printed on the page its break ends.  An offset a damaged
    // file gives past a page would make the break's top pages away from
    // its line: hit from there, and stacked by it below the line before,
    // the break and all after it would go pages down.
    const int32_t page = PageHeight();
    const int64_t reach = page > 0 ? page : kFooterReachWithoutPage;
    return 1 + int64_t(box.Height()) - std::clamp<int64_t>(sFooterOffsetY, -reach, reach);
}

int32_t cPObjBreak::GetTop() {
    if (!HasFooter()) return Saturate(int64_t(y) - 1);
    return Saturate(int64_t(y) - FooterDepth(sFooterFont));
}

int32_t cPObjBreak::GetRight() { return gCurrentScoreWindow ? gCurrentScoreWindow->GetWidth() : x; }

int32_t cPObjBreak::GetHandleX() { return EditSession().lastMouseX; }

int32_t cPObjBreak::PageWidth() {
    cGraphDvc *device = gOutputWindow ? gOutputWindow : gCurrentScoreWindow;
    return device ? Unzoomed(device->GetWidth(), device->GetZoomX()) : 0;
}

int32_t cPObjBreak::PageHeight() {
    return gOutputWindow ? Unzoomed(gOutputWindow->GetHeight(), gOutputWindow->GetZoomY()) : 0;
}

int64_t cPObjBreak::FooterRoom(int64_t page) {
    // Before the first break there is no footer text yet; the first break
    // made gives a document its default one, and that break comes after
    // the lines were placed on their pages.
    const bool shown = sFooterText ? !sFooterText->empty() : gCurrentDocument != nullptr;
    if (!shown) return 0;
    int32_t font = sFooterFont;
    if (font == -1 && gCurrentScoreWindow) font = gCurrentScoreWindow->GetDefaultFont();
    if (page <= 0) page = PageHeight() > 0 ? PageHeight() : kFooterReachWithoutPage;
    // A footer set below its page's end takes nothing of it; one set far
    // up into the page (a damaged file's offset puts it pages away) stands
    // among the music wherever the lines go: the pages keep their height.
    const int64_t depth = FooterDepth(font);
    return depth > page / kFooterShareOfPage ? 0 : std::max<int64_t>(depth, 0);
}

int64_t cPObjBreak::FooterRoomFor(int64_t height, int64_t page) {
    if (page <= 0) return 0;
    const int64_t foot = FooterRoom(page);
    return height < page - foot ? foot : 0;
}

int64_t cPObjBreak::TopOnOnePage(int64_t top, int64_t bottom, int64_t end, int64_t page, int64_t gap, int64_t above,
                                 int64_t foot) {
    const int64_t room = page - foot - 1 - (bottom - top);
    const int64_t gapAtTop = std::clamp<int64_t>(gap, 0, std::max<int64_t>(room, 0));
    const int64_t pageTop = end - page;
    return (above <= pageTop ? pageTop : end) + gapAtTop;
}

int64_t cPObjBreak::BreakAtPageEnd(int64_t y, int64_t end, int64_t page) {
    if (page <= 0) return y;
    if (y > end) end += (y - end + page - 1) / page * page;
    return std::max(y, end);
}

// --- Pages and footers ----------------------------------------------------------

uint32_t cPObjBreak::SetPageNumber(uint32_t number) {
    const uint32_t previous = pageNumber;
    pageNumber = number;
    return previous;
}

int32_t cPObjBreak::SetPageTotal(int32_t total) {
    const int32_t previous = sPageTotal;
    sPageTotal = total;
    return previous;
}

std::u16string cPObjBreak::ExpandFooter(int32_t n) {
    std::u16string out;
    if (!sFooterText) return out;
    // The buffer's last place is its end mark.
    const size_t limit = std::max<size_t>(2 * size_t(sFooterCapacity), kMinFooterBuffer) - 1;
    const std::u16string &text = *sFooterText;
    auto append = [&](const std::u16string &part) { out.append(part, 0, limit - out.size()); };
    for (size_t i = 0; i < text.size() && out.size() < limit; ++i) {
        if (text[i] != u'#') {
            out.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == u'#') {
            append(FormatInt(sPageTotal));
            ++i;
        } else {
            append(FormatInt(n));
        }
    }
    return out;
}

int32_t cPObjBreak::DrawFooterText(int32_t n, int32_t px, int32_t py) {
    if (!HasFooter()) return 0;
    cGraphDvc *w = gCurrentScoreWindow;
    if (!w) {
        ErrorInvalidDevice();
        return 0;
    }
    const int32_t mode = w->SetBackgroundMode(2);
    const std::u16string shown = ExpandFooter(n);
    // The box's y is the top of a character above its baseline (negative).
    const cRectangl box = *cFontTable::GetCharBox(uint16_t(sFooterFont));
    w->DrawTextAt(shown.c_str(), px, Saturate(int64_t(py) - (int64_t(box.Height()) + box.y)), uint16_t(sFooterFont));
    w->SetBackgroundMode(mode);
    return 0;
}

void cPObjBreak::DrawFooter() {
    DrawFooterText(int32_t(pageNumber), Saturate(int64_t(x) + sFooterOffsetX), Saturate(int64_t(y) + sFooterOffsetY));
}

int32_t cPObjBreak::DrawLastFooter(int32_t pageHeight) {
    if (sPageTotal <= 1 || !HasFooter()) return 0;
    return DrawFooterText(sPageTotal, sFooterOffsetX, Saturate(int64_t(pageHeight) + sFooterOffsetY - 1));
}

cPObjPoint *cPObjBreak::Draw() {
    cGraphDvc *w = gCurrentScoreWindow;
    if (!w) {
        ErrorInvalidDevice();
        return this;
    }
    const tColour kept = w->SetColour(IsSelected() ? cPObjOwnBase::kSelectionColour : kBreakColour);
    w->DrawLine(0, y, Saturate(int64_t(PageWidth()) - 1), y);
    DrawFooter();
    w->SetColour(kept);
    return this;
}

// --- Set-up -----------------------------------------------------------------------

sCommandPrm *cPObjBreak::GetClassSetup(sCommandPrm *record) {
    if (!record) record = new sCmdSetupBreak;
    if (auto *r = dynamic_cast<sCmdSetupBreak *>(record)) r->footerFont = sFooterFont;
    return record;
}

tStatus cPObjBreak::SetClassSetup(sCommandPrm *record) {
    auto *r = dynamic_cast<sCmdSetupBreak *>(record);
    if (!r || r->commandId != kCmdSetupBreak) return kFailed;
    sFooterFont = r->footerFont;
    return 0;
}

int32_t cPObjBreak::Setup(sCommandPrm *record) {
    auto *r = dynamic_cast<sCmdSetupBreak *>(record);
    if (!r || r->familyId != kCmdSetupBreak) return 0;
    if (!gCurrentScoreWindow) {
        ErrorInvalidDevice();
        return 0;
    }
    if (!sFooterText) sFooterText.emplace();
    std::u16string text = *sFooterText;
    uint16_t font = uint16_t(r->footerFont);
    const char16_t *described = cFontTable::GetDescription(font, gCurrentScoreWindow->GetDpi());
    std::u16string description = described ? described : u"";
    std::unique_ptr<cDialogBox> dialog(gCurrentScoreWindow->NewDialogBox(kSetupDialog, kSetupHelpTopic));
    if (!dialog) return 0;
    dialog->NewTextInput(kFooterTextInput, &text, sFooterCapacity)->SetHint(u"Footer text");
    dialog->NewFontButton(kFontButton, &font)->SetHint(u"Select the font");
    dialog->NewStaticText(kFontDescription, &description, 0);
    dialog->SetControlBuddy(kFontDescription, kFontButton);
    const bool accepted = dialog->Open() == RC_OK;
    dialog.reset();
    RedrawWholeWindow();
    if (!accepted) return 0;
    SetFooterText(text.c_str());
    if (font != kFontNone) r->footerFont = int16_t(font);
    return 1;
}

// --- Storage ----------------------------------------------------------------------

int16_t cPObjBreak::GetClassDataSize() { return int16_t(kFixedClassData + StoredTextSize(GetFooterText())); }

void cPObjBreak::SaveClassData(cBinaryFileBase *file) {
    if (!file) return;
    file->WriteU16(cFontTable::Add(uint16_t(sFooterFont)));
    file->WriteU16(sFooterCapacity);
    file->WriteString(GetFooterText());
    file->WriteU32(uint32_t(sFooterOffsetX));
    file->WriteU32(uint32_t(sFooterOffsetY));
}

// The settings are taken only when the whole record lies within its size;
// a damaged one leaves them as they were and is passed over by the reader.
int32_t cPObjBreak::LoadClassData(cBinaryFileBase *file, int32_t size) {
    if (MaskVersion(gFileVersion) < kVersionFooterData) return 0;
    if (!file || size < int32_t(kFixedClassData) + 2 || uint32_t(size) > file->BytesLeft()) return kFailed;
    const uint32_t start = file->GetPosition();
    uint16_t font = 0, capacity = 0, length = 0;
    uint32_t offsetX = 0, offsetY = 0;
    if (file->ReadU16(font) < 0 || file->ReadU16(capacity) < 0 || !PeekLength(file, length) ||
        4u + 2u + length + 8u > uint32_t(size)) {
        file->Seek(start);
        return kFailed;
    }
    capacity = std::min(capacity, kMaxCapacity);
    std::u16string text = file->ReadStringTemp(capacity);
    if (file->ReadU32(offsetX) < 0 || file->ReadU32(offsetY) < 0 || file->GetPosition() - start > uint32_t(size)) {
        file->Seek(start);
        return kFailed;
    }
    // The font index is the file's; it names a font of the program's table
    // once the file's font table is read.
    sFooterFont = int16_t(font);
    cFontTable::RenumberWhenRead(sFooterFont);
    sFooterCapacity = capacity;
    sFooterText = std::move(text);
    sFooterOffsetX = int32_t(offsetX);
    sFooterOffsetY = int32_t(offsetY);
    return 0;
}

void cPObjBreak::ExportClassData(std::ostream &stream) {
    stream << " = " << sFooterFont << ", " << sFooterCapacity << ", ";
    if (sFooterText)
        stream << EscapeStringText(sFooterText->c_str());
    else
        stream << "\"\"";
    stream << ", " << sFooterOffsetX << ", " << sFooterOffsetY;
}

tStatus cPObjBreak::ImportClassData(cAsciiFile &in, const sClassLineNumbers &numbers) {
    in.Expect(u"=");
    const int32_t font = in.ReadInt();
    in.Expect(u",");
    const uint16_t capacity = uint16_t(std::min<uint32_t>(in.ReadUnsigned(), kMaxCapacity));
    in.Expect(u",");
    // Two plain double quotes stand for no text; an escaped string is a text,
    // even an empty one.
    const bool hasText = in.PeekAfterWhiteSpace() == '\\';
    std::u16string text = in.ReadQuotedString();
    in.Expect(u",");
    const int32_t offsetX = in.ReadInt();
    in.Expect(u",");
    const int32_t offsetY = in.ReadInt();
    if (in.GetErrorLatch() != 0) return in.GetErrorLatch();
    if (text.size() > capacity) text.resize(capacity);
    sFooterFont = numbers.Font(font);
    sFooterCapacity = capacity;
    sFooterText = hasText ? std::optional<std::u16string>(std::move(text)) : std::nullopt;
    sFooterOffsetX = offsetX;
    sFooterOffsetY = offsetY;
    return 0;
}

tStatus cPObjBreak::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    const tStatus result = ShapeObject::LoadBinary(file, size);
    if (result < 0 || MaskVersion(gFileVersion) >= kVersionFooterData) return result;
    int32_t dropped = 0;
    return ReadPosition(file, dropped) < 0 || ReadPosition(file, dropped) < 0 ? kFailed : result;
}

// --- The format break -------------------------------------------------------------

tStatus cPObjFmtBreak::Condense(sCmdCondense *record) {
    if (!record) return 0;
    CondenseAlong(record, kAlongY);
    if (record->pageLimit != kFailed && record->gapY != kFailed && record->pageHeight > 0) {
        // A new page starts here: the break goes to the end of the page it
        // stands on, so that the pages it starts are those the stacking
        // counts, and what follows starts the gap below the next page's top.
        const int64_t end = BreakAtPageEnd(y, record->pageLimit, record->pageHeight);
        if (int64_t(y) < end) MoveXY(0, Saturate(end - y));
        record->lastY = y;
        record->maxBottom = y;
        record->pageLimit = Saturate(int64_t(y) + record->pageHeight);
    }
    return 0;
}

int32_t cPObjFmtBreak::HitTest(int32_t, int32_t py) {
    return int64_t(GetTop()) - 2 <= py && py <= int64_t(y) + 2 ? 1 : 0;
}

cPObjPoint *cPObjFmtBreak::Draw() {
    if (!gCurrentScoreWindow) return cPObjBreak::Draw();
    const int32_t style = gCurrentScoreWindow->SetLineStyle(2);
    cPObjBreak::Draw();
    gCurrentScoreWindow->SetLineStyle(style);
    return this;
}
