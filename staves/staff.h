// Staffs: the owners of the symbols of one part on one line of music.
//
// cStaffBase (class 181) holds what staffs and systems share: the staff's
// rectangle (x its left edge, y its top line, width and height from its part
// template), the index of its part template and the y it had before hidden
// parts were collapsed.  It answers the staff geometry (staff_geometry.cpp):
// where a height lies in steps, the alteration of a step, where clefs, keys
// and time signatures go, ledger lines and the MIDI set-up of its part.
// StaffObject (184) is one staff: the clef, key and time word in force at its
// start (drawn in its header, not members), its members sorted by x, and the
// running context from its start up to any x.  The brace cMObjBrace (183),
// a system of staffs, derives from cStaffBase too.
//
// The part templates (part_templates.h) and the class-wide state below are
// shared by every staff of the score.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "document/base_classes.h"
#include "document/music_commands.h"
#include "foundation/remembered_cast.h"
#include "notation/staff_services.h"
#include "notation/symbol_classes.h"

class cMessageDvcBase;
class cMusicTrack;
class cPObjBlockMark;
struct sSpacingRun;

// A staff of any kind (the family's type flag).
inline bool IsStaffFamily(const cPObjBase *obj) { return obj && (obj->GetTypeFlags(0) & kTypeStaff) != 0; }

class cStaffBase : public lcSymbolClass<cStaffBase, 181, cPObjGroup>, public cStaffServices {
public:
    // Part templates and the records that carry them (part_templates.h).
    struct sTemplate;
    class StaffTemplate;
    struct sTemplateSetup;
    struct sCmdStaffSetStat;
    struct sCmdStaffSetProp;

    // No y stored: the staff is where it stands.
    static constexpr int32_t kNoStoredY = static_cast<int32_t>(0x80000000u);

    // Raises a "StaffObj" error (kStaffObjInvalidObject ..) for the user.
    static void Error(uint32_t index);

    // Takes the current template (making the default list when there is
    // none), clamps the indexes, and the score window's default font for the
    // part names when none is chosen yet.
    cStaffBase();
    // Bar numbers are out of date once a staff goes.
    ~cStaffBase() override;

    // --- Root operations --------------------------------------------------
    // Deletes the template list.
    int32_t FreeClassData() override;
    // A new score's parts: the one template "Part 1", not those of the
    // score loaded before.
    int32_t ResetClassData() override;
    // False only for a staff (not a brace) whose part is hidden in a score
    // with a brace.
    bool IsVisible() override;
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    // A staff or system deleted cuts the ties, slurs and groups that reach
    // past it, and its undo joins them again: no end in the score names one
    // that only the undo list holds.
    cPObjPoint *Detach(uint8_t deleteIt) override;
    int32_t AttachTo(cPObjOwnBase *newOwner) override;
    int32_t DeleteDependents() override;
    // --- Storage (staff_storage.cpp) ----------------------------------------
    // The class data: the size is the count of bytes SaveClassData writes;
    // the reader goes by the content, not by the size in the dictionary.
    int16_t GetClassDataSize() override;
    int32_t LoadClassData(cBinaryFileBase *file, int32_t size) override;
    void SaveClassData(cBinaryFileBase *file) override;
    void ExportClassData(std::ostream &stream) override;
    tStatus ImportClassData(cAsciiFile &in, const sClassLineNumbers &numbers) override;
    // The part-name font becomes the score window's default font.
    tStatus OnLoaded(sCmdLoaded *record) override;
    uint16_t DataSize() override;
    tStatus SaveBinary(sCmdFileSave *record) override;
    tStatus LoadBinary(cBinaryFileBase *file, uint16_t size) override;
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;
    bool IsSamePosition(const cPObjBase &other) const override;
    bool SortsBefore(const cPObjBase &other, int32_t order) const override;
    // Staffs move vertically only.
    void MoveBy(int32_t dx, int32_t dy) override;
    // Takes only objects of the staff family.
    tStatus AcceptsObject(cPObjBase *obj) override;
    // A staff is dragged vertically: its handle x is the mouse's.
    int32_t GetHandleX() override;
    int32_t GetHandleY() override { return y; }
    int32_t OnEditModeChanged(int32_t change) override;
    // The staff set-up: a copy of the template list, the selected template
    // and the bar-number flag; applying replaces the score's list.
    sCommandPrm *GetClassSetup(sCommandPrm *record) override;
    tStatus SetClassSetup(sCommandPrm *record) override;
    sCommandPrm *GetObjectSetup(sCommandPrm *record) override;
    tStatus SetObjectSetup(sCommandPrm *record) override;
    // The "Staff Setup" dialog (staff_setup_dialog.cpp) on a record of
    // family 30: 1 after OK, the record then holding the edited part list,
    // the chosen part, the repeat and bar-number flags and where the parts
    // deleted in the dialog went; 0 after Cancel, for another record, or
    // ("Invalid device") without a score window.
    int32_t Setup(sCommandPrm *record) override;
    // The dialog's reactions to its controls.
    static int32_t StaffSetupEvent(uint32_t controlId, int32_t code, cMessageDvcBase *dialog, uint32_t data);

