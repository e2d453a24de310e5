// Every tool whose drag reaches for a note with its far end, pressed on a
// plain eighth and dragged in small steps onto each kind of symbol a note can
// stand in: bare, under an accidental, a dot, an articulation or two nested
// attachments, in a chord, already tied, beamed or in a tuplet, a grace
// note's main note, and a rest.  Whatever the tool makes or refuses, no
// symbol is lost or left behind, no note changes its pitch, a refused drag
// leaves the score as it was, and an undo takes the score back.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/undo_list.h"
#include "foundation/text_util.h"
#include "tests/staves/note_values.h"
#include "tests/staves/staff_fixture.h"
#include "tests/test_support.h"

namespace {

using namespace test::notes;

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
    // The chord tool joins notes of one column that no tie, beam, tuplet,
    // chord or grace group holds (the grace note is drawn left of the main
    // note, so the column meets the main note inside its group).
    {eTool::kChord, "Chord", NoteChordObject::kClassId, "jjjjjjrrrrrr"},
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
        root->OnMouseDown(EditSession(), id, mx, my);
        mx = window->GetMouseX();
        my = window->GetMouseY();
        int32_t still = 0;
        for (int i = 0; i < 400 && EditSession().hover && still < 4; ++i) {
            int32_t fx, fy;
            FarPoint(tool, EditSession().hover, fx, fy);
            // The chord's far end runs down its stem: only the height is
            // aimed.
            if (tool == eTool::kChord) aimX = fx;
            const int32_t dx = std::clamp(aimX - fx, -2, 2), dy = std::clamp(aimY - fy, -2, 2);
            if (dx == 0 && dy == 0) break;
            mx += dx;
            my += dy;
            window->StoreMousePos(mx, my);
            root->OnMouseMove(EditSession(), mx, my);
            int32_t nx, ny;
            if (!EditSession().hover) break;
            FarPoint(tool, EditSession().hover, nx, ny);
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
    EditSession().undo->Clear();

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
    if (made.empty()) {
        EXPECT_EQ(treeAfter, treeBefore) << "a refused drag changed the score";
    }

    // The undo of the drag gives the score as it was.
    while (EditSession().undo->GetRecordCount() > 0) EditSession().undo->Undo();
    EXPECT_EQ(Tree(staff), treeBefore);
}

INSTANTIATE_TEST_SUITE_P(EveryToolOntoEveryHolder, FarEndTools,
                         ::testing::Combine(::testing::Range(0, int(std::size(kTools))),
                                            ::testing::Range(0, int(std::size(kHolderNames)))),
                         [](const ::testing::TestParamInfo<tCase> &info) {
                             return std::string(kTools[std::get<0>(info.param)].name) + "Onto" +
                                    kHolderNames[std::get<1>(info.param)];
                         });

// A damaged file's shape: an ornament that holds a grace note beside an
// empty trill.  A tie dragged from the grace note on to the next note ties
// them or is refused: either way every symbol stays in the score (the grace
// group went out whole without an undo record), an undo gives the score
// back, and nothing outlives the score.
TEST_F(FarEndTools, ATieDraggedFromAGraceNoteUnderAnOrnamentKeepsEverySymbol) {
    // What the fermata holds: the grace note itself, or the group's begin
    // that holds it.
    // Or as a load leaves a text form whose fermata holds an empty trill
    // beside it, which no edit can make.
    for (const int shape : {0, 1, 2, 3}) {
        const bool wholeBegin = shape % 2 == 1, withTrill = shape >= 2;
        SCOPED_TRACE(std::string(wholeBegin ? "the begin under the fermata" : "the grace note under the fermata") +
                     (withTrill ? " beside an empty trill" : ""));
        root->Clear(0);
        cPObjBase::ResetPrototypes();
        const uint32_t live = gLiveSymbolCount;
        staff = AddTrebleStaffAt(100);
        cPObjPoint *main = Put(kEighth, kTargetX);
        cPObjPoint *next = Put(kEighth, kTargetX + 60);
        ClickOn(cGraceNote::kClassId, main);
        cDblEnd *begin = nullptr;
        for (uint16_t i = 0; i < staff->GetChildSlots() && !begin; ++i)
            begin = dynamic_cast<cDblEnd *>(staff->GetChild(i));
        ASSERT_NE(begin, nullptr) << Tree(staff);
        // The grace note stands first in its group's begin.
        auto firstHeld = [](cPObjOwnBase *o) -> cPObjPoint * {
            for (uint16_t i = 0; i < o->GetChildSlots(); ++i)
                if (cPObjPoint *c = o->GetChild(i)) return c;
            return nullptr;
        };
        cPObjPoint *grace = firstHeld(begin);
        ASSERT_NE(grace, nullptr) << Tree(staff);
        cPObjPoint *held = wholeBegin ? static_cast<cPObjPoint *>(begin) : grace;
        auto *fermata = dynamic_cast<cPObjOwnBase *>(cPObjBase::NewById(ArticFermataObject::kClassId));
        ASSERT_NE(fermata, nullptr);
        fermata->PlaceIn(held->FindOwner(0, 0), held->GetX(), held->GetY());
        ASSERT_TRUE(fermata->AttachChild(held)) << Tree(staff);
        if (withTrill) {
            const std::u16string path = test::MakeTempFolder("far_end_tools") + u"shape.txt";
            ASSERT_EQ(root->ExportTextFile(path.c_str(), nullptr), RC_OK);
            std::string text = test::ReadFileBytes(path);
            // The fermata's line and the lines under it, then the trill one
            // level deeper.
            const size_t at = text.find("Fermata ");
            ASSERT_NE(at, std::string::npos) << text;
            const size_t line = text.rfind('\n', at) + 1;
            const std::string deeper(at - line + 1, '\t');
            const size_t owns = text.find("owns 1", at);
            ASSERT_NE(owns, std::string::npos);
            text[owns + 5] = '2';
            size_t end = text.find('\n', at) + 1;
            while (text.compare(end, deeper.size(), deeper) == 0) end = text.find('\n', end) + 1;
            text.insert(end, deeper + "trill @ " + std::to_string(held->GetX()) + ", " + std::to_string(held->GetY() - 12) +
                                 " size 0, 5 owns 0\r\n");
            test::WriteFileBytes(path, text);
            ASSERT_EQ(root->LoadFile(path.c_str()), 0);
            staff = dynamic_cast<StaffObject *>(root->FirstChildOfKind(StaffObject::kClassId, 0));
            ASSERT_NE(staff, nullptr);
            std::function<cPObjPoint *(cPObjOwnBase *, int16_t)> find = [&find](cPObjOwnBase *o, int16_t id) {
                for (uint16_t i = 0; i < o->GetChildSlots(); ++i) {
                    cPObjPoint *c = o->GetChild(i);
                    if (c && c->GetTypeId() == id) return c;
                    if (c && c->IsOwner())
                        if (cPObjPoint *found = find(static_cast<cPObjOwnBase *>(c), id)) return found;
                }
                return static_cast<cPObjPoint *>(nullptr);
            };
            fermata = dynamic_cast<cPObjOwnBase *>(find(staff, ArticFermataObject::kClassId));
            ASSERT_NE(fermata, nullptr) << Tree(staff);
            // The load keeps of the damaged fermata what it can hold.
            ASSERT_GE(fermata->GetChildCount(), 1) << Tree(staff);
            cPObjPoint *inside = find(fermata, wholeBegin ? cGraceNote::kClassId : GraceNoteHead::kClassId);
            ASSERT_NE(inside, nullptr) << Tree(staff);
            grace = wholeBegin ? firstHeld(static_cast<cPObjOwnBase *>(inside)) : inside;
            ASSERT_NE(grace, nullptr) << Tree(staff);
            next = staff->LastChildOfKind(kEighth, 0);
            ASSERT_NE(next, nullptr);
        }
        // Symbols at one x may come back in another order of the staff.
        auto placed = [this] {
            std::multiset<std::string> out;
            for (const auto &[symbol, now] : Symbols())
                out.insert(now.name + "@" + std::to_string(now.x) + "," + std::to_string(now.y) + " in " +
                           (now.owner == staff ? std::string("staff") : test::Narrow(now.owner->GetTypeName())));
            return out;
        };
        const std::multiset<std::string> placedBefore = placed();
        const std::map<const cPObjPoint *, sSymbol> before = Symbols();
        const std::string treeBefore = Tree(staff);
        EditSession().undo->Clear();

        DragOnto(eTool::kTie, cTieBeg::kClassId, grace, next->GetX(), next->GetY());

        const std::map<const cPObjPoint *, sSymbol> after = Symbols();
        const std::string treeAfter = Tree(staff);
        for (const auto &[symbol, was] : before)
            EXPECT_TRUE(after.count(symbol)) << was.name << " is gone: " << treeBefore << " -> " << treeAfter;
        while (EditSession().undo->GetRecordCount() > 0) EditSession().undo->Undo();
        EXPECT_EQ(placed(), placedBefore) << Tree(staff);
        EditSession().undo->Clear();
        root->Clear(0);
        EXPECT_EQ(gLiveSymbolCount, live) << "symbols outlived the score";
    }
}

}  // namespace
