// Commands sent down the tree: the mask that picks the addressed objects,
// sending with and without an owner, the root dispatch and the kept copies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/commands.h"
#include "document/music_base.h"
#include "tests/document/symbol_fixture.h"

namespace {

using test::cListOwner;
using test::RaisedErrors;
using test::SymbolTest;

class CommandTest : public SymbolTest {};

// Short names that keep one case of the table on one line. A plain 0 in an answer means that the
// mask lets the object through.
constexpr tStatus kMissed = kMaskMissed;
constexpr tStatus kBefore = kMaskBeforeStart;
constexpr tStatus kOver = kMaskOver;

// Four children: a point at (10, 10), a character at (20, 20), a line at
// (30, 30) 20 wide and a line at (5, 25) 40 wide.  Masks are made on the
// character.
struct sCommandTree {
    sCommandTree() {
        // The order of the Add calls is the child order a, b, c, d, which the start, stop and
        // child index cases depend on. The lines get their sizes once they are in the owner.
        a = owner.Add(10, 10);
        b = owner.Add<CharObject>(20, 20);
        c = owner.Add<cLineObject>(30, 30);
        c->SetSize(20, 1);
        d = owner.Add<cLineObject>(5, 25);
        d->SetSize(40, 1);
    }
    // Holds the four children and deletes them with itself; the pointers below only borrow them.
    cListOwner owner;
    cPObjPoint *a, *b;
    cLineObject *c, *d;
};

// Each row builds its own tree and a mask on b, lets widen change the mask's fields, then compares
// the answers for a, b, c and d in child order. A flag without a changed field tests against the
// value the mask took from b, which is why "class id" matches the character alone.
TEST_F(CommandTest, MasksAddressTheObjectsTheirFlagsAskFor) {
    struct sCase {
        const char *name;
        uint16_t flags;
        // Null where the mask stays as made on b. It runs before the first Match, and it gets the
        // tree so that a field can point at one of this case's own objects.
        std::function<void(sCommandMask &, sCommandTree &)> widen;
        tStatus answers[4];
    };
    const sCase cases[] = {
        {"none", 0, nullptr, {0, 0, 0, 0}},
        {"every object", 0x100, nullptr, {0, 0, 0, 0}},
        {"from the start", 0x200, nullptr, {kBefore, kMaskStartFound, 0, 0}},
        {"until the stop", 0x400, nullptr, {0, 0, kOver, kOver}},
        {"pass over", 0xFFFF, nullptr, {kOver, kOver, kOver, kOver}},
        {"class id", 0x1, nullptr, {kMissed, 0, kMissed, kMissed}},
        {"class id of lines", 0x1, [](sCommandMask &m, sCommandTree &) { m.classId = 8; }, {kMissed, kMissed, 0, 0}},
        {"type bits", 0x2, nullptr, {kMissed, 0, kMissed, kMissed}},
        {"the position", 0x3C, nullptr, {kMissed, 0, kMissed, kMissed}},
        // Positions count, not extents: the long line starts left of minX.
        {"x bounds", 0xC, [](sCommandMask &m, sCommandTree &) { m.minX = 10, m.maxX = 40; }, {0, 0, 0, kMissed}},
        {"y bounds", 0x30, [](sCommandMask &m, sCommandTree &) { m.minY = 21, m.maxY = 30; }, {kMissed, kMissed, 0, 0}},
        {"on the owner", 0x81, [](sCommandMask &m, sCommandTree &) { m.classId = cMusicBase::kStaffTypeId; }, {0, 0, 0, 0}},
        {"on the owner, other id", 0x81, nullptr, {kMissed, kMissed, kMissed, kMissed}},
        {"second child", 0x800, [](sCommandMask &m, sCommandTree &) { m.childIndex = 1; }, {kMissed, 0, kMissed, kMissed}},
        {"second line", 0x801, [](sCommandMask &m, sCommandTree &) { m.classId = 8, m.childIndex = 1; }, {kMissed, kMissed, kMissed, 0}},
        {"start, then ids", 0x201, [](sCommandMask &m, sCommandTree &) { m.classId = 8, m.startObject = nullptr; },
         {kBefore, kBefore, kBefore, kBefore}},
        {"from b until c", 0x600, [](sCommandMask &m, sCommandTree &t) { m.stopObject = t.c; },
         {kBefore, kMaskStartFound, 0, kOver}},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        sCommandTree t;
        sCommandMask mask(t.b, c.flags);
        if (c.widen) c.widen(mask, t);
        cPObjPoint *objects[] = {t.a, t.b, t.c, t.d};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(mask.Match(objects[i]), c.answers[i]) << "object " << i;
        // Without a mask an object counts as addressed.
        EXPECT_EQ(t.b->MatchesMask(nullptr), 0);
    }
}

// The object under test may be null, either passed as such or reached through the owner flag. A
// mask with a flag to test then misses, while a mask without flags lets even null through.
TEST_F(CommandTest, MasksOnNothing) {
    cPObjPoint *alone = new cPObjPoint;
    sCommandMask onOwner(alone, 0x80);
    EXPECT_EQ(onOwner.Match(alone), kMissed);  // no owner: tests on nothing
    sCommandMask any(alone, 0x1);
    EXPECT_EQ(any.Match(nullptr), kMissed);
    sCommandMask none(alone, 0);
    EXPECT_EQ(none.Match(nullptr), 0);
    EXPECT_EQ(none.SetFlags(0xFFFF), 0);
    // The same mask let null through a moment ago; the flags set on it since then decide the
    // answer now.
    EXPECT_EQ(none.Match(alone), kOver);
    delete alone;
}

// An object that notes the commands it receives.
struct sLog {
    // Probe and owner write into one list, so the order of the calls across both objects can be
    // compared as a whole.
    std::vector<std::string> lines;
};

// Returns the chosen answer unchanged, so a test can recognise it in what SendCommand gives back.
// The log is held by reference and must still exist when a command arrives, hence the tests
// declare it first.
class cLoggingProbe : public cPObjPoint {
public:
    explicit cLoggingProbe(sLog &log, tStatus answer = 0) : log(log), answer(answer) {}
    tStatus OnCommand(int16_t id, sCommandMask *mask, sCommandPrm *record) override {
        log.lines.push_back("child " + std::to_string(id));
        return answer;
    }
    sLog &log;
    tStatus answer;
};

// Logs its two hooks around a child's command. Both return 0, which lets the command reach the
// child and leaves the child's answer standing.
class cHookedOwner : public cListOwner {
public:
    explicit cHookedOwner(sLog &log, bool parks = false) : log(log), parks(parks) {}
    tStatus BeforeChildCommand(int16_t id, sCommandMask *, sCommandPrm *, cPObjPoint *child, cPObjPoint *,
                               void **state) override {
        log.lines.push_back("before");
        // AfterChildCommand does not clear the state again, so whatever is parked here is still
        // there when the command ends.
        if (parks) *state = this;
        return 0;
    }
    tStatus AfterChildCommand(int16_t id, sCommandMask *, sCommandPrm *, cPObjPoint *, cPObjPoint *previous,
                              void **) override {
        // A null previous gets a line of its own, so comparing the log also proves that the hook
        // was handed an object.
        log.lines.push_back(previous ? "after" : "after nothing");
        return 0;
    }
    sLog &log;
    bool parks;
};

TEST_F(CommandTest, SendingWithoutAnOwnerCallsTheObjectDirectly) {
    sLog log;
    cLoggingProbe *probe = new cLoggingProbe(log, 7);
    cPObjBase::sCmdLoaded record(2);
    // The probe stands in the owner's place and the child argument is null, so the probe's own
    // OnCommand runs and its 7 comes back. The record's target is filled in along the way.
    EXPECT_EQ(cPObjBase::SendCommand(probe, kCmdLoaded, nullptr, &record, nullptr), 7);
    EXPECT_EQ(log.lines, std::vector<std::string>{"child 13"});
    EXPECT_EQ(record.target, probe);
    // No owner has taken the probe, so the test has to delete it.
    delete probe;
}

TEST_F(CommandTest, SendingThroughAnOwnerRunsItsHooksAroundTheObject) {
    sLog log;
    cHookedOwner owner(log);
    cLoggingProbe *probe = new cLoggingProbe(log, 3);
    // From here the owner deletes the probe. It is declared after the log, so it is destroyed
    // before it.
    owner.InsertChild(probe);
    cPObjBase::sCmdLoaded record;
    RaisedErrors errors;
    // The 3 is the child's answer; the 0 that AfterChildCommand returns later does not replace it.
    EXPECT_EQ(cPObjBase::SendCommand(&owner, kCmdLoaded, nullptr, &record, probe), 3);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"before", "child 13", "after"}));
    EXPECT_EQ(record.target, probe);
    EXPECT_EQ(errors.Count(), 0);
}

