// Two-ended symbols on real staffs, with the registered tie and beam
// classes: which deletion removes what, deleting a tie and undoing it,
// linking a note by dragging the far corner (on the next staff only below
// and to the left), moving in move mode, and how the ends find each other
// again when a file is read and when blocks are copied and pasted.  Last,
// what the model's own edits over them (block operations, layouts, measures
// moving) leave of the user's session, and what the user's own insert
// changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "document/block_mark.h"
#include "document/document_root.h"
#include "document/music_commands.h"
#include "foundation/ascii_file.h"
#include "foundation/text_util.h"
#include "notation/articulations.h"
#include "notation/attachments.h"
#include "notation/bar_lines.h"
#include "notation/chords.h"
#include "notation/repeats.h"
#include "notation/texts.h"
#include "notation/tie_groups.h"
#include "tests/document/undo_check.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/group_ends.h"
#include "tests/support/log_capture.h"
#include "tests/test_support.h"

namespace {

class TwoEnded : public test::StaffTest {
protected:
    // A block mark over the staff from px, w wide: opened as the user's
    // drag opens one, or placed as a command places its own (which leaves
    // the edit mode alone).
    cPObjBlockMark *Mark(int32_t px, int32_t w, bool byUser = true) {
        auto *mark = new cPObjBlockMark;
        mark->PlaceIn(staff, px, kTop - 20);
        staff->AddChild(mark);
        if (byUser) {
            mark->Open(staff, px, kTop - 20, w, 80);
        } else {
            mark->Place(staff, px, kTop - 20, w, 80);
        }
        return mark;
    }
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        staff = AddStaffAt(kTop);
        cPObjBase::ResetPrototypes();
    }
    void TearDown() override {
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        EditSession().editMode = kEditMove;
        cPObjBlockMark::SetCurrent(nullptr);
        cPObjBlockGroup::DeleteClipboard();
        StaffTest::TearDown();
    }

    cPObjPoint *Note(StaffObject *on, int32_t px, int32_t step = 6) {
        return PutOn(on, Note18::kClassId, px, on->GetY() + step * on->LineSpacing() / 2);
    }
    cPObjPoint *Note(int32_t px, int32_t step = 6) { return Note(staff, px, step); }

    // A new two-ended symbol of the class over the notes, built as the
    // editor builds it: attached to the first, given each further one.
    static cDblEnd *Span(int16_t id, const std::vector<cPObjPoint *> &notes) {
        auto *begin = dynamic_cast<cDblEnd *>(cPObjBase::NewById(id));
        EXPECT_NE(begin, nullptr);
        if (!begin || notes.empty()) return begin;
        begin->SetPosition(notes[0]->GetX(), notes[0]->GetY());
        EXPECT_TRUE(begin->AttachChild(notes[0]));
        for (size_t i = 1; i < notes.size(); ++i) EXPECT_TRUE(begin->InsertChild(notes[i])) << i;
        return begin;
    }

    static cPObjPoint *Held(cPObjPoint *unit) {
        auto *owner = dynamic_cast<cPObjOwnBase *>(unit);
        return owner ? owner->GetChild(0) : nullptr;
    }

    // The class names of the staff's children, each with what it holds.
    std::vector<std::string> Children(StaffObject *on) {
        std::vector<std::string> out;
        for (uint16_t i = 0; i < on->GetChildSlots(); ++i) {
            cPObjPoint *c = on->GetChild(i);
            if (!c) continue;
            std::string name = test::Narrow(c->GetTypeName()) + "@" + std::to_string(c->GetX());
            if (auto *unit = dynamic_cast<AttachedMusicBitMap *>(c))
                if (cPObjPoint *held = unit->GetAttached())
                    name += "{" + test::Narrow(held->GetTypeName()) + "@" + std::to_string(held->GetX()) + "}";
            out.push_back(name);
        }
        return out;
    }
    std::vector<std::string> Children() { return Children(staff); }

    static constexpr int32_t kTop = 100;
    StaffObject *staff = nullptr;
};

// ---- What the symbol is made of ---------------------------------------------------

TEST_F(TwoEnded, EachLaterNoteIsHeldByALinkInTheNotesPlace) {
    cPObjPoint *a = Note(100), *b = Note(130), *c = Note(160, 4);
    cDblEnd *beam = Span(cBeam::kClassId, {a, b, c});
    ASSERT_EQ(beam->GetLinkCount(), 2);
    EXPECT_EQ(Children(), (std::vector<std::string>{"NoteBeam@100{Note18@100}", "Beamed@130{Note18@130}",
                                                    "Beamed@160{Note18@160}"}));
    for (int16_t i = 0; i < 2; ++i) {
        cDblEndLink *link = beam->GetLink(i);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->GetBegin(), beam);
        EXPECT_EQ(link->GetSerial(), beam->GetSerial());
        EXPECT_EQ(link->FindOwner(0, 0), staff);
        EXPECT_EQ(beam->IndexOfLink(link), uint16_t(i));
    }
    EXPECT_EQ(beam->GetLink(-1), nullptr);
    EXPECT_EQ(beam->GetLink(2), nullptr);
    EXPECT_EQ(beam->GetLastNote(), beam->GetLink(1));
    // The link keeps the begin's height above its note.
    EXPECT_EQ(beam->GetLink(1)->GetY() - c->GetY(), beam->GetY() - a->GetY());
    // The begin spans from its first note to its last link: a beam to the
    // last link's stem, keeping the slope it had (flat) while notes join.
    EXPECT_EQ(beam->GetX(), 100);
    EXPECT_EQ(beam->GetSizeWidth(), beam->GetLink(1)->GetStemX(beam->GetY()) - 100 + 1);
    EXPECT_EQ(beam->GetSizeHeight(), 0);
    // A begin takes no other begin of its class; with links it may stay.
    EXPECT_EQ(beam->AcceptsChild(beam, kAcceptMember), nullptr);
    EXPECT_EQ(beam->CheckNotEmpty(), 0);
}

TEST_F(TwoEnded, ABeginReleasingALinkedNoteDeletesItsLink) {
    cPObjPoint *a = Note(100), *b = Note(130), *c = Note(160);
    cDblEnd *beam = Span(cBeam::kClassId, {a, b, c});
    std::unique_ptr<cPObjPoint> released(beam->RemoveChild(c));
    ASSERT_EQ(released.get(), c);
    EXPECT_EQ(c->FindOwner(0, 0), nullptr);
    ASSERT_EQ(beam->GetLinkCount(), 1);
    EXPECT_EQ(Held(beam->GetLink(0)), b);
    EXPECT_EQ(Children(), (std::vector<std::string>{"NoteBeam@100{Note18@100}", "Beamed@130{Note18@130}"}));
    // The beam ends at its new last stem.
    EXPECT_EQ(beam->GetSizeWidth(), beam->GetLink(0)->GetStemX(beam->GetY()) - 100 + 1);
}

TEST_F(TwoEnded, ABeginWithoutALinkMayNotStay) {
    cPObjPoint *a = Note(100);
    cDblEnd *tie = Span(cTieBeg::kClassId, {a});
    EXPECT_EQ(Held(tie), a);
    EXPECT_EQ(tie->CheckNotEmpty(), kFailed);
    EXPECT_EQ(tie->GetLastNote(), a);
    EXPECT_EQ(tie->GetSizeWidth(), 5);
    EXPECT_EQ(tie->GetSizeHeight(), 0);
}

// ---- Deleting -------------------------------------------------------------------------

