// Commands that are about neither pitch nor time leave what the score plays
// as it was: Format > Stems (each choice), Beams and Chords, and a bar line
// dragged left or right to stretch or squeeze its measures (Edit > Resize,
// with and without Move All).  Scores are built as a user builds them, with
// the tools clicked into the score window: key signatures, ties, tuplets,
// grace notes with accidentals, several parts and a percussion staff.  The
// CSV export after the command equals the one before, and the result is
// saved and opened again, as a score file and as the text form, to the same
// notes and the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/menu_commands.h"
#include "notation/symbol_classes.h"
#include "staves/part_templates.h"
#include "staves/staff.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/recording_music_track.h"
#include "tests/support/tool_built_scores.h"
#include "ui/dialog_box.h"
#include "ui/gui_control.h"

namespace {

using test::MusicInputTest;
using test::ScriptScope;

// The radio buttons of the stems dialog, by the value each gives.
constexpr uint32_t kStemsUp = 103, kStemsReverse = 102, kStemsDown = 101;
constexpr int16_t kEighth = Note18::kClassId, kQuarter = Note14::kClassId, kSixteenth = Note116::kClassId;

class KeepsTime : public MusicInputTest {
protected:
    void TearDown() override {
        cPObjBase::SetEditFlags(0);
        MusicInputTest::TearDown();
    }

    // ---- what the user does ----

    // A symbol `steps` half line spacings below the staff's top line, `dx`
    // right of the staff's content start.
    cPObjPoint *Put(cStaffBase *on, int16_t tool, int32_t dx, int32_t steps) {
        return Place(tool, on->GetContentLeft() + dx, on->GetY() + steps * on->LineSpacing() / 2);
    }
    // A two-ended tool pressed on the first note and dragged over the
    // others, its far end passing over each one's head, as the shared
    // builder's hand drags it.
    void Span(int16_t tool, const std::vector<cPObjPoint *> &on) {
        test::cScoreHand(*score, *win).Drag(tool, on);
        Deselect();
    }
    // The stems dialog answered with the button.
    void Stems(uint32_t button) {
        ScriptScope scope([button](cDialogBox &d) {
            d.Command(button);
            d.Command(kDialogOk);
        });
        win->OnStems();
    }
    void Beams() {
        ScriptScope scope([](cDialogBox &d) { d.Command(kDialogOk); });
        win->OnBeams();
    }
    // ---- what the score holds and plays ----

    // The pitches each channel plays, in the order the notes start, from the
    // CSV list: what a bar line moved alone keeps, while the notes it moves
    // over to the other measure may start at other times.  A tied note that
    // came apart shows as two.
    static std::string PitchesByChannel(const std::string &csv) {
        std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> byChannel;
        const std::vector<std::string> lines = test::SplitLines(csv);
        for (size_t i = 2; i < lines.size(); ++i) {
            const std::vector<std::string> f = test::SplitFields(lines[i]);
            if (f.size() < 6) continue;
            byChannel[std::stoi(f[0])].push_back({std::stoi(f[4]), std::stoi(f[3])});
        }
        std::string out;
        for (auto &[channel, notes] : byChannel) {
            std::sort(notes.begin(), notes.end());
            out += "channel " + std::to_string(channel) + ":";
            for (const auto &n : notes) out += " " + std::to_string(n.second);
            out += "\n";
        }
        return out;
    }

