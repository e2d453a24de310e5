// The root class's defaults: geometry of a point, hit testing, names and
// references, the default set-up, and the relocate option.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "document/commands.h"
#include "platform/version_word.h"
#include "tests/document/symbol_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using test::RaisedErrors;
using test::SymbolTest;

// Exercises the defaults on small objects built directly in each test: a bare point for what the
// root answers by itself, a scaled object and a line for what a derived class changes. Several
// tests also work on process-wide state, namely the current score window, the program status and
// the edit session. They therefore set a known start value or save the old one before they check
// anything, and a new test that touches this state needs the same care.
class RootTest : public SymbolTest {};

TEST_F(RootTest, APointIsOneUnitWideAndHitOnItsEdgesOnly) {
    std::unique_ptr<cPObjPoint> p(new cPObjPoint);
    p->SetPosition(4, -6);
    EXPECT_EQ(p->GetWidth(), 1);
    EXPECT_EQ(p->GetHeight(), 1);
    cRectangl bounds = *p->GetBounds();
    EXPECT_EQ(bounds.Left(), 4);
    EXPECT_EQ(bounds.Bottom(), -6);
    EXPECT_EQ(p->HitTest(4, -6), 1);
    EXPECT_EQ(p->HitTest(5, -6), 0);
    EXPECT_EQ(p->HitTest(4, -5), 0);

    std::unique_ptr<ScaledObject> s(new ScaledObject);
    s->SetSize(3, 2);
    // The object has no position set and sits at the origin, so a size of 3 by 2 covers x 0 to 2
    // and y 0 to 1. The pairs (3,0) and (0,2) are the first misses past the far edges.
    for (auto [x, y, hit] : {std::tuple{0, 0, 1}, {2, 1, 1}, {2, 0, 1}, {0, 1, 1}, {3, 0, 0}, {0, 2, 0}, {-1, 0, 0}})
        EXPECT_EQ(s->HitTest(x, y), hit) << x << "," << y;
}

TEST_F(RootTest, APrototypeStandsAlone) {
    test::BuildTestRegistry();
    for (int16_t id : {1, 8, 12, 99}) {
        cPObjPoint *prototype = cPObjBase::PrototypeById(id);
        EXPECT_EQ(prototype->FindOwner(0, 0), nullptr);
        EXPECT_EQ(prototype->GetRoot(), prototype);
        // The answer is not a truth value: a matching id gives 0, a mismatch kFailed.
        EXPECT_EQ(prototype->CheckTypeId(0), kFailed);
        EXPECT_EQ(prototype->CheckTypeId(id), 0);
    }
}

TEST_F(RootTest, LoadingWithoutAFileStillNamesTheObject) {
    std::unique_ptr<cLineObject> line(new cLineObject);
    // Read before the load on purpose: until then the line still answers with the root's name, and
    // even the failed load below changes it.
    EXPECT_EQ(std::u16string(line->GetClassName()), u"cPObjBase");
    RaisedErrors errors;
    EXPECT_EQ(line->LoadBinary(nullptr, 0), kFailed);
    EXPECT_EQ(std::u16string(line->GetClassName()), u"Line");
    EXPECT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid stream");
    cPObjBase::sCmdFileSave noFile;
    EXPECT_EQ(line->SaveBinary(&noFile), kFailed);
}

TEST_F(RootTest, ReferencesNameTheObjectAndInDebugModeItsAddress) {
    std::unique_ptr<cPObjPoint> p(new cPObjPoint);
    std::ostringstream plain;
    cPObjBase::WriteObjectRef(plain, p.get());
    plain << " ";
    cPObjBase::WriteObjectRef(plain, nullptr);
    EXPECT_EQ(plain.str(), "Point none");

    // The whole status is copied and put back before the comparisons, so debug mode does not leak
    // into later tests.
    const sProgramStatus saved = gProgramStatus;
    gProgramStatus.SetDebugMode(true);
    std::ostringstream debug, line;
    cPObjBase::WriteObjectRef(debug, p.get());
    cPObjBase::sCmdExpAsc record(&line);
    p->ExportText(&record);
    gProgramStatus = saved;
    std::ostringstream address;
    // The cast to an integer makes std::hex apply; streaming the pointer itself would leave the
    // format to the library.
    address << "(" << std::hex << reinterpret_cast<uintptr_t>(p.get()) << ")";
    EXPECT_EQ(debug.str(), address.str() + "Point");
    EXPECT_EQ(line.str(), address.str() + "Point           @   0,    0");
}

TEST_F(RootTest, ASymbolWithoutSetUpSaysSo) {
    test::cTestScoreWindow window;
    test::LogCapture log("no_setup");
    std::unique_ptr<cPObjPoint> p(new cPObjPoint);
    EXPECT_EQ(p->HasClassSetup(), kFailed);
    EXPECT_EQ(p->HasObjectSetup(), kFailed);
    // The window tells the user; the symbol only answers that it has none.
    EXPECT_EQ(p->RunClassSetup(nullptr), cPObjBase::kNoSetup);
    EXPECT_EQ(p->RunObjectSetup(nullptr), cPObjBase::kNoSetup);
    EXPECT_EQ(log.Text().find("Box:"), std::string::npos) << log.Text();
}

