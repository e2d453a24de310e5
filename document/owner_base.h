// Owners: symbols that hold other symbols.  cPObjOwnBase keeps no children
// itself; the storage lives in the derived classes (owner_groups.h: one
// child, two children, an ordered list; the document root, staffs and the
// music units build on those), and everything here reaches the children
// through GetChildCount and GetChild.  It gives every owner the tree
// operations, queries by kind, hit testing, insert positions, drawing,
// moving, bounds, dissolving on delete, the command walk and the owner's own
// records in the binary and text forms.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "document/scaled_symbol.h"

class cMusicOwner;
struct sSpacingRun;

// What an AcceptsChild question is about (its flags).
enum : uint32_t {
    kAcceptMember = 0x200,  // would the owner take the object among its children
    kAcceptByTool = 0x8000, // would a new unit of the tool take the clicked object
};

// The modes of FindInsertPosition.
enum : uint32_t {
    kInsertStepBack = 0x1000,  // exactly this: the answer steps back when the point lies before it
    kInsertByX = 0x2000,       // the children run left to right, not top to bottom
};

// CountMember with exactly this flag also counts inside child owners.
constexpr uint32_t kCountInOwners = 0x200;

class cPObjOwnBase : public ScaledObject {
public:
    // The colour of a selected owner and of its selected children (COLORREF).
    static constexpr uint32_t kSelectionColour = 0x0337CF;

    cPObjOwnBase() = default;
    // The storage classes clear their children from their own destructors
    // (Clear is virtual, and their part is gone once this one runs).
    ~cPObjOwnBase() override;

    // --- Root operations owners override -------------------------------
    // The own-id bit only: an owner adds no family bit.
    uint32_t GetTypeFlags(int16_t typeId) const override { return cPObjBase::GetTypeFlags(typeId); }
    // Same class required ("Invalid object" otherwise): CopyFrom, then a new
    // object of each of the other owner's children's classes that takes the
    // child's state and is added; the children it already has stay.
    void Assign(const cPObjBase &other) override;
    // The scaled fields and the unit flag.
    void CopyFrom(const cPObjBase &other) override;
    bool IsOwner() const override { return true; }
    // This owner as an owner of the music layer, null for the others.  The
    // export walk asks for the score once or twice a note: a virtual call
    // where a dynamic_cast would compare the type names of every base.
    virtual cMusicOwner *AsMusicOwner() { return nullptr; }
    // The owner's own share, then the child walk (owner_walk.cpp).
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;
    // The scaled fields, the unit flag and the child count; an owner of
    // 65,535 children or more is refused ("Data size") and nothing is
    // written.
    tStatus SaveBinary(sCmdFileSave *record) override;
    uint16_t DataSize() override;
    tStatus LoadBinary(cBinaryFileBase *file, uint16_t size) override;
    // Fields a class stores after the child count, at the end of its own
    // record, before its children (files with record sizes only).  A class
    // that stores such a field writes it only where it holds something, so
    // that older files (and older programs) see the record as it always
    // was, and reads it only where its record reaches past the fields read.
    // None here.
    virtual tStatus LoadFieldsAfterCount(cBinaryFileBase *file) { return 0; }
    // Set the coordinate, then move every child by the difference.
    void SetX(int32_t value) override;
    void SetY(int32_t value) override;
    bool Recalculate() override { return true; }
    // The own rectangle joined with GetTotalBounds.
    cRectangl *GetBounds() override;
    // Union of the children's bounds; a 1 x 1 rectangle at x, y without.
    cRectangl *GetTotalBounds() override;
    cRectangl *GetSpacingRect() override;
    // The root test of the owner's own rectangle.
    using ScaledObject::HitTest;
    // The root test; when it misses, a unit asked with kHitUnitChildren is hit
    // where one of its children is.
    int32_t HitTest(int32_t px, int32_t py, int32_t flags) override;
    // Move the owner's own coordinate, then every child by as much, then
    // recalculate.
    void MoveX(int32_t dx) override;
    void MoveY(int32_t dy) override;
    // An owner's zero move recalculates it, which may change anything.
    bool ZeroMoveXActs() override { return true; }
    // Owners take the point's drag move and handle back.
    void MoveBy(int32_t dx, int32_t dy) override { cPObjBase::MoveBy(dx, dy); }
    int32_t GetHandleX() override { return x; }
    int32_t GetHandleY() override { return y; }
    // Clear(3) for a unit (children kept), Clear(0) otherwise.
    int32_t DeleteDependents() override;
    // A unit's list still names the members it handed on.
    bool NamesOthersWhenDetached() override { return IsUnit() && GetChildSlots() > 0; }
    cPObjPoint *Draw() override;
    bool IsUnit() override { return unit != 0; }
    // A plain owner (or a unit without children) detaches as a point; a unit
    // with children dissolves into its owner (answers null).
    cPObjPoint *Detach(uint8_t deleteIt) override;
    cBlockPoint *SaveToBlockPoint(cBlockPoint *node) override { return SaveToBlockPoint(node, 0, 0); }
    // As a scaled symbol; then the node's child nodes are replaced by one
    // for each child of the kind (0, 0: every child).
    virtual cBlockPoint *SaveToBlockPoint(cBlockPoint *node, int16_t typeId, uint32_t flags);
    cBlockPoint *ScaleTo(cBlockPoint *node, int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t oldW,
                         int32_t oldH, int32_t newW, int32_t newH) override;