    // Saved in the form, opened again: the notes as the CSV listed them,
    // and a second save the same file as the first.
    void ExpectSavedAndReopenedTheSame(const std::string &csv) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(text ? "text form" : "score file");
            const std::u16string saved = folder + (text ? u"saved.txt" : u"saved.pmr");
            auto save = [&] {
                if (text) {
                    gOpSys->SetScriptedFileAnswers({saved});
                    win->OnExportText();
                } else {
                    EXPECT_EQ(win->SaveScore(saved.c_str()), RC_OK);
                }
                // The text's configuration names the score's own file.
                const std::string bytes = test::ReadFileBytes(saved);
                return text ? bytes.substr(std::min(bytes.size(), bytes.find("[symbols]"))) : bytes;
            };
            const std::string first = save();
            ASSERT_FALSE(first.empty());
            gOpSys->SetScriptedBoxAnswer(test::kNo);
            ASSERT_EQ(win->OnFileOpen(saved.c_str()), RC_OK);
            gOpSys->SetScriptedBoxAnswer(test::kOk);
            score = win->GetScore();
            const std::vector<cStaffBase *> staffs = Staffs();
            staff = staffs.empty() ? nullptr : dynamic_cast<StaffObject *>(staffs.front());
            EXPECT_EQ(Csv(), csv);
            const std::string again = save();
            size_t at = 0;
            while (at < again.size() && at < first.size() && again[at] == first[at]) ++at;
            EXPECT_TRUE(again == first) << "the saves part at byte " << at << " of " << first.size()
                                        << (text ? "\n" + first.substr(at / 80 * 80, 240) : std::string());
        }
    }
    // The score opened from the file (a copy in the test's folder).
    void OpenCopy(const char *relative) { OpenBytes(test::ReadFileBytes(test::SourcePath(relative))); }
    // The score the window opened with, one empty staff, opened again.
    void Fresh() {
        if (blank.empty()) {
            const std::u16string path = folder + u"blank.pmr";
            ASSERT_EQ(win->SaveScore(path.c_str()), RC_OK);
            blank = test::ReadFileBytes(path);
        }
        OpenBytes(blank);
    }
    void OpenBytes(const std::string &bytes) {
        const std::u16string path = folder + u"opened.pmr";
        test::WriteFileBytes(path, bytes);
        gOpSys->SetScriptedBoxAnswer(test::kNo);
        ASSERT_EQ(win->OnFileOpen(path.c_str()), RC_OK);
        gOpSys->SetScriptedBoxAnswer(test::kOk);
        score = win->GetScore();
        const std::vector<cStaffBase *> staffs = Staffs();
        staff = staffs.empty() ? nullptr : dynamic_cast<StaffObject *>(staffs.front());
    }

    std::string blank;
};

// ---- scores built with the tools ---------------------------------------------------

