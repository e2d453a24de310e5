// Edit > Delete of one member of a tuplet: the member goes and the members
// left go on playing as tuplet members, the later notes of its staff moving
// up by the member's length, in a lone staff, a system and a keyboard part,
// for every place and kind of member and tuplets of several numbers.  The
// deletion survives a save and reopen, and one Ctrl+Z after a save, a click
// or a block gives back the score whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/menu_commands.h"
#include "notation/symbol_classes.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/tool_built_scores.h"

namespace tuplet_member_delete {

using sRow = test::sCsvRow;

// Where the tuplet's staff stands.
enum class eHolder { kLone, kSystem, kKeyboard };
// What the member deleted is.
enum class eMember {
    kNote,       // a plain note
    kRest,       // a rest of the same value
    kChordNote,  // the lower note of a chord of two (the chord stays a member)
    kTied,       // a note tied to the note after it (the next member or the later quarter)
};
enum class eBetween { kSave, kClick, kBlock, kNothing };

// A tuplet of the table: the written values of its members.
struct sKind {
    const char *name;
    std::vector<int16_t> values;
};

int32_t Written(int16_t classId) {
    switch (classId) {
    case Note14::kClassId: return 480;
    case Note18::kClassId: return 240;
    case Note116::kClassId: return 120;
    default: return 0;
    }
}

int16_t RestOf(int16_t classId) {
    switch (classId) {
    case Note14::kClassId: return Rest14::kClassId;
    case Note18::kClassId: return Rest18::kClassId;
    default: return Rest116::kClassId;
    }
}

// What a member of written length t plays in a tuplet of number n: an odd n
// plays n in the time of n - 1, an even n 2 in the time of 3.
int32_t Played(int32_t t, int32_t n) { return n % 2 == 1 ? t * (n - 1) / n : t + t / 2; }

class TupletMemberDelete : public test::MusicInputTest {
protected:
    void TearDown() override {
        delete gStaffTemplates;
        gStaffTemplates = nullptr;
        MusicInputTest::TearDown();
    }

    std::vector<sRow> Rows() { return test::CsvRows(Csv()); }
    std::string TreeNow() { return Tree(TextExport()); }
    // The symbols of the class under the owner, at any depth.
    static size_t CountOf(cPObjOwnBase *o, int16_t classId) {
        size_t count = 0;
        for (uint16_t i = 0; i < o->GetChildSlots(); ++i) {
            cPObjPoint *c = o->GetChild(i);
            if (c && c->GetTypeId() == classId) ++count;
            if (cPObjOwnBase *inner = c ? AsOwner(c) : nullptr) count += CountOf(inner, classId);
        }
        return count;
    }
    static size_t Tuplets(cPObjOwnBase *o) { return CountOf(o, cTupletBeg::kClassId); }

    // The staff the tuplet goes on: the window's own staff, or the upper
    // staff of a system of two (two parts), or of a keyboard part (one part
    // on both staffs).  The other staff plays quarters below middle C.
    StaffObject *MakeHolder(eHolder holder, test::cToolBuiltScores &tools) {
        if (holder == eHolder::kLone) return staff;
        const int32_t left = staff->GetX(), wide = staff->GetSizeWidth(), high = staff->GetSizeHeight();
        score->RemoveChild(staff);
        staff->SetOwner(nullptr);
        delete staff;
        staff = nullptr;
        auto *brace = new cMObjBrace;
        brace->SetPosition(0, 100);
        EXPECT_TRUE(score->InsertChild(brace));
        auto *upper = new StaffObject;
        upper->SetPosition(left, 100);
        upper->SetSize(wide, high);
        auto *lower = new StaffObject;
        lower->SetPosition(left, 180);
        lower->SetSize(wide, high);
        EXPECT_TRUE(brace->Adopt(std::unique_ptr<StaffObject>(upper)));
        EXPECT_TRUE(brace->Adopt(std::unique_ptr<StaffObject>(lower)));
        if (!gStaffTemplates) cStaffBase::MakeDefaultTemplates();
        while (gStaffTemplates->Count() < 2) {
            auto *t = new cStaffBase::sTemplate(u"Part 2");
            t->channel = 1;
            gStaffTemplates->Append(t);
        }
        upper->SetTemplateIndex(0);
        lower->SetTemplateIndex(holder == eHolder::kKeyboard ? 0 : 1);
        staff = upper;
        // Quarters on A3 under the lead-in, the tuplet and past it.
        for (int32_t i = 0; i < 6; ++i) Put(lower, Note14::kClassId, left + 30 + 45 * i, 12);
        return upper;
    }

