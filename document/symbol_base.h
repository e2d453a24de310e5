// The root of every object that can stand in a score document, and the
// module-wide state of the symbol model.  cPObjBase holds a position and the
// link to the owner and introduces the operations that every symbol class
// shares: naming, geometry, navigation of the tree, redraw areas, commands,
// set-up, storage and hints.  Symbols never get their device as an argument:
// they draw on, measure with and ask through gCurrentScoreWindow.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <vector>

#include "document/edit_session.h"
#include "foundation/base_defs.h"
#include "foundation/rectangle.h"

class cAsciiFile;
class cBinaryFileBase;
class cIniFile;
class cGraphDvc;
class cViewPortBase;
class cPObjBase;
class cPObjPoint;
class cPObjOwnBase;
class cMusicBase;
struct sCommandPrm;
struct sCommandMask;

// What the class lines of a text form name by the writer's numbers, as this
// program numbers it: the fonts of the text's "[fonts]" table and the class
// ids of its "[symbols]" table.
struct sClassLineNumbers {
    std::vector<uint16_t> fonts;         // by the writer's font index
    std::map<int32_t, int16_t> classes;  // the writer's class id -> ours

    // -1 (no font) for a negative index or one the table lacks.
    int16_t Font(int32_t written) const;
    // 0 for an id the table lacks or a class this program lacks.
    int16_t ClassId(int32_t written) const;
};

// Family bits answered by GetTypeFlags; masks and searches filter on them.
enum : uint32_t {
    kTypeIdMatch = 0x1,
    kTypeText = 0x2,
    kTypeBlockMark = 0x4,
    kTypePageBreak = 0x8,
    kTypeNote = 0x10,
    kTypeChord = 0x20,
    kTypeRest = 0x40,
    kTypeClef = 0x80,
    kTypeKey = 0x100,
    kTypeDot = 0x200,
    kTypeAccidental = 0x400,
    kTypeTime = 0x800,
    kTypeBar = 0x1000,
    kTypeStaff = 0x2000,
    kTypeChordText = 0x4000,
    kTypeTie = 0x8000,
    kTypeBeam = 0x10000,
    kTypeOrnament = 0x20000,
    kTypeSign = 0x40000,
    kTypeEnding = 0x80000,
};

// The Format > Relocate menu item, whose tick follows SetRelocate.  The
// program's command table (app/menu_commands.h) names it from here.
constexpr uint32_t kRelocateCommand = 506;

// Hit-test flags of the owners' hit walk (HitTestChildren) and the
// symbols' own tests (HitTest with flags).
enum : uint32_t {
    kHitOuterUnit = 0x1,      // answer the outer unit of the hit
    kHitOwnerItself = 0x8,    // an owner is hit where none of its children is
    kHitOwnersFlags = 0x10,   // each owner answers with its GetHitTestFlags
    kHitSkipsHidden = 0x20,   // a hidden part finds nothing
    kHitColumn = 0x100,       // the column test: a link is hit on its begin's x
    kHitWholeSymbol = 0x400,  // a note is hit on its whole bounds, not its head
    kHitUnitChildren = 0x800, // a unit is hit where one of its children is
    // What only the symbols' own tests read, not the walk.
    kHitOwnTestOnly = kHitSkipsHidden | kHitWholeSymbol,
};

// Rectangle-test flags (TestRect, DrawRect, FindChildrenInRect).
enum : uint32_t {
    kRectInside = 0x40,     // the bounds lie wholly inside the rectangle
    kRectOverlaps = 0x80,   // the bounds meet it (also the test without the others)
    kRectPosition = 0x100,  // only the position lies inside
    kRectAnyOrder = 0x200,  // the children are not sorted top to bottom
};

// Of a 16-bit child index: no child.
constexpr uint16_t kNoChildIndex = 0xFFFF;

// The change flags of the document (gDocumentFlags): any of them set means
// there is something to save; the upkeep after an edit reads some of them.
enum : uint32_t {
    kDocumentModified = 0x1,           // a symbol or block moved or changed
    kDocumentInserted = 0x2,          // a symbol was inserted or put back
    kDocumentRemoved = 0x4,           // a symbol was taken out or deleted
    kDocumentTemplateApplied = 0x8,   // a staff template was applied
    kDocumentStaffResized = 0x10,     // a staff took its template's width
    kDocumentNeedsPagination = 0x20,  // the page breaks must be laid again
    kDocumentBarsChanged = 0x40,      // the bars must be numbered again
    kDocumentStaffRemoved = 0x80,     // a staff or brace went
};