TEST_F(CommandTest, AWorkObjectLeftParkedIsReportedAsBlock) {
    sLog log;
    cHookedOwner owner(log, true);
    owner.InsertChild(new cLoggingProbe(log));
    RaisedErrors errors;
    // Neither mask nor record is needed to send. The parked state raises an error but does not
    // change the answer, which is still the child's 0.
    EXPECT_EQ(cPObjBase::SendCommand(&owner, kCmdLoaded, nullptr, nullptr, owner.children[0]), 0);
    EXPECT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.LastText(), u"Error in PointObj: Block");
}

TEST_F(CommandTest, TheRootDispatchHandsEachCommandToItsOperation) {
    cPObjPoint *p = new cPObjPoint;
    p->SetPosition(5, 5);
    cPObjBase::sCmdCondense condense;
    condense.gapX = 10;
    // The column before this one is taken to end at 100, so a point at x 5 with a gap of 10 has to
    // land beyond 100.
    condense.lastX = condense.maxRight = 100;
    EXPECT_EQ(p->OnCommand(kCmdCondense, nullptr, &condense), 0);
    EXPECT_GT(p->x, 100);  // the condense step moved it
    cPObjBase::sCmdLoaded loaded;
    EXPECT_EQ(p->OnCommand(kCmdLoaded, nullptr, &loaded), 0);
    // The music layer takes the export; an untimed symbol writes nothing.
    EXPECT_EQ(p->OnCommand(kCmdExport, nullptr, nullptr), 0);
    // Command 14 has no operation in the dispatch, and an unknown command is answered with kFailed
    // rather than ignored.
    EXPECT_EQ(p->OnCommand(14, nullptr, nullptr), kFailed);
    sCommandMask passOver(p, 0xFFFF);
    // The same command and record gave 0 without a mask. This mask answers kMaskOver for the
    // object, so the dispatch refuses the command.
    EXPECT_EQ(p->OnCommand(kCmdLoaded, &passOver, &loaded), kFailed);
    delete p;
}