    // --- Music layer --------------------------------------------------------
    // Scrolls the staff into view (playback following).
    void Hilight() override;
    tStatus OnExport(sCmdExport *record) override;
    tStatus CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                           cPObjPoint *previous, void **state) override;
    int32_t SnapToStep(int32_t y) override;
    void PlaceCentered(cMusicBase *symbol) override;

    // --- The staff family ----------------------------------------------------
    // The object at the same place in the next system (or the next sibling
    // of its class outside a brace).
    virtual cPObjPoint *NextInSystem(cPObjPoint *obj);
    cPObjPoint *NextStaffInSystem() override;
    bool PlaysPercussion() override;
    // Whether it holds any member (a system: whether any of its staffs
    // does); the first one found answers, no bounds measured.
    virtual bool HoldsSymbol();
    // The last of a kind.
    virtual cPObjPoint *FindLastOfKind(int16_t typeId, uint32_t flags);
    // The same, with `visit` shown every member: a look of the caller's own
    // at each member (a system's: at each staff, whose members the search
    // has just been through) in the same walk.
    virtual cPObjPoint *FindLastOfKindVisiting(int16_t typeId, uint32_t flags,
                                               const std::function<void(cPObjPoint &)> &visit);
    int32_t GetBottomLineY() override;
    int32_t GetTopLineY() override;
    virtual void ClearStaffs();
    // A free time signature at x, inserted and made the default.
    virtual cPObjPoint *InsertTimeSignature(int32_t px, int32_t numerator, int32_t log2Denominator);
    // The staffs the object stands for; with visibleOnly only those whose
    // part shows.
    virtual int32_t CountStaffs(bool visibleOnly = false) { return 0; }
    virtual cStaffBase *GetFirstStaff() { return nullptr; }
    virtual int32_t GetStoredY() const { return storedY; }
    // A new system about to be inserted continues `previous`: it goes in
    // where it is put (no staff dropped over a system), and a system takes
    // the same staffs, each going on in the clef, key and time in force at
    // the end of the previous one's, without looking for it among the
    // systems.
    void ContinueAfter(cStaffBase *previous) { continued = previous; }
    cStaffBase *Continues() const { return continued; }

    // --- Measure reflow (staff_reflow*.cpp) -----------------------------------
    // A staff made for measures moved on stands this far below the one it
    // continues.
    static constexpr int32_t kNewStaffGap = 30;
    // With a horizontal gap: measures come back from the previous staff of
    // the same kind and what overflows the right edge goes on to the next;
    // then the staff keeps the vertical gap from the one before it.
    tStatus Condense(sCmdCondense *record) override;
    // New music blocks over the whole staff and over an x range of it; the
    // caller deletes them.
    cPObjBlockMark *NewBlockOverStaff();
    cPObjBlockMark *NewBlockOverRange(int32_t fromX, int32_t toX);
    // Where a staff's header ends: at its content start (which leaves the
    // room a key is given), or right of what it draws.
    enum class eHeaderEnd { kContent, kDrawn };
    // How far the members `counted` picks of each of the line's staffs
    // reach left of `gap` units after that staff's header: 0 where all
    // stand clear of it.
    int32_t ReachOverHeaders(eHeaderEnd end, int32_t gap, const std::function<bool(cPObjPoint &)> &counted);
    // All the line holds moved right by dx, every staff alike, so that what
    // sounds together stays one column; nothing for dx <= 0.
    void MoveAllRight(int32_t dx);
    // The measures past the right edge go to the start of the next staff of
    // the same kind (made when missing): 0 when measures moved, kFailed
    // otherwise.
    tStatus PushOverflowToNext(bool arrangeNext) override;
    // Re-spacing: the measures past the right edge go to a new staff of the
    // same kind made right after this one, which the pass spaces next; the
    // staffs after it keep their music, so that a measure moves once.
    tStatus PushOverflowToNewStaff(sSpacingRun &run);
    // The first measures go back to the end of the previous staff of the
    // same kind as far as there is room (forced: at least the first).
    tStatus PullBackToPrevious(bool arrangeThis, bool force) override;
    // The content stretched or moved to end at the right edge, a last bar
    // line standing there.
    int32_t AutoArrange() override;
    // The music spread as far apart as that of `full`, a line the measures
    // fill (none: left as far apart as it stands), as far as the right edge
    // lets it, its first notes given room after the signs: the last line of
    // a piece.
    void SpreadLike(cStaffBase *full);
    // The marks on the line's bar lines (of a system's staffs too) kept
    // within the right edge of what holds each bar line.
    void KeepBarMarksWithinEdge();
    // Told of the staff (or system) that measures were just moved into: a
    // seam through which a test makes a move that changes the music, which
    // the re-spacing pass must then take back.
    static void (*measuresMoved)(cStaffBase &into);
    // The neighbour of the same class standing for as many staffs.
    cStaffBase *NextOfKind();
    cStaffBase *PrevOfKind();