// The parts of a tool-built score: what each line of the table puts on the
// window's first staff, and on further staffs it makes.
class ToolBuiltScores : public KeepsTime {
protected:
    // The header a user clicks after the clef: a key signature (none for C)
    // and 4/4.
    void Header(cStaffBase *on, int16_t key) {
        if (key) {
            ASSERT_NE(Put(on, key, 6, 4), nullptr) << "key " << key;
        }
        ASSERT_NE(Put(on, Time44::kClassId, key ? 40 : 10, 4), nullptr);
    }
    // A brace clicked below the window's staff makes a piano system; each of
    // its staffs gets its header in its own key.
    void PianoSystem(int16_t trebleKey, int16_t bassKey, cStaffBase *&treble, cStaffBase *&bass) {
        Place(cMObjBrace::kClassId, staff->GetX() + 40, staff->GetBounds()->Bottom() + 60);
        const std::vector<cStaffBase *> all = Staffs();
        ASSERT_GE(all.size(), 3u) << "no system";
        treble = all[all.size() - 2];
        bass = all.back();
        Header(treble, trebleKey);
        Header(bass, bassKey);
    }
    // A bar line `dx` right of the content start.
    void BarAt(cStaffBase *on, int32_t dx) { ASSERT_NE(Put(on, Bar::kClassId, dx, 0), nullptr); }
    // A measure of four quarters (the first two tied, one pitch) from dx,
    // 40 apart, then its bar line.
    std::vector<cPObjPoint *> TiedMeasure(cStaffBase *on, int32_t dx, int32_t steps) {
        std::vector<cPObjPoint *> n;
        for (int i = 0; i < 4; ++i) n.push_back(Put(on, kQuarter, dx + 40 * i, i < 2 ? steps : steps + i));
        Span(cTieBeg::kClassId, {n[0], n[1]});
        BarAt(on, dx + 160);
        return n;
    }
    // Four sixteenths, a triplet of eighths (right after a shorter note)
    // and a half, then the bar line.
    void TupletMeasure(cStaffBase *on, int32_t dx, int32_t steps) {
        Put(on, kSixteenth, dx, steps);
        Put(on, kSixteenth, dx + 20, steps + 1);
        Put(on, kSixteenth, dx + 40, steps + 2);
        Put(on, kSixteenth, dx + 60, steps + 1);
        std::vector<cPObjPoint *> t;
        for (int i = 0; i < 3; ++i) t.push_back(Put(on, kEighth, dx + 85 + 30 * i, steps - i));
        Span(cTupletBeg::kClassId, t);
        Put(on, Note12::kClassId, dx + 185, steps + 2);
        BarAt(on, dx + 235);
    }
    // Quarters with a grace note before the second and fourth, a flat on the
    // first grace note and a sharp on the second, then the bar line.
    void GraceMeasure(cStaffBase *on, int32_t dx, int32_t steps) {
        std::vector<cPObjPoint *> n;
        for (int i = 0; i < 4; ++i) n.push_back(Put(on, kQuarter, dx + 45 * i, steps + (i % 2)));
        const int16_t accidentals[] = {AccidFlatObject::kClassId, AccidSharpObject::kClassId};
        for (int g = 0; g < 2; ++g) {
            cPObjPoint *main = n[size_t(1 + 2 * g)];
            Place(cGraceNote::kClassId, main->GetX(), main->GetY());
            auto *group = dynamic_cast<cGraceNote *>(main->FindOwner(cGraceNote::kClassId, 0));
            cGraceNote *found = group;
            // The group stands in the main note's place, or holds the link
            // that does: look for it among the staff's members.
            for (uint16_t i = 0; !found && i < on->GetChildSlots(); ++i)
                if (auto *gn = dynamic_cast<cGraceNote *>(on->GetChild(i)); gn && gn->MainNote() == AsMusic(main))
                    found = gn;
            ASSERT_NE(found, nullptr) << "no grace note before note " << 1 + 2 * g;
            cMusicBase *head = found->GraceHead();
            ASSERT_NE(head, nullptr);
            const int32_t countBefore = score->CountDescendants();
            Place(accidentals[g], head->GetX(), head->GetY());
            ASSERT_GT(score->CountDescendants(), countBefore) << "the accidental did not take the grace note";
        }
        BarAt(on, dx + 180);
    }
    // Eighths in pairs and a column of two quarters (for Beams and Chords),
    // then the bar line.
    void EighthsMeasure(cStaffBase *on, int32_t dx, int32_t steps) {
        for (int i = 0; i < 4; ++i) Put(on, kEighth, dx + 25 * i, steps + (i % 3));
        cPObjPoint *low = Put(on, kQuarter, dx + 105, steps + 2);
        ASSERT_NE(low, nullptr);
        Place(kQuarter, low->GetX(), on->GetY() + (steps - 2) * on->LineSpacing() / 2);
        Put(on, kQuarter, dx + 150, steps);
        BarAt(on, dx + 190);
    }
    // A staff dropped `below` units under the last one; the new staff.
    cStaffBase *NewStaff(int32_t below) {
        const std::vector<cStaffBase *> before = Staffs();
        cStaffBase *last = before.back();
        Place(StaffObject::kClassId, last->GetX() + 40, last->GetBounds()->Bottom() + below);
        const std::vector<cStaffBase *> after = Staffs();
        EXPECT_EQ(after.size(), before.size() + 1) << "no new staff";
        return after.size() > before.size() ? after.back() : nullptr;
    }
    // The staff given the part of the index with Setup > Properties.
    void GivePart(cStaffBase *s, int32_t part) {
        s->Select();
        ScriptScope scope([part](cDialogBox &d) {
            cGuiControl *parts = d.FindControl(106);
            ASSERT_NE(parts, nullptr);
            parts->Item().selection = part;
            d.Command(106, uint32_t(part));
            d.Command(kDialogOk);
        });
        ASSERT_EQ(Command(kCmdProperties), RC_OK);
        Deselect();
        ASSERT_EQ(s->GetTemplateIndex(), part);
    }

