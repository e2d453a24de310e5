// Repeats and navigation marks in the export walk: small scores written as
// a line of tokens, played into the recording track, and the order of the
// notes heard compared with the performance the marks ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/music_commands.h"
#include "document/symbol_tags.h"
#include "foundation/memory_binary_file.h"
#include "midi/music_track_csv.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/recording_music_track.h"
#include "tests/test_support.h"
#include "ui/graph_dvc.h"

namespace {

// What a token of a score line puts on the staff.  Notes are letters A to
// G, quarters rising from middle C; a sign stands on the bar line before
// it.
struct sToken {
    const char *text;
    int16_t classId;
    bool sign;
};

const sToken kTokens[] = {
    {"|", Bar::kClassId, false},
    {"|:", BarLeftRepeat::kClassId, false},
    {":|", BarRightRepeat::kClassId, false},
    {":|:", BarDoubleRepeat::kClassId, false},
    {"1.", RepeatEnding12::kClassId, true},
    {"Segno", Sign1::kClassId, true},
    {"Segno2", Sign2::kClassId, true},
    {"Coda", Coda::kClassId, true},
    {"Fine", TextFine::kClassId, true},
    {"DS", TextDS::kClassId, true},
    {"DC", TextDC::kClassId, true},
    {"DSFine", TextDSFine::kClassId, true},
    {"DCFine", TextDCFine::kClassId, true},
    {"DSCoda", TextDSCoda::kClassId, true},
    {"DCCoda", TextDCCoda::kClassId, true},
};

constexpr int32_t kStep = 30;

class RepeatsTest : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
    }
    void TearDown() override {
        gSelectedObject = nullptr;
        StaffTest::TearDown();
    }

    // The staff of a score line, tokens separated by spaces; the symbols
    // made, in order, by their token.
    StaffObject *Write(const std::string &line, int32_t top = 40) { return WriteOn(AddStaffAt(top), line); }
    StaffObject *WriteOn(StaffObject *staff, const std::string &line) {
        const int32_t top = staff->GetY();
        std::istringstream in(line);
        std::string word;
        int32_t x = 40, barX = 0;
        while (in >> word) {
            if (word.size() == 1 && word[0] >= 'A' && word[0] <= 'G') {
                // Middle C is 10 half spaces under the treble staff's top.
                made.push_back(PutOn(staff, Note14::kClassId, x += kStep, top + (10 - (word[0] - 'A')) * 3));
                continue;
            }
            const sToken *token = nullptr;
            for (const sToken &t : kTokens)
                if (word == t.text) token = &t;
            EXPECT_NE(token, nullptr) << word;
            if (!token) continue;
            if (token->sign) {
                made.push_back(PutOn(staff, token->classId, barX, top - 20));
            } else {
                barX = x += kStep;
                made.push_back(PutOn(staff, token->classId, barX, top));
            }
        }
        return staff;
    }

    // The notes heard, as their letters, when every quarter follows the one
    // before; a note out of step is shown with its time.
    std::string Heard(test::cRecordingMusicTrack &player) {
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
        std::string heard;
        int32_t expected = 0;
        for (const std::string &n : player.Notes()) {
            int32_t pitch = 0, start = 0, length = 0;
            std::istringstream(n) >> pitch >> start >> length;
            if (!heard.empty()) heard += ' ';
            heard += char('A' + pitch / 5);
            if (start != expected || length != 480) heard += "@" + std::to_string(start);
            expected = start + 480;
        }
        return heard;
    }
    std::string Heard() {
        test::cRecordingMusicTrack player;
        return Heard(player);
    }

    std::vector<cPObjPoint *> made;
};