private:
    // Where the measures past the right edge start and end; false when
    // nothing overflows.  Measures that go on into a line of their own may
    // leave a system whose staffs end at different times; into the next
    // line, whose staffs all start when the longest ends, they may not.
    bool OverflowRange(int32_t &cut, int32_t &end, bool intoNewLine);
    // A cut before `cut` at a bar line (or without bar lines, the last
    // note) from which the line gives music on, its first measure kept;
    // false where there is none.
    bool EarlierCutWithMusic(const std::vector<cPObjPoint *> &bars,
                             const std::vector<std::pair<int32_t, int32_t>> &groups, cStaffBase *together,
                             int32_t &cut);
    // Whether the last member reaches past the right edge.
    bool ReachesPastEdge();
    // Whether of all the line holds only the bar lines closing it reach
    // past its edge, standing within it.
    bool OnlyClosingBarPastEdge();
    // A line that reaches past its right edge and gives no measure away is
    // spaced again at narrower gaps, as far as it takes to fit (spacing
    // keeps each time step a tolerance clear of the next, which pressing
    // the line in does not), its words after the last note pressed
    // together, and then pressed to end at its edge.
    void PressToEdge(const sCmdCondense &record);
    // The line's members spaced again at the gap where they stand, no
    // measure moving: a line whose first measures went back to the line
    // before starts where a pass over what it now holds starts it.
    void SpaceAgain(int32_t gapX);
    // A new staff of the same kind with this one's part, inserted in the
    // owner at (px, py) right after this one.
    cStaffBase *MakeStaffAfter(int32_t px, int32_t py);
    // The range moved to the start of the next staff, whose music makes
    // room for it.
    void MoveOverflowInto(cStaffBase &next, int32_t cut, int32_t end, bool arrangeNext);

