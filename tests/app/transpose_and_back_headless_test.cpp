// Format > Transpose from the score window, a step and back, on music whose
// spelling the step changes: a tie over a bar line into another key, a
// tie's far end whose letter a sign an octave away alters once respelled,
// two signs on one letter at one place, seconds with signs, signs a few
// units apart, and a system of two staffs.  Each step is done (the guard
// never takes it back), plays every note the step higher, and the step back
// plays the score as at the start, also after a save and a reopen; a save
// and a click after the step leave Ctrl+Z nothing to take back.  And a
// staff of a system passes every bar line of the system before its next
// note.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "document/played_music.h"
#include "midi/pitch.h"
#include "notation/symbol_classes.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/tool_built_scores.h"

namespace transpose_back {

using tTools = test::cToolBuiltScores;

constexpr const char *kNotDone = "Music kept:";
constexpr int16_t kQuarter = Note14::kClassId;

// A row of the note list (channel, start, length) with its pitch as a
// semitone, `step` lower.
using tSounding = std::tuple<uint8_t, int32_t, uint32_t, uint32_t>;
std::vector<tSounding> Sounding(const cPlayedMusic &played, int32_t step = 0) {
    std::vector<tSounding> out;
    for (const cPlayedMusic::tRow &row : played.Rows())
        out.emplace_back(row.channel, PitchToSemitone(row.pitch) - step, row.start, row.duration);
    std::sort(out.begin(), out.end());
    return out;
}
// The same read from the CSV export: channel, semitone, start and length.
std::vector<tSounding> SoundingInCsv(const std::string &csv) {
    std::vector<tSounding> out;
    const std::vector<std::string> lines = test::SplitLines(csv);
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::vector<std::string> f = test::SplitFields(lines[i]);
        if (f.size() < 6) continue;
        out.emplace_back(uint8_t(std::stoi(f[0])), std::stoi(f[3]), uint32_t(std::stoul(f[4])),
                         uint32_t(std::stoul(f[5])));
    }
    std::sort(out.begin(), out.end());
    return out;
}

class TransposeAndBack : public test::MusicInputTest {
protected:
    void SetUp() override {
        MusicInputTest::SetUp();
        log = std::make_unique<test::LogCapture>("transpose_back");
    }
    void TearDown() override {
        log.reset();
        cPObjBase::SetRepeatCommand(nullptr);
        MusicInputTest::TearDown();
    }

    // Format > Transpose with the slider at the step and the clefs kept;
    // answers whether the window said the command was not done.
    bool Transpose(int32_t semitones) {
        const size_t told = test::Occurrences(log->Text(), kNotDone);
        TransposeBySlider(semitones);
        return test::Occurrences(log->Text(), kNotDone) > told;
    }