TEST_F(RepeatsTest, TheScoreIsPlayedInPerformanceOrder) {
    struct sCase {
        const char *score;
        const char *withRepeats;
        const char *withoutRepeats;
    };
    const sCase cases[] = {
        {"|: A B :| C", "A B A B C", "A B C"},
        {"A :| C", "A A C", "A C"},
        {"A B :| C :| D", "A B A B C A B C D", "A B C D"},
        {"|: A | 1. B :| C | D", "A B A C D", "A B C D"},
        {"|: A :|: B :| C", "A A B B C", "A B C"},
        {"A |: B C :| D", "A B C B C D", "A B C D"},
        // A second right repeat without a left repeat between replays from
        // the same start again.
        {"A |: B :| C :| D", "A B B C B C D", "A B C D"},
        // D.S. al Fine: from the segno's bar line up to the Fine's.
        {"A | Segno B | Fine C | DSFine E", "A B C B E", "A B C E"},
        {"A | Segno2 B | DS C", "A B B C", "A B C"},
        // Without a segno a D.S. starts at the beginning of the score.
        {"A B | DS C", "A B A B C", "A B C"},
        {"A | Fine B | DCFine C", "A B A C", "A B C"},
        {"A B | DC C", "A B A B C", "A B C"},
        // A Fine the walk has not met stops nothing: the replay runs to the
        // end of the score, which has then been played.
        {"A | DCFine B | Fine C", "A A B C", "A B C"},
        {"A | DSCoda B | Coda C", "A A B C", "A B C"},
        // A jump to the end after a repeat: the repeat is not taken again.
        {"|: A :| B | DC C", "A A B A B C", "A B C"},
        // D.C. al Coda: back to the start, to the coda sign, then what
        // follows the mark once; the walk ends there.
        {"A | Coda B | DCCoda C D", "A B A C D", "A B C D"},
        {"A | Segno B | Coda C | DSCoda D", "A B C B D", "A B C D"},
        // Of two coda signs the first stops the jump back.
        {"A | Coda B | Coda C | DCCoda D", "A B C A D", "A B C D"},
        // First and second endings are alternatives: the replay after a
        // D.C. or D.S. takes the ending of the last pass.
        {"|: A | 1. B :| C | Fine D | DCFine", "A B A C D A C", "A B C D"},
        {"|: A | 1. B :| C | D | DC", "A B A C D A C D", "A B C D"},
        {"A |: Segno B | 1. C :| D | Coda E | DSCoda F", "A B C B D E B D F", "A B C D E F"},
        {"A | Segno B |: C | 1. D :| E | DSFine F | Fine G", "A B C D C E B C E F G", "A B C D E F G"},
        // Two repeats with endings before the D.C.; after a segno only
        // the ending after it is stepped over.
        {"|: A | 1. B :| C |: D | 1. E :| F | Fine G | DCFine", "A B A C D E D F G A C D F",
         "A B C D E F G"},
        {"|: A | 1. B :| C | Segno |: D | 1. E :| F | DS", "A B A C D E D F D F", "A B C D E F"},
    };
    for (const sCase &c : cases) {
        for (bool repeats : {true, false}) {
            root = std::make_unique<ScoreObject>(window.get());
            root->SetPlayRepeats(repeats);
            Write(c.score);
            EXPECT_EQ(Heard(), repeats ? c.withRepeats : c.withoutRepeats) << c.score << " repeats " << repeats;
        }
    }
}

// A note selected plays alone, whatever the repeats around it.
TEST_F(RepeatsTest, PlayingASelectedNotePlaysItOnceWithoutRepeats) {
    root->SetPlayRepeats(1);
    Write("|: A B :| C");
    ASSERT_EQ(made.size(), 5u);
    gSelectedObject = made[2];  // the B
    EXPECT_EQ(Heard(), "B");
    gSelectedObject = made[3];  // the right repeat: nothing sounds
    EXPECT_EQ(Heard(), "");
}

// The playback cursor jumps back with the music: the replay marks the
// owner of the bar line it starts from at the time it starts.
TEST_F(RepeatsTest, AReplayMarksWhereTheMusicJumpsBack) {
    root->SetPlayRepeats(1);
    StaffObject *staff = Write("A |: B C :| D");
    test::cRecordingMusicTrack player;
    EXPECT_EQ(Heard(player), "A B C B C D");
    const std::string mark = "mark " + std::to_string(TagOfSymbol(staff)) + " 1440";
    const auto at = [&](const std::string &event) {
        return std::find(player.events.begin(), player.events.end(), event) - player.events.begin();
    };
    EXPECT_LT(at(mark), at("note 5 1440 480")) << mark;
}

