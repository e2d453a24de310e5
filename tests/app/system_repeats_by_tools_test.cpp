// Repeats, endings and jumps in a system written with the tools as a
// musician clicks them in the score window: the brace, a 4/4 time on each
// staff, the notes of each measure, the bar lines on one staff's middle
// line, and the ending and navigation marks clicked above the staff or on
// the bar line.  Every staff of the system plays the measures in the order
// that a score of its top staff alone, clicked the same way, plays them,
// measure for measure at the same ticks: in Play, in the MIDI file and in
// the CSV list alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "midi/midi_track.h"
#include "notation/symbol_classes.h"
#include "staves/staff.h"
#include "tests/app/music_input_fixture.h"
#include "tests/midi/fake_midi_driver.h"
#include "tests/midi/timed_events.h"
#include "tests/support/mark_words.h"

namespace {

using test::MusicInputTest;

constexpr int32_t kMeasureTicks = 1920;

// What each staff plays in every measure, by the measure's number (1 to
// 4): its keys and the value of its notes.  The treble quarters C5, D5, E5,
// F5; the bass whole notes C3, D3, E3, F3; a third staff's halves G4, A4,
// B4, C5.
struct sStaffMusic {
    int16_t noteTool;
    int32_t perMeasure;
    // Half line spacings below the top line of measure 1's note.
    int32_t firstStep;
    int32_t keys[4];
};
const sStaffMusic kTreble = {Note14::kClassId, 4, 3, {72, 74, 76, 77}};
const sStaffMusic kBass = {Note11::kClassId, 1, 5, {48, 50, 52, 53}};
const sStaffMusic kThird = {Note12::kClassId, 2, 6, {67, 69, 71, 72}};

// A piece as it is written: "M" a measure, a bar line, and the marks that
// stand on the bar line before them; and the measures in the order they
// are played.
struct sPiece {
    const char *name;
    const char *line;
    std::vector<int> order;
};

const std::vector<sPiece> &Pieces() {
    static const std::vector<sPiece> pieces = {
        {"a right repeat", "M | M :| M ||", {1, 2, 1, 2, 3}},
        {"first and second endings", "M | 1. M :| M ||", {1, 2, 1, 3}},
        {"endings, then D.C. al Fine", "M | 1. M :| M | Fine M || DCFine", {1, 2, 1, 3, 4, 1, 3}},
        {"D.C. al Fine", "M | M | Fine M || DCFine", {1, 2, 3, 1, 2}},
        {"D.S. al Coda", "M | Segno M | Coda M | DSCoda M ||", {1, 2, 3, 2, 4}},
    };
    return pieces;
}

// Where the marks are clicked: above the staff over the bar line, or on
// the bar line at the staff's middle line (the ending tool only: the other
// marks' tools pick a bar line clicked on).
enum class eMarkClick { kAboveTheStaff, kOnTheBarLine };

// The staff whose middle line the bar lines are clicked on.
enum class eBarsOn { kTopStaff, kBottomStaff };

class SystemRepeatsByTools : public MusicInputTest {
protected:
    static constexpr int32_t kBeat = 30;

    // The tool pressed and let go at the point, nothing left selected.
    void Place(int16_t tool, int32_t px, int32_t py) {
        UseTool(tool);
        Click(px, py);
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    }
    static std::vector<StaffObject *> StaffsOf(cPObjOwnBase *brace) {
        std::vector<StaffObject *> staffs;
        for (uint16_t i = 0; brace && i < brace->GetChildSlots(); ++i)
            if (auto *s = dynamic_cast<StaffObject *>(brace->GetChild(i))) staffs.push_back(s);
        return staffs;
    }
    int32_t Half(StaffObject *s) { return s->LineSpacing() / 2; }
    // Where measure m (from 0) of the piece begins, and its bar line.
    int32_t MeasureX(StaffObject *s, int m) { return s->GetContentLeft() + 40 + m * 5 * kBeat; }

