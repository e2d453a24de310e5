// The score commands on a score of real staffs: the launchers (templates,
// transposition, songbook, bar numbers, stems, chords, beams), the dispatch
// of an id the music layer does not know, the chord builder with the real
// chords and the beam builder with groups that hold notes only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/music_commands.h"
#include "document/text_symbols.h"
#include "document/undo_list.h"
#include "foundation/clipboard_text.h"
#include "foundation/memory_binary_file.h"
#include "tests/staves/note_values.h"
#include "tests/staves/staff_fixture.h"
#include "tests/test_support.h"

namespace {

// A chord or beam that takes notes only and may not stay with fewer than
// two; it dissolves into its owner when it goes.
template <int16_t Id>
class cNoteGroup : public cPObjGroup {
public:
    cNoteGroup() { unit = 1; }
    const char16_t *GetTypeName() const override { return Id == 34 ? u"TestChord" : u"TestBeam"; }
    int16_t GetTypeId() const override { return Id; }
    cPObjPoint *NewSameClass() const override { return new cNoteGroup; }
    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t) override {
        return obj && (obj->GetTypeFlags(0) & kTypeNote) ? this : nullptr;
    }
    tStatus CheckNotEmpty() override { return GetChildCount() < 2 ? kFailed : 0; }
    int32_t AutoArrange() override {
        ++gArranged;
        return 0;
    }
    static inline int32_t gArranged = 0;
};
using cTestChord = cNoteGroup<34>;
using cTestBeam = cNoteGroup<32>;

// Counts the commands that reach the symbol root's handling.
class cCondenseProbe : public cPObjPoint {
public:
    tStatus Condense(sCmdCondense *) override {
        ++calls;
        return 5;
    }
    int32_t calls = 0;
};

// Hands a text to the songbook walk, as lyrics do.
class cSongbookProbe : public cPObjPoint {
public:
    explicit cSongbookProbe(cPObjBase *text) : text(text) {}
    tStatus OnSongbook(sCmdSongbook *record) override {
        record->texts.push_back(text);
        return 0;
    }

private:
    cPObjBase *text;
};

// Notes each time it hears that the score is loaded, by its name; may take
// a sibling out of its owner (deleting it) when it does, as a group an
// older file stored does when it is replaced.
class cLoadedProbe : public cPObjPoint {
public:
    cLoadedProbe(std::vector<std::string> &heard, std::string name) : heard(heard), name(std::move(name)) {}
    tStatus OnLoaded(sCmdLoaded *) override {
        heard.push_back(name);
        if (doomed) delete owner->RemoveChild(std::exchange(doomed, nullptr));
        return 0;
    }
    std::vector<std::string> &heard;
    std::string name;
    cPObjPoint *doomed = nullptr;
};

using namespace test::notes;
constexpr int16_t kEighthRest = Rest18::kClassId;