// The replay starts with the context saved at the repeat start, and the
// walk goes on after it with the context it had before: a key signature
// inside the repeated stretch holds from its place each time.
TEST_F(RepeatsTest, AReplayTakesTheContextOfItsStartAndTheWalkKeepsItsOwn) {
    root->SetPlayRepeats(1);
    StaffObject *staff = AddStaffAt(40);
    const int32_t f = 40 + 7 * 3;  // F4 under the treble clef
    PutOn(staff, BarLeftRepeat::kClassId, 70, 40);
    PutOn(staff, Note14::kClassId, 100, f);
    PutOn(staff, KeySig1Sharp::kClassId, 130, 40);
    PutOn(staff, Note14::kClassId, 160, f);
    PutOn(staff, BarRightRepeat::kClassId, 190, 40);
    PutOn(staff, Note14::kClassId, 220, f);
    test::cRecordingMusicTrack player;
    cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
    // F4 is 15 in pitch units; the sharp of the key adds one.
    EXPECT_EQ(player.Notes(), (std::vector<std::string>{"15 0 480", "16 480 480", "15 960 480", "16 1440 480",
                                                        "16 1920 480"}));
}

// The CSV list follows the same order as the player.
TEST_F(RepeatsTest, TheCsvListFollowsTheRepeats) {
    root->SetPlayRepeats(1);
    Write("|: A B :| C");
    std::ostringstream out;
    {
        cMusicTrackCsv list(&out, 480, 1024, nullptr);
        cMusicBase::ExportMidi(root.get(), &list, nullptr, nullptr);
    }
    // Each line: track, instrument, pitch, ..., start, length, ...
    std::vector<std::string> notes;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        if (fields.size() >= 6) notes.push_back(fields[2] + " " + fields[4]);
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"0 0", "5 480", "0 960", "5 1440", "10 1920"})) << out.str();
}

// A navigation mark dragged follows the mouse both ways, whatever mode the
// drag starts in.
TEST_F(RepeatsTest, ADraggedMarkIsResized) {
    Write("A | Segno B | DCCoda C");
    for (cPObjPoint *mark : {made[2], made[5]}) {
        gEditMode = kEditMove;
        mark->BeginDrag(mark->GetX(), mark->GetY(), kHitMove);
        EXPECT_EQ(gEditMode & kEditModeMask, uint32_t(kEditResize)) << mark->GetTypeId();
    }
    gEditMode = 0;
}

// ---- Systems --------------------------------------------------------------------------

// |: A B :| C on each staff of a system of three: only the last visible
// staff replays, once; the staffs before it move their later notes on by
// the length of the repeated stretch, so that the C of every staff starts
// together.  A hidden staff walks nothing and does not count.
TEST_F(RepeatsTest, InASystemOnlyTheLastVisibleStaffReplays) {
    struct sCase {
        const char *name;
        int hidden;  // template index hidden, -1 none
        std::vector<int32_t> starts;
    };
    const sCase cases[] = {
        {"none hidden", -1, {0, 0, 0, 480, 480, 480, 960, 1440, 1920, 1920, 1920}},
        {"first hidden", 0, {0, 0, 480, 480, 960, 1440, 1920, 1920}},
        {"middle hidden", 1, {0, 0, 480, 480, 960, 1440, 1920, 1920}},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        root = std::make_unique<ScoreObject>(window.get());
        root->SetPlayRepeats(1);
        auto *brace = new cMObjBrace;
        brace->SetPosition(0, 100);
        ASSERT_TRUE(root->InsertChild(brace));
        auto *third = new StaffObject;
        third->SetPosition(0, 250);
        ASSERT_TRUE(brace->InsertChild(third));
        std::vector<StaffObject *> staffs;
        for (uint16_t i = 0; i < brace->GetChildCount(); ++i)
            if (auto *staff = dynamic_cast<StaffObject *>(brace->GetChild(i))) staffs.push_back(staff);
        ASSERT_EQ(staffs.size(), 3u);
        for (StaffObject *staff : staffs) WriteOn(staff, "|: A B :| C");
        for (int i = 0; i < gStaffTemplates->Count(); ++i) gStaffTemplates->At(i)->visible = i == c.hidden ? 0 : 1;

        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
        std::vector<int32_t> starts;
        for (const std::string &n : player.Notes()) {
            int32_t pitch = 0, start = 0;
            std::istringstream(n) >> pitch >> start;
            starts.push_back(start);
        }
        std::sort(starts.begin(), starts.end());
        EXPECT_EQ(starts, c.starts);
    }
}