public:

    // --- Part templates --------------------------------------------------------
    uint16_t GetTemplateIndex() const { return templateIndex; }
    void SetTemplateIndex(uint16_t index) { templateIndex = index; }
    // The staff's template, the index clamped to the last one; null without
    // a list.
    sTemplate *TemplateOf();
    // The clef a staff of this part starts in: the percussion clef for a
    // part on the percussion channel, else the clef given.
    int16_t ClefForPart(int16_t clef);
    void SetTemplateProgram(int32_t program);
    void SetTemplateChannel(int32_t channel);
    void SetPartName(const char16_t *name);
    // The template index of the other staff, with x, width and height from
    // that template.
    void TakeTemplateOf(cStaffBase *other);
    // The staff's index and the current index, each clamped to the list.
    void ClampTemplateIndex();

    static void MakeDefaultTemplates();
    static sTemplate *CurrentTemplate();
    static int32_t CurrentLineSpacing();
    static int32_t CurrentHalfSpacing();
    // The most parts a score holds: a staff names its part by a 16-bit
    // index, and the score file counts its parts in 16 bits.
    static constexpr int32_t kMostParts = 0xFFFF;
    // Makes the templates up to the index (at most the last part) and gives
    // the staff that part.
    static void AddTemplatesUpTo(cStaffBase *staff, int32_t index);
    static void RebuildPercussionSets(StaffTemplate *list);
    // A template read from a file: fewer than two lines, a line spacing
    // below 2 units and sizes that are not positive take the values of a
    // new template (each would divide by zero somewhere).
    static void SanitizeTemplate(sTemplate &t);
    // Makes the default list when there is none and clamps the current
    // index to the list.
    static void SettleTemplateList();

    static uint32_t GetScoreStaffFlags();
    static void ClearScoreStaffFlags();
    static void SetBraceFlag();
    static int16_t SetNoteGrid(int16_t value);
    static cPObjPoint *SetPendingBar(cPObjPoint *bar);

    // --- Drawing (staff_drawing.cpp) --------------------------------------------
    // A hidden part draws nothing, takes an empty rectangle at its place and
    // cannot be hit when the hit test skips hidden parts (kHitSkipsHidden).
    cPObjPoint *Draw() override;
    cRectangl *DrawRect(const cRectangl &rect, int16_t flags) override;
    cRectangl *GetBounds() override;
    // The bounds and every member's spacing, in one walk over the members.
    cRectangl *GetSpacingRect() override;
    // No recalculation of its own: its zero move is its members'.
    bool ZeroMoveXActs() override { return MemberZeroMoveXActs(); }
    // x, or a brace owner's left when it lies further left.
    int32_t GetLeft() override;
    // y; in a score with a brace the part name above the staff is inside.
    int32_t GetTop() override;
    // The members' bounds; without members an empty rectangle where the
    // content starts on the top line.  A hidden part's has no size.
    cRectangl *GetTotalBounds() override;
    cRectangl OwnBox();
    // While its system stacks its staffs, the bounds and spacing of a staff
    // none of whose members a zero move in x changes are measured in one
    // walk and kept: the stacking asks them again as the staffs above move,
    // and the staff itself only goes up or down, all of it at once.  Kept
    // until dropped; a staff moved across is measured again.  Answers
    // whether a zero move in x acts on a member (ZeroMoveXActs): then, as
    // the staff may change shape in place, nothing is kept.
    bool MeasureForStacking();
    void DropMeasuredForStacking() { measuredForStacking.reset(); }
    cPObjPoint *HitTestChildren(int32_t px, int32_t py, int16_t typeId, uint32_t flags, uint32_t excludeFlags,
                                const cPObjBase *excluded) override;
    // The note grid.
    void DrawGroupParts() override;
    // The template's name in front of the staff; answers 0.
    virtual int32_t DrawPartName();
    // Where DrawPartName draws the name (its y the text's baseline); empty
    // (0 x 0 at the staff's top line) when it draws nothing.
    cRectangl PartNameRect();
    // The top of that rectangle, the name's width not measured.
    int32_t PartNameTop();
    // Bar numbers above the staff (none while numbering is off: the
    // rectangle is then 1 x 1 on the top line).
    cRectangl *GetBarNumberRect(int32_t number, int32_t px) override;
    void DrawBarNumber(int32_t number, int32_t px) override;
    uint16_t GetPartNameFont() override;
    // The output window's zoom from the current template; 0 without one.
    static float ApplyTemplateZoom();
    // The ticks of one measure of the time word under the grid (2 quarter,
    // 3 eighth, 4 sixteenth); 0 for any other grid value.
    static int32_t NoteGridCells(uint16_t timeWord, int32_t grid);

    // --- Staff geometry (cStaffServices, staff_geometry.cpp) ------------------
    int32_t LineSpacing() override;
    int32_t GetCurrentHalfSpacing() override { return CurrentHalfSpacing(); }
    int32_t StepAtClef(int32_t y, int16_t headGlyph, int16_t clef) override;
    int32_t StepAt(int32_t y, int16_t headGlyph) override;
    int32_t AlterationAt(int32_t y, int16_t headGlyph, int16_t key, int16_t clef) override;
    int32_t AlterationAtCurrent(int32_t y, int16_t headGlyph) override;
    void PlaceAtStep(cPObjBase *symbol, int32_t n) override;
    // In the running percussion clef a note's height and head name its
    // drum key through the part's set: the note goes where the set plays
    // the key of the pitch, and needs no accidental; answers the head it
    // plays it with, which the note takes once it stands in the staff
    // (WearDrumHead).  0 in any other clef, the note left where it was.
    int16_t PlaceDrumNote(cPObjPoint &note, int32_t pitch);
    static void WearDrumHead(cPObjPoint &symbol, int16_t head);
    int32_t MoveOffLine(int32_t y) override;
    void PlaceKeySharp(cPObjBase *key) override;
    void PlaceKeyFlat(cPObjBase *key) override;
    void DrawLedgerLines(cMusicBase *note) override;
    cRectangl *LedgerLinesRect(cMusicBase *note) override;
    void ApplyMidiSetup(cPObjBase *symbol, cMusicTrack *track, int32_t time) override;
    void CenterText(cPObjBase *text) override;
    void RightAlignText(cPObjBase *text) override;

    // The defaults of new staffs; each also sets the running value and
    // answers the previous default.
    int16_t SetDefaultClef(int16_t clef) override;
    int16_t SetDefaultKey(int16_t key) override;
    uint16_t SetDefaultTime(int32_t numerator, int32_t log2Denominator) override;
    // The default clef without the running one.
    static int16_t SetDefaultClefOnly(int16_t clef);
    // SetDefaultKey and SetDefaultTime where no staff exists yet.
    static int16_t SetNewStaffKey(int16_t key);
    static uint16_t SetNewStaffTime(int32_t numerator, int32_t log2Denominator);

