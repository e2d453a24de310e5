// The one undo list of the document.  Mouse edits leave a record for every
// deletion, move and creation; undo applies the newest record and drops it.
// There is no redo.  A deletion record owns the removed symbol until it is
// undone or dropped; a move record owns the copy of the moved symbol's old
// state.
//
// A record names its object and the object's owner as they were when it was
// made.  Either may be deleted since, so a record never reads through those
// pointers until it has found them again in the current document: it keeps
// the class ids and the owner's position that it compares.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

#include "document/point_symbol.h"
#include "foundation/char_string.h"
#include "foundation/vector_ptr.h"

class cPointUndo {
public:
    class cUndelete;
    class cUnMove;
    class cUncreate;
    class cUnStep;
    class cOneStep;

    // The oldest record goes when a newer one would make more.
    static constexpr int32_t kMaxRecords = 500;

    cPointUndo() = default;
    cPointUndo(const cPointUndo &) = delete;
    cPointUndo &operator=(const cPointUndo &) = delete;

    // A record for the object, pushed.  From RecordDelete on the list owns
    // the object.  Each answers 0.  A block mark is never recorded: it is
    // where the user works, as a selection is, and no step of the score.
    tStatus RecordDelete(cPObjPoint *obj);
    tStatus RecordMove(cPObjPoint *obj);
    // Undoing the creation of a unit hands back the members it took from
    // the document; one made together with its members (a note written
    // under its sharp) goes whole.
    tStatus RecordCreate(cPObjPoint *obj, bool madeWithMembers = false);
    // The creation of `created`, when it is the newest record, also moved
    // `moved` by dy (a system that grew pushed the ones below it down):
    // undoing the creation moves it back.  Answers 0, kFailed when the
    // newest record is not that creation.
    tStatus RecordMovedAlong(const cPObjBase *created, cPObjPoint *moved, int32_t dy);

    // The drag of `dragged` moves `along` with it (Format > Move All takes
    // the later staffs along): their moves join the dragged symbol's newest
    // record in one step, which one Ctrl+Z takes back whole.
    void RecordMovesAlong(const cPObjBase *dragged, const std::vector<cPObjPoint *> &along);

    // Takes the record; answers 0.  While a step is open (cOneStep) the
    // record joins that step instead.
    tStatus Push(cUndelete *record);
    // Applies the newest record and drops it; an empty list does nothing.
    tStatus Undo();
    // Drops every record of the object, in the open step as well.
    tStatus Purge(const cPObjBase *obj);
    // Drops every record and what the records own, the open step's too.
    void Clear();
    // Drops the records past the oldest `count`, newest first: those of an
    // edit that was taken back whole.
    void KeepOldest(int32_t count) {
        press = nullptr;
        while (records.Size() > std::max(count, 0)) records.Delete(records[size_t(records.Size() - 1)]);
    }
    // Every record handed to a list of its own (a step that reads the score
    // back holds the steps before it), and those of such a list taken back
    // before this list's own; past the limit the oldest go.
    std::unique_ptr<cPointUndo> TakeAll();
    void PutBackOlder(cPointUndo &older);

    // A press takes its symbol up with a move record before anything moves
    // (PressRecorded: the newest record is that one).  A release that moved
    // nothing made no step: DropUnmovedPress drops the record again unless
    // the drag moved (PressMoved) or the list changed since.  Clicking a
    // symbol to select it is no undo step.
    void PressRecorded() { press = records.empty() || openStep ? nullptr : records.back(); }
    void PressMoved() { press = nullptr; }
    void DropUnmovedPress();
    // Drops the newest record when it is about the object: the press's
    // record of a symbol whose drag became a step of another kind.
    void DropNewestAbout(const cPObjBase *obj);
    // One line per record, oldest first.
    void Dump(std::ostream &stream) const;

    // The document is about to be read again from its own text form, or has
    // been: Named hands over every object of the document a record names (not
    // the deleted ones records hold), and Rename makes each record name what
    // `to` answers for it instead, null for nothing (the record then no
    // longer applies).  A record holding a deleted object that still names
    // others (the links of a group, the members a unit handed on) cannot
    // follow: it goes, and every older record with it, since no undo could
    // reach past it.
    void Named(const std::function<void(const cPObjBase *)> &visit) const;
    void Rename(const std::function<cPObjBase *(const cPObjBase *)> &to);

    int32_t GetRecordCount() const { return records.Size(); }
    // The newest record; null for an empty list.  Only compared.
    const cUndelete *NewestRecord() const { return records.empty() ? nullptr : records.back(); }
    // The record at index (0 the oldest); null outside the list.
    const cUndelete *GetRecord(int32_t index) const;

private:
    friend class cOneStep;
    // The newest record: the open step's newest part while one is open.
    cUndelete *Newest() const;
    // The record pushed as the step closes: the open step, or its only
    // part alone; null when nothing was recorded.
    cUndelete *CloseStep();

    lcVectorPtr<cUndelete> records;
    // The move record of the press under way while nothing has moved; only
    // compared, and forgotten at any change of the list.
    const cUndelete *press = nullptr;
    // The records of the edit under way (cOneStep); null outside one.
    std::unique_ptr<cUnStep> openStep;
    int32_t stepDepth = 0;
};

// A deletion: the object was taken out of its owner and lives only here
// until undo puts it back.  The base of the other records, which share its
// fields, their validation by the owner and their texts.
class cPointUndo::cUndelete {
public:
    explicit cUndelete(cPObjPoint *obj);
    // Deletes the object it still holds.
    virtual ~cUndelete();
    cUndelete(const cUndelete &) = delete;
    cUndelete &operator=(const cUndelete &) = delete;