    // --- The owner operations ------------------------------------------
    // One command to one child between the hooks: the before hook ahead of
    // the first child, the after hook in the closing call (child null).
    virtual tStatus CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                                   cPObjPoint *previous, void **state);
    // Command 4: the export depth goes up by one.
    virtual tStatus BeforeChildCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record,
                                       cPObjPoint *child, cPObjPoint *previous, void **state);
    // Command 4: the export depth goes down by one.
    virtual tStatus AfterChildCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                                      cPObjPoint *previous, void **state);
    // Starts the re-spacing pass from this owner; a gap of kFailed leaves
    // that axis alone.
    // With keepEmptySystems the systems and staffs without symbols stay
    // (a re-spacing that only closes the gaps of collapsed staffs); with
    // keepMeasures no measure moves to another line.
    virtual tStatus SendCondense(int32_t gapX, int32_t gapY, sCommandMask *mask, bool keepEmptySystems = false,
                                 bool keepMeasures = false);
    // The same pass, its records pointing at the spacing run the caller
    // holds for it.
    tStatus SendCondenseIn(sSpacingRun &run, int32_t gapX, int32_t gapY, sCommandMask *mask, bool keepEmptySystems,
                           bool keepMeasures);
    // The objects a block operation covers: the owner itself when previous
    // is null, then null.
    virtual cPObjPoint *NextCovered(cPObjPoint *previous, const cPObjBase *source = nullptr);
    // Whether a block reaching from y top to y bottom takes this owner's
    // music whole: every member in the block's x range, whatever its
    // height (a staff whose middle line it holds).  Otherwise only what
    // stands in the block's rectangle.
    virtual bool BlockTakesAllHeights(int32_t top, int32_t bottom) { return false; }
    virtual int32_t GetContentLeft() { return x; }
    // Puts a new child in the place of an old one and answers the child that
    // holds the place.  Modes: 0 and 4 the old one is deleted; 1 it goes
    // inside the new one; 2 it is only taken out (the caller keeps it).
    // Refused, in every mode: the old child stays where it was and is
    // answered, and the new one stays the caller's to delete.
    virtual cPObjPoint *ReplaceChild(cPObjPoint *oldChild, cPObjPoint *newChild, int32_t mode);
    // This owner when it takes the object, else null (or, in the music
    // units, the object itself); the base refuses only its own class.
    virtual cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags);
    // Stores a child; the storage classes override it.  Here nothing is
    // stored and the answer is whether the child's Relink answered non-zero.
    virtual bool AddChild(cPObjPoint *child) { return child && child->Relink() != 0; }
    // Where a child that is about to be put back stood: a storage that keeps
    // its children in order looks for the child's new place from there
    // instead of from the start.  The next AddChild takes it; -1 forgets it.
    virtual void SetInsertHint(int32_t index) {}
    // How often the object is a child; with flags exactly kCountInOwners
    // also counted inside child owners.
    virtual uint16_t CountMember(const cPObjBase *obj, uint32_t flags);
    // kFailed for a unit without children (it must go), else 0.
    virtual tStatus CheckNotEmpty();
    // A group a builder filled lays itself out for good; false when it
    // cannot stay without changing what its members play.
    virtual bool SettleAsBuilt() { return true; }
    virtual uint16_t GetChildCount() { return 0; }
    virtual cPObjPoint *GetChild(uint16_t index) { return nullptr; }
    // The indexes the walks visit: the child count, except in a store that
    // can hold a later child with an earlier place empty (a pair holding
    // only its second object answers 2); the walks pass over empty places.
    virtual uint16_t GetChildSlots() { return GetChildCount(); }
    // Deletes the block marks among the children, at every depth.
    virtual void DeleteBlockMarks();
    // Mode 3 does nothing here; any other mode deletes the block marks.  The
    // storage classes then forget (modes 2 and 3) or delete the children.
    virtual void Clear(int32_t mode);
    // Hit-test flags used when a hit test asks for the owner's own.
    virtual uint32_t GetHitTestFlags() { return kHitOwnerItself; }
    // The object a new child is really attached to.
    virtual cPObjPoint *ResolveAttachTarget(cPObjPoint *obj) { return obj; }
    // The child at or after which a point falls.
    virtual cPObjPoint *FindInsertPosition(int32_t px, int32_t py, int16_t typeId, uint32_t flags, uint32_t mode);
    // Storage classes take the child out of their list first, then call
    // this: the outer unit is redrawn and the removal is noted.
    virtual cPObjPoint *RemoveChild(cPObjPoint *child);
    virtual cPObjPoint *GetRemovalTarget(cPObjPoint *child) { return child; }
    // The children in a rectangle: their first and last index (0xFFFF when
    // none) and their joined bounds as a temporary rectangle.
    virtual cRectangl *FindChildrenInRect(const cRectangl &rect, uint16_t *first, uint16_t *last, uint32_t flags);
    // Makes this owner the child's owner and stores it when the child
    // agrees; false for a null child or the owner itself.
    virtual bool InsertChild(cPObjPoint *child);
    // Hands the child over: inserted, the owner owns it; refused, it is
    // deleted.  Answers the child kept, or nullptr.
    template <class tChild>
    tChild *Adopt(std::unique_ptr<tChild> child) {
        if (!InsertChild(child.get())) return nullptr;
        return child.release();
    }
    // Inserts; a unit takes the place of its target instead.
    virtual bool AttachChild(cPObjPoint *child);
    // Children, child owners counted with their own descendants.
    virtual uint32_t CountDescendants();
    virtual uint16_t CountOfKind(int16_t typeId, uint32_t flags);
    // Whether a member at any depth has one of the type flags.
    bool HoldsTypeDeep(uint32_t typeFlags);
    virtual void OnChildMoved(cPObjPoint *child, int32_t dx, int32_t dy);
    // What belongs to the owner itself, drawn before its children.
    virtual void DrawGroupParts() {}
    // Adds the owner's own bounds to the pending redraw area.
    virtual void InvalidateAll();
    // The deepest symbol under a point.
    virtual cPObjPoint *HitTestChildren(int32_t px, int32_t py, int16_t typeId, uint32_t flags, uint32_t excludeFlags,
                                        const cPObjBase *excluded);
    // The object when it is a child or a deeper descendant, else null.  The
    // position is a hint where to start looking (kNoPosition: anywhere);
    // owners that keep their children by position may use it.
    virtual cPObjPoint *FindChild(const cPObjBase *obj, int32_t px = kNoPosition, int32_t py = kNoPosition);
    virtual cPObjPoint *FirstChildOfKind(int16_t typeId, uint32_t flags);
    virtual cPObjPoint *LastChildOfKind(int16_t typeId, uint32_t flags);
    virtual cPObjPoint *NthChildOfKind(uint16_t n, int16_t typeId, uint32_t flags);
    // Children of the kind before the child; 0xFFFF for a null child or one
    // that is not a child.
    virtual uint16_t IndexOfChild(const cPObjBase *child, int16_t typeId, uint32_t flags);
    // The descendant of a kind, at any depth, whose bounds begin furthest
    // left (a tie begin asks it for a tie end inside it; a staff for its
    // last symbol).  Null when there is none.
    virtual cPObjPoint *FindRightmostOfKind(int16_t typeId, uint32_t flags);
    // The last child of a kind; with lookInside a child owner's own answer
    // (asked without the flag) replaces it when it finds one.
    virtual cPObjPoint *FindLastOfKindDeep(int16_t typeId, uint32_t flags, uint8_t lookInside);

    // --- Lookups the walks rest on ---------------------------------------
    // The storage index of the first entry that holds the child; -1 when
    // none.  The base scans; a storage that knows more answers quicker.
    virtual int32_t FindChildIndex(const cPObjBase *child);
    // Whether the child is held (IndexOfChild of it is not 0xFFFF).
    virtual bool HoldsChild(const cPObjBase *child);
    // HoldsChild, tried first at the index where a walk found the child:
    // most children stay where they stood, held without a look-up.
    bool HoldsChildAt(const cPObjBase *child, uint16_t index);
    // Whether no child is held twice; the sibling walks take their quick
    // path only then.  The base cannot tell.
    virtual bool HasUniqueChildren() { return false; }

    uint8_t GetUnitFlag() const { return unit; }
    void SetUnitFlag(uint8_t value) { unit = value; }

    // The hit test of any object with the flags; null misses.
    static int32_t HitTestObject(cPObjBase *obj, int32_t px, int32_t py, int32_t flags);