    struct sScore {
        std::string name;
        std::function<void()> build;
    };
    std::vector<sScore> Scores() {
        return {
            {"melody in G: ties, a tuplet after sixteenths, grace notes with accidentals",
             [this] {
                 Header(staff, KeySig1Sharp::kClassId);
                 TiedMeasure(staff, 70, 5);
                 TupletMeasure(staff, 250, 4);
                 GraceMeasure(staff, 505, 6);
                 EighthsMeasure(staff, 705, 3);
             }},
            {"melody in E flat, stems up: ties and a tuplet high on the staff",
             [this] {
                 Header(staff, KeySig3Flat::kClassId);
                 TiedMeasure(staff, 90, 1);
                 TupletMeasure(staff, 270, 0);
                 EighthsMeasure(staff, 525, -1);
             }},
            {"two parts: a melody in D and a second part",
             [this] {
                 cStaffBase *second = NewStaff(40);
                 ASSERT_NE(second, nullptr);
                 cStaffBase::AddTemplatesUpTo(nullptr, 1);
                 GivePart(second, 1);
                 Header(staff, KeySig2Sharp::kClassId);
                 Header(second, KeySig2Sharp::kClassId);
                 TiedMeasure(staff, 70, 4);
                 TiedMeasure(second, 70, 7);
                 TupletMeasure(staff, 250, 3);
                 GraceMeasure(second, 250, 8);
                 EighthsMeasure(staff, 505, 5);
             }},
            {"a piano system, the treble in G and the bass in E flat, clicked last",
             [this] {
                 cStaffBase *treble = nullptr, *bass = nullptr;
                 PianoSystem(KeySig1Sharp::kClassId, KeySig3Flat::kClassId, treble, bass);
                 ASSERT_NE(bass, nullptr);
                 TiedMeasure(treble, 70, 5);
                 EighthsMeasure(treble, 250, 4);
                 TiedMeasure(bass, 70, 3);
                 GraceMeasure(bass, 250, 4);
             }},
            {"a melody and a percussion staff",
             [this] {
                 cStaffBase *drums = NewStaff(40);
                 ASSERT_NE(drums, nullptr);
                 cStaffBase::AddTemplatesUpTo(nullptr, 1);
                 ASSERT_NE(gStaffTemplates, nullptr);
                 gStaffTemplates->At(1)->channel = 9;
                 GivePart(drums, 1);
                 Header(staff, KeySig1Flat::kClassId);
                 Header(drums, 0);
                 TiedMeasure(staff, 70, 5);
                 TiedMeasure(drums, 70, 4);
                 TupletMeasure(staff, 250, 4);
                 TiedMeasure(drums, 250, 3);
             }},
            {"in D: notes tied after each accidental, the bar line right after the tie",
             [this] {
                 Header(staff, KeySig2Sharp::kClassId);
                 const struct {
                     int16_t sign;
                     int32_t steps;
                 } signs[] = {{AccidNaturalObject::kClassId, 7}, {AccidSharpObject::kClassId, 6},
                              {AccidFlatObject::kClassId, 4}, {AccidDblSharpObject::kClassId, 3},
                              {AccidDblFlatObject::kClassId, 8}};
                 int32_t dx = 70;
                 for (const auto &s : signs) {
                     const bool single =
                         s.sign != AccidDblSharpObject::kClassId && s.sign != AccidDblFlatObject::kClassId;
                     std::vector<cPObjPoint *> n;
                     for (int i = 0; i < 3; ++i) n.push_back(Put(staff, kQuarter, dx + 40 * i, s.steps));
                     // The sign on the first, and on every one when double:
                     // the tied two sound by the measure's memory.
                     for (size_t i = 0; i < n.size(); ++i)
                         if (i == 0 || !single) Place(s.sign, n[i]->GetX(), n[i]->GetY());
                     Span(cTieBeg::kClassId, {n[1], n[2]});
                     BarAt(staff, dx + 105);
                     dx += 135;
                 }
             }},
            {"a piano system in B flat",
             [this] {
                 cStaffBase *treble = nullptr, *bass = nullptr;
                 PianoSystem(KeySig2Flat::kClassId, KeySig2Flat::kClassId, treble, bass);
                 ASSERT_NE(bass, nullptr);
                 TiedMeasure(treble, 70, 3);
                 TiedMeasure(bass, 70, 6);
                 GraceMeasure(treble, 250, 4);
                 TupletMeasure(bass, 250, 5);
             }},
        };
    }
    // The scores of the shared builder, each built on an emptied score.
    std::vector<sScore> SharedScores() {
        std::vector<sScore> out;
        test::cToolBuiltScores probe(*score, *win);
        const test::cToolBuiltScores::tScores shared = probe.Scores();
        for (size_t i = 0; i < shared.size(); ++i)
            out.push_back({shared[i].first, [this, i] {
                               score->Clear(0);
                               test::cToolBuiltScores tools(*score, *win);
                               tools.Scores()[i].second();
                           }});
        return out;
    }
    // Those of this file and the shared ones.
    std::vector<sScore> AllScores() {
        std::vector<sScore> all = Scores();
        for (sScore &s : SharedScores()) all.push_back(std::move(s));
        return all;
    }
    // Every score built once and saved: each case opens its own copy.
    std::string Built(const sScore &s) {
        Fresh();
        s.build();
        const std::u16string path = folder + u"built.pmr";
        EXPECT_EQ(win->SaveScore(path.c_str()), RC_OK);
        return test::ReadFileBytes(path);
    }

