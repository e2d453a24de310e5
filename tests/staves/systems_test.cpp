// Systems: a brace dropped into a score builds its staffs, new staffs of the
// first system name new parts, dropped symbols find their staff, blocks
// cover every staff, the export starts the staffs of a system together, the
// re-spacing lines their columns up, hidden parts, and measures that move
// between staffs when the score is re-spaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/block_mark.h"
#include "document/commands.h"
#include "document/music_commands.h"
#include "document/undo_list.h"
#include "notation/attachments.h"
#include "notation/chords.h"
#include "notation/dynamics.h"
#include "notation/notes.h"
#include "notation/page_marks.h"
#include "notation/rests.h"
#include "notation/texts.h"
#include "notation/ties.h"
#include "notation/two_ended.h"
#include "platform/key_names.h"
#include "staves/score_object.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_music_track.h"
#include "tests/test_support.h"

namespace {

class SystemsTest : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        score = root.get();
    }
    void TearDown() override {
        EditSession().selected = nullptr;
        StaffTest::TearDown();
    }

    // An empty brace dropped into the score at the height.
    cMObjBrace *DropBrace(int32_t py) {
        auto *brace = new cMObjBrace;
        brace->SetPosition(0, py);
        EXPECT_TRUE(score->InsertChild(brace));
        return brace;
    }
    // A system dropped at the height, with further staffs 50 units below
    // its last until it has `count`; its staffs.  (A system dropped below
    // another copies its staffs.)
    std::vector<StaffObject *> DropSystem(int32_t py, size_t count) {
        cMObjBrace *brace = DropBrace(py);
        while (StaffsOf(brace).size() < count) {
            auto *staff = new StaffObject;
            staff->SetPosition(0, StaffsOf(brace).back()->GetY() + 50);
            if (!brace->Adopt(std::unique_ptr<StaffObject>(staff))) {
                ADD_FAILURE() << "the system took no further staff";
                break;
            }
        }
        return StaffsOf(brace);
    }
    // A system of two staffs dropped at 100 and a staff of its own at 400:
    // the three staffs, or fewer where one could not be made.
    std::vector<StaffObject *> SystemAndAStaff() {
        std::vector<StaffObject *> staffs = DropSystem(100, 2);
        if (StaffObject *alone = staffs.size() == 2 ? AddStaffAt(400) : nullptr) staffs.push_back(alone);
        return staffs;
    }
    // A symbol `steps` diatonic steps below the staff's top line.
    cPObjPoint *Put(StaffObject *staff, int16_t classId, int32_t px, int32_t steps) {
        return PutOn(staff, classId, px, staff->GetY() + steps * staff->LineSpacing() / 2);
    }
    std::vector<std::string> PlayedNotes() {
        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
        return player.Notes();
    }
    static int32_t Start(const std::string &note) {
        const size_t first = note.find(' ');
        return std::stoi(note.substr(first + 1, note.find(' ', first + 1) - first - 1));
    }

    static constexpr int kMeasureWidth = 100;
    static constexpr int32_t kMeasureTicks = 1920;
    // A fresh score of `measures` measures over systems of `count` staffs,
    // the first system holding `firstSystem` of them and a second the rest;
    // each staff's measure a whole note of a pitch of its own.  `closeMeasure`
    // puts the bar line closing measure `m` of staff `k` at `barX`, with
    // whatever else stands there.
    void BuildMeasures(size_t count, int measures, int firstSystem,
                       const std::function<void(StaffObject *, size_t, int, int32_t)> &closeMeasure) {
        score->Clear(0);
        cPObjBase::ResetPrototypes();
        std::vector<std::vector<StaffObject *>> systems = {DropSystem(100, count)};
        if (firstSystem < measures) systems.push_back(DropSystem(100 + 100 * int32_t(count), count));
        for (const std::vector<StaffObject *> &staffs : systems) ASSERT_EQ(staffs.size(), count);
        for (int m = 0; m < measures; ++m) {
            const std::vector<StaffObject *> &staffs = systems[m < firstSystem ? 0 : 1];
            const int inSystem = m < firstSystem ? m : m - firstSystem;
            for (size_t k = 0; k < count; ++k) {
                StaffObject *staff = staffs[k];
                const int32_t left = staff->GetContentLeft() + 10 + inSystem * kMeasureWidth;
                ASSERT_NE(Put(staff, Note11::kClassId, left + 20, 4 * int32_t(k) + m), nullptr);
                closeMeasure(staff, k, m, left + kMeasureWidth - 10);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
        root->UpdateBarNumbers();
    }
    // Every staff plays its measures, as the score sounds played once
    // straight through, in `order` when the repeats and jumps are played.
    void ExpectMeasuresPlayedInOrder(int measures, const std::vector<int> &order) {
        root->SetPlayRepeats(0);
        // The pitch and the length of each note, by measure.
        std::map<int32_t, std::vector<std::pair<std::string, std::string>>> byMeasure;
        for (const std::string &n : PlayedNotes()) {
            const int32_t start = Start(n);
            ASSERT_EQ(start % kMeasureTicks, 0) << n;
            const size_t pitchEnd = n.find(' '), startEnd = n.find(' ', pitchEnd + 1);
            byMeasure[start / kMeasureTicks].emplace_back(n.substr(0, pitchEnd), n.substr(startEnd));
        }
        ASSERT_EQ(byMeasure.size(), size_t(measures));
        std::vector<std::string> expected;
        for (size_t i = 0; i < order.size(); ++i)
            for (const auto &[pitch, length] : byMeasure[order[i]])
                expected.push_back(pitch + " " + std::to_string(kMeasureTicks * int32_t(i)) + length);
        std::sort(expected.begin(), expected.end());
        root->SetPlayRepeats(1);
        std::vector<std::string> played = PlayedNotes();
        std::sort(played.begin(), played.end());
        EXPECT_EQ(played, expected);
    }

    // The tool of the class pressed on the first symbol and, for a
    // two-ended tool, dragged over the others, its far end passing over each
    // one's head, as the score window sends it; what the press made.
    cPObjPoint *UseTool(int16_t classId, const std::vector<cPObjPoint *> &on) {
        const int32_t px = on[0]->GetX() + (on.size() > 1 ? 2 : 0), py = on[0]->GetY();
        window->StoreMousePos(px, py);
        cPObjPoint *made = root->OnMouseDown(EditSession(), classId, px, py);
        auto *span = dynamic_cast<ScaledObject *>(made);
        for (size_t i = 1; span && i < on.size(); ++i) {
            const int32_t mx = on[i]->GetX() + 2 + span->GetHandleX() - (span->GetX() + span->GetSizeWidth());
            const int32_t my = on[i]->GetY() + span->GetHandleY() - (span->GetY() + span->GetSizeHeight());
            window->StoreMousePos(mx, my);
            root->OnMouseMove(EditSession(), mx, my);
        }
        root->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        return made;
    }
    // A treble staff in C major and 4/4 with its top line at the y.
    StaffObject *TrebleStaff(int32_t top) {
        StaffObject *staff = AddTrebleStaffAt(top);
        Put(staff, Time44::kClassId, staff->GetContentLeft() + 10, 4);
        return staff;
    }
    // `count` notes of the class every `step` units from `dx` right of the
    // staff's content, climbing and falling, with a bar line 6 units before
    // the place of every `perMeasure`th next one; the notes.  Lines of the
    // same measure width have their bar lines at the same x.
    std::vector<cPObjPoint *> Line(StaffObject *staff, int16_t classId, int32_t dx, int count, int32_t step,
                                   int perMeasure) {
        std::vector<cPObjPoint *> notes;
        int32_t px = staff->GetContentLeft() + dx;
        for (int i = 0; i < count; ++i, px += step) {
            notes.push_back(Put(staff, classId, px, 6 + (i % 4)));
            if ((i + 1) % perMeasure == 0) Put(staff, Bar::kClassId, px + step - 6, 0);
        }
        return notes;
    }
    // How many symbols of each class the score holds at any depth, the
    // staffs and systems aside.
    std::map<int16_t, int> ClassCounts() {
        std::map<int16_t, int> counts;
        std::vector<cPObjOwnBase *> owners{score};
        while (!owners.empty()) {
            cPObjOwnBase *o = owners.back();
            owners.pop_back();
            for (uint16_t i = 0; i < o->GetChildSlots(); ++i) {
                cPObjPoint *c = o->GetChild(i);
                if (!c) continue;
                if (!(c->GetTypeFlags(0) & kTypeStaff)) ++counts[c->GetTypeId()];
                if (auto *inner = dynamic_cast<cPObjOwnBase *>(c)) owners.push_back(inner);
            }
        }
        return counts;
    }
    // The order the export and the file rely on: every staff lists its
    // members by x, each two-ended group's begin before its links.
    void ExpectStaffsInOrder() {
        const std::vector<StaffObject *> staffs = AllStaffs();
        auto line = [this, &staffs](cPObjPoint *p) {
            // The index of the line (a system, or a staff of its own) by the
            // first staff found on it.
            auto *on = dynamic_cast<StaffObject *>(p->FindOwner(cMusicBase::kStaffTypeId, 0));
            for (size_t k = 0; on && k < staffs.size(); ++k)
                if (staffs[k] == on || (on->FindOwner(0, 0) != score && staffs[k]->FindOwner(0, 0) == on->FindOwner(0, 0)))
                    return k;
            return staffs.size();
        };
        for (StaffObject *staff : staffs) {
            int32_t lastX = INT32_MIN;
            for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) {
                cPObjPoint *c = staff->GetChild(i);
                if (!c) continue;
                EXPECT_GE(c->GetX(), lastX) << "member " << i << " of class " << c->GetTypeId();
                lastX = c->GetX();
                auto *group = dynamic_cast<cDblEnd *>(c);
                for (int16_t k = 0; group && k < int16_t(group->GetLinkCount()); ++k) {
                    cDblEndLink *link = group->GetLink(k);
                    ASSERT_NE(link, nullptr);
                    EXPECT_EQ(link->GetBegin(), group) << "link " << k << " of class " << group->GetTypeId();
                    // A link on a later line (a tie into the next system)
                    // stands at its start.
                    ASSERT_LT(line(link), staffs.size());
                    EXPECT_GE(line(link), line(group)) << "link " << k << " of class " << group->GetTypeId();
                    if (line(link) == line(group)) {
                        EXPECT_GE(link->GetX(), group->GetX()) << "link " << k << " of class " << group->GetTypeId();
                    }
                    if (link->FindOwner(0, 0) == staff) {
                        EXPECT_GT(staff->FindChildIndex(link), staff->FindChildIndex(group));
                    }
                }
            }
        }
    }

    // Every staff below the score's top, its last symbol within its right
    // edge.
    void ExpectStaffsOnThePage() {
        for (StaffObject *staff : AllStaffs()) {
            EXPECT_GE(staff->GetY(), score->GetY());
            // Every member, not only the last one listed, ends within the
            // staff's right edge.
            int32_t right = INT32_MIN;
            for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
                if (cPObjPoint *c = staff->GetChild(i)) right = std::max(right, c->GetBounds()->Right());
            EXPECT_LE(right, staff->GetRight() + 1 + staff->GetHeadWidth()) << "staff at y " << staff->GetY();
        }
        ExpectSystemsInReadingOrder();
    }

    // Saved into the folder, opened and saved again: the same bytes.
    bool ReopensTheSame(const std::u16string &folder) {
        const std::u16string first = folder + u"first.pmr", second = folder + u"second.pmr";
        EXPECT_EQ(cPObjPoint::SaveFile(root.get(), first.c_str(), nullptr), 0);
        score->Clear(0);
        EXPECT_EQ(root->LoadFile(first.c_str()), 0);
        EXPECT_EQ(cPObjPoint::SaveFile(root.get(), second.c_str(), nullptr), 0);
        return test::ReadFileBytes(first) == test::ReadFileBytes(second);
    }

    ScoreObject *score = nullptr;
};

// ---- Building the staffs ------------------------------------------------------------------

TEST_F(SystemsTest, ABraceDroppedIntoAnEmptyScoreMakesATrebleAndABassStaffThreeHeightsApart) {
    cMObjBrace *brace = DropBrace(100);
    const std::vector<StaffObject *> staffs = StaffsOf(brace);
    ASSERT_EQ(staffs.size(), 2u);
    EXPECT_EQ(staffs[0]->GetStartClef(), ClefG::kClassId);
    EXPECT_EQ(staffs[1]->GetStartClef(), ClefF::kClassId);
    EXPECT_EQ(staffs[0]->GetY(), 100);
    // Room between them for part names, lyrics and ledger-line notes.
    EXPECT_EQ(staffs[1]->GetY() - staffs[0]->GetY(), 75);
    EXPECT_EQ(staffs[1]->GetY() - staffs[0]->GetY(), 3 * staffs[0]->GetSizeHeight());
    EXPECT_EQ(brace->StaffDistance(), 75);
    EXPECT_EQ(brace->CountStaffs(), 2);
    EXPECT_EQ(brace->GetFirstStaff(), staffs[0]);
    EXPECT_TRUE(gScoreStaffFlags & kScoreHasBrace);
    // Each staff stands at the system's left edge.
    EXPECT_EQ(staffs[0]->GetX(), brace->GetX());
    EXPECT_EQ(staffs[1]->GetX(), brace->GetX());
    EXPECT_EQ(brace->GetTopLineY(), 100);
    EXPECT_EQ(brace->GetBottomLineY(), staffs[1]->GetBottomLineY());
}

// The pair's clefs are its own: building it leaves the clef of the next new
// staff as it was.  And a staff the Staff tool makes starts in its part's
// clef (as the part's last staff above ends) or, for a part with no staff
// yet, in a new score's treble clef: not in the clef of the staff built or
// drawn last, such as a piano pair's bass staff.
TEST_F(SystemsTest, ANewStaffTakesItsPartsClefNotThatOfTheStaffMadeLast) {
    for (int16_t before : {kDefaultClefId, int16_t(ClefAlto::kClassId), int16_t(ClefF::kClassId)}) {
        score->Clear(0);
        StaffObject::SetDefaultClefOnly(before);
        ASSERT_EQ(StaffsOf(DropBrace(100)).size(), 2u);
        EXPECT_EQ(gStaffDefaultClef, before) << "the pair changed the default";
    }
    const struct {
        const char *what;
        bool piano;        // a piano pair above, else a lone staff of Part 1 in the bass clef
        int32_t part;      // the part of the new staff
        int16_t expected;  // its clef
    } cases[] = {
        {"a new part under a piano pair", true, 2, kDefaultClefId},
        {"the piano's upper part under the pair", true, 0, ClefG::kClassId},
        {"the piano's lower part under the pair", true, 1, ClefF::kClassId},
        {"a new part under a bass staff", false, 1, kDefaultClefId},
        {"the bass staff's part under it", false, 0, ClefF::kClassId},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        score->Clear(0);
        StaffObject::SetDefaultClefOnly(kDefaultClefId);
        if (c.piano) {
            ASSERT_EQ(StaffsOf(DropBrace(100)).size(), 2u);
        } else {
            StaffObject *bass = AddStaffAt(100);
            bass->SetStartClef(ClefF::kClassId);
            cStaffBase::AddTemplatesUpTo(bass, 0);
        }
        // The window draws the score: its last staff runs last.
        gDrawBudget = 1000;
        for (int32_t i = 0; i < score->GetChildCount(); ++i)
            if (cPObjPoint *child = score->GetChild(uint16_t(i))) child->Draw();
        cStaffBase::AddTemplatesUpTo(nullptr, c.part);
        gCurrentTemplateIndex = uint16_t(c.part);
        // The Staff tool let go well below.
        window->StoreMousePos(20, 500);
        cPObjPoint *made = score->OnMouseDown(EditSession(), StaffObject::kClassId, 20, 500);
        score->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        auto *staff = dynamic_cast<StaffObject *>(made);
        ASSERT_NE(staff, nullptr);
        EXPECT_EQ(staff->GetTemplateIndex(), c.part);
        EXPECT_EQ(staff->GetStartClef(), c.expected);
        gCurrentTemplateIndex = 0;
    }
}

TEST_F(SystemsTest, ABraceDroppedBelowASystemCopiesItsStaffsInTheSettingsAtTheirEnds) {
    cMObjBrace *first = DropBrace(100);
    std::vector<StaffObject *> upper = StaffsOf(first);
    ASSERT_EQ(upper.size(), 2u);
    // The first staff ends in two sharps and 3/4; the second in a treble
    // clef.
    Put(upper[0], KeySig2Sharp::kClassId, 200, 0);
    Put(upper[0], Time34::kClassId, 260, 4);
    Put(upper[1], ClefG::kClassId, 300, 6);
    cMObjBrace *second = DropBrace(400);
    const std::vector<StaffObject *> lower = StaffsOf(second);
    ASSERT_EQ(lower.size(), 2u);
    EXPECT_EQ(lower[0]->GetY(), 400);
    EXPECT_EQ(lower[1]->GetY() - lower[0]->GetY(), upper[1]->GetY() - upper[0]->GetY());
    EXPECT_EQ(lower[0]->GetStartKey(), KeySig2Sharp::kClassId);
    EXPECT_EQ(lower[0]->GetStartTimeWord(), 0x302);
    EXPECT_EQ(lower[0]->GetStartClef(), ClefG::kClassId);
    EXPECT_EQ(lower[1]->GetStartClef(), ClefG::kClassId);
    EXPECT_EQ(lower[1]->GetStartKey(), upper[1]->GetStartKey());
    // The parts go on: the same templates, no new one.
    EXPECT_EQ(lower[0]->GetTemplateIndex(), upper[0]->GetTemplateIndex());
    EXPECT_EQ(lower[1]->GetTemplateIndex(), upper[1]->GetTemplateIndex());
    // The copies are new staffs, empty of music.
    EXPECT_NE(lower[0], upper[0]);
    EXPECT_EQ(lower[0]->GetChildCount(), 0);
}

// A system made below another, by the Brace tool or by Spacing for the
// measures it moves on, continues the parts of the system above staff by
// staff.  Two single-staff parts let go above a piano system stand as parts
// 4 and 3 over parts 1 and 2: a system that took its parts by its staffs'
// order would play the melody with the piano's instrument.
TEST_F(SystemsTest, ASystemMadeBelowAnotherTakesThePartsOfTheStaffsAboveIt) {
    constexpr int16_t kQuarter = Note14::kClassId;
    auto dropStaffAbove = [&](cMObjBrace *system) {
        const int32_t px = system->GetX() + 200, py = StaffsOf(system).front()->GetY() - 20;
        window->StoreMousePos(px, py);
        cPObjPoint *made =
            root->AddObject(EditSession(), cPObjBase::NewById(StaffObject::kClassId), px, py, PointWindowObject::kDragNew);
        Release();
        return made;
    };
    for (const bool bySpacing : {false, true}) {
        SCOPED_TRACE(bySpacing ? "a system Spacing made" : "a system of the Brace tool");
        score->Clear(0);
        EditSession().undo->Clear();
        cMObjBrace *first = DropBrace(100);
        ASSERT_NE(dropStaffAbove(first), nullptr);
        ASSERT_NE(dropStaffAbove(first), nullptr);
        const std::vector<StaffObject *> upper = StaffsOf(first);
        ASSERT_EQ(upper.size(), 4u);
        std::vector<uint16_t> parts;
        for (StaffObject *staff : upper) parts.push_back(staff->GetTemplateIndex());
        ASSERT_EQ(parts, (std::vector<uint16_t>{3, 2, 0, 1}));
        // Every part its own channel and instrument.
        for (uint16_t part = 0; part < 4; ++part) {
            gStaffTemplates->At(part)->channel = part;
            gStaffTemplates->At(part)->program = uint16_t(10 * part + 1);
        }
        std::vector<std::string> played;
        if (bySpacing) {
            for (StaffObject *staff : upper) Line(staff, kQuarter, 30, 48, 40, 4);
            played = SortedCsvRows();
            score->SendCondense(3, 3, nullptr);
            EXPECT_EQ(SortedCsvRows(), played);
        } else {
            DropBrace(first->GetBounds()->Bottom() + 60);
        }
        std::vector<cMObjBrace *> systems;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i)
            if (auto *system = dynamic_cast<cMObjBrace *>(root->GetChild(i))) systems.push_back(system);
        ASSERT_GE(systems.size(), 2u);
        for (size_t k = 1; k < systems.size(); ++k) {
            const std::vector<StaffObject *> above = StaffsOf(systems[k - 1]), staffs = StaffsOf(systems[k]);
            ASSERT_EQ(staffs.size(), above.size()) << "system " << k;
            for (size_t i = 0; i < staffs.size(); ++i) {
                EXPECT_EQ(staffs[i]->GetTemplateIndex(), above[i]->GetTemplateIndex()) << "system " << k << ", staff " << i;
                EXPECT_EQ(staffs[i]->GetStartClef(), upper[i]->GetStartClef()) << "system " << k << ", staff " << i;
            }
        }
    }
}

