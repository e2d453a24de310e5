// Bar lines: the family base of the seven bar-line classes.  A bar line is a
// small group whose members are the navigation signs and ending brackets of
// its measure; the notes of the measure stay children of the staff.  Its
// vertical extent always comes from the staff it stands on, and every walk
// over the staff meets it: the time layout moves the measure on, the export
// and the transposition forget the measure's accidentals, the bar numbering
// counts it.  What each class draws and where its edges lie is one table
// (bar_lines.cpp), so the concrete classes add only their naming.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "document/base_classes.h"
#include "document/music_state.h"
#include "notation/staff_services.h"
#include "notation/symbol_class_template.h"
#include "platform/help_topics.h"

// No number is drawn above the bar line.
constexpr int16_t kNoBarNumber = int16_t(0x8000);

// The bar lines' word of the class dictionary of score files; nothing else
// reads it.
extern int16_t gBarClassWord;
// How a dragged bar line acts (the low bits of the edit mode): it moves alone,
// or it stretches the measure before it and squeezes the one after.
enum : uint32_t { kBarMoveOnly = 2, kBarResize = 3 };
// Edit flag: the stretch reaches from the staff's content start to its last
// bar line, and measures move between staffs at the staff's end.
constexpr uint32_t kBarResizeAll = 0x10;

class cMusicBlock;
// The next bar line of the brace that a staff walk still has to pass (the
// staffs walk it; a bar line that goes clears it, so that no walk reaches a
// deleted one).
extern cPObjPoint *gPendingBar;

struct sBarDrag;

class BaseBar : public cPObjGroup {
public:
    // No recalculation of its own: its zero move is its members'.
    bool ZeroMoveXActs() override { return MemberZeroMoveXActs(); }
    // Command 28: the move mode and the edit flags (only kBarResizeAll).
    struct sCmdSetupBar : lcCommandRecord<sCmdSetupBar, ScaledObject::sCmdSetupScaled> {
        sCmdSetupBar() : lcCommandRecord(kSize, kCmdSetupBar, kCmdSetupBar) {}
        static constexpr uint16_t kSize = ScaledObject::sCmdSetupScaled::kSize + 8;
        int32_t moveMode = kBarResize;
        int32_t moveFlags = 0;
    };
    static constexpr uint32_t kSetupDialog = 1020;
    static constexpr uint32_t kSetupHelpTopic = kHelpTopicBarLines;
    static constexpr uint32_t kResizeButton = 26725;
    static constexpr uint32_t kMoveButton = 26726;
    static constexpr uint32_t kResizeAllButton = 26727;
    // The distance a re-spaced symbol keeps after a bar line, beyond the gap.
    static constexpr int32_t kSpaceAfter = 10;

    // Width 2, no number; the numbers are out of date.
    BaseBar();
    ~BaseBar() override;

    int16_t GetBarNumber() const { return barNumber; }
    void SetBarNumber(int16_t number) { barNumber = number; }

    // Whether the class opens or closes a repeated stretch.
    virtual bool IsRepeatStart();
    virtual bool IsRepeatEnd();
    // Whether a first-ending mark stands on the bar line.
    bool HoldsEndingMark();
    // The classes of the first-ending mark and the navigation marks that
    // stand on the bar line, in the order the walk meets them.
    std::vector<int16_t> MarksHeld();
    // Where the stretch that the bar line replays begins: a repeat bar
    // that closes one, at the repeat's start; a D.S. mark it holds, at the
    // segno; a D.C. mark, at the start of the score.  kNone where it
    // replays nothing.
    enum class eReplayFrom : uint8_t { kNone, kRepeatStart, kSegno, kScoreStart };
    eReplayFrom ReplayFrom();
    // Whether a stretch replayed from `from` begins at this bar line.
    bool StartsReplayFrom(eReplayFrom from);
    // The measure the bar line closes in what holds it, counted from 1 as
    // the bar numbering counts: only a bar line after music closes one (0
    // for a bar line straight after the staff's header).
    int32_t MeasureClosed();

