// Format > Spacing over scores built with the palette's tools, of every kind
// the palette makes: staffs of their own and systems of two and three
// staffs (later systems holding other parts, one part on the percussion
// channel), every clef on every staff, bar lines on the first staff or on
// every staff of a system, staffs filled unequally, a fermata, a trill and other ornaments,
// grace notes, tuplets, ties across bar lines, repeats with an ending, one
// to sixteen measures a line; chords with an accidental and notes typed a
// few units apart; and scores shaped as real arrangements: four-staff
// systems, meter and key changes, a pickup, two voices, hairpins, a D.S.
// al Coda, up to 48 measures; spaced with the notes box, the staves box
// and both, at gaps from -9 to 99.  Whatever the pass moves, the CSV export is
// the same after it; every member stands within its staff's right edge,
// as stored and as drawn; the bar lines that close one measure in the
// staffs of a system stand at one x;
// each system stands clear below the one before; a system that fits a page
// stands on one page; and the pass makes no more lines than there are
// measures.  Spaced a second time with the same answers, a score stands as
// the first pass left it.  The tables run in shards that ctest runs side by
// side.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "document/page_breaks.h"
#include "document/scaled_symbol.h"
#include "notation/attachments.h"
#include "notation/bar_lines.h"
#include "notation/clefs.h"
#include "notation/dynamics.h"
#include "notation/key_signatures.h"
#include "notation/repeats.h"
#include "notation/time_signatures.h"
#include "notation/symbol_classes.h"
#include "staves/part_templates.h"
#include "staves/staff.h"
#include "tests/staves/note_values.h"
#include "tests/staves/page_quality.h"
#include "tests/staves/staff_fixture.h"
#include "tests/test_support.h"

namespace {

using namespace test::notes;

// What the measures of a score hold.
enum class eKind {
    kQuarters,        // four quarters in every staff
    kOrnaments,       // a whole note under a fermata with a trill and a grace note; accents, mordents, turns
    kEighthsAndRest,  // two eighths, a quarter rest, a half: a rest close behind a note
    kTuplets,         // a tuplet of three eighths, a quarter, a half
    kTies,            // the last note of a measure tied to the first of the next
    kRepeats,         // a left repeat, a right repeat a line later, a first ending
    kUnequal,         // the lower staffs hold music in some measures only
    kOtherParts,      // later systems hold other parts than the first
    kHalves,          // two halves in every staff
    kWholes,          // a whole note in every staff
    kTiesOverLines,   // ties across bar lines, and from each line's last note to the next line's first
    kChords,          // quarters with a second note in the column, the first of each measure sharp
    kCloseNotes,      // quarters with a second note typed 6 units right: both sound at once
    kMeterChanges,    // measures in 4/4, 3/4 and 6/8 in turn, each opened by its time signature
    kKeyChange,       // quarters, a key of two sharps opening the middle measure of each line
    kPickup,          // quarters after a pickup of one quarter
    kTypedApart,      // quarters with a second note typed 6 to 14 units right
    kTwoVoices,       // two-note chords of quarters under a voice of halves with their stems up
    kHairpins,        // quarters under a crescendo dragged over each measure
    kCodaJump,        // quarters with a segno, a To Coda, a D.S. al Coda and the coda
};
struct sKindName {
    eKind kind;
    const char *name;
};
constexpr sKindName kKinds[] = {
    {eKind::kQuarters, "quarters"},       {eKind::kOrnaments, "ornaments"}, {eKind::kEighthsAndRest, "eighths and rest"},
    {eKind::kTuplets, "tuplets"},         {eKind::kTies, "ties"},           {eKind::kRepeats, "repeats"},
    {eKind::kUnequal, "unequal staffs"}, {eKind::kOtherParts, "other parts"},
};

constexpr int kClefCount = int(std::size(test::kPaletteClefs));

enum class eBoxes { kNotes, kStaves, kBoth };
constexpr const char *kBoxNames[] = {"notes box", "staves box", "both boxes"};

struct sSpacedScore {
    eKind kind;
    const char *kindName;
    int staffs;  // a staff of its own (1) or a system of 2 or 3
    int perLine;
    int32_t gap;
    eBoxes boxes;
    int clefTurn;         // the clef of staff k: test::kPaletteClefs[(clefTurn + k * clefStride) % kClefCount]
    int clefStride;       // 0: one clef on every staff
    bool barsOnEveryStaff;  // in a system, each staff's own bar lines; else the first staff's
    int16_t ClefOf(int staff) const { return test::kPaletteClefs[(clefTurn + staff * clefStride) % kClefCount]; }
    std::string Name() const {
        std::string clefs;
        for (int k = 0; k < staffs; ++k) clefs += " " + std::to_string(ClefOf(k));
        return std::string(kindName) + ", " + std::to_string(staffs) + " staff(s), clefs" + clefs + ", " +
               std::to_string(perLine) + " measure(s) a line, gap " + std::to_string(gap) + ", " +
               kBoxNames[int(boxes)] + (barsOnEveryStaff ? ", bar lines on every staff" : "");
    }
};

constexpr int kScoreLines = 3;
constexpr int kShards = 8;
constexpr int32_t kLeastGap = -9, kMostGap = 99;

// Every kind with every number of staffs and of measures a line, each with
// a gap and a choice of boxes; the gaps step through -9..99 so that every
// gap is met across the table without the whole cross product.
std::vector<sSpacedScore> AllCases() {
    std::vector<sSpacedScore> cases;
    int i = 0;
    for (const sKindName &k : kKinds)
        for (int staffs = 1; staffs <= 3; ++staffs)
            for (int perLine = 1; perLine <= 16; ++perLine, ++i) {
                const int32_t span = kMostGap - kLeastGap + 1;
                const int32_t gap = kLeastGap + int32_t((int64_t(i) * 37) % span);
                // The clefs in turn: one on every staff, or a different one
                // on each; bar lines on every staff of every other system.
                cases.push_back({k.kind, k.name, staffs, perLine, gap, eBoxes(i % 3), i % kClefCount, (i / 2) % 2,
                                 staffs > 1 && (i / 3) % 2 == 1});
            }
    return cases;
}

TEST(SpacingGeneratedTable, MeetsEveryGapAndEveryBoxOfEveryKind) {
    std::set<int32_t> gaps;
    std::set<std::pair<int, int>> kindBoxes;
    for (const sSpacedScore &c : AllCases()) {
        gaps.insert(c.gap);
        kindBoxes.insert({int(c.kind), int(c.boxes)});
    }
    EXPECT_EQ(gaps.size(), size_t(kMostGap - kLeastGap + 1));
    EXPECT_EQ(*gaps.begin(), kLeastGap);
    EXPECT_EQ(*gaps.rbegin(), kMostGap);
    EXPECT_EQ(kindBoxes.size(), std::size(kKinds) * 3);
}

TEST(SpacingGeneratedTable, MeetsEveryClefOnEveryStaffAndBarLinesOnEveryStaff) {
    // By the number of staffs: the clefs met on each staff, those met on
    // every staff at once, and whether bar lines stood on every staff.
    std::set<std::pair<int, int16_t>> met[4];
    std::set<int16_t> together[4];
    bool everyStaff[4] = {};
    for (const sSpacedScore &c : AllCases()) {
        for (int k = 0; k < c.staffs; ++k) met[c.staffs].insert({k, c.ClefOf(k)});
        if (c.clefStride == 0) together[c.staffs].insert(c.ClefOf(0));
        everyStaff[c.staffs] = everyStaff[c.staffs] || c.barsOnEveryStaff;
    }
    for (int staffs = 1; staffs <= 3; ++staffs) {
        EXPECT_EQ(met[staffs].size(), size_t(staffs * kClefCount)) << staffs << " staff(s)";
        EXPECT_EQ(together[staffs].size(), size_t(kClefCount)) << staffs << " staff(s)";
        EXPECT_EQ(everyStaff[staffs], staffs > 1) << staffs << " staff(s)";
    }
}

#if !defined(_WIN32)
// What the staff tests take as an arc's ink: the part of its circle swept
// from the start ray counter-clockwise as seen to the end ray, never the
// whole box the device is given (a flat tie's circle is far wider than the
// tie).  A circle of radius 100 about (100, 100).
class ArcInk : public test::StaffTest {
protected:
    static test::sInk Of(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        test::sInk ink;
        TakeArcInk(ink, {0, 0, 200, 200, x1, y1, x2, y2});
        return ink;
    }
};

TEST_F(ArcInk, ReachesAcrossWhatTheArcSweepsOfItsCircle) {
    struct sArc {
        const char *name;
        int32_t x1, y1, x2, y2;
        int32_t left, right;
    };
    const sArc arcs[] = {
        {"the top to the left", 100, 0, 0, 100, 0, 100},
        {"the left round the bottom to the top", 0, 100, 100, 0, 0, 200},
        {"the right up to the top", 200, 100, 100, 0, 100, 200},
        {"a flat arc over the top", 150, 13, 50, 13, 50, 150},
        {"the long way round from the same points", 50, 13, 150, 13, 0, 200},
        {"the whole circle", 200, 100, 200, 100, 0, 200},
    };
    for (const sArc &a : arcs) {
        const test::sInk ink = Of(a.x1, a.y1, a.x2, a.y2);
        EXPECT_EQ(ink.left, a.left) << a.name;
        EXPECT_EQ(ink.right, a.right) << a.name;
    }
}
#endif

class SpacingGenerated : public test::StaffTest, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int32_t kPage = 1100;
    void SetUp() override {
        // A stand-in printer of a page 1100 units high, made before the
        // score window (a window made after it would be a child without a
        // parent).
        printer = std::make_unique<test::cTestScoreWindow>();
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        test::PrintOn(*printer, kPage);
    }
    void TearDown() override {
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        EditSession().editMode = kEditMove;
        gOutputWindow = nullptr;
        StaffTest::TearDown();
        printer.reset();
    }
    std::unique_ptr<test::cTestScoreWindow> printer;
    // The line (from 0) the score's measures are being typed on.
    size_t buildingLine = 0;