TEST_F(TwoEnded, DeletingANoteRemovesWhatItsPlaceInTheSymbolDemands) {
    const struct {
        const char *what;
        int16_t id;
        int32_t notes;
        int32_t deleted;  // index of the note deleted
        std::vector<std::string> left;
    } cases[] = {
        {"the end note of a beam of three links", cBeam::kClassId, 4, 3,
         {"NoteBeam@100{Note18@100}", "Beamed@130{Note18@130}", "Beamed@160{Note18@160}"}},
        {"the end of a tie", cTieBeg::kClassId, 2, 1, {"Note18@100"}},
        {"the first note of a beam", cBeam::kClassId, 4, 0, {"Note18@130", "Note18@160", "Note18@190"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        staff->Clear(0);
        EditSession().undo->Clear();
        std::vector<cPObjPoint *> notes;
        for (int32_t i = 0; i < c.notes; ++i) notes.push_back(Note(100 + 30 * i));
        Span(c.id, notes);
        // As the editor deletes the focused symbol: with an undo record.
        notes[size_t(c.deleted)]->Detach(1);
        EXPECT_EQ(Children(), c.left);
        // Whatever stayed a two-ended symbol still lists exactly its links.
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
            if (auto *begin = dynamic_cast<cDblEnd *>(staff->GetChild(i))) {
                EXPECT_EQ(begin->GetLinkCount(), c.notes - 2);
            }
    }
}

TEST_F(TwoEnded, DeletingATieAndUndoingRestoresItAroundTheSameNotes) {
    cPObjPoint *a = Note(100), *b = Note(130);
    cDblEnd *tie = Span(cTieBeg::kClassId, {a, b});
    EditSession().undo->Clear();
    EXPECT_EQ(tie->Detach(1), nullptr);
    EXPECT_EQ(Children(), (std::vector<std::string>{"Note18@100", "Note18@130"}));
    ASSERT_EQ(EditSession().undo->GetRecordCount(), 1);
    EXPECT_TRUE(test::IsUndoRecord(0, u"Undelete", tie));

    EditSession().undo->Undo();
    EXPECT_EQ(Children(), (std::vector<std::string>{"TieSlur@100{Note18@100}", "Tied@130{Note18@130}"}));
    ASSERT_EQ(tie->GetLinkCount(), 1);
    EXPECT_EQ(Held(tie->GetLink(0)), b);
    EXPECT_EQ(tie->GetLink(0)->GetBegin(), tie);
    EXPECT_EQ(a->FindOwner(0, 0), tie);
}

TEST_F(TwoEnded, UndoingATiesDeletionAfterItsEndNoteWentDropsTheTie) {
    cPObjPoint *a = Note(100), *b = Note(130);
    cDblEnd *tie = Span(cTieBeg::kClassId, {a, b});
    EditSession().undo->Clear();
    tie->Detach(1);
    // The end note goes for good (no record of its own).
    delete b->Detach(0);
    const uint32_t live = gLiveSymbolCount;
    EditSession().undo->Undo();
    EXPECT_EQ(Children(), (std::vector<std::string>{"Note18@100"}));
    EXPECT_EQ(a->FindOwner(0, 0), staff);
    // The tie and its link are gone, the first note stays.
    EXPECT_EQ(gLiveSymbolCount, live - 2);
}

TEST_F(TwoEnded, ALinkKeptForUndoOutlivingItsBeginGoesAloneWhenUndone) {
    cPObjPoint *a = Note(100), *b = Note(130), *c = Note(160), *d = Note(190);
    cDblEnd *beam = Span(cBeam::kClassId, {a, b, c, d});
    EditSession().undo->Clear();
    // The last link goes with an undo record; then the beam goes for good.
    beam->GetLink(2)->Detach(1);
    ASSERT_EQ(beam->GetLinkCount(), 2);
    delete beam->Detach(0);
    EXPECT_EQ(Children(), (std::vector<std::string>{"Note18@100", "Note18@130", "Note18@160", "Note18@190"}));
    // Undone, the link finds no begin and leaves its note where it is.
    const uint32_t live = gLiveSymbolCount;
    EditSession().undo->Undo();
    EXPECT_EQ(gLiveSymbolCount, live - 1);
    EXPECT_EQ(d->FindOwner(0, 0), staff);
    EXPECT_EQ(Children().back(), "Note18@190");
}

// A staff or a system deleted whole while it holds one end of a tie or a
// slur that reaches another: the group is cut where it crosses, as deleting
// that end alone would cut it, and the undo joins it again.  No end is left
// naming one that only the undo list holds, which a save would write as a
// group that opening does not join.
TEST_F(TwoEnded, DeletingAStaffOrSystemWithOneEndOfAGroupCutsItAndUndoJoinsIt) {
    struct Case {
        bool systems, slur, beginsHolder;
    };
    std::vector<Case> cases;
    for (bool systems : {false, true})
        for (bool slur : {false, true})
            for (bool beginsHolder : {true, false}) cases.push_back({systems, slur, beginsHolder});
    const std::u16string folder = test::MakeTempFolder("cut_groups");
    auto deleteHolder = [](cPObjOwnBase *holder) {
        EditSession().selected = EditSession().focus = holder;
        holder->DeleteFocused();
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    };
    int round = 0;
    for (const Case &c : cases) {
        const std::string name = std::string(c.systems ? "system" : "staff") + (c.slur ? " slur" : " tie") +
                                 (c.beginsHolder ? ", the begin's deleted" : ", the link's deleted");
        SCOPED_TRACE(name);
        EditSession().undo->Clear();
        root->Clear(0);
        StaffObject *upper = nullptr, *lower = nullptr;
        cPObjOwnBase *upperHolder = nullptr, *lowerHolder = nullptr;
        if (c.systems) {
            std::vector<cMObjBrace *> braces;
            for (int32_t py : {kTop, kTop + 200}) {
                auto *brace = new cMObjBrace;
                brace->SetPosition(0, py);
                ASSERT_TRUE(root->InsertChild(brace));
                ASSERT_FALSE(StaffsOf(brace).empty());
                braces.push_back(brace);
            }
            upper = StaffsOf(braces[0])[0];
            lower = StaffsOf(braces[1])[0];
            upperHolder = braces[0];
            lowerHolder = braces[1];
        } else {
            upperHolder = upper = AddStaffAt(kTop);
            lowerHolder = lower = AddStaffAt(kTop + 100);
        }
        Note(upper, 100);
        cPObjPoint *a = Note(upper, 300);
        cPObjPoint *b = Note(lower, 60, c.slur ? 4 : 6);
        Note(lower, 200);
        cPObjOwnBase *doomed = c.beginsHolder ? upperHolder : lowerHolder;
        // What the music that stays plays without the group.
        const std::string untied = CsvList();
        deleteHolder(doomed);
        ASSERT_EQ(root->FindChild(doomed), nullptr);
        const std::vector<std::string> remaining = SortedCsvRows();
        EditSession().undo->Undo();
        ASSERT_EQ(CsvList(), untied);

        cDblEnd *group = Span(cTieBeg::kClassId, {a, b});
        ASSERT_EQ(group->GetLinkCount(), 1);
        ASSERT_EQ(test::LooseGroupEnds(root.get()), "");
        const std::string original = CsvList();
        deleteHolder(doomed);
        ASSERT_EQ(root->FindChild(doomed), nullptr);
        EXPECT_EQ(test::LooseGroupEnds(root.get()), "") << "after the delete";
        EXPECT_EQ(SortedCsvRows(), remaining) << "after the delete";
        cPObjPoint *stays = c.beginsHolder ? b : a;
        cPObjOwnBase *holderOfStays = stays->FindOwner(0, 0);
        ASSERT_NE(holderOfStays, nullptr);
        EXPECT_EQ(holderOfStays, c.beginsHolder ? static_cast<cPObjOwnBase *>(lower) : group) << "the end that stays";

        EditSession().undo->Undo();
        EXPECT_EQ(test::LooseGroupEnds(root.get()), "") << "after the undo";
        EXPECT_EQ(CsvList(), original) << "after the undo";
        ASSERT_EQ(group->GetLinkCount(), 1);
        EXPECT_EQ(Held(group->GetLink(0)), b);
        EXPECT_EQ(group->GetLink(0)->GetBegin(), group);
        EXPECT_EQ(a->FindOwner(0, 0), group);

        // Saved after the delete, the score opens and plays what stayed.
        deleteHolder(doomed);
        SavedScore saved;
        ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"cut" + std::u16string(1, char16_t(u'0' + round++)), &saved));
        ASSERT_NO_FATAL_FAILURE(ExpectOpensAsSaved(saved, remaining));
        EXPECT_EQ(test::LooseGroupEnds(root.get()), "") << "saved and opened";
    }
    EditSession().undo->Clear();
    test::RemoveTree(folder);
}

