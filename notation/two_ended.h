// Two-ended symbols: the begin of a symbol over several notes and the link
// that holds each later note, and the table through which the ends find
// each other again.  Ties are ties.h, beams beams.h; the beam builder of
// Format > Make beams is in beam_builder.cpp.  The tie, beam and tuplet
// groups of older files are tie_groups.h and old_groups.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "notation/attachments.h"
#include "notation/chords.h"
#include "notation/symbol_class_template.h"

class cDblEndLink;

// The number that joins a begin and its links.  Files store it in 16 bits;
// in memory it is wider, so that however many groups a session makes no two
// alive share one (a save numbers them anew when they outgrow the field).
using tDblEndSerial = uint32_t;
// The serial the next begin takes.
extern tDblEndSerial gDblEndSerial;

// The begin of a symbol over several notes (tie, beam, tuplet, grace-note
// group): the attachment of the first note, which carries the shape.  Every
// later note is held by an end link standing in the note's place in its own
// owner; the begin lists its links without owning them.  Begin and links
// share a serial, the only connection a file stores.
//
// Defined in (cDblEnd and cDblEndLink alike): two_ended.cpp (notes taken
// and given back, layout, deleting and restoring), two_ended_drag.cpp
// (dragging and putting back), two_ended_file.cpp (records and the joining
// of a file's ends), two_ended_paste.cpp (copies and pastes).  The kinds
// built on it: beams.cpp, tuplets.cpp, ties.cpp, grace_notes.cpp.
class cDblEnd : public AttachedMusicBitMap {
public:
    // A begin waiting for the links of its serial (a file being read, a
    // block being pasted, measures moving to another staff).
    struct sDblEnd {
        tDblEndSerial serial = 0;
        cDblEnd *begin = nullptr;
        // The identity (Identity()) of the begin that `begin` was copied
        // from; 0 for entries made while reading a file.  An identity, not
        // an address: while measures move the copied begin may be destroyed
        // and its address reused before the entry goes.
        uint64_t source = 0;
        int16_t linkCount = 0;
        // An end link still to be joined to `begin` (measure moves only).
        cDblEndLink *link = nullptr;
    };

    // A staff moving measures to its neighbour by a cut and a paste opens
    // one around them: while one is open, a copied begin and its copied
    // links keep their partners instead of dissolving, and a begin the cut
    // deletes leaves its links for the copy.  It belongs to the copies of
    // two-ended symbols, as the pending table does, not to the user's edit.
    class cMeasureMove {
    public:
        cMeasureMove() { ++open; }
        ~cMeasureMove() { --open; }
        cMeasureMove(const cMeasureMove &) = delete;
        cMeasureMove &operator=(const cMeasureMove &) = delete;
        static bool IsOpen() { return open > 0; }

    private:
        static int32_t open;
    };

    // Takes the next serial.
    cDblEnd();
    // Lets go of its links (giving their notes back to their owners unless
    // measures are moving) and cleans the pending table.
    ~cDblEnd() override;

    // --- Operations of the two-ended symbols -----------------------------
    // Inserts the link before the first link it sorts before (the begin's
    // child order), else at the end.  No test for duplicates.  0.
    virtual tStatus AddLink(cDblEndLink *link);
    // AddLink; ties add their cross-staff handling.
    virtual tStatus AddLinkFor(cDblEndLink *link);
    // Registers this begin, read from a file, under the stored serial.  0.
    virtual tStatus RegisterPendingLink(uint16_t storedSerial, int16_t linkCount);
    // Removes the last occurrence of the link from the list.
    virtual void RemoveLink(cDblEndLink *link);
    // A new end link of the family's class: a copy of the registered
    // prototype of GetLinkTypeId; null without one.
    virtual cDblEndLink *NewLink();
    // The last end link, or the first note without links.
    virtual cPObjPoint *GetLastNote();
    // 0xFFFF when the link is not listed.
    virtual uint16_t IndexOfLink(const cDblEndLink *link);
    // Null for -1, an index past the end, or no list.
    virtual cDblEndLink *GetLink(int16_t index);
    // Where the shape starts: the first note's attach point by the stem.
    virtual int32_t GetStartY();
    // The class id of the family's end links: the tie end, except for the
    // begins whose family is known here (beam, tuplet, grace-note group).
    virtual int16_t GetLinkTypeId();