// Drawn, a staff of a system starts in the meter its own part's staff in
// the system above ended in, and a staff of the first system keeps its own:
// the staffs of one system run side by side, so the staff above it in the
// same system says nothing about where it starts.  Each row gives the first
// system's staffs their starting meter and, where given, another in their
// last measure; the second system's staffs start in a meter no row wants.
TEST_F(SystemsTest, DrawnStaffsOfASystemStartWhereTheirOwnPartEndedAbove) {
    struct sStaff {
        uint16_t start;
        int16_t change;  // a time signature in the last measure, or 0
    };
    const struct {
        const char *what;
        std::vector<sStaff> first;
    } kSystems[] = {
        {"a piano system whose treble ends in 3/4", {{0x402, Time34::kClassId}, {0x402, 0}}},
        {"a piano system whose bass ends in 3/4", {{0x402, 0}, {0x402, Time34::kClassId}}},
        {"three staffs, the middle one ending in 6/8", {{0x402, 0}, {0x302, Time68::kClassId}, {0x201, 0}}},
        {"three staffs, the top one ending in 2/4", {{0x302, Time24::kClassId}, {0x603, 0}, {0x402, 0}}},
    };
    constexpr uint16_t kNoRowsMeter = 0x203;
    for (const auto &c : kSystems) {
        SCOPED_TRACE(c.what);
        score->Clear(0);
        const std::vector<StaffObject *> upper = DropSystem(100, c.first.size());
        ASSERT_EQ(upper.size(), c.first.size());
        std::vector<uint16_t> ends;
        for (size_t k = 0; k < upper.size(); ++k) {
            upper[k]->SetStartTimeWord(c.first[k].start);
            const int32_t left = upper[k]->GetContentLeft();
            Put(upper[k], Note14::kClassId, left + 30, 6);
            Put(upper[k], Bar::kClassId, left + 60, 0);
            if (c.first[k].change) Put(upper[k], c.first[k].change, left + 70, 4);
            Put(upper[k], Note14::kClassId, left + 100, 6);
            upper[k]->RunContext(INT32_MAX, -1, nullptr);
            ends.push_back(gMusicState.timeWord);
        }
        const std::vector<StaffObject *> lower = StaffsOf(DropBrace(upper.back()->GetY() + 300));
        ASSERT_EQ(lower.size(), upper.size());
        for (StaffObject *staff : lower) staff->SetStartTimeWord(kNoRowsMeter);
        root->Draw();
        for (size_t k = 0; k < upper.size(); ++k) {
            EXPECT_EQ(upper[k]->GetStartTimeWord(), c.first[k].start) << "staff " << k << " of the first system";
            EXPECT_EQ(lower[k]->GetStartTimeWord(), ends[k]) << "staff " << k << " of the second system";
        }
    }
}

TEST_F(SystemsTest, TheSecondStaffOfTheFirstSystemNamesANewPartAndLaterSystemsKeepTheirs) {
    ASSERT_EQ(gStaffTemplates->Count(), 1);
    cMObjBrace *first = DropBrace(100);
    const std::vector<StaffObject *> staffs = StaffsOf(first);
    ASSERT_EQ(staffs.size(), 2u);
    EXPECT_EQ(staffs[0]->GetTemplateIndex(), 0);
    EXPECT_EQ(staffs[1]->GetTemplateIndex(), 1);
    ASSERT_EQ(gStaffTemplates->Count(), 2);
    EXPECT_EQ(gStaffTemplates->At(1)->name, u"Part 2");
    // A staff added to a later system keeps the current template.
    cMObjBrace *later = DropBrace(400);
    auto *extra = new StaffObject;
    extra->SetPosition(0, 520);
    ASSERT_TRUE(later->InsertChild(extra));
    EXPECT_EQ(extra->GetTemplateIndex(), gCurrentTemplateIndex);
    EXPECT_EQ(gStaffTemplates->Count(), 2);
}

// ---- Dropped symbols, blocks and hidden parts ----------------------------------------------

TEST_F(SystemsTest, ATextOutsideEveryStaffStaysWithTheSystemUnlessAPartIsHidden) {
    cMObjBrace *brace = DropBrace(100);
    const std::vector<StaffObject *> staffs = StaffsOf(brace);
    ASSERT_EQ(staffs.size(), 2u);
    // Between the two staffs: outside both rectangles.
    const int32_t between = staffs[0]->GetY() + staffs[0]->GetSizeHeight() + 5;
    auto *text = new MusicText;
    text->SetPosition(brace->GetX() + 100, between);
    ASSERT_TRUE(brace->InsertChild(text));
    EXPECT_EQ(text->FindOwner(0, 0), brace);
    // Inside a staff it goes to the staff.
    auto *inside = new MusicText;
    inside->SetPosition(brace->GetX() + 100, staffs[1]->GetY() + 3);
    ASSERT_TRUE(brace->InsertChild(inside));
    EXPECT_EQ(inside->FindOwner(0, 0), staffs[1]);
    // A note always goes to a staff.
    auto *note = new Note14;
    note->SetPosition(brace->GetX() + 150, staffs[1]->GetY() + 6);
    ASSERT_TRUE(brace->InsertChild(note));
    EXPECT_EQ(note->FindOwner(0, 0), staffs[1]);

    gScoreStaffFlags |= kScoreHiddenPart;
    auto *refused = new MusicText;
    refused->SetPosition(brace->GetX() + 100, between);
    EXPECT_FALSE(brace->InsertChild(refused));
    delete refused;
}

TEST_F(SystemsTest, ABlockInASystemCoversTheSystemThenEachStaff) {
    cMObjBrace *brace = DropBrace(100);
    const std::vector<StaffObject *> staffs = StaffsOf(brace);
    ASSERT_EQ(staffs.size(), 2u);
    EXPECT_EQ(brace->NextCovered(nullptr), brace);
    EXPECT_EQ(brace->NextCovered(brace), staffs[0]);
    EXPECT_EQ(brace->NextCovered(staffs[0]), staffs[1]);
    EXPECT_EQ(brace->NextCovered(staffs[1]), nullptr);
}

// Marks placed one covered owner at a time, each over its own members,
// stretch and move what one block over the whole system would: every kind
// of member a system holds lands where the one block puts it, and nothing
// is moved twice or left behind.  A stretch that moves right in the same
// pass puts each where a stretch and then a move put it.
TEST_F(SystemsTest, MarksOwnerByOwnerMoveEachMemberAsOneBlockOverTheSystem) {
    struct sMember {
        int16_t classId;
        size_t staff;  // past the staffs: loose in the system, outside them
        int32_t dx;
        int32_t steps;
    };
    const std::vector<sMember> members = {
        {Note14::kClassId, 0, 30, 4},  {Note12::kClassId, 0, 70, 6},    {Rest14::kClassId, 1, 30, 4},
        {Note18::kClassId, 1, 95, 5},  {Bar::kClassId, 0, 120, 0},      {Bar::kClassId, 1, 120, 0},
        {DynamicPP::kClassId, 1, 50, 12}, {MusicText::kClassId, 2, 60, 0},
    };
    // Two systems of two staffs each, built alike; each member of the second
    // goes where its twin in the first stands, `below` lower.
    const int32_t below = 400;
    std::vector<StaffObject *> systems[2] = {DropSystem(100, 2), DropSystem(100 + below, 2)};
    ASSERT_EQ(systems[0].size(), 2u);
    ASSERT_EQ(systems[1].size(), 2u);
    cMObjBrace *braces[2];
    std::vector<cPObjPoint *> placed[2];
    for (int k = 0; k < 2; ++k) {
        braces[k] = dynamic_cast<cMObjBrace *>(systems[k][0]->FindOwner(0, 0));
        ASSERT_NE(braces[k], nullptr);
        const int32_t left = braces[k]->GetContentLeft();
        for (const sMember &m : members) {
            if (m.staff < 2) {
                placed[k].push_back(Put(systems[k][m.staff], m.classId, left + m.dx, m.steps));
                continue;
            }
            auto *loose = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(m.classId));
            ASSERT_NE(loose, nullptr);
            loose->SetPosition(left + m.dx, systems[k][1]->GetY() + 60);
            ASSERT_TRUE(braces[k]->InsertChild(loose));
            ASSERT_EQ(loose->FindOwner(0, 0), braces[k]);
            placed[k].push_back(loose);
        }
        ASSERT_EQ(placed[k].size(), members.size());
    }
    const int32_t from = braces[0]->GetContentLeft() + 20;
    auto rectTop = [&](int k) { return braces[k]->GetTop() - 1; };
    const int32_t height = braces[0]->GetBottom() - braces[0]->GetTop() + 120;
    for (auto [dx, move] : {std::pair<int32_t, bool>{90, false}, {-12, true}, {-40, false}}) {
        SCOPED_TRACE(testing::Message() << "by " << dx << (move ? " moved" : " stretched"));
        auto *whole = new cMusicBlock;
        whole->Place(braces[0], from, rectTop(0), 140, height);
        whole->MoveOrStretch(dx, 0, move);
        delete whole->Detach(1);
        for (cPObjPoint *next = braces[1]->NextCovered(nullptr); next; next = braces[1]->NextCovered(next)) {
            auto *own = new cMusicBlock;
            own->PlaceOverOwnMembers(AsOwner(next), from, rectTop(1), 140, height);
            own->MoveOrStretch(dx, 0, move);
            delete own->Detach(1);
        }
        for (size_t i = 0; i < members.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "member " << i);
            EXPECT_EQ(placed[1][i]->GetX(), placed[0][i]->GetX());
            EXPECT_EQ(placed[1][i]->GetY(), placed[0][i]->GetY() + below);
        }
    }
    for (auto [dx, shift] : {std::pair<int32_t, int32_t>{90, 11}, {7, 3}, {0, 5}, {-20, 9}}) {
        SCOPED_TRACE(testing::Message() << "stretched by " << dx << " and moved by " << shift);
        auto *twice = new cMusicBlock;
        twice->Place(braces[0], from, rectTop(0), 140, height);
        twice->MoveOrStretch(dx, 0, false);
        twice->MoveOrStretch(shift, 0, true);
        delete twice->Detach(1);
        auto *once = new cMusicBlock;
        once->Place(braces[1], from, rectTop(1), 140, height);
        once->StretchAndShiftX(dx, shift);
        delete once->Detach(1);
        for (size_t i = 0; i < members.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "member " << i);
            EXPECT_EQ(placed[1][i]->GetX(), placed[0][i]->GetX());
            EXPECT_EQ(placed[1][i]->GetY(), placed[0][i]->GetY() + below);
        }
    }
}

TEST_F(SystemsTest, CopyingABlockOverASystemCopiesTheNotesOfEveryStaff) {
    cMObjBrace *brace = DropBrace(100);
    const std::vector<StaffObject *> staffs = StaffsOf(brace);
    ASSERT_EQ(staffs.size(), 2u);
    Put(staffs[0], Note14::kClassId, 100, 10);
    Put(staffs[1], Note12::kClassId, 100, 4);
    Put(staffs[1], Note14::kClassId, 140, 5);
    auto *mark = new cMusicBlock;
    mark->Open(brace, 80, 60, 100, 150);
    std::unique_ptr<cPObjBlockGroup> copy(cPObjBlockMark::CopyBlock(mark));
    ASSERT_NE(copy, nullptr);
    // The notes of both staffs are in the copy, the second staff's in its
    // own group after the first's.
    std::vector<int32_t> perGroup;
    for (uint16_t i = 0; i < copy->GetChildCount(); ++i)
        if (auto *group = dynamic_cast<cPObjBlockGroup *>(copy->GetChild(i))) perGroup.push_back(group->GetChildCount());
    EXPECT_EQ(perGroup, (std::vector<int32_t>{1, 2}));

    // Pasted into an empty system below, each staff gets its notes.
    cMObjBrace *below = DropBrace(400);
    const std::vector<StaffObject *> target = StaffsOf(below);
    ASSERT_EQ(target.size(), 2u);
    auto *at = new cMusicBlock;
    at->Open(below, 80, 360, 100, 150);
    EXPECT_EQ(cPObjBlockMark::PasteBlock(at, copy.get(), nullptr), below);
    EXPECT_EQ(target[0]->CountOfKind(0, kTypeNote), 1);
    EXPECT_EQ(target[1]->CountOfKind(0, kTypeNote), 2);
    delete mark->Detach(1);
    delete at->Detach(1);
}

TEST_F(SystemsTest, WithOnePartOfTwoHiddenAClickOnTheOtherStaffSelectsTheSystem) {
    cMObjBrace *brace = DropBrace(100);
    const std::vector<StaffObject *> staffs = StaffsOf(brace);
    ASSERT_EQ(staffs.size(), 2u);
    const int32_t px = brace->GetX() + 200, py = staffs[0]->GetY() + 6;
    EXPECT_EQ(brace->HitTestChildren(px, py, 0, 0, 0, nullptr), staffs[0]);
    EXPECT_EQ(brace->CountStaffs(true), 2);

    gStaffTemplates->At(1)->visible = 0;
    gScoreStaffFlags |= kScoreHiddenPart;
    EXPECT_EQ(brace->CountStaffs(true), 1);
    EXPECT_EQ(brace->CountStaffs(false), 2);
    EXPECT_EQ(brace->HitTestChildren(px, py, 0, 0, 0, nullptr), brace);
    EXPECT_EQ(brace->HitTestChildren(px, staffs[1]->GetY() + 6, 0, 0, 0, nullptr), nullptr);
    // The system's outline follows the visible staff alone.
    EXPECT_EQ(brace->GetBottomLineY(), staffs[0]->GetBottomLineY());
}

#if !defined(_WIN32)
TEST_F(SystemsTest, TwoVisibleStaffsShowTheBracketAndPartNamesAndOneShowsNeither) {
    cMObjBrace *brace = DropBrace(100);
    const std::vector<StaffObject *> staffs = StaffsOf(brace);
    ASSERT_EQ(staffs.size(), 2u);
    // The bracket's lines: x and x - 5 from the system's top line to its
    // bottom line, the second three units wide.
    auto bracket = [&] {
        std::vector<std::vector<int32_t>> lines;
        for (const sDrawRecord &r : window->Records())
            if (r.op == "DrawLine" && r.args[0] == r.args[2] && r.args[0] <= brace->GetX())
                lines.push_back({r.args[0], r.args[1], r.args[3], r.lineWidth});
        return lines;
    };
    auto names = [&] {
        std::vector<std::u16string> texts;
        for (const sDrawRecord &r : window->Records())
            if (r.op == "DrawChars") texts.push_back(r.text);
        return texts;
    };
    gDrawBudget = 100;
    window->ClearRecords();
    brace->DrawGroupParts();
    const int32_t top = staffs[0]->GetY(), bottom = staffs[1]->GetBottomLineY();
    const int32_t bx = brace->GetX();
    EXPECT_EQ(bracket(), (std::vector<std::vector<int32_t>>{{bx, top, bottom, 1}, {bx - 5, top, bottom, 3}}));
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"Part 1", u"Part 2"}));
    EXPECT_EQ(gDrawBudget, 99u);

    gStaffTemplates->At(1)->visible = 0;
    gScoreStaffFlags |= kScoreHiddenPart;
    window->ClearRecords();
    brace->DrawGroupParts();
    EXPECT_TRUE(bracket().empty());
    EXPECT_TRUE(names().empty());
    // A used-up budget draws nothing.
    gStaffTemplates->At(1)->visible = 1;
    gDrawBudget = 0;
    window->ClearRecords();
    brace->DrawGroupParts();
    EXPECT_TRUE(bracket().empty());
}
#endif

#if !defined(_WIN32)
// The staff tool let go anywhere over a piano system: the new part's staff
// stands below the bass staff at the system's distance, its lines apart from
// the others', in the treble clef a new part starts in (not the bass clef of
// the staff made last), and its name below the bass staff.
TEST_F(SystemsTest, AStaffDroppedOntoAPianoSystemJoinsBelowItAsATrebleStaff) {
    const struct {
        const char *where;
        int32_t steps;  // half-spaces below the treble staff's top line
    } drops[] = {{"on the bass staff", 28}, {"on the treble staff", 4}, {"between the staffs", 17},
                 {"on the bass staff's bottom line", 32}};
    for (const auto &d : drops) {
        SCOPED_TRACE(d.where);
        score->Clear(0);
        cMObjBrace *brace = DropBrace(100);
        ASSERT_EQ(StaffsOf(brace).size(), 2u);
        const int32_t distance = StaffsOf(brace)[1]->GetY() - StaffsOf(brace)[0]->GetY();
        // As the tool drops it: a new staff placed at the pointer, given to
        // the score.
        auto *dropped = dynamic_cast<StaffObject *>(cPObjBase::NewById(StaffObject::kClassId));
        ASSERT_NE(dropped, nullptr);
        dropped->PlaceIn(score, brace->GetX() + 200, 100 + d.steps * 3);
        ASSERT_TRUE(score->InsertChild(dropped));
        const std::vector<StaffObject *> staffs = StaffsOf(brace);
        ASSERT_EQ(staffs.size(), 3u);
        EXPECT_EQ(staffs[2], dropped);
        EXPECT_EQ(dropped->GetY() - staffs[1]->GetY(), distance);
        EXPECT_EQ(dropped->GetStartClef(), ClefG::kClassId);
        EXPECT_EQ(staffs[1]->GetStartClef(), ClefF::kClassId);
        EXPECT_EQ(dropped->TemplateOf()->name, u"Part 3");
        // What the device draws of each staff: its lines lie apart.
        std::vector<std::pair<int32_t, int32_t>> spans;
        for (StaffObject *staff : staffs) {
            window->ClearRecords();
            gDrawBudget = 1000;
            staff->Draw();
            int32_t lo = INT32_MAX, hi = INT32_MIN;
            for (const sDrawRecord &r : window->Records())
                if (r.op == "DrawLine" && r.args[1] == r.args[3] && r.args[2] - r.args[0] > 100) {
                    lo = std::min(lo, r.args[1]);
                    hi = std::max(hi, r.args[1]);
                }
            ASSERT_LE(lo, hi) << "no staff lines drawn";
            spans.push_back({lo, hi});
        }
        for (size_t i = 1; i < spans.size(); ++i) EXPECT_LT(spans[i - 1].second, spans[i].first) << i;
        // The new part's name stands between the bass staff and its own.
        window->ClearRecords();
        gDrawBudget = 1000;
        brace->DrawGroupParts();
        bool named = false;
        for (const sDrawRecord &r : window->Records())
            if (r.op == "DrawChars" && r.text == u"Part 3") {
                named = true;
                const int32_t h = window->GetTextHeight(r.text.c_str(), r.font);
                EXPECT_GT(r.args[1] - h, spans[1].second) << "the name meets the bass staff";
                EXPECT_LT(r.args[1], spans[2].first);
            }
        EXPECT_TRUE(named);
    }
}

// The staff tool pressed just below the bass staff of the first of two
// piano systems: the staff joins the first system, the second system
// moves down by what the first grew and stays clear of it, and Ctrl+Z gives
// the first system back its staffs and size and the second its place.
TEST_F(SystemsTest, AStaffDroppedIntoTheFirstOfTwoSystemsMakesRoomAndCtrlZGivesItBack) {
    const struct {
        const char *where;
        int32_t belowBassTop;  // units below the bass staff's top line
    } drops[] = {{"just below the bass staff", 26}, {"a little lower", 28}};
    for (const auto &d : drops) {
        SCOPED_TRACE(d.where);
        score->Clear(0);
        EditSession().undo->Clear();
        cMObjBrace *first = DropBrace(100);
        ASSERT_EQ(StaffsOf(first).size(), 2u);
        // The second system a little below the first, as the brace tool
        // puts it under the pointer.
        cMObjBrace *second = DropBrace(first->GetBounds()->Bottom() + 40);
        ASSERT_EQ(StaffsOf(second).size(), 2u);
        auto staffYs = [&](cMObjBrace *system) {
            std::vector<int32_t> ys;
            for (StaffObject *staff : StaffsOf(system)) ys.push_back(staff->GetY());
            return ys;
        };
        const int32_t firstY = first->GetY(), firstHeight = first->GetHeight();
        const int32_t firstBottom = first->GetBounds()->Bottom();
        const int32_t gap = second->GetBounds()->Top() - firstBottom;
        ASSERT_GT(gap, 0);
        const std::vector<int32_t> firstYs = staffYs(first), secondYs = staffYs(second);
        const int32_t secondY = second->GetY();

        const int32_t px = first->GetX() + 200, py = StaffsOf(first)[1]->GetY() + d.belowBassTop;
        window->StoreMousePos(px, py);
        cPObjPoint *made = root->OnMouseDown(EditSession(), StaffObject::kClassId, px, py);
        root->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(StaffsOf(first).size(), 3u) << "the staff did not join the first system";
        EXPECT_EQ(StaffsOf(first)[2], made);
        EXPECT_EQ(StaffsOf(second).size(), 2u);
        // Clear of each other, the same distance apart as before.
        EXPECT_GT(second->GetBounds()->Top(), first->GetBounds()->Bottom());
        EXPECT_EQ(second->GetBounds()->Top() - first->GetBounds()->Bottom(), gap);
        EXPECT_GT(StaffsOf(second)[0]->GetY(), made->GetBounds()->Bottom());
        ExpectStaffsOnThePage();

        root->OnDocumentKey(EditSession(), kKeyUndo);
        EXPECT_EQ(StaffsOf(first).size(), 2u);
        EXPECT_EQ(staffYs(first), firstYs);
        EXPECT_EQ(first->GetY(), firstY);
        EXPECT_EQ(first->GetHeight(), firstHeight);
        EXPECT_EQ(first->GetBounds()->Bottom(), firstBottom);
        EXPECT_EQ(staffYs(second), secondYs);
        EXPECT_EQ(second->GetY(), secondY);
    }
}