    // A piano system with the brace tool (and a third staff with the staff
    // tool dropped on its bass staff), or a staff alone; its staffs.
    std::vector<StaffObject *> Lay(size_t staffs) {
        score->Clear(0);
        cPObjBase::ResetPrototypes();
        if (staffs == 1) {
            Place(StaffObject::kClassId, 40, 100);
            return {dynamic_cast<StaffObject *>(FirstStaff())};
        }
        Place(cMObjBrace::kClassId, 40, 100);
        auto *brace = dynamic_cast<cPObjOwnBase *>(score->FirstChildOfKind(cMObjBrace::kClassId, 0));
        if (staffs > 2) {
            StaffObject *bass = StaffsOf(brace).back();
            Place(StaffObject::kClassId, bass->GetX() + 200, bass->GetY() + 26);
        }
        return StaffsOf(brace);
    }
    // The 4/4 time and the notes of every measure of the staff.
    void WriteMusic(StaffObject *s, const sStaffMusic &music, const sPiece &piece) {
        Place(Time44::kClassId, s->GetContentLeft() + 10, s->GetY() + 4 * Half(s));
        int m = 0;
        for (const std::string &w : test::MarkWords(piece.line)) {
            if (w != "M") continue;
            const int32_t y = s->GetY() + (music.firstStep - m) * Half(s);
            for (int32_t n = 0; n < music.perMeasure; ++n) Place(music.noteTool, MeasureX(s, m) + n * 4 / music.perMeasure * kBeat, y);
            ++m;
        }
    }
    // The bar lines on the staff's middle line, each mark clicked where
    // asked over the bar line before it.
    void WriteMarks(StaffObject *bars, StaffObject *top, const sPiece &piece, eMarkClick click) {
        int m = 0;
        int32_t barX = 0;
        for (const std::string &w : test::MarkWords(piece.line)) {
            if (w == "M") {
                ++m;
                continue;
            }
            if (int16_t bar = test::BarWordClass(w)) {
                barX = MeasureX(bars, m) - kBeat;
                Place(bar, barX, bars->GetY() + 4 * Half(bars));
                continue;
            }
            const int16_t mark = test::MarkWordClass(w);
            ASSERT_NE(mark, 0) << w;
            const bool onBar = click == eMarkClick::kOnTheBarLine && mark == RepeatEnding12::kClassId;
            Place(mark, barX, onBar ? bars->GetY() + 4 * Half(bars) : top->GetY() - 4 * Half(top));
        }
    }

