// Blocks: a rectangle the user draws over part of the score to take the
// objects inside it as one.  The block mark stands in the owner it was drawn
// in and records what it covers in a tree of block nodes; moving or
// stretching it moves or proportionally re-places what it covers, a command
// sent to it reaches every covered object, and Edit > Copy, Cut and Paste go
// through the block clipboard, a block group holding copies of the covered
// objects at positions relative to the mark.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/owner_groups.h"
#include "document/paste_pitches.h"

class cPObjBlockMark;
class cPObjBlockGroup;

// The group of the last copy; the module owns it.
extern cPObjBlockGroup *gBlockClipboard;

// The corner handles are circles of this radius on the corners; a mark's
// bounds reach this far beyond its rectangle, and a resize never makes the
// rectangle narrower or lower than six times it.
constexpr int32_t kBlockHandleRadius = 2;

// Copies of the objects a block covered, at positions relative to the
// group's own point, which is relative to the owner the block was copied
// from; nested groups hold what further covered owners gave.
class cPObjBlockGroup : public cPObjGroup {
public:
    ~cPObjBlockGroup() override;

    const char16_t *GetTypeName() const override { return u"BlockGroup"; }
    static constexpr int16_t kClassId = 13;
    int16_t GetTypeId() const override { return kClassId; }
    cPObjPoint *NewSameClass() const override { return new cPObjBlockGroup; }
    // Children stay in the order they were copied.
    int32_t GetChildOrder() const override { return 2; }

    // The owner's fields, then a "(" line, the source owner's line one level
    // deeper and a ")" line, which the owner's " owns" count follows.
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;

    // Keeps an owned copy of the owner the block came from (its own fields,
    // no children, no owner); the previous one goes.
    void SetSourceOwner(cPObjPoint *obj);
    cPObjPoint *GetSourceOwner() const { return sourceOwner.get(); }

    // The semitone each copied note sounded where it was copied, by the
    // note in this group (or a group nested in it); a paste keeps them.
    // Empty for a group no user's copy made.
    paste_pitches::tSounds &Sounded() { return sounded; }

    // Deletes the clipboard; the document's destructor calls it.
    static void DeleteClipboard();

private:
    std::unique_ptr<cPObjPoint> sourceOwner;
    paste_pitches::tSounds sounded;
};

class cPObjBlockMark : public cPObjGroup {
public:
    cPObjBlockMark();
    // Forgets being current; the nested marks and the block nodes go.
    ~cPObjBlockMark() override;

    const char16_t *GetTypeName() const override { return u"BlockMark"; }
    static constexpr int16_t kClassId = 14;
    int16_t GetTypeId() const override { return kClassId; }
    cPObjPoint *NewSameClass() const override { return new cPObjBlockMark; }
    uint32_t GetTypeFlags(int16_t typeId) const override { return cPObjGroup::GetTypeFlags(typeId) | kTypeBlockMark; }
    int32_t GetChildOrder() const override { return 2; }

