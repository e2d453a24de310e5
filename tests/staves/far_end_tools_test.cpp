// Every tool whose drag reaches for a note with its far end, pressed on a
// plain eighth and dragged in small steps onto each kind of symbol a note can
// stand in: bare, under an accidental, a dot, an articulation or two nested
// attachments, in a chord, already tied, beamed or in a tuplet, a grace
// note's main note, and a rest.  Whatever the tool makes or refuses, no
// symbol is lost or left behind, no note changes its pitch, a refused drag
// leaves the score as it was, and an undo takes the score back.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/undo_list.h"
#include "foundation/text_util.h"
#include "tests/staves/staff_fixture.h"
#include "tests/test_support.h"

namespace {

constexpr int16_t kEighth = Note18::kClassId;

enum class eHolder { kNote, kNatural, kSharp, kDot, kStaccato, kNested, kChord, kTied, kBeamed, kTuplet, kGrace, kRest };
enum class eTool { kTie, kSlur, kBeam, kTuplet, kChord, kGrace, kCrescendo, kDiminuendo };

// What each drag should end in, holder by holder in the order of
// kHolderNames: 'j' the aimed note joined the tool's symbol, 'r' refused
// (nothing new, the score as it was), 'o' the tool made its own symbol and
// took nothing (grace groups sit on the pressed note, hairpins take none).
struct sTool {
    eTool tool;
    const char *name;
    int16_t id;
    const char *expected;
};
const sTool kTools[] = {
    // A tie ends on any note, also on one that ends or starts another tie
    // or stands in a beam, a tuplet or a chord.
    {eTool::kTie, "Tie", cTieBeg::kClassId, "jjjjjjjjjjjr"},
    // The tie group of older files takes plain notes and accidentals only.
    {eTool::kSlur, "Slur", TieSlur::kClassId, "jjjrrjrrrror"},
    // A beam or tuplet takes chords and attached notes whole; a note of
    // another beam or tuplet stays there.
    {eTool::kBeam, "Beam", cBeam::kClassId, "jjjjjjjjrrjr"},
    {eTool::kTuplet, "Tuplet", cTupletBeg::kClassId, "jjjjjjjjrrjj"},
    // The chord tool joins notes of one column that no tie, beam, tuplet or
    // chord holds (the main note of a grace group joins with its link).
    {eTool::kChord, "Chord", NoteChordObject::kClassId, "jjjjjjrrrrjr"},
    {eTool::kGrace, "Grace", cGraceNote::kClassId, "oooooooooooo"},
    {eTool::kCrescendo, "Crescendo", DynamicCres::kClassId, "oooooooooooo"},
    {eTool::kDiminuendo, "Diminuendo", DynamicDim::kClassId, "oooooooooooo"},
};
const char *const kHolderNames[] = {"Note",  "Natural", "Sharp",  "Dot",    "Staccato", "Nested",
                                    "Chord", "Tied",    "Beamed", "Tuplet", "Grace",    "Rest"};

using tCase = std::tuple<int, int>;

class FarEndTools : public test::ToolDragTest, public ::testing::WithParamInterface<tCase> {
protected:
    cPObjPoint *Put(int16_t id, int32_t px, int32_t step = kStep) { return Note(id, px, step); }

    // A two-ended symbol over the notes, built as the editor builds one.
    static void Span(int16_t id, const std::vector<cPObjPoint *> &notes) {
        auto *begin = dynamic_cast<cDblEnd *>(cPObjBase::NewById(id));
        ASSERT_NE(begin, nullptr);
        begin->SetPosition(notes[0]->GetX(), notes[0]->GetY());
        ASSERT_TRUE(begin->AttachChild(notes[0]));
        for (size_t i = 1; i < notes.size(); ++i) ASSERT_TRUE(begin->InsertChild(notes[i])) << i;
    }

