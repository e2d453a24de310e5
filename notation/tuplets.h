// Tuplets: a beam whose members play faster or slower than written.  The
// begin holds the first note or rest and each later one is held by an end
// link, as under a beam; the ratio comes from the members' written values:
// n = (sum of the undotted values) / (the shortest of them).  An odd n plays
// the members n in the time of n - 1, an even n plays them 2 in the time of
// 3.  A tuplet that loses a member keeps its number, so that the members
// left play as they did: three eighths less one are still a "3", two
// eighths each two thirds long.  The number it keeps is stored only where
// the written values would give another.  The begin draws a bracket with the
// number n and, when every member is a note short enough to be beamed, the
// beam lines and stems.  In the export walk the whole tuplet takes its
// scaled total in the staff's time, and its members are timed one after the
// other inside it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "notation/beams.h"
#include "notation/symbol_class_template.h"
#include "notation/two_ended.h"

class cCircleArc;

// The class data of tuplets: the bracket factor new tuplets start with.
extern float gTupletArcFactor;

PELMORA_SYMBOL_CLASS_BODY(cTupletBeg, 35, cBeam) {
public:
    static constexpr float kDefaultArcFactor = 0.65f;
    // The font's digits: the number n is the character kDigitBase + n.
    static constexpr char16_t kDigitBase = 0xD130;
    // The bracket's arc height when drawn, and that of the shared arc made
    // by the first tuplet.
    static constexpr int32_t kBracketHeight = 12;
    static constexpr int32_t kFirstArcHeight = 8;
    static constexpr int32_t kBracketLineWidth = 2;
    // The bracket lies this far beyond the first note on its stem side.
    static constexpr int32_t kBracketDistance = 20;
    // A tuplet never reaches this number by editing.
    static constexpr uint32_t kNumberLimit = 10;
    // A member this long or longer has no beam line: the tuplet draws its
    // bracket over the notes as they are.
    static constexpr uint32_t kLongestBeamed = 480;

    cTupletBeg();

    // --- The tuplet's own operations --------------------------------------
    virtual int32_t GetGroupTime() { return groupTime; }
    virtual int32_t GetGroupLastX() { return groupLastX; }
    // Answers the old value.
    virtual int32_t SetGroupLastX(int32_t value);
    virtual int32_t GetGroupEndTime() { return groupEndTime; }
    // The group's running time becomes `time` and its pending end
    // time + duration; answers the old end.
    virtual int32_t SetGroupTime(int32_t time, int32_t duration);
    // Whether this walk has reached the begin: a link walked before it (a
    // file can put one there) has no group time yet and plays as a note of
    // its own.
    bool GroupWalked() const { return groupWalked; }
    void ForgetWalk() override { groupWalked = false; }
    // Ticks as the members play them: t unchanged while the ratio is
    // unknown; odd n: t x (n - 1) / n (the product modulo 2^32); even n:
    // t + t / 2.
    virtual uint32_t ScaleTime(uint32_t ticks);
    // Sums the members' undotted values into total, shortest, longest and
    // hasRest.  kFailed when the tuplet draws no beam (a rest among the
    // members, or a member of a quarter or longer), else 0.
    virtual tStatus SumDurations();

    // n: the number kept, else total / shortest as the sums stand (0 while
    // either is 0).
    uint32_t Number() const { return keptNumber ? keptNumber : WrittenNumber(); }
    uint32_t WrittenNumber() const { return total && shortest ? total / shortest : 0; }
    // A member is about to leave: the number as it stands now stays the
    // tuplet's.
    void KeepNumber();
    // The number kept where the written values (summed now) give another;
    // 0 where they give it too.  What the stored forms hold.
    uint32_t StoredNumber();
    // The number a file states; values below 2 (no tuplet plays so) give
    // none.
    void SetKeptNumber(uint32_t n) { keptNumber = n >= 2 && n <= UINT8_MAX ? uint8_t(n) : 0; }
    // The text the bracket carries for a number: its digits from the
    // font's digit base.
    static std::u16string NumberText(uint32_t n);

    uint32_t GetTotal() const { return total; }
    uint32_t GetShortest() const { return shortest; }
    uint32_t GetLongest() const { return longest; }
    bool HasRest() const { return hasRest != 0; }
    float GetArcFactor() const { return arcFactor; }

    // The bracket's arc as it is drawn (prepared, height 12).
    const cCircleArc &PrepareBracket();
    // Where the bracket ends: at the last member, or a short way over the
    // only one.
    std::pair<int32_t, int32_t> BracketEnd() const;

    // --- Overrides -------------------------------------------------------
    int32_t ResetClassData() override;
    int32_t FreeClassData() override;
    int16_t GetClassDataSize() override { return 4; }
    int32_t LoadClassData(cBinaryFileBase *file, int32_t size) override;
    void SaveClassData(cBinaryFileBase *file) override;
    void ExportClassData(std::ostream &stream) override;
    tStatus ImportClassData(cAsciiFile &in, const sClassLineNumbers &numbers) override;

    // Notes and rests of any written value (never one of no value), right
    // of the first member, not yet members of a beam, while n stays below
    // 10.
    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags) override;
    cPObjPoint *ResolveAttachTarget(cPObjPoint *obj) override;
    // A member joining by the tool: the number comes from the written
    // values again.
    bool InsertChild(cPObjPoint *child) override;
    // A member leaving (deleted, or cut away with its staff) leaves the
    // tuplet the number it had.
    void RemoveLink(cDblEndLink *link) override;
    // A later member deleted goes alone, however few stay: its link.
    cPObjPoint *GetRemovalTarget(cPObjPoint *child) override;
    // The first member deleted while others stay: the tuplet keeps its
    // number and goes on from the next member (StepOntoFirstLink).  Alone,
    // it goes with its member.
    void GiveWayToDeletion(uint8_t deleteIt) override;
    // A tuplet that lost members stands with one member left: that member
    // still plays its tuplet length.
    tStatus CheckNotEmpty() override;
    bool StandsWithoutLinks() override { return keptNumber != 0; }
    // Alone, with its number kept, it stays a tuplet wherever it is pasted.
    cPObjPoint *PastedInPlace() override;
    // 20 units beyond the first note on its stem side.
    int32_t GetStartY() override;
    bool Recalculate() override;

    int32_t GetLeft() override;
    int32_t GetTop() override;
    int32_t GetRight() override;
    int32_t GetBottom() override;
    int32_t GetMaxHeight() override { return INT32_MAX; }
    int32_t GetMinWidth() override { return 2; }
    void CopyFrom(const cPObjBase &other) override;

    // The beam's drawing when the members can be beamed, else the members
    // as they are; then the bracket and the number.
    cPObjPoint *Draw() override;
    void DrawGroupParts() override;

    // The whole tuplet takes its scaled total in the staff's time and opens
    // the group's own time for its members.
    int32_t AssignTime(int32_t step) override;
    int32_t GetDurationTicks() override;
    int32_t GetTimeStep() override;
    // The members keep their own steps (scaled) instead of the beam's
    // shortened ones.
    void LayoutTime(cPObjBase *staff, int32_t limitX, uint8_t advance) override;
    tStatus OnExport(sCmdExport *record) override;

    // The arc factor first; the number kept (StoredNumber), where there is
    // one, as one byte after the child count, and after the factor in the
    // text form.
    uint16_t DataSize() override;
    tStatus SaveBinary(sCmdFileSave *record) override;
    tStatus LoadBinary(cBinaryFileBase *file, uint16_t size) override;
    tStatus LoadFieldsAfterCount(cBinaryFileBase *file) override;
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;

    // A bracket over one member alone is this wide.
    static constexpr int32_t kLoneBracketWidth = 10;

