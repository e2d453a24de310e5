// Commands taken back on a score of several parts in systems, with repeats
// and first and second endings: the score comes back as it stood, to the
// last field of its text form, whichever command it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/guarded_edit.h"
#include "staves/part_templates.h"
#include "staves/score_object.h"
#include "staves/staff_setup_ids.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/log_capture.h"
#include "ui/dialog_box.h"
#include "ui/gui_control.h"

namespace {

using test::ScriptScope;

constexpr const char *kPartsToldNotDone =
    "Box: Music kept: The command was not done: it would have changed what the score plays.";

class SetupDrawParts : public test::MusicInputTest {
protected:
    void TearDown() override {
        cGuardedEdit::commandRan = nullptr;
        MusicInputTest::TearDown();
    }
    // Piano, Part 2 and Drums in systems of three staffs, a repeat with a
    // first and a second ending, lyrics, a tempo and a page break.
    void OpenParts() {
        const std::u16string path = folder + u"parts.pmr";
        test::WriteFileBytes(path,
                             test::ReadFileBytes(test::SourcePath("tests/app/data/setup_draw_hide_and_width.pmr")));
        OpenAgain(path);
    }
    // The seam: the score's first note, at any depth, a step lower.
    static void LowerFirstNote(PointWindowObject &document) {
        auto lower = [](auto &&self, cPObjOwnBase &owner) -> bool {
            for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
                cPObjPoint *c = owner.GetChild(i);
                if (!c) continue;
                if (c->GetTypeFlags(0) & kTypeNote) {
                    c->MoveXY(0, 3);
                    return true;
                }
                if (cPObjOwnBase *inner = AsOwner(c); inner && self(self, *inner)) return true;
            }
            return false;
        };
        lower(lower, document);
    }
    // The staffs of the first system, top down.
    std::vector<cStaffBase *> FirstSystem() {
        std::vector<cStaffBase *> staffs;
        cPObjPoint *system = score->FirstChildOfKind(ScoreObject::kBraceId, 0);
        auto *owner = system ? AsOwner(system) : nullptr;
        for (uint16_t i = 0; owner && i < owner->GetChildSlots(); ++i)
            if (auto *s = dynamic_cast<cStaffBase *>(owner->GetChild(i))) staffs.push_back(s);
        return staffs;
    }
    // The text form without what is laid out again rather than placed: the
    // pieces an ending draws over a system, which the numbering lays out
    // again a unit off where the file had them, and the automatic page
    // breaks, which the pagination makes again after the systems moved up
    // over a hidden part and back (the file's stood where no pagination of
    // its systems puts one).
    static std::string WithoutLaidOutAgain(const std::string &text) {
        std::string kept;
        for (const std::string &line : test::SplitLines(text))
            if (line.find("RepeatDrawEnding") == std::string::npos && line.find("MusicPageBreak") == std::string::npos)
                kept += line + "\n";
        return kept;
    }
    // The note rows of a CSV list, beyond its two heading lines, sorted.
    static std::vector<std::string> Rows(const std::string &csv) {
        std::vector<std::string> rows = test::SplitLines(csv);
        rows.erase(rows.begin(), rows.begin() + std::min<ptrdiff_t>(2, ptrdiff_t(rows.size())));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    static void Pick(cDialogBox &d, uint32_t id, int32_t entry) {
        d.FindControl(id)->Item().selection = entry;
        d.Command(id, 1);
    }
};

// Whatever the command, taken back it leaves the text form as the score
// opened: the endings keep the count the opening gave them.
TEST_F(SetupDrawParts, ACommandTakenBackLeavesTheTextFormAsItWas) {
    const struct {
        const char *name;
        std::function<void()> run;
    } kCommands[] = {
        {"Format > Stems, all up",
         [this] {
             ScriptScope scope([](cDialogBox &d) {
                 d.Command(103);
                 d.Command(kDialogOk);
             });
             win->OnStems();
         }},
        {"Format > Chords", [this] { win->OnChords(); }},
        {"Format > Beams",
         [this] {
             ScriptScope scope([](cDialogBox &d) { d.Command(kDialogOk); });
             win->OnBeams();
         }},
        {"Format > Lyrics", [this] { win->OnAlignLyrics(); }},
        {"Setup > Draw, a part hidden",
         [this] {
             UseTool(ScoreObject::kStaffId);
             ScriptScope scope([](cDialogBox &d) {
                 Pick(d, kPartList, 1);
                 d.Command(kVisibleBox);
                 d.Command(kReplaceButton);
                 d.Command(kDialogOk);
             });
             EXPECT_EQ(Command(kCmdSetupDraw), RC_OK);
             Deselect();
         }},
        {"Setup > Draw, OK", [this] {
             UseTool(ScoreObject::kStaffId);
             ScriptScope scope([](cDialogBox &d) { d.Command(kDialogOk); });
             EXPECT_EQ(Command(kCmdSetupDraw), RC_OK);
             Deselect();
         }},
    };
    for (const auto &c : kCommands) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenParts());
        const std::string text = Tree(TextExport()), csv = Csv();
        ASSERT_NE(text.find("RepeatEnding12"), std::string::npos) << "the score holds an ending";
        test::LogCapture log("parts_taken_back");
        cGuardedEdit::commandRan = &LowerFirstNote;
        c.run();
        cGuardedEdit::commandRan = nullptr;
        Deselect();
        EXPECT_NE(log.Text().find(kPartsToldNotDone), std::string::npos) << log.Text();
        EXPECT_EQ(Csv(), csv);
        EXPECT_EQ(Tree(TextExport()), text);
    }
}

