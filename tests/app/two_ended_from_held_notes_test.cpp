// The tools that draw from a note (the tie, beam and tuplet tools, which
// join notes, and the slur and hairpin tools, which pick up what they are
// pressed on) pressed on a note that something holds: a grace note, a note
// under a fermata, a trill or another ornament, a note of a tuplet or of a
// chord, and a grace note under a fermata with a trill.  Each is dragged by
// the window's mouse handling to a plain note further on.  The drag adds the
// tool's own symbols or nothing, never takes a symbol out of the score,
// Ctrl+Z gives back the score as it was, and nothing stays alive once the
// score's music is cleared.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "notation/symbol_classes.h"
#include "tests/app/music_input_fixture.h"

namespace {

using test::MusicInputTest;
using test::sNote;

struct sDrawingTool {
    const char *name;
    int16_t classId;
    // The classes of the symbols the tool adds: a begin and its end link,
    // or one symbol.
    std::vector<int16_t> family;
};

const std::vector<sDrawingTool> &DrawingTools() {
    static const std::vector<sDrawingTool> tools = {
        {"tie tool", cTieBeg::kClassId, {cTieBeg::kClassId, cTieEnd::kClassId}},
        {"beam tool", cBeam::kClassId, {cBeam::kClassId, cBeamEnd::kClassId}},
        {"tuplet tool", cTupletBeg::kClassId, {cTupletBeg::kClassId, cTupletEnd::kClassId}},
        {"slur tool", ArticSlur::kClassId, {ArticSlur::kClassId}},
        {"crescendo tool", DynamicCres::kClassId, {DynamicCres::kClassId}},
        {"diminuendo tool", DynamicDim::kClassId, {DynamicDim::kClassId}},
    };
    return tools;
}

// What holds the note the drag starts from, each made with its tools.
enum class eHolder {
    kNone,
    kGraceNote,
    kFermata,
    kTrill,
    kMordent,
    kTurn,
    kAccent,
    kTuplet,
    kChord,
    kGraceUnderFermataAndTrill,
};

struct sHolderCase {
    const char *name;
    eHolder holder;
};

constexpr sHolderCase kHolders[] = {
    {"a plain note", eHolder::kNone},
    {"a grace note", eHolder::kGraceNote},
    {"a note under a fermata", eHolder::kFermata},
    {"a note under a trill", eHolder::kTrill},
    {"a note under a mordent", eHolder::kMordent},
    {"a note under a turn", eHolder::kTurn},
    {"a note under an accent", eHolder::kAccent},
    {"the first note of a tuplet", eHolder::kTuplet},
    {"a note of a chord", eHolder::kChord},
    {"a grace note on a note under a fermata and a trill", eHolder::kGraceUnderFermataAndTrill},
};

class TwoEndedFromHeldNotes : public MusicInputTest {
protected:
    static int32_t CountTree(cPObjBase *p) {
        int32_t n = 1;
        if (cPObjOwnBase *o = AsOwner(p))
            for (uint16_t i = 0; i < o->GetChildSlots(); ++i)
                if (cPObjPoint *c = o->GetChild(i)) n += CountTree(c);
        return n;
    }
    static int32_t CountOf(cPObjBase *p, const std::vector<int16_t> &ids) {
        int32_t n = 0;
        for (int16_t id : ids) n += p->GetTypeId() == id;
        if (cPObjOwnBase *o = AsOwner(p))
            for (uint16_t i = 0; i < o->GetChildSlots(); ++i)
                if (cPObjPoint *c = o->GetChild(i)) n += CountOf(c, ids);
        return n;
    }
    // The innermost note a holder holds: its first child, down to a symbol
    // that holds nothing.
    static cPObjPoint *InnermostNote(cPObjPoint *p) {
        for (cPObjOwnBase *o = AsOwner(p); o && o->GetChildSlots() > 0 && o->GetChild(0); o = AsOwner(p))
            p = o->GetChild(0);
        return p;
    }
    cPObjPoint *ChildOfClass(int16_t id) {
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
            if (cPObjPoint *c = staff->GetChild(i); c && c->GetTypeId() == id) return c;
        return nullptr;
    }
    void ClickOn(int16_t tool, cPObjPoint *note) { Place(tool, note->GetX() + 2, note->GetY()); }
    // The tool pressed at the point and its far end dragged, a unit at a
    // time, over the head of the note `to`.
    void DragFrom(int16_t tool, int32_t px, int32_t py, cPObjPoint *to) {
        UseTool(tool);
        LeftDown(px, py);
        int32_t aimX = to->GetX() + 2, aimY = to->GetY();
        if (auto *span = dynamic_cast<ScaledObject *>(EditSession().hover)) {
            aimX += span->GetHandleX() - (span->GetX() + span->GetSizeWidth());
            aimY += span->GetHandleY() - (span->GetY() + span->GetSizeHeight());
        }
        int32_t x = px, y = py;
        for (int step = 0; step < 2000 && (x != aimX || y != aimY); ++step) {
            x += (aimX > x) - (aimX < x);
            y += (aimY > y) - (aimY < y);
            MoveTo(x, y);
        }
        LeftUp(x, y);
        Deselect();
    }
    void StartAfresh() {
        Deselect();
        if (auto &undo = EditSession().undo) undo->Clear();
        staff->Clear(0);
    }
    // The note the drag starts from, held as the case asks, and a plain
    // quarter of the same pitch further on; answers the point pressed and
    // the far note.
    struct sBuilt {
        int32_t px, py;
        cPObjPoint *far;
    };
    sBuilt Build(eHolder holder) {
        const int32_t step = 5;
        const bool eighths = holder == eHolder::kTuplet;
        cPObjPoint *note = Place(eighths ? Note18::kClassId : test::kQuarterId, StaffX(100), StaffY(step));
        cPObjPoint *far = Place(test::kQuarterId, StaffX(220), StaffY(step));
        cPObjPoint *from = note;
        switch (holder) {
        case eHolder::kNone: break;
        case eHolder::kFermata: ClickOn(ArticFermataObject::kClassId, note); break;
        case eHolder::kTrill: ClickOn(OrnmTrillObject::kClassId, note); break;
        case eHolder::kMordent: ClickOn(OrnmMordent1Object::kClassId, note); break;
        case eHolder::kTurn: ClickOn(OrnmTurnUpObject::kClassId, note); break;
        case eHolder::kAccent: ClickOn(ArticAccentObject::kClassId, note); break;
        case eHolder::kTuplet: {
            cPObjPoint *second = Place(Note18::kClassId, StaffX(130), StaffY(step - 1));
            cPObjPoint *third = Place(Note18::kClassId, StaffX(160), StaffY(step - 2));
            UseTool(cTupletBeg::kClassId);
            LeftDown(note->GetX() + 2, note->GetY());
            MoveTo(second->GetX() + 2, second->GetY());
            MoveTo(third->GetX() + 2, third->GetY());
            LeftUp(third->GetX() + 2, third->GetY());
            Deselect();
            break;
        }
        case eHolder::kChord: {
            // Drawn from the note straight up two steps.
            UseTool(NoteChordObject::kClassId);
            LeftDown(note->GetX(), note->GetY());
            for (int32_t y = note->GetY() - 1; y >= StaffY(step - 2); --y) MoveTo(note->GetX(), y);
            LeftUp(note->GetX(), StaffY(step - 2));
            Deselect();
            break;
        }
        case eHolder::kGraceUnderFermataAndTrill:
            ClickOn(ArticFermataObject::kClassId, note);
            ClickOn(OrnmTrillObject::kClassId, note);
            [[fallthrough]];
        case eHolder::kGraceNote:
            ClickOn(cGraceNote::kClassId, note);
            if (cPObjPoint *grace = ChildOfClass(cGraceNote::kClassId)) from = InnermostNote(grace);
            break;
        }
        return {from->GetX() + 2, from->GetY(), far};
    }