// The first file version word whose positions are 32-bit, and the first
// whose positions are variable-length.
constexpr uint32_t kVersionPositions32 = 0x1050000;
constexpr uint32_t kVersionVarInt = 0x1060000;

// A coordinate not given (searches by position take any).
constexpr int32_t kNoPosition = INT32_MIN;

// Module state of the symbol model; all of it lives on the GUI thread.
extern uint32_t gFileVersion;
extern uint32_t gDocumentFlags;
extern cGraphDvc *gCurrentScoreWindow;
extern cGraphDvc *gOutputWindow;

class cPObjBase {
public:
    struct sPointString;
    struct sCmdExpAsc;
    struct sCmdImpAsc;
    struct sCmdFileSave;
    struct sCmdCondense;
    struct sCmdLoaded;

    cPObjBase(int32_t x, int32_t y) : x(x), y(y) {}
    virtual ~cPObjBase() = default;
    cPObjBase(const cPObjBase &) = delete;
    cPObjBase &operator=(const cPObjBase &) = delete;

    // Naming and class data.
    virtual const char16_t *GetTypeName() const = 0;
    virtual int16_t GetTypeId() const = 0;
    virtual uint32_t GetTypeFlags(int16_t typeId) const;
    virtual int32_t ResetClassData() { return 0; }
    virtual int32_t FreeClassData() { return 0; }
    virtual int32_t ReinsertInOwner();
    virtual void Assign(const cPObjBase &other) { CopyFrom(other); }
    virtual void CopyFrom(const cPObjBase &other);
    virtual cPObjBase *TakeSettingsFrom(cPObjBase *other) { return this; }
    virtual int32_t GetHotSpotX() { return 0; }
    virtual int32_t GetHotSpotY() { return 0; }
    virtual int32_t Relink() { return 0; }
    virtual bool IsOwner() const { return false; }
    virtual bool IsVisible() { return true; }
    // The object as a piece of music (its time and its place in a time
    // step), as the cast answers: the passes ask it of every symbol they
    // move, and the cast down a deep class tree costs more than the move.
    virtual cMusicBase *AsMusicBase() { return nullptr; }

    // Navigation of the tree.
    virtual cPObjOwnBase *FindOwner(int16_t typeId, uint32_t flags) const;
    virtual cPObjOwnBase *FindAncestor(const cPObjBase *obj) const;
    virtual uint32_t GetInheritedTypeFlags() const;
    virtual cPObjBase *GetRoot();
    virtual cPObjBase *GetOuterUnit(int32_t wantFlags, uint32_t stopFlags);
    virtual int32_t GetAttachX() { return x; }
    virtual int32_t GetAttachY(int32_t side) { return y; }
    virtual uint16_t FindSiblingFrom(uint16_t index, int16_t typeId, uint32_t flags, cPObjPoint **out);
    virtual cPObjPoint *NextSibling(const cPObjBase *after, int16_t typeId, uint32_t flags, uint8_t crossOwners);
    virtual cPObjPoint *NextOfSameKind(uint8_t crossOwners);
    virtual cPObjPoint *PrevSibling(const cPObjBase *before, int16_t typeId, uint32_t flags, uint8_t crossOwners);
    virtual cPObjPoint *PrevOfSameKind(uint8_t crossOwners);
    virtual uint16_t GetOrdinalOfKind(int16_t typeId, uint32_t flags);
    virtual uint16_t GetIndexInOwner(const cPObjBase *obj);
    virtual cPObjBase *GetEditTarget() { return this; }
    // Whether the symbol is of the class: 0 (RC_OK) for yes, kFailed for no.
    virtual tStatus CheckTypeId(int16_t typeId) const { return typeId == GetTypeId() ? 0 : kFailed; }