TEST_F(CommandTest, TheKeptCopiesAreCopiesOfTheirRecords) {
    cPObjBase::sCmdCondense record;
    record.gapX = 17;
    cPObjBase::SetLastCommand(&record);
    // The cast succeeds only if the copy has the full type of the record, not just its base part.
    auto *copy = dynamic_cast<cPObjBase::sCmdCondense *>(cPObjBase::GetLastCommand());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &record);
    EXPECT_EQ(copy->gapX, 17);
    EXPECT_EQ(copy->GetSize(), 56);
    EXPECT_EQ(copy->commandId, kCmdCondense);

    // Keeping the kept copy itself is safe.
    cPObjBase::SetLastCommand(cPObjBase::GetLastCommand());
    ASSERT_NE(cPObjBase::GetLastCommand(), nullptr);
    EXPECT_EQ(cPObjBase::GetLastCommand()->GetSize(), 56);

    // The repeat copy is made from the last copy but does not depend on it: clearing the last
    // command with null leaves the repeat copy in place until FreeCommandCopies.
    cPObjBase::SetRepeatCommand(cPObjBase::GetLastCommand());
    cPObjBase::SetLastCommand(nullptr);
    EXPECT_EQ(cPObjBase::GetLastCommand(), nullptr);
    ASSERT_NE(cPObjBase::GetRepeatCommand(), nullptr);
    EXPECT_EQ(cPObjBase::GetRepeatCommand()->commandId, kCmdCondense);
    cPObjBase::FreeCommandCopies();
    EXPECT_EQ(cPObjBase::GetRepeatCommand(), nullptr);
}