// ---- Ending brackets ----------------------------------------------------------------------

// The bracket a bar line holds after numbering; null without one.
RepeatDrawEnding *DrawnOn(cPObjPoint *bar) {
    auto *owner = dynamic_cast<cPObjOwnBase *>(bar);
    return owner ? dynamic_cast<RepeatDrawEnding *>(owner->FirstChildOfKind(RepeatDrawEnding::kClassId, 0)) : nullptr;
}

// |: A | 1. B :| C | D: the mark on the bar line after A opens the first
// ending, closed at the right repeat, and the measure after it is the
// second ending.
class EndingsTest : public RepeatsTest {
protected:
    void SetUp() override {
        RepeatsTest::SetUp();
        staff = Write("|: A | 1. B :| C | D");
        ASSERT_EQ(made.size(), 9u);
        mark = dynamic_cast<RepeatEnding12 *>(made[3]);
        ASSERT_NE(mark, nullptr);
        ASSERT_EQ(mark->FindOwner(0, 0), made[2]);
    }
    void Renumber() {
        ASSERT_NE(gDocumentFlags & kDocumentBarsChanged, 0u);
        root->UpdateBarNumbers();
    }

    StaffObject *staff = nullptr;
    RepeatEnding12 *mark = nullptr;
};

TEST_F(EndingsTest, NumberingLaysOutTheFirstAndSecondEnding) {
    Renumber();
    const int32_t b1 = made[2]->GetX(), right = made[5]->GetX(), b2 = made[7]->GetX();
    EXPECT_EQ(mark->GetKind(), kEndingMark);
    EXPECT_EQ(mark->GetX(), b1);
    EXPECT_EQ(mark->GetSizeWidth(), 1);
    const int32_t h = mark->GetSizeHeight();
    EXPECT_GT(h, 3);

    EXPECT_EQ(DrawnOn(made[0]), nullptr);
    EXPECT_EQ(DrawnOn(made[2]), nullptr);
    RepeatDrawEnding *first = DrawnOn(made[5]);
    RepeatDrawEnding *second = DrawnOn(made[7]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetKind(), kEndingFirstOnly);
    EXPECT_EQ(second->GetKind(), kEndingSecond);
    for (RepeatDrawEnding *drawn : {first, second}) {
        EXPECT_EQ(drawn->GetPartner(), mark);
        EXPECT_EQ(drawn->GetY(), mark->GetY());
        EXPECT_EQ(drawn->GetSizeHeight(), h);
        EXPECT_EQ(drawn->GetEditTarget(), mark);
    }
    EXPECT_EQ(first->GetX(), b1);
    EXPECT_EQ(first->GetSizeWidth(), right - b1 + 1);
    EXPECT_EQ(second->GetX(), right);
    EXPECT_EQ(second->GetSizeWidth(), b2 - right + 1);

    // Numbering again keeps one bracket per measure.
    gDocumentFlags |= kDocumentBarsChanged;
    Renumber();
    EXPECT_EQ(DrawnOn(made[5]), first);
    EXPECT_EQ(DrawnOn(made[7]), second);
    // Without the mark the brackets go at the next numbering.
    delete mark->Detach(0);
    Renumber();
    EXPECT_EQ(DrawnOn(made[5]), nullptr);
    EXPECT_EQ(DrawnOn(made[7]), nullptr);
}