    // The drag adds the tool's own symbols or nothing and loses none; an
    // edit it made goes back with one Ctrl+Z.
    void ExpectMadeOrNothingAndUndone(const sDrawingTool &tool, const std::function<void()> &drag) {
        const int32_t symbols = CountTree(score), own = CountOf(score, tool.family);
        const int32_t records = UndoRecords();
        const std::vector<sNote> played = Notes();
        ASSERT_FALSE(played.empty());
        drag();
        const int32_t added = CountTree(score) - symbols;
        EXPECT_GE(added, 0) << "symbols left the score";
        EXPECT_EQ(CountOf(score, tool.family) - own, added) << "the drag added symbols of other classes";
        if (UndoRecords() > records) {
            Undo();
            EXPECT_EQ(CountTree(score), symbols) << "after Ctrl+Z";
            EXPECT_EQ(Notes(), played) << "after Ctrl+Z";
        } else {
            EXPECT_EQ(added, 0) << "added without an undo record";
            EXPECT_EQ(Notes(), played) << "changed without an undo record";
        }
    }
};

TEST_F(TwoEndedFromHeldNotes, ADragFromAHeldNoteMakesItsSymbolOrNothingAndCtrlZGivesTheScoreBack) {
    for (const sDrawingTool &tool : DrawingTools())
        for (const sHolderCase &holder : kHolders) {
            SCOPED_TRACE(std::string(tool.name) + " from " + holder.name);
            StartAfresh();
            const uint32_t alive = gLiveSymbolCount;
            const sBuilt built = Build(holder.holder);
            ASSERT_NE(built.far, nullptr);
            ExpectMadeOrNothingAndUndone(tool, [&] { DragFrom(tool.classId, built.px, built.py, built.far); });
            StartAfresh();
            EXPECT_EQ(gLiveSymbolCount, alive) << "symbols outlive the staff's music";
        }
}

// A damaged file: a grace note whose group ends in a fermata that holds an
// empty trill.  The tie tool pressed on the grace note picked up the empty
// trill, and the release, finding it empty, took it out of the score with
// the fermata and the whole grace group, left no undo record and two
// symbols that outlived the score.
TEST_F(TwoEndedFromHeldNotes, EveryToolOnAGraceNoteOverAnEmptyTrillLeavesEverySymbol) {
    for (const sDrawingTool &tool : DrawingTools()) {
        SCOPED_TRACE(tool.name);
        ASSERT_GE(win->LoadFile(test::SourcePath("tests/app/data/tie_drag_from_grace_in_ornament.pmr").c_str()), 0);
        score = win->GetScore();
        ExpectMadeOrNothingAndUndone(tool, [&] {
            UseTool(tool.classId);
            Drag(368, 78, 233, 123);
            Deselect();
        });
    }
}

}  // namespace