    // The notes as "<start> <key>", sorted: of the CSV list, of the MIDI
    // file and of what Play puts into the player.
    std::vector<std::string> CsvNotes() {
        std::vector<std::string> notes;
        for (const test::sNote &n : Notes()) notes.push_back(std::to_string(n.start) + " " + std::to_string(60 + n.semitone));
        std::sort(notes.begin(), notes.end());
        return notes;
    }
    std::vector<std::string> FileNotes() {
        const std::u16string path = folder + u"piece" + FormatInt(++exports) + u".mid";
        gOpSys->SetScriptedFileAnswers({path});
        cPObjPoint *selected = std::exchange(EditSession().selected, nullptr);
        win->OnExportMidi();
        EditSession().selected = selected;
        const std::string bytes = test::ReadFileBytes(path);
        std::vector<std::string> notes;
        for (size_t at = 14; at + 8 <= bytes.size() && bytes.compare(at, 4, "MTrk") == 0;) {
            const uint32_t length = uint32_t(uint8_t(bytes[at + 4])) << 24 | uint32_t(uint8_t(bytes[at + 5])) << 16 |
                                    uint32_t(uint8_t(bytes[at + 6])) << 8 | uint8_t(bytes[at + 7]);
            if (at + 8 + length > bytes.size()) break;
            for (const std::string &e : test::TimedEvents(bytes.substr(at + 8, length)))
                if (const size_t on = e.find(" on "); on != std::string::npos) notes.push_back(e.substr(0, on) + " " + e.substr(on + 4));
            at += 8 + length;
        }
        std::sort(notes.begin(), notes.end());
        return notes;
    }
    std::vector<std::string> PlayedNotes() {
        cPObjPoint *selected = std::exchange(EditSession().selected, nullptr);
        EXPECT_EQ(Command(kCmdPlay), RC_OK);
        EditSession().selected = selected;
        std::vector<std::string> notes;
        cMidiTrack *player = win->GetPlayer();
        if (player)
            for (const auto &r : test::DecodeRecords(player->Bytes(), uint32_t(player->Count())))
                if ((r.word >> 24) == cMidiTrack::kEventShortMsg && (r.word & 0xF0) == 0x90 && (r.word >> 16 & 0xFF))
                    notes.push_back(std::to_string(r.time) + " " + std::to_string(r.word >> 8 & 0xFF));
        Command(kCmdStop);
        std::sort(notes.begin(), notes.end());
        return notes;
    }
    // What the staffs play when they take the measures in the order.
    static std::vector<std::string> Expected(const std::vector<const sStaffMusic *> &staffs, const std::vector<int> &order) {
        std::vector<std::string> notes;
        for (const sStaffMusic *music : staffs)
            for (size_t i = 0; i < order.size(); ++i)
                for (int32_t n = 0; n < music->perMeasure; ++n)
                    notes.push_back(std::to_string(int32_t(i) * kMeasureTicks + n * kMeasureTicks / music->perMeasure) + " " +
                                    std::to_string(music->keys[order[i] - 1]));
        std::sort(notes.begin(), notes.end());
        return notes;
    }
};

// The table: systems of two and three staffs, each piece, the marks clicked
// above the staff and the ending on its bar line, the bar lines on the top
// or the bottom staff.  The top staff alone, clicked the same way, plays
// the order; every staff of the system plays it with it.
TEST_F(SystemRepeatsByTools, EveryStaffOfASystemPlaysTheMeasuresInTheOrderTheMarksAsk) {
    score->SetPlayRepeats(1);
    for (const sPiece &piece : Pieces()) {
        for (eMarkClick click : {eMarkClick::kAboveTheStaff, eMarkClick::kOnTheBarLine}) {
            SCOPED_TRACE(std::string(piece.name) + (click == eMarkClick::kOnTheBarLine ? ", ending on the bar line" : ""));
            {
                SCOPED_TRACE("the top staff alone");
                const std::vector<StaffObject *> alone = Lay(1);
                ASSERT_EQ(alone.size(), 1u);
                ASSERT_NE(alone[0], nullptr);
                WriteMusic(alone[0], kTreble, piece);
                WriteMarks(alone[0], alone[0], piece, click);
                const std::vector<std::string> expected = Expected({&kTreble}, piece.order);
                EXPECT_EQ(CsvNotes(), expected);
                EXPECT_EQ(FileNotes(), expected);
                EXPECT_EQ(PlayedNotes(), expected);
            }
            for (size_t count : {size_t(2), size_t(3)}) {
                for (eBarsOn barsOn : {eBarsOn::kTopStaff, eBarsOn::kBottomStaff}) {
                    SCOPED_TRACE(std::to_string(count) + " staffs, bar lines on the " +
                                 (barsOn == eBarsOn::kTopStaff ? "top" : "bottom") + " staff");
                    const std::vector<StaffObject *> staffs = Lay(count);
                    ASSERT_EQ(staffs.size(), count);
                    const std::vector<const sStaffMusic *> music = {&kTreble, &kBass, &kThird};
                    for (size_t i = 0; i < count; ++i) WriteMusic(staffs[i], *music[i], piece);
                    StaffObject *bars = barsOn == eBarsOn::kTopStaff ? staffs.front() : staffs.back();
                    WriteMarks(bars, staffs.front(), piece, click);
                    const std::vector<std::string> expected = Expected({music.begin(), music.begin() + long(count)}, piece.order);
                    EXPECT_EQ(CsvNotes(), expected);
                    EXPECT_EQ(FileNotes(), expected);
                    EXPECT_EQ(PlayedNotes(), expected);
                }
            }
        }
    }
}

// A bar line clicked into a score keeps marks over the measures beside it
// while it is selected; File > New then empties the score with them, on a
// staff alone and on a system, wherever the click put the bar line (the
// system keeps one clicked on its bottom staff), for each kind of bar line.
TEST_F(SystemRepeatsByTools, FileNewEmptiesAScoreWhoseBarLineKeepsItsMeasureMarks) {
    gOpSys->SetScriptedBoxAnswer(test::kNo);
    for (const size_t count : {size_t(1), size_t(2)}) {
        for (const bool bottom : {false, true}) {
            for (const int16_t bar : {Bar::kClassId, BarRightRepeat::kClassId, BarDouble::kClassId}) {
                SCOPED_TRACE(std::to_string(count) + " staffs, bar line " + std::to_string(bar) +
                             (bottom ? " on the bottom staff" : " on the top staff"));
                const std::vector<StaffObject *> staffs = Lay(count);
                ASSERT_EQ(staffs.size(), count);
                for (StaffObject *s : staffs) WriteMusic(s, kTreble, Pieces()[0]);
                StaffObject *on = bottom ? staffs.back() : staffs.front();
                UseTool(bar);
                Click(MeasureX(on, 1) - kBeat, on->GetY() + 4 * Half(on));
                ASSERT_NE(EditSession().selected, nullptr);
                ASSERT_NE(EditSession().selected->GetTypeFlags(0) & kTypeBar, 0u);
                EXPECT_EQ(Command(kCmdNew), RC_OK);
                score = win->GetScore();
                EXPECT_EQ(score->FirstChildOfKind(cMObjBrace::kClassId, 0), nullptr);
                EXPECT_EQ(EditSession().barBlockBefore, nullptr);
                EXPECT_EQ(EditSession().barBlockAfter, nullptr);
            }
        }
    }
}

}  // namespace