// Kinds along a sequence of several measures, with and without a repeat
// closing it.
TEST_F(RepeatsTest, ALongerFirstEndingIsOpenedContinuedAndClosed) {
    Write("|: A | 1. B | C | D :| E | F");
    ASSERT_EQ(made.size(), 13u);
    root->UpdateBarNumbers();
    const int kinds[] = {DrawnOn(made[5]) ? DrawnOn(made[5])->GetKind() : -1,
                         DrawnOn(made[7]) ? DrawnOn(made[7])->GetKind() : -1,
                         DrawnOn(made[9]) ? DrawnOn(made[9])->GetKind() : -1,
                         DrawnOn(made[11]) ? DrawnOn(made[11])->GetKind() : -1};
    EXPECT_EQ(std::vector<int>(std::begin(kinds), std::end(kinds)),
              (std::vector<int>{kEndingFirstOpen, kEndingFirstMiddle, kEndingFirstLast, kEndingSecond}));
}

// Moving the mark, or any bracket of its sequence, moves every bracket
// after the next numbering; sideways nothing moves.
TEST_F(EndingsTest, MovingTheMarkUpMovesItsWholeSequence) {
    Renumber();
    const int32_t y = mark->GetY(), x = mark->GetX();
    mark->MoveBy(7, -10);
    EXPECT_EQ(mark->GetX(), x);
    Renumber();
    EXPECT_EQ(mark->GetY(), y - 10);
    EXPECT_EQ(DrawnOn(made[5])->GetY(), y - 10);
    EXPECT_EQ(DrawnOn(made[7])->GetY(), y - 10);

    DrawnOn(made[7])->MoveBy(0, 4);
    EXPECT_EQ(mark->GetY(), y - 6);
    Renumber();
    EXPECT_EQ(DrawnOn(made[5])->GetY(), y - 6);
}

// The record of an ending: the line object's, then the kind; a record that
// claims less than its fields is refused, and a drawn bracket's text line
// names no partner a reader could take.
TEST_F(RepeatsTest, AnEndingRecordKeepsItsKindAndRefusesOneTooShortForIt) {
    gFileVersion = 0x020C0500;  // a file of this program's time
    RepeatEnding12 mark(kEndingFirstLast);
    mark.SetPosition(120, 20);
    mark.SetSize(1, 12);
    cMemoryBinaryFile out(u"ending", "", cMemoryBinaryFile::kWrite);
    cPObjBase::sCmdFileSave save(&out);
    ASSERT_EQ(mark.SaveBinary(&save), 0);
    const std::string bytes = out.Bytes();
    ASSERT_EQ(bytes.size(), size_t(mark.DataSize()));

    cMemoryBinaryFile file(u"ending", bytes);
    RepeatEnding12 read;
    ASSERT_EQ(read.LoadBinary(&file, uint16_t(bytes.size())), 0);
    EXPECT_EQ(read.GetKind(), kEndingFirstLast);
    EXPECT_EQ(read.GetX(), 120);
    EXPECT_EQ(read.GetSizeHeight(), 12);

    cMemoryBinaryFile shortFile(u"short", bytes + "\x01\x02\x03\x04");
    RepeatEnding12 other;
    EXPECT_LT(other.LoadBinary(&shortFile, uint16_t(bytes.size() - 4)), 0);
    EXPECT_EQ(other.GetKind(), kEndingNone);
}