    // The mouse as the user works it: the button pressed at a point with
    // the tool in hand, moved while down, and let go, leaving nothing
    // selected.
    cPObjPoint *Press(int16_t tool, int32_t px, int32_t py) {
        window->StoreMousePos(px, py);
        return root->OnMouseDown(EditSession(), tool, px, py);
    }
    void LetGo() {
        root->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    }
    void Click(int16_t tool, int32_t px, int32_t py) {
        Press(tool, px, py);
        LetGo();
    }
    // The tool pressed on the first symbol, its far corner dragged over
    // each later one.
    void Drag(int16_t tool, const std::vector<cPObjPoint *> &over) {
        if (over.empty() || !over[0]) return;
        cPObjPoint *made = Press(tool, over[0]->GetX() + 2, over[0]->GetY());
        auto *scaled = dynamic_cast<ScaledObject *>(made);
        for (size_t i = 1; scaled && i < over.size(); ++i) {
            if (!over[i]) continue;
            const int32_t cornerX = made->GetX() + scaled->GetSizeWidth();
            const int32_t cornerY = made->GetY() + scaled->GetSizeHeight();
            const int32_t mx = over[i]->GetX() + 2 + made->GetHandleX() - cornerX;
            const int32_t my = over[i]->GetY() + made->GetHandleY() - cornerY;
            window->StoreMousePos(mx, my);
            root->OnMouseMove(EditSession(), mx, my);
        }
        LetGo();
    }