// A set-up fetched without a record is the caller's, in the type: a class
// with a set-up hands over a record of its own kind, one without hands none.
TEST_F(RootTest, ASetUpFetchedWithoutARecordComesOwned) {
    std::unique_ptr<cPObjPoint> point(new cPObjPoint);
    EXPECT_EQ(point->NewClassSetup(), nullptr);
    EXPECT_EQ(point->NewObjectSetup(), nullptr);
    std::unique_ptr<ScaledObject> scaled(new ScaledObject);
    EXPECT_EQ(scaled->NewClassSetup(), nullptr);
    std::unique_ptr<sCommandPrm> record = scaled->NewObjectSetup();
    // Stops the test here on null, since the next line dereferences the record.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->commandId, kCmdSetupScaled);
}

// The current window comes back when a scope that swapped it ends, also
// when scopes nest.
TEST_F(RootTest, AWindowScopePutsThePreviousWindowBack) {
    test::cTestScoreWindow window;
    // Starts from a known null, so the last check proves that the outer scope restored it.
    cPObjBase::SetCurrentWindow(nullptr);
    {
        cPObjBase::cCurrentWindowScope painting(&window);
        EXPECT_EQ(gCurrentScoreWindow, &window);
        {
            cPObjBase::cCurrentWindowScope none(nullptr);
            EXPECT_EQ(gCurrentScoreWindow, nullptr);
        }
        // The inner scope must restore the window it found, not simply clear it.
        EXPECT_EQ(gCurrentScoreWindow, &window);
    }
    EXPECT_EQ(gCurrentScoreWindow, nullptr);
}

TEST_F(RootTest, TheRelocateOptionAnswersItsPreviousValue) {
    EditSession().relocate = 0;
    EXPECT_EQ(cPObjBase::SetRelocate(1), 0);
    EXPECT_EQ(cPObjBase::SetRelocate(0), 1);
    EXPECT_EQ(EditSession().relocate, 0);
}

TEST_F(RootTest, TheMusicLayerDefaultsAreThoseOfAnUntimedSymbol) {
    std::unique_ptr<cPObjPoint> p(new cPObjPoint);
    p->SetPosition(50, 100);
    EXPECT_EQ(p->GetMidiPitch().value, kNoPitch);
    EXPECT_EQ(p->GetDurationTicks(), 0);
    EXPECT_EQ(p->GetTimeStep(), 0);
    EXPECT_EQ(p->GetTimeX(), 50);
    EXPECT_EQ(p->GetHeadY(), 100);
    // A type id, unrelated to the x of 43 expected from GetStemX further down.
    EXPECT_EQ(p->GetHeadTypeId(), 43);
    EXPECT_EQ(p->GetStemFlipY(), 80);
    EXPECT_TRUE(p->IsStemUp());
    EXPECT_EQ(p->GetMainNote(), p.get());
    // No registry: the head is 8 wide, the tolerance 5/4 of it.
    EXPECT_EQ(p->GetHeadWidth(), 8);
    EXPECT_EQ(p->GetSpacingToleranceX(), 10);
    // 43 is 50 - 7, one less than the head width of 8; y grows downwards, so 120 is below the head
    // at 100.
    EXPECT_EQ(p->GetStemX(120), 43);  // stem up, target below
    EXPECT_EQ(p->GetStemX(90), 50);
    EXPECT_EQ(p->SetSoundOutput(nullptr), nullptr);
}

#if !defined(_WIN32)
TEST_F(RootTest, StemsStartBesideTheHeadTowardsTheirEnd) {
    test::cTestScoreWindow window;
    std::unique_ptr<cPObjPoint> p(new cPObjPoint);  // stem up, head 8 wide
    p->SetPosition(50, 100);
    // A width other than 1 shows that DrawStem draws with 1 and then puts the window's own width
    // back.
    window.SetLineWidth(3);
    window.ClearRecords();
    struct sCase {
        int32_t toY, direction, x;
    };
    // Direction 0 lets the target decide: 60 is above the head and gives x 50, 140 is below and
    // gives 43. The last two cases show that -1 and 1 override it, as 60 with -1 gives 43 and 140
    // with 1 gives 50.
    for (const sCase &c : {sCase{60, 0, 50}, sCase{140, 0, 43}, sCase{60, -1, 43}, sCase{140, 1, 50}}) {
        p->DrawStem(c.toY, c.direction);
        ASSERT_EQ(window.Records().size(), 1u);
        EXPECT_EQ(window.Records()[0].args, (std::vector<int32_t>{c.x, 100, c.x, c.toY})) << c.toY << c.direction;
        EXPECT_EQ(window.Records()[0].lineWidth, 1);
        EXPECT_EQ(window.GetLineWidth(), 3);
        window.ClearRecords();
    }
    // kFailed as the target means there is no stem end, so nothing is drawn.
    p->DrawStem(kFailed, 0);
    EXPECT_TRUE(window.Records().empty());
}
#endif

}  // namespace
