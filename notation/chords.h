// Chords: the group form of notes (cMusicGroup), which the ties, beams and
// tuplets of older files share, and the chord itself.  The chord builder of
// Format > Make chords is in chords.cpp.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "document/base_classes.h"
#include "notation/symbol_class_template.h"

// The group form of notes: chords, and the ties, beams and tuplets of older
// files.  A group left with one member goes as a whole, and the chord and
// beam builders take the group as one music symbol.
class cMusicGroup : public cPObjGroup {
public:
    const char16_t *GetTypeName() const override { return u"Group"; }
    int16_t GetTypeId() const override { return kFirstSymbolClassId; }

    // The builders' commands go to the group itself; every other command
    // reaches the members.
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    // The member while the group keeps others; else what the group's owner
    // removes for the group.
    cPObjPoint *GetRemovalTarget(cPObjPoint *member) override;

protected:
    // What the group's owner removes in the group's place.
    cPObjPoint *RemovalInOwner();
};

// The duration an empty chord answers: it sorts after every real step.
constexpr int32_t kEmptyChordDuration = 15360;

// Notes sounding together on one stem.  Its x is the stem x of every
// member; y and height span the heads from the first (highest) member to
// the last (lowest), the sign of the height being the chord's orientation;
// the width is 1.  Members are notes only, sorted by y then x.  A chord may
// carry two voices of different values: the upper one with stems up, the
// lower one with stems down.
PELMORA_SYMBOL_CLASS_BODY(NoteChordObject, cMusicBase::kChordTypeId, cMusicGroup) {  // 34
public:
    NoteChordObject();

    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    tStatus OnLoaded(sCmdLoaded *record) override;
    bool Recalculate() override;
    using cMusicGroup::HitTest;
    // Hit where any member is hit.
    int32_t HitTest(int32_t px, int32_t py, int32_t flags) override;
    int32_t GetChildOrder() const override { return 0; }
    void MoveBy(int32_t dx, int32_t dy) override;
    // Files before 2.10.1 stored the chord's left edge and extent.
    tStatus LoadBinary(cBinaryFileBase *file, uint16_t size) override;

    int32_t GetTimeX() override;
    // The first member's, as the time x: the chord sounds after a note
    // exactly where its first member alone would.
    int32_t GetSpacingToleranceX() override;
    // The least time step of the members (compared unsigned).
    int32_t GetDurationTicks() override;
    void PlaySound() override;
    int32_t GetStemX(int32_t targetY) override { return x; }
    int32_t GetStemFlipY() override;
    void DrawStem(int32_t toY, int32_t direction) override;
    tStatus OnSetStem(sCmdStem *record) override;

    cPObjPoint *Draw() override;
    int32_t GetHandleX() override { return ScaledObject::GetHandleX(); }
    int32_t GetHandleY() override { return ScaledObject::GetHandleY(); }
    using cMusicGroup::SaveToBlockPoint;
    cBlockPoint *SaveToBlockPoint(cBlockPoint *node) override { return ScaledObject::SaveToBlockPoint(node); }
    // Picking a chord sounds it.
    cPObjPoint *BeginDrag(int32_t px, int32_t py, int32_t hitKind) override;
    cPObjPoint *EndDrag() override;

    // Every member receives the commands, the export included: the members
    // stand at one x and sound together, each with its own length.
    tStatus CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                           cPObjPoint *previous, void **state) override;
    // The note when it fits the chord (one voice of its value, or the
    // second voice below or above), else null.
    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags) override;
    tStatus CheckNotEmpty() override;
    cPObjPoint *ResolveAttachTarget(cPObjPoint *obj) override;
    // A member of a chord of three or more goes alone; of two, the chord
    // goes, but in a tie, a beam or a tuplet the member goes alone and the
    // chord comes apart after.
    cPObjPoint *GetRemovalTarget(cPObjPoint *member) override;
    // A chord that came apart when one of its two members was deleted comes
    // back around the one that stayed: the same undo step gives the other
    // back into it next.
    bool StandsAgain() override { return GetChildCount() > 0; }
    // Checks the kind of the note, not whether it fits: callers ask
    // AcceptsChild first.
    bool InsertChild(cPObjPoint *child) override;
    bool ResizesWhenTakingMember() const override { return true; }
    // A member moved sideways takes the whole chord along.
    void OnChildMoved(cPObjPoint *child, int32_t dx, int32_t dy) override;

private:
    // Whether the object is a note the chord can hold at all (whatever its
    // place): a note, not a chord, shorter than a whole note, not of the
    // chord's class, not a member yet.
    bool IsCandidate(cPObjBase *obj, uint32_t flags);
    cMusicBase *FirstMember();
    cMusicBase *LastMember();
    // A member drawn in the selection colour while it is the selected symbol.
    void DrawMember(cPObjPoint *member, bool whole);
    // In resize mode: the note under the chord's far end joins the chord.
    void TakeNoteAtFarEnd();

    // A member's place in the order the walk reads the chord (its list
    // sorted as the page is), kept across a stem turn.  A member that holds
    // its note (an accidental, a dot, a tie's end) is known by itself; a
    // plain note is replaced by its twin when it turns, and is known by its
    // line.
    struct sMemberPlace {
        cPObjPoint *holder;
        int32_t y, x;
    };
    std::vector<sMemberPlace> MemberPlaces();
    // After the members turned (or turned back): each member's stem on the
    // chord's (or, turned back, each holder where it stood), and the
    // members in the turn they had.
    // `stemMoved`: the chord's stem went elsewhere, and every head goes
    // onto it.
    void KeepMemberPlaces(const std::vector<sMemberPlace> &places, bool turnedBack, bool stemMoved = false);
    // The chord's stem onto the stem of the note held by the first member
    // that holds a tie and stands where it stood; answers whether the stem
    // moved.
    bool StemOntoTurnedTie(const std::vector<sMemberPlace> &places);