class ScoreCommandTest : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        score = root.get();
        first = AddStaff(100);
        EditSession().selected = nullptr;
        gDocumentFlags = 0;
        cPObjBase::SetLastCommand(nullptr);
        cTestBeam::gArranged = 0;
    }
    void TearDown() override {
        EditSession().selected = nullptr;
        cPObjBase::SetLastCommand(nullptr);
        StaffTest::TearDown();
    }

    StaffObject *AddStaff(int32_t top) { return AddStaffAt(top); }

    // A new symbol of the class at (x after the header, y) in the staff.
    cPObjPoint *Put(int16_t id, int32_t dx, int32_t py, StaffObject *staff = nullptr) {
        if (!staff) staff = first;
        return PutOn(staff, id, staff->GetContentLeft() + dx, py);
    }

    // Makes the builders' groups the test groups.
    static void UseNoteGroups() {
        (new cTestChord)->Register(u"");
        (new cTestBeam)->Register(u"");
    }

    // One gets an undo record, so that clearing the list shows.
    void RecordUndo(cPObjPoint *obj) {
        ASSERT_NE(EditSession().undo, nullptr);
        EditSession().undo->RecordMove(obj);
        ASSERT_EQ(EditSession().undo->GetRecordCount(), 1);
    }

    std::vector<int16_t> MemberIds(StaffObject *staff = nullptr) {
        if (!staff) staff = first;
        std::vector<int16_t> ids;
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
            if (cPObjPoint *c = staff->GetChild(i)) ids.push_back(c->GetTypeId());
        return ids;
    }

    // The staff's members in order: "n" a loose note, "r" a rest, "|" a bar
    // line, "C" a clef, "T" a time signature, "b<members>" a beam (a real
    // beam counts the notes of its links, each link standing as "e") and
    // "c<members>" a chord.
    std::string Layout(StaffObject *staff = nullptr) {
        if (!staff) staff = first;
        std::string text;
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) {
            cPObjPoint *c = staff->GetChild(i);
            if (!c) continue;
            if (!text.empty()) text += ' ';
            const uint32_t flags = c->GetTypeFlags(0);
            const int16_t id = c->GetTypeId();
            if (auto *beam = dynamic_cast<cBeam *>(c))
                text += "b" + std::to_string(beam->NoteCount());
            else if (id == cBeamEnd::kClassId)
                text += "e";
            else if (auto *group = dynamic_cast<cPObjOwnBase *>(c); group && (id == 32 || id == 34))
                text += (id == 32 ? "b" : "c") + std::to_string(group->GetChildCount());
            else if (flags & kTypeNote)
                text += "n";
            else if (flags & kTypeRest)
                text += "r";
            else if (flags & kTypeBar)
                text += "|";
            else if (flags & kTypeClef)
                text += "C";
            else if (flags & kTypeTime)
                text += "T";
            else
                text += "?";
        }
        return text;
    }

    // Notes the staff holds at any depth (an owner holding a note answers
    // the note's family too: only the notes themselves count).
    uint32_t NoteCount() {
        uint32_t n = 0;
        std::vector<cPObjOwnBase *> owners{first};
        while (!owners.empty()) {
            cPObjOwnBase *o = owners.back();
            owners.pop_back();
            for (uint16_t i = 0; i < o->GetChildSlots(); ++i) {
                cPObjPoint *c = o->GetChild(i);
                if (!c) continue;
                if (auto *inner = dynamic_cast<cPObjOwnBase *>(c))
                    owners.push_back(inner);
                else if (c->GetTypeFlags(0) & kTypeNote)
                    ++n;
            }
        }
        return n;
    }

    ScoreObject *score = nullptr;
    StaffObject *first = nullptr;
};

// ---- Launchers ------------------------------------------------------------------------

TEST_F(ScoreCommandTest, ATemplateAppliedReachesEveryStaff) {
    StaffObject *second = AddStaff(200);
    gStaffTemplates->Append(new cStaffBase::sTemplate(u"Bass"));
    EXPECT_EQ(first->GetTemplateIndex(), 0);
    cMusicBase::ApplyStaffTemplate(score, 1, nullptr);
    EXPECT_EQ(first->GetTemplateIndex(), 1);
    EXPECT_EQ(second->GetTemplateIndex(), 1);
    EXPECT_TRUE(gDocumentFlags & 8);
}

TEST_F(ScoreCommandTest, TransposingUpAToneMovesNotesAndReplacesKeysOnce) {
    const int32_t h = first->LineSpacing() / 2;
    first->SetStartKey(KeySigC::kClassId);
    cPObjPoint *c4 = Put(kQuarter, 20, 100 + 10 * h);
    ASSERT_NE(Put(KeySig1Sharp::kClassId, 60, 100), nullptr);
    cPObjPoint *g4 = Put(kQuarter, 100, 100 + 6 * h);
    const int32_t c4y = c4->GetY(), g4y = g4->GetY();
    RecordUndo(c4);
    gDocumentFlags = 0;

    cMusicBase::Transpose(score, 2, 0, nullptr);
    // C major becomes D major at the staff's start: once, not twice (E).
    EXPECT_EQ(first->GetStartKey(), KeySig2Sharp::kClassId);
    EXPECT_EQ(MemberIds(), (std::vector<int16_t>{kQuarter, KeySig3Sharp::kClassId, kQuarter}));
    EXPECT_EQ(c4->GetY(), c4y - h);
    EXPECT_EQ(g4->GetY(), g4y - h);
    EXPECT_TRUE(gDocumentFlags & 1);
    EXPECT_EQ(EditSession().undo->GetRecordCount(), 0);

    // It is the last command, with the signs running after the walk.
    auto *last = dynamic_cast<cMusicBase::sCmdTranspose *>(cPObjBase::GetLastCommand());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->commandId, kCmdTranspose);
    EXPECT_EQ(last->semitones, 2);
    EXPECT_EQ(last->key, KeyPrototype()->GetTypeId());
    EXPECT_EQ(last->clef, ClefPrototype()->GetTypeId());
}