// The staff tool let go above a system (off its top staff, which a click
// on it would take), its lines still over the system's top staff: the
// staff joins the system where it was let go, as its top
// staff, the staffs that were there move down by the system's staff
// distance, the system below moves down by what this one grew, and Ctrl+Z
// gives every staff its place back.  For systems of two and three staffs,
// the first of two systems and the second.
TEST_F(SystemsTest, AStaffDroppedAboveASystemJoinsItAsItsTopStaffAndCtrlZGivesTheRestBack) {
    const struct {
        const char *where;
        int32_t aboveTop;  // units above the system's top line
    } drops[] = {{"half a staff above", 12}, {"a staff's height above", 20}, {"a little less", 18}};
    for (const size_t count : {size_t(2), size_t(3)}) {
        for (const bool second : {false, true}) {
            for (const auto &d : drops) {
                SCOPED_TRACE(std::to_string(count) + " staffs, " + (second ? "second system, " : "first system, ") + d.where);
                score->Clear(0);
                EditSession().undo->Clear();
                std::vector<StaffObject *> staffs = DropSystem(100, count);
                cMObjBrace *first = dynamic_cast<cMObjBrace *>(staffs[0]->FindOwner(0, 0));
                ASSERT_NE(first, nullptr);
                cMObjBrace *other = DropBrace(first->GetBounds()->Bottom() + 60);
                cMObjBrace *target = second ? other : first;
                cMObjBrace *below = second ? nullptr : other;
                const std::vector<StaffObject *> before = StaffsOf(target);
                ASSERT_GE(before.size(), 2u);
                std::vector<int32_t> ys;
                for (StaffObject *s : before) ys.push_back(s->GetY());
                const int32_t distance = ys.back() - ys[ys.size() - 2];
                const int32_t top = ys.front(), belowY = below ? below->GetY() : 0;

                // As the tool lets a new staff go at the pointer (a press
                // there would take the staff under it).
                const int32_t px = target->GetX() + 200, py = top - d.aboveTop;
                window->StoreMousePos(px, py);
                auto *dropped = dynamic_cast<StaffObject *>(cPObjBase::NewById(StaffObject::kClassId));
                ASSERT_NE(dropped, nullptr);
                cPObjPoint *made = root->AddObject(EditSession(), dropped, px, py, PointWindowObject::kDragNew);
                root->OnMouseUp(EditSession());
                EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
                ASSERT_EQ(made, dropped);
                const std::vector<StaffObject *> after = StaffsOf(target);
                ASSERT_EQ(after.size(), before.size() + 1) << "the staff did not join the system";
                EXPECT_EQ(after.front(), made) << "the staff joined below the system";
                EXPECT_EQ(made->GetY(), top);
                for (size_t i = 0; i < before.size(); ++i) {
                    EXPECT_EQ(after[i + 1], before[i]);
                    EXPECT_EQ(before[i]->GetY(), ys[i] + distance) << "staff " << i;
                }
                EXPECT_EQ(target->GetY(), top);
                if (below) {
                    EXPECT_GT(below->GetBounds()->Top(), first->GetBounds()->Bottom());
                    EXPECT_EQ(below->GetY(), belowY + distance);
                }

                root->OnDocumentKey(EditSession(), kKeyUndo);
                const std::vector<StaffObject *> undone = StaffsOf(target);
                ASSERT_EQ(undone.size(), before.size());
                for (size_t i = 0; i < before.size(); ++i) {
                    EXPECT_EQ(undone[i], before[i]);
                    EXPECT_EQ(before[i]->GetY(), ys[i]) << "staff " << i << " after Ctrl+Z";
                }
                EXPECT_EQ(target->GetY(), top);
                if (below) { EXPECT_EQ(below->GetY(), belowY); }
            }
        }
    }
}

// A melody moved an octave down onto ledger lines, with lyrics entered under
// it, over a bass staff whose stems rise to its top: the syllables meet
// neither the bass staff's lines, nor its notes, nor its part's name.
TEST_F(SystemsTest, LyricsUnderAPianoSystemsTrebleStaffMeetNothingOfTheBassStaff) {
    cMObjBrace *brace = DropBrace(100);
    const std::vector<StaffObject *> staffs = StaffsOf(brace);
    ASSERT_EQ(staffs.size(), 2u);
    std::vector<cPObjPoint *> bass;
    const int32_t left = staffs[0]->GetContentLeft();
    // C4, D4, E4 under the treble staff; stems up from the bass staff's top
    // spaces beneath them.
    for (int32_t i = 0; i < 3; ++i) {
        PutOn(staffs[0], Note14Up::kClassId, left + 20 + 40 * i, staffs[0]->GetY() + (10 - i) * 3);
        bass.push_back(PutOn(staffs[1], Note14Up::kClassId, left + 20 + 40 * i, staffs[1]->GetY() + (1 + i) * 3));
    }
    score->EnterLyrics(u"Hap-py day");
    std::vector<cRectangl> syllables;
    for (uint16_t i = 0; i < staffs[0]->GetChildCount(); ++i)
        if (auto *sing = dynamic_cast<MusicSing *>(staffs[0]->GetChild(i))) syllables.push_back(*sing->GetBounds());
    ASSERT_EQ(syllables.size(), 3u);
    // What the device draws of the bass staff and of the system's names.
    window->ClearRecords();
    gDrawBudget = 1000;
    staffs[1]->Draw();
    brace->DrawGroupParts();
    std::vector<cRectangl> drawn;
    for (const sDrawRecord &r : window->Records()) {
        if (r.op == "DrawLine") {
            drawn.emplace_back(std::min(r.args[0], r.args[2]), std::min(r.args[1], r.args[3]),
                               std::abs(r.args[2] - r.args[0]) + 1, std::abs(r.args[3] - r.args[1]) + 1);
        } else if (r.op == "DrawChars" && r.text == u"Part 2") {
            const int32_t h = window->GetTextHeight(r.text.c_str(), r.font);
            drawn.emplace_back(r.args[0], r.args[1] - h, window->GetTextWidth(r.text.c_str(), r.font), h);
        }
    }
    for (cPObjPoint *note : bass) drawn.push_back(*note->GetBounds());
    ASSERT_GT(drawn.size(), 5u);
    for (const cRectangl &syllable : syllables)
        for (const cRectangl &box : drawn) {
            const bool apart = syllable.Bottom() < box.Top() || box.Bottom() < syllable.Top() ||
                               syllable.Right() < box.Left() || box.Right() < syllable.Left();
            EXPECT_TRUE(apart) << "a syllable at " << syllable.Left() << "," << syllable.Top() << " meets "
                               << box.Left() << "," << box.Top() << " " << box.Width() << "x" << box.Height();
        }
}
#endif

#if !defined(_WIN32)
// Format > Spacing with the staves box stacks a system's staffs, and the
// systems, leaving room for the part name drawn over each staff: a name
// meets nothing of the staff above it (its lines, its notes on ledger lines,
// the lyrics under it), nor its own staff's lines, nor the system above.
TEST_F(SystemsTest, SpacingTheStavesLeavesRoomForThePartNames) {
    const struct {
        const char *what;
        bool ledgerNotes;
        bool lyrics;
        int32_t gap;
        int16_t nameOffsetY;  // the name's baseline above the staff's top line
    } cases[] = {{"plain staffs", false, false, 1, -6},
                 {"ledger-line notes under the treble staff", true, false, 1, -6},
                 {"lyrics under the treble staff", false, true, 1, -6},
                 {"both, and the dialog's gap", true, true, 3, -6},
                 {"names set higher above their staffs", false, false, 1, -16},
                 {"names set higher, ledger-line notes and lyrics", true, true, 1, -20}};
    // The drawn boxes of a staff: its lines and its symbols.
    auto drawnOf = [this](StaffObject *staff) {
        window->ClearRecords();
        gDrawBudget = 1000;
        staff->Draw();
        std::vector<cRectangl> boxes;
        for (const sDrawRecord &r : window->Records())
            if (r.op == "DrawLine")
                boxes.emplace_back(std::min(r.args[0], r.args[2]), std::min(r.args[1], r.args[3]),
                                   std::abs(r.args[2] - r.args[0]) + 1, std::abs(r.args[3] - r.args[1]) + 1);
        for (uint16_t i = 0; i < staff->GetChildCount(); ++i)
            if (cPObjPoint *c = staff->GetChild(i)) boxes.push_back(*c->GetBounds());
        return boxes;
    };
    // The box of the part name the system draws for the staff.
    auto nameOf = [this](cMObjBrace *brace, StaffObject *staff) {
        window->ClearRecords();
        gDrawBudget = 1000;
        brace->DrawGroupParts();
        for (const sDrawRecord &r : window->Records())
            if (r.op == "DrawChars" && r.text == staff->TemplateOf()->name) {
                const int32_t h = window->GetTextHeight(r.text.c_str(), r.font);
                return cRectangl(r.args[0], r.args[1] - h, window->GetTextWidth(r.text.c_str(), r.font), h);
            }
        ADD_FAILURE() << "no name drawn";
        return cRectangl(0, 0, 0, 0);
    };
    auto apart = [](const cRectangl &a, const cRectangl &b) {
        return a.Bottom() < b.Top() || b.Bottom() < a.Top() || a.Right() < b.Left() || b.Right() < a.Left();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        score->Clear(0);
        std::vector<cMObjBrace *> systems{DropBrace(100), DropBrace(400)};
        for (cMObjBrace *brace : systems) {
            const std::vector<StaffObject *> staffs = StaffsOf(brace);
            ASSERT_EQ(staffs.size(), 2u);
            const int32_t left = staffs[0]->GetContentLeft();
            for (int32_t i = 0; i < 4; ++i) {
                // A3..C4 on ledger lines, or notes in the staff; stems up
                // from the bass staff's top spaces.
                PutOn(staffs[0], Note14Up::kClassId, left + 20 + 40 * i,
                      staffs[0]->GetY() + (c.ledgerNotes ? 12 - i % 3 : 4 + i) * 3);
                PutOn(staffs[1], Note14Up::kClassId, left + 20 + 40 * i, staffs[1]->GetY() + (1 + i) * 3);
            }
        }
        for (int32_t i = 0; i < gStaffTemplates->Count(); ++i) gStaffTemplates->At(i)->nameOffsetY = c.nameOffsetY;
        if (c.lyrics) score->EnterLyrics(u"Hap-py day now\nHap-py day now");
        score->SendCondense(kFailed, c.gap, nullptr);
        StaffObject *above = nullptr;
        for (cMObjBrace *brace : systems) {
            for (StaffObject *staff : StaffsOf(brace)) {
                const cRectangl name = nameOf(brace, staff);
                std::vector<cRectangl> boxes;
                // Its own staff's lines.
                for (const cRectangl &box : drawnOf(staff))
                    if (box.Height() == 1 && box.Width() > 100) boxes.push_back(box);
                if (above)
                    for (const cRectangl &box : drawnOf(above)) boxes.push_back(box);
                for (const cRectangl &box : boxes)
                    EXPECT_TRUE(apart(name, box))
                        << staff->TemplateOf()->name.size() << "-letter name at " << name.Left() << "," << name.Top()
                        << " " << name.Width() << "x" << name.Height() << " meets " << box.Left() << "," << box.Top()
                        << " " << box.Width() << "x" << box.Height();
                // Nothing above the score's top.
                EXPECT_GE(name.Top(), score->GetY());
                above = staff;
            }
        }
    }
}
#endif

TEST_F(SystemsTest, ASystemAnswersTheStaffQuestionsOverItsStaffsAndKeepsItsBarLines) {
    cMObjBrace *brace = DropBrace(100);
    const std::vector<StaffObject *> staffs = StaffsOf(brace);
    ASSERT_EQ(staffs.size(), 2u);
    // A bar line dropped on the system runs through it: the brace keeps it
    // at the system's top line.
    auto *bar = new Bar;
    bar->SetPosition(brace->GetX() + 200, staffs[1]->GetY() + 4);
    ASSERT_TRUE(score->InsertChild(bar));
    EXPECT_EQ(bar->FindOwner(0, 0), brace);
    EXPECT_EQ(bar->GetY(), brace->GetTopLineY());
    // A sign dropped after it belongs to its measure.
    auto *segno = new Sign1;
    segno->SetPosition(bar->GetX() + 20, brace->GetY() - 20);
    ASSERT_TRUE(score->InsertChild(segno));
    EXPECT_EQ(segno->FindOwner(0, 0), bar);
    // The latest symbol in x over the staffs and the system's bar lines.
    cPObjPoint *early = Put(staffs[0], Note14::kClassId, brace->GetX() + 100, 10);
    EXPECT_EQ(brace->FindLastOfKind(0, 0), bar);
    cPObjPoint *late = Put(staffs[1], Note14::kClassId, brace->GetX() + 300, 4);
    EXPECT_EQ(brace->FindLastOfKind(0, 0), late);
    ASSERT_NE(early, nullptr);
    // Every staff takes a time signature; the last staff's is the answer.
    cPObjPoint *time = brace->InsertTimeSignature(brace->GetX() + 250, 3, 2);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->FindOwner(0, 0), staffs[1]);
    EXPECT_EQ(staffs[0]->CountOfKind(0, kTypeTime), 1);
    // The music played through the system's bar line in both staffs.
    EXPECT_EQ(PlayedNotes().size(), 2u);
    // Clearing takes the bar lines and the staffs' music; the staffs stay.
    brace->ClearStaffs();
    EXPECT_EQ(brace->GetChildCount(), 2);
    EXPECT_EQ(staffs[0]->GetChildCount(), 0);
    EXPECT_EQ(staffs[1]->GetChildCount(), 0);
    EXPECT_EQ(brace->FindLastOfKind(0, 0), nullptr);
}

// The export and the import's walk ask a system for its first bar line
// before each staff: the answer follows the bar lines as they come and go,
// and a reopened system finds its own.
TEST_F(SystemsTest, ASystemFindsItsFirstBarLineAsBarLinesComeAndGo) {
    cMObjBrace *brace = DropBrace(100);
    StaffObject *upper = StaffsOf(brace)[0];
    EXPECT_EQ(brace->FirstChildOfKind(0, kTypeBar), nullptr);
    // Bar lines dropped on the system, as the palette drops them.
    auto dropBar = [&](int32_t px) {
        auto *bar = new Bar;
        bar->SetPosition(px, upper->GetY() + 4);
        EXPECT_TRUE(score->InsertChild(bar));
        return bar;
    };
    cPObjPoint *first = dropBar(upper->GetContentLeft() + 200);
    cPObjPoint *second = dropBar(upper->GetContentLeft() + 400);
    ASSERT_EQ(first->FindOwner(0, 0), brace);
    ASSERT_EQ(second->FindOwner(0, 0), brace);
    EXPECT_EQ(brace->FirstChildOfKind(0, kTypeBar), first);
    delete first->Detach(0);
    EXPECT_EQ(brace->FirstChildOfKind(0, kTypeBar), second);
    // A bar line taken out and put back, as a move does.
    cPObjPoint *moved = second->Detach(0);
    EXPECT_EQ(brace->FirstChildOfKind(0, kTypeBar), nullptr);
    ASSERT_TRUE(score->InsertChild(moved));
    EXPECT_EQ(brace->FirstChildOfKind(0, kTypeBar), moved);

    const std::u16string folder = test::MakeTempFolder("systems_bars");
    const std::u16string path = folder + u"bars.pmr";
    ASSERT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
    score->Clear(0);
    ASSERT_EQ(root->LoadFile(path.c_str()), 0);
    test::RemoveTree(folder);
    auto *reopened = dynamic_cast<cMObjBrace *>(score->FirstChildOfKind(cMObjBrace::kClassId, 0));
    ASSERT_NE(reopened, nullptr);
    cPObjPoint *bar = reopened->FirstChildOfKind(0, kTypeBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetTypeId(), Bar::kClassId);
    reopened->ClearStaffs();
    EXPECT_EQ(reopened->FirstChildOfKind(0, kTypeBar), nullptr);
}

// A symbol that counts the hiding commands that reach it and the times its
// area is asked for.
class cHideCounter : public cPObjPoint {
public:
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override {
        if (commandId == kCmdStaffHide) ++heard;
        return cPObjPoint::OnCommand(commandId, mask, record);
    }
    cRectangl *GetBounds() override {
        ++boundsAsked;
        return cPObjPoint::GetBounds();
    }
    int heard = 0;
    int boundsAsked = 0;
};

// A probe put on each of the staffs, right of its start; the probes, one a
// staff, or fewer where a staff took none.
std::vector<cHideCounter *> ProbeEach(const std::vector<StaffObject *> &staffs) {
    std::vector<cHideCounter *> probes;
    for (StaffObject *staff : staffs) {
        auto probe = std::make_unique<cHideCounter>();
        probe->SetPosition(staff->GetContentLeft() + 40, staff->GetY());
        if (!staff->InsertChild(probe.get())) break;
        probes.push_back(probe.release());
    }
    return probes;
}

// Hiding parts, showing them again and taking the parts' margins walk the
// systems and the staffs, never the music on a staff: an opened file takes
// that walk, and a score's music is most of what it holds.
TEST_F(SystemsTest, HidingPartsWalksTheStaffsButNotTheirMusic) {
    const std::vector<StaffObject *> staffs = SystemAndAStaff();
    ASSERT_EQ(staffs.size(), 3u);
    const std::vector<cHideCounter *> probes = ProbeEach(staffs);
    ASSERT_EQ(probes.size(), staffs.size());
    using sHide = cMusicBase::sCmdStfHide;
    const int32_t flagsOf[] = {sHide::kApplyTemplate, sHide::kCollapseHidden, sHide::kApplyTemplate | sHide::kCollapseHidden, 0};
    int32_t width = 3000;
    for (const int32_t flags : flagsOf) {
        SCOPED_TRACE(flags);
        width += 250;
        for (int32_t i = 0; i < gStaffTemplates->Count(); ++i) gStaffTemplates->At(i)->width = width;
        ASSERT_GE(SendStaffHide(score, flags), 0);
        for (cHideCounter *probe : probes) EXPECT_EQ(probe->heard, 0);
        // The staffs themselves heard it.
        if (flags & sHide::kApplyTemplate) {
            for (StaffObject *staff : staffs)
                EXPECT_EQ(staff->GetSizeWidth(), gStaffTemplates->At(0)->WidthUnits());
        }
    }
}

// Every opened file has its staffs take their parts' margins and widths.
// A staff already standing there changes nothing on screen, and its area,
// the union of its music's, is not asked for: that would walk the whole
// score.  A staff that moves or widens has its area redrawn.
TEST_F(SystemsTest, TakingThePartsMarginsAsksNoMusicForItsAreaWhereNoStaffChanges) {
    const std::vector<StaffObject *> staffs = SystemAndAStaff();
    ASSERT_EQ(staffs.size(), 3u);
    const std::vector<cHideCounter *> probes = ProbeEach(staffs);
    ASSERT_EQ(probes.size(), staffs.size());
    using sHide = cMusicBase::sCmdStfHide;
    // The staffs take their parts' set-up once.
    ASSERT_GE(SendStaffHide(score, sHide::kApplyTemplate), 0);
    const struct {
        const char *what;
        int32_t flags;
        int32_t widen;  // the parts' new width beyond the present one
    } cases[] = {
        {"the margins again", sHide::kApplyTemplate, 0},
        {"hidden parts collapsed, none hidden", sHide::kCollapseHidden, 0},
        {"both", sHide::kApplyTemplate | sHide::kCollapseHidden, 0},
        {"the parts widened", sHide::kApplyTemplate, 250},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t i = 0; i < gStaffTemplates->Count(); ++i) gStaffTemplates->At(i)->width += c.widen;
        for (cHideCounter *probe : probes) probe->boundsAsked = 0;
        cPObjBase::ClearRedrawArea();
        cPObjBase::ClearOwnerRedrawArea();
        ASSERT_GE(SendStaffHide(score, c.flags), 0);
        const cRectangl before = *cPObjBase::GetRedrawArea();
        const cRectangl after = *cPObjBase::GetOwnerRedrawArea();
        if (c.widen == 0) {
            for (cHideCounter *probe : probes) EXPECT_EQ(probe->boundsAsked, 0);
            EXPECT_TRUE(before.IsEmpty());
            EXPECT_TRUE(after.IsEmpty());
            continue;
        }
        // Each staff's area before and after it widened is redrawn.
        for (StaffObject *staff : staffs) {
            EXPECT_EQ(staff->GetSizeWidth(), gStaffTemplates->At(0)->WidthUnits());
            const cRectangl area = *staff->GetBounds();
            EXPECT_TRUE(after.Contains(area)) << "the staff at " << staff->GetY();
        }
        EXPECT_FALSE(before.IsEmpty());
    }
}