    // Re-sorts the covered objects in the owner, then each nested mark does.
    int32_t ReinsertInOwner() override;
    // The owner's fields and the follow flags, from a mark of the same class.
    void CopyFrom(const cPObjBase &other) override;
    // Sent to the mark, a command reaches every covered object; reached by
    // a walk over its owner's children, the mark answers as any owner does.
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    // The owner's fields, " = " and the follow flags; then a "(" line, the
    // parent mark's line one level deeper (nested marks only) and a ")"
    // line, which the owner's " owns" count follows.
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;
    // The rectangle's edges widened by the handles.
    int32_t GetLeft() override { return ScaledObject::GetLeft() - kBlockHandleRadius; }
    int32_t GetTop() override { return ScaledObject::GetTop() - kBlockHandleRadius; }
    int32_t GetRight() override { return ScaledObject::GetRight() + kBlockHandleRadius; }
    int32_t GetBottom() override { return ScaledObject::GetBottom() + kBlockHandleRadius; }
    // Normalizes, collects what it covers and records its geometry.
    bool Recalculate() override;
    // The mark's own rectangle with its handles, not the union of children.
    cRectangl *GetBounds() override { return cPObjBase::GetBounds(); }
    // Moves (edit mode 2) or resizes the mark and what it covers.  The
    // user's drag of a mark that covers symbols is one undo step, kept
    // before its first step moves them.
    void MoveBy(int32_t dx, int32_t dy) override;
    // The same whatever the edit mode: the mark and what it covers moved,
    // or stretched from the top-left corner.
    void MoveOrStretch(int32_t dx, int32_t dy, bool move);
    // Stretched sideways by dx from its left edge and moved right by
    // `shift`, in one pass over what it covers: as a stretch and then a
    // move, each rounded once.
    void StretchAndShiftX(int32_t dx, int32_t shift);
    // Solid while current, else dotted, with a handle on each corner.
    cPObjPoint *Draw() override;
    // The handle is the far corner, as for scaled symbols.
    int32_t GetHandleX() override { return ScaledObject::GetHandleX(); }
    int32_t GetHandleY() override { return ScaledObject::GetHandleY(); }
    // Leaves its parent mark and its owner; block marks are never kept for
    // undo, so with deleteIt the mark is destroyed and the answer is null.
    cPObjPoint *Detach(uint8_t deleteIt) override;
    // As a scaled symbol; the mark becomes the current one.
    cPObjPoint *BeginDrag(int32_t px, int32_t py, int32_t hitKind) override;
    // A mark's children are its nested marks: each added one takes this
    // mark as its parent (also when read from a file or copied), and leaves
    // it when removed.
    bool AddChild(cPObjPoint *child) override;
    cPObjPoint *RemoveChild(cPObjPoint *child) override;
    // The group's Clear; then the mark forgets what it covered.
    void Clear(int32_t mode) override;
    // The mark itself: the covered objects are never hit through it.
    cPObjPoint *HitTestChildren(int32_t px, int32_t py, int16_t typeId, uint32_t flags, uint32_t excludeFlags,
                                const cPObjBase *excluded) override;

    // Fills the block nodes with the objects of the covered owners that lie
    // inside the rectangle; a further covered owner gets a nested mark.
    virtual void CollectObjects();
    // The rectangle a covered owner's members are taken from: the mark's
    // own, or its x range at every height over an owner whose music the
    // block takes whole (a staff whose middle line it holds).
    cRectangl RectOver(cPObjOwnBase &from) const;
    // Places the mark in the owner with the rectangle, in resize mode, and
    // collects.
    virtual void Open(cPObjOwnBase *newOwner, int32_t px, int32_t py, int32_t w, int32_t h);
    // The same, the edit mode left as it is: a mark a command makes for
    // itself.
    void Place(cPObjOwnBase *newOwner, int32_t px, int32_t py, int32_t w, int32_t h);
    // The same over the owner's own members alone: each further owner a
    // block there would cover (a staff of a system) is left to a mark of
    // its own, which a command working through many staffs places in turn,
    // each while its members are at hand.
    void PlaceOverOwnMembers(cPObjOwnBase *newOwner, int32_t px, int32_t py, int32_t w, int32_t h);
    // The mouse's step: mode 2 moves; any other stretches from the top-left
    // corner, the bottom-right corner staying.
    virtual void MoveBlock(int32_t dx, int32_t dy, int32_t mode);

    // Copy of what the mark (the current one when null) covers; a copy of
    // the current mark replaces the clipboard.  Null without a mark.
    static cPObjBlockGroup *CopyBlock(cPObjBlockMark *mark);
    // Copies at depth 0, then destroys the run of consecutive covered
    // objects inside the mark; block marks are never removed.  Answers the
    // copy (null at a depth above 0).  A cut through the current mark
    // (mark null) is an undo step that gives the score back as it stood.
    static cPObjBlockGroup *CutBlock(cPObjBlockMark *mark, int32_t depth);
    // Pastes clones of the group (the clipboard when null) into the owners
    // the mark (the current one when null) covers, after previousTarget.
    // Answers the owner pasted into; null, changing nothing, when there is
    // no mark, no group or no covered owner.  A paste through the current
    // mark (previousTarget null) is one step of the undo list, which takes
    // the clones out and puts the mark back where it was.
    static cPObjOwnBase *PasteBlock(cPObjBlockMark *mark, cPObjBlockGroup *group, cPObjOwnBase *previousTarget);
    // The mark at that place and size again, covering what lies there now.
    void ReturnTo(int32_t px, int32_t py, int32_t w, int32_t h);
    // How far a paste moved on what stood where it went in, and where what
    // moved begins now.
    struct sRoom {
        int32_t from = 0, dx = 0;
    };
    // Everything the owner (with the owners a block in it covers) holds
    // from x on moves right by dx, as a block moved over it moves it.
    static void MoveOwnersFrom(cPObjOwnBase &over, int32_t fromX, int32_t dx);
    // Makes the mark current and answers the previous one.  The undo list
    // stays: a block marked or ended is no step of the score.
    static cPObjBlockMark *SetCurrent(cPObjBlockMark *mark);
    static void ForgetCurrent(cPObjBlockMark *mark);