protected:
    // The command after the mask test (its answer given): hidden-part moves,
    // templates and bar numbers here, the score commands of the music layer
    // on the staff itself, then its members.
    tStatus HandleCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record, tStatus match);
    // A loaded score's news and its bar numbering, which run over every
    // member of every staff once a file is opened.  Neither needs the steps
    // the staff takes around each member for the walks that read or move
    // music: the news goes straight to each member; the numbering reaches
    // owners only, bar lines being owners and only an owner holding one.
    // A member that left meanwhile is passed over, as by the walk.
    tStatus TellMembersLoaded(sCommandMask *mask, sCmdLoaded *record);
    tStatus NumberBarsOfMembers(sCommandMask *mask, sCommandPrm *record);
    // Command 17: back to the stored y (flags 0), the y kept while hidden
    // parts collapse (flag 1), the template's margin and width (flag 2).
    void OnStaffHide(sCmdStfHide *record);
    // The first accidental of a key signature, from the clef in force at it.
    void PlaceKey(cPObjBase *key, bool flat);
    // The length of a ledger line, in units.
    int32_t LedgerWidth();
    void DrawNoteGrid();
    int32_t BarNumberY();
    // The staff-base class data by the file's version (older files carry
    // it inside the staff's).
    static int32_t ReadStaffBaseData(cBinaryFileBase *file);

    uint16_t templateIndex = 0;
    int32_t storedY = kNoStoredY;
    struct sMeasuredForStacking {
        cRectangl bounds;
        cRectangl spacing;
        int32_t x, y;
    };
    std::optional<sMeasuredForStacking> measuredForStacking;
    // The kept rectangle moved as far as the staff has moved since it was
    // measured; null when none is kept or the staff moved across.
    const cRectangl *MeasuredForStacking(bool spacing);

protected:
    // The system a new one continues while it is being inserted.
    cStaffBase *continued = nullptr;
};

// The object as a staff or a system; null for anything else.  The type flag
// is asked first: most objects a walk over a line meets are its symbols, and
// the cast across the class tree costs far more than the question.
inline cStaffBase *AsStaffFamily(cPObjBase *obj) {
    return IsStaffFamily(obj) ? RememberedCast<cStaffBase>(obj) : nullptr;
}

// "StaffObj": the module's error table.
enum : uint32_t {
    kStaffObjInvalidObject = 0,
    kStaffObjInvalidDevice = 1,
    kStaffObjFileExport = 2,
};

class StaffObject : public lcSymbolClass<StaffObject, kStaffClassId, cStaffBase> {
public:
    // x at the template's margin, y 0, width and height from the current
    // template; the default clef, key and time, each also made the running
    // one.
    StaffObject();

    int16_t GetClassDataSize() override;
    int32_t LoadClassData(cBinaryFileBase *file, int32_t size) override;
    void SaveClassData(cBinaryFileBase *file) override;
    void ExportClassData(std::ostream &stream) override;
    tStatus ImportClassData(cAsciiFile &in, const sClassLineNumbers &numbers) override;
    // A new score's clef, key and time for new staffs (and their gaps), not
    // those the last loaded or imported score left.
    int32_t ResetClassData() override;
    uint16_t DataSize() override;
    tStatus SaveBinary(sCmdFileSave *record) override;
    tStatus LoadBinary(cBinaryFileBase *file, uint16_t size) override;
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;

    int16_t GetStartClef() const { return clef; }
    int16_t GetStartKey() const { return key; }
    uint16_t GetStartTimeWord() const { return timeWord; }
    void SetStartClef(int16_t id) { clef = id; }
    void SetStartKey(int16_t id) { key = id; }
    void SetStartTimeWord(uint16_t word) { timeWord = word; }
    // Both readers read a system's staffs between these two: the staffs of
    // one system each keep the time word the file stored for them.
    static void BeginSystemRead();
    static void EndSystemRead();