protected:
    // Whether the zero move of a member acts: what an owner answers whose
    // recalculation follows from its members alone (MoveY recalculates it
    // again after its members moved).
    bool MemberZeroMoveXActs();
    // The pass sent with the record, its other fields set from the gaps.
    tStatus SendCondenseRecord(sCmdCondense &record, int32_t gapX, int32_t gapY, sCommandMask *mask,
                               bool keepEmptySystems);
    // Whether another owner holds the child: the children of a unit that
    // dissolved into its owner stay in the unit's list (kept for undo) but
    // are no longer the unit's to delete.
    bool HeldElsewhere(cPObjPoint *child);
    // A child owner's own Clear, then the child goes (the deleting modes of
    // Clear in the storage classes).
    static void DeleteChild(cPObjPoint *child, int32_t mode);
    // A load about to read `count` children from a file: room made for them
    // at once.  The count is the file's word, to be taken as a hint only.
    virtual void ExpectChildren(uint16_t count) {}
    // Loading a list of children begins and ends: a storage may take a
    // quicker path while only the load adds to it.
    virtual void BeginChildLoad() {}
    virtual void EndChildLoad() {}
    // Counts the owners being read from a file (binary or text) while it
    // lives.  Owners of a file nest no deeper than 256: real scores nest a
    // few levels, and a crafted file of endless nesting must not exhaust the
    // stack.
    class cLoadDepth {
    public:
        cLoadDepth();
        ~cLoadDepth();
        cLoadDepth(const cLoadDepth &) = delete;
        cLoadDepth &operator=(const cLoadDepth &) = delete;
        bool TooDeep() const;
    };

    uint8_t unit = 0;

    // The index of the first child a walk needs to visit.
    virtual uint16_t FirstChildToWalk(int16_t commandId, const sCommandMask *mask);