TEST_F(ScoreCommandTest, StemsTurnUpReverseOrTurnDown) {
    const struct {
        int32_t direction;
        std::vector<int16_t> after;
    } cases[] = {
        {0, {kQuarterUp, kQuarterUp, kWhole}},
        {1, {kQuarterUp, kQuarter, kWhole}},
        {2, {kQuarter, kQuarter, kWhole}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.direction);
        first->Clear(0);
        Put(kQuarter, 20, 112);
        Put(kQuarterUp, 60, 112);
        RecordUndo(Put(kWhole, 100, 112));
        EXPECT_EQ(cMusicBase::SetStems(score, c.direction, nullptr), 0);
        EXPECT_EQ(MemberIds(), c.after);
        EXPECT_EQ(EditSession().undo->GetRecordCount(), 0);
    }
}

TEST_F(ScoreCommandTest, BarNumbersSkipALeadingRepeatAndShowOncePerStaff) {
    StaffObject *second = AddStaff(200);
    auto bars = [&](StaffObject *staff, bool leadingRepeat) {
        std::vector<BaseBar *> found;
        int32_t dx = 2;
        if (leadingRepeat) found.push_back(static_cast<BaseBar *>(Put(BarLeftRepeat::kClassId, dx, staff->GetY(), staff)));
        for (int32_t measure = 0; measure < 2; ++measure) {
            for (int32_t i = 0; i < 4; ++i) Put(kQuarter, dx += 30, staff->GetY() + 12, staff);
            found.push_back(static_cast<BaseBar *>(Put(Bar::kClassId, dx += 30, staff->GetY(), staff)));
        }
        return found;
    };
    const std::vector<BaseBar *> upper = bars(first, true);
    const std::vector<BaseBar *> lower = bars(second, false);
    gDocumentFlags = 0x40;
    cMusicBase::NumberBars(score, nullptr);
    EXPECT_EQ(upper[0]->GetBarNumber(), kNoBarNumber);
    EXPECT_EQ(upper[1]->GetBarNumber(), 2);
    EXPECT_EQ(upper[2]->GetBarNumber(), kNoBarNumber);
    // The count runs on through the score; the second staff shows its first.
    EXPECT_EQ(lower[0]->GetBarNumber(), 4);
    EXPECT_EQ(lower[1]->GetBarNumber(), kNoBarNumber);
    EXPECT_FALSE(gDocumentFlags & 0x40);
}