    // Every score built and opened, then handed to `each` with the bytes
    // saved as built and what it plays; a fatal failure ends the walk.
    template <class tEach>
    void ForEveryScore(tEach each) {
        for (const sScore &s : AllScores()) {
            SCOPED_TRACE(s.name);
            const std::string built = Built(s);
            if (HasFatalFailure()) return;
            OpenBytes(built);
            each(built, Csv());
            if (HasFatalFailure()) return;
        }
    }
    // A way to drag a bar line, and how far.
    struct sBarDrag {
        eBarDrag how;
        int32_t dx;
    };
    // One drag of the walk over every bar line, as the check is told of it.
    struct sBarDragged {
        const std::string &before;  // what the score as built plays
        int32_t dx;
        size_t holder, bar;    // the bar line's holder among BarHolders() and its place among the holder's
        size_t bars;           // the holder's bar lines
        cPObjOwnBase *owner;   // the holder itself
        cPObjPoint *dragged;   // the bar line
        int32_t x, index;      // its x, and its index in the holder, before the drag
    };
    // Every bar line of every holder on every score dragged in each way of
    // the table, each drag on the score as built; `check` looks at the
    // score after each.  A staff's last bar line in Resize All sends
    // measures on to the next staff or pulls them back, which is no
    // stretch: it is passed over.
    template <size_t kCount, class tCheck>
    void DragEveryBarLine(const sBarDrag (&drags)[kCount], tCheck check) {
        ForEveryScore([&](const std::string &built, const std::string &before) {
            std::vector<size_t> barCounts;
            for (cPObjOwnBase *on : BarHolders()) barCounts.push_back(BarsOf(on).size());
            for (size_t k = 0; k < barCounts.size(); ++k)
                for (size_t b = 0; b < barCounts[k]; ++b)
                    for (const sBarDrag &drag : drags) {
                        if (drag.how == eBarDrag::kResizeAll && b + 1 == barCounts[k]) continue;
                        SCOPED_TRACE("staff " + std::to_string(k) + ", bar " + std::to_string(b) + ", " +
                                     DragNamed(drag.how) + ", by " + std::to_string(drag.dx));
                        OpenBytes(built);
                        const std::vector<cPObjOwnBase *> holders = BarHolders();
                        ASSERT_EQ(holders.size(), barCounts.size());
                        const std::vector<cPObjPoint *> bars = BarsOf(holders[k]);
                        ASSERT_EQ(bars.size(), barCounts[k]);
                        const sBarDragged dragged{before,    drag.dx,      k,
                                                  b,         barCounts[k], holders[k],
                                                  bars[b],   bars[b]->GetX(), holders[k]->FindChildIndex(bars[b])};
                        DragBar(bars[b], drag.dx, drag.how);
                        check(dragged);
                    }
        });
    }
};

// Format > Stems with each choice, Beams and Chords on each score: the
// same notes play, and the result saves and reopens the same.
TEST_F(ToolBuiltScores, FormatStemsBeamsAndChordsKeepWhatPlays) {
    const struct {
        const char *name;
        std::function<void()> run;
    } commands[] = {
        {"all stems up", [this] { Stems(kStemsUp); }},
        {"reverse all stems", [this] { Stems(kStemsReverse); }},
        {"all stems down", [this] { Stems(kStemsDown); }},
        {"beams", [this] { Beams(); }},
        {"chords", [this] { win->OnChords(); }},
    };
    ForEveryScore([&](const std::string &built, const std::string &before) {
        ASSERT_GT(test::SplitLines(before).size(), 4u) << before;
        for (const auto &c : commands) {
            SCOPED_TRACE(c.name);
            OpenBytes(built);
            c.run();
            EXPECT_EQ(Csv(), before);
            ExpectSavedAndReopenedTheSame(before);
        }
        // One after the other on one score.
        OpenBytes(built);
        for (const auto &c : commands) c.run();
        EXPECT_EQ(Csv(), before) << "all commands in a row";
    });
}