    // The owner values, clef, key, time word and the clamped template index;
    // another class raises "Invalid object".
    void CopyFrom(const cPObjBase &other) override;
    // From a staff: its context run to its end gives the clef, key and time.
    cPObjBase *TakeSettingsFrom(cPObjBase *other) override;
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    // Only y changes.
    void SetPosition(int32_t px, int32_t py) override;
    tStatus OnExport(sCmdExport *record) override;
    tStatus OnTranspose(sCmdTranspose *record) override;
    bool OnInsert() override;
    tStatus CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                           cPObjPoint *previous, void **state) override;
    tStatus BeforeChildCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                               cPObjPoint *previous, void **state) override;
    // After the header: the header key's right edge, else the clef's.
    int32_t GetContentLeft() override;
    // Header clefs and keys become the staff's start; measure symbols go to
    // their bar line; time signatures set the running time.
    bool InsertChild(cPObjPoint *child) override;
    // A clef or key exchanged for another (transposition) stays a symbol
    // where it stood, header or not: only a drop makes the staff's start.
    cPObjPoint *ReplaceChild(cPObjPoint *oldChild, cPObjPoint *newChild, int32_t mode) override;
    void RunContext(int32_t limitX, int32_t flags, sCommandPrm *record) override;
    void RunContextOnward(cContextTrailSlot &slot, int32_t limitX, sCommandPrm *record) override;

    // The bottom line of a five-line staff of the current template.
    int32_t GetBottomLineY() override;
    int32_t CountStaffs(bool visibleOnly = false) override { return !visibleOnly || IsVisible() ? 1 : 0; }
    cStaffBase *GetFirstStaff() override { return this; }

    // The header's parts: the width of the starting clef's picture, the x
    // where the header key signature stands and its width (0 for KeySigC).
    int32_t HeaderClefWidth();
    int32_t HeaderKeyX();
    int32_t HeaderKeyWidth();
    // Puts the prototypes of the starting clef and key where the header
    // shows them; answers the header's last symbol (null without a
    // registry).
    cPObjPoint *PlaceHeader();

    // Lines, header and note grid, from the time the staff starts in
    // (ContinueMeterOfMusicBefore).
    void DrawGroupParts() override;
    // The staff starts in the time signature in which the music before it
    // ended: a staff of its own continues the staff of its own before it;
    // the staffs of a system run side by side, each continuing its own
    // part's staff in the system above (the first system's keep their own).
    // The time becomes the staff's start, the running one and new staffs'.
    void ContinueMeterOfMusicBefore();
    // The header clef and key reach above and below the lines.
    int32_t GetTop() override;
    int32_t GetBottom() override;
    // A block over the middle line means the staff's music, ledger-line
    // notes, low drums and lyrics included.
    bool BlockTakesAllHeights(int32_t top, int32_t bottom) override;
    // Two dots right or left of a repeat bar line at x.
    void DrawRepeatDotsAfter(int32_t px) override;
    void DrawRepeatDotsBefore(int32_t px) override;

private:
    struct sContextPoint;
    class cContextMarks;

    void DrawHeader();
    int32_t RepeatDots(int32_t dotX);

    // The parts of RunContext (staff_context.cpp): the staff's start signs
    // and, for a timed walk, times reset; the children from the point's
    // index up to the limit, keeping in the marks (when given) where a
    // later, further walk can go on; the brace's bar line after the last
    // child laid out.
    void StartContext(int32_t flags, bool timed);
    void WalkContext(sContextPoint &point, int32_t limitX, int32_t flags, uint8_t advance, cContextMarks *marks);
    void FinishContext(const sContextPoint &point, int32_t limitX, uint8_t advance);

    // The export of the staff's part begins before its first member: its
    // part's track of a MIDI file becomes the sink, which takes the part's
    // channel, program and transposition.
    void StartPart(sCmdExport *record, cPObjPoint *first);
    // One member's turn in the export walk, after the system's bar lines
    // standing before it.
    tStatus ExportMember(sCommandMask *mask, sCmdExport *record, cPObjPoint *child, cPObjPoint *previous,
                         void **state);
    // The time word a file stored for the staff, as both forms read it.
    void TakeStoredTimeWord(uint16_t stored);

    int16_t clef;
    int16_t key;
    uint16_t timeWord;
    bool exchanging = false;
};

// A system: the staffs of one line of a multi-part score and the bar lines
// that run through all of them (brace.cpp).  It places dropped symbols on
// the staff under them, builds its staffs when inserted empty, draws the
// bracket and part names, keeps its staffs at one time while the music is
// exported and lines their simultaneous symbols up when re-spaced.
class cMObjBrace : public lcSymbolClass<cMObjBrace, kBraceClassId, cStaffBase> {
public:
    // The score has systems from the first brace on.
    cMObjBrace();