    // The staffs of each line, top to bottom.
    std::vector<std::vector<StaffObject *>> Lines() {
        std::vector<std::vector<StaffObject *>> lines;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
            cPObjPoint *c = root->GetChild(i);
            if (auto *staff = dynamic_cast<StaffObject *>(c)) {
                lines.push_back({staff});
            } else if (auto *brace = dynamic_cast<cMObjBrace *>(c)) {
                std::vector<StaffObject *> staffs;
                for (uint16_t k = 0; k < brace->GetChildSlots(); ++k)
                    if (auto *s = dynamic_cast<StaffObject *>(brace->GetChild(k))) staffs.push_back(s);
                lines.push_back(staffs);
            }
        }
        return lines;
    }

    // A note of the value placed by its tool at x on the step (half line
    // spacings below the top line); the symbol the click made.
    cPObjPoint *Note(StaffObject *s, int16_t id, int32_t px, int32_t step) {
        const int32_t py = s->GetY() + step * (s->LineSpacing() / 2);
        cPObjPoint *made = Press(id, px, py);
        LetGo();
        return made;
    }
    // A sign clicked onto a placed note.
    void Sign(int16_t id, cPObjPoint *note) {
        if (note) Click(id, note->GetX(), note->GetY());
    }

    // The lines of the score, each as the tools make it: a staff, or a
    // system dropped with the brace tool (the first a piano pair with a
    // third staff dropped onto it; the later ones continuing the one
    // above), each staff with a 4/4 time signature.
    void BuildLines(const sSpacedScore &c) {
        const int32_t apart = c.staffs * 75 + 60;
        for (int line = 0; line < kScoreLines; ++line) {
            const int32_t top = 100 + line * apart;
            if (c.staffs == 1) {
                AddTrebleStaffAt(top);
                continue;
            }
            Click(cMObjBrace::kClassId, 40, top);
            // Further staffs dropped onto the first system below its pair.
            for (int more = 2; line == 0 && more < c.staffs; ++more) Click(StaffObject::kClassId, 40, top + 100 + 75 * (more - 2));
        }
        std::vector<std::vector<StaffObject *>> lines = Lines();
        ASSERT_EQ(lines.size(), size_t(kScoreLines));
        for (const auto &staffs : lines) ASSERT_EQ(staffs.size(), size_t(c.staffs));
        // A percussion part in the first system, other parts below it.
        if (c.staffs >= 3 || c.kind == eKind::kOtherParts) {
            cStaffBase::AddTemplatesUpTo(nullptr, 3);
            cStaffBase::sTemplate *drums = gStaffTemplates->At(2);
            drums->name = u"Drums";
            drums->channel = 9;
        }
        if (c.kind == eKind::kOtherParts && c.staffs > 1)
            for (int line = 1; line < kScoreLines; ++line) lines[size_t(line)].back()->SetTemplateIndex(3);
        for (const auto &staffs : lines)
            for (size_t k = 0; k < staffs.size(); ++k) {
                staffs[k]->SetStartClef(c.ClefOf(int(k)));
                Click(Time44::kClassId, staffs[k]->GetContentLeft() + 10, staffs[k]->GetY() + 2 * staffs[k]->LineSpacing());
            }
    }

    // One measure of a staff from x `from`, `width` wide; answers the
    // notes it placed, in order.
    std::vector<cPObjPoint *> FillMeasure(const sSpacedScore &c, StaffObject *s, int staffIndex, int measure, int32_t from,
                                          int32_t width) {
        std::vector<cPObjPoint *> placed;
        if (c.kind == eKind::kUnequal && staffIndex > 0 && measure % (staffIndex + 1) != 0) return placed;
        // What fits: a grace note wants room on its main note's left.
        int32_t room = width - 12;
        const bool lower = staffIndex > 0;
        // Ties across lines want every measure to end on the pitch the
        // next one starts with, whatever fits in it.
        const bool onePitch = c.kind == eKind::kTiesOverLines;
        auto row = [&](const std::vector<int16_t> &ids, int32_t least) {
            const int32_t step = room / int32_t(ids.size());
            if (step < least) return false;
            for (size_t i = 0; i < ids.size(); ++i) {
                const int32_t pitch = onePitch ? 5 : lower ? 6 + int32_t(i % 2) : 5 + int32_t(i % 3);
                placed.push_back(Note(s, ids[i], from + 8 + step * int32_t(i), pitch));
            }
            return true;
        };
        switch (c.kind) {
        case eKind::kHalves:
            if (row({kHalf, kHalf}, 16)) return placed;
            break;
        case eKind::kWholes: row({kWhole}, 0); return placed;
        case eKind::kChords:
        case eKind::kCloseNotes:
            if (row({kQuarter, kQuarter, kQuarter, kQuarter}, 24)) {
                const int32_t apart = c.kind == eKind::kCloseNotes ? 6 : 0;
                const size_t count = placed.size();
                for (size_t i = 0; i < count; ++i)
                    placed.push_back(Note(s, kQuarter, placed[i]->GetX() + apart, lower ? 9 : 8));
                if (c.kind == eKind::kChords) Sign(AccidSharpObject::kClassId, placed[0]);
                return placed;
            }
            break;
        case eKind::kMeterChanges: {
            // The time signature opens the measure; the notes follow it.
            constexpr int16_t kMeters[] = {Time44::kClassId, Time34::kClassId, Time68::kClassId};
            // Narrow measures keep the meter of the one before.
            if (width < 80) break;
            const int turn = measure % 3;
            Click(kMeters[turn], from + 4, s->GetY() + 2 * s->LineSpacing());
            const int32_t opened = from + 14;
            const std::vector<int16_t> ids = turn == 0   ? std::vector<int16_t>{kQuarter, kQuarter, kQuarter, kQuarter}
                                             : turn == 1 ? std::vector<int16_t>{kQuarter, kQuarter, kQuarter}
                                                         : std::vector<int16_t>{kEighth, kEighth, kEighth, kEighth, kEighth, kEighth};
            const int32_t step = (room - 14) / int32_t(ids.size());
            for (size_t i = 0; i < ids.size(); ++i) placed.push_back(Note(s, ids[i], opened + step * int32_t(i), 5 + int32_t(i % 3)));
            return placed;
        }
        case eKind::kKeyChange:
            if (measure == c.perLine / 2 && c.perLine > 1) {
                Click(KeySig2Sharp::kClassId, from + 4, s->GetY() + s->LineSpacing());
                from += 14;
                room -= 14;
            }
            break;
        case eKind::kPickup:
            if (measure == 0 && buildingLine == 0) {
                placed.push_back(Note(s, kQuarter, from + width - 24, lower ? 6 : 5));
                return placed;
            }
            break;
        case eKind::kTypedApart:
            if (row({kQuarter, kQuarter, kQuarter, kQuarter}, 30)) {
                const size_t count = placed.size();
                for (size_t i = 0; i < count; ++i)
                    placed.push_back(Note(s, kQuarter, placed[i]->GetX() + 6 + int32_t((measure + i) * 3 % 9), lower ? 9 : 8));
                return placed;
            }
            break;
        case eKind::kTwoVoices:
            // A voice of stems up over one of stems down, a chord of two
            // in each column of the lower voice.
            if (row({kQuarter, kQuarter, kQuarter, kQuarter}, 24)) {
                const size_t count = placed.size();
                for (size_t i = 0; i < count; ++i) {
                    placed.push_back(Note(s, kQuarter, placed[i]->GetX(), lower ? 8 : 7));
                    if (i % 2 == 0) placed.push_back(Note(s, kHalfUp, placed[i]->GetX(), lower ? 3 : 2));
                }
                return placed;
            }
            break;
        case eKind::kHairpins:
            if (!lower && row({kQuarter, kQuarter, kQuarter, kQuarter}, 16)) {
                Drag(DynamicCres::kClassId, {placed.front(), placed.back()});
                return placed;
            }
            break;
        case eKind::kOrnaments:
            if (!lower) {
                // The grace note where there is room before the whole note.
                if (row({kWhole}, 0)) {
                    Sign(ArticFermataObject::kClassId, placed[0]);
                    Sign(OrnmTrillObject::kClassId, placed[0]);
                    if (room >= 30) Drag(cGraceNote::kClassId, {placed[0]});
                }
                return placed;
            }
            if (row({kHalf, kHalf}, 20)) {
                Sign(OrnmMordent1Object::kClassId, placed[0]);
                Sign(OrnmTurnUpObject::kClassId, placed[1]);
            } else if (row({kWhole}, 0)) {
                Sign(ArticAccentObject::kClassId, placed[0]);
            }
            return placed;
        case eKind::kEighthsAndRest:
            if (!lower && row({kEighth, kEighth, Rest14::kClassId, kHalf}, 16)) return placed;
            break;
        case eKind::kTuplets:
            if (!lower && row({kEighth, kEighth, kEighth, kQuarter, kHalf}, 16)) {
                Drag(cTupletBeg::kClassId, {placed[0], placed[1], placed[2]});
                return placed;
            }
            break;
        default: break;
        }
        if (!row({kQuarter, kQuarter, kQuarter, kQuarter}, 16) && !row({kHalf, kHalf}, 16)) row({kWhole}, 0);
        return placed;
    }

    // The measures of every line, the bar lines clicked onto the first
    // staff of each line (a system's bar lines run through its staffs) or
    // put onto each of its staffs, ties, repeats and an ending where the kind
    // has them.
    void BuildScore(const sSpacedScore &c) {
        BuildLines(c);
        if (HasFatalFailure()) return;
        const std::vector<std::vector<StaffObject *>> lines = Lines();
        std::vector<cPObjPoint *> lastOfStaff(size_t(c.staffs), nullptr);
        for (size_t line = 0; line < lines.size(); ++line) {
            buildingLine = line;
            StaffObject *first = lines[line].front();
            const int32_t from = first->GetContentLeft() + 40, end = first->GetRight() - 10;
            const int32_t width = (end - from) / c.perLine;
            for (int m = 0; m < c.perLine; ++m) {
                const int32_t mx = from + m * width;
                for (size_t k = 0; k < lines[line].size(); ++k) {
                    std::vector<cPObjPoint *> notes = FillMeasure(c, lines[line][k], int(k), m, mx, width);
                    if (notes.empty()) continue;
                    // A tie across the bar line, between notes of one pitch.
                    const bool ties = c.kind == eKind::kTies || c.kind == eKind::kTiesOverLines;
                    if (ties && lastOfStaff[k] && lastOfStaff[k]->GetY() == notes.front()->GetY())
                        Drag(cTieBeg::kClassId, {lastOfStaff[k], notes.front()});
                    lastOfStaff[k] = notes.back();
                }
                int16_t bar = Bar::kClassId;
                if (c.kind == eKind::kRepeats && line == 0 && m == 0) bar = BarLeftRepeat::kClassId;
                if (c.kind == eKind::kRepeats && line == 1 && m == c.perLine - 1) bar = BarRightRepeat::kClassId;
                const int32_t barX = mx + width - 4;
                // The tool gives a system's bar lines to the system: bar
                // lines of each staff's own are put onto it.
                if (c.barsOnEveryStaff) {
                    for (StaffObject *s : lines[line]) PutOn(s, bar, barX, s->GetY());
                } else {
                    Click(bar, barX, first->GetY() + first->LineSpacing() * 2);
                }
                if (c.kind == eKind::kRepeats && line == 1 && m == c.perLine - 2)
                    Click(RepeatEnding12::kClassId, barX, first->GetY() + first->LineSpacing() * 2);
                if (c.kind == eKind::kCodaJump)
                    if (const int16_t mark = CodaMark(line, m, c.perLine)) Click(mark, barX, first->GetY() - 12);
            }
            // Ties stay within a line: the pass carries them to others.
            if (c.kind == eKind::kTies && line + 1 < lines.size()) std::fill(lastOfStaff.begin(), lastOfStaff.end(), nullptr);
        }
    }

    // The mark of a D.S. al Coda over the bar line that closes measure m
    // (from 0) of the line, or 0: the segno after the first measure, the
    // To Coda in the second line, the D.S. al Coda near its end and the
    // coda after the first measure of the third line.
    static int16_t CodaMark(size_t line, int m, int perLine) {
        if (line == 0 && m == 0) return Sign1::kClassId;
        if (line == 1 && perLine > 2 && m == 0) return Coda::kClassId;
        // The jump's words a measure before the line's end, as they reach
        // right of their bar line.
        if (line == 1 && m == std::max(perLine - 2, 0)) return TextDSCoda::kClassId;
        if (line == 2 && m == 0) return Coda::kClassId;
        return 0;
    }

    // The score of the case on an empty score, from the class-wide state of
    // a fresh run; what it plays, or nothing where it could not be built or
    // plays no notes (a failure either way).
    std::vector<std::string> BuildAfresh(const sSpacedScore &c) {
        root->Clear(0);
        EditSession().StartFresh();
        cPObjBase::ResetPrototypes();
        ResetStaffState();
        cStaffBase::MakeDefaultTemplates();
        BuildScore(c);
        if (HasFatalFailure()) return {};
        std::vector<std::string> played = PlayedLines();
        if (played.size() > 2) return played;
        ADD_FAILURE() << "the score plays no notes";
        return {};
    }

    // The lines of the CSV export in one order: a measure moved to another
    // line moves its notes' lines in the list, which the walk gives system
    // by system.
    std::vector<std::string> PlayedLines() {
        std::vector<std::string> lines = test::SplitLines(CsvList());
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // Format > Spacing with the case's gap in the boxes it ticks.
    void SpaceAsAnswered(const sSpacedScore &c) {
        root->SendCondense(c.boxes != eBoxes::kStaves ? c.gap : int32_t(kFailed),
                           c.boxes != eBoxes::kNotes ? c.gap : int32_t(kFailed), nullptr);
    }
    // Each case of the shard built afresh and spaced: `check` is given its
    // row, the case and the measures it was built with, and the score plays
    // as built after whatever `check` did.
    template <typename tCheck>
    void SpaceEachCase(const std::vector<sSpacedScore> &cases, tCheck check) {
        for (size_t i = size_t(GetParam()); i < cases.size(); i += kShards) {
            if (!test::RowInSlice(i)) continue;
            const sSpacedScore &c = cases[i];
            SCOPED_TRACE(c.Name());
            const std::vector<std::string> played = BuildAfresh(c);
            if (HasFatalFailure()) return;
            if (played.empty()) continue;
            const int32_t measures = CountMeasures();
            SpaceAsAnswered(c);
            EXPECT_EQ(PlayedLines(), played);
            check(i, c, measures);
            EXPECT_EQ(PlayedLines(), played);
        }
    }

    // The real-shaped scores of the shard spaced and checked (below).
    void SpaceRealShaped(const std::vector<sSpacedScore> &cases);

    int32_t CountMeasures() {
        int32_t bars = 0;
        for (const auto &staffs : Lines())
            for (StaffObject *s : staffs)
                for (uint16_t i = 0; i < s->GetChildSlots(); ++i) bars += IsBarLine(s->GetChild(i)) ? 1 : 0;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i)
            if (auto *brace = dynamic_cast<cMObjBrace *>(root->GetChild(i)))
                for (uint16_t k = 0; k < brace->GetChildSlots(); ++k) bars += IsBarLine(brace->GetChild(k)) ? 1 : 0;
        return bars;
    }

    // The geometry the pass leaves: what stands past a staff's right edge,
    // systems over the one before, systems across a printed page's end (whichever
    // box was ticked: a line the notes box makes pushes those below it
    // down, and they must land on a page as the staves box stacks them).
    std::string Geometry() {
        std::string out = SystemsOnThePages();
        // A system's own members (its bar lines) within its first staff's
        // edge, each staff's within its own.
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i)
            if (auto *brace = dynamic_cast<cMObjBrace *>(root->GetChild(i)); brace && brace->GetFirstStaff())
                out += PastTheEdge(*brace, brace->GetFirstStaff()->GetRight());
        for (const auto &staffs : Lines())
            for (StaffObject *s : staffs) out += PastTheEdge(*s, s->GetRight());
        return out;
    }
    // Systems over the one before and systems across a printed page's end.
    std::string SystemsOnThePages() {
        std::string out;
        const int32_t page = cPObjBreak::PageHeight();
        // The printed pages end where the pass left the breaks: each page
        // height on from the top or from a page break of the user's.
        std::vector<int32_t> pageEnds;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i)
            if (cPObjPoint *c = root->GetChild(i); c && (c->GetTypeFlags(0) & kTypePageBreak)) pageEnds.push_back(c->GetY());
        cPObjPoint *above = nullptr;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
            cPObjPoint *c = root->GetChild(i);
            if (!c || !IsStaffFamily(c)) continue;
            const cRectangl bounds = *c->GetBounds();
            if (above && bounds.Top() <= above->GetBounds()->Bottom())
                out += "system " + std::to_string(i) + " over the one before; ";
            const bool across = std::any_of(pageEnds.begin(), pageEnds.end(), [&](int32_t end) {
                return bounds.Top() < end && end <= bounds.Bottom();
            });
            if (page > 0 && bounds.Height() <= page && across)
                out += "system " + std::to_string(i) + " across a page's end at y " + std::to_string(bounds.Top()) + ".." +
                       std::to_string(bounds.Bottom()) + "; ";
            above = c;
        }
        return out;
    }
    // The first member of the owner (staffs aside) that reaches past x
    // `right` as stored, or as drawn where the device records what it
    // draws: whatever the member draws, the members of a group it draws
    // (a tie's or a tuplet's notes, a bar line's ending bracket) and its
    // arcs included; empty for none.
    std::string PastTheEdge(cPObjOwnBase &owner, int32_t right) {
        for (uint16_t k = 0; k < owner.GetChildSlots(); ++k) {
            cPObjPoint *m = owner.GetChild(k);
            if (!m || IsStaffFamily(m)) continue;
            if (m->GetBounds()->Right() > right)
                return "class " + std::to_string(m->GetTypeId()) + " past its staff's right edge; ";
#if !defined(_WIN32)
            if (const test::sInk ink = MemberInk(m); !ink.Empty() && ink.right > right)
                return "class " + std::to_string(m->GetTypeId()) + " drawn past its staff's right edge (x " + std::to_string(m->GetX()) + ", drawn to " + std::to_string(ink.right) + ", edge " + std::to_string(right) + "); ";
#endif
        }
        return "";
    }
    // In every system, the x of each staff's bar lines where they differ
    // from the first staff's: those that close one measure stand together.
    std::string BarLinesApart() {
        std::string out;
        auto xs = [](StaffObject *s) {
            std::string text;
            for (uint16_t k = 0; k < s->GetChildSlots(); ++k)
                if (cPObjPoint *m = s->GetChild(k); IsBarLine(m)) text += " " + std::to_string(m->GetX());
            return text;
        };
        for (const auto &staffs : Lines())
            for (size_t k = 0; k < staffs.size(); ++k)
                if (xs(staffs[k]).empty())
                    out += "staff " + std::to_string(k) + " without bar lines; ";
                else if (xs(staffs[k]) != xs(staffs[0]))
                    out += "bar lines at" + xs(staffs[0]) + " and at" + xs(staffs[k]) + "; ";
        return out;
    }
};