    // Commands (commands.cpp; the text and binary forms in symbol_files.cpp,
    // the re-spacing pass in symbol_navigation.cpp).
    // Sends the session's kept Format > Repeat command again, to the
    // session's selection.
    virtual tStatus RepeatCommand(cEditSession &session);
    virtual tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record);
    virtual tStatus ExportText(sCmdExpAsc *record);
    virtual tStatus ImportText(sCmdImpAsc *record);
    virtual tStatus SaveBinary(sCmdFileSave *record);
    virtual tStatus Condense(sCmdCondense *record);
    // The condense step along the axes asked only (a gap the record has
    // none of leaves its axis alone too).
    enum : uint8_t { kAlongX = 1, kAlongY = 2 };
    tStatus CondenseAlong(sCmdCondense *record, uint8_t axes);
    // The x the condense step gives a symbol that opens a column after the
    // record's last one: its left edge (`reach` left of its x) the gap right
    // of what that column reaches, and its x more than its column tolerance
    // right of the column's.
    static int32_t OpeningColumnX(const sCmdCondense &record, int32_t gapX, int32_t tolX, int32_t reach);
    // Whether the condense step puts the symbol into the record's last
    // column (it stood within its column tolerance of that column's x)
    // rather than opening one.
    bool JoinsLastColumn(const sCmdCondense &record);
    virtual tStatus OnLoaded(sCmdLoaded *record) { return 0; }
    virtual tStatus MatchesMask(sCommandMask *mask);

    // Geometry.
    virtual int32_t GetX() const { return x; }
    virtual int32_t GetY() const { return y; }
    virtual int32_t GetLeft() { return x; }
    virtual int32_t GetTop() { return y; }
    virtual int32_t GetRight() { return x; }
    virtual int32_t GetBottom() { return y; }
    virtual int32_t GetSpacingToleranceX() { return 0; }
    virtual int32_t GetSpacingToleranceY() { return 0; }
    virtual int32_t GetWidth() { return GetRight() - GetLeft() + 1; }
    virtual int32_t GetHeight() { return GetBottom() - GetTop() + 1; }
    virtual void SetX(int32_t value) { x = value; }
    virtual void SetY(int32_t value) { y = value; }
    virtual bool Recalculate() { return true; }
    virtual cRectangl *GetBounds();
    virtual cRectangl *GetImageRect() { return GetBounds(); }
    virtual cRectangl *GetTotalBounds() { return GetBounds(); }
    virtual cRectangl *GetSpacingRect() { return GetBounds(); }
    // Whether the point hits the symbol: non-zero (a hit kind, 1 for a
    // plain hit) for yes, 0 for no.  Unlike the status answers around it.
    virtual int32_t HitTest(int32_t px, int32_t py);
    // The hit test of a caller that passes hit-test flags, answering as the
    // one above.  Most symbols answer the same whatever the flags; owners
    // and notes look at them.
    virtual int32_t HitTest(int32_t px, int32_t py, int32_t flags) { return HitTest(px, py); }
    virtual void InvalidateBefore();
    virtual void AddRedrawArea(const cRectangl &rect);
    virtual void InvalidateAfter();
    virtual bool IsSamePosition(const cPObjBase &other) const { return x == other.x && y == other.y; }
    // Whether this symbol goes before the other in a list of the given
    // child order (an owner's GetChildOrder): 0 top to bottom, then left to
    // right; 1 left to right, then top to bottom; any other keeps the
    // order the symbols came in.
    virtual bool SortsBefore(const cPObjBase &other, int32_t order) const;
    virtual int32_t GetChildOrder() const { return 1; }
    virtual void MoveXY(int32_t dx, int32_t dy) {
        MoveX(dx);
        MoveY(dy);
    }
    virtual void MoveX(int32_t dx) { x += dx; }
    virtual void MoveY(int32_t dy) { y += dy; }
    // Whether MoveX(0) changes anything that a MoveY right after it does
    // not set again; a symbol that only adds dx to x changes nothing.
    virtual bool ZeroMoveXActs() { return false; }
    // The bounds and ZeroMoveXActs, in one walk where an owner can.
    virtual cRectangl BoundsAndZeroMoveXActs(bool &acts) {
        acts = ZeroMoveXActs();
        return *GetBounds();
    }
    // MoveXY(0, dy), without the walk of a zero move in x where it would
    // change nothing: a staff of plain notes is stacked by its y alone.
    void MoveYAlone(int32_t dy) {
        if (ZeroMoveXActs()) MoveX(0);
        MoveY(dy);
    }
    virtual void MoveBy(int32_t dx, int32_t dy);
    virtual void ResizeBy(int32_t dw, int32_t dh) {}
    virtual tStatus AcceptsObject(cPObjBase *obj) { return kFailed; }
    virtual void SetPosition(int32_t px, int32_t py) {
        SetX(px);
        SetY(py);
    }

    // Set-up through dialogs on command records (symbol_base.cpp).  The
    // Has...Setup questions answer 0 (RC_OK) for yes, kFailed for no.
    // Get...Setup fills the record handed in and answers it (null when the
    // record is of another kind or the class has no set-up); handed none,
    // it makes a record of the class's own kind.  Callers that hand none
    // take the made record through New...Setup, which owns it; the Run...
    // setups fetch one that way when they are handed none.
    virtual int32_t Setup(sCommandPrm *record);
    // What Setup and the Run...Setups answer for a class without a set-up
    // dialog while a score window is open: the window tells the user.
    static constexpr int32_t kNoSetup = -2;
    virtual tStatus HasClassSetup();
    virtual tStatus RunClassSetup(sCommandPrm *record);
    virtual sCommandPrm *GetClassSetup(sCommandPrm *record) { return nullptr; }
    virtual tStatus SetClassSetup(sCommandPrm *record) { return 0; }
    virtual tStatus HasObjectSetup();
    virtual tStatus RunObjectSetup(sCommandPrm *record);
    virtual sCommandPrm *GetObjectSetup(sCommandPrm *record) { return nullptr; }
    virtual tStatus SetObjectSetup(sCommandPrm *record) { return 0; }
    std::unique_ptr<sCommandPrm> NewClassSetup();
    std::unique_ptr<sCommandPrm> NewObjectSetup();

    // Storage (symbol_files.cpp).
    virtual int16_t GetClassDataSize() { return 0; }
    virtual int32_t LoadClassData(cBinaryFileBase *file, int32_t size) { return 0; }
    virtual void SaveClassData(cBinaryFileBase *file) {}
    virtual void ExportClassData(std::ostream &stream) {}
    // The inverse of ExportClassData: reads the tail of the class's line of
    // a text form (from its " = ") while the reader's latch is 0, and takes
    // the values only when all of them were read; answers the latch.
    virtual tStatus ImportClassData(cAsciiFile &in, const sClassLineNumbers &numbers);
    virtual void ExportImageKind(std::ostream &stream);
    virtual uint16_t DataSize();
    virtual tStatus LoadBinary(cBinaryFileBase *file, uint16_t size);
    // The score file's header text, version word and class dictionary
    // (score_file.cpp); false when a write failed or a class wrote class
    // defaults of another size than it stated.
    virtual bool WriteFileHeader(cBinaryFileBase *file);

    // Hints and the rest.
    virtual int32_t GetHelpTopic() { return 0; }
    virtual const char16_t *GetHint();
    virtual void SetHint(const char16_t *text);
    // Why a click of the class's tool placed nothing, for the status bar;
    // null when the class has nothing to say.
    virtual const char16_t *GetPlacementRefusal() { return nullptr; }
    virtual tStatus SupportsControl(uint32_t controlId) { return 0; }
    virtual int32_t RestoreFrom(const cPObjBase &copy);
    virtual int32_t AttachTo(cPObjOwnBase *newOwner);
    virtual int32_t DeleteDependents() { return 0; }
    // Whether the object, taken out of the document, still names symbols
    // that stayed there (those DeleteDependents would reach).
    virtual bool NamesOthersWhenDetached() { return false; }
    // The other ends of the group (a tie, a beam, a tuplet) the object is
    // one end of, each told to `each`; none for an object that ends none.
    virtual void ForEachOtherEnd(const std::function<void(cPObjBase *)> &each) {}

    // The "PointObj" errors.
    static void Error(uint32_t code);
    static void ErrorInvalidStream() { Error(0); }
    static void ErrorInvalidDevice() { Error(1); }
    static void ErrorInvalidObject() { Error(2); }
    // Lives for one draw pass of the document.  Meanwhile the model's errors
    // are held, not shown: a box's modal loop would repaint, re-enter the
    // draw and fail again, box after box.  When the outermost pass ends it
    // raises them in order, only the first one for the user to see.
    class cDrawPass {
    public:
        cDrawPass();
        ~cDrawPass();
        cDrawPass(const cDrawPass &) = delete;
        cDrawPass &operator=(const cDrawPass &) = delete;
    };

    // Current windows: answers the previous one.
    static cGraphDvc *SetCurrentWindow(cGraphDvc *window);
    // Makes a window the current score window while it lives and puts the
    // previous one back at its end, on every way out.
    class cCurrentWindowScope {
    public:
        explicit cCurrentWindowScope(cGraphDvc *window) : previous(SetCurrentWindow(window)) {}
        ~cCurrentWindowScope() { SetCurrentWindow(previous); }
        cCurrentWindowScope(const cCurrentWindowScope &) = delete;
        cCurrentWindowScope &operator=(const cCurrentWindowScope &) = delete;

    private:
        cGraphDvc *previous;
    };
    static cGraphDvc *SetOutputWindow(cGraphDvc *window);

    // While a hold lives, symbols changed one by one add no redraw area of
    // their own: the hold marks the whole extent of what it covers once as
    // it starts and once as it ends.  A command that moves thousands of
    // notes would otherwise measure their staff's whole extent for each.
    class cRedrawHold {
    public:
        explicit cRedrawHold(cPObjBase *covered);
        ~cRedrawHold();
        cRedrawHold(const cRedrawHold &) = delete;
        cRedrawHold &operator=(const cRedrawHold &) = delete;
        static bool Active();

    private:
        cPObjBase *const covered;
    };

    // Pending redraw areas.
    static cRectangl *GetRedrawArea() { return cRectangl::TempCopy(EditSession().redrawArea); }
    static cRectangl *GetOwnerRedrawArea() { return cRectangl::TempCopy(EditSession().ownerRedrawArea); }
    static void ClearRedrawArea() { EditSession().redrawArea = cRectangl(0, 0, 0, 0); }
    static void ClearOwnerRedrawArea() { EditSession().ownerRedrawArea = cRectangl(0, 0, 0, 0); }
    static void RedrawWholeWindow();

    // Edit state: each setter answers the previous value and tells the
    // focus object.
    static uint32_t SetEditMode(uint32_t mode);
    static uint32_t SetEditFlags(uint32_t flags);
    static uint32_t ChangeEditFlags(uint32_t set, uint32_t clear);

    // Position integers of the binary score file, by gFileVersion.
    static uint8_t VarIntSize(int32_t value);
    static tStatus WriteVarInt(cBinaryFileBase *file, int32_t value);
    // Reads an i16, i32 or variable-length integer by the file version;
    // RC_FAIL (value 0) when the file ends or fails first.  A variable-length
    // integer never takes more than 4 bytes, whatever the file says.
    static tStatus ReadPosition(cBinaryFileBase *file, int32_t &value);
    // The current class id of a class id of the file being read (its class
    // map, file_class_map.h); 0 outside the map's range or without a map.
    static int16_t MapFileClassId(int16_t fileId);

    // Reads exactly n bytes; false when the file ends or fails first (a
    // short read moves the position less than asked).
    static bool ReadBytes(cBinaryFileBase *file, void *buffer, uint32_t n);

    // Reads the object's line of the text form and, for an owner, its
    // children's lines: the class name that opens the line (the object is
    // of its class already), then command 5 to the object.  The command's
    // answer, or the reader's error latch when that is negative.
    static tStatus ImportTextFile(cPObjBase *object, cAsciiFile *reader, sCommandMask *mask);

    // The object's reference in a text stream: in debug mode "(" + its
    // reference number in hexadecimal + ")", then its persistent name;
    // "none" for no object.
    static void WriteObjectRef(std::ostream &stream, const cPObjBase *obj);

    // Sends a command for target (the sender when null) through the
    // target's owner, or straight to the target without one, and keeps a
    // copy of it as the last command sent (what Format > Repeat takes).
    static tStatus SendCommand(cPObjBase *sender, int16_t commandId, sCommandMask *mask, sCommandPrm *record,
                               cPObjBase *target);
    // The same delivery for a walk that only reads the score (playing,
    // exporting): the last command sent stays the one the user gave.
    static tStatus DeliverCommand(cPObjBase *sender, int16_t commandId, sCommandMask *mask, sCommandPrm *record,
                                  cPObjBase *target);
    // The kept copies: each setter frees the previous copy and keeps a copy
    // of a non-null record; the getters answer the module's copy.
    static void SetLastCommand(const sCommandPrm *record);
    static sCommandPrm *GetLastCommand();
    static void SetRepeatCommand(const sCommandPrm *record);
    static sCommandPrm *GetRepeatCommand();
    static void FreeCommandCopies();

    // The class registry (registry.cpp).  Each operation reports
    // "Invalid object" without a registry object and answers its failure
    // value.
    static void InitRegistry();
    static void FreeRegistry();
    static int32_t VerifyRegistry();
    static bool RegistryAllocated();
    static void ReserveRegistryIds(int16_t first, int16_t last);
    static void RegisterEntry(int16_t id, cPObjPoint *prototype, const char16_t *hint);
    static cPObjPoint *PrototypeById(int16_t id);
    static cPObjPoint *NewById(int16_t id);
    static cPObjPoint *PrototypeByName(const char16_t *name);
    static int32_t ResetPrototypes();
    static void RegisterBaseClasses();
    static tStatus LoadClassTexts(const cIniFile *languageFile);
    static tStatus WriteClassTexts(cIniFile *file);
    // Builds the registry: the old one freed, a new one sized by a first
    // run of the builder, its slots and the undo list made, filled by a
    // second run, checked, and the id range closed at kLastClassId.  The
    // builder adds the classes from 17 on and calls RegisterBaseClasses.
    using tPrototypeBuilder = void (*)();
    static int32_t BuildRegistry(tPrototypeBuilder builder);

    // Stores the relocate option and shows it as the check mark of Format >
    // Relocate in the main window's menu; answers the previous value.
    static uint8_t SetRelocate(uint8_t on);

    // Frees the registry, the undo list, the shape images and the kept
    // command copies.
    static void ShutDown();

    // The class name refreshed from GetTypeName (after cloning, placing,
    // loading and fetching as a prototype); "cPObjBase" before.  A class
    // answers one name for all its objects, so an object keeps only whether
    // it was named, not the name.
    const char16_t *GetClassName() const { return IsClassNamed() ? GetTypeName() : u"cPObjBase"; }
    void RefreshClassName() { SetClassNamed(); }

    int32_t x;
    int32_t y;