// A phase of a pass (its record with only some of the gaps) works on the
// time steps of the pass, however deep the phases go; the copy kept for
// Format > Repeat is the command as asked, a pass of its own.
TEST_F(CommandTest, APhaseWorksOnItsPassAndTheKeptCopyStartsAfresh) {
    // Serves only as a key for the time steps, so it needs no owner or position.
    cPObjPoint staff;
    cPObjBase::sCmdCondense record;
    record.gapX = 4;
    record.gapY = 6;
    record.Steps()[&staff] = {10, 12};
    {
        // A phase takes the gaps it is given, and kFailed stands for a direction it does not
        // space. It shares the steps of its pass: the 12 stored in the record is read here as
        // newX.
        cPObjBase::sCmdCondense along = record.Phase(record.gapX, kFailed);
        EXPECT_EQ(along.gapX, 4);
        EXPECT_EQ(along.gapY, kFailed);
        ASSERT_EQ(along.Steps().count(&staff), 1u);
        EXPECT_EQ(along.Steps().at(&staff).newX, 12);
        along.Steps()[&staff] = {20, 25};
        cPObjBase::sCmdCondense deeper = along.Phase(kFailed, kFailed);
        EXPECT_EQ(deeper.Steps().at(&staff).newX, 25);
        // Erased two phases down, and gone from the record itself below, so the phases work on one
        // set of steps and not on copies written back.
        deeper.Steps().erase(&staff);
    }
    EXPECT_EQ(record.Steps().count(&staff), 0u);
    // Gives the record a step again, so that the empty steps of the kept copy show a fresh start
    // and not merely an empty source.
    record.Steps()[&staff] = {30, 31};

    cPObjBase::SetLastCommand(&record);
    auto *kept = dynamic_cast<cPObjBase::sCmdCondense *>(cPObjBase::GetLastCommand());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->gapY, 6);
    EXPECT_TRUE(kept->Steps().empty());
    // Writing to the kept copy must not reach the record, whose newX stays 31.
    kept->Steps()[&staff] = {1, 2};
    EXPECT_EQ(record.Steps().at(&staff).newX, 31);
    cPObjBase::FreeCommandCopies();
}

// Checks each record type through its base pointer: size, command id, and a family id equal to the
// command id.
TEST_F(CommandTest, RecordsCarryTheirLogicalSizes) {
    struct sCase {
        sCommandPrm *record;
        uint16_t size;
        int16_t command;
    };
    cPObjBase::sCmdExpAsc exp;
    cPObjBase::sCmdImpAsc imp;
    cPObjBase::sCmdFileSave save;
    cPObjBase::sCmdCondense condense;
    cPObjBase::sCmdLoaded loaded;
    ScaledObject::sCmdSetupScaled scaled;
    cLineObject::sCmdSetupLine line;
    const sCase cases[] = {{&exp, 24, 4},      {&imp, 20, 5},     {&save, 20, 6},  {&condense, 56, 7},
                           {&loaded, 20, 13},  {&scaled, 24, 10}, {&line, 28, 11}};
    for (const sCase &c : cases) {
        EXPECT_EQ(c.record->GetSize(), c.size);
        EXPECT_EQ(c.record->commandId, c.command);
        EXPECT_EQ(c.record->familyId, c.command);
        std::unique_ptr<sCommandPrm> clone(c.record->Clone());
        // typeid of the dereferenced pointers compares the dynamic types, so a record type whose
        // Clone made only its base would fail here.
        EXPECT_EQ(typeid(*clone), typeid(*c.record));
        EXPECT_EQ(clone->GetSize(), c.size);
    }
}