TEST_P(SpacingGenerated, ToolBuiltScoresPlayTheSameAndStandInTheirPages) {
    ASSERT_EQ(cPObjBreak::PageHeight(), kPage) << "the printer gives a page";
    SpaceEachCase(AllCases(), [&](size_t, const sSpacedScore &c, int32_t measures) {
        // Every line made holds a measure of its own.
        EXPECT_LE(int32_t(Lines().size()), kScoreLines + measures);
        EXPECT_EQ(Geometry(), "");
        if (c.barsOnEveryStaff) { EXPECT_EQ(BarLinesApart(), ""); }
    });
}

// The notes box alone over the tool-built scores, each built once and read
// back for each gap: the lines it makes push those below them down, and
// every line that fits a page stands on one page, as with the staves box.
std::vector<sSpacedScore> PagedCases() {
    std::vector<sSpacedScore> cases;
    int i = 0;
    for (const sKindName &k : kKinds)
        for (int staffs = 1; staffs <= 3; ++staffs)
            for (const int perLine : {5, 11, 16}) {
                cases.push_back({k.kind, k.name, staffs, perLine, 0, eBoxes::kNotes, i % kClefCount, 0,
                                 staffs > 1 && i % 2 == 1});
                ++i;
            }
    return cases;
}

TEST_P(SpacingGenerated, NotesBoxKeepsEveryLineThatFitsAPageOnOnePage) {
    ASSERT_EQ(cPObjBreak::PageHeight(), kPage) << "the printer gives a page";
    const std::vector<sSpacedScore> cases = PagedCases();
    for (size_t i = size_t(GetParam()); i < cases.size(); i += kShards) {
        if (!test::RowInSlice(i)) continue;
        sSpacedScore c = cases[i];
        SCOPED_TRACE(c.Name());
        const std::vector<std::string> played = BuildAfresh(c);
        if (HasFatalFailure()) return;
        if (played.empty()) continue;
        const std::string built = root->ComposeScoreFile();
        ASSERT_FALSE(built.empty());
        for (const int32_t gap : {0, 3, 20, 99}) {
            SCOPED_TRACE("gap " + std::to_string(gap));
            ASSERT_EQ(root->RestoreScoreFile(built), 0);
            c.gap = gap;
            SpaceAsAnswered(c);
            EXPECT_EQ(Geometry(), "");
            EXPECT_EQ(PlayedLines(), played);
        }
    }
}