protected:
    // Rests and tuplets besides notes.
    bool TakesAtFarEnd(cPObjPoint *obj) override;

private:
    void StartGroupWithoutNote();

    float arcFactor;
    uint32_t total = 0;
    uint32_t shortest = 0;
    uint32_t longest = 0;
    uint8_t hasRest = 0;
    // The number kept since a member left; 0 while the written values give
    // it.
    uint8_t keptNumber = 0;
    int32_t groupTime = 0;
    int32_t groupEndTime = 0;
    int32_t groupLastX = 0;
    bool groupWalked = false;
    // While the record is read: where it started and its size.
    uint32_t loadFrom = 0;
    uint16_t loadSize = 0;
    // While the beam drawing runs: the stems it draws would draw the
    // bracket too.
    bool drawingBeam = false;
};

// The time a symbol of no duration (a tempo mark) applies from in the
// export walk: standing among the members of the tuplet the walk reached
// last in its staff, the time of the member it stands with (the member its
// x falls in, else the next); elsewhere the staff's step time.
int32_t StepTimeAmongMembers(cMusicBase &symbol, const cMusicBase::sCmdExport *record);

// The end link of a tuplet: holds one later member and times it inside the
// tuplet's own time.
PELMORA_SYMBOL_CLASS_BODY(cTupletEnd, 70, cBeamEnd) {
public:
    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags) override;
    // The members as they are when the begin cannot draw them.
    cPObjPoint *Draw() override;

    int32_t GetDurationTicks() override;
    int32_t GetTimeStep() override;
    int32_t GetCurrentTime() override;
    int32_t GetLastX() override;
    void SetLastX(int32_t value) override;
    int32_t GetNextEndTime() override;
    int32_t SetCurrentTime(int32_t time, int32_t duration) override;
    void LayoutTime(cPObjBase *staff, int32_t limitX, uint8_t advance) override;
    tStatus OnExport(sCmdExport *record) override;

private:
    cTupletBeg *Begin() const;
    // The begin once this walk has reached it.
    cTupletBeg *WalkedBegin() const;
};