TEST_F(SystemsTest, BringingHiddenPartsBackPutsTheSystemAtItsFirstStaffsStoredPlace) {
    cMObjBrace *brace = DropBrace(100);
    const std::vector<StaffObject *> staffs = StaffsOf(brace);
    ASSERT_EQ(staffs.size(), 2u);
    gStaffTemplates->At(0)->visible = 0;
    cMusicBase::sCmdStfHide collapse(cMusicBase::sCmdStfHide::kCollapseHidden);
    brace->OnCommand(kCmdStaffHide, nullptr, &collapse);
    ASSERT_TRUE(gScoreStaffFlags & kScoreHiddenPart);
    ASSERT_EQ(staffs[0]->GetStoredY(), 100);
    // The hidden first staff no longer makes the system's top.
    EXPECT_EQ(brace->GetTopLineY(), staffs[1]->GetY());
    EXPECT_EQ(brace->GetY(), staffs[1]->GetY());
    brace->MoveXY(0, 40);
    cMusicBase::sCmdStfHide restore(0);
    gStaffTemplates->At(0)->visible = 1;
    brace->OnCommand(kCmdStaffHide, nullptr, &restore);
    EXPECT_EQ(staffs[0]->GetY(), 100);
    EXPECT_EQ(brace->GetY(), 100);
}

TEST_F(SystemsTest, ASystemSurvivesTheFileAndTheTextForm) {
    const std::u16string folder = test::MakeTempFolder("systems_trip");
    cMObjBrace *brace = DropBrace(100);
    std::vector<StaffObject *> staffs = StaffsOf(brace);
    ASSERT_EQ(staffs.size(), 2u);
    Put(staffs[0], Note14::kClassId, brace->GetX() + 100, 10);
    Put(staffs[1], Note12::kClassId, brace->GetX() + 100, 4);
    auto *bar = new Bar;
    bar->SetPosition(brace->GetX() + 200, 100);
    ASSERT_TRUE(brace->InsertChild(bar));
    const int32_t width = brace->GetSizeWidth();
    const std::vector<std::string> played = PlayedNotes();
    auto loadedBrace = [this]() -> cMObjBrace * {
        for (uint16_t i = 0; i < score->GetChildCount(); ++i)
            if (auto *b = dynamic_cast<cMObjBrace *>(score->GetChild(i))) return b;
        return nullptr;
    };
    auto save = [&](const char16_t *name) {
        const std::u16string path = folder + name;
        EXPECT_EQ(cPObjPoint::SaveFile(score, path.c_str(), nullptr), 0);
        return test::ReadFileBytes(path);
    };
    const std::string first = save(u"first.pmr");
    ASSERT_EQ(score->LoadFile((folder + u"first.pmr").c_str()), 0);
    cMObjBrace *loaded = loadedBrace();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->CountStaffs(), 2);
    EXPECT_EQ(loaded->GetSizeWidth(), width);
    EXPECT_EQ(loaded->CountOfKind(Bar::kClassId, 0), 1);
    EXPECT_EQ(PlayedNotes(), played);
    const std::string second = save(u"second.pmr");
    EXPECT_EQ(save(u"third.pmr"), second);

    const std::u16string text = folder + u"trip.txt";
    ASSERT_EQ(score->ExportTextFile(text.c_str(), nullptr), RC_OK);
    const std::string exported = test::ReadFileBytes(text);
    EXPECT_NE(exported.find("Brace"), std::string::npos);
    ASSERT_EQ(score->LoadFile(text.c_str()), 0);
    ASSERT_NE(loadedBrace(), nullptr);
    EXPECT_EQ(loadedBrace()->CountStaffs(), 2);
    EXPECT_EQ(PlayedNotes(), played);
    const std::u16string again = folder + u"again.txt";
    ASSERT_EQ(score->ExportTextFile(again.c_str(), nullptr), RC_OK);
    // The same text after the header, which names the score's file.
    auto body = [](const std::string &text) { return text.substr(std::min(text.size(), text.find("[symbols]"))); };
    EXPECT_EQ(body(test::ReadFileBytes(again)), body(exported));
    test::RemoveTree(folder);
}

TEST_F(SystemsTest, AnEmptiedSystemReportsItselfEmpty) {
    cMObjBrace *brace = DropBrace(100);
    EXPECT_EQ(brace->CheckNotEmpty(), 0);
    for (StaffObject *staff : StaffsOf(brace)) delete staff->Detach(0);
    EXPECT_EQ(brace->CheckNotEmpty(), kFailed);
}

// ---- Export ---------------------------------------------------------------------------------

TEST_F(SystemsTest, TheStaffsOfASystemStartTogetherAndTheNextSystemAfterTheLongest) {
    struct sCase {
        const char *name;
        int upperQuarters;  // quarters in the first staff
        int lowerHalves;    // halves in the second
    };
    const sCase cases[] = {{"upper longer", 3, 1}, {"lower longer", 1, 2}, {"equal", 2, 1}};
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        score->Clear(0);
        cMObjBrace *brace = DropBrace(100);
        const std::vector<StaffObject *> staffs = StaffsOf(brace);
        ASSERT_EQ(staffs.size(), 2u);
        for (int i = 0; i < c.upperQuarters; ++i) Put(staffs[0], Note14::kClassId, 100 + 30 * i, 10);
        for (int i = 0; i < c.lowerHalves; ++i) Put(staffs[1], Note12::kClassId, 100 + 60 * i, 4);
        cMObjBrace *next = DropBrace(400);
        Put(StaffsOf(next)[0], Note14::kClassId, 100, 3);
        const std::vector<std::string> notes = PlayedNotes();
        ASSERT_EQ(notes.size(), size_t(c.upperQuarters + c.lowerHalves + 1));
        // Both staffs begin at tick 0.
        EXPECT_EQ(Start(notes[0]), 0);
        EXPECT_EQ(Start(notes[c.upperQuarters]), 0);
        const int32_t longest = std::max(c.upperQuarters * 480, c.lowerHalves * 960);
        EXPECT_EQ(Start(notes.back()), longest);
    }
}

// A repeat whose left repeat bar stands in one system and whose right
// repeat bar closes the next: every staff plays the stretch again, whichever
// staff holds the bar lines and wherever in the first system the stretch
// starts (at its start, or at its end as a reflow leaves it).
TEST_F(SystemsTest, AStretchRepeatedAcrossTwoSystemsPlaysAgainInEveryStaff) {
    for (const size_t count : {size_t(2), size_t(3)})
        for (const bool holderIsLast : {false, true})
            for (const bool atEnd : {false, true}) {
                SCOPED_TRACE(std::to_string(count) + " staffs, bars in the " + (holderIsLast ? "last" : "first") +
                             " staff, the repeat starting at the system's " + (atEnd ? "end" : "start"));
                score->Clear(0);
                const std::vector<StaffObject *> first = DropSystem(100, count);
                ASSERT_EQ(first.size(), count);
                const std::vector<StaffObject *> second = DropSystem(100 + 100 * int32_t(count), count);
                ASSERT_EQ(second.size(), count);
                const size_t holder = holderIsLast ? count - 1 : 0;
                for (size_t i = 0; i < count; ++i) {
                    Put(first[i], Note12::kClassId, 150, 4);
                    Put(second[i], Note12::kClassId, 150, 4);
                }
                StaffObject *opening = first[holder];
                ASSERT_LT(opening->GetContentLeft() + 10, 140);
                Put(opening, BarLeftRepeat::kClassId, atEnd ? 250 : opening->GetContentLeft() + 10, 0);
                Put(second[holder], BarRightRepeat::kClassId, 250, 0);
                // Each staff's half of the first system once (twice when
                // the stretch starts there), of the second twice.
                const std::vector<std::string> notes = PlayedNotes();
                std::string shown;
                for (const std::string &n : notes) shown += n + "; ";
                EXPECT_EQ(notes.size(), count * (atEnd ? 3 : 4)) << shown;
            }
}

// A first ending marked on one staff of a system, every staff with bar
// lines of its own: the bracket stands over the system, so every staff
// skips the first ending on the second time and the staffs stay in step.
// The piece is "A | 1. B :| 2. C | D" (from the start or from a left
// repeat before A), played A B A C D; each class that closes a repeat, in
// systems of two and three staffs, the mark on the first or the last
// staff, and the measures in one system, or the line broken after A (the
// mark closing the first system) or after B (the repeat closing it).
TEST_F(SystemsTest, AFirstEndingMarkedOnOneStaffOfASystemIsSkippedInEveryStaff) {
    constexpr int kMeasures = 4;
    const std::vector<int> order = {0, 1, 0, 2, 3};
    for (const int16_t closing : {BarRightRepeat::kClassId, BarDoubleRepeat::kClassId})
        for (const bool leftRepeat : {false, true})
            for (const size_t count : {size_t(2), size_t(3)})
                for (const bool markOnLast : {false, true})
                    for (const int firstSystem : {kMeasures, 1, 2}) {
                        SCOPED_TRACE("closing class " + std::to_string(closing) + (leftRepeat ? ", left repeat" : "") +
                                     ", " + std::to_string(count) + " staffs, the mark on the " +
                                     (markOnLast ? "last" : "first") + " staff, " + std::to_string(firstSystem) +
                                     " measure(s) in the first system");
                        const size_t marked = markOnLast ? count - 1 : 0;
                        BuildMeasures(count, kMeasures, firstSystem,
                                      [&](StaffObject *staff, size_t k, int m, int32_t barX) {
                                          if (m == 0 && leftRepeat) {
                                              ASSERT_NE(Put(staff, BarLeftRepeat::kClassId, staff->GetContentLeft() + 5, 0),
                                                        nullptr);
                                          }
                                          ASSERT_NE(Put(staff, m == 1 ? closing : Bar::kClassId, barX, 0), nullptr);
                                          if (m == 0 && k == marked) {
                                              ASSERT_NE(Put(staff, RepeatEnding12::kClassId, barX, -4), nullptr);
                                          }
                                      });
                        if (HasFatalFailure()) return;
                        ExpectMeasuresPlayedInOrder(kMeasures, order);
                    }
}

// The navigation marks over one staff of a system, every staff with bar
// lines of its own: a musician reads them for the whole system, so every
// staff jumps, stops and takes the coda where the marked staff does.  Each
// jump with the segno, Fine or coda it needs, all on the first or the last
// of two or three staffs, the piece in one system or broken after its
// second measure; and the marks over every staff, where a jump from a
// segno in an earlier system replays each staff into the next.  A jump
// before the last measure: a plain one replays to the end, an al-Fine one
// stops after the Fine and the walk goes on after the jump's bar line.
TEST_F(SystemsTest, ANavigationMarkOverOneStaffOfASystemActsForEveryStaff) {
    struct sCase {
        const char *name;
        int measures;
        // The marks by the measure whose closing bar line holds them.
        std::map<int, int16_t> marks;
        std::vector<int> order;
    };
    const sCase cases[] = {
        {"D.C.", 3, {{1, TextDC::kClassId}}, {0, 1, 0, 1, 2}},
        {"D.S.", 4, {{0, Sign1::kClassId}, {2, TextDS::kClassId}}, {0, 1, 2, 1, 2, 3}},
        {"D.S. from the second segno", 4, {{0, Sign2::kClassId}, {2, TextDS::kClassId}}, {0, 1, 2, 1, 2, 3}},
        {"D.C. al Fine", 3, {{1, TextFine::kClassId}, {2, TextDCFine::kClassId}}, {0, 1, 2, 0, 1}},
        {"D.S. al Fine", 4, {{0, Sign1::kClassId}, {2, TextFine::kClassId}, {3, TextDSFine::kClassId}}, {0, 1, 2, 3, 1, 2}},
        {"D.C. al Coda", 3, {{0, Coda::kClassId}, {1, TextDCCoda::kClassId}}, {0, 1, 0, 2}},
        {"D.S. al Coda", 4, {{0, Sign1::kClassId}, {1, Coda::kClassId}, {2, TextDSCoda::kClassId}}, {0, 1, 2, 1, 3}},
        {"D.C. al Fine before the last measure", 4, {{1, TextFine::kClassId}, {2, TextDCFine::kClassId}}, {0, 1, 2, 0, 1, 3}},
        {"D.S. al Fine before the last measure", 5, {{0, Sign1::kClassId}, {2, TextFine::kClassId}, {3, TextDSFine::kClassId}}, {0, 1, 2, 3, 1, 2, 4}},
        {"D.C. before the last measure", 3, {{1, TextDC::kClassId}}, {0, 1, 0, 1, 2}},
    };
    for (const sCase &c : cases)
        for (const size_t count : {size_t(2), size_t(3)})
            for (const char *on : {"first", "last", "every"})
                for (const bool broken : {false, true}) {
                    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(count) + " staffs, the marks on the " + on +
                                 " staff" + (broken ? ", two systems" : ""));
                    const std::string where = on;
                    BuildMeasures(count, c.measures, broken ? 2 : c.measures,
                                  [&](StaffObject *staff, size_t k, int m, int32_t barX) {
                                      ASSERT_NE(Put(staff, Bar::kClassId, barX, 0), nullptr);
                                      const auto mark = c.marks.find(m);
                                      const bool marked = where == "every" || k == (where == "last" ? count - 1 : 0);
                                      if (marked && mark != c.marks.end()) {
                                          ASSERT_NE(Put(staff, mark->second, barX, -4), nullptr);
                                      }
                                  });
                    if (HasFatalFailure()) return;
                    ExpectMeasuresPlayedInOrder(c.measures, c.order);
                }
}

TEST_F(SystemsTest, AWalkOfASystemBegunTwiceOrEndedWithoutBeginningIsReported) {
    cMObjBrace *brace = DropBrace(100);
    const std::vector<StaffObject *> staffs = StaffsOf(brace);
    ASSERT_EQ(staffs.size(), 2u);
    test::LogCapture log("systems_walk_log");
    cMusicBase::sCmdExport record;
    void *state = nullptr;
    brace->CommandToChild(kCmdExport, nullptr, &record, staffs[0], nullptr, &state);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(log.Text().find("File Export"), std::string::npos);
    // Begun again while the first walk's record is there.
    brace->CommandToChild(kCmdExport, nullptr, &record, staffs[0], nullptr, &state);
    EXPECT_NE(log.Text().find("File Export"), std::string::npos);
    brace->CommandToChild(kCmdExport, nullptr, &record, nullptr, staffs[1], &state);
    EXPECT_EQ(state, nullptr);
    const size_t reported = log.Text().size();
    // Ended without a record.
    brace->CommandToChild(kCmdExport, nullptr, &record, nullptr, staffs[1], &state);
    EXPECT_GT(log.Text().size(), reported);
    EXPECT_EQ(state, nullptr);
}

// ---- Re-spacing -------------------------------------------------------------------------------

TEST_F(SystemsTest, AChordAndAHalfNoteOfOneTimeInTwoStaffsShareAColumnAfterRespacing) {
    cMObjBrace *brace = DropBrace(100);
    const std::vector<StaffObject *> staffs = StaffsOf(brace);
    ASSERT_EQ(staffs.size(), 2u);
    Put(staffs[0], Note14::kClassId, 120, 10);
    Put(staffs[0], Note14::kClassId, 120, 6);
    cPObjPoint *half = Put(staffs[1], Note12::kClassId, 121, 4);
    cPObjPoint *after1 = Put(staffs[0], Note14::kClassId, 300, 10);
    cPObjPoint *after2 = Put(staffs[1], Note14::kClassId, 302, 4);
    cPObjPoint *later = Put(staffs[1], Note14::kClassId, 420, 4);
    ASSERT_TRUE(half && after1 && after2 && later);
    cMusicBase::MakeChords(root.get(), nullptr);
    NoteChordObject *chord = nullptr;
    for (uint16_t i = 0; i < staffs[0]->GetChildCount() && !chord; ++i)
        chord = dynamic_cast<NoteChordObject *>(staffs[0]->GetChild(i));
    ASSERT_NE(chord, nullptr);
    ASSERT_EQ(chord->GetChildCount(), 2);
    const int32_t offset = half->GetX() - chord->GetX();

    score->SendCondense(10, kFailed, nullptr);
    // One column: the chord and the half note keep their places to each
    // other, wherever the column went.
    EXPECT_EQ(half->GetX() - chord->GetX(), offset);
    // The next symbols of both staffs follow in the next column, at the gap
    // after the widest of the first.
    EXPECT_LT(after1->GetX(), 300);
    EXPECT_GE(after1->GetBounds()->Left() - std::max(chord->GetBounds()->Right(), half->GetBounds()->Right()), 10);
    EXPECT_EQ(after2->GetX() - after1->GetX(), 2);
    // A symbol of one staff alone makes a column of its own.
    EXPECT_LT(later->GetX(), 420);
    EXPECT_GE(later->GetBounds()->Left() - std::max(after1->GetBounds()->Right(), after2->GetBounds()->Right()), 10);
}