// Beams and tuplets reach from one staff into another too: across the two
// staffs of a piano system, or on to the next line, as a file may hold
// them; and a slur may join the beamed notes of two lines.  A staff or a
// system deleted while it holds the first note, a later one or a note in
// the middle of such a group cuts the group as deleting those notes alone
// would: the music that stays plays as it would then, nothing is left that
// a save would write as a group opening does not join, and the undo gives
// the group back whole.
TEST_F(TwoEnded, DeletingAStaffOrSystemCutsTheBeamsAndTupletsReachingPastIt) {
    enum class eLayout { kFreeStaffs, kSystems, kStaffsOfASystem };
    enum class eDeleted { kBegins, kLinks, kMiddles };
    struct Case {
        int16_t id;
        eLayout layout;
        eDeleted deleted;
    };
    std::vector<Case> cases;
    // A slur (the tie class between notes of two pitches) joins two notes
    // only, each the last or first of a beam of its staff.
    for (int16_t id : {cBeam::kClassId, cTupletBeg::kClassId, cTieBeg::kClassId})
        for (eLayout layout : {eLayout::kFreeStaffs, eLayout::kSystems, eLayout::kStaffsOfASystem})
            for (eDeleted deleted : {eDeleted::kBegins, eDeleted::kLinks, eDeleted::kMiddles})
                if (id != cTieBeg::kClassId || deleted != eDeleted::kMiddles) cases.push_back({id, layout, deleted});
    const char *const layoutNames[] = {"two free staffs", "two systems", "two staffs of a system"};
    const char *const deletedNames[] = {"the begin's holder", "the link's holder", "the middle note's holder"};
    const std::u16string folder = test::MakeTempFolder("cut_beams");
    auto deleteHolder = [](cPObjOwnBase *holder) {
        EditSession().selected = EditSession().focus = holder;
        holder->DeleteFocused();
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    };
    struct Built {
        cDblEnd *group = nullptr;
        std::vector<cPObjPoint *> members, doomedMembers;
        cPObjOwnBase *doomed = nullptr;
    };
    // The two holders with a plain note each, and the group over notes of
    // both: upper, lower (and upper again when a middle note is deleted).
    auto build = [&](const Case &c, Built &out) {
        EditSession().undo->Clear();
        root->Clear(0);
        StaffObject *upper = nullptr, *lower = nullptr;
        cPObjOwnBase *upperHolder = nullptr, *lowerHolder = nullptr;
        if (c.layout == eLayout::kFreeStaffs) {
            upperHolder = upper = AddStaffAt(kTop);
            lowerHolder = lower = AddStaffAt(kTop + 100);
        } else {
            std::vector<cMObjBrace *> braces;
            for (int32_t py : {kTop, kTop + 300}) {
                if (c.layout == eLayout::kStaffsOfASystem && !braces.empty()) break;
                auto *brace = new cMObjBrace;
                brace->SetPosition(0, py);
                ASSERT_TRUE(root->InsertChild(brace));
                braces.push_back(brace);
            }
            if (c.layout == eLayout::kSystems) {
                upper = StaffsOf(braces[0])[0];
                lower = StaffsOf(braces[1])[0];
                upperHolder = braces[0];
                lowerHolder = braces[1];
            } else {
                const std::vector<StaffObject *> staffs = StaffsOf(braces[0]);
                ASSERT_GE(staffs.size(), 2u);
                upperHolder = upper = staffs[0];
                lowerHolder = lower = staffs[1];
            }
        }
        Note(upper, 60);
        Note(lower, 60);
        out.members = {Note(upper, 100), Note(lower, 130, 4)};
        if (c.deleted == eDeleted::kMiddles) out.members.push_back(Note(upper, 160, 5));
        if (c.id == cTieBeg::kClassId) {
            Span(cBeam::kClassId, {Note(upper, 80), out.members[0]});
            Span(cBeam::kClassId, {out.members[1], Note(lower, 160)});
            // The slur takes each beamed note with the beam's part that
            // holds it, as its tool does.
            auto *slur = dynamic_cast<cPObjOwnBase *>(cPObjBase::PrototypeById(cTieBeg::kClassId));
            ASSERT_NE(slur, nullptr);
            for (cPObjPoint *&m : out.members) m = slur->ResolveAttachTarget(m);
        }
        out.group = Span(c.id, out.members);
        ASSERT_EQ(size_t(out.group->GetLinkCount()), out.members.size() - 1);
        out.doomed = c.deleted == eDeleted::kBegins ? upperHolder : lowerHolder;
        out.doomedMembers.clear();
        for (cPObjPoint *m : out.members)
            if (out.doomed->FindChild(m)) out.doomedMembers.push_back(m);
        ASSERT_FALSE(out.doomedMembers.empty());
    };
    int round = 0;
    for (const Case &c : cases) {
        const std::string kind = c.id == cTieBeg::kClassId
                                     ? "a slur between beamed notes"
                                     : test::Narrow(cPObjBase::PrototypeById(c.id)->GetTypeName());
        const std::string name = kind + ", " + layoutNames[int(c.layout)] + ", " + deletedNames[int(c.deleted)];
        SCOPED_TRACE(name);
        // What stays plays as it does when the group's notes in the holder
        // are deleted first, one by one.
        Built built;
        ASSERT_NO_FATAL_FAILURE(build(c, built));
        for (cPObjPoint *m : built.doomedMembers) m->Detach(1);
        deleteHolder(built.doomed);
        const std::vector<std::string> remaining = SortedCsvRows();

        ASSERT_NO_FATAL_FAILURE(build(c, built));
        ASSERT_EQ(test::LooseGroupEnds(root.get()), "");
        const std::string original = CsvList();
        deleteHolder(built.doomed);
        ASSERT_EQ(root->FindChild(built.doomed), nullptr);
        EXPECT_EQ(test::LooseGroupEnds(root.get()), "") << "after the delete";
        EXPECT_EQ(SortedCsvRows(), remaining) << "after the delete";

        EditSession().undo->Undo();
        EXPECT_EQ(test::LooseGroupEnds(root.get()), "") << "after the undo";
        EXPECT_EQ(CsvList(), original) << "after the undo";
        ASSERT_EQ(size_t(built.group->GetLinkCount()), built.members.size() - 1) << "after the undo";
        EXPECT_EQ(built.members[0]->FindOwner(0, 0), built.group);
        for (size_t i = 1; i < built.members.size(); ++i) {
            cDblEndLink *link = built.group->GetLink(int16_t(i - 1));
            EXPECT_EQ(Held(link), built.members[i]) << i;
            EXPECT_EQ(link->GetBegin(), built.group) << i;
        }

        // Saved after the delete, the score opens and plays what stayed.
        deleteHolder(built.doomed);
        SavedScore saved;
        ASSERT_NO_FATAL_FAILURE(
            SaveInBothForms(folder, u"beam" + std::u16string(1, char16_t(u'a' + round++)), &saved));
        ASSERT_NO_FATAL_FAILURE(ExpectOpensAsSaved(saved, remaining));
        EXPECT_EQ(test::LooseGroupEnds(root.get()), "") << "saved and opened";
    }
    EditSession().undo->Clear();
    test::RemoveTree(folder);
}

TEST_F(TwoEnded, DiscardingTheUndoRecordOfADeletedSymbolLeavesItsNotes) {
    cPObjPoint *a = Note(100), *b = Note(130), *c = Note(160);
    Span(cBeam::kClassId, {a, b, c})->Detach(1);
    const uint32_t live = gLiveSymbolCount;
    EditSession().undo->Clear();
    EXPECT_EQ(gLiveSymbolCount, live - 3);
    EXPECT_EQ(Children(), (std::vector<std::string>{"Note18@100", "Note18@130", "Note18@160"}));
}

TEST_F(TwoEnded, DestroyingABeginGivesEveryLinkedNoteBackToItsOwner) {
    cPObjPoint *a = Note(100), *b = Note(130), *c = Note(160);
    cDblEnd *beam = Span(cBeam::kClassId, {a, b, c});
    staff->RemoveChild(beam);
    beam->SetOwner(nullptr);
    delete beam;  // the first note goes with it
    EXPECT_EQ(Children(), (std::vector<std::string>{"Note18@130", "Note18@160"}));
    EXPECT_EQ(b->FindOwner(0, 0), staff);
}

TEST_F(TwoEnded, AStaffClearedWithItsSymbolsDeletesEachOnce) {
    Span(cBeam::kClassId, {Note(100), Note(130), Note(160)});
    Span(cTieBeg::kClassId, {Note(200), Note(230)});
    const uint32_t live = gLiveSymbolCount;
    staff->Clear(0);
    EXPECT_EQ(gLiveSymbolCount, live - 10);
    EXPECT_EQ(staff->GetChildCount(), 0);
}

// ---- Drags ------------------------------------------------------------------------------

TEST_F(TwoEnded, DraggingTheFarCornerOntoANoteLinksIt) {
    cPObjPoint *a = Note(100), *b = Note(140);
    cDblEnd *tie = Span(cTieBeg::kClassId, {a});
    EditSession().editMode = kEditResize;
    tie->MoveBy(b->GetX() - (tie->GetX() + tie->GetSizeWidth()), b->GetY() - (tie->GetY() + tie->GetSizeHeight()));
    ASSERT_EQ(tie->GetLinkCount(), 1);
    EXPECT_EQ(Held(tie->GetLink(0)), b);
    EXPECT_EQ(Children(), (std::vector<std::string>{"TieSlur@100{Note18@100}", "Tied@140{Note18@140}"}));
    // Dragged further with a link, the far end stays on its note: the note
    // keeps its pitch and place.
    const int32_t x0 = b->GetX(), y0 = b->GetY();
    tie->MoveBy(3, 6);
    EXPECT_EQ(b->GetY(), y0);
    EXPECT_EQ(b->GetX(), x0);
    EXPECT_EQ(tie->GetLinkCount(), 1);
    EXPECT_EQ(Held(tie->GetLink(0)), b);
}