TEST_F(CommandTest, RepeatingRepaintsAndEmptiesThePendingAreas) {
    test::cTestScoreWindow window;
    EditSession().redrawArea = cRectangl(10, 10, 5, 5);
    EditSession().ownerRedrawArea = cRectangl(30, 12, 5, 5);
    cPObjPoint *p = new cPObjPoint;
    // The kept command and the repaint are independent: even when there is nothing to repeat, the
    // pending areas are drawn and emptied.
    EXPECT_EQ(p->RepeatCommand(EditSession()), kFailed);  // nothing kept
    EXPECT_TRUE(EditSession().redrawArea.IsEmpty());
    EXPECT_TRUE(EditSession().ownerRedrawArea.IsEmpty());
#if !defined(_WIN32)
    ASSERT_FALSE(window.Records().empty());
    EXPECT_EQ(window.Records().back().op, "InvalidateArea");
    // One area around both pending ones: x runs from 10 to 30 + 5 = 35, so the width is 25; y runs
    // from 10 to 12 + 5 = 17, so the height is 7.
    EXPECT_EQ(window.Records().back().args, (std::vector<int32_t>{10, 10, 25, 7}));
#endif

    // The kept record goes to the selection.
    sLog log;
    cLoggingProbe *probe = new cLoggingProbe(log);
    EditSession().selected = probe;
    cPObjBase::sCmdLoaded record;
    cPObjBase::SetRepeatCommand(&record);
    EXPECT_EQ(p->RepeatCommand(EditSession()), 0);
    EXPECT_EQ(log.lines, std::vector<std::string>{"child 13"});
    // Cleared before the probe is deleted, so the session is not left pointing at a dead object.
    EditSession().selected = nullptr;
    delete probe;
    delete p;
}

// The score window repeats with its own session: the command that session
// keeps goes to that session's selection, and that session's pending areas
// are drawn and emptied.  The session in use keeps its own.
TEST_F(CommandTest, RepeatingActsInTheSessionItIsGiven) {
    test::cTestScoreWindow window;
    cEditSession &inUse = EditSession();
    inUse.redrawArea = cRectangl(10, 10, 5, 5);
    sLog inUseLog, givenLog;
    cLoggingProbe *inUseProbe = new cLoggingProbe(inUseLog);
    cLoggingProbe *givenProbe = new cLoggingProbe(givenLog);
    inUse.selected = inUseProbe;
    // A second session that is never put in use; it is only passed to RepeatCommand.
    cEditSession given;
    given.selected = givenProbe;
    given.redrawArea = cRectangl(30, 12, 5, 5);
    // The session owns its kept command, so it gets a heap copy that outlives the temporary
    // record.
    given.repeatCommand.reset(cPObjBase::sCmdLoaded().Clone());
    cPObjPoint *p = new cPObjPoint;

    EXPECT_EQ(p->RepeatCommand(given), 0);
    EXPECT_EQ(givenLog.lines, std::vector<std::string>{"child 13"});
    EXPECT_TRUE(inUseLog.lines.empty());
    EXPECT_TRUE(given.redrawArea.IsEmpty());
    EXPECT_TRUE(inUse.redrawArea.IsEqual(cRectangl(10, 10, 5, 5)));
    // Repeating in another session must not leave that session in use.
    EXPECT_EQ(&EditSession(), &inUse);

    inUse.selected = nullptr;
    given.selected = nullptr;
    delete inUseProbe;
    delete givenProbe;
    delete p;
}

}  // namespace