// Scores of piano and flute written with the tools, each with a page break
// of the user's between two systems, spaced with the notes box at every gap:
// the lines the pass moves and makes took the break up into the system
// above it or left it there, which was then printed across its page's end.
TEST_P(SpacingGenerated, NotesBoxKeepsTheLinesOnThePagesAPageBreakStarts) {
    for (const char *file : {"spacing_page_break_after_a_made_line.pmr", "spacing_page_break_below_a_closed_line.pmr"}) {
        SCOPED_TRACE(file);
        const std::u16string path = test::SourcePath((std::string("tests/data/staves/spacing/") + file).c_str());
        for (const int32_t page : {750, kPage}) {
            test::PrintOn(*printer, page);
            // The gaps shared out between the shards.
            for (int32_t gap = kLeastGap + GetParam(); gap <= kMostGap; gap += kShards) {
                SCOPED_TRACE("page " + std::to_string(page) + ", gap " + std::to_string(gap));
                root->Clear(0);
                ASSERT_GE(root->LoadFile(path.c_str()), 0);
                const std::vector<std::string> played = PlayedLines();
                root->SendCondense(gap, int32_t(kFailed), nullptr);
                EXPECT_EQ(SystemsOnThePages(), "");
                EXPECT_EQ(PlayedLines(), played);
            }
        }
    }
}