    // A system's staffs lie one below the other: kept by y, then x.
    int32_t GetChildOrder() const override { return 0; }
    // Asked for its own flags, the system is found through its staffs and
    // bar lines, never in the space between them.
    uint32_t GetHitTestFlags() override { return 4; }
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    // The staffs lined up in columns, then the system against the one above.
    tStatus Condense(sCmdCondense *record) override;
    tStatus OnLoaded(sCmdLoaded *record) override;
    // Room for the bracket on the left; the rest from the visible staffs.
    static constexpr int32_t kBracketRoom = 6;
    int32_t GetLeft() override { return x - kBracketRoom; }
    int32_t GetTop() override;
    int32_t GetRight() override;
    int32_t GetBottom() override;
    bool Recalculate() override;
    // Its recalculation follows its staffs (its y and height, its bar lines
    // at its y), and MoveY does it again: its zero move is its members'.
    bool ZeroMoveXActs() override { return MemberZeroMoveXActs(); }
    // Both in the one walk over the staffs: moving a tall system in y asks
    // for its top and then moves every member.
    cRectangl BoundsAndZeroMoveXActs(bool &acts) override;
    cRectangl *GetBounds() override;
    cRectangl *GetTotalBounds() override;
    // The same bounds, with `visit` shown every member (hidden staffs too)
    // before its bounds are asked: a look of the caller's own at each staff
    // takes it while the walk has it at hand, not in a walk of its own over
    // a system of many staffs.
    cRectangl TotalBoundsVisiting(const std::function<void(cPObjPoint &)> &visit);
    // Its bounds, with `visit` shown every member after its bounds are asked.
    cRectangl BoundsVisiting(const std::function<void(cPObjPoint &)> &visit);
    // The bounds and every member's spacing, as an owner gives them, in one
    // walk over the staffs.
    cRectangl *GetSpacingRect() override;
    // Its own area: from the bracket room to its right edge, at least a
    // unit high.
    cRectangl OwnArea() { return cRectangl(GetLeft(), y, x + width - GetLeft(), std::max(1, height)); }
    void SetPosition(int32_t px, int32_t py) override;
    // No class data of its own.
    int16_t GetClassDataSize() override { return 0; }
    int32_t LoadClassData(cBinaryFileBase *, int32_t) override { return 0; }
    void SaveClassData(cBinaryFileBase *) override {}
    void ExportClassData(std::ostream &) override {}
    tStatus ImportClassData(cAsciiFile &, const sClassLineNumbers &) override { return 0; }
    // An empty brace builds its staffs: those of the system above it, or a
    // treble and a bass staff.
    bool OnInsert() override;
    tStatus CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                           cPObjPoint *previous, void **state) override;
    // A block drawn in the system covers the system, then each staff.
    cPObjPoint *NextCovered(cPObjPoint *previous, const cPObjBase *source = nullptr) override;
    int32_t GetContentLeft() override;
    // Empty once its last staff went.
    tStatus CheckNotEmpty() override;
    bool InsertChild(cPObjPoint *child) override;
    // A staff joins the system; one of the first system takes the part
    // given (-1: the next one, after every staff the system has), so that
    // whoever inserts thousands of staffs with their parts known does not
    // have them all counted for each.
    bool InsertStaffOfPart(cStaffBase *staff, int32_t part);
    // The system counts the bar lines it holds, so that a system without
    // any (a MIDI import's thousands of staffs before their first measure
    // is written) answers the question for its first one at once.
    bool AddChild(cPObjPoint *child) override;
    cPObjPoint *RemoveChild(cPObjPoint *child) override;
    cPObjPoint *FirstChildOfKind(int16_t typeId, uint32_t flags) override;
    void DrawGroupParts() override;
    cPObjPoint *HitTestChildren(int32_t px, int32_t py, int16_t typeId, uint32_t flags, uint32_t excludeFlags,
                                const cPObjBase *excluded) override;

    // The staff family asked of a system: over its staffs.
    bool HoldsSymbol() override;
    // Whether the system holds members of its own besides its staffs and
    // bar lines, or a bar line holding music (only a damaged file puts
    // music there): it is not empty.
    bool HoldsLooseMembers();
    cPObjPoint *FindLastOfKind(int16_t typeId, uint32_t flags) override;
    cPObjPoint *FindLastOfKindVisiting(int16_t typeId, uint32_t flags,
                                       const std::function<void(cPObjPoint &)> &visit) override;
    int32_t GetTopLineY() override;
    int32_t GetBottomLineY() override;
    void ClearStaffs() override;
    void DrawRepeatDotsAfter(int32_t px) override;
    void DrawRepeatDotsBefore(int32_t px) override;
    cPObjPoint *InsertTimeSignature(int32_t px, int32_t numerator, int32_t log2Denominator) override;
    int32_t CountStaffs(bool visibleOnly = false) override;
    cStaffBase *GetFirstStaff() override;

    // New systems leave this many staff heights from one staff's top line
    // to the next: room between them for part names, lyrics and notes on
    // ledger lines.
    static constexpr int32_t kStaffDistanceInHeights = 3;
    // How far apart the system's staffs stand: as its last two do, or, with
    // one staff, the distance of a new system.
    int32_t StaffDistance();
    // A new staff dropped onto the system joins it as a further part where
    // it was let go: let go above the system's top line it becomes the top
    // staff, and the staffs of the system move down by the system's staff
    // distance to make room (each put into `movedDown` with how far);
    // otherwise it goes below the last staff at that distance.  It starts
    // in the clef its part is in above (the treble clef for a new part).  A
    // staff with music keeps its place.
    bool InsertDroppedStaff(cStaffBase *staff, std::vector<std::pair<cPObjPoint *, int32_t>> *movedDown = nullptr);
    // The staff of the part in the system above this one: where the part's
    // music before this system ended.  Null in the first system and for a
    // part that starts here.
    cStaffBase *StaffOfPartAbove(uint16_t templateIndex);

    // What a walk of the system's export keeps to start every staff alike.
    struct sCmdLocalBrace;