    virtual const char16_t *TypeName() const { return u"Undelete"; }
    // Type name, ": ", the object's class name, " @ ", x, ", ", y.
    virtual cCharString Describe() const;
    // The record's line of the undo dump.
    virtual void Dump(std::ostream &stream) const;
    // 0 when the record is about that object, else kFailed.
    virtual tStatus RefersTo(const cPObjBase *obj) const;
    // 0 when the record can be applied to the current document.
    virtual tStatus Validate() const;
    // Puts the document back; a record that does not validate does nothing.
    virtual tStatus Apply();
    // What the record names in the document, and the same renamed (see
    // cPointUndo::Rename); Rename answers false when the record cannot follow.
    virtual void Named(const std::function<void(const cPObjBase *)> &visit) const;
    virtual bool Rename(const std::function<cPObjBase *(const cPObjBase *)> &to);

protected:
    // The recorded owner when it still stands in the current document, the
    // document itself included; null otherwise.  Only pointers are compared
    // until it is found, and then its class id must be the recorded one.
    cPObjOwnBase *FindOwnerAgain() const;
    // The object when it still stands under that owner with its recorded
    // class id; null otherwise.
    cPObjPoint *FindObjectAgain() const;
    void RenameOwner(const std::function<cPObjBase *(const cPObjBase *)> &to);

    // Held by a deletion record until undo hands it back; the other records
    // only name an object of the document and forget it before this
    // destructor runs.
    cPObjPoint *object;
    cPObjOwnBase *owner;
    int32_t ownerX = kNoPosition;
    int32_t ownerY = kNoPosition;
    int16_t objectTypeId = 0;
    int16_t ownerTypeId = 0;
    // The sibling that followed the object, so that it goes back before it
    // among the symbols that sort alike.  Compared only, never read: it may
    // have been deleted since.  Null when the object came last.
    const cPObjBase *next = nullptr;
};

// A move, or any change of state that a drag can make: the record keeps a
// detached copy of the object as it was, and the sibling that followed it,
// so that undo gives back its place among its owner's children as well.
class cPointUndo::cUnMove : public cUndelete {
public:
    explicit cUnMove(cPObjPoint *obj);
    // The object belongs to the document; only the copy goes.
    ~cUnMove() override;

    const char16_t *TypeName() const override { return u"UnMove"; }
    tStatus Validate() const override;
    tStatus Apply() override;
    void Named(const std::function<void(const cPObjBase *)> &visit) const override;
    bool Rename(const std::function<cPObjBase *(const cPObjBase *)> &to) override;

private:
    void RestoreOrder();

    std::unique_ptr<cPObjPoint> copy;
};

// A creation: the object lives in the document, and undo removes it, and
// moves back what the creation pushed aside.
class cPointUndo::cUncreate : public cUndelete {
public:
    explicit cUncreate(cPObjPoint *obj, bool madeWithMembers = false)
        : cUndelete(obj), whole(madeWithMembers) {}
    ~cUncreate() override;

    const char16_t *TypeName() const override { return u"UnCreate"; }
    tStatus Validate() const override;
    tStatus Apply() override;
    void Named(const std::function<void(const cPObjBase *)> &visit) const override;
    bool Rename(const std::function<cPObjBase *(const cPObjBase *)> &to) override;
    void AddMovedAlong(cPObjPoint *moved, int32_t dy);

private:
    // Found again in the document before it is moved back: compared only
    // until then, as the record's own object.
    struct sMovedAlong {
        const cPObjBase *object;
        int16_t typeId;
        int32_t dy;
    };
    std::vector<sMovedAlong> movedAlong;
    // Undo removes the object with its members rather than dissolving it.
    bool whole = false;
};

// One step of the user made of several records: deleting a note takes it
// out of the units around it (its sharp, its dot, its tie), each unit a
// record of its own that hands its note back when it is put back; a paste
// puts in many symbols.  One Ctrl+Z applies every part, newest first, so
// that each unit finds again the member it held.
class cPointUndo::cUnStep : public cUndelete {
public:
    explicit cUnStep(const char16_t *name = u"UnStep") : cUndelete(nullptr), typeName(name) {}

    void Add(std::unique_ptr<cUndelete> part);
    bool IsEmpty() const { return parts.empty(); }
    int32_t PartCount() const { return int32_t(parts.size()); }
    cUndelete *Newest() const { return parts.empty() ? nullptr : parts.back().get(); }
    // The parts, oldest first, handed over; the step is left empty.
    std::vector<std::unique_ptr<cUndelete>> TakeParts() { return std::move(parts); }

    const char16_t *TypeName() const override { return typeName; }
    // The type name and how many records the step holds.
    cCharString Describe() const override;
    void Dump(std::ostream &stream) const override;
    tStatus RefersTo(const cPObjBase *obj) const override;
    // Valid while any part can still be applied.
    tStatus Validate() const override;
    tStatus Apply() override;
    void Named(const std::function<void(const cPObjBase *)> &visit) const override;
    bool Rename(const std::function<cPObjBase *(const cPObjBase *)> &to) override;
    // Drops the parts about the object; answers whether any was dropped.
    bool PurgeParts(const cPObjBase *obj);

private:
    std::vector<std::unique_ptr<cUndelete>> parts;
    const char16_t *typeName;
};

// Every record pushed while it lives, nested steps included, becomes one
// step of the list when the outermost one ends.
class cPointUndo::cOneStep {
public:
    explicit cOneStep(cPointUndo *list, const char16_t *name = u"UnStep");
    ~cOneStep();
    cOneStep(const cOneStep &) = delete;
    cOneStep &operator=(const cOneStep &) = delete;

private:
    cPointUndo *list;
};
