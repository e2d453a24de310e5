// Any member of a grace-note group selected alone and deleted goes at once
// (the grace note with its group, the main note taking its grace note
// along), and Ctrl+Z after a save gives the score back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "notation/grace_notes.h"
#include "tests/app/music_input_fixture.h"

namespace {

using test::sNote;

// Drives the grace tool, the delete command, save and undo through the score window, once for each
// pairing of three main-note classes with four ways of picking a group member. GraceOn builds the
// notes and the group, and NotesByStart gives the list whose positions the test relies on. The
// text and CSV exports taken before the deletion are the reference that the score must match again
// after the undo.
class GraceNoteDelete : public test::MusicInputTest {
protected:
    // The notes the CSV export lists, by start.
    std::vector<sNote> NotesByStart() {
        std::vector<sNote> notes = Notes();
        // Stable, so notes that start together keep their order from the export and two lists can
        // be compared element by element.
        std::stable_sort(notes.begin(), notes.end(), [](const sNote &a, const sNote &b) { return a.start < b.start; });
        return notes;
    }
    // A quarter and a note of the class after it, the grace tool clicked
    // onto that note; answers the group.
    cGraceNote *GraceOn(int16_t mainClass) {
        Place(test::kQuarterId, StaffX(100), StaffY(8));
        cPObjPoint *main = Place(mainClass, StaffX(160), StaffY(6));
        EXPECT_NE(main, nullptr);
        // EXPECT_NE does not leave the function, so this return keeps the click below from using a
        // null note.
        if (!main) return nullptr;
        UseTool(cGraceNote::kClassId);
        Click(main->GetX(), main->GetY());
        auto *group = dynamic_cast<cGraceNote *>(EditSession().selected);
        Deselect();
        EXPECT_NE(group, nullptr) << "the tool made no group";
        return group;
    }
};

TEST_F(GraceNoteDelete, EveryMemberOfAGroupSelectedAloneIsDeletedAtOnceAndCtrlZAfterASaveBringsItBack) {
    enum class eMember { kGroup, kGraceHead, kLink, kMainNote };
    const struct {
        const char *what;
        eMember member;
        // Whether the main note outlives the deletion; the quarter before it stays in either case.
        bool mainNoteStays;
    } members[] = {
        {"the group", eMember::kGroup, true},
        {"the grace note's head", eMember::kGraceHead, true},
        {"the group's link in the main note's place (a click on the main note takes it)", eMember::kLink, false},
        {"the main note", eMember::kMainNote, false},
    };
    const std::u16string path = folder + u"grace.pmr";
    for (const int16_t mainClass : {Note11::kClassId, test::kQuarterId, Note18::kClassId})
        for (const auto &m : members) {
            SCOPED_TRACE(std::string(m.what) + ", main note of class " + std::to_string(mainClass));
            score->Clear(0);
            win->LoadFile(nullptr);
            Place(StaffObject::kClassId, 40, 100);
            // The score was cleared for this pass, so the staff is fetched again before its grace
            // notes are counted below.
            staff = dynamic_cast<StaffObject *>(FirstStaff());
            ASSERT_NE(staff, nullptr);
            score->SetFileName(path.c_str());
            cGraceNote *group = GraceOn(mainClass);
            ASSERT_NE(group, nullptr);
            const std::vector<sNote> before = NotesByStart();
            ASSERT_EQ(before.size(), 3u) << "the quarter, the grace note and the main note";
            const std::string tree = Tree(TextExport()), csv = Csv();
            // In start order the quarter is 0, the grace note 1 and the main note 2.
            const sNote quarter = before[0], main = before[2];
            ASSERT_LT(before[1].start, main.start) << "the grace note sounds before its main note";

            cPObjPoint *picked = nullptr;
            switch (m.member) {
            case eMember::kGroup: picked = group; break;
            case eMember::kGraceHead: picked = dynamic_cast<cPObjPoint *>(group->GraceHead()); break;
            case eMember::kLink: picked = group->GetLink(0); break;
            case eMember::kMainNote: picked = dynamic_cast<cPObjPoint *>(group->MainNote()); break;
            }
            ASSERT_NE(picked, nullptr);
            // Selected directly, since a click on the main note would pick the group's link
            // instead.
            EditSession().selected = EditSession().focus = picked;
            ASSERT_EQ(Command(kCmdDelete), RC_OK);
            EXPECT_EQ(staff->CountOfKind(cGraceNote::kClassId, 0), 0) << "the grace note is gone";
            // Whole notes are compared, so a surviving main note must also keep the values it had
            // beside its grace note.
            const std::vector<sNote> expected =
                m.mainNoteStays ? std::vector<sNote>{quarter, main} : std::vector<sNote>{quarter};
            EXPECT_EQ(NotesByStart(), expected);

            ASSERT_EQ(Command(kCmdSave), RC_OK);
            // A single undo has to reverse the deletion, although the save came between them.
            Undo();
            EXPECT_EQ(Csv(), csv);
            EXPECT_EQ(Tree(TextExport()), tree);
            Deselect();
        }
    gOpSys->DeleteFile((folder + u"grace.bak").c_str());
}

}  // namespace