    // Gives a sign or ending bracket to the bar line of the staff at its
    // position: the bar line it touches, else the nearer one of the two
    // around it, the first before every bar line, the last after them.
    // False (nothing inserted) when the staff has no bar line.
    static bool AddToMeasureAt(cPObjPoint *symbol, cPObjOwnBase *staff);
    // A mark just given to the bar line moves off the marks it holds that
    // it would meet, above or below each as it was put, so that a coda put
    // at a "D.S. al Coda" is never drawn over the text.
    void StandClearOfMarks(cPObjPoint &mark);
    // The marks the bar line holds that reach right of x `right` (words
    // such as "D.S. al Coda" at a bar line near a line's end) move left to
    // end there: the line's edge bounds what it draws, and a mark plays by
    // its bar line, not by where it stands.
    void KeepMarksLeftOf(int32_t right);

    // Plays a stretch of the score again during the export walk, from the
    // start object (the beginning of the score when null or the walk's
    // root) up to and including the stop object (to the end when null),
    // with the running context saved where the stretch began, at the time
    // the walk has reached; in a system, the staff being walked alone.
    // Nothing happens while repeats are not played.  Answers the replay's
    // result, 0 when nothing was replayed.
    virtual tStatus ReplayRepeat(sCmdExport *record, const sMusicState &saved, cPObjBase *start, cPObjBase *stop);
    // The bar numbering's step for the ending brackets: a first-ending
    // mark on this bar line opens a sequence; the bracket over the measure
    // that ends here is made, kept, re-laid or removed as the sequence
    // goes on (repeats.cpp).
    void LayOutEnding(sCmdBarNum *record);

    // --- Root operations ----------------------------------------------------
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;
    // An ending member stands on the bar line; the symbol after a bar line
    // keeps 10 units more distance than after any other.
    tStatus Condense(sCmdCondense *record) override;
    int32_t GetLeft() override;
    int32_t GetRight() override;
    int32_t GetTop() override;
    int32_t GetBottom() override;
    // A bar line never shares a time column with a neighbour.
    int32_t GetSpacingToleranceX() override { return 0; }
    cRectangl *GetBounds() override;
    // The bar line alone: its members do not widen the space it keeps.
    cRectangl *GetSpacingRect() override { return cPObjBase::GetBounds(); }
    // The owner's test with flags stays visible beside the bar's own.
    using cPObjGroup::HitTest;
    int32_t HitTest(int32_t px, int32_t py) override;
    // Sideways only; the selected bar line stretches the measure before it
    // and squeezes the one after, unless it moves alone.
    void MoveBy(int32_t dx, int32_t dy) override;
    int16_t GetClassDataSize() override { return 2; }
    int32_t LoadClassData(cBinaryFileBase *file, int32_t size) override;
    void SaveClassData(cBinaryFileBase *file) override;
    void ExportClassData(std::ostream &stream) override;
    tStatus ImportClassData(cAsciiFile &in, const sClassLineNumbers &numbers) override;
    tStatus LoadBinary(cBinaryFileBase *file, uint16_t size) override;
    // The "Extra" fields of the spacing dialog do not apply to bar lines.
    tStatus SupportsControl(uint32_t controlId) override;

    // --- Music layer ----------------------------------------------------------
    void LayoutTime(cPObjBase *staff, int32_t limitX, uint8_t advance) override;
    tStatus OnExport(sCmdExport *record) override;
    tStatus OnTranspose(sCmdTranspose *record) override;
    tStatus OnNumberBars(sCmdBarNum *record) override;