    // Whether moves and pastes follow the mark horizontally and vertically.
    void SetFollow(uint8_t horizontal, uint8_t vertical) {
        followX = horizontal;
        followY = vertical;
    }
    uint8_t GetFollowX() const { return followX; }
    uint8_t GetFollowY() const { return followY; }
    cPObjBlockMark *GetParentMark() const { return parentMark; }
    // The root of what the mark covers: its object is the covered owner,
    // its factors the mark's size at collection, each child node one
    // covered object.
    const cBlockPoint &GetSelection() const { return selection; }

protected:
    uint8_t followX = 1;
    uint8_t followY = 1;

private:
    // Moved (by dx, dy) or stretched (by them, and moved right by `shift`)
    // with what it covers and its nested marks.
    void Transform(int32_t dx, int32_t dy, bool move, int32_t shift);
    // The covered owner, when it still is one.
    cPObjOwnBase *CoveredOwner() const;
    // Whether the object is the owner a nested mark collects in.
    bool IsNestedOwner(const cPObjBase *obj);
    // Whether the object is one of the further owners a block in the
    // mark's owner covers (those nested marks collect in).
    bool IsFurtherCoveredOwner(const cPObjBase *obj);
    // Whether it or a nested mark covers any symbol.
    bool CoversSymbols();
    // Before the first step of the user's drag that moves what the mark
    // covers, the score is kept as that drag's undo step.
    void KeepUsersDrag(int32_t dx, int32_t dy);
    // Whether the command was sent to this mark or to a mark it is nested in.
    bool IsCommandTarget(const sCommandPrm *record) const;
    // Hands the command to every covered object and nested mark.
    tStatus CommandCovered(int16_t commandId, sCommandMask *mask, sCommandPrm *record);
    // The object line's part of the mark: the owner's fields and the follow
    // flags.
    tStatus ExportHead(sCmdExpAsc *record);
    // What this mark and every nested one collected (what a copy takes),
    // in turn, added to `run`, with each one's covered owner added to
    // `owners`; with `withHeld` each covered holder is followed by what it
    // holds.
    void GatherRun(cBlockPoint &run, std::vector<cPObjOwnBase *> &owners, bool withHeld);
    // This mark and every nested one cover nothing.
    void ClearCovered();
    // The symbols this mark and every nested one collected, in turn: what
    // a cut destroys.
    void CollectRun(std::vector<cPObjPoint *> &into);
    // Destroys them, with what a holder among them hands back to a covered
    // owner as it goes; the marks then cover nothing.  Answers how many
    // went.
    int32_t CutCovered();
    // PasteBlock's work; each clone that goes into the score is added to
    // pasted when it is given.
    static cPObjOwnBase *PasteClones(cPObjBlockMark *mark, cPObjBlockGroup *group, cPObjOwnBase *previousTarget,
                                     std::vector<cPObjPoint *> *pasted, paste_pitches::tPairs *fromCopies = nullptr);
    // CopyBlock's work; each covered symbol and its copy are added to
    // `copied` when it is given.
    static cPObjBlockGroup *CopyCovered(cPObjBlockMark *m, paste_pitches::tPairs *copied);
    // Room for the group pasted through this mark: what stands in the
    // covered owners from the mark's left edge on moves right until it
    // comes after every clone.
    sRoom MakeRoomFor(cPObjBlockGroup &group);
    // A mark over everything the owner (with the owners a block in it
    // covers) holds from x on, moving along; the caller deletes it.
    static cPObjBlockMark *MarkFrom(cPObjOwnBase &over, int32_t fromX);
    // The leftmost x of what the mark and its nested marks cover, and the
    // widest spacing tolerance among it; false when they cover nothing.
    bool CoveredSpan(int32_t &left, int32_t &tolerance);

    cBlockPoint selection;
    cPObjBlockMark *parentMark = nullptr;
    // Set by PlaceOverOwnMembers: the mark makes no nested marks.
    bool ownMembersOnly = false;
    // The user's drag under way has kept its undo step.
    bool dragKept = false;
};
