// Repeats and endings: the navigation marks (signs, coda, da capo and dal
// segno texts, fine) and the ending brackets.  A bar line holds those of its
// measure (bar_lines.h), and the export walk records that bar line where a
// mark stands and replays from or to it (BaseBar::ReplayRepeat).
#pragma once

#include "document/base_classes.h"
#include "notation/glyph_symbols.h"
#include "notation/symbol_class_template.h"

class BaseBar;

// The segno: later D.S. marks replay from its bar line.  The navigation
// marks share its step: what each does is one switch on its class (ActOn).
PELMORA_SYMBOL_CLASS_BODY(Sign1, 151, MusicBitMap) {
public:
    tStatus OnExport(sCmdExport *record) override;
    // A mark follows the mouse both ways: the drag is a resize.
    cPObjPoint *BeginDrag(int32_t px, int32_t py, int32_t hitKind) override;
    // Whether the class is one of the navigation marks (segno, coda, Fine,
    // D.C. and D.S. with their al Fine and al Coda forms).
    static bool IsNavigationClass(int16_t classId);
    // The step of a navigation mark of the class on the bar line: the
    // segno, coda and Fine record the bar line, the jumps replay from and
    // to the bar lines recorded.  The mark stands on the bar line, or over
    // the system on the bar line that closes the same measure in another
    // of its staffs.  Answers 1, which ends the walk, where a jump played
    // the rest of the score.
    static tStatus ActOn(int16_t classId, BaseBar &bar, sCmdExport *record);

protected:
    // Where a jump back ends.
    enum eJumpStop : uint8_t { kToEnd, kToFine, kToCoda };
    // The bar line that holds the mark; null outside one.
    BaseBar *MarkBar() const;
    // Replays from the segno (or the start of the score) to the stop; an al
    // Coda jump then plays what follows the mark's bar line and answers 1,
    // which ends the walk, when repeats are played.
    static tStatus JumpBack(BaseBar &bar, sCmdExport *record, bool fromSegno, eJumpStop stop);
};
PELMORA_SYMBOL_CLASS(Sign2, 152, Sign1);
PELMORA_SYMBOL_CLASS(Coda, 153, Sign1);
PELMORA_SYMBOL_CLASS(TextDS, 154, Sign1);
PELMORA_SYMBOL_CLASS(TextDC, 155, Sign1);
PELMORA_SYMBOL_CLASS(TextFine, 156, Sign1);
PELMORA_SYMBOL_CLASS(TextDSFine, 157, Sign1);
PELMORA_SYMBOL_CLASS(TextDCFine, 158, Sign1);
PELMORA_SYMBOL_CLASS(TextDSCoda, 159, Sign1);
PELMORA_SYMBOL_CLASS(TextDCCoda, 160, Sign1);

// The ending brackets.  The user places the first-ending mark on the bar
// line where a first ending begins; it draws nothing itself.  The bar
// numbering lays out one drawn bracket per measure of the ending sequence
// from it (BaseBar::OnNumberBars), each a member of the bar line at the
// right end of its measure.
enum eEndingKind : int32_t {
    kEndingNone = 0,
    kEndingMark = 1,         // the first-ending mark
    kEndingFirstOpen = 2,    // first ending, first measure of several
    kEndingFirstMiddle = 3,  // first ending, a middle measure
    kEndingFirstOnly = 4,    // first ending of one measure, closed at a repeat
    kEndingFirstLast = 5,    // first ending, last measure, closed at a repeat
    kEndingSecond = 6,       // second ending (one measure)
};

PELMORA_SYMBOL_CLASS_BODY(RepeatEnding12, 173, cLineObject) {
public:
    // The numbers are out of date with every ending that comes or goes.
    explicit RepeatEnding12(int32_t kind = kEndingNone);
    ~RepeatEnding12() override;

    int32_t GetKind() const { return kind; }
    void SetKind(int32_t value) { kind = value; }

    // An ending stands only on a bar line of a staff.
    const char16_t *GetPlacementRefusal() override { return u"An ending goes on a bar line of a staff"; }

    // Draws the bracket of the ending object by its position, size and
    // kind, when it stands on a bar line of a staff.
    virtual void DrawEnding(RepeatEnding12 *object);

    cPObjPoint *Draw() override;
    cPObjPoint *OnSelect(cPObjPoint *previous) override;
    int32_t OnDeselect() override;
    // Up and down only; the next numbering aligns the sequence to it.
    void MoveBy(int32_t dx, int32_t dy) override;
    cRectangl *GetSpacingRect() override;
    int32_t GetHandleX() override { return x; }
    int32_t GetHandleY() override { return y; }

    // The line object's record, then the kind (4 bytes; ", " kind in the
    // text form).
    uint16_t DataSize() override { return uint16_t(cLineObject::DataSize() + 4); }
    tStatus SaveBinary(sCmdFileSave *record) override;
    tStatus LoadBinary(cBinaryFileBase *file, uint16_t size) override;
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;

protected:
    int32_t kind;
};

PELMORA_SYMBOL_CLASS_BODY(RepeatDrawEnding, 174, RepeatEnding12) {
public:
    using lcSymbolClass::lcSymbolClass;

    // The mark that opened the sequence; null until the bar numbering has
    // run, or when the mark has gone.
    RepeatEnding12 *GetPartner() const;
    void SetPartner(RepeatEnding12 *mark);

    // Drawn by the partner, and only with one.
    cPObjPoint *Draw() override;
    // Editing acts on the mark.
    cPObjBase *GetEditTarget() override;
    // Moves the mark with it.
    void MoveBy(int32_t dx, int32_t dy) override;
    // An undone drag moves the mark back with it, as the drag moved it.
    int32_t RestoreFrom(const cPObjBase &copy) override;
    // The text form adds a number standing for the partner, which reading
    // skips: the numbering sets the partner again.
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;

private:
    // The partner by its tag: a mark that goes leaves no dangling partner.
    uint32_t partnerTag = 0;
};