// Every bar line of every staff dragged 20 units left and right, in Resize
// (F7) and, but for a staff's last, in Resize All (F7 and F9): the same
// notes play, and the result saves and reopens the same.
TEST_F(ToolBuiltScores, EveryBarLineDraggedEitherWayKeepsWhatPlays) {
    int drags = 0, whole = 0;
    const sBarDrag kDrags[] = {
        {eBarDrag::kResize, 20}, {eBarDrag::kResize, -20}, {eBarDrag::kResizeAll, 20}, {eBarDrag::kResizeAll, -20}};
    DragEveryBarLine(kDrags, [&](const sBarDragged &d) {
        EXPECT_EQ(Csv(), d.before);
        // The bar line went as far as the music let it, the whole way in
        // most drags.
        const std::vector<cPObjPoint *> after = BarsOf(BarHolders()[d.holder]);
        ASSERT_EQ(after.size(), d.bars);
        const int32_t moved = after[d.bar]->GetX() - d.x;
        EXPECT_TRUE(d.dx > 0 ? moved >= 0 && moved <= d.dx : moved <= 0 && moved >= d.dx) << moved;
        ++drags;
        if (moved == d.dx) ++whole;
        ExpectSavedAndReopenedTheSame(d.before);
    });
    EXPECT_GT(drags, 40);
    EXPECT_GT(whole * 4, drags * 3) << whole << " of " << drags << " drags went the whole way";
}

// Every bar line of every staff moved alone (Edit > Move) past the notes
// beside it, left and right: a note may go over into the other measure and
// start elsewhere, but every note keeps its pitch, a tied note still sounds
// as one, and the result saves and reopens the same.
TEST_F(ToolBuiltScores, EveryBarLineMovedAlonePastItsNotesKeepsEachPitch) {
    int drags = 0, moved = 0, rebarred = 0;
    const sBarDrag kDrags[] = {{eBarDrag::kMoveAlone, 25},
                               {eBarDrag::kMoveAlone, -25},
                               {eBarDrag::kMoveAlone, 50},
                               {eBarDrag::kMoveAlone, -50}};
    DragEveryBarLine(kDrags, [&](const sBarDragged &d) {
        const std::string after = Csv();
        EXPECT_EQ(PitchesByChannel(after), PitchesByChannel(d.before));
        const std::vector<cPObjPoint *> now = BarsOf(BarHolders()[d.holder]);
        ASSERT_EQ(now.size(), d.bars);
        ++drags;
        if (now[d.bar]->GetX() != d.x) ++moved;
        if (d.owner->FindChildIndex(d.dragged) != d.index) ++rebarred;
        ExpectSavedAndReopenedTheSame(after);
    });
    EXPECT_GT(drags, 100);
    EXPECT_GT(moved * 2, drags) << moved << " of " << drags << " bar lines moved";
    EXPECT_GT(rebarred * 4, drags) << "only " << rebarred << " drags took a symbol over into the other measure";
}

// ---- faults found in use ------------------------------------------------------------

// Two notes of one pitch joined with the tie tool, their stems turned by
// each choice of Format > Stems: the tie moves to the other side of its
// notes, and the tied note keeps its head: one note of the same pitch and
// length plays.
TEST_F(KeepsTime, EveryStemChoiceKeepsATiedNoteOnItsPitch) {
    const struct {
        const char *name;
        int32_t steps;  // below the top line: A4 stands on 5, F5 on 1, D4 on 9
    } pitches[] = {{"A4", 5}, {"F5", 1}, {"D4", 9}, {"C6", -3}};
    const struct {
        const char *name;
        uint32_t button;
    } choices[] = {{"up", kStemsUp}, {"reverse", kStemsReverse}, {"down", kStemsDown}};
    for (const auto &pitch : pitches)
        for (const int16_t value : {kQuarter, kEighth, Note12::kClassId})
            for (const auto &choice : choices) {
                SCOPED_TRACE(std::string(pitch.name) + ", class " + std::to_string(value) + ", " + choice.name);
                Fresh();
                ASSERT_NE(staff, nullptr);
                cPObjPoint *a = Put(staff, value, 60, pitch.steps);
                cPObjPoint *b = Put(staff, value, 120, pitch.steps);
                ASSERT_NE(a, nullptr);
                ASSERT_NE(b, nullptr);
                const std::vector<test::sNote> untied = Notes();
                ASSERT_EQ(untied.size(), 2u);
                Span(cTieBeg::kClassId, {a, b});
                const std::string tied = Csv();
                ASSERT_EQ(test::SplitLines(tied).size(), 3u) << "the tie joins the two notes into one\n" << tied;
                Stems(choice.button);
                EXPECT_EQ(Csv(), tied);
                Stems(choice.button);
                EXPECT_EQ(Csv(), tied) << "the same choice again";
                ExpectSavedAndReopenedTheSame(tied);
            }
}