    // The holder at x 200 (anything it needs lies further right); answers
    // the note (or rest) the far end is aimed at.
    cPObjPoint *MakeHolder(eHolder holder) {
        cPObjPoint *note = Put(holder == eHolder::kRest ? Rest18::kClassId : kEighth, kTargetX);
        switch (holder) {
        case eHolder::kNote:
        case eHolder::kRest: break;
        case eHolder::kNatural: ClickOn(AccidNaturalObject::kClassId, note); break;
        case eHolder::kSharp: ClickOn(AccidSharpObject::kClassId, note); break;
        case eHolder::kDot: ClickOn(ArticDotObject::kClassId, note); break;
        case eHolder::kStaccato: ClickOn(ArticStacattoObject::kClassId, note); break;
        case eHolder::kNested:
            ClickOn(ArticDotObject::kClassId, note);
            ClickOn(AccidSharpObject::kClassId, note);
            break;
        case eHolder::kChord: {
            // The lower note of two in one column: the far end lands on it.
            cPObjPoint *upper = Put(kEighth, kTargetX, kStep - 2);
            cMusicBase::MakeChords(root.get(), nullptr);
            EXPECT_NE(upper->FindOwner(NoteChordObject::kClassId, 0), nullptr);
            break;
        }
        case eHolder::kTied: Span(cTieBeg::kClassId, {note, Put(kEighth, kTargetX + 40)}); break;
        case eHolder::kBeamed: Span(cBeam::kClassId, {note, Put(kEighth, kTargetX + 40)}); break;
        case eHolder::kTuplet:
            Span(cTupletBeg::kClassId, {note, Put(kEighth, kTargetX + 40), Put(kEighth, kTargetX + 80)});
            break;
        case eHolder::kGrace: ClickOn(cGraceNote::kClassId, note); break;
        }
        EXPECT_EQ(note->FindOwner(cMusicBase::kStaffTypeId, 0), staff);
        return note;
    }

    // Every symbol under the staff with the owner it stands in.
    struct sSymbol {
        std::string name;
        const cPObjPoint *owner;
        int32_t x, y;
    };
    std::map<const cPObjPoint *, sSymbol> Symbols() {
        std::map<const cPObjPoint *, sSymbol> all;
        Walk(staff, all);
        return all;
    }
    static void Walk(cPObjOwnBase *o, std::map<const cPObjPoint *, sSymbol> &all) {
        for (uint16_t i = 0; i < o->GetChildSlots(); ++i) {
            cPObjPoint *c = o->GetChild(i);
            if (!c) continue;
            all[c] = {test::Narrow(c->GetTypeName()), o, c->GetX(), c->GetY()};
            if (c->IsOwner()) Walk(static_cast<cPObjOwnBase *>(c), all);
        }
    }
    // The staff's symbols as a line of text: class, place and what each
    // holds.
    static std::string Tree(cPObjOwnBase *o) {
        std::ostringstream out;
        for (uint16_t i = 0; i < o->GetChildSlots(); ++i) {
            cPObjPoint *c = o->GetChild(i);
            if (!c) continue;
            out << test::Narrow(c->GetTypeName()) << "@" << c->GetX() << "," << c->GetY();
            if (c->IsOwner()) out << "{" << Tree(static_cast<cPObjOwnBase *>(c)) << "}";
            out << " ";
        }
        return out.str();
    }

    // Where the drag reaches for a note: the far corner of two-ended
    // symbols and hairpins, the chord's lower end, the slur's handle, each
    // carried along to the pointer when the symbol was made away from it.
    static void FarPoint(eTool tool, cPObjPoint *obj, int32_t &fx, int32_t &fy) {
        auto *scaled = dynamic_cast<ScaledObject *>(obj);
        fx = obj->GetHandleX();
        fy = obj->GetHandleY();
        if (scaled && tool != eTool::kSlur && tool != eTool::kGrace) {
            fx = obj->GetX() + (tool == eTool::kChord ? 0 : scaled->GetSizeWidth());
            fy = obj->GetY() + scaled->GetSizeHeight();
        }
        if (tool != eTool::kChord) fx = obj->ReachX(fx);
        fy = obj->ReachY(fy);
    }