public:
    // Two members of one line play in the turn the list gives them: the
    // later reads the earlier's accidental, or is held on by its tie.  A
    // tie's arc decides where its holder sorts, above or below its head:
    // where the members of a line would sort out of the turn `wanted`
    // gives them, the arc of one of them goes to its head's other side.
    // Answers whether every line now sorts in that turn.
    bool KeepLineTurns(const std::vector<cPObjPoint *> &wanted);
    // Whether the note, joining after the members, would keep its turn
    // with every member of its letter on another line where one of the two
    // has an accidental: the measure remembers an accidental for the
    // letter, and the walk reads the members in the list's order.  A
    // member whose own y is not its head (a beam's first note, held at the
    // beam's line) may sort past a note of its letter that it came before,
    // and does so on either side once the stems turn: a beam's note and a
    // note of its letter, one of them signed, never share a chord.
    bool KeepsLetterTurns(cPObjPoint *note);
    // The chord stands in its owner's list at its stem, which may carry it
    // past a note of its column that it did not take: that note then stands
    // on the other side of the chord than of its members, and an accidental
    // of their letter reaches across the other way.  Such a chord goes
    // again and leaves its notes as they stood.
    bool SettleAsBuilt() override;
};

// The steps the chord and beam builders share (chords.cpp).
namespace group_building {

enum class eMoved { kIntoGroup, kStayed, kGone };

// The registered chord or beam of the class id; null without one.
cPObjOwnBase *GroupPrototype(int16_t id);
// Whether the symbol stands in the column of the other: the time walk
// plays the two in one time step (cMusicBase::StartsTimeStep, asked for the
// later of the two by time x, with its tolerance).
bool InColumnOf(cMusicBase *symbol, cMusicBase *other);
// Whether the symbol opens a time step of its own after the one the first
// note opens: what a beam or a tuplet asks of a note that is to follow its
// first.
bool FollowsColumnOf(cMusicBase *symbol, cMusicBase *first);
// Which of the owner's timed children from index `first` to `last` open a
// time step of their own, heard as the walk hears them from the first of
// them.  Asked before and after a stem turns: a head of the other width
// has another tolerance, and the answers differ where the turn would join
// or part time steps.
std::vector<bool> StepOpenings(cPObjOwnBase *owner, int32_t first, int32_t last);
// The indices from the timed child before `from` to the timed child after
// `to` (the owner's ends where there is none): the children whose time
// steps turning what stands between can change.
std::pair<int32_t, int32_t> StepWindow(cPObjOwnBase *owner, int32_t from, int32_t to);
// Stores a symbol that left its owner there again; one that even its owner
// no longer takes would belong to nobody and goes (answers false).  With a
// `next` (the child that followed it), it stands before that one again
// where the two sort alike.
bool PutBack(cPObjPoint *symbol, cPObjOwnBase *home, const cPObjBase *next = nullptr);
// The owner's child that holds the symbol (the symbol itself, or the group
// or link it went into) stands before `next` again, where everything between
// them sorts alike with it: the walks read symbols of one place (a note and
// a note of its place with an accidental) in list order, and a list sorted
// anew would put the child after them.
void KeepPlaceBefore(cPObjOwnBase *home, cPObjPoint *symbol, const cPObjBase *next);
// Whether the holder of the members (a chord, a beam or a beam's link)
// stands in its owner's list past a note of its column that it does not
// hold, on the other side of that note than a member stands by its own
// place, where one of the two has an accidental that the measure holds for
// their letter: the list sorts a holder by its own place (a chord at its
// stem, a beam's first note at the beam's line) when it is saved and
// opened again, and the accidental then reaches across the other way.
bool CarriesLetterAcross(cPObjPoint *holder, const std::vector<cPObjPoint *> &members);
// A note of a holder's column as LetterSides finds it, and whether it sorts
// before the holder in their owner's list.
struct sLetterSide {
    cPObjPoint *holder;
    cPObjPoint *beside;
    bool before;
};
// The notes of the holder's column that it does not hold and that share a
// letter with a member, one of the two signed, each with its side of the
// holder: the accidental reaches from the first of the two in the list.
std::vector<sLetterSide> LetterSides(cPObjPoint *holder, const std::vector<cPObjPoint *> &members);
// Puts the note back on its side of a holder whose place in the list has
// moved (a beam's line taken to the other side of the heads): it moves one
// step sideways from the holder's x, well within its column, and plays at
// the same time.  A tie's or a group's end stays.
void KeepLetterSide(const sLetterSide &side);
// Moves the symbol from its owner into the group; a group that refuses it
// gives it back to the owner.
eMoved MoveInto(cPObjPoint *symbol, cPObjOwnBase *group, bool detach);
// A new chord or beam of the class, standing at the symbol's time x and
// height in the symbol's owner, takes the symbol.  The group is null unless
// it took the symbol (the registry made none, or an owner refused).
eMoved OpenGroup(int16_t id, cPObjPoint *symbol, cPObjOwnBase **group);

}  // namespace group_building