private:
    tStatus ImportChildren(sCmdImpAsc *record, sCommandMask *mask);
    tStatus WalkChildren(int16_t commandId, sCommandMask *mask, sCommandPrm *record);
};

// The symbol as an owner of symbols; null for a symbol that owns none.
inline cPObjOwnBase *AsOwner(cPObjBase *obj) { return obj && obj->IsOwner() ? static_cast<cPObjOwnBase *>(obj) : nullptr; }

// What a staff kept of its running context for a walk that meets the
// staff's symbols left to right (the beam builder): where the context stood
// after each stretch it ran, so that the next symbol goes on from there
// instead of from the staff's start.  A walk that changes symbols makes the
// trail forget everything it kept from the leftmost x it changed.
class cContextTrail {
public:
    virtual ~cContextTrail() = default;
    virtual void ForgetFrom(int32_t x) = 0;
};

// A command record's hold on a trail.  Copies start empty: a kept or
// repeated command must not go on from where an earlier walk stood.
class cContextTrailSlot {
public:
    cContextTrailSlot() = default;
    cContextTrailSlot(const cContextTrailSlot &) {}
    cContextTrailSlot &operator=(const cContextTrailSlot &) {
        trail.reset();
        return *this;
    }
    void ForgetFrom(int32_t x) {
        if (trail) trail->ForgetFrom(x);
    }
    std::unique_ptr<cContextTrail> trail;
};