// The staves box moves the first system up or down to stand the gap below
// the score's top, by its top as it stood: measured over what it holds (its
// staffs and their symbols, a hidden part left out), wherever the systems
// were dropped.  The first staff holds the system's top in each case.
TEST_F(SystemsTest, TheStavesBoxStandsTheFirstSystemTheGapBelowTheScoresTop) {
    const struct {
        const char *what;
        int32_t firstSteps, secondSteps;  // a note this many steps below each staff's top line
        bool secondPartHidden;
        int32_t top, gap;
    } cases[] = {{"staffs of notes within their lines", 4, 4, false, 100, 3},
                 {"a note on ledger lines high above the first staff", -12, 4, false, 100, 3},
                 {"the same, the system dropped high up", -12, 4, false, 20, 10},
                 {"a hidden second part, its note far above the first staff", 4, -40, true, 100, 3},
                 {"the same, the system dropped far down", -12, -40, true, 500, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        score->Clear(0);
        const std::vector<StaffObject *> first = DropSystem(c.top, 2);
        const std::vector<StaffObject *> second = DropSystem(c.top + 400, 2);
        ASSERT_EQ(first.size(), 2u);
        ASSERT_EQ(second.size(), 2u);
        for (const std::vector<StaffObject *> *staffs : {&first, &second}) {
            Put((*staffs)[0], Note14::kClassId, 150, c.firstSteps);
            Put((*staffs)[1], Note14::kClassId, 150, c.secondSteps);
        }
        gStaffTemplates->At(1)->visible = c.secondPartHidden ? 0 : 1;
        if (c.secondPartHidden) gScoreStaffFlags |= kScoreHiddenPart;
        auto *system = dynamic_cast<cMObjBrace *>(first[0]->FindOwner(0, 0));
        ASSERT_NE(system, nullptr);
        score->SendCondense(kFailed, c.gap, nullptr);
        EXPECT_EQ(system->GetBounds()->Top(), score->GetY() + c.gap);
        EXPECT_EQ(first[0]->GetBounds()->Top(), score->GetY() + c.gap);
    }
}

// Both boxes run the pass along the staffs and then the one that stacks the
// systems: the second must start from the systems' own places, whatever the
// first left in the record.
TEST_F(SystemsTest, SpacingWithBothBoxesStacksTheSystemsAsTheStavesBoxAloneAndKeepsTheMusic) {
    for (int staffCount : {2, 3}) {
        SCOPED_TRACE(staffCount);
        // Two systems, one note on each staff.
        auto build = [&] {
            score->Clear(0);
            for (int32_t top : {100, 400})
                for (StaffObject *staff : DropSystem(top, size_t(staffCount))) Put(staff, Note14::kClassId, 150, 6);
        };
        auto staffYs = [&] {
            std::vector<int32_t> ys;
            for (int32_t i = 0; i < score->GetChildCount(); ++i)
                if (auto *brace = dynamic_cast<cMObjBrace *>(score->GetChild(i)))
                    for (StaffObject *staff : StaffsOf(brace)) ys.push_back(staff->GetY());
            return ys;
        };
        build();
        score->SendCondense(3, kFailed, nullptr);
        score->SendCondense(kFailed, 3, nullptr);
        const std::vector<int32_t> expected = staffYs();
        // The second system's note goes back up into the first.
        ASSERT_EQ(expected.size(), size_t(staffCount));

        build();
        const std::vector<std::string> played = SortedCsvRows();
        score->SendCondense(3, 3, nullptr);
        const std::vector<int32_t> ys = staffYs();
        EXPECT_EQ(ys, expected);
        for (int32_t y : ys) EXPECT_GE(y, score->GetY());
        EXPECT_EQ(SortedCsvRows(), played);
    }
}

// Re-spacing moves symbols and never changes what the score plays: each
// score, built with the tools as a user builds it, exports the same list
// after Format > Spacing with either box or both, keeps every symbol, lists
// every staff's members in x order, and is saved, opened and saved again to
// the same bytes.
TEST_F(SystemsTest, SpacingKeepsWhatEveryKindOfScorePlaysAndItsSymbolsInOrder) {
    constexpr int16_t kEighth = Note18::kClassId, kQuarter = Note14::kClassId;
    const struct {
        const char *name;
        std::function<void()> build;
    } scores[] = {
        {"beamed eighths",
         [&] {
             Line(TrebleStaff(100), kEighth, 30, 16, 30, 8);
             cMusicBase::MakeBeams(root.get(), 479, 2, 960, nullptr);
         }},
        {"ties",
         [&] {
             const std::vector<cPObjPoint *> n = Line(TrebleStaff(100), kQuarter, 30, 8, 40, 4);
             UseTool(cTieBeg::kClassId, {n[0], n[1]});
             UseTool(cTieBeg::kClassId, {n[3], n[4]});
         }},
        {"tuplets",
         [&] {
             const std::vector<cPObjPoint *> n = Line(TrebleStaff(100), kEighth, 30, 12, 30, 6);
             UseTool(cTupletBeg::kClassId, {n[0], n[1], n[2]});
             UseTool(cTupletBeg::kClassId, {n[6], n[7], n[8]});
         }},
        {"grace groups",
         [&] {
             const std::vector<cPObjPoint *> n = Line(TrebleStaff(100), kQuarter, 30, 8, 40, 4);
             UseTool(cGraceNote::kClassId, {n[1]});
             UseTool(cGraceNote::kClassId, {n[5]});
         }},
        {"chords",
         [&] {
             StaffObject *staff = TrebleStaff(100);
             const std::vector<cPObjPoint *> n = Line(staff, kQuarter, 30, 8, 40, 4);
             Put(staff, kQuarter, n[2]->GetX(), 2);
             Put(staff, kQuarter, n[5]->GetX(), 3);
             cMusicBase::MakeChords(root.get(), nullptr);
         }},
        {"attachments",
         [&] {
             const std::vector<cPObjPoint *> n = Line(TrebleStaff(100), kQuarter, 30, 8, 40, 4);
             UseTool(ArticDotObject::kClassId, {n[0]});
             UseTool(ArticDotObject::kClassId, {n[4]});
         }},
        {"repeats",
         [&] {
             StaffObject *staff = TrebleStaff(100);
             Put(staff, BarLeftRepeat::kClassId, staff->GetContentLeft() + 22, 0);
             const std::vector<cPObjPoint *> n = Line(staff, kQuarter, 40, 4, 40, 8);
             Put(staff, BarRightRepeat::kClassId, n.back()->GetX() + 20, 0);
             Line(staff, kQuarter, n.back()->GetX() + 40 - staff->GetContentLeft(), 4, 40, 4);
         }},
        {"texts",
         [&] {
             StaffObject *staff = TrebleStaff(100);
             const std::vector<cPObjPoint *> n = Line(staff, kQuarter, 30, 8, 40, 4);
             PutOn(staff, MusicSing::kClassId, n[0]->GetX(), staff->GetY() + 40);
             PutOn(staff, MusicSing::kClassId, n[1]->GetX(), staff->GetY() + 40);
             PutOn(staff, ChordText::kClassId, n[4]->GetX(), staff->GetY() - 20);
         }},
        {"two-staff system with beams and a tuplet",
         [&] {
             const std::vector<StaffObject *> staffs = DropSystem(100, 2);
             const std::vector<cPObjPoint *> upper = Line(staffs[0], kEighth, 30, 16, 30, 8);
             Line(staffs[1], kQuarter, 30, 8, 60, 4);
             // The tuplet first: Format > Beams turns stems by replacing
             // notes, so the pointers above do not outlive it.
             UseTool(cTupletBeg::kClassId, {upper[12], upper[13], upper[14]});
             cMusicBase::MakeBeams(root.get(), 479, 2, 960, nullptr);
         }},
        {"three-staff system",
         [&] {
             const std::vector<StaffObject *> staffs = DropSystem(100, 3);
             const std::vector<cPObjPoint *> top = Line(staffs[0], kQuarter, 30, 8, 40, 4);
             Line(staffs[1], Note12::kClassId, 30, 4, 80, 2);
             Line(staffs[2], kEighth, 30, 16, 20, 8);
             UseTool(cTieBeg::kClassId, {top[2], top[3]});
             UseTool(cGraceNote::kClassId, {top[5]});
         }},
    };
    const struct {
        const char *name;
        int32_t gapX, gapY;
    } boxes[] = {{"notes", 3, kFailed}, {"staves", kFailed, 3}, {"both", 3, 3}};
    const std::u16string folder = test::MakeTempFolder("systems_spacing");
    auto reopensTheSame = [&] { return ReopensTheSame(folder); };
    for (const auto &c : scores) {
        // What reopening keeps of a score is the files' own matter: the
        // spaced score must reopen as well as the score did as it was built.
        score->Clear(0);
        c.build();
        const bool reopened = reopensTheSame();
        for (const auto &box : boxes) {
            SCOPED_TRACE(std::string(c.name) + ", " + box.name);
            score->Clear(0);
            c.build();
            const std::string csv = CsvList();
            ASSERT_GT(test::SplitLines(csv).size(), 2u) << "the score plays";
            const std::map<int16_t, int> counts = ClassCounts();
            score->SendCondense(box.gapX, box.gapY, nullptr);
            EXPECT_EQ(CsvList(), csv);
            EXPECT_EQ(ClassCounts(), counts);
            ExpectStaffsInOrder();
            ExpectStaffsOnThePage();
            if (reopened) {
                EXPECT_TRUE(reopensTheSame()) << "save, open, save";
            }
        }
    }
    test::RemoveTree(folder);
}

// ---- Reflow ---------------------------------------------------------------------------------

class ReflowTest : public SystemsTest {
protected:
    StaffObject *FreeStaff(int32_t top) { return AddStaffAt(top); }
};

// A session that has made some 65,000 groups (Format > Beams and Spacing on
// a large score make them by the thousand) goes on giving each new group a
// serial of its own.  The serials wrapped: the beams copied as measures
// moved on took the serials of beams still in the score, and their links
// joined those (on a beamed piano of 160,000 notes Spacing moved a thousand
// notes to other times).  The counter starts near the wrap here instead.
TEST_F(ReflowTest, BeamsCopiedPastSixtyFiveThousandGroupsKeepTheMusicAsMeasuresMoveOn) {
    constexpr int16_t kEighth = Note18::kClassId, kQuarter = Note14::kClassId;
    for (const int32_t gapY : {int32_t(kFailed), 3}) {
        SCOPED_TRACE(gapY == kFailed ? "notes" : "both");
        score->Clear(0);
        cPObjBase::ResetPrototypes();
        // A piano of three lines of twenty measures, each far wider than its
        // staffs, the treble in eighths.
        for (int32_t line = 0, top = 100; line < 3; ++line, top += 300) {
            const std::vector<StaffObject *> staffs = StaffsOf(DropBrace(top));
            ASSERT_EQ(staffs.size(), 2u);
            Line(staffs[0], kEighth, 30, 20 * 8, 22, 8);
            Line(staffs[1], kQuarter, 30, 20 * 4, 44, 4);
        }
        cMusicBase::MakeBeams(root.get(), 479, 2, 960, nullptr);
        gDblEndSerial = 0xFFF0;
        const std::vector<std::string> played = SortedCsvRows();
        const std::map<int16_t, int> counts = ClassCounts();
        score->SendCondense(3, gapY, nullptr);
        EXPECT_EQ(SortedCsvRows(), played);
        EXPECT_EQ(ClassCounts(), counts);
        ExpectStaffsInOrder();
        // Every beam of the score has a serial of its own, which its links
        // carry.
        std::map<tDblEndSerial, int> serials;
        std::vector<cPObjOwnBase *> owners{score};
        while (!owners.empty()) {
            cPObjOwnBase *o = owners.back();
            owners.pop_back();
            for (uint16_t i = 0; i < o->GetChildSlots(); ++i) {
                auto *begin = dynamic_cast<cDblEnd *>(o->GetChild(i));
                if (begin) {
                    ++serials[begin->GetSerial()];
                    for (int16_t l = 0; l < begin->GetLinkCount(); ++l)
                        EXPECT_EQ(begin->GetLink(l)->GetSerial(), begin->GetSerial());
                } else if (auto *owner = dynamic_cast<cPObjOwnBase *>(o->GetChild(i))) {
                    if (IsStaffFamily(owner)) owners.push_back(owner);
                }
            }
        }
        ASSERT_FALSE(serials.empty());
        for (const auto &[serial, count] : serials) EXPECT_EQ(count, 1) << "serial " << serial;
        // Saved and opened, it plays the same: each link joins its own beam.
        const std::u16string folder = test::MakeTempFolder("systems_serials");
        ReopensTheSame(folder);
        EXPECT_EQ(SortedCsvRows(), played);
        EXPECT_EQ(ClassCounts(), counts);
        test::RemoveTree(folder);
    }
}

TEST_F(ReflowTest, NotesAfterTheLastBarLineThatOverflowGoToANewStaffBelow) {
    StaffObject *staff = FreeStaff(40);
    const int32_t right = staff->GetRight() + 1;
    Put(staff, Note14::kClassId, right - 200, 10);
    cPObjPoint *bar = Put(staff, Bar::kClassId, right - 150, 0);
    cPObjPoint *inside = Put(staff, Note14::kClassId, right - 100, 9);
    cPObjPoint *beyond = Put(staff, Note14::kClassId, right + 20, 8);
    ASSERT_TRUE(bar && inside && beyond);
    const int32_t bottom = staff->GetBounds()->Bottom();
    gDocumentFlags = 0;
    ASSERT_EQ(staff->PushOverflowToNext(false), 0);
    auto *made = dynamic_cast<StaffObject *>(staff->NextOfSameKind(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetY(), bottom + 30);
    EXPECT_EQ(made->GetX(), staff->GetX());
    EXPECT_EQ(made->GetSizeWidth(), staff->GetSizeWidth());
    EXPECT_EQ(made->GetTemplateIndex(), staff->GetTemplateIndex());
    // The whole measure after the bar line went, not only the note beyond
    // the edge.
    EXPECT_EQ(staff->CountOfKind(0, kTypeNote), 1);
    EXPECT_EQ(made->CountOfKind(0, kTypeNote), 2);
    EXPECT_TRUE(gDocumentFlags & kDocumentBarsChanged);
    // Nothing overflows now.
    EXPECT_EQ(staff->PushOverflowToNext(false), kFailed);
}

TEST_F(ReflowTest, PullingBackTakesWholeMeasuresOrWithoutBarLinesWhatFits) {
    struct sCase {
        const char *name;
        bool bars;
        bool force;
        int expectedMoved;
    };
    // The previous staff has room for some 100 units: two notes fit, the
    // third does not; the first measure holds one note, the first two
    // measures would not fit.
    const sCase cases[] = {{"bar lines: the first measure only", true, false, 1},
                           {"no bar lines: what fits", false, false, 2},
                           {"a first measure wider than the room stays", true, false, 0},
                           {"forced, it goes all the same", true, true, 3}};
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        score->Clear(0);
        StaffObject *upper = FreeStaff(40);
        StaffObject *lower = FreeStaff(200);
        const int32_t right = upper->GetRight() + 1;
        Put(upper, Note14::kClassId, right - 120, 10);
        const int32_t left = lower->GetContentLeft() + 10;
        const bool wide = c.expectedMoved == 0 || c.force;
        Put(lower, Note14::kClassId, left, 10);
        if (c.bars && !wide) Put(lower, Bar::kClassId, left + 20, 0);
        Put(lower, Note14::kClassId, left + 40, 9);
        Put(lower, Note14::kClassId, left + 100, 8);
        if (c.bars) Put(lower, Bar::kClassId, left + 130, 0);
        Put(lower, Note14::kClassId, left + 200, 7);
        gDocumentFlags = 0;
        ASSERT_EQ(lower->PullBackToPrevious(false, c.force), 0);
        EXPECT_EQ(upper->CountOfKind(0, kTypeNote), 1 + c.expectedMoved);
        EXPECT_EQ(lower->CountOfKind(0, kTypeNote), 4 - c.expectedMoved);
        if (c.expectedMoved > 0) {
            // What stays moved left by what went, and the bars are to be
            // numbered again.
            EXPECT_LT(lower->FindLastOfKind(0, 0)->GetX(), left + 200);
            EXPECT_TRUE(gDocumentFlags & kDocumentBarsChanged);
        }
    }
}

TEST_F(ReflowTest, WithoutAPreviousStaffOrMusicNothingIsPulledBack) {
    StaffObject *upper = FreeStaff(40);
    EXPECT_EQ(upper->PullBackToPrevious(false, false), kFailed);
    StaffObject *lower = FreeStaff(200);
    EXPECT_EQ(lower->PullBackToPrevious(false, false), kFailed);
    EXPECT_EQ(upper->PushOverflowToNext(false), kFailed);
}

TEST_F(ReflowTest, RespacingSendsTheOverflowOnAndPullsItBackWhenThereIsRoom) {
    StaffObject *staff = FreeStaff(40);
    const int32_t right = staff->GetRight() + 1;
    // Notes every 60 units to past the right edge.
    int32_t count = 0;
    for (int32_t px = staff->GetContentLeft() + 20; px < right + 100; px += 60, ++count)
        Put(staff, Note14::kClassId, px, 10 - count % 5);
    score->SendCondense(80, 10, nullptr);
    auto *next = dynamic_cast<StaffObject *>(staff->NextOfSameKind(0));
    ASSERT_NE(next, nullptr);
    const int32_t moved = next->CountOfKind(0, kTypeNote);
    EXPECT_GT(moved, 0);
    EXPECT_EQ(staff->CountOfKind(0, kTypeNote) + moved, count);
    // Everything left on the first staff lies inside it.
    EXPECT_LE(staff->FindLastOfKind(0, 0)->GetBounds()->Right(), right + staff->GetHeadWidth());
    // The notes play in the same order as before.
    test::cRecordingMusicTrack player;
    cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
    EXPECT_EQ(player.Notes().size(), size_t(count));
    int32_t lastStart = -1;
    for (const std::string &note : player.Notes()) {
        EXPECT_GT(Start(note), lastStart);
        lastStart = Start(note);
    }

    // With a tighter spacing it all fits on the first staff again.
    score->SendCondense(2, 10, nullptr);
    EXPECT_EQ(staff->CountOfKind(0, kTypeNote), count);
}

// Lines that hold more measures than fit: the pass moves measures on to the
// next lines (made when missing) and keeps what the score plays, every
// symbol, every group whole with its begin first, and every staff within
// its right edge.
TEST_F(ReflowTest, MeasuresMovedOnKeepTheMusicTheGroupsAndTheRightEdge) {
    constexpr int16_t kEighth = Note18::kClassId, kQuarter = Note14::kClassId;
    // Three lines of `perLine` measures of 4/4, each far wider than its
    // staff, so that measures move on past the second line; the top staff
    // has `eighths` notes a measure.
    auto lines = [&](bool piano, int perLine, int eighths,
                     const std::function<void(StaffObject *, const std::vector<cPObjPoint *> &)> &groups) {
        for (int32_t line = 0, top = 100; line < 3; ++line, top += piano ? 300 : 150) {
            std::vector<StaffObject *> staffs;
            if (piano)
                staffs = StaffsOf(DropBrace(top));
            else
                staffs = {TrebleStaff(top)};
            // The staffs' bar lines stand at the same x.
            const int32_t step = eighths == 8 ? 22 : 20;
            for (size_t k = 0; k < staffs.size(); ++k) {
                const std::vector<cPObjPoint *> notes = Line(staffs[k], k ? kQuarter : kEighth, 30,
                                                             perLine * (k ? 4 : eighths), k ? eighths * step / 4 : step,
                                                             k ? 4 : eighths);
                if (k == 0) groups(staffs[k], notes);
            }
        }
    };
    auto none = [](StaffObject *, const std::vector<cPObjPoint *> &) {};
    auto tuplets = [&](StaffObject *, const std::vector<cPObjPoint *> &n) {
        for (size_t i = 0; i + 2 < n.size(); i += 16) UseTool(cTupletBeg::kClassId, {n[i], n[i + 1], n[i + 2]});
    };
    auto graces = [&](StaffObject *, const std::vector<cPObjPoint *> &n) {
        for (size_t i = 3; i < n.size(); i += 8) UseTool(cGraceNote::kClassId, {n[i]});
    };
    // In a system the staffs' measures must be as long as each other's: one
    // triplet and six eighths fill each measure of the top staff.
    auto triplets = [&](StaffObject *, const std::vector<cPObjPoint *> &n) {
        for (size_t i = 0; i + 2 < n.size(); i += 9) UseTool(cTupletBeg::kClassId, {n[i], n[i + 1], n[i + 2]});
    };
    auto ties = [&](StaffObject *, const std::vector<cPObjPoint *> &n) {
        for (size_t i = 5; i + 1 < n.size(); i += 8) UseTool(cTieBeg::kClassId, {n[i], n[i + 1]});
    };
    using tGroups = std::function<void(StaffObject *, const std::vector<cPObjPoint *> &)>;
    const struct {
        const char *name;
        bool piano;
        tGroups groups;
        bool beams;  // Format > Beams once the lines are all there
        int eighths = 8;
    } scores[] = {
        {"plain", false, none, false},
        {"beams", false, none, true},
        {"tuplets", false, tuplets, false},
        {"grace groups", false, graces, false},
        {"ties", false, ties, false},
        {"piano", true, none, false},
        {"piano, beams", true, none, true},
        {"piano, tuplets", true, triplets, false, 9},
        {"piano, grace groups", true, graces, false},
        {"piano, ties", true, ties, false},
    };
    const std::u16string folder = test::MakeTempFolder("systems_reflow");
    for (const auto &c : scores) {
        for (int perLine : {8, 20}) {
            // What reopening keeps of a score is the files' own matter: the
            // reflowed score must reopen as well as the score as built.
            score->Clear(0);
            lines(c.piano, perLine, c.eighths, c.groups);
            if (c.beams) cMusicBase::MakeBeams(root.get(), 479, 2, 960, nullptr);
            const bool reopened = ReopensTheSame(folder);
            for (int32_t gapY : {int32_t(kFailed), 3}) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(perLine) + " measures a line" +
                             (gapY == kFailed ? ", notes" : ", both"));
                score->Clear(0);
                lines(c.piano, perLine, c.eighths, c.groups);
                if (c.beams) cMusicBase::MakeBeams(root.get(), 479, 2, 960, nullptr);
                const std::vector<std::string> played = SortedCsvRows();
                std::map<int16_t, int> counts = ClassCounts();
                const int meters = counts[Time44::kClassId];
                counts.erase(Time44::kClassId);
                score->SendCondense(3, gapY, nullptr);
                EXPECT_EQ(SortedCsvRows(), played);
                // Every symbol stays but the 4/4 a line started with where
                // its measures joined the line before, in whose middle it
                // would only say again the meter in force: none stands in
                // the middle of a line, and the first line keeps its own.
                std::map<int16_t, int> now = ClassCounts();
                EXPECT_LE(now[Time44::kClassId], meters);
                now.erase(Time44::kClassId);
                EXPECT_EQ(now, counts);
                for (StaffObject *staff : AllStaffs()) EXPECT_EQ(MidLine(staff, Time44::kClassId), 0);
                EXPECT_EQ(AllStaffs().front()->CountOfKind(Time44::kClassId, 0), meters > 0 ? 1 : 0);
                ExpectStaffsInOrder();
                ExpectStaffsOnThePage();
                if (reopened) {
                    EXPECT_TRUE(ReopensTheSame(folder)) << "save, open, save";
                }
            }
        }
    }
    test::RemoveTree(folder);
}