#if !defined(_WIN32)
TEST_F(EndingsTest, BracketsDrawTheirNumbersAndLines) {
    Renumber();
    const int32_t b1 = made[2]->GetX(), right = made[5]->GetX(), b2 = made[7]->GetX();
    const int32_t y = mark->GetY(), h = mark->GetSizeHeight();
    const struct {
        cPObjPoint *drawn;
        std::u16string text;
        std::vector<std::vector<int32_t>> args;
    } cases[] = {
        {mark, u"", {}},
        {DrawnOn(made[5]),
         u"1.",
         {{b1 + 3, y + h - 1}, {b1, y, b1, y + h - 1}, {b1, y, right - 2, y}, {right - 2, y, right - 2, y + h - 1}}},
        {DrawnOn(made[7]), u"2.", {{right + 6, y + h - 1}, {right + 3, y, right + 3, y + h - 1}, {right + 3, y, b2 - 3, y}}},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.drawn, nullptr);
        window->MoveTo(11, 12);
        window->ClearRecords();
        c.drawn->Draw();
        std::vector<std::vector<int32_t>> args;
        std::u16string text;
        for (const sDrawRecord &r : window->Records()) {
            if (r.op == "DrawChars") {
                text += r.text;
                args.push_back({r.args[0], r.args[1]});
            } else if (r.op == "DrawLine") {
                args.push_back(r.args);
            }
        }
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(args, c.args);
        // The pen is where it was.
        EXPECT_EQ(window->GetPenX(), 11);
        EXPECT_EQ(window->GetPenY(), 12);
    }
}

// A mark dropped on the staff's top line, over endings whose notes reach
// above the staff: each bracket and its number stand above the staff and
// above the notes, and the number leaves what lies behind it drawn.
TEST_F(EndingsTest, BracketsAndNumbersStandAboveTheStaffAndTheNotes) {
    const int32_t top = staff->GetY();
    // A high note with its stem up in each ending, beside B and C.
    std::vector<cPObjPoint *> notes{made[1], made[4], made[6], made[8]};
    notes.push_back(PutOn(staff, Note14Up::kClassId, made[4]->GetX() + 12, top - 9));
    notes.push_back(PutOn(staff, Note14Up::kClassId, made[6]->GetX() + 12, top - 6));
    for (const int32_t markY : {top + 1, top - 4, top - 60}) {
        SCOPED_TRACE(markY);
        mark->SetY(markY);
        gDocumentFlags |= kDocumentBarsChanged;
        Renumber();
        for (cPObjPoint *bar : {made[5], made[7]}) {
            RepeatDrawEnding *drawn = DrawnOn(bar);
            ASSERT_NE(drawn, nullptr);
            window->ClearRecords();
            drawn->Draw();
            int32_t labels = 0;
            for (const sDrawRecord &r : window->Records()) {
                // The lowest y the primitive reaches, across x0..x1.
                int32_t lowest = 0, x0 = 0, x1 = 0;
                if (r.op == "DrawChars") {
                    ++labels;
                    EXPECT_EQ(r.backgroundMode, 2) << "an opaque number blanks out what lies behind it";
                    // The text's box: its baseline at y, its cell above.
                    const int32_t w = window->GetTextWidth(r.text.c_str(), r.font);
                    const int32_t h = window->GetTextHeight(r.text.c_str(), r.font);
                    const cRectangl label(r.args[0], r.args[1] - h, w, h);
                    for (cPObjPoint *note : notes) {
                        const cRectangl box = *note->GetBounds();
                        const bool apart = label.Bottom() < box.Top() || box.Bottom() < label.Top() ||
                                           label.Right() < box.Left() || box.Right() < label.Left();
                        EXPECT_TRUE(apart) << "the number meets the note at " << note->GetX();
                    }
                    lowest = label.Bottom();
                    x0 = label.Left();
                    x1 = label.Right();
                } else if (r.op == "DrawLine") {
                    lowest = std::max(r.args[1], r.args[3]);
                    x0 = std::min(r.args[0], r.args[2]);
                    x1 = std::max(r.args[0], r.args[2]);
                } else {
                    continue;
                }
                EXPECT_LT(lowest, top) << r.op << " reaches the staff";
                for (cPObjPoint *note : notes) {
                    const cRectangl box = *note->GetBounds();
                    if (box.Right() < x0 || x1 < box.Left()) continue;
                    EXPECT_LT(lowest, box.Top()) << r.op << " reaches the note at " << note->GetX();
                }
            }
            EXPECT_EQ(labels, 1);
        }
    }
    // A mark placed high keeps its brackets where it put them.
    EXPECT_EQ(DrawnOn(made[5])->GetY(), top - 60);
}