TEST_F(TwoEnded, TheTieToolClickedOnANoteAndDraggedToAnotherTiesThem) {
    cPObjPoint *a = Note(100), *b = Note(140);
    window->StoreMousePos(a->GetX(), a->GetY());
    auto *tie = dynamic_cast<cDblEnd *>(root->OnMouseDown(EditSession(), cTieBeg::kClassId, a->GetX(), a->GetY()));
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(Held(tie), a);
    // The pointer stands on the far corner, which the drag takes onto the
    // second note.
    EXPECT_EQ(tie->GetHandleX(), tie->GetX() + tie->GetSizeWidth() - 1);
    root->OnMouseMove(EditSession(), b->GetX(), b->GetY());
    ASSERT_EQ(root->OnMouseUp(EditSession()), tie);
    ASSERT_EQ(tie->GetLinkCount(), 1);
    EXPECT_EQ(Held(tie->GetLink(0)), b);
    EXPECT_EQ(Children(), (std::vector<std::string>{"TieSlur@100{Note18@100}", "Tied@140{Note18@140}"}));

    // A tie dragged onto nothing may not stay: the release drops it.
    cPObjPoint *c = Note(300);
    window->StoreMousePos(c->GetX(), c->GetY());
    ASSERT_NE(root->OnMouseDown(EditSession(), cTieBeg::kClassId, c->GetX(), c->GetY()), c);
    root->OnMouseMove(EditSession(), c->GetX() + 100, c->GetY() + 200);
    root->OnMouseUp(EditSession());
    EXPECT_EQ(Children().back(), "Note18@300");
    EXPECT_EQ(c->FindOwner(0, 0), staff);
}

TEST_F(TwoEnded, TheNextStaffIsReachedOnlyByADragThatEndsBelowAndLeft) {
    StaffObject *lower = AddStaffAt(kTop + 100);
    ASSERT_EQ(staff->NextStaffInSystem(), lower);
    cPObjPoint *left = Note(lower, 60), *right = Note(lower, 260);
    for (bool leftward : {false, true}) {
        SCOPED_TRACE(leftward ? "below and left" : "below and right");
        cPObjPoint *first = Note(150);
        cDblEnd *tie = Span(cTieBeg::kClassId, {first});
        cPObjPoint *target = leftward ? left : right;
        EditSession().editMode = kEditResize;
        tie->MoveBy(target->GetX() - (tie->GetX() + tie->GetSizeWidth()),
                    target->GetY() - (tie->GetY() + tie->GetSizeHeight()));
        EXPECT_EQ(tie->GetLinkCount(), leftward ? 1 : 0);
        EXPECT_EQ(target->FindOwner(0, 0)->GetTypeId(), leftward ? cTieEnd::kClassId : StaffObject::kClassId);
        delete tie->Detach(0);
    }
}

TEST_F(TwoEnded, AVerticalDragInMoveModeMovesTheBeginAndItsLastLinkOnly) {
    cPObjPoint *a = Note(100), *b = Note(130), *c = Note(160);
    cDblEnd *beam = Span(cBeam::kClassId, {a, b, c});
    const int32_t ya = a->GetY(), yb = b->GetY(), yc = c->GetY(), beginY = beam->GetY();
    const int32_t middleLink = beam->GetLink(0)->GetY();
    EditSession().editMode = kEditMove;
    beam->MoveBy(0, 6);
    EXPECT_EQ(beam->GetY(), beginY + 6);
    EXPECT_EQ(a->GetY(), ya + 6);
    EXPECT_EQ(b->GetY(), yb);
    EXPECT_EQ(beam->GetLink(0)->GetY(), middleLink);
    EXPECT_EQ(c->GetY(), yc + 6);
    // A horizontal one moves every note.
    beam->MoveBy(10, 0);
    EXPECT_EQ(a->GetX(), 110);
    EXPECT_EQ(b->GetX(), 140);
    EXPECT_EQ(c->GetX(), 170);
    EXPECT_EQ(beam->GetSizeWidth(), beam->GetLink(1)->GetStemX(beam->GetY() + beam->GetSizeHeight()) - 110 + 1);
}

// An owner that notes the session's edit mode each time a child tells it
// that it moved.
class cMovedModeProbe : public cPObjGroup {
public:
    void OnChildMoved(cPObjPoint *child, int32_t dx, int32_t dy) override {
        seen.push_back(EditSession().editMode);
        cPObjGroup::OnChildMoved(child, dx, dy);
    }
    std::vector<uint32_t> seen;
};

// Putting a two-ended part back where an undo record kept it moves it, and
// a begin is sized again, each step in the mode it names itself: the
// session's mode stays the user's before, during and after.
TEST_F(TwoEnded, PuttingAPartBackLeavesTheSessionsEditModeAsItWas) {
    const int16_t kinds[] = {cBeam::kClassId,    cTupletBeg::kClassId, cTieBeg::kClassId,
                             cBeamEnd::kClassId, cTieEnd::kClassId,    cGraceNoteEnd::kClassId};
    for (const uint32_t userMode : {uint32_t(kEditResize), uint32_t(kEditMove)}) {
        for (int16_t id : kinds) {
            SCOPED_TRACE(testing::Message() << "class " << id << " mode " << userMode);
            cMovedModeProbe probe;
            cPObjPoint *part = cPObjBase::NewById(id);
            ASSERT_NE(part, nullptr);
            part->SetPosition(200, 150);
            ASSERT_TRUE(probe.InsertChild(part));
            std::unique_ptr<cPObjPoint> kept(cPObjBase::NewById(id));
            kept->SetPosition(230, 140);
            // A begin is sized again; a link takes its size from the begin.
            auto *scaledPart = dynamic_cast<cDblEnd *>(part);
            auto *scaledKept = dynamic_cast<cDblEnd *>(kept.get());
            if (scaledPart && scaledKept) scaledKept->SetSize(scaledPart->GetSizeWidth() + 20, scaledPart->GetSizeHeight());
            EditSession().editMode = userMode;
            EditSession().editFlags = kEditMoveAll;
            probe.seen.clear();
            part->RestoreFrom(*kept);
            EXPECT_FALSE(probe.seen.empty());
            for (uint32_t during : probe.seen) EXPECT_EQ(during, userMode);
            EXPECT_EQ(EditSession().editMode, userMode);
            EXPECT_EQ(EditSession().editFlags, uint32_t(kEditMoveAll));
            EXPECT_EQ(part->GetX(), 230);
            if (scaledPart && scaledKept) {
                EXPECT_EQ(scaledPart->GetSizeWidth(), scaledKept->GetSizeWidth());
            }
        }
    }
}

TEST_F(TwoEnded, ReSpacingMovesEachEndWithItsNote) {
    cPObjPoint *a = Note(100), *b = Note(200), *c = Note(300);
    cDblEnd *tie = Span(cTieBeg::kClassId, {a, b});
    ASSERT_EQ(staff->SendCondense(10, kFailed, nullptr), 0);
    // The notes stand evenly again, the tied ones among them.
    ASSERT_LT(b->GetX() - a->GetX(), 100);
    EXPECT_GT(b->GetX() - a->GetX(), 0);
    EXPECT_EQ(c->GetX() - b->GetX(), b->GetX() - a->GetX());
    EXPECT_EQ(tie->GetX(), a->GetX());
    ASSERT_EQ(tie->GetLinkCount(), 1);
    EXPECT_EQ(tie->GetLink(0)->GetX(), b->GetX());
    EXPECT_EQ(tie->GetLink(0)->GetBegin(), tie);
    EXPECT_EQ(tie->GetSizeWidth(), b->GetX() - a->GetX() + 1);
}

TEST_F(TwoEnded, StemsTurnThroughTheBeginOnceForEveryNote) {
    cPObjPoint *a = Note(100), *b = Note(130), *c = Note(160, 2);
    cDblEnd *beam = Span(cBeam::kClassId, {a, b, c});
    // A turned note is exchanged for its twin class: ask the holders.
    auto ups = [beam] {
        return std::vector<bool>{Held(beam)->IsStemUp(), Held(beam->GetLink(0))->IsStemUp(),
                                 Held(beam->GetLink(1))->IsStemUp()};
    };
    const std::vector<bool> before = ups();
    const int32_t beginY = beam->GetY();
    const bool belowBefore = beginY > Held(beam)->GetHeadY();
    // Reversed once each: the links leave their notes to the begin.
    ASSERT_EQ(cMusicBase::SetStems(root.get(), 1, nullptr), 0);
    ASSERT_EQ(beam->GetLinkCount(), 2);
    const std::vector<bool> after = ups();
    for (size_t i = 0; i < 3; ++i) EXPECT_NE(after[i], before[i]) << i;
    // The beam goes over to the other ends of the turned stems.
    EXPECT_NE(beam->GetY(), beginY);
    EXPECT_NE(beam->GetY() > Held(beam)->GetHeadY(), belowBefore);
}

TEST_F(TwoEnded, TransposedNotesTakeTheirEndsAlong) {
    cPObjPoint *a = Note(100), *b = Note(130);
    cDblEnd *tie = Span(cTieBeg::kClassId, {a, b});
    const int32_t offset = tie->GetY() - a->GetY(), linkOffset = tie->GetLink(0)->GetY() - b->GetY();
    const int32_t ya = a->GetY();
    ASSERT_EQ(cMusicBase::Transpose(root.get(), 2, 0, nullptr), 0);
    ASSERT_NE(a->GetY(), ya);
    EXPECT_EQ(tie->GetY() - a->GetY(), offset);
    EXPECT_EQ(tie->GetLink(0)->GetY() - b->GetY(), linkOffset);
    EXPECT_EQ(tie->GetLink(0)->GetBegin(), tie);
}