// Format > Spacing of the one selected line whose measures do not fit,
// between two lines that fit: what does not fit goes to lines made right
// after it, the line after them moves down to make room and keeps its music
// where it stood, and the line above is not touched.
TEST_F(ReflowTest, ASelectedLineThatOverflowsGoesOnIntoLinesMadeRightAfterIt) {
    constexpr int16_t kEighth = Note18::kClassId, kQuarter = Note14::kClassId;
    for (bool piano : {false, true}) {
        for (int32_t gapY : {int32_t(kFailed), 3}) {
            SCOPED_TRACE(std::string(piano ? "piano" : "one staff") + (gapY == kFailed ? ", notes" : ", both"));
            score->Clear(0);
            std::vector<cPObjPoint *> lines;
            for (int32_t line = 0, top = 100; line < 3; ++line, top += piano ? 300 : 150) {
                std::vector<StaffObject *> staffs;
                if (piano) {
                    cMObjBrace *brace = DropBrace(top);
                    lines.push_back(brace);
                    staffs = StaffsOf(brace);
                } else {
                    staffs = {TrebleStaff(top)};
                    lines.push_back(staffs[0]);
                }
                const int perLine = line == 1 ? 20 : 3;
                for (size_t k = 0; k < staffs.size(); ++k)
                    Line(staffs[k], k ? kQuarter : kEighth, 30, perLine * (k ? 4 : 8), k ? 44 : 22, k ? 4 : 8);
            }
            const std::vector<std::string> played = SortedCsvRows();
            const std::map<int16_t, int> counts = ClassCounts();
            auto xs = [](cPObjPoint *system) {
                std::vector<int32_t> at;
                auto *owner = dynamic_cast<cPObjOwnBase *>(system);
                for (uint16_t i = 0; owner && i < owner->GetChildSlots(); ++i)
                    if (cPObjPoint *c = owner->GetChild(i)) at.push_back(c->GetX());
                return at;
            };
            const std::vector<int32_t> firstBefore = xs(lines[0]), lastBefore = xs(lines[2]);
            const int32_t firstY = lines[0]->GetY();
            const int32_t lastGap = lines[2]->GetBounds()->Top() - lines[1]->GetBounds()->Bottom();

            EditSession().selected = lines[1];
            score->SendCondense(3, gapY, nullptr);
            EditSession().selected = nullptr;

            EXPECT_EQ(SortedCsvRows(), played);
            EXPECT_EQ(ClassCounts(), counts);
            ExpectStaffsInOrder();
            // A pass taken back reads the score again: the lines it held
            // would be gone.
            ASSERT_TRUE(score->HoldsChild(lines[0]) && score->HoldsChild(lines[1]) && score->HoldsChild(lines[2]))
                << "the pass was taken back";
            ExpectStaffsOnThePage();
            const int32_t second = score->FindChildIndex(lines[1]), third = score->FindChildIndex(lines[2]);
            EXPECT_GT(third - second, 1) << "lines made between the second and the third";
            if (gapY == kFailed) {
                // The staves box would stack every line and space the last
                // one's overflow: with the notes box alone the other lines
                // keep their music as it stood, and the third keeps its
                // distance from the line above it.
                EXPECT_EQ(xs(lines[0]), firstBefore);
                EXPECT_EQ(lines[0]->GetY(), firstY);
                EXPECT_EQ(xs(lines[2]), lastBefore);
                cPObjPoint *above = score->GetChild(uint16_t(third - 1));
                EXPECT_EQ(lines[2]->GetBounds()->Top() - above->GetBounds()->Bottom(), lastGap);
            }
        }
    }
}

// Format > Spacing of a piece of four lines as typed at the mouse, a melody
// or a piano system, of 2 to 16 measures a line: the lines take whole
// measures up to their right edge, no band stays where a line went (the
// lines below move up), the last line's notes stand at least as far apart
// as the same notes on the full lines, every first note keeps its gap after
// the clef, key and time signature, and the piece plays as before.
TEST_F(ReflowTest, SpacingAPieceOfSeveralLinesFillsThemWithoutCrammingOrGaps) {
    constexpr int16_t kQuarter = Note14::kClassId;
    constexpr int32_t kGap = 3;
    for (const bool piano : {false, true}) {
        for (const int perLine : {2, 4, 8, 16}) {
            for (const int32_t gapY : {int32_t(kFailed), kGap}) {
                SCOPED_TRACE(std::string(piano ? "piano, " : "melody, ") + std::to_string(perLine) +
                             " measures a line" + (gapY == kFailed ? ", notes" : ", both"));
                score->Clear(0);
                const int32_t apart = piano ? 300 : 150;
                for (int32_t line = 0, top = 100; line < 4; ++line, top += apart) {
                    const std::vector<StaffObject *> staffs =
                        piano ? StaffsOf(DropBrace(top)) : std::vector{TrebleStaff(top)};
                    for (StaffObject *staff : staffs) Line(staff, kQuarter, 30, 4 * perLine, 36, 4);
                }
                const std::vector<std::string> played = SortedCsvRows();
                score->SendCondense(kGap, gapY, nullptr);
                EXPECT_EQ(SortedCsvRows(), played);
                ExpectStaffsInOrder();
                ExpectStaffsOnThePage();
                std::vector<cPObjPoint *> lines;
                for (uint16_t i = 0; i < score->GetChildSlots(); ++i)
                    if (cPObjPoint *c = score->GetChild(i); c && IsStaffFamily(c)) lines.push_back(c);
                ASSERT_FALSE(lines.empty());
                // Without the staves box the lines keep their places, those
                // below a line that went moving up into its band; with it
                // they are stacked the gap apart, never further than they
                // stood.
                for (size_t i = 1; i < lines.size(); ++i)
                    EXPECT_LE(lines[i]->GetY() - lines[i - 1]->GetY(), apart) << "line " << i;
                // The least distance between two notes of the line's first
                // staff with no bar line between them.
                auto closest = [](StaffObject *staff) {
                    int32_t least = INT32_MAX;
                    cPObjPoint *before = nullptr;
                    for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) {
                        cPObjPoint *c = staff->GetChild(i);
                        if (!c) continue;
                        const bool note = c->GetTypeId() == kQuarter;
                        if (note && before) least = std::min(least, c->GetX() - before->GetX());
                        before = note ? c : nullptr;
                    }
                    return least;
                };
                int32_t fullLines = INT32_MAX;
                for (size_t i = 0; i < lines.size(); ++i) {
                    SCOPED_TRACE("line " + std::to_string(i));
                    auto *first = dynamic_cast<StaffObject *>(piano ? StaffsOf(dynamic_cast<cMObjBrace *>(lines[i]))[0]
                                                                    : lines[i]);
                    ASSERT_NE(first, nullptr);
                    if (i + 1 < lines.size()) {
                        // A full line ends on a bar line: no measure is cut.
                        cPObjPoint *last = first->FindLastOfKind(0, 0);
                        ASSERT_NE(last, nullptr);
                        EXPECT_TRUE(last->GetTypeFlags(0) & kTypeBar);
                        fullLines = std::min(fullLines, closest(first));
                    } else if (lines.size() > 1) {
                        EXPECT_GE(closest(first), fullLines - 1) << "the last line's notes closer";
                    }
                    for (StaffObject *staff : piano ? StaffsOf(dynamic_cast<cMObjBrace *>(lines[i]))
                                                    : std::vector{first}) {
                        // Every member within its staff's right edge.
                        for (uint16_t k = 0; k < staff->GetChildSlots(); ++k)
                            if (cPObjPoint *c = staff->GetChild(k)) {
                                EXPECT_LE(c->GetBounds()->Right(), staff->GetRight()) << "past the right edge";
                            }
                        cPObjPoint *note = staff->FirstChildOfKind(kQuarter, 0);
                        ASSERT_NE(note, nullptr);
                        int32_t before = staff->GetContentLeft();
                        for (uint16_t k = 0; k < staff->GetChildSlots(); ++k)
                            if (cPObjPoint *c = staff->GetChild(k); c && c->GetX() < note->GetX())
                                before = std::max(before, c->GetBounds()->Right());
                        // The pass's gap, to the unit.
                        EXPECT_GE(note->GetBounds()->Left() - before, kGap - 1) << "the first note too close";
                    }
                }
            }
        }
    }
}

// Spacing joins a line of one measure onto the end of the line before.
// The later line started with a clef, key or time signature of its own:
// where it only says again what is in force at the end of the line before,
// it would stand in the middle of the joined line and change nothing, so it
// goes; where it changes the clef, key or meter it is music and stays.  The
// score plays as before, and saves and reopens the same.
TEST_F(ReflowTest, AJoinedLineHoldsNoSignThatOnlyRestatesWhatIsInForce) {
    constexpr int16_t kQuarter = Note14::kClassId;
    const struct {
        const char *what;
        int16_t first, second;  // the signs the two lines start with
        int perMeasure;         // the quarters of the second line's measure
    } kSigns[] = {
        {"the same meter", Time44::kClassId, Time44::kClassId, 4},
        {"another meter", Time44::kClassId, Time34::kClassId, 3},
        {"the same key", KeySig2Sharp::kClassId, KeySig2Sharp::kClassId, 4},
        {"another key", KeySig2Sharp::kClassId, KeySig1Flat::kClassId, 4},
        {"the same clef", ClefAlto::kClassId, ClefAlto::kClassId, 4},
        {"another clef", ClefAlto::kClassId, ClefTenor::kClassId, 4},
    };
    const std::u16string folder = test::MakeTempFolder("systems_joined_signs");
    for (const bool piano : {false, true}) {
        for (const auto &c : kSigns) {
            SCOPED_TRACE(std::string(piano ? "piano, " : "melody, ") + c.what);
            score->Clear(0);
            // The lines' staffs, each starting with its sign: two measures,
            // then one.
            std::vector<std::vector<StaffObject *>> lines;
            for (int32_t line = 0, top = 100; line < 2; ++line, top += piano ? 300 : 150) {
                lines.push_back(piano ? StaffsOf(DropBrace(top)) : std::vector{AddTrebleStaffAt(top)});
                for (StaffObject *staff : lines.back()) {
                    const int16_t sign = line == 0 ? c.first : c.second;
                    ASSERT_NE(Put(staff, sign, staff->GetContentLeft() + 10, 4), nullptr);
                    ASSERT_EQ(staff->CountOfKind(sign, 0), 1) << "the sign is a member, not the staff's start";
                    const int perMeasure = line == 0 ? 4 : c.perMeasure;
                    Line(staff, kQuarter, 40, perMeasure * (line == 0 ? 2 : 1), 36, perMeasure);
                }
            }
            const size_t staffs = lines.back().size();
            const bool restates = c.first == c.second;
            const std::vector<std::string> played = SortedCsvRows();
            score->SendCondense(3, kFailed, nullptr);
            EXPECT_EQ(SortedCsvRows(), played);
            // One line is left, holding the music of both.
            const std::vector<StaffObject *> all = AllStaffs();
            ASSERT_EQ(all.size(), staffs) << "the second line joined the first";
            for (StaffObject *staff : all) {
                EXPECT_EQ(staff->CountOfKind(kQuarter, 0), 8 + c.perMeasure);
                EXPECT_EQ(MidLine(staff, c.second), restates ? 0 : 1) << "the joined line's sign in the middle";
                // The first line's own sign stays before its first note, the
                // only one of its class where the second only restated it.
                EXPECT_EQ(staff->CountOfKind(c.first, 0), 1);
            }
            ExpectStaffsInOrder();
            ExpectStaffsOnThePage();
            // Saved in the text form and opened, the joined line holds what
            // it held; saved in either form and opened, it plays the same.
            SavedScore joined;
            ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"joined", &joined));
            ASSERT_NO_FATAL_FAILURE(ExpectOpensAsSaved(joined, played));
        }
    }
    test::RemoveTree(folder);
}

// Spacing joins a line of one measure onto the end of the line before; the
// later line starts with a sign, which goes where it only restates what is
// in force and stays where it changes the clef, key or meter.  The joined
// line then stands as the same music typed on one line and spaced at the
// same gap, spread to the staff's end: the joined measure's first note as
// far from its bar line as the first note of every other measure, a sign
// that stays where the pass puts a sign after a bar line, with its note
// where the pass puts a note after it.  The score plays as before, and
// every member stands inside its staff.
TEST_F(ReflowTest, AJoinedMeasureStandsAsTheSameMusicSpacedOnOneLine) {
    constexpr int16_t kQuarter = Note14::kClassId;
    const struct {
        const char *what;
        int16_t first, second;  // the signs the two lines start with
        int quarters;           // the quarters of the joined measure
    } kSigns[] = {
        {"the same meter", Time44::kClassId, Time44::kClassId, 2},
        {"another meter", Time44::kClassId, Time34::kClassId, 3},
        {"the same key", KeySig2Sharp::kClassId, KeySig2Sharp::kClassId, 2},
        {"another key", KeySig2Sharp::kClassId, KeySig1Flat::kClassId, 2},
        {"the same clef", ClefAlto::kClassId, ClefAlto::kClassId, 2},
        {"another clef", ClefAlto::kClassId, ClefTenor::kClassId, 2},
    };
    constexpr int32_t kStep = 36;
    // `count` quarters from x `px` on, a bar line 6 units before the place
    // of the next one; the x after the bar line.
    auto measure = [&](StaffObject *staff, int32_t px, int count) {
        for (int i = 0; i < count; ++i, px += kStep) Put(staff, kQuarter, px, 6 + i % 4);
        Put(staff, Bar::kClassId, px - 6, 0);
        return px - 6;
    };
    // The line's staffs, each: the class and x of every member.
    using tLayout = std::vector<std::vector<std::pair<int16_t, int32_t>>>;
    auto layout = [&] {
        tLayout staffs;
        for (StaffObject *staff : AllStaffs()) {
            staffs.emplace_back();
            for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
                if (cPObjPoint *c = staff->GetChild(i)) staffs.back().push_back({c->GetTypeId(), c->GetX()});
        }
        return staffs;
    };
    auto lineAt = [&](bool piano, int32_t top) {
        return piano ? StaffsOf(DropBrace(top)) : std::vector{AddTrebleStaffAt(top)};
    };
    // An empty score whose new staffs start in the treble clef and C major,
    // whatever signs the case before put on its staffs.
    auto fresh = [&] {
        score->Clear(0);
        StaffObject::SetDefaultClefOnly(kDefaultClefId);
        StaffObject::SetNewStaffKey(kDefaultKeyId);
    };
    for (const bool piano : {false, true}) {
        for (const int32_t gap : {0, 3, 50}) {
            for (const auto &c : kSigns) {
                SCOPED_TRACE(std::string(piano ? "piano, " : "melody, ") + c.what + ", gap " + std::to_string(gap));
                const bool restates = c.first == c.second;
                // At the widest gap measures of a quarter fewer, so that the
                // two lines' music fits one.
                const int quarters = gap > 9 ? 1 : 2, joinedQuarters = c.quarters - (gap > 9 ? 1 : 0);
                // Two lines: the sign and two measures, the sign and one.
                fresh();
                for (int line = 0; line < 2; ++line)
                    for (StaffObject *staff : lineAt(piano, 100 + line * (piano ? 300 : 150))) {
                        const int32_t left = staff->GetContentLeft();
                        ASSERT_NE(Put(staff, line == 0 ? c.first : c.second, left + 10, 4), nullptr);
                        if (line == 0)
                            measure(staff, measure(staff, left + 40, quarters) + 6, quarters);
                        else
                            measure(staff, left + 40, joinedQuarters);
                    }
                const std::vector<std::string> played = SortedCsvRows();
                score->SendCondense(gap, kFailed, nullptr);
                EXPECT_EQ(SortedCsvRows(), played);
                ExpectStaffsInOrder();
                ASSERT_EQ(AllStaffs().size(), piano ? 2u : 1u) << "the second line joined the first";
                for (StaffObject *staff : AllStaffs())
                    for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
                        if (cPObjPoint *m = staff->GetChild(i)) {
                            EXPECT_LE(m->GetBounds()->Right(), staff->GetRight()) << "past the staff's end";
                        }
                const tLayout joined = layout();

                // The same music typed on one line: the sign that stays
                // stands a column after the bar line, as it stood a column
                // before the notes on its own line.
                fresh();
                for (StaffObject *staff : lineAt(piano, 100)) {
                    const int32_t left = staff->GetContentLeft();
                    Put(staff, c.first, left + 10, 4);
                    int32_t bar = measure(staff, measure(staff, left + 40, quarters) + 6, quarters);
                    if (!restates) {
                        Put(staff, c.second, bar + 24, 4);
                        bar += 24 + 30 - 6;
                    }
                    measure(staff, bar + 6, joinedQuarters);
                }
                score->SendCondense(gap, kFailed, nullptr);
                ASSERT_EQ(AllStaffs().size(), piano ? 2u : 1u) << "the music fits one line";
                const tLayout one = layout();

                ASSERT_EQ(joined.size(), one.size());
                for (size_t s = 0; s < joined.size(); ++s) {
                    SCOPED_TRACE("staff " + std::to_string(s));
                    const auto &j = joined[s], &o = one[s];
                    ASSERT_EQ(j.size(), o.size());
                    for (size_t i = 0; i < j.size(); ++i) ASSERT_EQ(j[i].first, o[i].first) << "member " << i;
                    // The joined line is spread from its first note to its
                    // end: what stands before the note as on one line, the
                    // rest in proportion to the first note, up to the last
                    // one (the closing bar line goes to the staff's end).
                    const size_t note = 1, lastNote = j.size() - 2;
                    ASSERT_EQ(j[note].first, kQuarter);
                    ASSERT_EQ(j[lastNote].first, kQuarter);
                    const double wide =
                        double(j[lastNote].second - j[note].second) / double(o[lastNote].second - o[note].second);
                    // Within two units of the pass, spread as the line is:
                    // the staffs of a system may stand a unit apart in a
                    // column on one line and together on the other.
                    const double near = 2 * std::max(1.0, wide);
                    EXPECT_EQ(j[0].second, o[0].second) << "the line's own sign";
                    EXPECT_NEAR(j[note].second, o[note].second, near) << "the first note";
                    for (size_t i = note + 1; i <= lastNote; ++i)
                        EXPECT_NEAR(j[i].second - j[note].second, (o[i].second - o[note].second) * wide, near)
                            << "member " << i << " of class " << j[i].first;
                    // Every measure's first note as far from its bar line.
                    std::vector<int32_t> afterBar;
                    for (size_t i = 1; i < j.size(); ++i)
                        if (j[i - 1].first == Bar::kClassId && j[i].first == kQuarter)
                            afterBar.push_back(j[i].second - j[i - 1].second);
                    ASSERT_EQ(afterBar.size(), restates ? 2u : 1u);
                    EXPECT_NEAR(afterBar.back(), afterBar.front(), near) << "the joined measure's first note";
                }
            }
        }
    }
}

// A tie whose notes move with the measure stays one tie: its begin and its
// end land in the staff together and still name each other.
TEST_F(ReflowTest, ATieAcrossTheMovedMeasuresStaysLinked) {
    StaffObject *upper = FreeStaff(40);
    StaffObject *lower = FreeStaff(200);
    const int32_t right = upper->GetRight() + 1;
    Put(upper, Note14::kClassId, right - 150, 10);
    const int32_t left = lower->GetContentLeft() + 10;
    cPObjPoint *first = Put(lower, Note14::kClassId, left, 10);
    cPObjPoint *second = Put(lower, Note14::kClassId, left + 40, 10);
    Put(lower, Bar::kClassId, left + 70, 0);
    Put(lower, Note14::kClassId, left + 300, 8);
    // The tie tool clicked on the first note and dragged onto the second.
    const int32_t px = first->GetX() + 2, py = first->GetY();
    window->StoreMousePos(px, py);
    auto *tie = dynamic_cast<cTieBeg *>(root->OnMouseDown(EditSession(), cTieBeg::kClassId, px, py));
    ASSERT_NE(tie, nullptr);
    const int32_t mx = second->GetX() + 2 + tie->GetHandleX() - (tie->GetX() + tie->GetSizeWidth());
    const int32_t my = second->GetY() + tie->GetHandleY() - (tie->GetY() + tie->GetSizeHeight());
    window->StoreMousePos(mx, my);
    root->OnMouseMove(EditSession(), mx, my);
    root->OnMouseUp(EditSession());
    EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    ASSERT_EQ(lower->CountOfKind(cTieBeg::kClassId, 0), 1);
    const std::vector<std::string> before = PlayedNotes();

    ASSERT_EQ(lower->PullBackToPrevious(false, false), 0);
    EXPECT_EQ(lower->CountOfKind(cTieBeg::kClassId, 0), 0);
    auto *moved = dynamic_cast<cTieBeg *>(upper->FirstChildOfKind(cTieBeg::kClassId, 0));
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(moved->GetLinkCount(), 1);
    cDblEndLink *end = moved->GetLink(0);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->GetBegin(), moved);
    EXPECT_EQ(end->GetSerial(), moved->GetSerial());
    EXPECT_EQ(end->FindOwner(0, 0), upper);
    // The tied notes still sound as one.
    EXPECT_EQ(PlayedNotes().size(), before.size());
}

