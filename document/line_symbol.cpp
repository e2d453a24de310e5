/*
 * Implements a straight line symbol with a width of its own: hit testing, drawing, storage and
 * set-up. Both storage forms let ScaledObject handle its part first and put the width after it, so
 * writing and reading must keep that order. Set-up values travel in a sCmdSetupLine: GetClassSetup
 * or GetObjectSetup fills it, Setup lets the user change it, and SetClassSetup or SetObjectSetup
 * applies it. The default width is static and gives each newly constructed line its width.
 */
#include "document/line_symbol.h"

#include <memory>
#include <ostream>

#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/list_controls.h"
#include "ui/view_port.h"

uint8_t cLineObject::gDefaultLineWidth = 1;

namespace {

// Entry i stands for width i + 1, and the null ends the list. The number of entries has to agree
// with kMaxLineWidth, which Setup checks the chosen index against.
const char16_t *const kLineWidths[] = {u"1", u"2", u"3", u"4",  u"5",  u"6",
                                       u"7", u"8", u"9", u"10", u"11", u"12", nullptr};

cLineObject::sCmdSetupLine *AsLineRecord(sCommandPrm *record) {
    return dynamic_cast<cLineObject::sCmdSetupLine *>(record);
}

}  // namespace

int32_t cLineObject::HitTest(int32_t px, int32_t py) {
    // The sums are made in 64 bits so that edges near the int32_t limits cannot overflow. The
    // whole rectangle counts, not just the stroke: with x 10, width 40 and line width 4 the edges
    // are 8 and 52, so px from 6 to 54 hits.
    return int64_t(GetLeft()) - 2 <= px && px <= int64_t(GetRight()) + 2 && int64_t(GetTop()) - 2 <= py &&
                   py <= int64_t(GetBottom()) + 2
               ? 1
               : 0;
}

uint8_t cLineObject::SetLineWidth(uint8_t value) {
    // The edges depend on lineWidth through Half(), so the old extent has to be invalidated before
    // the change and the new one after it.
    InvalidateBefore();
    uint8_t previous = lineWidth;
    lineWidth = value;
    InvalidateAfter();
    return previous;
}

// Lines are drawn whatever the draw budget says.
cPObjPoint *cLineObject::Draw() {
    if (!gCurrentScoreWindow) {
        ErrorInvalidDevice();
        return this;
    }
    int32_t previous = gCurrentScoreWindow->SetLineWidth(lineWidth);
    gCurrentScoreWindow->DrawLine(x, y, FarEdge(x, width), FarEdge(y, height));
    gCurrentScoreWindow->SetLineWidth(previous);
    return this;
}

tStatus cLineObject::SaveBinary(sCmdFileSave *record) {
    if (ScaledObject::SaveBinary(record) < 0) return kFailed;
    // This one byte is the 1 that DataSize adds to the base's size; the two must change together.
    return record->file->Write(&lineWidth, 1) < 0 ? kFailed : 0;
}

tStatus cLineObject::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    tStatus result = ScaledObject::LoadBinary(file, size);
    if (result < 0) return result;
    uint8_t value = 0;
    // Reading into a local leaves lineWidth untouched when the read fails.
    if (!ReadBytes(file, &value, 1)) return kFailed;
    lineWidth = value;
    return 0;
}

tStatus cLineObject::ExportText(sCmdExpAsc *record) {
    tStatus result = ScaledObject::ExportText(record);
    if (result < 0) return result;
    *record->output << " = " << int32_t(lineWidth);
    return 0;
}

tStatus cLineObject::ImportText(sCmdImpAsc *record) {
    tStatus result = ScaledObject::ImportText(record);
    if (result != 0 || !record) return result;
    cAsciiFile &in = *record->input;
    // The width is optional: text without "=" leaves the line the width it already has.
    if (in.PeekAfterWhiteSpace() == '=' && in.Expect(u"=") == 0) {
        int32_t value = in.ReadInt();
        if (in.GetErrorLatch() == 0) lineWidth = uint8_t(value & 0xFF);
    }
    return in.GetErrorLatch();
}

sCommandPrm *cLineObject::FillRecord(sCommandPrm *record, uint8_t width) {
    sCmdSetupLine *line = AsLineRecord(record);
    if (!line) return record;
    line->editMode = int32_t(EditSession().editMode);
    line->editFlags = int32_t(EditSession().editFlags);
    line->lineWidth = width;
    return line;
}

sCommandPrm *cLineObject::GetClassSetup(sCommandPrm *record) {
    return FillRecord(record ? record : new sCmdSetupLine, gDefaultLineWidth);
}

sCommandPrm *cLineObject::GetObjectSetup(sCommandPrm *record) {
    return FillRecord(record ? record : new sCmdSetupLine, lineWidth);
}

tStatus cLineObject::SetClassSetup(sCommandPrm *record) {
    sCmdSetupLine *line = AsLineRecord(record);
    if (!line || line->commandId != kCmdSetupLine) return kFailed;
    EditSession().editMode = uint32_t(line->editMode);
    gDefaultLineWidth = line->lineWidth;
    return 0;
}

// The object's width becomes the default of new lines as well.
tStatus cLineObject::SetObjectSetup(sCommandPrm *record) {
    sCmdSetupLine *line = AsLineRecord(record);
    if (!line || line->commandId != kCmdSetupLine) return kFailed;
    // The same record check has just passed, so the result needs no test.
    SetClassSetup(line);
    SetLineWidth(line->lineWidth);
    if (gCurrentScoreWindow) RedrawWholeWindow();
    return 0;
}

int32_t cLineObject::Setup(sCommandPrm *record) {
    sCmdSetupLine *line = AsLineRecord(record);
    if (!line || line->familyId != kCmdSetupLine) return 0;
    if (!gCurrentScoreWindow) {
        ErrorInvalidDevice();
        return 0;
    }
    // Unlike the scaled symbol's dialog, any other mode selects neither button.
    int32_t mode = line->editMode;
    // The combo box counts from 0, so width 1 selects entry 0 and width 12 entry 11.
    int32_t index = int32_t(line->lineWidth) - 1;
    std::unique_ptr<cDialogBox> dialog(gCurrentScoreWindow->NewDialogBox(kSetupDialog, kSetupHelpTopic));
    if (!dialog) return 0;
    dialog->NewComboBox(kWidthCombo, kLineWidths, &index, 0)->SetHint(u"Set the line width");
    dialog->NewRadioButton(kResizeButton, &mode, kEditResize)->SetHint(u"Resize the line");
    dialog->NewRadioButton(kMoveButton, &mode, kEditMove)->SetHint(u"Move the line");
    // The controls work on the locals `mode` and `index`, so leaving the dialog without OK keeps
    // the record as it was.
    if (dialog->Open() != RC_OK) return 0;
    line->editMode = mode;
    // A selection that names no entry keeps the width.
    if (index >= 0 && index < kMaxLineWidth) line->lineWidth = uint8_t(index + 1);
    return 1;
}