    // A note held by a sign at the point, put in as opening a file puts it:
    // two of them may stand at one place, which no click can do.
    void PutSigned(tTools &tools, StaffObject *staff, int16_t sign, int32_t px, int32_t step) {
        auto *note = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(kQuarter));
        auto *held = dynamic_cast<cPObjOwnBase *>(cPObjBase::NewById(sign));
        ASSERT_TRUE(note && held);
        note->SetPosition(px, tools.StepY(staff, step));
        held->SetPosition(px, note->GetY());
        ASSERT_TRUE(held->InsertChild(note));
        ASSERT_TRUE(staff->InsertChild(held));
    }

    // A system of two staffs dropped with the brace tool, the lower in the
    // bass clef, both in the key.
    std::vector<StaffObject *> NewSystem(int32_t top, int16_t key) {
        auto *brace = new cMObjBrace;
        brace->SetPosition(0, top);
        EXPECT_TRUE(score->InsertChild(brace));
        std::vector<StaffObject *> staffs;
        for (uint16_t i = 0; i < brace->GetChildSlots(); ++i)
            if (auto *s = dynamic_cast<StaffObject *>(brace->GetChild(i))) staffs.push_back(s);
        if (staffs.size() == 2) staffs[1]->SetStartClef(ClefF::kClassId);
        for (StaffObject *s : staffs) s->SetStartKey(key);
        return staffs;
    }

    // The score's first staff, on its own or the top of its system.
    StaffObject *TopStaff() {
        for (uint16_t i = 0; i < score->GetChildSlots(); ++i) {
            cPObjPoint *c = score->GetChild(i);
            if (auto *s = dynamic_cast<StaffObject *>(c)) return s;
            if (auto *brace = dynamic_cast<cMObjBrace *>(c))
                for (uint16_t k = 0; k < brace->GetChildSlots(); ++k)
                    if (auto *s = dynamic_cast<StaffObject *>(brace->GetChild(k))) return s;
        }
        return nullptr;
    }

    // ---- the music ----

    // A note tied over the bar line into a measure in a key `apart` sharps
    // further round (back round past seven): the halves are one letter, and
    // the two keys may spell the transposed halves as two names of one key.
    static void TieIntoAnotherKey(tTools &tools, StaffObject *s, int32_t count, int32_t px) {
        const int32_t apart = count > 3 ? -4 : 4;
        tools.Note(s, kQuarter, px, 7);
        cPObjPoint *held = tools.Note(s, kQuarter, px + 30, 8);
        tools.Bar(s, px + 55);
        tools.Hand().Click(KeySignature::KeyIdOfCount(count + apart), px + 65, tools.StepY(s, 4));
        cPObjPoint *over = tools.Note(s, kQuarter, px + 125, 8);
        tools.Hand().Drag(cTieBeg::kClassId, {held, over});
        tools.Note(s, kQuarter, px + 155, 8);
        tools.Bar(s, px + 180);
    }
    // A sharp on a note tied to a plain note of its letter, a double sharp
    // on the letter below an octave up between them: a step that moves the
    // tied letter down onto the letter of the double sharp finds it
    // altered otherwise for the far end, which then needs a sign of its own.
    static void FarEndAfterASignAnOctaveAway(tTools &tools, StaffObject *s, int32_t px) {
        cPObjPoint *begin = tools.Note(s, kQuarter, px, 5);
        tools.Hand().ClickOn(AccidSharpObject::kClassId, begin);
        tools.Hand().ClickOn(AccidDblSharpObject::kClassId, tools.Note(s, kQuarter, px + 30, -1));
        cPObjPoint *end = tools.Note(s, kQuarter, px + 60, 5);
        tools.Hand().Drag(cTieBeg::kClassId, {begin, end});
        tools.Note(s, kQuarter, px + 90, 5);
        tools.Bar(s, px + 115);
    }
    // A natural and a flat on one note at one place (a file that strikes a
    // key and the one below it together), then a plain note of the letter,
    // which sounds the sign listed last.
    void TwoSignsAtOnePlace(tTools &tools, StaffObject *s, int32_t px) {
        PutSigned(tools, s, AccidNaturalObject::kClassId, px, 4);
        PutSigned(tools, s, AccidFlatObject::kClassId, px, 4);
        tools.Note(s, kQuarter, px + 35, 4);
        tools.Note(s, kQuarter, px + 65, 11);
        tools.Bar(s, px + 90);
    }
    // A second of a sharp and a flat made a chord (Format > Chords), and a
    // sharp and a natural a few units apart, each followed by plain notes
    // of their letters.
    void SecondsAndSignsFewUnitsApart(tTools &tools, StaffObject *s, int32_t px) {
        PutSigned(tools, s, AccidSharpObject::kClassId, px, 6);
        PutSigned(tools, s, AccidFlatObject::kClassId, px, 5);
        win->OnChords();
        tools.Note(s, kQuarter, px + 30, 6);
        tools.Note(s, kQuarter, px + 55, 5);
        PutSigned(tools, s, AccidSharpObject::kClassId, px + 80, 3);
        PutSigned(tools, s, AccidNaturalObject::kClassId, px + 83, 3);
        tools.Note(s, kQuarter, px + 110, 3);
        tools.Bar(s, px + 135);
    }

    struct sMusic {
        const char *name;
        std::function<void(tTools &, int32_t count)> build;
    };
    std::vector<sMusic> Music() {
        auto staff = [](tTools &tools, int32_t count) {
            StaffObject *s = tools.NewStaff(100, u"Part 1", ClefG::kClassId, KeySigC::kClassId, false);
            s->SetStartKey(KeySignature::KeyIdOfCount(count));
            return s;
        };
        return {
            {"a tie over the bar line into another key",
             [staff](tTools &tools, int32_t count) {
                 StaffObject *s = staff(tools, count);
                 TieIntoAnotherKey(tools, s, count, s->GetContentLeft() + 40);
             }},
            {"a tie's far end after a sign an octave away",
             [staff](tTools &tools, int32_t count) {
                 StaffObject *s = staff(tools, count);
                 FarEndAfterASignAnOctaveAway(tools, s, s->GetContentLeft() + 40);
             }},
            {"two signs on one note at one place",
             [this, staff](tTools &tools, int32_t count) {
                 StaffObject *s = staff(tools, count);
                 TwoSignsAtOnePlace(tools, s, s->GetContentLeft() + 40);
             }},
            {"seconds with signs, signs a few units apart",
             [this, staff](tTools &tools, int32_t count) {
                 StaffObject *s = staff(tools, count);
                 SecondsAndSignsFewUnitsApart(tools, s, s->GetContentLeft() + 40);
             }},
            {"a system of two staffs",
             [this](tTools &tools, int32_t count) {
                 const std::vector<StaffObject *> staffs = NewSystem(100, KeySignature::KeyIdOfCount(count));
                 ASSERT_EQ(staffs.size(), 2u);
                 const int32_t px = staffs[0]->GetContentLeft() + 40;
                 FarEndAfterASignAnOctaveAway(tools, staffs[0], px);
                 TwoSignsAtOnePlace(tools, staffs[1], px);
                 TieIntoAnotherKey(tools, staffs[0], count, px + 130);
                 SecondsAndSignsFewUnitsApart(tools, staffs[1], px + 150);
             }},
        };
    }

    // The music built on an emptied score in the key of `count` sharps
    // (flats below 0); what it plays.
    std::vector<tSounding> Build(const sMusic &music, int32_t count) {
        score->Clear(0);
        tTools tools(*score, *win);
        music.build(tools, count);
        Deselect();
        return Playing();
    }
    // What the score plays `step` lower, with its lists as they stand (the
    // CSV list now); the same in the page's order, as after a reopen.
    std::vector<tSounding> Playing(int32_t step = 0) {
        const std::vector<tSounding> now = Sounding(cPlayedMusic::InListOrder(*score), step);
        EXPECT_EQ(Sounding(cPlayedMusic::Of(*score), step), now) << "played otherwise after a reopen";
        return now;
    }
    // The score saved in the form and opened again.
    void SaveAndOpen(bool text) {
        const std::u16string path = folder + (text ? u"again.txt" : u"again.pmr");
        if (text)
            ASSERT_EQ(score->ExportTextFile(path.c_str(), nullptr), RC_OK);
        else
            ASSERT_EQ(win->SaveScore(path.c_str()), RC_OK);
        ASSERT_EQ(score->LoadFile(path.c_str()), 0);
    }

    std::unique_ptr<test::LogCapture> log;
};