// A loaded score's news goes to every member of every staff once, those
// held by a member too; one taken out by a member that heard it before is
// passed over, wherever it stood.
TEST_F(ScoreCommandTest, EveryStaffMemberHearsTheScoreIsLoadedOnce) {
    const struct {
        const char *name;
        int doomed;  // the probe the first takes out, -1 for none
        std::vector<std::string> heard;
    } cases[] = {
        {"none leaves", -1, {"a", "b", "c", "held"}},
        {"the next leaves", 1, {"a", "c", "held"}},
        {"the last leaves", 2, {"a", "b", "held"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StaffObject *staff = AddStaff(300);
        std::vector<std::string> heard;
        std::vector<cLoadedProbe *> probes;
        for (const char *name : {"a", "b", "c"}) {
            probes.push_back(new cLoadedProbe(heard, name));
            probes.back()->SetPosition(staff->GetContentLeft() + 20 * int32_t(probes.size()), staff->GetY() + 8);
            ASSERT_TRUE(staff->InsertChild(probes.back()));
        }
        if (c.doomed >= 0) probes[0]->doomed = probes[size_t(c.doomed)];
        // A member that holds members of its own hands the news on.
        auto *holder = new cPObjGroup;
        holder->SetPosition(staff->GetContentLeft() + 100, staff->GetY() + 8);
        auto *held = new cLoadedProbe(heard, "held");
        held->SetPosition(holder->GetX(), holder->GetY());
        ASSERT_TRUE(holder->InsertChild(held));
        ASSERT_TRUE(staff->InsertChild(holder));
        cPObjBase::sCmdLoaded loaded;
        sCommandMask mask(score, 0);
        cPObjBase::SendCommand(score, kCmdLoaded, &mask, &loaded, nullptr);
        EXPECT_EQ(heard, c.heard);
        delete score->RemoveChild(staff);
    }
}

TEST_F(ScoreCommandTest, TheSongbookGoesOnTheClipboard) {
    std::unique_ptr<cPObjPoint> text(cPObjBase::NewById(179));
    auto *verse = dynamic_cast<TextObject *>(text.get());
    ASSERT_NE(verse, nullptr);
    verse->SetText(u"Verse");
    auto *probe = new cSongbookProbe(verse);
    probe->SetPosition(first->GetContentLeft() + 20, 90);
    ASSERT_TRUE(first->InsertChild(probe));
    ClipboardEmptyForTest();
    cMusicBase::MakeSongbook(score, nullptr);
    EXPECT_EQ(ClipboardPendingLength(), 0u);
    const auto *pasted = static_cast<const char16_t *>(ClipboardGetData(kClipUnicodeText));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(std::u16string(pasted), u"Verse\r\n");
}

TEST_F(ScoreCommandTest, ChordsAndBeamsNeedTheWholeScoreAStaffOrABlock) {
    UseNoteGroups();
    cPObjPoint *bar = nullptr;
    const auto reset = [&] {
        first->Clear(0);
        bar = Put(Bar::kClassId, 100, 100);
        Put(kEighth, 20, 112);
        Put(kEighth, 20, 118);
        Put(kEighth, 50, 112);
    };
    // A bar line selected: nothing is sent, yet the undo list is emptied.
    reset();
    EditSession().selected = bar;
    RecordUndo(bar);
    EXPECT_EQ(cMusicBase::MakeChords(score, nullptr), 0);
    EXPECT_EQ(cMusicBase::MakeBeams(score, 479, 2, 1920, nullptr), 0);
    EXPECT_EQ(cPObjBase::GetLastCommand(), nullptr);
    EXPECT_EQ(Layout(), "n n n |");
    EXPECT_EQ(EditSession().undo->GetRecordCount(), 0);

    // Nothing selected: the whole score; the staff selected: the staff.
    const struct {
        const char *name;
        bool selectStaff;
        bool chords;
        const char *layout;
    } cases[] = {
        {"chords, whole score", false, true, "c2 n |"},
        {"chords, staff", true, true, "c2 n |"},
        {"beams, whole score", false, false, "n n n |"},
        {"beams, staff", true, false, "n n n |"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        EditSession().selected = c.selectStaff ? first : nullptr;
        if (c.chords)
            cMusicBase::MakeChords(score, nullptr);
        else
            cMusicBase::MakeBeams(score, 479, 2, 1920, nullptr);
        ASSERT_NE(cPObjBase::GetLastCommand(), nullptr);
        EXPECT_EQ(cPObjBase::GetLastCommand()->commandId, c.chords ? kCmdMakeChords : kCmdMakeBeams);
        EXPECT_EQ(Layout(), c.layout);
    }
}

TEST_F(ScoreCommandTest, AnIdTheMusicLayerDoesNotKnowReachesTheRoot) {
    cCondenseProbe probe;
    cPObjBase::sCmdCondense record;
    EXPECT_EQ(probe.OnCommand(kCmdCondense, nullptr, &record), 5);
    EXPECT_EQ(probe.calls, 1);
}

// ---- The builders -------------------------------------------------------------------------

struct sPlacedTool {
    int16_t id;
    int32_t dx;  // after the header
    int32_t dy = 12;
};

struct sBeamCase {
    const char *name;
    int32_t groupLength;
    std::vector<sPlacedTool> symbols;
    const char *layout;      // with groups that hold their notes
    const char *realLayout;  // with the catalogue's beams and their end links
};

const std::vector<sBeamCase> &BeamCases() {
    static const std::vector<sBeamCase> cases = {
        {"four eighths, one beat a group", 480, {{kEighth, 20}, {kEighth, 50}, {kEighth, 80}, {kEighth, 110}},
         "b2 b2", "b2 e b2 e"},
        {"four eighths, two beats a group", 960, {{kEighth, 20}, {kEighth, 50}, {kEighth, 80}, {kEighth, 110}},
         "b4", "b4 e e e"},
        {"eight eighths, two beats a group",
         960,
         {{kEighth, 20}, {kEighth, 50}, {kEighth, 80}, {kEighth, 110},
          {kEighth, 140}, {kEighth, 170}, {kEighth, 200}, {kEighth, 230}},
         "b4 b4", "b4 e e e b4 e e e"},
        {"eight eighths, four beats a group",
         1920,
         {{kEighth, 20}, {kEighth, 50}, {kEighth, 80}, {kEighth, 110},
          {kEighth, 140}, {kEighth, 170}, {kEighth, 200}, {kEighth, 230}},
         "b8", "b8 e e e e e e e"},
        {"a quarter ends the beam", 1920, {{kEighth, 20}, {kEighth, 50}, {kQuarter, 80}, {kEighth, 110}, {kEighth, 140}},
         "b2 n b2", "b2 e n b2 e"},
        {"a single eighth between quarters", 1920, {{kQuarter, 20}, {kEighth, 50}, {kQuarter, 80}}, "n n n", "n n n"},
        {"a rest ends the beam", 1920, {{kEighth, 20}, {kEighthRest, 50}, {kEighth, 80}}, "n r n", "n r n"},
        {"a clef leaves the beam open", 1920, {{kEighth, 20}, {ClefF::kClassId, 50}, {kEighth, 80}}, "b2 C", "b2 C e"},
        {"a bar line ends the measure's beam", 1920,
         {{kEighth, 20}, {kEighth, 50}, {Bar::kClassId, 70, 0}, {kEighth, 90}, {kEighth, 120}}, "b2 | b2",
         "b2 e | b2 e"},
        // A loose chord tone takes the eighth of its column out of the beam,
        // and neither is beamed.
        {"a loose chord tone", 1920,
         {{kEighth, 20}, {kEighth, 50}, {kEighth, 50, 18}, {kEighth, 80}, {kEighth, 110}}, "n n n b2", "n n n b2 e"},
    };
    return cases;
}

TEST_F(ScoreCommandTest, BeamsFollowBeatGroupsMeasuresAndColumns) {
    UseNoteGroups();
    for (const sBeamCase &c : BeamCases()) {
        SCOPED_TRACE(c.name);
        first->Clear(0);
        for (const sPlacedTool &p : c.symbols) Put(p.id, p.dx, first->GetY() + p.dy);
        const uint32_t notes = NoteCount();
        cTestBeam::gArranged = 0;
        cMusicBase::MakeBeams(score, 479, 2, c.groupLength, nullptr);
        EXPECT_EQ(Layout(), c.layout);
        EXPECT_EQ(NoteCount(), notes);
        // Every beam that stays is laid out again.
        int32_t beams = 0;
        for (int16_t id : MemberIds()) beams += id == 32;
        EXPECT_EQ(cTestBeam::gArranged, beams);
    }
}

// The same table with the catalogue's beams: each later note of a beam is
// held by an end link standing in its place, and every beam is placed at
// its stems.
TEST_F(ScoreCommandTest, RealBeamsFollowBeatGroupsMeasuresAndColumns) {
    for (const sBeamCase &c : BeamCases()) {
        SCOPED_TRACE(c.name);
        first->Clear(0);
        for (const sPlacedTool &p : c.symbols) Put(p.id, p.dx, first->GetY() + p.dy);
        const uint32_t notes = NoteCount();
        cMusicBase::MakeBeams(score, 479, 2, c.groupLength, nullptr);
        EXPECT_EQ(Layout(), c.realLayout);
        EXPECT_EQ(NoteCount(), notes);
        for (uint16_t i = 0; i < first->GetChildSlots(); ++i)
            if (auto *beam = dynamic_cast<cBeam *>(first->GetChild(i))) {
                EXPECT_EQ(beam->CheckNotEmpty(), 0);
                EXPECT_EQ(beam->GetSizeHeight(), 0);
                EXPECT_EQ(beam->GetY(), beam->GetStemEndY(beam->NoteAt(0)));
            }
    }
}

// With the catalogue's chords.
TEST_F(ScoreCommandTest, ChordsJoinOneColumnOfOneOwner) {
    const struct {
        const char *name;
        std::vector<sPlacedTool> symbols;
        const char *layout;
    } cases[] = {
        {"two columns around a single note",
         {{kQuarter, 20, 12}, {kQuarter, 20, 18}, {kQuarter, 50}, {kEighth, 80, 6}, {kEighth, 80, 15}},
         "c2 n c2"},
        {"three tones", {{kQuarter, 20, 6}, {kQuarter, 20, 12}, {kQuarter, 20, 18}}, "c3"},
        // One voice takes notes of its own value only.
        {"an eighth over a quarter", {{kEighth, 20, 6}, {kQuarter, 20, 15}}, "n n"},
        {"a rest is no chord tone", {{kQuarter, 20}, {kEighthRest, 20, 18}}, "n r"},
        // A bar line with a sign walks its own members: the single note's
        // chord before it still goes.
        {"a single note before a bar line with a sign",
         {{kQuarter, 20}, {Bar::kClassId, 60, 0}, {Sign1::kClassId, 70, -30}, {kQuarter, 90}},
         "n | n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        first->Clear(0);
        for (const sPlacedTool &p : c.symbols) Put(p.id, p.dx, first->GetY() + p.dy);
        const uint32_t notes = NoteCount();
        cMusicBase::MakeChords(score, nullptr);
        EXPECT_EQ(Layout(), c.layout);
        EXPECT_EQ(NoteCount(), notes);
    }
}

// A staff that runs its context from its start for every symbol, as the
// beam builder first did: what the builder must agree with.
class cFromStartStaff : public StaffObject {
public:
    void RunContextOnward(cContextTrailSlot &, int32_t x, sCommandPrm *record) override { RunContext(x, -1, record); }
};

// A staff of many kinds of symbols, the same for the same seed: notes of
// every short value with stems either way, loose chord tones, rests, bar
// lines, clefs and changes of meter.
void FillVaried(StaffObject *staff, uint32_t seed, int32_t count) {
    const int16_t kinds[] = {kEighth,        Note18Up::kClassId, kEighth,           Note116::kClassId,
                             kQuarter,       Note12::kClassId,   Note132::kClassId, kEighthRest,
                             Bar::kClassId,  ClefF::kClassId,    Time34::kClassId,  Time24::kClassId};
    int32_t dx = staff->GetContentLeft() + 20;
    for (int32_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t pick = (seed >> 16) % 16;
        // Picks past the kinds are tones of the column before.
        const bool tone = pick >= 12 && i > 0;
        const int16_t id = tone ? kEighth : kinds[pick % 12];
        if (!tone) dx += 20 + int32_t((seed >> 8) % 11);
        const int32_t dy = id == Bar::kClassId ? 0 : tone ? 18 : 6 + int32_t((seed >> 4) % 4) * 3;
        cPObjPoint *obj = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(id));
        ASSERT_NE(obj, nullptr);
        obj->SetPosition(dx, staff->GetY() + dy);
        staff->Adopt(std::unique_ptr<cPObjPoint>(obj));
    }
}

class BeamingOnward : public ScoreCommandTest {
protected:
    // Beams the same varied staffs on a staff of each kind: they must end
    // the same.
    void CompareWithTheWalkFromTheStart();
};

TEST_F(BeamingOnward, GroupsThatHoldTheirNotesAreTheSame) {
    UseNoteGroups();
    CompareWithTheWalkFromTheStart();
}

TEST_F(BeamingOnward, TheCataloguesBeamsAreTheSame) { CompareWithTheWalkFromTheStart(); }

void BeamingOnward::CompareWithTheWalkFromTheStart() {
    auto *reference = new cFromStartStaff;
    reference->SetPosition(0, 300);
    ASSERT_TRUE(score->InsertChild(reference));
    for (const uint32_t seed : {1u, 7u, 42u, 1234u}) {
        for (const int32_t groupLength : {480, 960, 1920}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", group " << groupLength);
            first->Clear(0);
            reference->Clear(0);
            FillVaried(first, seed, 120);
            FillVaried(reference, seed, 120);
            // The reference staff continues the first one's meter: both end
            // in the 4/4 both start in, so that they are beamed alike.
            for (StaffObject *staff : {first, static_cast<StaffObject *>(reference)}) {
                cPObjPoint *time = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(Time44::kClassId));
                ASSERT_NE(time, nullptr);
                int32_t end = staff->GetContentLeft();
                for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
                    if (cPObjPoint *c = staff->GetChild(i)) end = std::max(end, c->GetX());
                time->SetPosition(end + 40, staff->GetY() + 12);
                staff->Adopt(std::unique_ptr<cPObjPoint>(time));
            }
            ASSERT_EQ(Layout(first), Layout(reference));
            cMusicBase::MakeBeams(score, 479, 2, groupLength, nullptr);
            const std::string beamed = Layout(first);
            EXPECT_EQ(beamed, Layout(reference));
            // Beams were made: the comparison is not between two untouched
            // staffs.
            EXPECT_NE(beamed.find('b'), std::string::npos);
        }
    }
}

// The staffs beamed are saved byte for byte as the checked-in file holds
// them: beaming faster must not beam differently, nor put the staff's
// members in another order.  Natively only: the stems' ends come from the
// fonts, and the system's fonts under Windows are not the headless table's.
TEST_F(ScoreCommandTest, VariedStaffsBeamedAreSavedAsBefore) {
#if defined(_WIN32)
    GTEST_SKIP() << "the records hold what the headless fonts lay out";
#endif
    // The staff's records only: the file's header carries the class data
    // and fonts that other tests may have loaded.
    std::string all;
    for (const uint32_t seed : {3u, 11u, 2024u}) {
        for (const int32_t groupLength : {480, 960, 1920}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", group " << groupLength);
            first->Clear(0);
            FillVaried(first, seed, 150);
            cMusicBase::MakeBeams(score, 479, 2, groupLength, nullptr);
            ASSERT_NE(Layout().find('b'), std::string::npos);
            cMemoryBinaryFile file(u"staff", std::string(), cBinaryFileBase::kWrite);
            cPObjBase::sCmdFileSave record(&file);
            sCommandMask mask(first, kMaskEveryObject);
            cPObjBase::SendCommand(first, kCmdSaveBinary, &mask, &record, nullptr);
            ASSERT_FALSE(record.refused);
            ASSERT_FALSE(file.HasIoError());
            ASSERT_GT(file.Bytes().size(), 150u * 8);
            all += file.Bytes();
        }
    }
    const char *relative = "tests/data/staves/beamed_varied.bin";
    const std::u16string checkedIn = test::SourcePath(relative);
    if (const char *rewrite = std::getenv("PELMORA_WRITE_FIXTURES"); rewrite && *rewrite) {
        test::WriteFileBytes(checkedIn, all);
        return;
    }
    EXPECT_TRUE(test::ReadFileBytes(checkedIn) == all)
        << relative << " is not what beaming the staffs writes now. Only if the change is meant, write it again "
        << "with `PELMORA_WRITE_FIXTURES=1 <build>/tests/staves_tests --gtest_filter=*SavedAsBefore` (natively).";
}