// A Fine (or another mark) on a bar line of the second ending, at the
// ending's end, inside it or at its start, high or low over the staff: the
// bracket's lines and number pass above it, never through it.
TEST_F(EndingsTest, AMarkOnABarLineOfTheSecondEndingIsNotCrossedByItsBracket) {
    const int32_t top = staff->GetY();
    const struct {
        const char *where;
        int16_t classId;
        int barIndex;  // in made: 5 the second ending's start, 7 its end
        int32_t above;  // units above the staff's top line
    } cases[] = {{"Fine at the end", TextFine::kClassId, 7, 20},   {"Fine at the end, low", TextFine::kClassId, 7, 8},
                 {"Fine at the start", TextFine::kClassId, 5, 20}, {"DC al Fine at the end", TextDCFine::kClassId, 7, 14},
                 {"Coda at the end", Coda::kClassId, 7, 12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        mark->SetY(top - 4);
        cPObjPoint *sign = PutOn(staff, c.classId, made[size_t(c.barIndex)]->GetX(), top - c.above);
        ASSERT_NE(sign, nullptr);
        gDocumentFlags |= kDocumentBarsChanged;
        Renumber();
        RepeatDrawEnding *drawn = DrawnOn(made[7]);
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->GetKind(), kEndingSecond);
        const cRectangl box = *sign->GetBounds();
        window->ClearRecords();
        drawn->Draw();
        int32_t lines = 0;
        for (const sDrawRecord &r : window->Records()) {
            if (r.op != "DrawLine") continue;
            ++lines;
            const cRectangl line(std::min(r.args[0], r.args[2]), std::min(r.args[1], r.args[3]),
                                 std::abs(r.args[2] - r.args[0]) + 1, std::abs(r.args[3] - r.args[1]) + 1);
            const bool apart = line.Bottom() < box.Top() || box.Bottom() < line.Top() || line.Right() < box.Left() ||
                               box.Right() < line.Left();
            EXPECT_TRUE(apart) << "a line from (" << r.args[0] << ", " << r.args[1] << ") to (" << r.args[2] << ", "
                               << r.args[3] << ") crosses the mark";
        }
        EXPECT_EQ(lines, 2);
        delete sign->Detach(0);
    }
}

// A bracket read from a file has no partner and draws nothing until the
// bars are numbered; the score numbers them when it loads a file.
TEST_F(EndingsTest, ABracketReadFromAFileIsDrawnOnlyAfterNumbering) {
    Renumber();
    const std::u16string folder = test::MakeTempFolder("repeats");
    const std::u16string path = folder + u"endings.pmr";
    ASSERT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
    made.clear();
    ASSERT_GE(root->PointWindowObject::LoadFile(path.c_str()), 0);
    auto *loaded = dynamic_cast<cPObjOwnBase *>(root->GetChild(0));
    ASSERT_NE(loaded, nullptr);
    RepeatDrawEnding *drawn = DrawnOn(loaded->FirstChildOfKind(BarRightRepeat::kClassId, 0));
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->GetKind(), kEndingFirstOnly);
    EXPECT_EQ(drawn->GetPartner(), nullptr);
    window->ClearRecords();
    drawn->Draw();
    EXPECT_TRUE(window->Records().empty());

    ASSERT_GE(root->LoadFile(path.c_str()), 0);
    loaded = dynamic_cast<cPObjOwnBase *>(root->GetChild(0));
    drawn = DrawnOn(loaded->FirstChildOfKind(BarRightRepeat::kClassId, 0));
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(drawn->GetPartner(), nullptr);
    window->ClearRecords();
    drawn->Draw();
    EXPECT_FALSE(window->Records().empty());
    test::RemoveTree(folder);
}
#endif

}  // namespace
