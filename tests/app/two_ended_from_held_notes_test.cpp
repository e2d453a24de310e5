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

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "notation/symbol_classes.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/tool_built_scores.h"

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
    // Every note the owner holds, at any depth, by x.
    static std::vector<cPObjPoint *> NotesLeftToRight(cPObjOwnBase *o) {
        std::vector<cPObjPoint *> notes;
        const std::function<void(cPObjOwnBase *)> collect = [&](cPObjOwnBase *owner) {
            for (uint16_t i = 0; i < owner->GetChildSlots(); ++i) {
                cPObjPoint *c = owner->GetChild(i);
                if (dynamic_cast<MusicBitMapNote *>(c)) notes.push_back(c);
                if (cPObjOwnBase *deeper = AsOwner(c)) collect(deeper);
            }
        };
        collect(o);
        std::stable_sort(notes.begin(), notes.end(),
                         [](cPObjPoint *a, cPObjPoint *b) { return a->GetX() < b->GetX(); });
        return notes;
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

// A note that a group holds, its first or its last, pressed with each tool
// that draws from a note (which takes a held note up to move it) or with
// none, and dragged along the staff past its neighbour in the group: the
// group plays its notes in the order it lists them, so the note stops in a
// time step of its own before its neighbour, and every note plays as
// before.  A note under a slur is held by nothing and is left out.
TEST_F(TwoEndedFromHeldNotes, AHeldNoteDraggedPastItsNeighbourStopsBeforeIt) {
    struct sGroup {
        const char *name;
        int16_t tool, value;
        int32_t count;
        bool onePitch;
    };
    const sGroup groups[] = {
        {"tuplet", cTupletBeg::kClassId, Note18::kClassId, 3, false},
        {"beam", cBeam::kClassId, Note18::kClassId, 3, false},
        {"tie", cTieBeg::kClassId, test::kQuarterId, 2, true},
        {"tuplet of quarters", cTupletBeg::kClassId, test::kQuarterId, 3, false},
    };
    std::vector<sDrawingTool> presses{{"no tool", 0, {}}};
    for (const sDrawingTool &tool : DrawingTools()) presses.push_back(tool);
    // The notes as they sound, whatever order the list gives to notes
    // that the walk meets in another order.
    const auto sounding = [this] {
        std::vector<sNote> notes = Notes();
        std::sort(notes.begin(), notes.end(), [](const sNote &a, const sNote &b) {
            return a.start != b.start ? a.start < b.start : a.pitch < b.pitch;
        });
        return notes;
    };
    for (const sGroup &g : groups)
        for (const bool last : {false, true})
            for (const sDrawingTool &press : presses)
                for (const int32_t past : {15, 40}) {
                    SCOPED_TRACE(std::string(press.name) + " on the " + (last ? "last" : "first") + " note of a " +
                                 g.name + ", " + std::to_string(past) + " past its neighbour");
                    StartAfresh();
                    std::vector<cPObjPoint *> n;
                    for (int32_t i = 0; i < g.count; ++i)
                        n.push_back(Place(g.value, StaffX(100 + 40 * i), StaffY(g.onePitch ? 5 : 5 - i)));
                    Place(test::kQuarterId, StaffX(100 + 40 * g.count + 20), StaffY(7));
                    test::cScoreHand(*score, *win).Drag(g.tool, n);
                    Deselect();
                    // The tools may put a twin in a note's place (a beam
                    // turns stems): the notes are read from the staff again.
                    n = NotesLeftToRight(staff);
                    ASSERT_EQ(n.size(), size_t(g.count + 1));
                    n.pop_back();
                    const std::vector<sNote> before = sounding();
                    ASSERT_EQ(before.size(), size_t(g.onePitch ? 2 : g.count + 1));
                    const int32_t own = CountOf(score, press.family);
                    if (g.tool == cTupletBeg::kClassId) {
                        ASSERT_NE(before[0].duration, before.back().duration) << "the tuplet holds its notes";
                    }
                    cPObjPoint *from = last ? n.back() : n.front();
                    cPObjPoint *neighbour = last ? n[n.size() - 2] : n[1];
                    const int32_t px = from->GetX() + 2, py = from->GetY();
                    const int32_t aim = neighbour->GetX() + 2 + (last ? -past : past);
                    if (press.classId) {
                        UseTool(press.classId);
                    } else {
                        Click(px, py);
                    }
                    LeftDown(px, py);
                    for (int32_t x = px; x != aim;) {
                        x += aim > x ? 1 : -1;
                        MoveTo(x, py);
                    }
                    LeftUp(aim, py);
                    Deselect();
                    // A tool that took the note drew its own symbol over
                    // the notes (a tuplet of the tied pair): what that
                    // plays is the tool's; the order is kept all the same.
                    if (CountOf(score, press.family) == own) {
                        EXPECT_EQ(sounding(), before);
                    }
                    EXPECT_TRUE(last ? from->GetX() > neighbour->GetX() : from->GetX() < neighbour->GetX())
                        << "the note stands at " << from->GetX() << ", its neighbour at " << neighbour->GetX();
                }
}

}  // namespace