// Every key, a semitone up and back, then down and back: each step is done
// and moves every note by it, and the score plays as at the start after
// the way back, also saved and opened again.
TEST_F(TransposeAndBack, ASemitoneEachWayAndBackInEveryKey) {
    for (const sMusic &music : Music()) {
        for (int32_t count = -7; count <= 7; ++count) {
            for (const int32_t step : {1, -1}) {
                SCOPED_TRACE(std::string(music.name) + ", " + std::to_string(count) + " sharps, " +
                             std::to_string(step) + " and back");
                const std::vector<tSounding> before = Build(music, count);
                ASSERT_GE(before.size(), 3u);
                EXPECT_FALSE(Transpose(step)) << "the step was taken back";
                EXPECT_EQ(Playing(step), before);
                EXPECT_FALSE(Transpose(-step)) << "the step back was taken back";
                EXPECT_EQ(Playing(), before);
                if ((count + 7) % 4 == 0)
                    for (const bool text : {false, true}) {
                        ASSERT_NO_FATAL_FAILURE(SaveAndOpen(text));
                        EXPECT_EQ(SoundingInCsv(Csv()), before) << (text ? "text form" : "score file");
                    }
            }
        }
    }
}

// Every step of the slider and back, from keys round the circle.
TEST_F(TransposeAndBack, EveryStepOfTheSliderAndBack) {
    for (const sMusic &music : Music()) {
        for (const int32_t count : {-6, 0, 5}) {
            for (int32_t step = -12; step <= 12; ++step) {
                if (step == 0) continue;
                SCOPED_TRACE(std::string(music.name) + ", " + std::to_string(count) + " sharps, " +
                             std::to_string(step) + " and back");
                const std::vector<tSounding> before = Build(music, count);
                EXPECT_FALSE(Transpose(step)) << "the step was taken back";
                EXPECT_EQ(Playing(step), before);
                EXPECT_FALSE(Transpose(-step)) << "the step back was taken back";
                EXPECT_EQ(Playing(), before);
            }
        }
    }
}