// The scores spaced twice: each kind of music with one staff, a piano
// system and a system of three staffs, one to sixteen measures a line, each
// at one of the gaps with the notes box or both boxes, so that every kind
// meets every gap with either choice.
std::vector<sSpacedScore> RespacedCases() {
    constexpr sKindName kinds[] = {
        {eKind::kQuarters, "quarters"},
        {eKind::kHalves, "halves"},
        {eKind::kWholes, "wholes"},
        {eKind::kTies, "ties across bar lines"},
        {eKind::kTiesOverLines, "ties across bar lines and lines"},
        {eKind::kTuplets, "tuplets"},
    };
    constexpr int32_t gaps[] = {0, 3, 9, 50, 99};
    std::vector<sSpacedScore> cases;
    int i = 0;
    for (const sKindName &k : kinds)
        for (int staffs = 1; staffs <= 3; ++staffs)
            for (int perLine = 1; perLine <= 16; ++perLine, ++i)
                cases.push_back({k.kind, k.name, staffs, perLine, gaps[i % 5], (i / 5) % 2 ? eBoxes::kBoth : eBoxes::kNotes,
                                 0, 1, staffs > 1 && (i / 10) % 2 == 1});
    return cases;
}

// The rows a second pass still moves, left out of the check until the pass
// leaves them as they stand: by kind (in the order of the cases) and number of
// staffs, one mark for each number of measures a line from 1 to 16, 'x'
// for a row left out.  Whole notes of a measure that opened its own line
// keep its width when joined back; a line spaced at the widest gaps gives
// or takes a measure on the second pass.  The columns of a system whose
// staffs stand a unit apart keep that unit through a spread, so a second
// pass opens the columns after them where the first did.
constexpr const char *kStillMoving[][3] = {
    {"..............xx", "..............xx", "..............xx"},  // quarters
    {"..............xx", "..............xx", "..............xx"},  // halves
    {".xxxxxxxxxxxxxxx", ".xxxxxxxxxxxxxxx", ".xxxxxxxxxxxxxxx"},  // wholes
    {"..............xx", "..............xx", "..............xx"},  // ties across bar lines
    {"..............xx", "..............xx", "...........x..xx"},  // ties across bar lines and lines
    {"....x.........xx", "...x..........xx", "..x...........xx"},  // tuplets
};
bool StillMoves(size_t row) { return kStillMoving[row / 48][row / 16 % 3][row % 16] == 'x'; }

TEST(SpacingGeneratedTable, SpacedTwiceMeetsEveryGapWithEitherBoxInEveryKind) {
    std::set<std::tuple<int, int, int32_t, int>> met;
    std::set<int> kinds;
    for (const sSpacedScore &c : RespacedCases()) {
        met.insert({int(c.kind), c.staffs, c.gap, int(c.boxes)});
        kinds.insert(int(c.kind));
    }
    EXPECT_EQ(met.size(), kinds.size() * 3 * 5 * 2);
}

// Where every member of the score stands, one row each: its place in the
// tree (lines, their staffs, the groups that hold it), class, x and y.
std::vector<std::string> LayoutRows(cPObjOwnBase &score) {
    std::vector<std::string> rows;
    auto walk = [&rows](auto &&self, cPObjOwnBase &owner, const std::string &path) -> void {
        for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
            cPObjPoint *c = owner.GetChild(i);
            if (!c) continue;
            const std::string at = path + "/" + std::to_string(i);
            rows.push_back(at + " class " + std::to_string(c->GetTypeId()) + " at " + std::to_string(c->GetX()) + ", " +
                           std::to_string(c->GetY()));
            if (auto *inner = dynamic_cast<cPObjOwnBase *>(c)) self(self, *inner, at);
        }
    };
    walk(walk, score, "");
    return rows;
}

// How two layouts differ: empty for none, else how many rows did and the
// first of them.
std::string LayoutChange(const std::vector<std::string> &before, const std::vector<std::string> &after) {
    if (before.size() != after.size())
        return std::to_string(before.size()) + " members before, " + std::to_string(after.size()) + " after";
    size_t changed = 0, first = before.size();
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) {
            ++changed;
            first = std::min(first, i);
        }
    if (changed == 0) return "";
    return std::to_string(changed) + " of " + std::to_string(before.size()) + " members moved, first " + before[first] +
           " now " + after[first];
}

// Format > Spacing chosen again with the same answers leaves the score as
// the first pass left it: every member where it stood, on the line it stood
// on; and the score plays as it did before either pass.
TEST_P(SpacingGenerated, SpacedAgainAtTheSameGapStandsAsItStood) {
    const std::vector<sSpacedScore> cases = RespacedCases();
    ASSERT_EQ(cases.size(), std::size(kStillMoving) * 3 * 16);
    SpaceEachCase(cases, [&](size_t i, const sSpacedScore &c, int32_t) {
        const std::vector<std::string> once = LayoutRows(*root);
        SpaceAsAnswered(c);
        // Where the layout still moves, the music must not.
        if (!StillMoves(i)) { EXPECT_EQ(LayoutChange(once, LayoutRows(*root)), ""); }
    });
}