    // --- Point operations -------------------------------------------------------
    cPObjPoint *Draw() override;
    // Selected, the bar line marks the measures its drag stretches (not
    // when it moves alone); deselected, the marks go.
    cPObjPoint *OnSelect(cPObjPoint *previous) override;
    int32_t OnDeselect() override;
    // A drag stretches, or moves the bar line alone when the hit was on its
    // resize handle.
    cPObjPoint *BeginDrag(int32_t px, int32_t py, int32_t hitKind) override;
    // With Resize All, a last bar line dragged past the staff's end sends
    // the overflowing measures on, and one dragged back pulls a measure up.
    cPObjPoint *EndDrag() override;
    // A new mode or Resize All rebuilds the measure marks.
    int32_t OnEditModeChanged(int32_t change) override;
    // The move-mode set-up (dialog 1020); the object's is the class's.
    int32_t Setup(sCommandPrm *record) override;
    sCommandPrm *GetClassSetup(sCommandPrm *record) override;
    tStatus SetClassSetup(sCommandPrm *record) override;
    sCommandPrm *GetObjectSetup(sCommandPrm *record) override;
    tStatus SetObjectSetup(sCommandPrm *record) override { return SetClassSetup(record); }

    // Deletes both measure marks.
    static void DeleteMeasureBlocks();
    // A measure mark being destroyed is no longer one.
    static void ForgetMeasureBlock(const cPObjBase *block);
    // Only where a staff encloses the new owner; the bar line then starts at
    // the staff's top line.
    bool OnInsert() override;
    int32_t GetHandleX() override { return x; }
    int32_t GetHandleY() override;
    // Position and size only: the members have their own nodes when a block
    // holds them.
    using cPObjGroup::SaveToBlockPoint;
    cBlockPoint *SaveToBlockPoint(cBlockPoint *node) override { return ScaledObject::SaveToBlockPoint(node); }
    void LoadFromBlockPoint(const cBlockPoint *node) override { ScaledObject::LoadFromBlockPoint(node); }

    // The staff (or system) the bar line stands on, and its services; null
    // outside one.
    cPObjOwnBase *FindStaff() const;
    cStaffServices *Staff() const;

protected:
    // Whether the walk's stop for a first ending is here: the bar line
    // holds the mark, or the bar line that closes the same measure in
    // another staff of the system does.
    bool OpensEnding(const sCmdExport &record);
    // The steps of the navigation marks over the system that stand on the
    // bar line closing the same measure in another of its staffs; taken
    // after the bar line's own members.  1 where one ended the walk.
    tStatus ActForSystemMarks(sCommandMask *mask, sCmdExport *record);
    // Marks the measures before and after the bar line, or deletes the
    // marks in move-only mode.  Marks the user's selection of the bar line
    // opens put the user in Resize mode, as any mark the user opens does;
    // those a change of mode opens again leave the mode chosen.
    void BuildMeasureBlocks(bool bySelection);
    // The bar line moved by dx; the measures it marks stretched and
    // squeezed with it.
    void MoveWithMeasures(int32_t dx);
    // After a drag that moved the bar line alone: back towards where the
    // drag started until every note plays the pitch it played then.
    void KeepPitchesOfNotesPassed(const sBarDrag &drag);

    int16_t barNumber = kNoBarNumber;
};

// Whether an object is a bar line of any kind.
inline bool IsBarLine(const cPObjBase *obj) { return obj && (obj->GetTypeFlags(0) & kTypeBar) != 0; }

// Their edges and lines are one table (bar_lines.cpp).
PELMORA_SYMBOL_CLASS(Bar, 166, BaseBar);
PELMORA_SYMBOL_CLASS(BarDouble, 167, BaseBar);
PELMORA_SYMBOL_CLASS(BarLeftDouble, 168, BaseBar);
PELMORA_SYMBOL_CLASS(BarRightDouble, 169, BarLeftDouble);
// The repeat bars' export steps replay (repeats.cpp).
PELMORA_SYMBOL_CLASS_BODY(BarLeftRepeat, 170, BarLeftDouble) {
public:
    // Where a repeated stretch starts: the context here is kept.
    tStatus OnExport(sCmdExport *record) override;
};
PELMORA_SYMBOL_CLASS_BODY(BarRightRepeat, 171, BarRightDouble) {
public:
    // Plays the stretch from the last repeat start once more.
    tStatus OnExport(sCmdExport *record) override;
};
PELMORA_SYMBOL_CLASS_BODY(BarDoubleRepeat, 172, BaseBar) {
public:
    // Closes one repeated stretch and opens the next.
    tStatus OnExport(sCmdExport *record) override;
};