// ---- Reading a file ---------------------------------------------------------------------

class TwoEndedFiles : public TwoEnded {
protected:
    void SetUp() override {
        TwoEnded::SetUp();
        folder = test::MakeTempFolder("two_ended");
    }

    std::string Export(const char *name) {
        const std::u16string path = folder + WidenAscii(name);
        EXPECT_EQ(root->ExportTextFile(path.c_str(), nullptr), RC_OK);
        return test::ReadFileBytes(path);
    }
    void Import(const std::string &text) {
        cAsciiFile reader(text.data(), text.size());
        ASSERT_EQ(root->LoadText(reader, (folder + u"read.txt").c_str()), 0);
    }
    // The staff of the score just read.
    void TakeReadStaff() {
        staff = nullptr;
        for (uint16_t s = 0; s < root->GetChildSlots() && !staff; ++s)
            staff = dynamic_cast<StaffObject *>(root->GetChild(s));
        ASSERT_NE(staff, nullptr);
    }
    std::vector<cDblEnd *> Begins() {
        std::vector<cDblEnd *> out;
        for (uint16_t s = 0; s < root->GetChildSlots(); ++s)
            if (auto *on = dynamic_cast<cPObjOwnBase *>(root->GetChild(s)))
                for (uint16_t i = 0; i < on->GetChildSlots(); ++i)
                    if (auto *begin = dynamic_cast<cDblEnd *>(on->GetChild(i))) out.push_back(begin);
        return out;
    }

    std::u16string folder;
};

TEST_F(TwoEndedFiles, LinksOfAStoredSerialJoinTheirBeginInFileOrder) {
    // The second link lies left of the first but on the next staff: it is
    // stored after it.
    StaffObject *lower = AddStaffAt(kTop + 100);
    cPObjPoint *a = Note(100), *b = Note(300), *c = Note(lower, 250);
    Span(cBeam::kClassId, {a, b, c});
    std::string text = Export("seven.txt");
    // Every serial of the file becomes 7.
    text = std::regex_replace(text, std::regex(" = [0-9]+"), " = 7");
    ASSERT_NE(text.find(" = 7, 2"), std::string::npos) << text;

    Import(text);
    const std::vector<cDblEnd *> begins = Begins();
    ASSERT_EQ(begins.size(), 1u);
    cDblEnd *beam = begins[0];
    ASSERT_EQ(beam->GetLinkCount(), 2);
    EXPECT_EQ(Held(beam->GetLink(0))->GetX(), 300);
    EXPECT_EQ(Held(beam->GetLink(1))->GetX(), 250);
    for (int16_t i = 0; i < 2; ++i) {
        EXPECT_EQ(beam->GetLink(i)->GetBegin(), beam);
        EXPECT_EQ(beam->GetLink(i)->GetSerial(), beam->GetSerial());
    }
    // Begins made afterwards never take a serial of the file.
    std::unique_ptr<cPObjPoint> later(cPObjBase::NewById(cTieBeg::kClassId));
    EXPECT_GE(dynamic_cast<cDblEnd *>(later.get())->GetSerial(), 8);
}

// A damaged file gives two begins one serial: the first keeps it and every
// link of that serial joins it; the second takes a serial the file does
// not use, as does a begin alive before the file that held it.
TEST_F(TwoEndedFiles, TheFirstBeginOfAStoredSerialKeepsItAndALaterOneTakesAnother) {
    for (const int16_t classId : {cBeam::kClassId, cTieBeg::kClassId}) {
        SCOPED_TRACE(classId);
        root->Clear(0);
        staff = AddStaffAt(kTop);
        cPObjPoint *a = Note(100), *b = Note(200), *c = Note(300), *d = Note(400);
        Span(classId, {a, b});
        Span(classId, {c, d});
        std::string text = Export("twice.txt");
        text = std::regex_replace(text, std::regex(" = [0-9]+"), " = 7");
        // A begin alive before the file, holding the serial the file gives.
        gDblEndSerial = 7;
        std::unique_ptr<cPObjPoint> earlier(cPObjBase::NewById(classId));
        auto *held = dynamic_cast<cDblEnd *>(earlier.get());
        ASSERT_NE(held, nullptr);
        ASSERT_EQ(held->GetSerial(), 7u);

        Import(text);
        const std::vector<cDblEnd *> begins = Begins();
        ASSERT_GE(begins.size(), 1u);
        EXPECT_EQ(begins[0]->GetSerial(), 7u);
        ASSERT_EQ(begins[0]->GetLinkCount(), 2);
        EXPECT_EQ(Held(begins[0]->GetLink(0))->GetX(), 200);
        EXPECT_EQ(Held(begins[0]->GetLink(1))->GetX(), 400);
        for (size_t i = 1; i < begins.size(); ++i) EXPECT_NE(begins[i]->GetSerial(), 7u) << i;
        EXPECT_NE(held->GetSerial(), 7u);
        EXPECT_NE(held->GetSerial(), begins.size() > 1 ? begins[1]->GetSerial() : 7u);
    }
}

TEST_F(TwoEndedFiles, AStoredSerialOf65535DoesNotMoveTheCounter) {
    cPObjBase::ResetPrototypes();
    ASSERT_EQ(gDblEndSerial, 0);
    std::unique_ptr<cPObjPoint> made(cPObjBase::NewById(cTieBeg::kClassId));
    auto *tie = dynamic_cast<cDblEnd *>(made.get());
    EXPECT_EQ(tie->GetSerial(), 0);
    tie->RegisterPendingLink(0xFFFF, 1);
    EXPECT_EQ(gDblEndSerial, 1);
    tie->RegisterPendingLink(40, 1);
    EXPECT_EQ(gDblEndSerial, 41);
    tie->RegisterPendingLink(12, 1);
    EXPECT_EQ(gDblEndSerial, 41);
    // The counter goes on past 16 bits, passing over the serial that marks
    // a copied link without its begin: it never comes back to the serial of
    // a begin alive.
    gDblEndSerial = 0xFFFE;
    std::unique_ptr<cPObjPoint> last(cPObjBase::NewById(cTieBeg::kClassId));
    std::unique_ptr<cPObjPoint> past(cPObjBase::NewById(cTieBeg::kClassId));
    EXPECT_EQ(dynamic_cast<cDblEnd *>(last.get())->GetSerial(), 0xFFFEu);
    EXPECT_EQ(dynamic_cast<cDblEnd *>(past.get())->GetSerial(), 0x10000u);
    EXPECT_EQ(gDblEndSerial, 0x10001u);
    // The entries of a file go with the next file; the counter starts again.
    cPObjBase::ResetPrototypes();
    EXPECT_EQ(gDblEndSerial, 0);
    EXPECT_EQ(cDblEndLink::FindPending(nullptr, nullptr, tie), nullptr);
}

// However many groups a session makes (Format > Beams and Spacing make and
// drop them by the thousand), no two alive share a serial, and a save
// numbers them anew once they outgrow the file's 16-bit field.  The serials
// wrapped: the groups made after 65,536 others took those of the first
// ones, and their links joined the wrong begins at the next opening.
TEST_F(TwoEndedFiles, GroupsMadeAfterSixtyFiveThousandOthersKeepSerialsOfTheirOwnThroughSaveAndOpen) {
    struct sGroup {
        int16_t id;
        std::vector<int32_t> xs;
    };
    const sGroup before[] = {{cBeam::kClassId, {100, 130, 160}}, {cTieBeg::kClassId, {200, 230}}};
    const sGroup after[] = {{cTupletBeg::kClassId, {300, 330, 360}}, {cTieBeg::kClassId, {400, 430}},
                            {cBeam::kClassId, {500, 530}}};
    // Each group by its class and the x of its notes, first to last.
    auto groups = [this] {
        std::vector<std::string> out;
        for (cDblEnd *b : Begins()) {
            std::string group = test::Narrow(b->GetTypeName()) + " " + std::to_string(Held(b)->GetX());
            for (int16_t i = 0; i < b->GetLinkCount(); ++i) {
                cDblEndLink *link = b->GetLink(i);
                group += (link->GetBegin() == b && link->GetSerial() == b->GetSerial() ? " " : " !") +
                         std::to_string(Held(link)->GetX());
            }
            out.push_back(group);
        }
        return out;
    };
    auto distinctSerials = [this] {
        std::vector<tDblEndSerial> serials;
        for (cDblEnd *b : Begins()) serials.push_back(b->GetSerial());
        std::sort(serials.begin(), serials.end());
        return std::adjacent_find(serials.begin(), serials.end()) == serials.end();
    };
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text form" : "score file");
        root->Clear(0);
        cPObjBase::ResetPrototypes();
        staff = AddTrebleStaffAt(kTop);
        auto make = [&](const sGroup &g) {
            std::vector<cPObjPoint *> notes;
            for (int32_t x : g.xs) notes.push_back(Note(x));
            Span(g.id, notes);
        };
        for (const sGroup &g : before) make(g);
        // As many made and dropped as bring a 16-bit counter, which passes
        // over 65535, back to the first group's serial: 65,538 made in all.
        for (int32_t i = 0; i < 0xFFFF - 2; ++i)
            std::unique_ptr<cPObjPoint> dropped(cPObjBase::NewById(cTieBeg::kClassId));
        for (const sGroup &g : after) make(g);
        const std::vector<std::string> made = groups();
        ASSERT_EQ(made.size(), 5u);
        EXPECT_TRUE(distinctSerials());
        const std::u16string path = folder + (text ? u"many.txt" : u"many.pmr");
        auto save = [&] {
            if (text)
                EXPECT_EQ(root->ExportTextFile(path.c_str(), nullptr), RC_OK);
            else
                EXPECT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
            return test::ReadFileBytes(path);
        };
        // From the second save on the file stays the same (the first one
        // after building brings the font table in).
        std::string first = save();
        EXPECT_EQ(groups(), made);
        EXPECT_TRUE(distinctSerials());
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            ASSERT_EQ(root->LoadFile(path.c_str()), 0);
            EXPECT_EQ(groups(), made);
            EXPECT_TRUE(distinctSerials());
            const std::string again = save();
            if (round == 1) first = again;
            EXPECT_TRUE(again == first) << "a save changed";
        }
    }
}