// The drums hidden through each door to Staff Setup: they fall silent and
// every other part plays as before, and no box says otherwise; Show All
// gives them back and the score plays and reads as it opened.
TEST_F(SetupDrawParts, DrumsHiddenFallSilentAndShowAllGivesThemBack) {
    constexpr int32_t kDrums = 3, kPart2 = 1;
    enum class eDoor { kDrawWithTheStaffTool, kPropertiesOfAStaff };
    const struct {
        const char *name;
        eDoor door;
    } kDoors[] = {
        {"Setup > Draw with the staff tool", eDoor::kDrawWithTheStaffTool},
        {"Setup > Properties of Part 2's first staff", eDoor::kPropertiesOfAStaff},
    };
    auto open = [this](eDoor door, const std::function<void(cDialogBox &)> &script) {
        if (door == eDoor::kDrawWithTheStaffTool) {
            UseTool(ScoreObject::kStaffId);
        } else {
            cPObjPoint *part2 = nullptr;
            for (cStaffBase *s : FirstSystem())
                if (s->GetTemplateIndex() == kPart2) part2 = s;
            ASSERT_NE(part2, nullptr);
            part2->Select();
        }
        ScriptScope scope(script);
        EXPECT_EQ(Command(door == eDoor::kDrawWithTheStaffTool ? kCmdSetupDraw : kCmdProperties), RC_OK);
        Deselect();
    };
    for (const auto &d : kDoors) {
        SCOPED_TRACE(d.name);
        ASSERT_NO_FATAL_FAILURE(OpenParts());
        const std::string text = Tree(TextExport()), csv = Csv();
        std::string silent;
        for (const std::string &line : test::SplitLines(csv))
            if (line.rfind("9,", 0) != 0) silent += line + "\n";
        ASSERT_LT(silent.size() + 100, csv.size()) << "the drums play";
        {
            test::LogCapture log("drums_hidden");
            // The drums picked, hidden and replaced; then the staff's own
            // part picked again, which Properties gives the staff on OK.
            ASSERT_NO_FATAL_FAILURE(open(d.door, [](cDialogBox &box) {
                Pick(box, kPartList, kDrums);
                box.Command(kVisibleBox);
                box.Command(kReplaceButton);
                Pick(box, kPartList, kPart2);
                box.Command(kDialogOk);
            }));
            EXPECT_EQ(log.Text().find(kPartsToldNotDone), std::string::npos) << log.Text();
        }
        EXPECT_EQ(gStaffTemplates->At(kDrums)->visible, 0) << "the drums are hidden";
        std::string heard;
        for (const std::string &line : test::SplitLines(Csv())) heard += line + "\n";
        EXPECT_EQ(heard, silent) << "the drums fall silent, the rest plays as before";
        if (d.door == eDoor::kPropertiesOfAStaff) {
            std::vector<int32_t> parts;
            for (cStaffBase *s : FirstSystem()) parts.push_back(s->GetTemplateIndex());
            EXPECT_EQ(parts, (std::vector<int32_t>{0, kPart2, kDrums})) << "each staff keeps its part";
        }
        ASSERT_NO_FATAL_FAILURE(open(eDoor::kDrawWithTheStaffTool, [](cDialogBox &box) {
            box.Command(kShowAllButton);
            box.Command(kDialogOk);
        }));
        EXPECT_EQ(gStaffTemplates->At(kDrums)->visible, 1);
        EXPECT_EQ(Csv(), csv);
        // Every symbol the user placed reads as it opened.
        EXPECT_EQ(WithoutLaidOutAgain(Tree(TextExport())), WithoutLaidOutAgain(text));
    }
}