    tDblEndSerial GetSerial() const { return serial; }
    uint16_t GetLinkCount() const { return links ? uint16_t(links->size()) : 0; }
    // A process-wide number no other begin ever had, by which pending
    // entries name the begin they were copied from.
    uint64_t Identity() const { return identity; }
    // Pasted from a copy that took none of its end links (the block left
    // them out): no group, the begin stands as its first note alone, as a
    // link pasted without its begin does.
    cPObjPoint *PastedInPlace() override;

    friend class cDblEndLink;

    // --- Overrides of the symbol interface ------------------------------
    void Assign(const cPObjBase &other) override;
    void CopyFrom(const cPObjBase &other) override;
    int32_t Relink() override;
    bool OnInsert() override { return true; }
    int32_t ResetClassData() override;
    int32_t FreeClassData() override;
    int16_t GetClassDataSize() override { return 0; }

    // Once a whole file is read: each begin of the file keeps the serial
    // stored with it unless an earlier begin of the file holds it, every
    // other begin alive takes a serial the file does not use, and each end
    // link of the file joins the begin of its serial, in file order.  A link
    // whose serial no begin of the file stored is reported in the session
    // log and leaves its note in its place as a plain note.  Answers the
    // number of such links.
    static int32_t JoinFileEnds();
    // Once a loaded score's symbols have all heard of it: each link in the
    // root outside every staff whose begin stands in a staff of the root is
    // placed as JoinFileEnds places a link (a group made from an old one
    // while the score heard of it may have taken the begin into a staff
    // only then).  Answers how many were placed.
    static int32_t PlaceLinksOutsideStaffs(cPObjOwnBase &root);
    // Before a walk of the whole score: no begin has been walked yet, so
    // that no link takes its time from what an earlier walk left.
    static void ForgetWalks();
    virtual void ForgetWalk() {}
    // The serial counter a file states (the text form's class lines); the
    // counter goes on from it once the file is read.
    static void ReadSerialCounter(uint16_t stored);
    // Before a save writes any serial: when the counter has passed what a
    // file's 16-bit field holds, the begins alive are numbered anew from 0
    // in the order they were made, their links with them, and the counter
    // goes on from there.  Otherwise every serial fits and none changes.
    static void FitSerialsToFile();

    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags) override;
    bool InsertChild(cPObjPoint *child) override;
    tStatus CheckNotEmpty() override;
    cPObjPoint *GetRemovalTarget(cPObjPoint *child) override;
    cPObjPoint *RemoveChild(cPObjPoint *child) override;
    cPObjPoint *ReplaceChild(cPObjPoint *oldChild, cPObjPoint *newChild, int32_t mode) override;
    cPObjPoint *ResolveAttachTarget(cPObjPoint *obj) override;
    uint32_t GetHitTestFlags() override { return kHitOwnerItself; }

    cRectangl *GetBounds() override;
    int32_t GetLeft() override { return ScaledObject::GetLeft(); }
    int32_t GetTop() override { return ScaledObject::GetTop(); }
    int32_t GetRight() override { return ScaledObject::GetRight(); }
    int32_t GetBottom() override { return ScaledObject::GetBottom(); }
    cRectangl *GetSpacingRect() override;
    void InvalidateBefore() override;
    void InvalidateAfter() override;
    using AttachedMusicBitMap::HitTest;
    int32_t HitTest(int32_t px, int32_t py, int32_t flags) override;

    int32_t GetTimeX() override;
    int32_t GetHeadY() override;
    bool IsStemUp() override;
    int32_t GetSpacingToleranceX() override;
    int32_t GetDurationTicks() override;
    int32_t GetBaseDuration() override;

    bool Recalculate() override;
    void MoveX(int32_t dx) override;
    // Its notes may have moved since it was last laid out.
    bool ZeroMoveXActs() override { return true; }
    cBlockPoint *ScaleTo(cBlockPoint *node, int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t oldW,
                         int32_t oldH, int32_t newW, int32_t newH) override;
    // A drag step in the session's edit mode (MoveInMode).
    void MoveBy(int32_t dx, int32_t dy) override;
    // The move mode (kEditMove) takes the whole group along; any other
    // draws out the far end.  A restore moves, then resizes.
    virtual void MoveInMode(int32_t dx, int32_t dy, uint32_t mode);
    // The first note dragged along the staff stays before the group's next.
    void OnChildMoved(cPObjPoint *child, int32_t dx, int32_t dy) override;
    int32_t RestoreFrom(const cPObjBase &copy) override;
    int32_t GetHandleX() override;
    int32_t GetHandleY() override;

    cPObjPoint *Detach(uint8_t deleteIt) override;
    int32_t AttachTo(cPObjOwnBase *newOwner) override;
    int32_t DeleteDependents() override;
    // Its links stay in the staffs when it is taken out.
    bool NamesOthersWhenDetached() override {
        return GetLinkCount() > 0 || AttachedMusicBitMap::NamesOthersWhenDetached();
    }
    void ForEachOtherEnd(const std::function<void(cPObjBase *)> &each) override;
    int32_t AutoArrange() override { return 0; }

    // Re-spacing, stems and transposition as two-ended symbols take them;
    // every other command as an attachment.
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    // The note re-spaces itself and the begin follows it (each link follows
    // its own note when the pass reaches it).
    tStatus Condense(sCmdCondense *record) override;

    // The family's fields come first, then serial, link count and the
    // owner record with the first note.
    uint16_t DataSize() override;
    tStatus SaveBinary(sCmdFileSave *record) override;
    tStatus LoadBinary(cBinaryFileBase *file, uint16_t size) override;
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;