TEST_F(TwoEndedFiles, ABinaryFileKeepsEverySymbolAndRenumbersItsSerials) {
    Span(cBeam::kClassId, {Note(100), Note(130), Note(160)});
    Span(cTieBeg::kClassId, {Note(200), Note(230)});
    const std::u16string path = folder + u"ends.pmr";
    ASSERT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
    ASSERT_EQ(root->LoadFile(path.c_str()), 0);
    const std::vector<cDblEnd *> begins = Begins();
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_EQ(begins[0]->GetLinkCount(), 2);
    EXPECT_EQ(begins[1]->GetLinkCount(), 1);
    EXPECT_NE(begins[0]->GetSerial(), begins[1]->GetSerial());
    for (cDblEnd *begin : begins)
        for (int16_t i = 0; i < begin->GetLinkCount(); ++i) EXPECT_EQ(begin->GetLink(i)->GetSerial(), begin->GetSerial());
    // From the second save on the file stays the same.
    const std::string first = (cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), test::ReadFileBytes(path));
    ASSERT_EQ(root->LoadFile(path.c_str()), 0);
    ASSERT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
    EXPECT_EQ(test::ReadFileBytes(path), first);
    // The score reader's fuzz target starts from this file too (its first
    // byte says the binary form follows).
    if (const char *corpora = std::getenv("PELMORA_FUZZ_SEEDS"); corpora && *corpora) {
        std::u16string seed = FromUtf8(std::string(corpora) + "/music_score/two_ended.pmr.bin");
        for (char16_t &c : seed)
            if (c == u'/') c = u'\\';
        test::WriteFileBytes(seed, std::string(1, '\0') + first);
    }
}

TEST_F(TwoEndedFiles, ALineWithoutItsNumbersLeavesTheLinkUnjoined) {
    Span(cTieBeg::kClassId, {Note(100), Note(130)});
    std::string text = Export("plain.txt");
    const size_t at = text.find(" = ", text.find("\t\tTied "));
    ASSERT_NE(at, std::string::npos);
    text.erase(at, text.find(" owns", at) - at);
    // The begin's serial is one no new link has.
    text = std::regex_replace(text, std::regex("(TieSlur .*) = [0-9]+, 1"), "$1 = 5, 1");
    ASSERT_NE(text.find(" = 5, 1"), std::string::npos);
    Import(text);
    const std::vector<cDblEnd *> begins = Begins();
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0]->GetLinkCount(), 0);
}

// A group whose begin stands right of a link of it (a grace note that
// re-spacing left right of its main note) is stored after that link: the
// link still joins it, in both forms, and the links keep their order.
TEST_F(TwoEndedFiles, AGroupWhoseEndIsStoredBeforeItsBeginComesBackJoined) {
    struct sCase {
        const char *name;
        int16_t classId;
        int32_t notes;
    };
    // A grace-note group is made on its main note: the begin holds the
    // grace head it makes, the link the main note.
    const sCase cases[] = {{"tie", cTieBeg::kClassId, 2},
                           {"beam", cBeam::kClassId, 3},
                           {"tuplet", cTupletBeg::kClassId, 3},
                           {"grace", cGraceNote::kClassId, 1}};
    for (const sCase &c : cases) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (text ? " text" : " binary"));
            root->Clear(0);
            staff = AddStaffAt(kTop);
            cPObjBase::ResetPrototypes();
            std::vector<cPObjPoint *> notes;
            for (int32_t i = 0; i < c.notes; ++i) notes.push_back(Note(100 + 40 * i));
            cDblEnd *begin = Span(c.classId, notes);
            ASSERT_NE(begin, nullptr);
            const int16_t links = begin->GetLinkCount();
            ASSERT_EQ(links, std::max(c.notes - 1, 1));
            std::vector<int32_t> linked;
            for (int16_t i = 0; i < links; ++i) linked.push_back(Held(begin->GetLink(i))->GetX());
            // The begin and its note move right of every link, as only
            // re-spacing moves them; the staff's list follows x.
            const int32_t dx = 200;
            begin->cPObjBase::SetX(begin->GetX() + dx);
            Held(begin)->cPObjBase::SetX(Held(begin)->GetX() + dx);
            begin->ReinsertInOwner();
            ASSERT_EQ(staff->GetChild(0), begin->GetLink(0)) << ::testing::PrintToString(Children());
            const std::vector<std::string> before = Children();

            if (text) {
                Import(Export("before_begin.txt"));
            } else {
                const std::u16string path = folder + u"before_begin.pmr";
                ASSERT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
                ASSERT_EQ(root->LoadFile(path.c_str()), 0);
            }
            TakeReadStaff();
            const std::vector<cDblEnd *> begins = Begins();
            ASSERT_EQ(begins.size(), 1u);
            ASSERT_EQ(begins[0]->GetLinkCount(), links);
            for (int16_t i = 0; i < links; ++i) {
                EXPECT_EQ(begins[0]->GetLink(i)->GetBegin(), begins[0]);
                EXPECT_EQ(begins[0]->GetLink(i)->GetSerial(), begins[0]->GetSerial());
                EXPECT_EQ(Held(begins[0]->GetLink(i))->GetX(), linked[size_t(i)]);
            }
            EXPECT_EQ(Children(), before);
        }
    }
}

// A link whose begin the file does not hold is told and becomes its plain
// note: it never joins a group that takes its serial later.
TEST_F(TwoEndedFiles, ALinkWithoutItsBeginIsReportedAndNeverJoinsAnotherGroup) {
    Span(cTieBeg::kClassId, {Note(100), Note(130)});
    Span(cTieBeg::kClassId, {Note(200), Note(230)});
    std::string text = Export("orphan.txt");
    // The first tie has serial 5; the second tie's begin says 9 and its
    // link says 0, a serial no begin of the file holds.
    int tieCount = 0, tiedCount = 0;
    std::string edited;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\tTieSlur ") != std::string::npos)
            line = std::regex_replace(line, std::regex(" = [0-9]+, 1"), tieCount++ ? " = 9, 1" : " = 5, 1");
        else if (line.find("\tTied ") != std::string::npos)
            line = std::regex_replace(line, std::regex(" = [0-9]+ owns"), tiedCount++ ? " = 0 owns" : " = 5 owns");
        edited += line + "\n";
    }
    ASSERT_EQ(tieCount, 2);
    ASSERT_EQ(tiedCount, 2);
    {
        test::LogCapture log("two_ended_orphan");
        Import(edited);
        TakeReadStaff();
        EXPECT_NE(log.Text().find("1 end of a tie, beam, tuplet or grace-note group found no beginning"),
                  std::string::npos)
            << log.Text();
    }
    const std::vector<std::string> plain{"TieSlur@100{Note18@100}", "Tied@130{Note18@130}", "TieSlur@200{Note18@200}",
                                         "Note18@230"};
    EXPECT_EQ(Children(), plain);
    // New ties take serials after the file's; cycles of save and open
    // change nothing.
    const std::u16string path = folder + u"orphan.pmr";
    for (int cycle = 0; cycle < 4; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
        ASSERT_EQ(root->LoadFile(path.c_str()), 0);
        Import(Export("orphan_again.txt"));
        TakeReadStaff();
        EXPECT_EQ(Children(), plain);
        std::vector<int16_t> counts;
        for (cDblEnd *begin : Begins()) counts.push_back(begin->GetLinkCount());
        EXPECT_EQ(counts, (std::vector<int16_t>{1, 0}));
    }
}

// ---- Copy and paste ---------------------------------------------------------------------