// Beaming marks the score's whole extent for redrawing, as it stood before
// and after, instead of a staff's extent for every note it moves; while a
// hold lives, a changed symbol marks nothing of its own.
TEST_F(ScoreCommandTest, BeamingRedrawsTheScoreAsAWhole) {
    cPObjPoint *note = Put(kEighth, 20, first->GetY() + 12);
    Put(kEighth, 50, first->GetY() + 12);
    cPObjBase::ClearRedrawArea();
    cPObjBase::ClearOwnerRedrawArea();
    {
        cPObjBase::cRedrawHold hold(nullptr);
        EXPECT_TRUE(cPObjBase::cRedrawHold::Active());
        note->InvalidateBefore();
        note->InvalidateAfter();
        first->RemoveChild(note);
        note->SetOwner(first);
        first->AddChild(note);
        EXPECT_TRUE(cPObjBase::GetRedrawArea()->IsEmpty());
        EXPECT_TRUE(cPObjBase::GetOwnerRedrawArea()->IsEmpty());
    }
    EXPECT_FALSE(cPObjBase::cRedrawHold::Active());
    note->InvalidateBefore();
    EXPECT_FALSE(cPObjBase::GetRedrawArea()->IsEmpty());

    // What the score marks of itself: the window's view.
    cPObjBase::ClearRedrawArea();
    score->InvalidateBefore();
    const cRectangl whole = *cPObjBase::GetRedrawArea();
    ASSERT_FALSE(whole.IsEmpty());
    cPObjBase::ClearRedrawArea();
    cMusicBase::MakeBeams(score, 479, 2, 1920, nullptr);
    EXPECT_EQ(Layout(), "b2 e");
    EXPECT_FALSE(cPObjBase::cRedrawHold::Active());
    const cRectangl marked = *cPObjBase::GetRedrawArea();
    EXPECT_EQ(marked.Left(), whole.Left());
    EXPECT_EQ(marked.Top(), whole.Top());
    EXPECT_EQ(marked.Right(), whole.Right());
    EXPECT_EQ(marked.Bottom(), whole.Bottom());
    // Over a staff, the hold marks the staff's extent before and after.
    cPObjBase::ClearRedrawArea();
    cPObjBase::ClearOwnerRedrawArea();
    const cRectangl staffBefore = *first->GetBounds();
    {
        cPObjBase::cRedrawHold hold(first);
        Put(kEighth, 1500, first->GetY() + 12);
    }
    cRectangl staffWhole = staffBefore;
    staffWhole.Union(*first->GetBounds());
    const cRectangl staffMarked = *cPObjBase::GetRedrawArea();
    EXPECT_EQ(staffMarked.Left(), staffWhole.Left());
    EXPECT_EQ(staffMarked.Right(), staffWhole.Right());
    EXPECT_GT(staffWhole.Right(), staffBefore.Right());
}