// Spacing wider moves measures on, so that ties across their bar lines
// end at the start of the next line; spacing narrower again brings them
// back.  Spacing the next line moves a tie's end, never its begin on the
// line before: the begin stays after the note before it, and the score
// plays as it did through both passes.
TEST_F(ReflowTest, WiderThenNarrowerKeepsTheMusicOfTiesAcrossTheMovedBarLines) {
    constexpr int16_t kQuarter = Note14::kClassId;
    constexpr int kMeasures = 4;  // a line, of four quarters each
    constexpr int32_t kStep = 36, kWide = 40;
    // Three lines of measures that fit; on the top staff the last note of
    // each measure is tied to the first of the next, and `graces` puts a
    // grace note before each measure's second note.
    auto lines = [&](bool piano, bool graces) {
        for (int32_t line = 0, top = 100; line < 3; ++line, top += piano ? 300 : 150) {
            const std::vector<StaffObject *> staffs = piano ? StaffsOf(DropBrace(top)) : std::vector{TrebleStaff(top)};
            std::vector<cPObjPoint *> n;
            int32_t px = staffs[0]->GetContentLeft() + 30;
            for (int i = 0; i < 4 * kMeasures; ++i, px += kStep) {
                n.push_back(Put(staffs[0], kQuarter, px, i % 4 == 3 ? 6 : 6 + i % 4));
                if (i % 4 == 3) Put(staffs[0], Bar::kClassId, px + kStep - 6, 0);
            }
            if (piano) Line(staffs[1], kQuarter, 30, 4 * kMeasures, kStep, 4);
            for (size_t i = 3; i + 1 < n.size(); i += 4) UseTool(cTieBeg::kClassId, {n[i], n[i + 1]});
            for (size_t i = 1; graces && i < n.size(); i += 4) UseTool(cGraceNote::kClassId, {n[i]});
        }
    };
    const struct {
        const char *name;
        bool piano, graces;
    } scores[] = {
        {"ties", false, false},
        {"ties and grace groups", false, true},
        {"piano, ties", true, false},
        {"piano, ties and grace groups", true, true},
    };
    for (const auto &c : scores) {
        for (int32_t gapY : {int32_t(kFailed), 3}) {
            SCOPED_TRACE(std::string(c.name) + (gapY == kFailed ? ", notes" : ", both"));
            score->Clear(0);
            lines(c.piano, c.graces);
            ASSERT_EQ(ClassCounts()[cTieBeg::kClassId], 3 * (kMeasures - 1)) << "a tie at each bar line inside a line";
            const std::vector<std::string> played = SortedCsvRows();
            const std::map<int16_t, int> counts = ClassCounts();
            score->SendCondense(kWide, gapY, nullptr);
            int across = 0;
            for (StaffObject *staff : AllStaffs())
                for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
                    if (auto *tie = dynamic_cast<cTieBeg *>(staff->GetChild(i)); tie && tie->EndsOnOtherStaff()) ++across;
            ASSERT_GT(across, 0) << "ties end on the next line";
            EXPECT_EQ(SortedCsvRows(), played);
            EXPECT_EQ(ClassCounts(), counts);
            ExpectStaffsInOrder();
            score->SendCondense(3, gapY, nullptr);
            EXPECT_EQ(SortedCsvRows(), played);
            EXPECT_EQ(ClassCounts(), counts);
            ExpectStaffsInOrder();
            ExpectStaffsOnThePage();
        }
    }
}

// Measures that move between two piano systems take every staff's music
// from the bar line's time on, wherever the bar lines stand (on both
// staffs, on the treble staff or on the system) and whatever stands under
// them in the bass: its notes typed further left than the treble's start
// the measure before the bar line in x, and one sounding across the bar
// line keeps the systems from parting there.  A tie over the bar line the
// systems part at goes on joining its two notes.  Measures go on (the first
// system too wide) and come back (the second system's first measures into
// the room the first leaves).
TEST_F(ReflowTest, ASystemPartsEveryStaffWhereItsMusicReachesTheBarLine) {
    constexpr int16_t kQuarter = Note14::kClassId, kHalf = Note12::kClassId, kWhole = Note11::kClassId;
    enum eBars { kBothStaffs, kTrebleStaff, kSystem };
    const struct {
        const char *name;
        eBars bars;
        int32_t bassShift;    // the bass's notes this far right of the treble's
        bool tie, sounding;   // a tie over the last bar line; a bass note over it
    } cases[] = {
        {"bar lines on both staffs", kBothStaffs, 0, false, false},
        {"bar lines on both staffs, a tie", kBothStaffs, 0, true, false},
        {"bar lines on the treble staff, the bass under them", kTrebleStaff, 0, false, false},
        {"bar lines on the treble staff, the bass typed left", kTrebleStaff, -60, false, false},
        {"bar lines on the treble staff, the bass typed left, a tie", kTrebleStaff, -60, true, false},
        {"bar lines on the treble staff, the bass typed right", kTrebleStaff, 30, true, false},
        {"bar lines of the system, the bass typed left", kSystem, -60, false, false},
        {"bar lines of the system, the bass typed left, a tie", kSystem, -60, true, false},
        {"bar lines on the treble staff, a bass note over the last", kTrebleStaff, 0, false, true},
        {"bar lines of the system, a bass note over the last, a tie", kSystem, -60, true, true},
    };
    // Four measures of 4/4 on the system: quarters on the treble staff,
    // halves on the bass staff (with `sounding` a whole note from the third
    // measure's second half into the fourth's), a measure every `width`
    // units; the treble's notes.
    auto measures = [&](cMObjBrace *system, int32_t width, const auto &c) {
        const std::vector<StaffObject *> staffs = StaffsOf(system);
        std::vector<cPObjPoint *> treble;
        const int32_t left = staffs[0]->GetContentLeft() + 80, step = width / 5;
        for (StaffObject *staff : staffs) Put(staff, Time44::kClassId, staff->GetContentLeft() + 10, 4);
        for (int m = 0; m < 4; ++m) {
            const int32_t at = left + m * width, bar = at + 4 * step;
            for (int n = 0; n < 4; ++n) treble.push_back(Put(staffs[0], kQuarter, at + n * step, 6 + n % 3));
            const bool whole = c.sounding && m == 2;
            if (!(c.sounding && m == 3)) Put(staffs[1], kHalf, at + c.bassShift, 4);
            if (whole)
                Put(staffs[1], kWhole, at + 2 * step + c.bassShift, 3);
            else if (!(c.sounding && m == 3))
                Put(staffs[1], kHalf, at + 2 * step + c.bassShift, 3);
            if (c.sounding && m == 3) Put(staffs[1], kHalf, at + 2 * step + c.bassShift, 3);
            if (c.bars == kSystem) {
                auto *line = new Bar;
                line->SetPosition(bar, system->GetY());
                EXPECT_TRUE(system->InsertChild(line));
            } else {
                Put(staffs[0], Bar::kClassId, bar, 0);
                if (c.bars == kBothStaffs) Put(staffs[1], Bar::kClassId, bar, 0);
            }
        }
        if (c.tie) UseTool(cTieBeg::kClassId, {treble[11], treble[12]});
        return treble;
    };
    for (const auto &c : cases) {
        for (const bool push : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (push ? ", going on" : ", coming back"));
            score->Clear(0);
            cMObjBrace *upper = DropBrace(100);
            cMObjBrace *lower = DropBrace(400);
            ASSERT_EQ(StaffsOf(upper).size(), 2u);
            ASSERT_EQ(StaffsOf(lower).size(), 2u);
            const int32_t room = StaffsOf(upper)[0]->GetRight() - StaffsOf(upper)[0]->GetContentLeft();
            if (push) {
                // The fourth measure past the right edge.
                measures(upper, room / 4 + 10, c);
            } else {
                // One measure on the first system; the second system's
                // measures close together, two of them fit after it.
                const std::vector<StaffObject *> staffs = StaffsOf(upper);
                const int32_t at = staffs[0]->GetContentLeft() + 80, step = room / 20;
                for (StaffObject *staff : staffs) Put(staff, Time44::kClassId, staff->GetContentLeft() + 10, 4);
                for (int n = 0; n < 4; ++n) Put(staffs[0], kQuarter, at + n * step, 6);
                Put(staffs[1], kHalf, at, 4);
                Put(staffs[1], kHalf, at + 2 * step, 4);
                Put(staffs[0], Bar::kClassId, at + 4 * step, 0);
                if (c.bars == kBothStaffs) Put(staffs[1], Bar::kClassId, at + 4 * step, 0);
                measures(lower, room / 5, c);
            }
            if (c.tie) { ASSERT_EQ(ClassCounts()[cTieBeg::kClassId], 1); }
            const std::vector<std::string> played = SortedCsvRows();
            const std::map<int16_t, int> counts = ClassCounts();
            auto notesOf = [this](cMObjBrace *system) {
                int notes = 0;
                for (StaffObject *staff : StaffsOf(system)) notes += staff->CountOfKind(0, kTypeNote);
                return notes;
            };
            const int upperNotes = notesOf(upper);
            if (push)
                upper->PushOverflowToNext(false);
            else
                lower->PullBackToPrevious(false, false);
            EXPECT_EQ(SortedCsvRows(), played);
            // Every class is kept but the lower system's 4/4, which only
            // restates the meter once its measures come up behind the
            // upper system's: it goes, and none stands in the middle of a
            // line.
            std::map<int16_t, int> now = ClassCounts(), was = counts;
            EXPECT_LE(now[Time44::kClassId], was[Time44::kClassId]);
            now.erase(Time44::kClassId);
            was.erase(Time44::kClassId);
            EXPECT_EQ(now, was);
            for (cMObjBrace *system : {upper, lower})
                for (StaffObject *staff : StaffsOf(system)) EXPECT_EQ(MidLine(staff, Time44::kClassId), 0);
            // Measures moved, in the direction asked, unless a bass note
            // over every bar line they could part at holds them.
            if (!c.sounding) {
                if (push)
                    EXPECT_LT(notesOf(upper), upperNotes);
                else
                    EXPECT_GT(notesOf(upper), upperNotes);
            }
        }
    }
}

TEST_F(ReflowTest, ASystemPushesOnlyIntoASystemOfAsManyStaffs) {
    cMObjBrace *upper = DropBrace(100);
    cMObjBrace *lower = DropBrace(400);
    auto *extra = new StaffObject;
    extra->SetPosition(0, 520);
    ASSERT_TRUE(lower->InsertChild(extra));
    ASSERT_EQ(lower->CountStaffs(), 3);
    StaffObject *first = StaffsOf(upper)[0];
    const int32_t right = first->GetRight() + 1;
    Put(first, Note14::kClassId, right - 100, 10);
    Put(first, Note14::kClassId, right + 40, 10);
    EXPECT_EQ(upper->PushOverflowToNext(false), kFailed);
    EXPECT_EQ(first->CountOfKind(0, kTypeNote), 2);
    // With as many staffs the overflow goes on into the same staff below.
    delete extra->Detach(0);
    ASSERT_EQ(upper->PushOverflowToNext(false), 0);
    EXPECT_EQ(first->CountOfKind(0, kTypeNote), 1);
    EXPECT_EQ(StaffsOf(lower)[0]->CountOfKind(0, kTypeNote), 1);
    EXPECT_EQ(StaffsOf(lower)[1]->CountOfKind(0, kTypeNote), 0);
}

TEST_F(ReflowTest, ASystemWithoutOneBelowMakesTheNextSystemLikeItself) {
    cMObjBrace *upper = DropBrace(100);
    const std::vector<StaffObject *> staffs = StaffsOf(upper);
    ASSERT_EQ(staffs.size(), 2u);
    const int32_t right = staffs[0]->GetRight() + 1;
    Put(staffs[0], Note14::kClassId, right - 100, 10);
    Put(staffs[0], Note14::kClassId, right + 40, 10);
    Put(staffs[1], Note12::kClassId, right + 40, 4);
    const int32_t bottom = upper->GetBounds()->Bottom();
    ASSERT_EQ(upper->PushOverflowToNext(false), 0);
    auto *made = dynamic_cast<cMObjBrace *>(upper->NextOfSameKind(0));
    ASSERT_NE(made, nullptr);
    const std::vector<StaffObject *> lower = StaffsOf(made);
    ASSERT_EQ(lower.size(), 2u);
    EXPECT_EQ(lower[0]->GetY(), bottom + 30);
    EXPECT_EQ(lower[1]->GetStartClef(), ClefF::kClassId);
    // Each staff's overflow went to its own staff below.
    EXPECT_EQ(staffs[0]->CountOfKind(0, kTypeNote), 1);
    EXPECT_EQ(lower[0]->CountOfKind(Note14::kClassId, 0), 1);
    EXPECT_EQ(lower[1]->CountOfKind(Note12::kClassId, 0), 1);
    EXPECT_EQ(staffs[1]->CountOfKind(0, kTypeNote), 0);
}

// The edit mode a click leaves (a note clicked is taken to move it) is no
// matter to Format > Spacing: a line that takes the next lines' measures
// until it is full spreads from its first note to its right edge in either
// mode.  In the move mode the stretch was a move that carried the whole
// line to the right edge, far from its time signature.
TEST_F(ReflowTest, SpacingSpreadsALineFromItsFirstNoteInEitherEditMode) {
    constexpr int16_t kQuarter = Note14::kClassId;
    constexpr int32_t kGap = 3;
    for (const bool piano : {false, true}) {
        for (const uint32_t mode : {uint32_t(kEditMove), uint32_t(kEditResize)}) {
            SCOPED_TRACE(std::string(piano ? "piano" : "melody") + (mode == kEditMove ? ", move mode" : ", resize mode"));
            score->Clear(0);
            // The third line's measures, typed on past its end, are more
            // than the first line has room for.
            for (const int32_t top : {100, 400, 700}) {
                const std::vector<StaffObject *> staffs = piano ? StaffsOf(DropBrace(top)) : std::vector{TrebleStaff(top)};
                for (StaffObject *staff : staffs) {
                    if (piano) Put(staff, Time44::kClassId, staff->GetContentLeft() + 10, 4);
                    Line(staff, kQuarter, 40, top == 700 ? 64 : 8, 36, 4);
                }
            }
            const std::vector<std::string> played = SortedCsvRows();
            EditSession().editMode = mode;
            score->SendCondense(kGap, kFailed, nullptr);
            EXPECT_EQ(SortedCsvRows(), played);
            auto *line = dynamic_cast<cStaffBase *>(score->GetChild(0));
            ASSERT_NE(line, nullptr);
            const std::vector<StaffObject *> staffs =
                piano ? StaffsOf(dynamic_cast<cMObjBrace *>(line)) : std::vector{dynamic_cast<StaffObject *>(line)};
            for (StaffObject *staff : staffs) {
                ASSERT_NE(staff, nullptr);
                cPObjPoint *time = staff->FirstChildOfKind(Time44::kClassId, 0);
                cPObjPoint *note = staff->FirstChildOfKind(kQuarter, 0);
                ASSERT_NE(time, nullptr);
                ASSERT_NE(note, nullptr);
                // The spread gives the first note a note head's room
                // after the time signature, out of what it adds.
                const int32_t gap = note->GetBounds()->Left() - time->GetBounds()->Right();
                EXPECT_GE(gap, staff->GetHeadWidth() - 1) << "the first note pressed against the time signature";
                // A system lines its columns up across its staffs: a
                // note head's width more at most.
                EXPECT_LE(gap, staff->GetHeadWidth() + 1 + (piano ? staff->GetHeadWidth() : 0))
                    << "the line carried away from its time signature";
            }
            // The line took the next lines' measures and ends at its edge.
            cPObjPoint *last = line->FindLastOfKind(0, 0);
            ASSERT_NE(last, nullptr);
            EXPECT_TRUE(last->GetTypeFlags(0) & kTypeBar);
            EXPECT_EQ(last->GetBounds()->Right(), line->GetRight());
        }
    }
}

// Format > Spacing spreads a line into the room it has and gives its first
// notes a note head's room after the signs before them (the header, a time
// signature), whatever the first symbol is and however small the gap: the
// gap alone left them pressed against the signs, however wide the rest of
// the line came out.  The piece plays as before.
TEST_F(ReflowTest, SpacingGivesTheFirstNotesRoomAfterTheSigns) {
    const struct {
        const char *name;
        int16_t classId;
        bool sharp;
    } firsts[] = {{"quarter", Note14::kClassId, false},
                  {"quarter with a sharp", Note14::kClassId, true},
                  {"eighth", Note18::kClassId, false},
                  {"quarter rest", Rest14::kClassId, false}};
    for (const auto &first : firsts) {
        for (const bool piano : {false, true}) {
            for (const bool time : {false, true}) {
                for (const int32_t gap : {0, 3}) {
                    SCOPED_TRACE(std::string(first.name) + (piano ? ", piano" : ", melody") +
                                 (time ? ", after a time signature" : ", after the header") + ", gap " +
                                 std::to_string(gap));
                    score->Clear(0);
                    cPObjBase::ResetPrototypes();
                    const std::vector<StaffObject *> staffs =
                        piano ? StaffsOf(DropBrace(100)) : std::vector{AddTrebleStaffAt(100)};
                    ASSERT_FALSE(staffs.empty());
                    for (StaffObject *staff : staffs) {
                        if (time) Put(staff, Time44::kClassId, staff->GetContentLeft() + 10, 4);
                        cPObjPoint *opening = Put(staff, first.classId, staff->GetContentLeft() + 40, 7);
                        ASSERT_NE(opening, nullptr);
                        if (first.sharp) UseTool(AccidSharpObject::kClassId, {opening});
                        Line(staff, Note14::kClassId, 62, 7, 22, 4);
                    }
                    const std::vector<std::string> played = SortedCsvRows();
                    score->SendCondense(gap, kFailed, nullptr);
                    EXPECT_EQ(SortedCsvRows(), played);
                    for (StaffObject *staff : staffs) {
                        // What the signs reach to, and the first timed
                        // member's left edge, its sharp's included.
                        int32_t signs = staff->GetContentLeft();
                        cPObjPoint *note = nullptr;
                        for (uint16_t k = 0; k < staff->GetChildSlots() && !note; ++k)
                            if (cPObjPoint *c = staff->GetChild(k)) {
                                if (c->GetTypeFlags(0) & (kTypeTime | kTypeBar))
                                    signs = std::max(signs, c->GetBounds()->Right());
                                else
                                    note = c;
                            }
                        ASSERT_NE(note, nullptr);
                        EXPECT_GE(note->GetBounds()->Left() - signs, staff->GetHeadWidth() - 1)
                            << "the first note pressed against the signs";
                        // Nothing past the edge: the room came out of what
                        // the line had to spread into.
                        EXPECT_LE(staff->GetTotalBounds()->Right(), staff->GetRight());
                    }
                }
            }
        }
    }
}