class TwoEndedBlocks : public TwoEnded {
protected:
    // Copies what lies between the x positions and pastes it at the x.
    void CopyAndPaste(int32_t from, int32_t to, int32_t at) {
        cPObjBlockMark *source = Mark(from, to - from);
        cPObjBlockMark::SetCurrent(source);
        ASSERT_NE(cPObjBlockMark::CopyBlock(nullptr), nullptr);
        delete source->Detach(1);
        cPObjBlockMark *target = Mark(at, 5);
        cPObjBlockMark::SetCurrent(target);
        ASSERT_NE(cPObjBlockMark::PasteBlock(nullptr, nullptr, nullptr), nullptr);
        cPObjBlockMark::SetCurrent(nullptr);
        delete target->Detach(1);
    }
};

TEST_F(TwoEndedBlocks, APastedTieHasItsOwnSerialWithBothEndsJoined) {
    cDblEnd *tie = Span(cTieBeg::kClassId, {Note(100), Note(130)});
    CopyAndPaste(90, 140, 300);
    cDblEnd *pasted = nullptr;
    for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
        if (auto *begin = dynamic_cast<cDblEnd *>(staff->GetChild(i)); begin && begin != tie) pasted = begin;
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted->GetSerial(), tie->GetSerial());
    ASSERT_EQ(pasted->GetLinkCount(), 1);
    EXPECT_EQ(pasted->GetLink(0)->GetBegin(), pasted);
    EXPECT_EQ(pasted->GetLink(0)->GetSerial(), pasted->GetSerial());
    EXPECT_GT(pasted->GetLink(0)->GetX(), 300);
    // The original is untouched.
    ASSERT_EQ(tie->GetLinkCount(), 1);
    EXPECT_EQ(tie->GetLink(0)->GetBegin(), tie);
}

TEST_F(TwoEndedBlocks, ACopiedEndLinkAloneGets65535AndDissolvesLeavingItsNote) {
    cDblEnd *tie = Span(cTieBeg::kClassId, {Note(100), Note(130)});
    cDblEndLink *end = tie->GetLink(0);
    std::unique_ptr<cPObjPoint> copy(cPObjPoint::NewSameClassNamed(end));
    copy->Assign(*end);
    auto *link = dynamic_cast<cDblEndLink *>(copy.get());
    EXPECT_EQ(link->GetSerial(), 0xFFFF);
    EXPECT_EQ(link->GetBegin(), nullptr);
    // In a staff it never joins, not even a begin a file stored with that
    // serial, and dissolves into its note.
    std::unique_ptr<cPObjPoint> stored(cPObjBase::NewById(cTieBeg::kClassId));
    dynamic_cast<cDblEnd *>(stored.get())->RegisterPendingLink(0xFFFF, 1);
    link->SetPosition(300, end->GetY());
    ASSERT_TRUE(staff->InsertChild(copy.release()));
    EXPECT_EQ(link->GetBegin(), nullptr);
    EXPECT_EQ(link->AutoArrange(), 1);
    EXPECT_EQ(Children(), (std::vector<std::string>{"TieSlur@100{Note18@100}", "Tied@130{Note18@130}", "Note18@300"}));
    EXPECT_EQ(tie->GetLinkCount(), 1);
}

// A block holding a group's later note but not its beginning, copied and
// pasted: the note goes in plain, as opening a file puts such a note, so
// that the score holds and plays after saving and opening what it did
// before.  (The pasted end stayed an end that could never join a group, and
// the next opening turned it into its note.)
TEST_F(TwoEndedBlocks, APastedEndWhoseBeginningStayedBehindGoesInAsItsNote) {
    const struct {
        const char *name;
        int16_t id;
        int notes;
    } kinds[] = {{"tie", cTieBeg::kClassId, 2}, {"beam", cBeam::kClassId, 3}, {"tuplet", cTupletBeg::kClassId, 3}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.name);
        staff->Clear(0);
        std::vector<cPObjPoint *> notes;
        for (int i = 0; i < k.notes; ++i) notes.push_back(Note(100 + 30 * i, 6 - i));
        cDblEnd *begin = Span(k.id, notes);
        ASSERT_NE(begin, nullptr);
        const int16_t links = begin->GetLinkCount();
        // The second note alone.
        CopyAndPaste(125, 140, 300);
        std::vector<std::string> after = Children();
        ASSERT_FALSE(after.empty());
        // The last child, right of the copied ones, is a note of its own.
        EXPECT_EQ(after.back().rfind("Note18@", 0), 0u) << "pasted as " << after.back();
        EXPECT_EQ(after.back().find('{'), std::string::npos) << "pasted as " << after.back();
        EXPECT_EQ(begin->GetLinkCount(), links);
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
            if (auto *link = dynamic_cast<cDblEndLink *>(staff->GetChild(i))) {
                EXPECT_EQ(link->GetBegin(), begin) << "an end without its group at " << link->GetX();
            }
    }
}

TEST_F(TwoEndedBlocks, CopyingOneBeginTwiceLeavesOneEntry) {
    cDblEnd *tie = Span(cTieBeg::kClassId, {Note(100), Note(130)});
    std::unique_ptr<cPObjPoint> first(cPObjPoint::NewSameClassNamed(tie)), second(cPObjPoint::NewSameClassNamed(tie));
    first->Assign(*tie);
    second->Assign(*tie);
    cDblEnd::sDblEnd *entry = cDblEndLink::FindPending(nullptr, tie, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->begin, second.get());
    EXPECT_EQ(entry->linkCount, 1);
    EXPECT_EQ(cDblEndLink::FindPending(nullptr, nullptr, dynamic_cast<cDblEnd *>(first.get())), nullptr);
    // A link copied after it joins the second copy.
    std::unique_ptr<cPObjPoint> link(cPObjPoint::NewSameClassNamed(tie->GetLink(0)));
    link->Assign(*tie->GetLink(0));
    EXPECT_EQ(dynamic_cast<cDblEndLink *>(link.get())->GetSerial(), dynamic_cast<cDblEnd *>(second.get())->GetSerial());
    EXPECT_EQ(entry->link, nullptr);
}

TEST_F(TwoEndedBlocks, WhileMeasuresMoveACopiedBeginFindsTheLinkThatStayed) {
    StaffObject *lower = AddStaffAt(kTop + 100);
    cPObjPoint *a = Note(300);
    cPObjPoint *b = Note(lower, 60);
    cDblEnd *tie = Span(cTieBeg::kClassId, {a, b});
    cDblEndLink *stayed = tie->GetLink(0);
    cPObjPoint *copy = nullptr;
    {
        const cDblEnd::cMeasureMove move;
        // The begin's measure is copied to the next staff and cut here.
        copy = cPObjPoint::NewSameClassNamed(tie);
        copy->Assign(*tie);
        staff->RemoveChild(tie);
        tie->SetOwner(nullptr);
        delete tie;
        copy->SetPosition(20, lower->GetY() + 12);
        ASSERT_TRUE(lower->InsertChild(copy));
    }
    auto *moved = dynamic_cast<cDblEnd *>(copy);
    ASSERT_EQ(moved->GetLinkCount(), 1);
    EXPECT_EQ(moved->GetLink(0), stayed);
    EXPECT_EQ(stayed->GetBegin(), moved);
    EXPECT_EQ(stayed->GetSerial(), moved->GetSerial());
}

// ---- What the model's edits leave of the user's session ----------------------------


// The session's editing state that a call could leave changed.  (The marks
// over a selected bar line's measures are left out: the calls that mark
// the measures again make them anew.)
struct sSessionView {
    uint32_t editMode, editFlags;
    uint8_t relocate;
    const void *selected, *focus, *hover, *blockMark;
    int32_t pointerOffsetX, pointerOffsetY, dragStartX, dragStartY, lastMouseX, lastMouseY;
    bool emptyAtPress;

    static sSessionView Of(const cEditSession &s) {
        return {s.editMode,   s.editFlags,  s.relocate,   s.selected,   s.focus,      s.hover,
                s.blockMark,  s.pointerOffsetX, s.pointerOffsetY, s.dragStartX, s.dragStartY,
                s.lastMouseX, s.lastMouseY, s.emptyAtPress};
    }
    auto Tied() const {
        return std::tie(editMode, editFlags, relocate, selected, focus, hover, blockMark, pointerOffsetX,
                        pointerOffsetY, dragStartX, dragStartY, lastMouseX, lastMouseY, emptyAtPress);
    }
    bool operator==(const sSessionView &other) const { return Tied() == other.Tied(); }
};

void PrintTo(const sSessionView &v, std::ostream *out) {
    *out << "mode " << v.editMode << " flags " << v.editFlags << " relocate " << int(v.relocate) << " selected "
         << v.selected << " focus " << v.focus << " hover " << v.hover << " mark " << v.blockMark << " pointer " << v.pointerOffsetX << "," << v.pointerOffsetY
         << " drag " << v.dragStartX << "," << v.dragStartY << " mouse " << v.lastMouseX << "," << v.lastMouseY;
}

// The model's own edits and the user's: the session a call leaves.
class SessionLeftAlone : public TwoEnded {
protected:
    void TearDown() override {
        EditSession().editMode = kEditResize;
        TwoEnded::TearDown();
    }

