// Edit > Delete and Edit > Cut taken back with one Ctrl+Z: the symbol or
// the block comes back whole, with everything around it (its accidental,
// dot, articulation, grace note, tie, beam, tuplet and chord), where it
// stood, so that the score plays, exports and saves as before the edit.
// Scores are built with the tools as a user builds them.
#include <gtest/gtest.h>

#include <cctype>
#include <algorithm>
#include <functional>
#include <iterator>
#include <ostream>
#include <tuple>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "notation/symbol_classes.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/tool_built_scores.h"

namespace {

using test::MusicInputTest;

class UndoWhole : public MusicInputTest {
protected:
    // ---- what the user does ----

    cPObjPoint *Note(int16_t tool, int32_t dx, int32_t step) { return Place(tool, StaffX(dx), StaffY(step)); }
    // The tool clicked onto the symbol's head.
    void On(int16_t tool, cPObjPoint *symbol) { Place(tool, symbol->GetX() + 2, symbol->GetY()); }
    // A two-ended tool pressed on the first note and dragged over the others.
    void Span(int16_t tool, const std::vector<cPObjPoint *> &notes) {
        test::cScoreHand(*score, *win).Drag(tool, notes);
        Deselect();
    }
    // A quarter clicked a line above the note, and Format > Chords joins
    // the column.
    void ChordUp(cPObjPoint *note) {
        Place(Note14::kClassId, note->GetX(), note->GetY() - staff->LineSpacing());
        win->OnChords();
        Deselect();
    }

    // ---- what the score holds and plays ----