    // A note put straight into the staff at x on the step.
    static cPObjPoint *Put(StaffObject *on, int16_t classId, int32_t px, int32_t step) {
        return PutOn(on, classId, px, on->GetY() + step * (on->LineSpacing() / 2));
    }

    struct sBuilt {
        std::vector<cPObjPoint *> members;  // the symbol the user deletes in each member
        int32_t start = 0;                  // where the tuplet starts
    };
    // A quarter, the tuplet over the values (member `at` of the kind
    // asked), then two quarters.
    sBuilt Build(StaffObject *on, const sKind &kind, size_t at, eMember member, test::cToolBuiltScores &tools) {
        test::cScoreHand &hand = tools.Hand();
        sBuilt b;
        const int32_t left = on->GetX();
        Put(on, Note14::kClassId, left + 30, 5);
        b.start = 480;
        std::vector<cPObjPoint *> heads;
        const int32_t gap = kind.values.size() > 4 ? 22 : 30;
        for (size_t i = 0; i < kind.values.size(); ++i) {
            const int32_t px = left + 70 + gap * int32_t(i);
            const int32_t step = 3 + int32_t(i % 4);
            int16_t value = kind.values[i];
            if (i == at && member == eMember::kRest) value = RestOf(value);
            // A tied member and the note after it share a pitch.
            const int32_t pitchStep = i == at + 1 && member == eMember::kTied ? 3 + int32_t(at % 4) : step;
            cPObjPoint *head = Put(on, value, px, pitchStep);
            // The chord's lower note, joined to the member by Format > Chords.
            if (i == at && member == eMember::kChordNote)
                b.members.push_back(Put(on, value, px, pitchStep + 2));
            else b.members.push_back(head);
            heads.push_back(head);
        }
        const int32_t after = left + 70 + gap * int32_t(kind.values.size()) + 20;
        cPObjPoint *later = Put(on, Note14::kClassId, after, at + 1 == kind.values.size() ? 3 + int32_t(at % 4) : 6);
        Put(on, Note14::kClassId, after + 40, 4);
        if (member == eMember::kTied) hand.Drag(cTieBeg::kClassId, {heads[at], at + 1 < heads.size() ? heads[at + 1] : later});
        // The chord first: the tuplet takes it as its member.
        if (member == eMember::kChordNote) {
            EXPECT_EQ(Command(kCmdFormatChords), RC_OK);
            Deselect();
        }
        hand.Drag(cTupletBeg::kClassId, heads);
        Deselect();
        return b;
    }
};

// Every member of a tuplet, of each kind, in each holder: deleted, the rest
// play as before with the later notes of the staff moved up by the
// member's length; saved and reopened it plays so; Ctrl+Z after a save, a
// click or a block gives back the text form and the music.
TEST_F(TupletMemberDelete, TheMembersLeftKeepPlayingAndCtrlZGivesTheTupletBack) {
    const sKind kinds[] = {
        {"3 in 2", {Note18::kClassId, Note18::kClassId, Note18::kClassId}},
        {"2 in 3", {Note18::kClassId, Note18::kClassId}},
        {"5", {Note116::kClassId, Note116::kClassId, Note116::kClassId, Note116::kClassId, Note116::kClassId}},
        {"6", std::vector<int16_t>(6, Note116::kClassId)},
        {"a quarter and an eighth", {Note14::kClassId, Note18::kClassId}},
    };
    const struct {
        const char *name;
        eMember member;
    } members[] = {{"note", eMember::kNote}, {"rest", eMember::kRest}, {"chord member", eMember::kChordNote},
                   {"tied note", eMember::kTied}};
    const struct {
        const char *name;
        eHolder holder;
    } holders[] = {{"lone staff", eHolder::kLone}, {"system", eHolder::kSystem}, {"keyboard part", eHolder::kKeyboard}};
    const eBetween betweens[] = {eBetween::kSave, eBetween::kClick, eBetween::kBlock, eBetween::kNothing};
    size_t round = 0;
    test::LogCapture log("tuplet_member_delete");
    const size_t refusals = test::Occurrences(log.Text(), "Box: Music kept:");
    for (const auto &h : holders)
        for (const sKind &kind : kinds)
            for (const auto &m : members)
                for (size_t at = 0; at < kind.values.size(); ++at) {
                    // The middle members of the long tuplets are alike.
                    if (at > 0 && at + 1 < kind.values.size() && at != kind.values.size() / 2) continue;
                    const eBetween between = betweens[round++ % std::size(betweens)];
                    SCOPED_TRACE(std::string(h.name) + ", tuplet " + kind.name + ", member " + std::to_string(at) +
                                 " a " + m.name + ", between: " + std::to_string(int(between)));
                    Fresh();
                    EditSession().undo->Clear();
                    test::cToolBuiltScores tools(*score, *win);
                    StaffObject *on = MakeHolder(h.holder, tools);
                    const sBuilt b = Build(on, kind, at, m.member, tools);
                    cPObjPoint *deleted = b.members[at];
                    ASSERT_EQ(Tuplets(on), 1u) << "the tuplet was made";
                    const int16_t around = m.member == eMember::kTied      ? cTieBeg::kClassId
                                           : m.member == eMember::kChordNote ? NoteChordObject::kClassId
                                                                             : cTupletBeg::kClassId;
                    ASSERT_EQ(CountOf(on, around), 1u) << "the member's tie or chord";

                    // What the tuplet plays, as the test reckons it.
                    int32_t sum = 0, shortest = INT32_MAX;
                    for (int16_t v : kind.values) {
                        sum += Written(v);
                        shortest = std::min(shortest, Written(v));
                    }
                    const int32_t n = sum / shortest;
                    int32_t memberStart = b.start;
                    for (size_t i = 0; i < at; ++i) memberStart += Played(Written(kind.values[i]), n);
                    const int32_t length = Played(Written(kind.values[at]), n);

                    const std::vector<sRow> before = Rows();
                    const std::string text = TreeNow();
                    // The notes of the tuplet's staff are those at middle C
                    // or above; the other staff plays below it.
                    const auto ofStaff = [](const sRow &r) { return r.pitch >= 0; };
                    std::vector<sRow> expected;
                    int32_t deletedPitch = INT32_MIN, deletedChannel = 0;
                    for (const sRow &r : before)
                        if (m.member != eMember::kRest && ofStaff(r) && r.start == memberStart) {
                            deletedPitch = r.pitch;
                            deletedChannel = r.channel;
                        }
                    // A chord keeps sounding where it stood: only the note
                    // goes.  Otherwise the member's time goes.
                    const bool moves = m.member != eMember::kChordNote;
                    int32_t tiedOn = 0;
                    for (const sRow &r : before) {
                        if (!ofStaff(r) || r.start < memberStart) {
                            expected.push_back(r);
                            continue;
                        }
                        if (r.start == memberStart && r.pitch == deletedPitch) {
                            // The tied note plays its own length from where
                            // the deleted one started.
                            if (m.member == eMember::kTied) tiedOn = r.duration - length;
                            continue;
                        }
                        expected.push_back({r.channel, r.pitch, moves ? r.start - length : r.start, r.duration});
                    }
                    if (m.member == eMember::kTied) expected.push_back({deletedChannel, deletedPitch, memberStart, tiedOn});
                    std::sort(expected.begin(), expected.end());
                    if (m.member == eMember::kChordNote) {
                        // The chord's lower note: the lower of the two at
                        // the member's start.
                        expected.clear();
                        int32_t low = INT32_MAX;
                        for (const sRow &r : before)
                            if (ofStaff(r) && r.start == memberStart) low = std::min(low, r.pitch);
                        bool dropped = false;
                        for (const sRow &r : before)
                            if (!dropped && ofStaff(r) && r.start == memberStart && r.pitch == low) dropped = true;
                            else expected.push_back(r);
                    }

                    Pick(deleted);
                    ASSERT_EQ(Command(kCmdDelete), RC_OK);
                    EXPECT_EQ(test::Occurrences(log.Text(), "Box: Music kept:"), refusals) << "the guard took it back";
                    EXPECT_EQ(Rows(), expected);
                    const std::string deletedText = TreeNow();
                    EXPECT_NE(deletedText, text) << "nothing was deleted";

                    const std::u16string saved = folder + u"deleted.pmr";
                    ASSERT_EQ(win->SaveScore(saved.c_str()), RC_OK);
                    switch (between) {
                    case eBetween::kSave: ASSERT_EQ(win->SaveScore((folder + u"again.pmr").c_str()), RC_OK); break;
                    case eBetween::kClick: Click(StaffX(130), StaffY(-6)); break;
                    case eBetween::kBlock:
                        MarkBlock(StaffX(90), StaffY(-2), StaffX(120), StaffY(12));
                        win->OnRemoveBlocks();
                        break;
                    case eBetween::kNothing: break;
                    }
                    Deselect();
                    Undo();
                    EXPECT_EQ(Rows(), before) << "Ctrl+Z";
                    EXPECT_EQ(TreeNow(), text) << "Ctrl+Z";

                    // The saved deletion plays as it did before the save.
                    OpenAgain(saved);
                    EXPECT_EQ(Rows(), expected) << "saved and opened again";
                    EXPECT_EQ(TreeNow(), deletedText) << "saved and opened again";
                }
}

// A triplet of eighths deleted member by member from the front: two stay
// as a "3", then one alone keeps its triplet length (a tuplet of one,
// saved and opened again so), then the last goes with its tuplet; each
// time the later notes move up by the member's length.  Three Ctrl+Z give
// back the triplet.
TEST_F(TupletMemberDelete, DeletedToOneMemberTheTupletStaysAndWithTheLastItGoes) {
    test::cToolBuiltScores tools(*score, *win);
    const int32_t left = staff->GetX();
    Put(staff, Note14::kClassId, left + 30, 5);
    std::vector<cPObjPoint *> three;
    for (int32_t i = 0; i < 3; ++i) three.push_back(Put(staff, Note18::kClassId, left + 70 + 30 * i, 3 + i));
    Put(staff, Note14::kClassId, left + 180, 6);
    tools.Hand().Drag(cTupletBeg::kClassId, three);
    Deselect();
    EditSession().undo->Clear();
    const std::vector<sRow> before = Rows();
    const std::string text = TreeNow();
    ASSERT_EQ(before.size(), 5u);
    ASSERT_EQ(before[1].duration, 160) << "a triplet eighth";

    // Each deletion: the member's row goes (a note's row leads after the
    // lead-in quarter), the members after it and the quarter move up by 160.
    std::vector<sRow> expected = before;
    std::vector<std::vector<sRow>> after;
    std::string one;
    const std::u16string saved = folder + u"one.pmr", savedText = folder + u"one.txt";
    for (size_t gone = 0; gone < 3; ++gone) {
        SCOPED_TRACE("member " + std::to_string(gone) + " deleted");
        Pick(three[gone]);
        ASSERT_EQ(Command(kCmdDelete), RC_OK);
        expected.erase(expected.begin() + 1);
        for (size_t i = 1; i < expected.size(); ++i) expected[i].start -= 160;
        EXPECT_EQ(Rows(), expected);
        EXPECT_EQ(Tuplets(staff), gone < 2 ? 1u : 0u) << "the tuplet stands while a member does";
        Paint();
        after.push_back(expected);
        if (gone == 1) {
            one = TreeNow();
            ASSERT_EQ(win->SaveScore(saved.c_str()), RC_OK);
            gOpSys->SetScriptedFileAnswers({savedText});
            win->OnExportText();
        }
    }
    Undo();
    EXPECT_EQ(Rows(), after[1]) << "the last member and its tuplet back";
    EXPECT_EQ(TreeNow(), one);
    Undo();
    Undo();
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(TreeNow(), text);

    OpenAgain(saved);
    EXPECT_EQ(Rows(), after[1]) << "a tuplet of one saved and opened again";
    EXPECT_EQ(TreeNow(), one);
    OpenAgain(savedText);
    EXPECT_EQ(Rows(), after[1]) << "its text form opened again";
    EXPECT_EQ(TreeNow(), one);
}

}  // namespace tuplet_member_delete