    cPObjPoint *Put(StaffObject *on, int16_t id, int32_t px, int32_t step) {
        return PutOn(on, id, px, on->GetY() + step * on->LineSpacing() / 2);
    }
    cPObjPoint *Put(int16_t id, int32_t px, int32_t step = 6) { return Put(staff, id, px, step); }

    // An attachment of the class taking the note, as a file builds i
    static void Attach(int16_t id, cPObjPoint *note) {
        auto *unit = dynamic_cast<cPObjOwnBase *>(cPObjBase::NewById(id));
        ASSERT_NE(unit, nullptr);
        unit->SetPosition(note->GetX(), note->GetY() - 10);
        EXPECT_TRUE(unit->AttachChild(note));
    }

    // Notes from x = 100 on with a tie, a slur, an accent, an accidental,
    // a line and a block mark of their own among them.
    void Music() {
        cPObjPoint *a = Put(Note18::kClassId, 100), *b = Put(Note18::kClassId, 130);
        cPObjPoint *c = Put(Note18::kClassId, 160), *d = Put(Note18::kClassId, 190);
        Span(cTieBeg::kClassId, {a, b});
        TieGroup({c, d});
        Attach(ArticAccentObject::kClassId, Put(Note18::kClassId, 220));
        Attach(AccidSharpObject::kClassId, Put(Note18::kClassId, 250));
        Put(MusicLine::kClassId, 120, -4);
        Mark(170, 10, false);
    }
    // A tie group (a slur over its notes) made around the notes in order.
    static void TieGroup(const std::vector<cPObjPoint *> &notes) {
        cPObjOwnBase *opened = nullptr;
        ASSERT_EQ(group_building::OpenGroup(TieSlur::kClassId, notes.at(0), &opened),
                  group_building::eMoved::kIntoGroup);
        for (size_t i = 1; i < notes.size(); ++i)
            EXPECT_EQ(group_building::MoveInto(notes[i], opened, true), group_building::eMoved::kIntoGroup) << i;
        opened->Recalculate();
    }
};

// Each call is built on a fresh score, then made with the user in each
// mode: the session after it is the one before, whatever the call inserts.
TEST_F(SessionLeftAlone, TheModelsOwnInsertsLeaveTheUsersSessionAsItWas) {
    struct sCase {
        const char *name;
        // Builds what the call needs and answers the call.
        std::function<std::function<void()>()> build;
    };
    const sCase cases[] = {
        {"block copy",
         [this] {
             Music();
             cPObjBlockMark *mark = Mark(90, 180, false);
             return std::function<void()>([mark] {
                 const std::unique_ptr<cPObjBlockGroup> copied(cPObjBlockMark::CopyBlock(mark));
                 EXPECT_NE(copied, nullptr);
             });
         }},
        {"block paste",
         [this] {
             Music();
             cPObjBlockMark *from = Mark(90, 180, false);
             auto group = std::shared_ptr<cPObjBlockGroup>(cPObjBlockMark::CopyBlock(from));
             cPObjBlockMark *at = Mark(400, 5, false);
             return std::function<void()>(
                 [at, group] { EXPECT_NE(cPObjBlockMark::PasteBlock(at, group.get(), nullptr), nullptr); });
         }},
        {"block cut",
         [this] {
             Music();
             cPObjBlockMark *mark = Mark(90, 180, false);
             return std::function<void()>([mark] { delete cPObjBlockMark::CutBlock(mark, 0); });
         }},
        {"block moved and stretched",
         [this] {
             Music();
             cPObjBlockMark *mark = Mark(90, 180, false);
             return std::function<void()>([mark] {
                 mark->MoveBlock(20, 0, kEditMove);
                 mark->MoveBlock(10, 0, kEditResize);
             });
         }},
        {"beams made over eighths",
         [this] {
             for (int32_t i = 0; i < 4; ++i) Put(Note18::kClassId, 100 + 30 * i);
             return std::function<void()>(
                 [this] { cMusicBase::MakeBeams(root.get(), 479, 2, 960, nullptr); });
         }},
        {"an ending laid out at a bar line",
         [this] {
             Put(Note14::kClassId, 100);
             auto *bar = dynamic_cast<BaseBar *>(Put(Bar::kClassId, 150, 0));
             Put(Note14::kClassId, 200);
             return std::function<void()>([bar] {
                 ASSERT_NE(bar, nullptr);
                 cMusicBase::sCmdBarNum record;
                 record.endingState = kEndingFirstOpen;
                 bar->LayOutEnding(&record);
                 EXPECT_NE(bar->FirstChildOfKind(0, kTypeEnding), nullptr);
             });
         }},
        {"a selected bar line's measures marked again",
         [this] {
             Put(Note14::kClassId, 100);
             cPObjPoint *bar = Put(Bar::kClassId, 150, 0);
             Put(Note14::kClassId, 200);
             Put(Bar::kClassId, 250, 0);
             EditSession().selected = EditSession().focus = bar;
             bar->OnSelect(nullptr);
             // In Move mode a bar line moves alone, without marks.
             return std::function<void()>([bar] {
                 bar->OnEditModeChanged(int32_t(EditSession().editMode));
                 EXPECT_EQ(EditSession().barBlockBefore != nullptr,
                           (EditSession().editMode & kEditModeMask) != kEditMove);
             });
         }},
        {"measures moved to the staff above with a tie and a slur across",
         [this] {
             StaffObject *lower = AddStaffAt(kTop + 160);
             const int32_t left = lower->GetContentLeft() + 10;
             cPObjPoint *a = Put(lower, Note14::kClassId, left, 6);
             cPObjPoint *b = Put(lower, Note14::kClassId, left + 20, 6);
             cPObjPoint *c = Put(lower, Note14::kClassId, left + 40, 4);
             cPObjPoint *d = Put(lower, Note14::kClassId, left + 55, 2);
             Put(lower, Bar::kClassId, left + 70, 0);
             Put(lower, Note14::kClassId, left + 160, 6);
             Span(cTieBeg::kClassId, {a, b});
             TieGroup({c, d});
             return std::function<void()>([lower] {
                 EXPECT_EQ(lower->PullBackToPrevious(false, false), 0);
                 EXPECT_EQ(lower->CountOfKind(cTieBeg::kClassId, 0), 0);
                 EXPECT_EQ(lower->CountOfKind(TieSlur::kClassId, 0), 0);
             });
         }},
    };
    for (const uint32_t userMode : {uint32_t(kEditMove), uint32_t(kEditResize)}) {
        for (const sCase &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", user in mode " << userMode);
            root->Clear(0);
            staff = AddStaffAt(kTop);
            cPObjBase::ResetPrototypes();
            const std::function<void()> call = c.build();
            EditSession().editMode = userMode;
            EditSession().editFlags = 0;
            const sSessionView before = sSessionView::Of(EditSession());
            call();
            EXPECT_EQ(sSessionView::Of(EditSession()), before);
            EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
            cPObjBlockGroup::DeleteClipboard();
        }
    }
}

// A note that notes the session's edit mode each time an owner takes it.
class cInsertModeProbe : public Note14 {
public:
    bool OnInsert() override {
        seen.push_back(EditSession().editMode);
        return Note14::OnInsert();
    }
    std::vector<uint32_t> seen;
};

// The user's own click with a tool that makes a tie, a slur or an
// attachment on a note puts the user in Resize mode before the new symbol
// takes the note, and a line's tool puts the user there as it places the
// line: the drag that follows stretches what the click made.
TEST_F(SessionLeftAlone, TheUsersOwnInsertStillSwitchesToResizeWhereItMakesALineATieOrAnAttachment) {
    struct sCase {
        const char *name;
        int16_t tool;
        bool onNote;
    };
    const sCase cases[] = {
        {"line", MusicLine::kClassId, false},
        {"tie", cTieBeg::kClassId, true},
        {"tie group", TieSlur::kClassId, true},
        {"accent", ArticAccentObject::kClassId, true},
        {"sharp", AccidSharpObject::kClassId, true},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        root->Clear(0);
        staff = AddStaffAt(kTop);
        cPObjBase::ResetPrototypes();
        auto *note = new cInsertModeProbe;
        note->SetPosition(100, kTop + 3 * staff->LineSpacing());
        ASSERT_TRUE(staff->InsertChild(note));
        note->seen.clear();
        const int32_t px = c.onNote ? note->GetX() + 2 : 300, py = c.onNote ? note->GetY() : kTop + 8;
        EditSession().editMode = kEditMove;
        window->StoreMousePos(px, py);
        cPObjPoint *made = root->OnMouseDown(EditSession(), c.tool, px, py);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(EditSession().editMode & kEditModeMask, uint32_t(kEditResize));
        if (c.onNote) {
            EXPECT_NE(made, note);
            EXPECT_EQ(note->FindOwner(0, 0), made);
            ASSERT_FALSE(note->seen.empty());
            for (uint32_t during : note->seen) EXPECT_EQ(during & kEditModeMask, uint32_t(kEditResize));
        }
        root->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    }
}

}  // namespace
