// Grace notes in the score window as a musician edits them: any member of a
// grace-note group selected alone and deleted goes at once (the grace note
// with its group, the main note taking its grace note along), and Ctrl+Z
// after a save gives the score back as it was; a flute's grace notes on its
// downbeats keep the flute with the piano under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/played_music.h"
#include "notation/grace_notes.h"
#include "tests/app/music_input_fixture.h"

namespace {

using test::sNote;

class GraceNotesEdit : public test::MusicInputTest {
protected:
    // The notes the CSV export lists, by start.
    std::vector<sNote> NotesByStart() {
        std::vector<sNote> notes = Notes();
        std::stable_sort(notes.begin(), notes.end(), [](const sNote &a, const sNote &b) { return a.start < b.start; });
        return notes;
    }
    // A quarter and a whole note after it, the grace tool clicked onto the
    // whole note; answers the group.
    cGraceNote *GraceOnAWholeNote() {
        Place(test::kQuarterId, StaffX(100), StaffY(8));
        cPObjPoint *whole = Place(Note11::kClassId, StaffX(160), StaffY(6));
        EXPECT_NE(whole, nullptr);
        if (!whole) return nullptr;
        UseTool(cGraceNote::kClassId);
        Click(whole->GetX(), whole->GetY());
        auto *group = dynamic_cast<cGraceNote *>(EditSession().selected);
        Deselect();
        EXPECT_NE(group, nullptr) << "the tool made no group";
        return group;
    }
};

TEST_F(GraceNotesEdit, EveryMemberOfAGroupSelectedAloneIsDeletedAtOnceAndCtrlZAfterASaveBringsItBack) {
    enum class eMember { kGroup, kGraceHead, kLink, kMainNote };
    const struct {
        const char *what;
        eMember member;
        bool mainNoteStays;
    } members[] = {
        {"the group", eMember::kGroup, true},
        {"the grace note's head", eMember::kGraceHead, true},
        {"the group's link in the main note's place (a click on the main note takes it)", eMember::kLink, false},
        {"the main note", eMember::kMainNote, false},
    };
    const std::u16string path = folder + u"grace.pmr";
    for (const auto &m : members) {
        SCOPED_TRACE(m.what);
        score->Clear(0);
        win->LoadFile(nullptr);
        Place(StaffObject::kClassId, 40, 100);
        staff = dynamic_cast<StaffObject *>(FirstStaff());
        ASSERT_NE(staff, nullptr);
        score->SetFileName(path.c_str());
        cGraceNote *group = GraceOnAWholeNote();
        ASSERT_NE(group, nullptr);
        const std::vector<sNote> before = NotesByStart();
        ASSERT_EQ(before.size(), 3u) << "the quarter, the grace note and the whole note";
        const std::string tree = Tree(TextExport());
        const sNote quarter = before[0], whole = before[2];
        ASSERT_LT(before[1].start, whole.start) << "the grace note sounds before its main note";

        cPObjPoint *picked = nullptr;
        switch (m.member) {
        case eMember::kGroup: picked = group; break;
        case eMember::kGraceHead: picked = dynamic_cast<cPObjPoint *>(group->GraceHead()); break;
        case eMember::kLink: picked = group->GetLink(0); break;
        case eMember::kMainNote: picked = dynamic_cast<cPObjPoint *>(group->MainNote()); break;
        }
        ASSERT_NE(picked, nullptr);
        EditSession().selected = EditSession().focus = picked;
        ASSERT_EQ(Command(kCmdDelete), RC_OK);
        EXPECT_EQ(staff->CountOfKind(cGraceNote::kClassId, 0), 0) << "the grace note is gone";
        const std::vector<sNote> expected =
            m.mainNoteStays ? std::vector<sNote>{quarter, whole} : std::vector<sNote>{quarter};
        EXPECT_EQ(NotesByStart(), expected);

        ASSERT_EQ(Command(kCmdSave), RC_OK);
        Undo();
        EXPECT_EQ(NotesByStart(), before);
        EXPECT_EQ(Tree(TextExport()), tree);
        Deselect();
    }
    gOpSys->DeleteFile((folder + u"grace.bak").c_str());
}

// Each flute measure opens with a grace note on its first note, over a
// piano: the flute plays as it does with its grace notes taken out (with
// the piano, each note before its bar line), and each grace note ends where
// a flute note starts.
TEST_F(GraceNotesEdit, AGraceNoteOnEachDownbeatOfAFluteKeepsTheFluteWithThePiano) {
    ASSERT_GE(win->LoadFile(test::SourcePath("tests/app/data/grace_notes_on_downbeats.pmr").c_str()), 0);
    std::vector<cGraceNote *> groups;
    const std::function<void(cPObjOwnBase &)> collect = [&](cPObjOwnBase &owner) {
        for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
            cPObjPoint *c = owner.GetChild(i);
            if (auto *group = dynamic_cast<cGraceNote *>(c))
                groups.push_back(group);
            else if (auto *inner = dynamic_cast<cPObjOwnBase *>(c))
                collect(*inner);
        }
    };
    collect(*score);
    ASSERT_GT(groups.size(), 4u);
    const cPlayedMusic with = cPlayedMusic::Of(*score);
    for (cGraceNote *group : groups) group->Detach(1);
    groups.clear();
    collect(*score);
    ASSERT_TRUE(groups.empty());
    const cPlayedMusic without = cPlayedMusic::Of(*score);
    std::vector<cPlayedMusic::tRow> graces = with.Rows();
    for (const cPlayedMusic::tRow &r : without.Rows()) {
        auto same = std::find(graces.begin(), graces.end(), r);
        ASSERT_NE(same, graces.end()) << "channel " << int(r.channel) << " at " << r.start << " (pitch " << r.pitch
                                      << ") plays elsewhere with its grace notes";
        graces.erase(same);
    }
    ASSERT_GT(graces.size(), 4u);
    for (const cPlayedMusic::tRow &grace : graces) {
        EXPECT_EQ(grace.duration, uint32_t(cGraceNote::kGraceTicks));
        const bool endsOnItsMainNote = std::any_of(without.Rows().begin(), without.Rows().end(), [&](const auto &r) {
            return r.channel == grace.channel && r.start == grace.start + grace.duration;
        });
        EXPECT_TRUE(endsOnItsMainNote || grace.start == 0) << "a grace note at " << grace.start;
    }
}

}  // namespace