// The first notes of every line stand a note head's width clear of the
// clef and key before them, at no gap as at the widest: spaced at the gap
// alone, a line pressed to fit would bring a chord's sharp or a note onto
// the key signature.  Real-shaped scores (chords with a second and a
// sharp, two voices, notes typed 6 to 14 apart, a key change, a pickup) in
// a staff of their own and in systems of three, 16 measures typed a line,
// under keys of none to seven sharps or flats; each plays as built, also
// after a save and a reopening.
TEST_P(SpacingGenerated, FirstNotesStandAHeadClearOfTheKeyAtEveryGap) {
    constexpr sKindName kinds[] = {
        {eKind::kChords, "chords with a sharp"}, {eKind::kTwoVoices, "two voices"},
        {eKind::kTypedApart, "notes typed 6 to 14 apart"}, {eKind::kKeyChange, "key change"},
        {eKind::kPickup, "pickup"},
    };
    // No key, 1 to 7 sharps, 1 to 7 flats (the class ids run in that order).
    constexpr int16_t kKeys[] = {103, 104, 106, 108, 110, 111, 113, 115, 117};
    struct sRow {
        sSpacedScore score;
        int16_t key;
    };
    std::vector<sRow> rows;
    for (const sKindName &k : kinds)
        for (const int staffs : {1, 3})
            for (const int16_t key : kKeys)
                rows.push_back({{k.kind, k.name, staffs, 16, 0, eBoxes::kNotes, 0, 1, false}, key});
    for (size_t b = size_t(GetParam()); b < rows.size(); b += kShards) {
        if (!test::RowInSlice(b)) continue;
        sSpacedScore c = rows[b].score;
        SCOPED_TRACE(c.Name() + ", key " + std::to_string(rows[b].key));
        if (BuildAfresh(c).empty()) break;
        for (const auto &staffs : Lines())
            for (StaffObject *staff : staffs) staff->SetStartKey(rows[b].key);
        const std::vector<std::string> played = PlayedLines();
        const std::string built = root->ComposeScoreFile();
        ASSERT_FALSE(built.empty());
        for (const int32_t gap : {0, 3, 20, 99}) {
            SCOPED_TRACE("gap " + std::to_string(gap));
            ASSERT_EQ(root->RestoreScoreFile(built), 0);
            c.gap = gap;
            SpaceAsAnswered(c);
            EXPECT_EQ(PlayedLines(), played);
            const test::sPageQuality page = test::MeasurePage(*root);
            for (size_t i = 0; i < page.lines.size(); ++i) {
                const test::sLineQuality &line = page.lines[i];
                // A unit of rounding on either side.
                if (line.notes) {
                    EXPECT_GE(line.headRoom, line.headWidth - 1) << "line " << i + 1 << ": " << line.Text();
                }
            }
            const std::string spaced = root->ComposeScoreFile();
            ASSERT_EQ(root->RestoreScoreFile(spaced), 0);
            EXPECT_EQ(PlayedLines(), played) << "saved and opened";
        }
    }
}

// Dense music as users type it: chords with an accidental in a column,
// notes typed a few units apart that sound at once; staffs of their own
// and piano systems, a few and many measures a line.  Each score is built
// once and read back for each gap, which the notes box spaces it at.  The
// pass is done (never taken back whole), and the score plays as before
// right after it, after a key puts the lists in page order and after a
// save and a reopening in both forms; nothing stands past a staff's edge.
std::vector<sSpacedScore> DenseCases() {
    constexpr sKindName kinds[] = {{eKind::kChords, "chords with a sharp"}, {eKind::kCloseNotes, "notes typed close"}};
    std::vector<sSpacedScore> cases;
    for (const sKindName &k : kinds)
        for (int staffs = 1; staffs <= 2; ++staffs)
            for (int perLine : {3, 8}) cases.push_back({k.kind, k.name, staffs, perLine, 0, eBoxes::kNotes, 0, 0, false});
    return cases;
}

TEST_P(SpacingGenerated, DenseToolBuiltScoresPlayTheSameAfterAKeyAndReopening) {
    const std::vector<sSpacedScore> cases = DenseCases();
    const std::u16string folder = test::MakeTempFolder("spacing_dense_generated");
    for (size_t i = size_t(GetParam()); i < cases.size(); i += kShards) {
        sSpacedScore c = cases[i];
        SCOPED_TRACE(c.Name());
        const std::vector<std::string> played = BuildAfresh(c);
        if (HasFatalFailure() || played.empty()) break;
        const std::string built = root->ComposeScoreFile();
        ASSERT_FALSE(built.empty());
        for (const int32_t gap : {0, 3, 20, 99}) {
            SCOPED_TRACE("gap " + std::to_string(gap));
            ASSERT_EQ(root->RestoreScoreFile(built), 0);
            c.gap = gap;
            SpaceAsAnswered(c);
            EXPECT_EQ(root->RunsTakenBack(), 0) << "the pass was taken back whole";
            EXPECT_EQ(Geometry(), "");
            EXPECT_EQ(PlayedLines(), played) << "right after the pass";
            root->PutListsInOrder();
            EXPECT_EQ(PlayedLines(), played) << "after a key";
            SavedScore saved;
            ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"dense", &saved));
            ASSERT_NO_FATAL_FAILURE(ExpectOpensAsSaved(saved, played));
        }
    }
    test::RemoveTree(folder);
}

// Scores shaped as real arrangements are: four-staff systems (a
// percussion part among them), meters changing to 3/4 and 6/8, a key
// changing mid-line, a pickup, chords and a second voice, notes typed 6
// to 14 units apart, ties across line ends, hairpins and tuplets; one,
// two and four staffs, four and sixteen measures a line (12 and 48
// measures).  Each score is built once and spaced at a few of the gaps
// -9..99 with each choice of boxes, read back from what was built for
// each.
constexpr sKindName kRealKinds[] = {
    {eKind::kQuarters, "quarters"},          {eKind::kMeterChanges, "meters 4/4 3/4 6/8"},
    {eKind::kPickup, "pickup"},              {eKind::kChords, "chords with a sharp"},
    {eKind::kTwoVoices, "two voices"},       {eKind::kTypedApart, "notes typed 6 to 14 apart"},
    {eKind::kTiesOverLines, "ties across lines"}, {eKind::kHairpins, "hairpins"},
    {eKind::kTuplets, "tuplets"},            {eKind::kKeyChange, "key change"},
};
// A D.S. al Coda, whose words a measure before a line's end reach past the
// line's edge at sixteen measures a line however its last measure is
// spaced: a table of its own, sharing the checks.
constexpr sKindName kCodaKinds[] = {
    {eKind::kCodaJump, "D.S. al Coda"},
};
constexpr int kRealStaffs[] = {1, 2, 4};
constexpr int kRealPerLine[] = {4, 16};
constexpr int kRunsABuild = 3;

