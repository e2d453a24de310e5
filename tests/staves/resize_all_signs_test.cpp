// The last bar line of a line dragged with Resize All (F7 and F9): past
// the staff's end it sends the measures that no longer fit on to the start
// of the next line, and dragged back it pulls the next line's first measure
// up.  The next line starts with a clef, key or time signature of its own.
// Wherever the move leaves such a sign in the middle of a line, it stays
// only where it changes something (a time signature carrying a tempo
// always does); the music closes up where a restating one went, every line
// starts in what is in force there, the score plays as before, one Ctrl+Z
// gives back the score as it stood, and it saves and reopens in both forms.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/undo_list.h"
#include "notation/bar_lines.h"
#include "notation/time_signatures.h"
#include "tests/staves/staff_fixture.h"
#include "tests/test_support.h"

namespace {

class ResizeAllSigns : public test::BarDragTest {
protected:
    void SetUp() override {
        BarDragTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        score = root.get();
    }

    // The staffs of a line: a system's in its order, or the staff itself.
    static std::vector<StaffObject *> StaffsOfLine(cPObjPoint *line) {
        std::vector<StaffObject *> staffs;
        if (auto *staff = dynamic_cast<StaffObject *>(line)) staffs.push_back(staff);
        if (auto *brace = dynamic_cast<cMObjBrace *>(line))
            for (uint16_t i = 0; i < brace->GetChildSlots(); ++i)
                if (auto *s = dynamic_cast<StaffObject *>(brace->GetChild(i))) staffs.push_back(s);
        return staffs;
    }
    // The lines of the score (systems and staffs of their own) in order.
    std::vector<cPObjPoint *> Lines() {
        std::vector<cPObjPoint *> lines;
        for (uint16_t i = 0; i < score->GetChildSlots(); ++i)
            if (cPObjPoint *c = score->GetChild(i); c && IsStaffFamily(c)) lines.push_back(c);
        return lines;
    }
    // A symbol of the class on the staff `steps` half spaces below its top
    // line.
    static cPObjPoint *Put(StaffObject *staff, int16_t classId, int32_t px, int32_t steps) {
        return PutOn(staff, classId, px, staff->GetY() + steps * staff->LineSpacing() / 2);
    }
    // The clef, key and meter in force at the staff's x.
    struct sInForce {
        int16_t clef, key;
        uint16_t time;
        bool operator==(const sInForce &o) const { return clef == o.clef && key == o.key && time == o.time; }
    };
    static sInForce InForce(StaffObject *staff, int32_t px) {
        const sMusicState kept = gMusicState;
        staff->RunContext(px, -1, nullptr);
        const sInForce now{gMusicState.clef, gMusicState.key, gMusicState.timeWord};
        gMusicState = kept;
        return now;
    }
    // Each staff of the later line starts in what is in force at the end of
    // the same staff of the line before, but for a sign before its first
    // note.
    static void ExpectStartsInForce(cPObjPoint *line, cPObjPoint *later) {
        const std::vector<StaffObject *> above = StaffsOfLine(line), below = StaffsOfLine(later);
        ASSERT_EQ(above.size(), below.size());
        for (size_t k = 0; k < below.size(); ++k) {
            cPObjPoint *first = below[k]->FirstChildOfKind(0, kTypeNote);
            ASSERT_NE(first, nullptr);
            bool signed_ = false;
            for (uint16_t i = 0; i < below[k]->GetChildSlots(); ++i)
                if (cPObjPoint *s = below[k]->GetChild(i); s && s->GetX() < first->GetX() &&
                                                           (s->GetTypeFlags(0) & (kTypeClef | kTypeKey | kTypeTime)))
                    signed_ = true;
            if (signed_) continue;
            EXPECT_TRUE(InForce(below[k], first->GetX()) == InForce(above[k], std::numeric_limits<int32_t>::max()))
                << "staff " << k << " starts in another clef, key or meter";
        }
    }
    // A line at the height: a piano system of two staffs or a treble staff
    // in C; its staffs.
    std::vector<StaffObject *> NewLine(bool piano, int32_t top) {
        if (!piano) return {AddTrebleStaffAt(top)};
        auto *brace = new cMObjBrace;
        brace->SetPosition(0, top);
        EXPECT_TRUE(score->InsertChild(brace));
        return StaffsOfLine(brace);
    }
    // `measures` measures of `count` quarters each after the staff's start,
    // climbing and falling, 36 apart, a bar line 6 units before the place
    // of the next quarter and 30 more to the measure after it.
    static void Measures(StaffObject *staff, int measures, int count) {
        int32_t px = staff->GetContentLeft() + 40;
        for (int m = 0; m < measures; ++m) {
            for (int i = 0; i < count; ++i, px += 36) Put(staff, Note14::kClassId, px, 6 + i % 4);
            Put(staff, Bar::kClassId, px - 6, 0);
            px += 24;
        }
    }
    // The last bar line of the line's first staff.
    static cPObjPoint *LastBar(cPObjPoint *line) {
        StaffObject *staff = StaffsOfLine(line).front();
        cPObjPoint *last = nullptr;
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
            if (cPObjPoint *c = staff->GetChild(i); c && (c->GetTypeFlags(0) & kTypeBar)) last = c;
        return last;
    }
    // The bar line pressed with no tool at its staff's middle line, then
    // dragged dx units with Resize All and let go, as the score window
    // passes the mouse on.
    void DragWithResizeAll(cPObjPoint *bar, int32_t dx) {
        auto *staff = dynamic_cast<StaffObject *>(bar->FindOwner(cMusicBase::kStaffTypeId, 0));
        ASSERT_NE(staff, nullptr);
        const int32_t px = bar->GetX(), py = staff->GetY() + 2 * staff->LineSpacing();
        EditSession().editMode = kBarResize;
        EditSession().editFlags = kBarResizeAll;
        window->StoreMousePos(px, py);
        ASSERT_EQ(root->OnMouseDown(EditSession(), 0, px, py), bar);
        window->StoreMousePos(px + dx, py);
        root->OnMouseMove(EditSession(), px + dx, py);
        root->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    }