    // The text form from its symbols on: the configuration names the file.
    std::string Text() {
        const std::string text = TextExport();
        const size_t at = text.find("[symbols]");
        return at == std::string::npos ? text : text.substr(at);
    }
    // Saved in each form and opened again: the same notes and symbols.
    void ExpectSavedAndReopenedAs(const std::string &csv, const std::string &text) {
        for (const bool asText : {false, true}) {
            SCOPED_TRACE(asText ? "text form" : "score file");
            const std::u16string path = folder + (asText ? u"saved.txt" : u"saved.pmr");
            if (asText) {
                gOpSys->SetScriptedFileAnswers({path});
                win->OnExportText();
            } else {
                ASSERT_EQ(win->SaveScore(path.c_str()), RC_OK);
            }
            OpenAgain(path);
            EXPECT_EQ(Csv(), csv);
            EXPECT_EQ(Tree(Text()), Tree(text));
        }
    }
    // The symbol picked, deleted with Edit > Delete and given back with one
    // Ctrl+Z: the score plays and reads as before, also saved and opened.
    void ExpectDeletedAndGivenBack(cPObjPoint *target) {
        Pick(target);
        const std::string csv = Csv(), text = Text();
        ASSERT_EQ(Command(kCmdDelete), RC_OK);
        ASSERT_NE(Text(), text) << "nothing was deleted";
        Undo();
        EXPECT_EQ(Csv(), csv);
        EXPECT_EQ(Text(), text);
        ExpectSavedAndReopenedAs(csv, text);
    }
};

// ---- Delete, then Ctrl+Z ---------------------------------------------------------

// What a note or rest can be: its value, dotted or not, alone, in a chord,
// or beside a note of another voice.
struct sKind {
    const char *name;
    int16_t tool;
    bool dotted;
    enum eHolder { kAlone, kChord, kTwoVoices } holder;
    bool rest;
};

// What stands around it.
enum class eAround {
    kNothing, kSharp, kFlat, kNatural, kDot, kTieToNext, kTieFromPrevious, kBeam, kTuplet, kArticulation,
    kGraceNote, kLyric
};
struct sAround {
    const char *name;
    eAround what;
    bool onRests;
};
const sAround kAround[] = {
    {"nothing", eAround::kNothing, true},
    {"a sharp", eAround::kSharp, false},
    {"a flat", eAround::kFlat, false},
    {"a natural", eAround::kNatural, false},
    {"a dot", eAround::kDot, true},
    {"a tie to the next note", eAround::kTieToNext, false},
    {"a tie from the note before", eAround::kTieFromPrevious, false},
    {"a beam", eAround::kBeam, false},
    {"a tuplet", eAround::kTuplet, false},
    {"an articulation", eAround::kArticulation, true},
    {"a grace note", eAround::kGraceNote, false},
    {"a lyric", eAround::kLyric, true},
};

std::vector<sKind> Kinds() {
    const struct {
        const char *name;
        int16_t note, rest;
    } values[] = {{"whole", Note11::kClassId, Rest11::kClassId},     {"half", Note12::kClassId, Rest12::kClassId},
                  {"quarter", Note14::kClassId, Rest14::kClassId},  {"eighth", Note18::kClassId, Rest18::kClassId},
                  {"16th", Note116::kClassId, Rest116::kClassId},   {"32nd", Note132::kClassId, Rest132::kClassId}};
    std::vector<sKind> kinds;
    for (const auto &v : values)
        for (const bool dotted : {false, true}) {
            kinds.push_back({v.name, v.note, dotted, sKind::kAlone, false});
            kinds.push_back({v.name, v.rest, dotted, sKind::kAlone, true});
        }
    kinds.push_back({"quarter", Note14::kClassId, false, sKind::kChord, false});
    kinds.push_back({"eighth", Note18::kClassId, true, sKind::kChord, false});
    kinds.push_back({"quarter", Note14::kClassId, false, sKind::kTwoVoices, false});
    kinds.push_back({"half", Note12::kClassId, true, sKind::kTwoVoices, false});
    return kinds;
}

std::string Named(const sKind &kind, const sAround &around) {
    std::string name = std::string(kind.dotted ? "dotted " : "") + kind.name + (kind.rest ? " rest" : " note");
    if (kind.holder == sKind::kChord) name += " in a chord";
    if (kind.holder == sKind::kTwoVoices) name += " beside a note of another voice";
    return name + " with " + around.name;
}

class UndoDeletion : public UndoWhole, public ::testing::WithParamInterface<sKind> {
protected:
    // Four symbols of the kind from left to right (the second one is the
    // one deleted), a bar line, and what the case puts around the second.
    cPObjPoint *Build(const sKind &kind, const sAround &around) {
        const int32_t steps[] = {3, 5, 4, 6};
        std::vector<cPObjPoint *> n;
        for (int32_t i = 0; i < 4; ++i) n.push_back(Note(kind.tool, 100 + 60 * i, kind.rest ? 4 : steps[i]));
        Note(Bar::kClassId, 350, 4);
        cPObjPoint *target = n[1];
        if (kind.dotted) On(ArticDotObject::kClassId, target);
        if (kind.holder == sKind::kChord) ChordUp(target);
        if (kind.holder == sKind::kTwoVoices) Place(Note12Up::kClassId, target->GetX(), StaffY(2));
        switch (around.what) {
        case eAround::kNothing: break;
        case eAround::kSharp: On(AccidSharpObject::kClassId, target); break;
        case eAround::kFlat: On(AccidFlatObject::kClassId, target); break;
        case eAround::kNatural: On(AccidNaturalObject::kClassId, target); break;
        case eAround::kDot: On(ArticDotObject::kClassId, target); break;
        case eAround::kTieToNext: Span(cTieBeg::kClassId, {target, n[2]}); break;
        case eAround::kTieFromPrevious: Span(cTieBeg::kClassId, {n[0], target}); break;
        case eAround::kBeam: Span(cBeam::kClassId, {n[0], target, n[2]}); break;
        case eAround::kTuplet: Span(cTupletBeg::kClassId, {n[0], target, n[2]}); break;
        case eAround::kArticulation: On(ArticStacattoObject::kClassId, target); break;
        case eAround::kGraceNote: On(cGraceNote::kClassId, target); break;
        case eAround::kLyric: score->EnterLyrics(u"one two three four"); break;
        }
        return target;
    }
};

TEST_P(UndoDeletion, OneCtrlZGivesBackTheDeletedSymbolWithEverythingAroundIt) {
    const sKind &kind = GetParam();
    for (const sAround &around : kAround) {
        if (kind.rest && !around.onRests) continue;
        SCOPED_TRACE(Named(kind, around));
        Fresh();
        cPObjPoint *target = Build(kind, around);
        ASSERT_NE(target, nullptr);
        ExpectDeletedAndGivenBack(target);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UndoDeletion, ::testing::ValuesIn(Kinds()),
                         [](const ::testing::TestParamInfo<sKind> &info) {
                             const sKind &k = info.param;
                             std::string name = std::to_string(info.index) + "_" + (k.dotted ? "dotted_" : "") +
                                                k.name + (k.rest ? "_rest" : "_note") +
                                                (k.holder == sKind::kChord       ? "_in_a_chord"
                                                 : k.holder == sKind::kTwoVoices ? "_beside_another_voice"
                                                                                 : "");
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// One note of a chord deleted: the other notes stay where they stood, in
// the tie, beam or tuplet the chord was in, and play as they did; only the
// deleted note's row goes.  Ctrl+Z gives the chord back whole.  A chord
// of two had come apart by its first member taking its place: the note
// that stayed left the tuplet and played at its full value, and the guard
// took the deletion back.
TEST_F(UndoWhole, DeletingOneNoteOfAChordLeavesTheOthersPlayingAsTheyDid) {
    const struct {
        const char *name;
        eAround what;
    } holders[] = {{"a tuplet", eAround::kTuplet}, {"a beam", eAround::kBeam}, {"a tie", eAround::kTieToNext}};
    const struct {
        const char *name;
        int32_t notes;
        int32_t deleted;  // from the top
    } chords[] = {{"the bottom of two", 2, 1}, {"the top of two", 2, 0},   {"the bottom of three", 3, 2},
                  {"the middle of three", 3, 1}, {"the top of three", 3, 0}};
    auto lines = [](const std::string &csv) {
        std::vector<std::string> rows = test::SplitLines(csv);
        rows.erase(rows.begin(), rows.begin() + std::min<size_t>(2, rows.size()));
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    for (const auto &holder : holders)
        for (const auto &chord : chords) {
            SCOPED_TRACE(std::string(chord.name) + " in " + holder.name);
            Fresh();
            std::vector<cPObjPoint *> n;
            for (int32_t i = 0; i < 4; ++i) n.push_back(Note(Note14::kClassId, 100 + 60 * i, 6 - i % 2));
            Note(Bar::kClassId, 350, 4);
            // The chord's notes put a line apart from the top down, below
            // the middle line (the lower voice, stems up), and the column
            // joined with Format > Chords.
            std::vector<cPObjPoint *> members{n[1]};
            for (int32_t k = 1; k < chord.notes; ++k)
                members.push_back(Place(Note14::kClassId, n[1]->GetX(), n[1]->GetY() + k * staff->LineSpacing()));
            win->OnChords();
            Deselect();
            ASSERT_EQ(members.back()->FindOwner(0, 0), members.front()->FindOwner(0, 0)) << "no chord";
            if (holder.what == eAround::kTuplet) Span(cTupletBeg::kClassId, {n[0], n[1], n[2]});
            if (holder.what == eAround::kBeam) Span(cBeam::kClassId, {n[0], n[1], n[2]});
            if (holder.what == eAround::kTieToNext) Span(cTieBeg::kClassId, {n[0], n[1]});
            const std::string csv = Csv(), text = Text();
            const std::vector<std::string> before = lines(csv);
            Pick(members[size_t(chord.deleted)]);
            ASSERT_EQ(Command(kCmdDelete), RC_OK);
            const std::vector<std::string> after = lines(Csv());
            std::vector<std::string> gone, came;
            std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
            std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(came));
            EXPECT_EQ(gone.size(), 1u) << "only the deleted note's row goes";
            EXPECT_EQ(came, std::vector<std::string>()) << "no other note plays otherwise";
            Undo();
            EXPECT_EQ(Csv(), csv);
            EXPECT_EQ(Text(), text);
        }
}

// The symbols that are no note or rest, deleted: the guard lets each go
// (it plays only what leaving it out plays: the notes after a signature or
// a clef read anew, a group's notes as notes of no group), nothing says the
// command was not done, and one Ctrl+Z gives the score back as it was.
TEST_F(UndoWhole, DeletingASymbolOfEveryOtherKindIsDoneAndOneCtrlZGivesItBack) {
    enum class eKind { kPlaced, kBeamBegin, kTieBegin, kTupletBegin };
    const struct {
        const char *name;
        eKind kind;
        int16_t tool;
        int32_t dx;
    } cases[] = {
        {"a bar line", eKind::kPlaced, Bar::kClassId, 190},
        {"a meter", eKind::kPlaced, Time34::kClassId, 70},
        {"a key signature", eKind::kPlaced, KeySig2Sharp::kClassId, 70},
        {"a clef in the line", eKind::kPlaced, ClefF::kClassId, 190},
        {"a beam's begin", eKind::kBeamBegin, 0, 0},
        {"a tie's begin", eKind::kTieBegin, 0, 0},
        {"a tuplet's begin", eKind::kTupletBegin, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        std::vector<cPObjPoint *> n;
        for (int32_t i = 0; i < 4; ++i) n.push_back(Note(Note18::kClassId, 100 + 60 * i, 5 - (i == 3)));
        On(AccidSharpObject::kClassId, n[2]);
        cPObjPoint *doomed = nullptr;
        if (c.kind == eKind::kPlaced) doomed = Note(c.tool, c.dx, 4);
        if (c.kind == eKind::kBeamBegin) Span(cBeam::kClassId, {n[0], n[1], n[2]});
        if (c.kind == eKind::kTieBegin) Span(cTieBeg::kClassId, {n[0], n[1]});
        if (c.kind == eKind::kTupletBegin) Span(cTupletBeg::kClassId, {n[0], n[1], n[2]});
        if (c.kind != eKind::kPlaced) doomed = n[0]->FindOwner(0, 0);
        ASSERT_NE(doomed, nullptr);
        ASSERT_NE(score->FindChild(doomed), nullptr);
        const std::string csv = Csv(), text = Text();
        test::LogCapture log("other_kinds");
        Deselect();
        EditSession().focus = doomed;
        ASSERT_EQ(Command(kCmdDelete), RC_OK);
        EXPECT_EQ(log.Text().find("was not done"), std::string::npos) << log.Text();
        ASSERT_NE(Text(), text) << "nothing was deleted";
        Undo();
        EXPECT_EQ(Csv(), csv);
        EXPECT_EQ(Text(), text);
    }
}

// A tie, or a slur, from the last note of a line to the first of the
// next line's staff.  That note, alone or with its sharp or its dot,
// deleted and given back with one Ctrl+Z, comes back in the group, whose
// begin stands on the line before, and plays as before: the tie was lost,
// its begin looking for its link's note in its own staff only, and the two
// notes played apart.  (Beams and tuplets take no note left of their
// first: their tools never reach over a line end.)
TEST_F(UndoWhole, ANoteTiedOrSlurredOverTheLineEndComesBackInTheGroup) {
    const struct {
        const char *name;
        int32_t step;  // of the next line's note: the pitch of the note before, or another
    } groups[] = {{"a tie", 5}, {"a slur", 3}};
    const struct {
        const char *name;
        bool sharp, dot;
    } attached[] = {{"alone", false, false}, {"with a sharp", true, false}, {"with a dot", false, true},
                    {"with a sharp and a dot", true, true}};
    for (const auto &g : groups)
        for (const auto &a : attached) {
            SCOPED_TRACE(std::string(g.name) + ", the note " + a.name);
            Fresh();
            const int32_t left = staff->GetContentLeft() - staff->GetX();
            Note(Note14::kClassId, left + 40, 4);
            cPObjPoint *last = Note(Note18::kClassId, left + 100, 5);
            // A staff dropped under the window's: the next line.
            Place(StaffObject::kClassId, staff->GetX() + 40, staff->GetBounds()->Bottom() + 60);
            cStaffBase *next = nullptr;
            for (uint16_t i = 0; i < score->GetChildSlots(); ++i)
                if (auto *s = dynamic_cast<cStaffBase *>(score->GetChild(i)); s && s != staff) next = s;
            ASSERT_NE(next, nullptr) << "no next line";
            auto onNext = [&](int32_t dx, int32_t step) {
                return Place(Note18::kClassId, next->GetContentLeft() + dx, next->GetY() + step * next->LineSpacing() / 2);
            };
            cPObjPoint *target = onNext(30, g.step);
            onNext(80, 6);
            if (a.dot) On(ArticDotObject::kClassId, target);
            if (a.sharp) On(AccidSharpObject::kClassId, target);
            Span(cTieBeg::kClassId, {last, target});
            bool linked = false;
            for (cPObjOwnBase *up = target->FindOwner(0, 0); up && up != next; up = up->FindOwner(0, 0))
                linked = linked || dynamic_cast<cDblEndLink *>(up);
            ASSERT_TRUE(linked) << "the group does not run on into the next line";
            ExpectDeletedAndGivenBack(target);
        }
}

// ---- Cut, then Ctrl+Z --------------------------------------------------------------

class UndoCut : public UndoWhole {
protected:
    // A measure on the staff: a sharp, a dotted note, a chord, beamed
    // eighths and a note tied to the first note of the next measure, which
    // the block leaves out.
    std::vector<cPObjPoint *> Measure(cStaffBase *on, int32_t dx) {
        auto put = [&](int16_t tool, int32_t x, int32_t step) {
            return Place(tool, on->GetContentLeft() + dx + x, on->GetY() + step * on->LineSpacing() / 2);
        };
        std::vector<cPObjPoint *> n;
        n.push_back(put(Note14::kClassId, 30, 5));
        On(AccidSharpObject::kClassId, n.back());
        n.push_back(put(Note14::kClassId, 70, 4));
        On(ArticDotObject::kClassId, n.back());
        ChordUp(n.back());
        n.push_back(put(Note18::kClassId, 110, 6));
        n.push_back(put(Note18::kClassId, 135, 5));
        Span(cBeam::kClassId, {n[2], n[3]});
        n.push_back(put(Note14::kClassId, 160, 3));
        put(Bar::kClassId, 190, 4);
        n.push_back(put(Note14::kClassId, 215, 3));
        Span(cTieBeg::kClassId, {n[4], n[5]});
        put(Note12::kClassId, 250, 4);
        return n;
    }
    // Cut with Ctrl+X; Edit > Undo is offered, and Ctrl+Z gives the score
    // back as it stood with the mark current again, also saved and opened.
    // (The copies on the block clipboard keep the serials of their ties, so
    // the counter the text form states moves on past them.)
    void ExpectCutTakenBack() {
        ASSERT_NE(EditSession().blockMark, nullptr);
        const std::string csv = Csv(), tree = Tree(Text());
        Key(24);
        ASSERT_NE(Csv(), csv) << "nothing was cut";
        Paint();
        EXPECT_TRUE(Enabled(kCmdUndo));
        Key(kKeyUndo);
        EXPECT_EQ(Csv(), csv);
        EXPECT_EQ(Tree(Text()), tree);
        ASSERT_NE(EditSession().blockMark, nullptr) << "the mark is current again";
        // The block is cut again from the score read back.
        Key(24);
        EXPECT_NE(Csv(), csv);
        Key(kKeyUndo);
        EXPECT_EQ(Csv(), csv);
        // Saving ends the block marks.
        ASSERT_EQ(Command(kCmdRemoveBlocks), RC_OK);
        ExpectSavedAndReopenedAs(csv, Text());
    }
};

TEST_F(UndoCut, CtrlZGivesBackABlockCutFromAStaff) {
    Measure(staff, 0);
    score->EnterLyrics(u"one two three four five six seven");
    MarkBlock(staff->GetContentLeft() + 10, staff->GetY() - 10, staff->GetContentLeft() + 180,
              staff->GetY() + 5 * staff->LineSpacing());
    ExpectCutTakenBack();
}

TEST_F(UndoCut, CtrlZGivesBackABlockCutFromASystemWithLyrics) {
    // A brace clicked below the window's staff makes a system of two.
    Place(cMObjBrace::kClassId, staff->GetX() + 40, staff->GetBounds()->Bottom() + 60);
    std::vector<cStaffBase *> system;
    for (uint16_t i = 0; i < score->GetChildSlots(); ++i)
        if (auto *brace = dynamic_cast<cMObjBrace *>(score->GetChild(i)))
            for (uint16_t k = 0; k < brace->GetChildSlots(); ++k)
                if (auto *s = dynamic_cast<cStaffBase *>(brace->GetChild(k))) system.push_back(s);
    ASSERT_GE(system.size(), 2u) << "no system";
    for (cStaffBase *s : system) Measure(s, 0);
    score->EnterLyrics(u"a b c d e f g\nla li lo lu le lay low");
    const int32_t left = system.front()->GetContentLeft();
    // Pressed just above the system's first staff, clear of the lyrics.
    MarkBlock(left + 10, system.front()->GetY() - 5, left + 180,
              system.back()->GetY() + 5 * system.back()->LineSpacing());
    ASSERT_NE(EditSession().blockMark, nullptr);
    EXPECT_GT(EditSession().blockMark->GetChildCount(), 1) << "the block covers the system's staffs";
    ExpectCutTakenBack();
}

// ---- Paste, then Ctrl+Z -------------------------------------------------------------

class PasteKeeps : public UndoWhole {
protected:
    using sRow = test::sCsvRow;
    static std::vector<sRow> Rows(const std::string &csv) { return test::CsvRows(csv); }
};

// A measure of a dotted note, two notes tied within it and a note tied
// across the bar line into the next measure, copied by a block over that
// measure and pasted into an empty measure: the pasted notes play their
// values, dots and ties as the block holds them.  The tie the block cut off
// at its edge does not come along as a tie to nothing, which would hold its
// note on for a continuation that never comes: the note plays its own
// value.  One Ctrl+Z takes the paste back.
TEST_F(PasteKeeps, APastedDottedAndTiedMeasurePlaysAsCopiedAndOneCtrlZTakesItBack) {
    const int32_t left = staff->GetContentLeft();
    auto put = [&](int16_t tool, int32_t dx, int32_t step) { return Note(tool, dx + left - StaffX(0), step); };
    On(ArticDotObject::kClassId, put(Note14::kClassId, 30, 5));
    cPObjPoint *tiedA = put(Note14::kClassId, 70, 4);
    cPObjPoint *tiedB = put(Note18::kClassId, 100, 4);
    Span(cTieBeg::kClassId, {tiedA, tiedB});
    cPObjPoint *across = put(Note14::kClassId, 130, 3);
    put(Bar::kClassId, 160, 4);
    cPObjPoint *after = put(Note18::kClassId, 185, 3);
    Span(cTieBeg::kClassId, {across, after});
    put(Note18::kClassId, 210, 6);
    put(Note12::kClassId, 235, 5);
    put(Note14::kClassId, 270, 4);
    put(Bar::kClassId, 300, 4);
    const std::vector<sRow> before = Rows(Csv());
    ASSERT_EQ(before.size(), 6u);

    MarkBlock(left + 10, staff->GetY() - 10, left + 155, staff->GetY() + 5 * staff->LineSpacing());
    Key(3);
    ASSERT_NE(gBlockClipboard, nullptr);
    MarkBlock(left + 320, staff->GetY() - 10, left + 470, staff->GetY() + 5 * staff->LineSpacing());
    const int32_t records = UndoRecords();
    const std::string text = Text();
    Key(22);
    ASSERT_EQ(UndoRecords(), records + 1) << "the paste is one step";

    // The third measure starts after two of 4/4.
    constexpr int32_t kMeasure = 1920, kOffset = 2 * kMeasure;
    std::vector<sRow> expected = before;
    for (const sRow &row : before) {
        if (row.start >= kMeasure) continue;
        // The note tied over the bar line keeps its written quarter.
        const int32_t duration = row.start + row.duration > kMeasure ? 480 : row.duration;
        expected.push_back({row.channel, row.pitch, row.start + kOffset, duration});
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Rows(Csv()), expected);
    // Every tie begin has its end: the one cut off stands as its note.
    const std::string pasted = Text();
    size_t begins = 0, ends = 0;
    for (size_t at = 0; (at = pasted.find("TieSlur  ", at)) != std::string::npos; ++at) ++begins;
    for (size_t at = 0; (at = pasted.find("Tied  ", at)) != std::string::npos; ++at) ++ends;
    EXPECT_EQ(begins, 3u);
    EXPECT_EQ(ends, 3u);

    Key(kKeyUndo);
    EXPECT_EQ(Rows(Csv()), before);
    EXPECT_EQ(Tree(Text()), Tree(text));
}


// ---- A chord tone deleted beside a tied tone -------------------------------------

// A tone of a chord whose other tone is tied in or out: deleted and given
// back, it comes back as it stood, tied to nothing, whatever tone of the
// chord before or after has its pitch.
struct sChordTie {
    const char *name;
    bool deleteTop;   // the top tone is deleted and the bottom one tied, or the other way
    bool tiedIn;      // the kept tone is tied from the chord before, or to the chord after
    bool sharp;       // the deleted tone carries a sharp
};

class UndoChordTone : public UndoWhole, public ::testing::WithParamInterface<sChordTie> {
protected:
    // The symbols the file holds, without the class defaults the tools set.
    static std::string Symbols(const std::string &text) {
        const size_t at = text.find("[file]");
        return at == std::string::npos ? text : text.substr(at);
    }
    // Three chords of two quarters each, two lines apart, and a bar line: the
    // kept tone of each placed first and tied in or out, then the other
    // tone put on and the column joined.  Returns the middle chord's other
    // tone.
    cPObjPoint *Build(const sChordTie &c) {
        const bool keptTop = !c.deleteTop;
        std::vector<cPObjPoint *> kept, other;
        for (int32_t i = 0; i < 3; ++i) kept.push_back(Note(Note14::kClassId, 100 + 60 * i, keptTop ? 3 : 7));
        Note(Bar::kClassId, 350, 4);
        if (c.tiedIn)
            Span(cTieBeg::kClassId, {kept[0], kept[1]});
        else
            Span(cTieBeg::kClassId, {kept[1], kept[2]});
        // Two lines apart: the other tone's head stands clear of the arc.
        const int32_t dy = (keptTop ? 2 : -2) * staff->LineSpacing();
        for (cPObjPoint *note : kept) {
            other.push_back(Place(Note14::kClassId, note->GetX(), note->GetY() + dy));
            win->OnChords();
            Deselect();
        }
        if (c.sharp) On(AccidSharpObject::kClassId, other[1]);
        return other[1];
    }
};

TEST_P(UndoChordTone, ADeletedChordToneBesideATiedOneComesBackUntied) {
    const sChordTie &c = GetParam();
    Fresh();
    cPObjPoint *target = Build(c);
    ASSERT_NE(target, nullptr);
    const std::string csv = Csv(), text = Text();
    ASSERT_NE(text.find("Tied "), std::string::npos) << "no tie was drawn";
    Pick(target);
    ASSERT_EQ(Command(kCmdDelete), RC_OK);
    ASSERT_NE(Text(), text) << "nothing was deleted";
    Undo();
    EXPECT_EQ(Csv(), csv);
    EXPECT_EQ(Symbols(Text()), Symbols(text));
}

const sChordTie kChordTies[] = {
    {"top_beside_tie_in", true, true, false},      {"top_beside_tie_out", true, false, false},
    {"bottom_beside_tie_in", false, true, false},  {"bottom_beside_tie_out", false, false, false},
    {"sharp_top_beside_tie_in", true, true, true}, {"sharp_top_beside_tie_out", true, false, true},
    {"sharp_bottom_beside_tie_in", false, true, true}, {"sharp_bottom_beside_tie_out", false, false, true},
};

INSTANTIATE_TEST_SUITE_P(EveryTone, UndoChordTone, ::testing::ValuesIn(kChordTies),
                         [](const ::testing::TestParamInfo<sChordTie> &info) { return std::string(info.param.name); });

}  // namespace