private:
    std::vector<cStaffBase *> Staffs(bool visibleOnly);
    // The visible staffs in their order, each with the system's members
    // (neither staffs nor bar lines) that stand after it before the next.
    struct sStackedStaff {
        cStaffBase *staff;
        std::vector<cPObjPoint *> loose;
    };
    // The staffs to stack, gathered in the walk that measures the system's
    // bounds and asks its members' zero moves: the system is moved by its
    // top before its staffs are stacked, and a second walk over a system of
    // many staffs would fetch every staff again.
    std::vector<sStackedStaff> StackedStaffsMeasured(cRectangl &bounds, bool &acts);
    cStaffBase *EdgeStaff(bool last);
    tStatus ExportToChild(sCommandMask *mask, sCmdExport *record, cPObjPoint *child, cPObjPoint *previous,
                          void **state);
    // The bar numbering of the system, and of one of its staffs that holds
    // bar lines of its own: every such staff numbers the system's measures
    // and lays out its endings as the first does.
    tStatus NumberBarsOfSystem(sCommandMask *mask, sCmdBarNum &numbers);
    tStatus NumberStaffOfSystem(sCommandMask *mask, sCmdBarNum &numbers, cStaffBase &staff, cPObjPoint *previous,
                                void **state);
    // A replay that starts inside the system walks it from its first
    // staff: its bar lines are passed by the staffs, and every staff
    // before the one replayed keeps its place.
    uint16_t FirstChildToWalk(int16_t, const sCommandMask *) override { return 0; }
    // The first-ending and navigation marks the bar lines of the staffs
    // hold, each with the measure its bar line closes in its staff.
    std::vector<sCmdExport::sSystemMark> SystemMarks();
    // One staff's step of the system's walk.
    tStatus ExportStaff(sCmdLocalBrace &local, sCommandMask *mask, sCmdExport *record, cPObjPoint *child,
                        cPObjPoint *previous, void **state);
    // The first bar line the staff's walk passes besides its own members:
    // the system's, or else, for a staff without bar lines of its own, those
    // of the first staff that has some.
    cPObjPoint *BarsPassedBy(sCmdLocalBrace &local, cPObjPoint *staff);
    tStatus AlignStaffs(sCmdCondense *record);
    // Stacks the staffs, each with what stands loose after it, from where
    // the first stands, at the stack record's gap.
    tStatus StackStaffs(const std::vector<sStackedStaff> &stackedStaffs, sCmdCondense &stack);
    // The gap the stacked staffs keep so that the system fits a page: the
    // record's, or a smaller one where the system stands taller than a page
    // at the record's gap and would fit one at the smaller.
    int32_t GapFittingPage(const std::vector<sStackedStaff> &stackedStaffs, const sCmdCondense &stack);
    void BuildStaffs();

protected:
    // The staffs a reader brings into the system keep their own starting
    // time (StaffObject::BeginSystemRead).
    void BeginChildLoad() override;
    void EndChildLoad() override;

private:
    // Set while the re-spacing stacks the staffs: the system is measured
    // once after the last one moved, not again for each.
    bool stacking = false;
    // The bounds and zero move measured with the staffs to stack, handed to
    // the system's own move in the same pass: taken by the first ask only,
    // and dropped once that move is done.
    struct sStackMeasure {
        cRectangl bounds;
        bool acts;
    };
    std::optional<sStackMeasure> stackMeasure;
    // Entries of bar lines among the children; never fewer than there are.
    int32_t barLines = 0;
};

// ---- Class-wide state of the staffs ----
extern cStaffBase::StaffTemplate *gStaffTemplates;
extern uint16_t gCurrentTemplateIndex;
// The bits of gScoreStaffFlags.
enum : uint32_t {
    kScoreHasBrace = 0x1,    // the score has a brace
    kScoreHiddenPart = 0x2,  // a hidden part exists among braced staffs
};
extern uint32_t gScoreStaffFlags;
extern int16_t gPartNameFont;  // 0xFFFF (-1): none chosen yet
extern int16_t gNoteGrid;
extern int32_t gBarNumberMode;
extern int16_t gStaffClefGap;
extern int16_t gStaffKeyGap;
// The gaps after the header clef and key of a new score.
constexpr int16_t kNewScoreClefGap = 4;
constexpr int16_t kNewScoreKeyGap = 6;
extern int16_t gStaffDefaultClef;
extern int16_t gStaffDefaultKey;
extern uint16_t gStaffDefaultTime;