protected:
    // The first note as a point; null without one.
    cPObjPoint *FirstNote() const { return attached; }
    // Makes a link for the note (owned by the note's owner, or by the first
    // owner above the begin that is not a unit when the note has none),
    // places it at the begin's offset from its first note and lists it
    // (AddLinkFor when byDrag, else AddLink).  Null when the note could not
    // be taken.
    cDblEndLink *LinkNote(cPObjPoint *note, bool byDrag);
    // The far-corner drag of a begin without links: the note under the far
    // corner, if any, is linked.  A family that grows otherwise replaces it.
    virtual void LinkNoteAtFarCorner();
    // The links in their order (the list may be absent).
    std::vector<cDblEndLink *> LinksCopy() const;
    // The part of a move by dx of the note of `part` (this begin or one of
    // its links), whose time x stood at `fromX`, that keeps the note in a
    // time step of its own between the group's notes before and after it
    // on its staff: a group plays its notes in the order the staff lists
    // them, and a note dragged past its neighbour would leave the group
    // playing another order, or fewer notes.
    int32_t KeptInOrder(cPObjPoint *part, int32_t fromX, int32_t dx);
    // The note a dragged child of `part` moved by dx kept within the group's
    // order (KeptInOrder); answers the move that stands.
    int32_t KeepChildInOrder(cPObjPoint *part, cPObjPoint *child, int32_t dx);
    // A staff plays its list in order, and opening a score rebuilds the list
    // from the positions: after the whole group moved, the begin and every
    // link take their places for their new positions at once.
    void PlaceGroupInOrder();
    // Frees the list once it is empty.
    void DropEmptyList();

    // Null until the first link; the begin only lists its links.
    std::unique_ptr<std::vector<cDblEndLink *>> links;
    tDblEndSerial serial = 0;

    // The first undo path step: links whose notes left the staff go, the
    // rest take their notes back.
    bool RestoreLinks(cPObjOwnBase *newOwner);
    // Unhooks and deletes every link (their notes stay where they are).
    void DeleteLinksKeepingNotes();
    // Each link takes its note back from the note's owner and stands in
    // its place (the undo path, after RestoreLinks).
    void TakeLinkNotesBack();