// A note put down, then a step, a save and a click on the staff: Ctrl+Z
// finds nothing to take back (a transposition starts the undo list
// afresh), and the score plays the step higher still, the note with it.
TEST_F(TransposeAndBack, CtrlZAfterASaveAndAClickKeepsTheStep) {
    for (const sMusic &music : Music()) {
        SCOPED_TRACE(music.name);
        Build(music, 2);
        StaffObject *first = TopStaff();
        ASSERT_NE(first, nullptr);
        const int32_t px = first->GetRight() - 60, py = first->GetY() + 2 * first->LineSpacing();
        Place(kQuarter, px - 40, py);
        const std::vector<tSounding> before = Playing();
        ASSERT_FALSE(Transpose(-1));
        const std::string stepped = Csv();
        ASSERT_EQ(Playing(-1), before);
        const std::u16string path = folder + u"stepped.pmr";
        ASSERT_EQ(win->SaveScore(path.c_str()), RC_OK);
        Click(px, py);
        Undo();
        EXPECT_EQ(Csv(), stepped) << "Ctrl+Z after the step";
        EXPECT_EQ(Playing(-1), before);
    }
}

// A system whose upper staff has a measure the lower leaves empty: the two
// bar lines stand between two notes of the lower staff, and both end its
// measure before the next note, so that a sharp there reaches the plain
// note of its letter after it in the measure, as written.
TEST_F(TransposeAndBack, TwoBarLinesOfTheSystemEndTheMeasureOfAStaffBetweenTwoOfItsNotes) {
    score->Clear(0);
    tTools tools(*score, *win);
    const std::vector<StaffObject *> staffs = NewSystem(100, KeySigC::kClassId);
    ASSERT_EQ(staffs.size(), 2u);
    const int32_t px = staffs[0]->GetContentLeft() + 40;
    tools.Note(staffs[0], kQuarter, px, 4);
    tools.Bar(staffs[0], px + 25);
    tools.Note(staffs[0], kQuarter, px + 40, 4);
    tools.Bar(staffs[0], px + 65);
    tools.Note(staffs[0], kQuarter, px + 80, 4);
    tools.Bar(staffs[0], px + 140);
    tools.Note(staffs[1], kQuarter, px, 4);
    tools.Hand().ClickOn(AccidSharpObject::kClassId, tools.Note(staffs[1], kQuarter, px + 80, 4));
    tools.Note(staffs[1], kQuarter, px + 110, 4);
    Deselect();
    // The lower staff, in the bass clef, plays its D, the D sharp and the
    // plain D after it, which the sharp alters: two D sharps, one D.
    std::vector<int32_t> lower;
    for (const tSounding &n : SoundingInCsv(Csv()))
        if (std::get<1>(n) < 0) lower.push_back(std::get<1>(n));
    std::sort(lower.begin(), lower.end());
    EXPECT_EQ(lower, (std::vector<int32_t>{-10, -9, -9}));
}

}  // namespace transpose_back