// The owner level of the music layer: the per-child hooks of the export,
// chord and beam commands (15, 23, 24).
class cMusicOwner : public cPObjOwnBase {
public:
    cMusicOwner *AsMusicOwner() override { return this; }
    tStatus CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                           cPObjPoint *previous, void **state) override;
    // The owner's own MIDI pitch, asked by a held note when it sounds.
    virtual sPitch GetPitchForChild() { return GetMidiPitch(); }
    // A staff runs its running musical context (clef, key, time signature,
    // measure and accidentals) up to x; other owners have none to run.
    virtual void RunContext(int32_t x, int32_t flags, sCommandPrm *record) {}
    // RunContext(x, every flag, record) for a walk that keeps its place in
    // the slot between calls; the same context, without running the staff
    // again from its start.
    virtual void RunContextOnward(cContextTrailSlot &slot, int32_t x, sCommandPrm *record) {
        RunContext(x, -1, record);
    }
    // The nearest y a staff places symbols on; other owners take any y.
    virtual int32_t SnapToStep(int32_t y) { return y; }
    // A staff puts a symbol that stands centred (a time signature) on its
    // middle line; other owners leave it where it was dropped.
    virtual void PlaceCentered(cMusicBase *symbol) {}
    // The end times of the notes still sounding, which the score keeps for
    // the time walk; null for every other owner.
    virtual cPlayDuration *GetPendingEnds() { return nullptr; }
    virtual int32_t Reserved208() { return 0; }

    // Ends a chord or beam that a builder filled: one that may not stay
    // (CheckNotEmpty non-zero, or it cannot settle without changing what
    // its members play) is detached, a unit handing its members back to its
    // own owner, and deleted; a beam that stays is laid out again.
    static void CloseBuiltGroup(cPObjOwnBase *group, bool isBeam);

protected:
    // The export walk's step before each child: the child's time step goes
    // into the record.  False when the owner keeps the command from the
    // child (a timed owner exports for its members).
    bool ExportToChild(sCommandMask *mask, cMusicBase::sCmdExport *record, cPObjPoint *child);
    // The chord and beam builders' steps around each child: the first child
    // closes what an outer owner left open, a chord or beam among the
    // children is passed over (false), and the closing call (no child)
    // closes what is still open, so that nothing reaches across owners.
    bool ChordsToChild(cMusicBase::sCmdChords *record, cPObjPoint *child, cPObjPoint *previous);
    bool BeamsToChild(cMusicBase::sCmdBeams *record, cPObjPoint *child, cPObjPoint *previous);

public:
    // Owners with children: the first child's.
    int32_t GetHeadY() override;
    // The last child that is a note; the owner itself without one.
    cMusicBase *GetMainNote() override;
    // Each child in order, stopping at the first whose time x is at or right
    // of the limit (a limit of kFailed lays out every child).
    void LayoutTime(cPObjBase *staff, int32_t limitX, uint8_t advance) override;
};

class cPointOwner : public cMusicOwner {};

// While it lives, the score window draws bitmaps, text and lines in the
// selection colour, when it is made active; its end puts the window's
// previous colours back.  Inactive, or without a window, it changes nothing.
class cSelectionColours {
public:
    explicit cSelectionColours(bool active);
    ~cSelectionColours();
    cSelectionColours(const cSelectionColours &) = delete;
    cSelectionColours &operator=(const cSelectionColours &) = delete;

private:
    cGraphDvc *window = nullptr;
    uint32_t bitmap = 0;
    uint32_t text = 0;
    uint32_t pen = 0;
};