protected:
    friend class cPObjPoint;
    friend class cPObjOwnBase;
    // Moves the object the difference to (x, y) without a notice.
    void MoveTo(int32_t px, int32_t py) { MoveXY(px - x, py - y); }

    cPObjOwnBase *owner = nullptr;

private:
    // Where an object keeps whether it was named: the point symbol keeps it
    // in a byte after its last field, where every note's small fields pack
    // in with it (the fields here fill whole pointer-sized words, so a flag
    // here would cost every symbol a word).  An object below the point
    // symbols is never named.
    virtual bool IsClassNamed() const { return false; }
    virtual void SetClassNamed() {}
};

// "PointObj": the module's error table.
enum : uint32_t {
    kPointObjInvalidStream = 0,
    kPointObjInvalidDevice = 1,
    kPointObjInvalidObject = 2,
    kPointObjTotalPoints = 3,
    kPointObjNestedDraw = 4,
    kPointObjBlock = 5,
    kPointObjTypeMismatch = 6,
    kPointObjDataSize = 7,
};

// True when an object's type flags meet a kind filter (0 = any id, 0 = any
// flags).
bool IsOfKind(const cPObjBase *obj, int16_t typeId, uint32_t flags);

// The symbols answer questions two ways: HitTest non-zero for yes, while
// TestPoint, TestRect, CheckTypeId and the Has...Setup questions answer a
// status, 0 (RC_OK) for yes.  A caller that weighs both turns the status
// into a truth with this.
constexpr bool IsYes(tStatus zeroForYes) { return zeroForYes == 0; }