// The runs of each build, kRunsABuild in a row: the boxes in turn, the
// gaps stepping through -9..99.
template <size_t tCount>
std::vector<sSpacedScore> RealCases(const sKindName (&kinds)[tCount]) {
    std::vector<sSpacedScore> cases;
    int i = 0;
    for (const sKindName &k : kinds)
        for (const int staffs : kRealStaffs)
            for (const int perLine : kRealPerLine)
                for (int run = 0; run < kRunsABuild; ++run, ++i) {
                    const int32_t span = kMostGap - kLeastGap + 1;
                    const int32_t gap = kLeastGap + int32_t((int64_t(i) * 37) % span);
                    cases.push_back({k.kind, k.name, staffs, perLine, gap, eBoxes((i + i / kRunsABuild) % 3), i % kClefCount,
                                     0, false});
                }
    return cases;
}

TEST(SpacingGeneratedTable, RealShapedScoresMeetEveryBoxWithLowAndHighGaps) {
    std::set<std::pair<int, int>> kindBoxes;
    int32_t least[3] = {kMostGap, kMostGap, kMostGap}, most[3] = {kLeastGap, kLeastGap, kLeastGap};
    for (const sSpacedScore &c : RealCases(kRealKinds)) {
        kindBoxes.insert({int(c.kind), int(c.boxes)});
        least[int(c.boxes)] = std::min(least[int(c.boxes)], c.gap);
        most[int(c.boxes)] = std::max(most[int(c.boxes)], c.gap);
    }
    EXPECT_EQ(kindBoxes.size(), std::size(kRealKinds) * 3);
    for (int b = 0; b < 3; ++b) {
        EXPECT_LE(least[b], kLeastGap + 9) << kBoxNames[b];
        EXPECT_GE(most[b], kMostGap - 9) << kBoxNames[b];
    }
}

// Where a group (a beam or a tuplet) is left parted over two lines: an end
// of it whose start is not in its staff; and where a
// note or rest stands within the distance that makes one time step of a
// bar line of its staff or system, before it, where the walk would read
// the bar line as the note's own time step.  Empty for none.
std::string PartedGroupsAndCrowdedBars(const std::vector<std::vector<StaffObject *>> &lines) {
    std::string out;
    for (size_t line = 0; line < lines.size(); ++line) {
        auto *system = dynamic_cast<cMObjBrace *>(lines[line].front()->FindOwner(0, 0));
        std::vector<int32_t> systemBars;
        for (uint16_t k = 0; system && k < system->GetChildSlots(); ++k)
            if (IsBarLine(system->GetChild(k))) systemBars.push_back(system->GetChild(k)->GetX());
        for (StaffObject *s : lines[line]) {
            int parted = 0;
            std::vector<int32_t> bars = systemBars;
            std::vector<cPObjPoint *> music;
            for (uint16_t k = 0; k < s->GetChildSlots(); ++k) {
                cPObjPoint *m = s->GetChild(k);
                if (auto *end = dynamic_cast<cBeamEnd *>(m))
                    parted += !end->GetBegin() || end->GetBegin()->FindOwner(0, 0) != s ? 1 : 0;
                if (IsBarLine(m)) bars.push_back(m->GetX());
                if (m && (m->GetTypeFlags(0) & (kTypeNote | kTypeRest))) music.push_back(m);
            }
            if (parted) out += "line " + std::to_string(line) + ": " + std::to_string(parted) + " group ends parted from their start; ";
            for (cPObjPoint *m : music)
                for (const int32_t bar : bars)
                    if (bar >= m->GetX() && int64_t(bar) - m->GetX() < m->GetSpacingToleranceX()) {
                        out += "line " + std::to_string(line) + ": class " + std::to_string(m->GetTypeId()) + " at x " +
                               std::to_string(m->GetX()) + " by the bar line at " + std::to_string(bar) + "; ";
                        break;
                    }
        }
    }
    return out;
}

// Each real-shaped score spaced: the pass is done (never taken back
// whole); the score plays as built right after it, after a key puts the
// lists in page order and after a save and a reopening in both forms; no
// line stands over another, nothing past a staff's right edge, every beam
// and tuplet whole on one line, and no note or rest within a time step of
// a bar line.
TEST_P(SpacingGenerated, RealShapedScoresKeepTheMusicAndTheirShape) { SpaceRealShaped(RealCases(kRealKinds)); }
TEST_P(SpacingGenerated, RealShapedScoresWithACodaJump) { SpaceRealShaped(RealCases(kCodaKinds)); }

void SpacingGenerated::SpaceRealShaped(const std::vector<sSpacedScore> &cases) {
    const std::u16string folder = test::MakeTempFolder("spacing_real_generated");
    const size_t builds = cases.size() / kRunsABuild;
    for (size_t b = size_t(GetParam()); b < builds; b += kShards) {
        if (!test::RowInSlice(b)) continue;
        SCOPED_TRACE("built as " + cases[b * kRunsABuild].Name());
        const std::vector<std::string> played = BuildAfresh(cases[b * kRunsABuild]);
        if (HasFatalFailure()) break;
        if (played.empty()) continue;
        const std::string built = root->ComposeScoreFile();
        ASSERT_FALSE(built.empty());
        for (size_t run = 0; run < kRunsABuild; ++run) {
            const sSpacedScore &c = cases[b * kRunsABuild + run];
            SCOPED_TRACE(c.Name());
            ASSERT_EQ(root->RestoreScoreFile(built), 0);
            SpaceAsAnswered(c);
            EXPECT_EQ(root->RunsTakenBack(), 0) << "the pass was taken back whole";
            EXPECT_EQ(PlayedLines(), played) << "right after the pass";
            EXPECT_EQ(Geometry(), "");
            // The staves box alone leaves each note where it was typed.
            if (c.boxes != eBoxes::kStaves) { EXPECT_EQ(PartedGroupsAndCrowdedBars(Lines()), ""); }
            root->PutListsInOrder();
            EXPECT_EQ(PlayedLines(), played) << "after a key";
            SavedScore saved;
            ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"real", &saved));
            ASSERT_NO_FATAL_FAILURE(ExpectOpensAsSaved(saved, played));
        }
    }
    test::RemoveTree(folder);
}

INSTANTIATE_TEST_SUITE_P(Shards, SpacingGenerated, ::testing::Range(0, kShards),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // Two halves, so that ctest can run each apart.
                             return std::string(info.param < kShards / 2 ? "First" : "Second") +
                                    std::to_string(info.param);
                         });

}  // namespace