// Format > Spacing of a piece typed as a musician types it: its lines
// placed one under the other with the brace tool (a piano system) or the
// staff tool (a melody), a 4/4 time signature clicked onto every staff,
// quarter notes (in the bass half notes) clicked in across the line with a
// bar line after every measure, and a tie over the line's second bar line.
// The lines take whole measures up to their right edge and nothing reaches
// past it, no line stands further below the one before than it stood, the
// last line's notes stand at least as far apart as the same notes on the
// full lines, every first note keeps the pass's gap after the time
// signature (the last line's a note head's width), and the piece plays as
// before.
TEST_F(ReflowTest, SpacingAPieceTypedAtTheMouseFillsItsLinesToTheEdge) {
    constexpr int16_t kQuarter = Note14::kClassId, kHalf = Note12::kClassId;
    constexpr int32_t kGap = 3, kLines = 4;
    auto valueOf = [](int perLine, bool bass) {
        return perLine >= 16 ? Note11::kClassId : bass ? kHalf : kQuarter;
    };
    auto click = [this](int16_t tool, int32_t px, int32_t py) {
        window->StoreMousePos(px, py);
        cPObjPoint *made = root->OnMouseDown(EditSession(), tool, px, py);
        root->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        return made;
    };
    // The systems of the score (or its staffs of their own) in reading
    // order, each with its staffs.
    auto linesOf = [this] {
        std::vector<std::pair<cPObjPoint *, std::vector<StaffObject *>>> lines;
        for (uint16_t i = 0; i < score->GetChildSlots(); ++i) {
            cPObjPoint *c = score->GetChild(i);
            if (auto *brace = dynamic_cast<cMObjBrace *>(c)) lines.push_back({c, StaffsOf(brace)});
            if (auto *staff = dynamic_cast<StaffObject *>(c)) lines.push_back({c, {staff}});
        }
        return lines;
    };
    // The piano's bar lines stand on its treble staff only and its half
    // notes do not stand under them: each staff must still part where its
    // music reaches the bar line's time.
    const struct {
        bool piano;
        std::vector<int> perLine;
    } pieces[] = {{false, {2, 3, 4, 8, 16}}, {true, {2, 3, 4, 8, 16}}};
    for (const auto &[piano, perLines] : pieces) {
        for (const int perLine : perLines) {
            for (const int32_t gapY : {int32_t(kFailed), kGap}) {
              for (const uint32_t mode : {uint32_t(kEditMove), uint32_t(kEditResize)}) {
                SCOPED_TRACE(std::string(piano ? "piano, " : "melody, ") + std::to_string(perLine) +
                             " measures a line" + (gapY == kFailed ? ", notes" : ", both") +
                             (mode == kEditMove ? ", move mode" : ", resize mode"));
                score->Clear(0);
                cPObjBase::ResetPrototypes();
                const int32_t apart = piano ? 150 : 80;
                for (int32_t line = 0; line < kLines; ++line)
                    ASSERT_NE(click(piano ? cMObjBrace::kClassId : StaffObject::kClassId, 40, 100 + line * apart),
                              nullptr);
                ASSERT_EQ(linesOf().size(), size_t(kLines));
                for (const auto &[line, staffs] : linesOf()) {
                    for (StaffObject *staff : staffs) {
                        const int32_t half = staff->LineSpacing() / 2;
                        const bool bass = staff != staffs.front();
                        ASSERT_NE(click(Time44::kClassId, staff->GetContentLeft() + 10, staff->GetY() + 4 * half),
                                  nullptr);
                        // Sixteen measures of quarters would stand closer
                        // than a note head: whole notes there.
                        const int16_t value = valueOf(perLine, bass);
                        const int32_t perMeasure = value == kQuarter ? 4 : value == kHalf ? 2 : 1;
                        const int32_t from = staff->GetContentLeft() + 40;
                        const int32_t step = (staff->GetRight() - 10 - from) / ((4 / perMeasure + 1) * perLine);
                        std::vector<cPObjPoint *> typed;
                        for (int32_t m = 0, px = from; m < perLine; ++m, px += step) {
                            for (int32_t n = 0; n < perMeasure; ++n, px += step * (4 / perMeasure))
                                typed.push_back(click(value, px, staff->GetY() + (6 + n % 3) * half));
                            if (!bass) { ASSERT_NE(click(Bar::kClassId, px, staff->GetY()), nullptr); }
                        }
                        if (!bass && perLine >= 3 && perLine < 16) UseTool(cTieBeg::kClassId, {typed[7], typed[8]});
                    }
                }
                const std::vector<std::string> played = SortedCsvRows();
                // The edit mode the last click left, or the one the user
                // chose: the pass spaces the same in either.
                EditSession().editMode = mode;
                score->SendCondense(kGap, gapY, nullptr);
                EXPECT_EQ(SortedCsvRows(), played);
                ExpectStaffsInOrder();
                ExpectSystemsInReadingOrder();
                const auto lines = linesOf();
                ASSERT_FALSE(lines.empty());
                // With the notes box alone the lines below one that went
                // empty move up into its band; with both boxes they are
                // stacked the gap apart, never further than they stood.
                for (size_t i = 1; i < lines.size(); ++i)
                    EXPECT_LE(lines[i].first->GetY() - lines[i - 1].first->GetY(), apart)
                        << "line " << i << " further below the one before";
                // The least distance between two notes of the staff with
                // no bar line between them.
                auto closest = [](StaffObject *staff, int16_t value) {
                    int32_t least = INT32_MAX;
                    cPObjPoint *before = nullptr;
                    for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) {
                        cPObjPoint *c = staff->GetChild(i);
                        if (!c || (c->GetTypeFlags(0) & (kTypeTime | kTypeBar))) continue;
                        auto *holder = dynamic_cast<cPObjOwnBase *>(c);
                        cPObjPoint *note = c->GetTypeId() == value ? c : holder ? holder->FirstChildOfKind(value, 0) : nullptr;
                        if (note && before) least = std::min(least, note->GetX() - before->GetX());
                        before = note;
                    }
                    return least;
                };
                std::map<int16_t, int32_t> fullLines;
                for (size_t i = 0; i < lines.size(); ++i) {
                    SCOPED_TRACE("line " + std::to_string(i));
                    const std::vector<StaffObject *> &staffs = lines[i].second;
                    for (StaffObject *staff : staffs) {
                        const int16_t value = valueOf(perLine, staff != staffs.front());
                        if (i + 1 < lines.size()) {
                            // A full line ends on a bar line at its right
                            // edge: whole measures, up to the edge.
                            auto *line = dynamic_cast<cStaffBase *>(lines[i].first);
                            ASSERT_NE(line, nullptr);
                            cPObjPoint *last = line->FindLastOfKind(0, 0);
                            ASSERT_NE(last, nullptr);
                            EXPECT_TRUE(last->GetTypeFlags(0) & kTypeBar);
                            EXPECT_EQ(last->GetBounds()->Right(), staff->GetRight()) << "a full line short of its edge";
                            const int32_t least = closest(staff, value);
                            fullLines[value] = fullLines.count(value) ? std::min(fullLines[value], least) : least;
                        } else if (fullLines.count(value)) {
                            EXPECT_GE(closest(staff, value), fullLines[value] - 1) << "the last line's notes closer";
                        }
                        // Every member, and all a group draws, within the
                        // staff's right edge.
                        for (uint16_t k = 0; k < staff->GetChildSlots(); ++k)
                            if (cPObjPoint *c = staff->GetChild(k)) {
                                EXPECT_LE(c->GetBounds()->Right(), staff->GetRight())
                                    << "class " << c->GetTypeId() << " past the right edge";
                            }
                        // The first note keeps the pass's gap after what
                        // stands before it.
                        cPObjPoint *note = nullptr;
                        int32_t before = staff->GetContentLeft();
                        for (uint16_t k = 0; k < staff->GetChildSlots() && !note; ++k)
                            if (cPObjPoint *c = staff->GetChild(k)) {
                                if (c->GetTypeFlags(0) & (kTypeTime | kTypeBar))
                                    before = std::max(before, c->GetBounds()->Right());
                                else
                                    note = c;
                            }
                        ASSERT_NE(note, nullptr);
                        // The last line, spread into room it has, gives its
                        // first note a note head's room after the signs; a
                        // full line as much as its spread adds, the gap at
                        // least.
                        EXPECT_GE(note->GetBounds()->Left() - before,
                                  i + 1 == lines.size() ? staff->GetHeadWidth() - 1 : kGap - 1)
                            << "the first note pressed against the signs";
                    }
                }
              }
            }
        }
    }
}

// A system stacks its staffs in a phase of the pass of its own: the record
// it was handed keeps the gaps the caller gave, and takes on the edges the
// stacking left.
TEST_F(SystemsTest, StackingASystemsStaffsLeavesTheGapsItWasGivenAndTakesOnTheEdges) {
    const struct {
        int32_t gapX, gapY;
    } cases[] = {{kFailed, 6}, {3, 6}, {3, kFailed}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "gaps " << c.gapX << ", " << c.gapY);
        const std::vector<StaffObject *> staffs = DropSystem(100, 3);
        auto *brace = dynamic_cast<cMObjBrace *>(staffs[0]->FindOwner(0, 0));
        ASSERT_NE(brace, nullptr);
        cPObjBase::sCmdCondense r;
        r.gapX = c.gapX;
        r.gapY = c.gapY;
        static_cast<cPObjBase *>(brace)->OnCommand(kCmdCondense, nullptr, &r);
        EXPECT_EQ(r.gapX, c.gapX);
        EXPECT_EQ(r.gapY, c.gapY);
        if (c.gapY != kFailed) {
            EXPECT_NE(r.lastY, kFailed);
            EXPECT_NE(r.maxBottom, kFailed);
            // Stacked in order, each staff below the one above it.
            EXPECT_LT(staffs[0]->GetY(), staffs[1]->GetY());
            EXPECT_LT(staffs[1]->GetY(), staffs[2]->GetY());
        }
        delete brace->Detach(0);
    }
}

std::string Edges(const cRectangl &r) {
    return std::to_string(r.Left()) + "," + std::to_string(r.Top()) + " to " + std::to_string(r.Right()) + "," +
           std::to_string(r.Bottom()) + (r.IsEmpty() ? " (empty)" : "");
}

// A staff measured for stacking answers its bounds and spacing as walking
// its members does, for every kind of member, where it stood and after it
// went down (a move of its whole); moved across it is walked again.  A
// staff a zero move in x acts on (a tie, a beam, a chord) keeps nothing:
// it may change its shape where it stands.
TEST_F(SystemsTest, AStaffMeasuredForStackingAnswersAsWalkingItsMembers) {
    constexpr int16_t kQuarter = Note14::kClassId, kEighth = Note18::kClassId;
    const struct {
        const char *name;
        bool acts;
        std::function<void(StaffObject *)> fill;
    } contents[] = {
        {"nothing", false, [](StaffObject *) {}},
        {"notes and bar lines", false, [&](StaffObject *s) { Line(s, kQuarter, 30, 8, 40, 4); }},
        {"ledger lines high and low", false,
         [&](StaffObject *s) {
             Put(s, kQuarter, s->GetContentLeft() + 30, -14);
             Put(s, kQuarter, s->GetContentLeft() + 80, 22);
         }},
        {"a time and a key signature", false,
         [&](StaffObject *s) {
             Put(s, Time44::kClassId, s->GetContentLeft() + 10, 4);
             Put(s, KeySig2Sharp::kClassId, s->GetContentLeft() + 60, 0);
         }},
        {"lyrics and a chord name", false,
         [&](StaffObject *s) {
             const std::vector<cPObjPoint *> n = Line(s, kQuarter, 30, 4, 40, 4);
             PutOn(s, MusicSing::kClassId, n[0]->GetX(), s->GetY() + 60);
             PutOn(s, ChordText::kClassId, n[2]->GetX(), s->GetY() - 40);
         }},
        {"a probe", false, [](StaffObject *s) { ProbeEach({s}); }},
        {"ties", true,
         [&](StaffObject *s) {
             const std::vector<cPObjPoint *> n = Line(s, kQuarter, 30, 4, 40, 4);
             UseTool(cTieBeg::kClassId, {n[0], n[1]});
         }},
        {"beams", true,
         [&](StaffObject *s) {
             Line(s, kEighth, 30, 8, 30, 8);
             cMusicBase::MakeBeams(root.get(), 479, 2, 960, nullptr);
         }},
        {"chords", true,
         [&](StaffObject *s) {
             const std::vector<cPObjPoint *> n = Line(s, kQuarter, 30, 4, 40, 4);
             Put(s, kQuarter, n[1]->GetX(), 2);
             cMusicBase::MakeChords(root.get(), nullptr);
         }},
    };
    for (const auto &c : contents) {
        SCOPED_TRACE(c.name);
        score->Clear(0);
        const std::vector<StaffObject *> staffs = DropSystem(100, 2);
        ASSERT_EQ(staffs.size(), 2u);
        StaffObject *staff = staffs[1];
        c.fill(staff);
        // What walking the members answers: nothing kept.
        auto walked = [staff] {
            staff->DropMeasuredForStacking();
            return std::pair{Edges(*staff->GetBounds()), Edges(*staff->GetSpacingRect())};
        };
        auto answered = [staff] { return std::pair{Edges(*staff->GetBounds()), Edges(*staff->GetSpacingRect())}; };
        const auto before = walked();
        EXPECT_EQ(staff->MeasureForStacking(), c.acts);
        EXPECT_EQ(answered(), before);
        // Down, as the stacking moves a staff; then up past where it began.
        for (const int32_t dy : {37, -90}) {
            static_cast<cPObjBase *>(staff)->MoveY(dy);
            const auto kept = answered();
            EXPECT_EQ(kept, walked()) << "moved " << dy;
            EXPECT_EQ(staff->MeasureForStacking(), c.acts);
        }
        // Across: every member went too, but the system's left edge did not.
        static_cast<cPObjBase *>(staff)->MoveX(25);
        const auto across = answered();
        EXPECT_EQ(across, walked());
    }
}

// Format > Spacing's staves box asks the music of each staff of a system
// for its area once: its bounds and its spacing in one walk, moved with the
// staff as it stacks.  It asked each member three times (the system's
// bounds, the staff's before its move and its spacing after), and a score's
// music is nearly all it holds.  What was measured is not kept after the
// pass: a note put far below a staff afterwards is in its bounds.
class cAreaCounter : public cPObjPoint {
public:
    cRectangl *GetBounds() override {
        ++boundsAsked;
        return cPObjPoint::GetBounds();
    }
    cRectangl *GetSpacingRect() override {
        ++spacingAsked;
        return cPObjPoint::GetBounds();
    }
    int boundsAsked = 0;
    int spacingAsked = 0;
};

TEST_F(SystemsTest, StackingASystemAsksEachStaffsMusicForItsAreaOnce) {
    const std::vector<StaffObject *> staffs = DropSystem(100, 3);
    ASSERT_EQ(staffs.size(), 3u);
    std::vector<cAreaCounter *> probes;
    for (StaffObject *staff : staffs) {
        Line(staff, Note14::kClassId, 30, 8, 40, 4);
        auto probe = std::make_unique<cAreaCounter>();
        probe->SetPosition(staff->GetContentLeft() + 40, staff->GetY());
        ASSERT_TRUE(staff->InsertChild(probe.get()));
        probes.push_back(probe.release());
    }
    // Far apart, so that every staff below the first moves up.
    static_cast<cPObjBase *>(staffs[2])->MoveY(300);
    static_cast<cPObjBase *>(staffs[1])->MoveY(150);
    const std::string csv = CsvList();
    const int32_t y1 = staffs[1]->GetY(), y2 = staffs[2]->GetY();
    score->SendCondense(kFailed, 3, nullptr);
    EXPECT_LT(staffs[1]->GetY(), y1);
    EXPECT_LT(staffs[2]->GetY(), y2);
    EXPECT_EQ(CsvList(), csv);
    ExpectStaffsInOrder();
    for (size_t k = 0; k < probes.size(); ++k) {
        EXPECT_EQ(probes[k]->boundsAsked, 1) << "staff " << k;
        EXPECT_EQ(probes[k]->spacingAsked, 1) << "staff " << k;
    }
    // An edit after the pass: the staff's bounds are its members' again.
    cPObjPoint *low = Put(staffs[2], Note14::kClassId, staffs[2]->GetContentLeft() + 100, 40);
    ASSERT_NE(low, nullptr);
    EXPECT_GE(staffs[2]->GetBounds()->Bottom(), low->GetBounds()->Bottom());
    EXPECT_GE(staffs[2]->GetSpacingRect()->Bottom(), low->GetBounds()->Bottom());
}

}  // namespace



// Spacing fills each line with as many measures as fit at the gap: a line
// that took all the measures of the line after it waits to be spread until
// no more join it, so that the measures of the lines after that still come
// to it where there is room; music that fits one line where it was typed
// on one ends on one, and a line's first note stands as far after the
// signs it opens with as a line's without them after its header.  Lines of 1 to 16 measures at
// gaps 0, 3, 50 and 99, in a staff of its own, a piano system and a system
// of three staffs, the lines opening with a time signature or without.
// The score plays as before, and every member stands within its staff.
TEST_F(ReflowTest, SpacingFillsEveryLineAsFarAsTheMeasuresFit) {
    constexpr int kLines = 3;
    // A whole, halves or quarters a measure.
    auto value = [](int notes) {
        return notes == 4 ? Note14::kClassId : notes == 2 ? Note12::kClassId : Note11::kClassId;
    };
    auto lineAt = [&](int staffs, int32_t top) {
        if (staffs == 1) return std::vector{AddTrebleStaffAt(top)};
        return staffs == 2 ? StaffsOf(DropBrace(top)) : DropSystem(top, size_t(staffs));
    };
    // The lines of the score, each by its staffs.
    auto lines = [&] {
        std::vector<std::vector<StaffObject *>> all;
        for (uint16_t i = 0; i < score->GetChildSlots(); ++i) {
            cPObjPoint *c = score->GetChild(i);
            if (auto *staff = dynamic_cast<StaffObject *>(c)) all.push_back({staff});
            if (auto *brace = dynamic_cast<cMObjBrace *>(c)) all.push_back(StaffsOf(brace));
        }
        return all;
    };
    // How many notes a measure holds in the top staff where a line holds
    // `perLine` of them: quarters, or where they would stand too close,
    // halves or a whole.
    auto notesOf = [](StaffObject *staff, int perLine) {
        const int32_t room = staff->GetRight() - staff->GetContentLeft() - 60;
        int perMeasure = 4;
        while (perMeasure > 1 && room / (perLine * perMeasure) < 16) perMeasure /= 2;
        return perMeasure;
    };
    // `measures` measures of `perMeasure` notes in the top staff and half
    // as many of twice the value in the others, typed from the staff's
    // content on as far apart as `typedOn` measures fill a line.
    auto fill = [&](const std::vector<StaffObject *> &staffs, int measures, int perMeasure, bool signs, int typedOn) {
        const int32_t room = staffs[0]->GetRight() - staffs[0]->GetContentLeft() - 60;
        const int32_t step = room / (typedOn * perMeasure);
        for (size_t k = 0; k < staffs.size(); ++k) {
            if (signs) Put(staffs[k], Time44::kClassId, staffs[k]->GetContentLeft() + 10, 4);
            const int notes = k == 0 ? perMeasure : std::max(1, perMeasure / 2);
            Line(staffs[k], value(notes), 40, measures * notes, step * (perMeasure / notes), notes);
        }
    };
    auto fresh = [&] {
        score->Clear(0);
        StaffObject::SetDefaultClefOnly(kDefaultClefId);
        StaffObject::SetNewStaffKey(kDefaultKeyId);
    };
    // Where what the staff opens with ends (its header, or the signs before
    // its first note), and that first note.
    auto opening = [](StaffObject *staff, int32_t &end) -> cPObjPoint * {
        end = staff->GetContentLeft();
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) {
            cPObjPoint *c = staff->GetChild(i);
            if (!c) continue;
            if (c->GetTypeFlags(0) & kTypeNote) return c;
            end = std::max(end, c->GetBounds()->Right());
        }
        return nullptr;
    };
    // How far the line's first note stands after the signs it opens with,
    // in a line without signs and one with.
    int32_t firstNote[4][2] = {};
    bool firstNoteSeen[4][2] = {};
    constexpr int32_t kGaps[] = {0, 3, 50, 99};
    // The scores of a row are built once and read back from their score
    // files for each gap.
    auto readBack = [&](const std::string &bytes) {
        fresh();
        ASSERT_EQ(score->RestoreScoreFile(bytes), 0);
    };
    for (int staffs = 1; staffs <= 3; ++staffs)
        for (const bool signs : {false, true})
            for (int perLine = 1; perLine <= 16; ++perLine) {
                // The first note's gap below is met at one measure a line.
                if (perLine > 1 && !test::RowInSlice(size_t(perLine - 1))) continue;
                // The same measures typed on one line, and on kLines lines.
                fresh();
                const std::vector<StaffObject *> one = lineAt(staffs, 100);
                const int perMeasure = notesOf(one[0], perLine);
                fill(one, kLines * perLine, perMeasure, signs, perLine);
                const std::string oneLine = score->ComposeScoreFile();
                fresh();
                for (int line = 0; line < kLines; ++line)
                    fill(lineAt(staffs, 100 + line * 300), perLine, perMeasure, signs, perLine);
                const std::vector<std::string> played = SortedCsvRows();
                const std::string typed = score->ComposeScoreFile();
                ASSERT_FALSE(oneLine.empty() || typed.empty());
                for (int g = 0; g < 4; ++g) {
                    const int32_t gap = kGaps[g];
                    SCOPED_TRACE(std::to_string(perLine) + " measure(s) a line, " + std::to_string(staffs) +
                                 " staff(s), gap " + std::to_string(gap) + (signs ? ", lines open with 4/4" : ""));
                    // The measures typed on one line and spaced: on one
                    // line still, with room to spare for placing each
                    // joined measure within two units of where the pass
                    // spaces it in a line, or not.
                    readBack(oneLine);
                    if (HasFatalFailure()) return;
                    score->SendCondense(gap, kFailed, nullptr);
                    bool fitsOneLine = lines().size() == 1;
                    for (StaffObject *staff : AllStaffs())
                        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
                            if (cPObjPoint *c = staff->GetChild(i))
                                fitsOneLine = fitsOneLine &&
                                              c->GetBounds()->Right() <= staff->GetRight() - 2 * kLines * perLine;

                    readBack(typed);
                    if (HasFatalFailure()) return;
                    EXPECT_EQ(SortedCsvRows(), played) << "read back otherwise";
                    score->SendCondense(gap, kFailed, nullptr);
                    EXPECT_EQ(SortedCsvRows(), played);
                    if (fitsOneLine) { EXPECT_EQ(lines().size(), 1u) << "music that fits one line on several"; }
                    for (const std::vector<StaffObject *> &line : lines())
                        for (StaffObject *staff : line) {
                            for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
                                if (cPObjPoint *c = staff->GetChild(i)) {
                                    EXPECT_LE(c->GetBounds()->Right(), staff->GetRight()) << "past the staff's end";
                                }
                            int32_t end = 0;
                            cPObjPoint *first = opening(staff, end);
                            ASSERT_NE(first, nullptr);
                            // The first line's first note after what it
                            // opens with, with signs or without, at each gap.
                            if (line == lines().front() && staff == line[0] && perLine == 1) {
                                const int with = first != staff->GetChild(0) ? 1 : 0;
                                firstNote[g][with] = first->GetBounds()->Left() - end;
                                firstNoteSeen[g][with] = true;
                            }
                        }
                }
            }
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE("gap " + std::to_string(kGaps[g]));
        ASSERT_TRUE(firstNoteSeen[g][0] && firstNoteSeen[g][1]);
        EXPECT_NEAR(firstNote[g][1], firstNote[g][0], 2) << "the first note after a time signature";
    }
}