// Each part of the score hidden with Setup > Draw: it falls silent and
// every other part plays as before, the piano too, whose music is the
// longest of the second system, so that the systems after it would start
// earlier were it not walked.  Show All gives the part back and the score
// plays and reads as it opened.  Hidden again, saved and the score clicked,
// one Ctrl+Z shows the part again and the next takes back the step before.
TEST_F(SetupDrawParts, EachPartHiddenFallsSilentAndTheOthersPlayAsBefore) {
    const struct {
        const char *name;
        int32_t part;
    } kParts[] = {{"Piano", 0}, {"Part 2", 1}, {"Drums", 3}};
    auto setupDraw = [this](const std::function<void(cDialogBox &)> &script) {
        UseTool(ScoreObject::kStaffId);
        ScriptScope scope(script);
        EXPECT_EQ(Command(kCmdSetupDraw), RC_OK);
        Deselect();
    };
    auto hide = [&](int32_t part) {
        setupDraw([part](cDialogBox &box) {
            Pick(box, kPartList, part);
            box.Command(kVisibleBox);
            box.Command(kReplaceButton);
            box.Command(kDialogOk);
        });
    };
    for (const auto &p : kParts) {
        SCOPED_TRACE(p.name);
        ASSERT_NO_FATAL_FAILURE(OpenParts());
        const std::string text = Tree(TextExport()), csv = Csv();
        // The part's own rows: what it plays shown alone.
        for (int32_t i = 0; i < gStaffTemplates->Count(); ++i) gStaffTemplates->At(i)->visible = i == p.part ? 1 : 0;
        const std::vector<std::string> own = Rows(Csv());
        for (int32_t i = 0; i < gStaffTemplates->Count(); ++i) gStaffTemplates->At(i)->visible = 1;
        ASSERT_FALSE(own.empty()) << "the part plays";
        ASSERT_EQ(Csv(), csv);
        {
            test::LogCapture log("part_hidden");
            ASSERT_NO_FATAL_FAILURE(hide(p.part));
            EXPECT_EQ(log.Text().find(kPartsToldNotDone), std::string::npos) << log.Text();
        }
        EXPECT_EQ(gStaffTemplates->At(p.part)->visible, 0) << "the part is hidden";
        const std::vector<std::string> heard = Rows(Csv());
        std::vector<std::string> together = heard;
        together.insert(together.end(), own.begin(), own.end());
        std::sort(together.begin(), together.end());
        EXPECT_EQ(together, Rows(csv)) << "the part falls silent, the rest plays as before";
        ASSERT_NO_FATAL_FAILURE(setupDraw([](cDialogBox &box) {
            box.Command(kShowAllButton);
            box.Command(kDialogOk);
        }));
        EXPECT_EQ(gStaffTemplates->At(p.part)->visible, 1);
        EXPECT_EQ(Csv(), csv);
        EXPECT_EQ(WithoutLaidOutAgain(Tree(TextExport())), WithoutLaidOutAgain(text));

        // The musician's Ctrl+Z: a note placed at the end of the last
        // system, the part hidden, the score saved and an empty place
        // clicked.  The first Ctrl+Z shows the part again, the score as it
        // stood with the note; the second takes the note back.
        cPObjPoint *last = nullptr;
        for (uint16_t i = 0; i < score->GetChildSlots(); ++i)
            if (score->GetChild(i) && score->GetChild(i)->GetTypeId() == ScoreObject::kBraceId) last = score->GetChild(i);
        ASSERT_NE(last, nullptr);
        ASSERT_NE(Place(test::kQuarterId, last->GetX() + 690, last->GetY() + 12), nullptr);
        const std::string withNoteText = Tree(TextExport()), withNoteCsv = Csv();
        ASSERT_EQ(Rows(withNoteCsv).size(), Rows(csv).size() + 1) << "the note plays";
        ASSERT_NO_FATAL_FAILURE(hide(p.part));
        ASSERT_EQ(gStaffTemplates->At(p.part)->visible, 0);
        EXPECT_EQ(win->SaveScore((folder + u"hidden.pmr").c_str()), RC_OK);
        Click(score->GetX() + 5, score->GetY() + 5);
        Deselect();
        Undo();
        EXPECT_EQ(gStaffTemplates->At(p.part)->visible, 1) << "Ctrl+Z shows the part again";
        EXPECT_EQ(Csv(), withNoteCsv);
        // The score read back draws its endings from its bar lines anew.
        EXPECT_EQ(WithoutLaidOutAgain(Tree(TextExport())), WithoutLaidOutAgain(withNoteText));
        Undo();
        EXPECT_EQ(Csv(), csv) << "the second Ctrl+Z takes the note back";
        EXPECT_EQ(WithoutLaidOutAgain(Tree(TextExport())), WithoutLaidOutAgain(text));
    }
}