public:
    // Each link `which` picks (every link without it), from the last, gives
    // its note back to its owner in its place; the links stay listed when
    // the deletion is kept for undo, else they are deleted.
    void ReleaseLinks(uint8_t deleteIt, const std::function<bool(cDblEndLink &)> &which = {});
    // Back in `score`: each link released above takes its note back while
    // the note is still there; the others go.
    void TakeBackReleasedLinks(cPObjOwnBase &score);
    // Deletes the links released for a return that will not come.
    void DropReleasedLinks();
    // The first note is deleted while the group goes on: that note takes
    // the begin's place, and the begin takes the place of its first link,
    // holding the link's note, which becomes its first.  The link goes to
    // the undo list's record of the step, which gives both places back.
    // False, with nothing done, without a first note or a link.
    bool StepOntoFirstLink();
    // Where a begin stood and how far it reached.
    struct sPlace {
        int32_t x = 0, y = 0, width = 0, height = 0;
    };
    // The undo of StepOntoFirstLink: `link` stands in the begin's place
    // again holding the begin's note, and the begin stands in `from` in the
    // place of `first`, holding it, where it was when it stepped.
    void StepBackFrom(cDblEndLink &link, cPObjOwnBase &from, cPObjPoint &first, const sPlace &place);
    // Whether the begin may stand in the score while it lists no link (a
    // tie does: the stub of a tie to the next line).  One that may not
    // leaves with its last links when a holder takes them away.
    virtual bool StandsWithoutLinks() { return false; }
    // The last links left with a holder cut away: the begin steps out of
    // the score and its first note stands in its place, as when the begin
    // is deleted; with `keep` it waits for the holder's return, else it is
    // deleted now.
    void StepAsideForCut(bool keep);
    // Set aside by a cut and not yet back.
    bool IsAside() const { return aside; }
    // Back in `score` in its first note's place while that note is still
    // there; false when it is not.
    bool ReturnFromAside(cPObjOwnBase &score);

private:
    // The pending entries of this begin go; those of its copies forget it.
    void CleanPending();
    // Unlists the link, which has given its note back, and deletes it.
    void FreeLink(cDblEndLink *link);

    uint64_t identity = 0;
    bool aside = false;

    // The re-spacing pass that moved this begin with its own note; its link
    // must not move it again in that pass.
    uint32_t spacedInPass = 0;
    friend class cDblEndLink;
};

// The end link: the attachment of one later note, pointing back at its
// begin.  Unjoined (no begin) while it waits for its begin or after the
// begin went; an unjoined link dissolves at AutoArrange.
class cDblEndLink : public AttachedMusicBitMap {
public:
    ~cDblEndLink() override;

    // Stores begin and serial; answers the previous begin.
    virtual cDblEnd *SetBegin(cDblEnd *newBegin, tDblEndSerial newSerial);

    // The begin while it lives: a link kept by the undo list may outlast
    // its begin, and is never led to the address the begin had.
    cDblEnd *GetBegin() const;
    void ForEachOtherEnd(const std::function<void(cPObjBase *)> &each) override {
        if (cDblEnd *b = GetBegin()) each(b);
    }
    tDblEndSerial GetSerial() const { return serial; }

    // The first pending entry that matches: by source when given, else by
    // begin when given, else by the link's serial.
    static cDblEnd::sDblEnd *FindPending(const cDblEndLink *link, const cDblEnd *source, const cDblEnd *begin);
    // Clears `link` of the first entry that holds the link.
    static void ForgetPending(const cDblEndLink *link);
    // Joins the link (no source: a file or a paste) or prepares a copied one
    // (source: the begin of the link copied from).  The begin found, or null.
    static cDblEnd *JoinPending(cDblEndLink *link, cDblEnd *source);
    // A link read from a file waits for the end of the file (JoinFileEnds);
    // ForgetFileEnd takes it off that list.
    static void AwaitFileEnd(cDblEndLink *link);
    static void ForgetFileEnd(cDblEndLink *link);

    void Assign(const cPObjBase &other) override;
    void CopyFrom(const cPObjBase &other) override;
    int32_t Relink() override;
    bool OnInsert() override;
    // Copied without its begin, a link can never join a group: its note
    // goes in alone, as opening a file puts such a note.
    cPObjPoint *PastedInPlace() override;

    cPObjPoint *GetRemovalTarget(cPObjPoint *child) override;
    cPObjPoint *ReplaceChild(cPObjPoint *oldChild, cPObjPoint *newChild, int32_t mode) override;
    cPObjPoint *ResolveAttachTarget(cPObjPoint *obj) override;
    int32_t GetLeft() override { return ScaledObject::GetLeft(); }
    int32_t GetTop() override { return ScaledObject::GetTop(); }
    int32_t GetRight() override { return ScaledObject::GetRight(); }
    int32_t GetBottom() override { return ScaledObject::GetBottom(); }
    cRectangl *GetBounds() override;
    cRectangl *GetSpacingRect() override;
    void InvalidateBefore() override;
    void InvalidateAfter() override;
    using AttachedMusicBitMap::HitTest;
    int32_t HitTest(int32_t px, int32_t py, int32_t flags) override;
    bool IsSelected() const override;

