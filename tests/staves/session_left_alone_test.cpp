// What the model's own edits leave of the user's editing session: a block
// operation, a layout and a staff moving its measures act with what they are
// handed and leave the session as the user left it; only the user's own
// insert with a tool changes the mode the next drag acts in.
#include <gtest/gtesh>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>
#include "document/block_mark.h"
#include "document/line_symbol.h"
#include "document/music_commands.h"
#include "notation/articulations.h"
#include "notation/bar_lines.h"
#include "notation/attachments.h"
#include "notation/beams.h"
#include "notation/notes.h"
#include "notation/repeats.h"
#include "notation/texts.h"
#include "notation/tie_groups.h"
#include "notation/ties.h"
#include "notation/two_ended.h"
#include "staves/score_objech"
#include "tests/staves/staff_fixture.h"

namespace {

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

class SessionLeftAlone : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        staff = AddStaffAt(kTop);
        cPObjBase::ResetPrototypes();
    }
    void TearDown() override {
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        EditSession().editMode = kEditResize;
        cPObjBlockMark::SetCurrent(nullptr);
        cPObjBlockGroup::DeleteClipboard();
        StaffTest::TearDown();
    }

    cPObjPoint *Put(StaffObject *on, int16_t id, int32_t px, int32_t step) {
        return PutOn(on, id, px, on->GetY() + step * on->LineSpacing() / 2);
    }
    cPObjPoint *Put(int16_t id, int32_t px, int32_t step = 6) { return Put(staff, id, px, step); }

    // A two-ended symbol over the notes, built as a file or a paste builds
    // it: attached to the first, given each further one.
    static cDblEnd *Span(int16_t id, const std::vector<cPObjPoint *> &notes) {
        auto *begin = dynamic_cast<cDblEnd *>(cPObjBase::NewById(id));
        EXPECT_NE(begin, nullptr);
        if (!begin) return nullptr;
        begin->SetPosition(notes[0]->GetX(), notes[0]->GetY());
        EXPECT_TRUE(begin->AttachChild(notes[0]));
        for (size_t i = 1; i < notes.size(); ++i) EXPECT_TRUE(begin->InsertChild(notes[i])) << i;
        return begin;
    }
    // An attachment of the class taking the note, as a file builds i
    static void Attach(int16_t id, cPObjPoint *note) {
        auto *unit = dynamic_cast<cPObjOwnBase *>(cPObjBase::NewById(id));
        ASSERT_NE(unit, nullptr);
        unit->SetPosition(note->GetX(), note->GetY() - 10);
        EXPECT_TRUE(unit->AttachChild(note));
    }
    cPObjBlockMark *Mark(int32_t px, int32_t w) {
        auto *mark = new cPObjBlockMark;
        mark->PlaceIn(staff, px, kTop - 20);
        staff->AddChild(mark);
        mark->Place(staff, px, kTop - 20, w, 80);
        return mark;
    }

    // Notes from x = 100 on with a tie, a slur, an accent, an accidental,
    // a line and a block mark of their own among them.
    void Music() {
        cPObjPoint *a = Put(Note18::kClassId, 100), *b = Put(Note18::kClassId, 130);
        cPObjPoint *c = Put(Note18::kClassId, 160), *d = Put(Note18::kClassId, 190);
        Span(cTieBeg::kClassId, {a, b});
        Span(TieSlur::kClassId, {c, d});
        Attach(ArticAccentObject::kClassId, c);
        Attach(AccidSharpObject::kClassId, d);
        Put(MusicLine::kClassId, 120, -4);
        Mark(170, 10);
    }

    static constexpr int32_t kTop = test::kStaffTop;
    StaffObject *staff = nullptr;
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
             cPObjBlockMark *mark = Mark(90, 130);
             return std::function<void()>([mark] { EXPECT_NE(cPObjBlockMark::CopyBlock(mark), nullptr); });
         }},
        {"block paste",
         [this] {
             Music();
             cPObjBlockMark *from = Mark(90, 130);
             auto group = std::shared_ptr<cPObjBlockGroup>(cPObjBlockMark::CopyBlock(from));
             cPObjBlockMark *at = Mark(400, 5);
             return std::function<void()>(
                 [at, group] { EXPECT_NE(cPObjBlockMark::PasteBlock(at, group.get(), nullptr), nullptr); });
         }},
        {"block cut",
         [this] {
             Music();
             cPObjBlockMark *mark = Mark(90, 130);
             return std::function<void()>([mark] { delete cPObjBlockMark::CutBlock(mark, 0); });
         }},
        {"block moved and stretched",
         [this] {
             Music();
             cPObjBlockMark *mark = Mark(90, 130);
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
             Span(TieSlur::kClassId, {c, d});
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

// The user's own click with a tool that makes a line, a tie, a slur or an
// attachment puts the user in Resize mode, so that the drag that follows
// stretches what the click made; a note's tool leaves the mode chosen.
TEST_F(SessionLeftAlone, TheUsersOwnInsertStillSwitchesToResizeWhereItMakesALineATieOrAnAttachment) {
    struct sCase {
        const char *name;
        int16_t tool;
        bool onNote;
        uint32_t modeAfter;
    };
    const sCase cases[] = {
        {"line", MusicLine::kClassId, false, kEditResize},
        {"tie", cTieBeg::kClassId, true, kEditResize},
        {"slur", TieSlur::kClassId, true, kEditResize},
        {"accent", ArticAccentObject::kClassId, true, kEditResize},
        {"sharp", AccidSharpObject::kClassId, true, kEditResize},
        {"note", Note14::kClassId, false, kEditMove},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        root->Clear(0);
        staff = AddStaffAt(kTop);
        cPObjBase::ResetPrototypes();
        cPObjPoint *note = Put(Note14::kClassId, 100);
        const int32_t px = c.onNote ? note->GetX() + 2 : 300, py = c.onNote ? note->GetY() : kTop + 8;
        EditSession().editMode = kEditMove;
        window->StoreMousePos(px, py);
        cPObjPoint *made = root->OnMouseDown(EditSession(), c.tool, px, py);
        ASSERT_NE(made, nullptr);
        if (c.onNote) EXPECT_NE(made, note);
        EXPECT_EQ(EditSession().editMode & kEditModeMask, c.modeAfter);
        root->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    }
}

}  // namespace