// Setup > Draw with a new staff width, narrower and wider, on systems of
// three staffs and of two and on lines of one staff: the width is set and
// the score plays as before, also after a save and a reopening in both
// forms; and Ctrl+Z after a save and a click gives the score back as it
// stood.  The lines close on repeat bar lines, a left one right after the
// piano's last rest or tied note; endings, a segno and a coda stand on the
// bar lines, and the piano ties into the next line.
TEST_F(SetupDrawParts, EachStaffWidthIsSetAndPlaysAsBefore) {
    const struct {
        const char *name, *file;
    } kShapes[] = {
        {"systems of three staffs", "tests/app/data/setup_draw_hide_and_width.pmr"},
        {"systems of two staffs", "tests/app/data/setup_width_two_staff_systems.txt"},
        {"lines of one staff", "tests/app/data/setup_width_one_staff_lines.txt"},
    };
    const struct {
        const char *name;
        const char16_t *typed;
        int16_t thousandths;
    } kWidths[] = {{"6.5 in", u"6.5", 6500}, {"5 in", u"5", 5000}, {"8 in", u"8", 8000}};
    auto open = [this](const char *file) {
        const std::string bytes = test::ReadFileBytes(test::SourcePath(file));
        const bool textForm = std::string(file).find(".txt") != std::string::npos;
        const std::u16string path = folder + (textForm ? u"shape.txt" : u"shape.pmr");
        test::WriteFileBytes(path, bytes);
        OpenAgain(path);
    };
    auto setWidth = [this](const char16_t *typed) {
        test::LogCapture log("width");
        UseTool(ScoreObject::kStaffId);
        ScriptScope scope([typed](cDialogBox &d) {
            d.FindControl(kWidthInput)->Item().text = typed;
            d.Command(kDialogOk);
        });
        EXPECT_EQ(Command(kCmdSetupDraw), RC_OK);
        Deselect();
        EXPECT_EQ(log.Text().find(kPartsToldNotDone), std::string::npos) << log.Text();
    };
    for (const auto &shape : kShapes)
        for (const auto &w : kWidths) {
            SCOPED_TRACE(std::string(shape.name) + ", width " + w.name);
            ASSERT_NO_FATAL_FAILURE(open(shape.file));
            const std::string text = Tree(TextExport()), csv = Csv();
            ASSERT_GT(Rows(csv).size(), 20u) << "the score plays";
            ASSERT_NO_FATAL_FAILURE(setWidth(w.typed));
            EXPECT_EQ(gStaffTemplates->At(0)->width, w.thousandths) << "the width is set";
            EXPECT_EQ(Csv(), csv) << "the score plays as before";
            // Both file forms, read again.
            const std::string textForm = TextExport();
            ASSERT_EQ(win->SaveScore((folder + u"wide.pmr").c_str()), RC_OK);
            OpenAgain(folder + u"wide.pmr");
            EXPECT_EQ(Csv(), csv) << "reopened from the score file";
            test::WriteFileBytes(folder + u"wide.txt", textForm);
            OpenAgain(folder + u"wide.txt");
            EXPECT_EQ(Csv(), csv) << "reopened from the text form";
            // The musician's Ctrl+Z: the width set, the score saved and an
            // empty place clicked.
            ASSERT_NO_FATAL_FAILURE(open(shape.file));
            ASSERT_NO_FATAL_FAILURE(setWidth(w.typed));
            ASSERT_EQ(win->SaveScore((folder + u"saved.pmr").c_str()), RC_OK);
            Click(score->GetX() + 5, score->GetY() + 5);
            Deselect();
            Undo();
            EXPECT_EQ(Tree(TextExport()), text) << "Ctrl+Z gives the score back as it stood";
            EXPECT_EQ(Csv(), csv);
        }
}

}  // namespace