    int32_t GetTimeX() override;
    int32_t GetHeadY() override;
    bool IsStemUp() override;
    int32_t GetSpacingToleranceX() override;
    int32_t GetDurationTicks() override;
    int32_t GetBaseDuration() override;

    bool Recalculate() override;
    void MoveX(int32_t dx) override;
    // Its notes may have moved since it was last laid out.
    bool ZeroMoveXActs() override { return true; }
    cBlockPoint *ScaleTo(cBlockPoint *node, int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t oldW,
                         int32_t oldH, int32_t newW, int32_t newH) override;
    // A drag step in the session's edit mode (MoveInMode).
    void MoveBy(int32_t dx, int32_t dy) override;
    // The move mode keeps the link right of the group's begin.
    virtual void MoveInMode(int32_t dx, int32_t dy, uint32_t mode);
    void OnChildMoved(cPObjPoint *child, int32_t dx, int32_t dy) override;
    int32_t RestoreFrom(const cPObjBase &copy) override;

    cPObjPoint *Detach(uint8_t deleteIt) override;
    int32_t AttachTo(cPObjOwnBase *newOwner) override;
    int32_t AutoArrange() override;

    // Re-spacing, stems and transposition as two-ended symbols take them;
    // every other command as an attachment.
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    tStatus Condense(sCmdCondense *record) override;
    // Whether a symbol at x stands in this link's column: at its x or right
    // of it within its note's spacing tolerance.
    bool InColumnOf(int32_t px);

    uint16_t DataSize() override;
    tStatus SaveBinary(sCmdFileSave *record) override;
    tStatus LoadBinary(cBinaryFileBase *file, uint16_t size) override;
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;

    // The begin draws the whole symbol.
    void DrawGroupParts() override {}

    // The note this link holds; null without one.
    cPObjPoint *Note() const { return attached; }

protected:
    // The unit around the note that takes symbols attached to a linked note,
    // or the note itself when there is none.
    static cPObjPoint *OuterUnitOf(cPObjPoint *obj, int32_t want, uint32_t stop);

    cDblEnd *begin = nullptr;
    tDblEndSerial serial = 0;

private:
    friend class cDblEnd;
    int32_t KeptRightOfBegin(int32_t from, int32_t dx);
    // The identity of `begin`, by which GetBegin tells it still lives.
    uint64_t beginIdentity = 0;
    // Read from a file whose end has not come yet: the link joins at
    // JoinFileEnds, never earlier, so that a begin stored after it is found
    // and the links keep their file order.
    bool awaitingFileEnd = false;
    // Its place in the list of the file's links while it awaits the end.
    uint32_t fileEndAt = 0;
    // Takes the link out of its owner and puts its note in its place.
    void GiveNoteBack();

public:
    // A holder leaves the score with this link but without its begin: the
    // begin lists it no longer, the link still names it for the return.  A
    // begin left without links that may not stand so steps aside
    // (cDblEnd::StepAsideForCut).
    void LeaveBeginOutside(cPObjOwnBase &leaving, bool keep);
    // Back in `score`: listed again by its begin when that is still there
    // (or back from aside), else the note stands alone.
    void RejoinBegin(cPObjOwnBase &score);
    // The holder will not come back: a begin set aside for it goes.
    void DropBeginAside();
};

// A holder of notes (a staff, a system) taken out of the score whole cuts
// every group that reaches past it, as deleting that end alone would: a
// link outside gives its note back to its staff, a link inside leaves its
// begin's list.  With `keep` (the holder goes to the undo list) the cut
// ends remember each other for JoinGroupsCrossing; without it the links
// given up are deleted.
void CutGroupsCrossing(cPObjOwnBase &leaving, bool keep);
// The holder is about to stand in `score` again: the groups it cut join
// again where the other end is still there; an end whose other end is gone
// stays a plain note.
void JoinGroupsCrossing(cPObjOwnBase &back, cPObjOwnBase &score);
// The holder will not come back: the links its begins kept for its return
// go (the holder's own children go with it).
void DropGroupsCut(cPObjOwnBase &held);