    // The tool pressed on the note (hairpins below it, where nothing
    // stands) and the mouse moved in steps of at most two units until the
    // far point reaches the aim or stops coming nearer.
    void DragOnto(eTool tool, int16_t id, cPObjPoint *from, int32_t aimX, int32_t aimY) {
        const bool hairpin = tool == eTool::kCrescendo || tool == eTool::kDiminuendo;
        int32_t mx = from->GetX(), my = hairpin ? StepY(16) : from->GetY();
        window->StoreMousePos(mx, my);
        root->OnMouseDown(id, mx, my);
        mx = window->GetMouseX();
        my = window->GetMouseY();
        int32_t still = 0;
        for (int i = 0; i < 400 && gHoverObject && still < 4; ++i) {
            int32_t fx, fy;
            FarPoint(tool, gHoverObject, fx, fy);
            // The chord's far end runs down its stem: only the height is
            // aimed.
            if (tool == eTool::kChord) aimX = fx;
            const int32_t dx = std::clamp(aimX - fx, -2, 2), dy = std::clamp(aimY - fy, -2, 2);
            if (dx == 0 && dy == 0) break;
            mx += dx;
            my += dy;
            window->StoreMousePos(mx, my);
            root->OnMouseMove(mx, my);
            int32_t nx, ny;
            if (!gHoverObject) break;
            FarPoint(tool, gHoverObject, nx, ny);
            still = std::abs(aimX - nx) + std::abs(aimY - ny) < std::abs(aimX - fx) + std::abs(aimY - fy) ? 0 : still + 1;
        }
        Release();
    }

    static constexpr int32_t kStep = 6;
    static constexpr int32_t kTargetX = 200;
};

TEST_P(FarEndTools, NothingIsLostNoPitchChangesAndARefusalChangesNothing) {
    const sTool &tool = kTools[std::get<0>(GetParam())];
    const int holderIndex = std::get<1>(GetParam());
    cPObjPoint *aim = MakeHolder(eHolder(holderIndex));
    // The chord tool reaches down its own column; the others along the
    // staff from the left.
    cPObjPoint *first = tool.tool == eTool::kChord ? Put(kEighth, kTargetX, kStep - 6) : Put(kEighth, 100);
    const std::map<const cPObjPoint *, sSymbol> before = Symbols();
    const std::string treeBefore = Tree(staff);
    gPointUndo->Clear();

    DragOnto(tool.tool, tool.id, first, aim->GetX(), aim->GetY());

    const std::map<const cPObjPoint *, sSymbol> after = Symbols();
    const std::string treeAfter = Tree(staff);
    for (const auto &[symbol, was] : before) {
        auto now = after.find(symbol);
        ASSERT_NE(now, after.end()) << was.name << " is gone: " << treeAfter;
        EXPECT_EQ(now->second.name, was.name);
        EXPECT_EQ(now->second.y, was.y) << was.name << " moved up or down: " << treeAfter;
    }
    // What is new is the tool's own symbols only.
    std::set<std::string> made;
    for (const auto &[symbol, now] : after)
        if (!before.count(symbol)) made.insert(now.name);
    bool joined = false;
    for (cPObjOwnBase *o = aim->FindOwner(0, 0); o && o != staff; o = o->FindOwner(0, 0))
        if (!before.count(o)) joined = true;
    const char outcome = joined ? 'j' : made.empty() ? 'r' : 'o';
    EXPECT_EQ(outcome, tool.expected[holderIndex]) << treeAfter;
    if (made.empty()) EXPECT_EQ(treeAfter, treeBefore) << "a refused drag changed the score";

    // The undo of the drag gives the score as it was.
    while (gPointUndo->GetRecordCount() > 0) gPointUndo->Undo();
    EXPECT_EQ(Tree(staff), treeBefore);
}

INSTANTIATE_TEST_SUITE_P(EveryToolOntoEveryHolder, FarEndTools,
                         ::testing::Combine(::testing::Range(0, int(std::size(kTools))),
                                            ::testing::Range(0, int(std::size(kHolderNames)))),
                         [](const ::testing::TestParamInfo<tCase> &info) {
                             return std::string(kTools[std::get<0>(info.param)].name) + "Onto" +
                                    kHolderNames[std::get<1>(info.param)];
                         });

}  // namespace