// The context a staff runs onward is the one it runs from its start, also
// after the walk told of a change and after a change it was not told of.
TEST_F(ScoreCommandTest, TheContextRunOnwardIsTheContextRunFromTheStart) {
    FillVaried(first, 99, 80);
    struct sSeen {
        int32_t time, measureStart, measureLength, lastX;
        uint16_t word;
        int16_t clef, key;
        uint32_t earliest;
        bool operator==(const sSeen &) const = default;
    };
    const auto seen = [&] {
        return sSeen{gMusicState.currentTime, gMusicState.measureStart, gMusicState.measureLength,
                     gMusicState.lastX,       gMusicState.timeWord,     gMusicState.clef,
                     gMusicState.key,         score->GetPendingEnds()->Earliest()};
    };
    cMusicBase::sCmdBeams record;
    cContextTrailSlot slot;
    const auto check = [&](int32_t x) {
        first->RunContextOnward(slot, x, &record);
        const sSeen onward = seen();
        first->RunContext(x, -1, &record);
        EXPECT_TRUE(onward == seen()) << "at x " << x << ": time " << onward.time << " against "
                                      << gMusicState.currentTime;
    };
    std::vector<int32_t> xs;
    for (uint16_t i = 0; i < first->GetChildSlots(); ++i)
        if (cPObjPoint *c = first->GetChild(i)) xs.push_back(c->GetX());
    ASSERT_GT(xs.size(), 40u);
    for (size_t i = 0; i < 20; ++i) check(xs[i]);
    // Back to the left, and on again.
    check(xs[5]);
    check(xs[12]);
    check(xs[21] + 1);
    // A member left of where the walk stands goes, and the walk is told.
    cPObjPoint *gone = first->GetChild(10);
    ASSERT_NE(gone, nullptr);
    slot.ForgetFrom(gone->GetX());
    delete gone->Detach(0);
    for (size_t i = 22; i < 30; ++i) check(xs[i]);
    // One goes and it is not told: the walk sees the members moved.
    delete first->GetChild(3)->Detach(0);
    for (size_t i = 30; i < xs.size(); ++i) check(xs[i]);
    check(INT32_MAX);
}

// The catalogue's chords and beams lose no note.
TEST_F(ScoreCommandTest, TheCataloguesGroupsLoseNoNote) {
    for (int32_t dx = 20; dx <= 110; dx += 30) Put(kEighth, dx, first->GetY() + 12);
    Put(kEighth, 110, first->GetY() + 18);
    cMusicBase::MakeBeams(score, 479, 2, 1920, nullptr);
    EXPECT_EQ(NoteCount(), 5u);
    cMusicBase::MakeChords(score, nullptr);
    EXPECT_EQ(NoteCount(), 5u);
}

}  // namespace