// A sixteenth, then a tuplet of stem-down eighths: all stems up turns the
// bracket above; the tuplet still starts after the sixteenth.
TEST_F(KeepsTime, StemsUpOverATupletAfterAShorterNoteKeepsItsStart) {
    OpenCopy("tests/app/data/stems_up_over_a_tuplet.pmr");
    const std::string before = Csv();
    ASSERT_GT(test::SplitLines(before).size(), 3u);
    for (const uint32_t button : {kStemsUp, kStemsReverse, kStemsDown, kStemsReverse}) {
        SCOPED_TRACE(button);
        Stems(button);
        EXPECT_EQ(Csv(), before);
    }
    ExpectSavedAndReopenedTheSame(before);
}

// The drags that moved later notes: in Edit > Resize the first bar line of
// the first system, and in another score the third, each 20 units right,
// and in that score the second in Resize All.  The same notes play after
// each, and the result saves and reopens the same.
TEST_F(KeepsTime, BarLinesDraggedInTheScoresThatLostTimeKeepIt) {
    const struct {
        const char *file;
        size_t bar;
        eBarDrag how;
    } drags[] = {
        {"tests/app/data/bar_stretch_later_measures.pmr", 0, eBarDrag::kResize},
        {"tests/app/data/bar_stretch_rest_of_piece.pmr", 2, eBarDrag::kResize},
        {"tests/app/data/bar_stretch_rest_of_piece.pmr", 1, eBarDrag::kResizeAll},
    };
    for (const auto &d : drags) {
        SCOPED_TRACE(std::string(d.file) + ", bar " + std::to_string(d.bar) + ", " + DragNamed(d.how));
        OpenCopy(d.file);
        const std::string before = Csv();
        ASSERT_GT(test::SplitLines(before).size(), 20u);
        const std::vector<cPObjPoint *> bars = BarsOf(BarHolders().front());
        ASSERT_GT(bars.size(), d.bar);
        const int32_t x = bars[d.bar]->GetX();
        DragBar(bars[d.bar], 20, d.how);
        EXPECT_EQ(Csv(), before);
        const std::vector<cPObjPoint *> after = BarsOf(BarHolders().front());
        ASSERT_GT(after.size(), d.bar);
        EXPECT_GT(after[d.bar]->GetX(), x) << "the bar line did not move at all";
        ExpectSavedAndReopenedTheSame(before);
    }
}

// The last bar line of the first system dragged right, in Resize All and
// in Resize, where a quarter stands just before it and a half note in the
// open stretch after it, up to the staff's end: stretched, the quarter
// would pass the half note and play after it.  A step that would play
// otherwise is taken back with every symbol it moved put back where it
// stood, so that the next step starts from the score as it was; the notes
// play the same after every drag, also saved and opened again.  Ctrl+Z
// after a click plays the same too, and after Resize All, which is one
// step with the measures it stretched, gives back the score as it stood.
// On a system's bar line (a score written with the tools) and on a staff's
// own.
TEST_F(KeepsTime, TheLastBarLineStretchedPastTheOpenStretchKeepsTheNotesInTurn) {
    enum class eHolder { kSystem, kStaff };
    const struct {
        eHolder holder;
        eBarDrag how;
        int32_t dx;
    } drags[] = {
        {eHolder::kSystem, eBarDrag::kResizeAll, 160}, {eHolder::kSystem, eBarDrag::kResizeAll, 80},
        {eHolder::kSystem, eBarDrag::kResizeAll, 20},  {eHolder::kSystem, eBarDrag::kResize, 160},
        {eHolder::kStaff, eBarDrag::kResizeAll, 160},  {eHolder::kStaff, eBarDrag::kResizeAll, 80},
        {eHolder::kStaff, eBarDrag::kResize, 80},
    };
    ASSERT_NO_FATAL_FAILURE(Fresh());
    for (const auto &d : drags) {
        SCOPED_TRACE(std::string(d.holder == eHolder::kSystem ? "a system's" : "a staff's") + " bar line, " +
                     DragNamed(d.how) + ", " + std::to_string(d.dx));
        if (d.holder == eHolder::kSystem) {
            OpenCopy("tests/app/data/resize_all_open_stretch.pmr");
        } else {
            Fresh();
            // Three measures of quarters, the last quarter just before the
            // last bar line, and a half note after it.
            int32_t at = 20;
            for (int m = 0; m < 3; ++m) {
                for (int q = 0; q < 4; ++q, at += 30) ASSERT_NE(Put(staff, kQuarter, at, 4 + (q + m) % 4), nullptr);
                ASSERT_NE(Put(staff, Bar::kClassId, at - 8, 4), nullptr);
                at += 4;
            }
            ASSERT_NE(Put(staff, Note12::kClassId, at + 12, 6), nullptr);
        }
        const std::string before = Csv(), text = Tree(TextExport());
        ASSERT_GT(test::SplitLines(before).size(), 3u);
        const std::vector<cPObjPoint *> bars = BarsOf(BarHolders().front());
        ASSERT_FALSE(bars.empty());
        const int32_t records = UndoRecords();
        {
            test::LogCapture log("open_stretch_drag");
            DragBar(bars.back(), d.dx, d.how);
            EXPECT_EQ(test::Occurrences(log.Text(), "Box: Music kept:"), 0u) << "the drag was taken back";
        }
        ASSERT_FALSE(Staffs().empty());
        EXPECT_EQ(Csv(), before);
        const bool held = Tree(TextExport()) == text;
        // A click on nothing, then Ctrl+Z: the score as it stood.  A drag in
        // Resize All held where it began changed nothing and is no step.
        Click(Staffs().front()->GetContentLeft() + 5, Staffs().front()->GetY() - 60);
        Deselect();
        if (held && d.how == eBarDrag::kResizeAll) {
            EXPECT_EQ(UndoRecords(), records) << "the drag held where it began is no step";
        } else {
            Undo();
            EXPECT_EQ(Csv(), before);
            if (d.how == eBarDrag::kResizeAll) {
                EXPECT_EQ(Tree(TextExport()), text);
            }
        }
        ExpectSavedAndReopenedTheSame(before);
    }
}

}  // namespace