    ScoreObject *score = nullptr;
};

// Every sign of the table on a melody and on a piano system, each pushed
// on and pulled back, with and without a tempo on the later line's time
// signature.  A clef or key dropped on the later line's start (its header)
// rather than after it restates in the same way; where it changes the clef
// or key, the drag that would read the moved music in it is taken back,
// and the score stands as before the drag.
TEST_F(ResizeAllSigns, AMeasureMovedByTheDragLeavesNoRestatingSignMidLineAndKeepsTheMusic) {
    constexpr int16_t kQuarter = Note14::kClassId;
    const struct {
        const char *what;
        int16_t first, second;  // the signs the two lines start with
        int perMeasure;         // the quarters of a measure of the second line
        bool meter;             // the signs are time signatures
        bool header;            // the second line's sign is its start
    } kSigns[] = {
        {"the same meter", Time44::kClassId, Time44::kClassId, 4, true, false},
        {"another meter", Time44::kClassId, Time34::kClassId, 3, true, false},
        {"the same key", KeySig2Sharp::kClassId, KeySig2Sharp::kClassId, 4, false, false},
        {"another key", KeySig2Sharp::kClassId, KeySig1Flat::kClassId, 4, false, false},
        {"the same clef", ClefAlto::kClassId, ClefAlto::kClassId, 4, false, false},
        {"another clef", ClefAlto::kClassId, ClefTenor::kClassId, 4, false, false},
        {"the same key as the line's start", KeySig2Sharp::kClassId, KeySig2Sharp::kClassId, 4, false, true},
        {"another key as the line's start", KeySig2Sharp::kClassId, KeySig1Flat::kClassId, 4, false, true},
        {"the same clef as the line's start", ClefAlto::kClassId, ClefAlto::kClassId, 4, false, true},
        {"another clef as the line's start", ClefAlto::kClassId, ClefTenor::kClassId, 4, false, true},
    };
    const std::u16string folder = test::MakeTempFolder("resize_all_signs");
    for (const bool piano : {false, true}) {
        for (const bool push : {true, false}) {
            for (const auto &c : kSigns) {
                for (const bool tempo : {false, true}) {
                    if (tempo && !c.meter) continue;
                    SCOPED_TRACE(std::string(piano ? "piano, " : "melody, ") +
                                 (push ? "pushed on, " : "pulled back, ") + c.what + (tempo ? ", with a tempo" : ""));
                    score->Clear(0);
                    EditSession().undo->Clear();
                    StaffObject::SetDefaultClefOnly(kDefaultClefId);
                    StaffObject::SetNewStaffKey(kDefaultKeyId);
                    // Two lines, each starting with its sign: pushed on,
                    // the first holds four measures and the second two;
                    // pulled back, the first two and the second three.
                    for (int line = 0; line < 2; ++line) {
                        const std::vector<StaffObject *> staffs = NewLine(piano, 100 + line * (piano ? 300 : 150));
                        ASSERT_EQ(staffs.size(), piano ? 2u : 1u);
                        for (StaffObject *staff : staffs) {
                            const int16_t sign = line == 0 ? c.first : c.second;
                            cPObjPoint *put = nullptr;
                            if (line == 1 && c.header) {
                                if (c.first == KeySig2Sharp::kClassId)
                                    staff->SetStartKey(sign);
                                else
                                    staff->SetStartClef(sign);
                            } else {
                                put = Put(staff, sign, staff->GetContentLeft() + 10, 4);
                                ASSERT_NE(put, nullptr);
                                ASSERT_EQ(staff->CountOfKind(sign, 0), 1) << "the sign is a member";
                            }
                            if (auto *time = dynamic_cast<TimeC *>(put); time && tempo && line == 1)
                                time->SetTempo(90);
                            Measures(staff, line == 0 ? (push ? 4 : 2) : (push ? 2 : 3), line == 0 ? 4 : c.perMeasure);
                        }
                    }
                    // As the score stands opened from its file, which starts
                    // a staff of its own in the time the one before ended in.
                    ASSERT_GE(root->RestoreTextForm(root->ComposeTextForm()), 0);
                    const std::vector<cPObjPoint *> lines = Lines();
                    ASSERT_EQ(lines.size(), 2u);
                    const std::vector<std::string> played = SortedCsvRows();
                    const std::string before = Symbols();
                    auto notes = [&](cPObjPoint *line) {
                        int count = 0;
                        for (StaffObject *staff : StaffsOfLine(line)) count += staff->CountOfKind(kQuarter, 0);
                        return count;
                    };
                    const int firstNotes = notes(lines[0]);
                    cPObjPoint *bar = LastBar(lines[0]);
                    ASSERT_NE(bar, nullptr);
                    auto *firstStaff = StaffsOfLine(lines[0]).front();
                    EditSession().commandTakenBack = false;
                    DragWithResizeAll(bar, push ? firstStaff->GetRight() - bar->GetX() + 400 : -10);
                    const std::vector<cPObjPoint *> now = Lines();
                    ASSERT_EQ(now.size(), 2u);
                    EXPECT_EQ(SortedCsvRows(), played);
                    const bool takenBack = std::exchange(EditSession().commandTakenBack, false);
                    if (c.header && c.first != c.second) {
                        EXPECT_EQ(Symbols(), before) << "the drag was not taken back";
                        EXPECT_TRUE(takenBack) << "the user is told the drag was not done";
                        continue;
                    }
                    EXPECT_FALSE(takenBack) << "a drag that keeps the music is done";
                    if (push) {
                        ASSERT_LT(notes(now[0]), firstNotes) << "no measure went on";
                    } else {
                        ASSERT_GT(notes(now[0]), firstNotes) << "no measure came up";
                    }
                    // The later line's sign stands in the middle of a line
                    // now, of the second pushed on and of the first pulled
                    // back: only where it changes something.
                    const bool stays = (c.first != c.second || tempo) && !c.header;
                    for (StaffObject *staff : StaffsOfLine(now[push ? 1 : 0]))
                        EXPECT_EQ(MidLine(staff, c.second), stays ? 1 : 0) << "the later line's sign in the middle";
                    ExpectStartsInForce(now[0], now[1]);
                    // Saved in both forms and opened: the same music, and
                    // the text form the same symbols.
                    SavedScore moved;
                    ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"moved", &moved));
                    // One Ctrl+Z gives back the score as it stood.
                    EditSession().undo->Undo();
                    EXPECT_EQ(Symbols(), before) << "undone";
                    EXPECT_EQ(SortedCsvRows(), played) << "undone";
                    ASSERT_NO_FATAL_FAILURE(ExpectOpensAsSaved(moved, played));
                }
            }
        }
    }
    test::RemoveTree(folder);
}

}  // namespace