namespace transpose_back {

// A note placed near the staff's right end, then Transpose a semitone up or
// down, or Beams; then a click with a tool at that note, which the command
// may have moved (a key grown by the step moves the music after it right):
// a note clear of its column plays after it, a chord note pressed in its
// column a step higher sounds with it, a sharp clicked onto it raises it,
// a rest clear of its column stands in the staff.  On one staff after each
// command, and on a system of two staffs after the step down.  A note clicked into its
// column at its pitch is a unison: it stands there and sounds as one with
// it, so that nothing new plays (the README says so).
TEST_F(TransposeAndBack, AClickNearTheStaffsEndAfterACommandLandsWhereTheUserSeesIt) {
    enum class eClick { kNoteClear, kChordNote, kSharp, kRestClear, kUnison };
    const struct {
        const char *name;
        int16_t tool;
        int32_t dx, steps;
        eClick what;
    } kClicks[] = {
        {"a note clear of its column", kQuarter, 20, 0, eClick::kNoteClear},
        {"a chord note a step higher in its column", kQuarter, 5, -1, eClick::kChordNote},
        {"a sharp onto it", AccidSharpObject::kClassId, 0, 0, eClick::kSharp},
        {"a rest clear of its column", Rest14::kClassId, 20, 0, eClick::kRestClear},
        {"a note of its pitch in its column", kQuarter, 5, 0, eClick::kUnison},
    };
    const struct {
        const char *name;
        std::function<void()> run;
    } kCommands[] = {
        {"Transpose up a semitone", [this] { EXPECT_FALSE(Transpose(1)); }},
        {"Transpose down a semitone", [this] { EXPECT_FALSE(Transpose(-1)); }},
        {"Beams",
         [this] {
             test::ScriptScope scope([](cDialogBox &d) { d.Command(kDialogOk); });
             win->OnBeams();
         }},
    };
    const std::vector<sMusic> music = Music();
    for (const size_t m : {size_t(0), music.size() - 1})
        for (const auto &command : kCommands)
            for (const auto &click : kClicks) {
                // The system of two staffs, where the report was seen, with
                // the step down, which grows its key.
                if (m > 0 && command.name != kCommands[1].name) continue;
                SCOPED_TRACE(std::string(music[m].name) + ", " + command.name + ", " + click.name);
                Build(music[m], 2);
                StaffObject *top = TopStaff();
                ASSERT_NE(top, nullptr);
                Place(kQuarter, top->GetRight() - 100, top->GetY() + 2 * top->LineSpacing());
                command.run();
                Deselect();
                top = TopStaff();
                ASSERT_NE(top, nullptr);
                cPObjPoint *last = top->LastChildOfKind(0, kTypeNote);
                ASSERT_NE(last, nullptr);
                ASSERT_LT(last->GetX() + 30, top->GetRight()) << "room after the note";
                const std::vector<tSounding> before = Playing();
                const std::string text = Tree(TextExport());
                const auto restsOf = [](StaffObject *staff) {
                    int32_t count = 0;
                    for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
                        if (cPObjPoint *c = staff->GetChild(i); c && (c->GetTypeFlags(0) & kTypeRest)) ++count;
                    return count;
                };
                const int32_t rests = restsOf(top);
                const int32_t px = last->GetX() + click.dx, py = last->GetY() + click.steps * top->LineSpacing() / 2;
                const tSounding lastRow = [&] {
                    tSounding latest{};
                    for (const tSounding &row : before)
                        if (std::get<2>(row) >= std::get<2>(latest)) latest = row;
                    return latest;
                }();
                ASSERT_NE(Place(click.tool, px, py), nullptr) << "the click placed nothing";
                const std::vector<tSounding> after = Playing();
                EXPECT_NE(Tree(TextExport()), text) << "the click left the score as it was";
                std::vector<tSounding> added;
                std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                                    std::back_inserter(added));
                switch (click.what) {
                case eClick::kNoteClear:
                    ASSERT_EQ(added.size(), 1u) << "the note plays";
                    EXPECT_EQ(std::get<1>(added[0]), std::get<1>(lastRow)) << "at the pitch clicked";
                    EXPECT_EQ(std::get<2>(added[0]), std::get<2>(lastRow) + std::get<3>(lastRow)) << "after it";
                    break;
                case eClick::kChordNote:
                    ASSERT_EQ(added.size(), 1u) << "the chord note plays";
                    EXPECT_GT(std::get<1>(added[0]), std::get<1>(lastRow)) << "higher";
                    EXPECT_EQ(std::get<2>(added[0]), std::get<2>(lastRow)) << "with it";
                    break;
                case eClick::kSharp:
                    ASSERT_EQ(added.size(), 1u) << "the note sounds otherwise";
                    EXPECT_GT(std::get<1>(added[0]), std::get<1>(lastRow)) << "higher";
                    EXPECT_EQ(after.size(), before.size());
                    break;
                case eClick::kRestClear:
                    EXPECT_EQ(after, before) << "a rest at the end plays nothing";
                    EXPECT_EQ(restsOf(TopStaff()), rests + 1) << "the rest stands in the staff";
                    break;
                case eClick::kUnison: EXPECT_EQ(after, before) << "a unison sounds as one note"; break;
                }
            }
}

}  // namespace transpose_back