// A metronome mark placed with its tool among the members of a tuplet
// plays from the member it stands over (the step its x falls in, else the
// next member), as a mark among plain notes does; over the quarter after
// the tuplet, from the quarter.  Three triplet eighths made with the tuplet
// tool, then a quarter.
TEST_F(KeepsTime, ATempoMarkAmongATupletsMembersPlaysFromItsMember) {
    const struct {
        const char *what;
        int32_t note;  // the note the mark stands over (-1: between the first two)
        uint32_t tick;
    } cases[] = {{"over the first member", 0, 0},
                 {"between the first two members", -1, 160},
                 {"over the second member", 1, 160},
                 {"over the third member", 2, 320},
                 {"over the quarter after the tuplet", 3, 480}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        staff->Clear(0);
        const std::vector<cPObjPoint *> notes = {Put(staff, kEighth, 60, 6), Put(staff, kEighth, 100, 7),
                                                 Put(staff, kEighth, 140, 8), Put(staff, kQuarter, 180, 6)};
        for (cPObjPoint *n : notes) ASSERT_NE(n, nullptr);
        auto countOnStaff = [this](int16_t classId) {
            int32_t n = 0;
            for (uint16_t i = 0; i < staff->GetChildCount(); ++i) n += staff->GetChild(i)->GetTypeId() == classId ? 1 : 0;
            return n;
        };
        const int32_t noteX = c.note < 0 ? (notes[0]->GetX() + notes[1]->GetX()) / 2 : notes[size_t(c.note)]->GetX();
        Span(cTupletBeg::kClassId, {notes[0], notes[1], notes[2]});
        ASSERT_EQ(countOnStaff(cTupletBeg::kClassId), 1);
        {
            ScriptScope scope([](cDialogBox &d) { d.Command(kDialogOk); });
            ASSERT_NE(Place(MMSym::kClassId, noteX, staff->GetY() - 20), nullptr);
        }
        ASSERT_EQ(countOnStaff(MMSym::kClassId), 1);
        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(score, &player, nullptr, nullptr);
        ASSERT_EQ(player.tempoTimes.size(), 2u);
        EXPECT_EQ(player.tempoTimes[1], c.tick);
        // The notes play as the tuplet has them: "<pitch> <start> <duration>".
        std::vector<uint32_t> starts;
        for (const std::string &n : player.Notes()) starts.push_back(uint32_t(std::stoul(n.substr(n.find(' ') + 1))));
        EXPECT_EQ(starts, (std::vector<uint32_t>{0, 160, 320, 480}));
    }
}
