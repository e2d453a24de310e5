// Format > Beams, Stems and Chords rearrange symbols, never what they play:
// on MIDI files opened as File > Open opens them (the proposal taken, a wide
// part split on two staffs) each command, and Format > Repeat of it, leaves
// the CSV export as it was, also after the score is saved and opened again
// in either form.  The files hold what dense real music holds: a note and a
// note of its place with an accidental in one column, a tied note under a
// beam that turns its stems, on one staff, on a system of staffs and on a
// keyboard part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/music_base.h"
#include "document/music_commands.h"
#include "foundation/text_util.h"
#include "midi/midi_file.h"
#include "platform/ini_file.h"
#include "platform/op_sys_base.h"
#include "staves/midi_import.h"
#include "tests/midi/real_files.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/percussion_settings.h"
#include "tests/test_support.h"

namespace format_commands_kept {

// Written pitches: five units a diatonic step from middle C, one more for a
// sharp.
constexpr int32_t kC2 = -70, kF2 = -55, kG2 = -50, kC3 = -35, kF3 = -20, kB3 = -5, kCs4 = 1, kD4 = 5, kEb4 = 9,
                  kE4 = 10, kF4 = 15, kFs4 = 16, kGb4 = 19, kG4 = 20, kA4 = 25, kB4 = 30, kC5 = 35, kD5 = 40, kE5 = 45,
                  kF5 = 50, kGb5 = 54, kG5 = 55, kA5 = 60, kB5 = 65, kC6 = 70;

struct sNote {
    int32_t pitch;
    uint32_t start;
    uint32_t duration;
};

// A track of a fixture file: its notes, the meter and the key it starts
// in (flats below 0).
struct sTrack {
    std::vector<sNote> notes;
    int32_t numerator = 4;
    int32_t key = 0;
};

// The music the commands met on real scores, each in a measure or two.
struct sShape {
    const char *name;
    int32_t numerator;
    int32_t key;
    std::vector<sNote> notes;
};

const sShape kShapes[] = {
    // Eighths in three flats, one of them beside a note of its place with
    // a flat (G and G flat struck together, the plain one first): the beam
    // takes the plain one, the flat one takes it out again, and turning a
    // stem puts a new note in the old one's place; in the second measure
    // the plain one opens a beam that gets no second note and goes again.
    // Put after the flat one, the plain G read its flat: with the stems
    // turned down first, the link that held it in the beam stood at the
    // beam's line below the heads, after the flat one, and the plain G went
    // back where its link stood.
    {"a note beside a note of its place with an accidental",
     4,
     -3,
     {{kC5, 0, 480},
      {kE4, 480, 240},
      {kG4, 720, 240},
      {kGb4, 720, 240},
      {kF4, 960, 240},
      {kA4, 1200, 240},
      {kB4, 1440, 480},
      {kC5, 1920, 960},
      {kG4, 2880, 240},
      {kGb4, 2880, 240},
      {kB4, 3120, 480},
      {kC5, 3600, 240}}},
    // Two notes of one place struck together, the plain one held over the
    // beat (a tie) and the other flat; and the same with the tied one
    // flat.  In a column the page sorts a holder by its own y: a turned
    // stem takes the tie's arc to the other side of its note, and a beam's
    // link stands at the beam's line, so that the holder came to sort
    // ahead of the accidental listed before it, which then reached the
    // other note (or no longer reached its own) after a save and reopen.
    {"a tied note beside a note of its place with an accidental",
     4,
     -3,
     {{kC5, 0, 480},
      {kG4, 480, 480},
      {kGb4, 480, 240},
      {kE4, 720, 240},
      {kGb4, 1200, 480},
      {kG4, 1200, 240},
      {kA4, 1440, 240},
      {kB4, 1680, 240},
      {kC5, 1920, 960},
      {kE4, 2880, 120},
      {kG4, 3000, 360},
      {kGb4, 3000, 120},
      {kF4, 3120, 240},
      {kC5, 3360, 480}}},
    // High notes in 2/4: a quarter tied to a sixteenth, a sixteenth and an
    // eighth.  The beam points its stems down by their place, the tie's end
    // keeps its note's stem up, and the sixteenth's head stood beyond the
    // beam line: the walk held on to an end an eighth after it, and the
    // next measure came a sixteenth early.
    {"a tied note under a beam that turns its stems",
     2,
     0,
     {{kG5, 0, 600}, {kA5, 600, 120}, {kB5, 720, 240}, {kC6, 960, 480}, {kA5, 1440, 480}, {kG5, 1920, 960}}},
    // Notes of five 32nds each, read as an eighth tied to a 32nd, and a
    // second struck together among them.  Beams leaves the second's two
    // eighths loose and beams the 32nd tied to its upper one with the next
    // notes, their stems kept up; a second Beams beams the other eighth with
    // the other 32nd.  Pointing that beam's stems by their place turned the
    // tie with it, and the tied 32nd under the first beam came to stand
    // with its head beyond that beam's line: the walk cut the next note
    // short, and the measure's last half note came an eighth early.
    {"a tie from a second into the other voice's beam",
     4,
     0,
     {{kC5, 0, 960},
      {kD5, 960, 300},
      {kD5, 1260, 300},
      {kE5, 1260, 300},
      {kD5, 1560, 300},
      {kC5, 1860, 60},
      {kB4, 1920, 960}}},
    // High chords of eighths under a held C, which stands again tied in
    // each chord, with a second, and G beside G flat at one place (the
    // plain one first).  Format > Chords then Beams points the stems down:
    // the chord puts the plain G's turned head on the stem's other side,
    // while the flat that holds its note turned it where it stood, ahead of
    // the plain G on their line, which then read the flat.  Beams, Stems
    // reversed then Chords: the beamed C turns up, the G's down, and the
    // chord carries each G's head to its stem's right: the flat one, sorted
    // into the chord where it stood, came ahead of the plain G already
    // carried there, which then read the flat.
    {"chords tied chord to chord under a beam, with a second and a flat",
     4,
     -3,
     {{kC6, 0, 720},
      {kG5, 0, 240},
      {kGb5, 0, 240},
      {kG5, 240, 240},
      {kGb5, 240, 240},
      {kF5, 480, 240},
      {kG5, 480, 240},
      {kA5, 720, 240},
      {kB5, 720, 240},
      {kC5, 960, 960},
      {kG5, 1920, 240},
      {kGb5, 1920, 240},
      {kC6, 1920, 480},
      {kE5, 2160, 240},
      {kC5, 2400, 480},
      {kC5, 2880, 960}}},
    // Low sixteenths in three flats: a note and a note of its line with a
    // natural struck together off the beat, the natural one held over the
    // beat (a tie), and the same with the tied one plain.  Chords puts
    // them in one chord, whose turned stems take the tie's arc to the
    // other side of its head: sorted by its arc, the tied note came ahead
    // of the other note of its line, which then read its natural (or lent
    // it its own), so that two notes sounded as one after a save and reopen.
    {"a tied note in a chord beside a note of its line, turned",
     4,
     -3,
     {{kC5, 0, 600},
      {kEb4, 600, 120},
      {kE4, 600, 480},
      {kG4, 1080, 120},
      {kE4, 1200, 120},
      {kEb4, 1200, 600},
      {kF4, 1800, 120},
      {kC5, 1920, 960},
      {kA4, 2880, 960}}},
    // Sixteenths a 32nd after the beat: E flat in two octaves struck with
    // a D held on (a sixteenth tied to a dotted one), the lower E written
    // plain, reading the upper one's flat.  Turned down, the stems put a
    // beam's line below the heads; the beam takes the upper E flat to the
    // D's tied end, and a chord of that column sorted the beam by its line
    // after the plain E, which then read no flat.
    {"an accidental reaching a note of its letter an octave below, beamed",
     4,
     0,
     {{kC5, 0, 480}, {kEb4, 540, 120}, {kE5 - 1, 540, 120}, {kD5, 540, 300}, {kC5, 960, 960}}},
    // A C sharp held through a measure of 3/4 in four sharps, over three
    // sixteenths on G sharp, one on each beat: read as a sixteenth tied to
    // a dotted eighth, again and again, the sixteenths in chords with the
    // G sharps.  Beams turns the stems down by their place: the first
    // chord's tie turned the C sharp of the next chord down before that
    // chord turned, which then kept its G sharp up as a voice of its own,
    // and the turn back left it so.  Reversed after that, that chord held
    // its stems and its tie with them, the beam went below, and the dotted
    // eighth after it, still up with its head above the beam's line, was
    // cut to a sixteenth: the last G sharp came an eighth early.
    {"a held note over short notes on the beats, tied chord to chord",
     3,
     4,
     {{kC5 + 1, 0, 1440},
      {kG4 + 1, 0, 120},
      {kG4 + 1, 480, 120},
      {kG4 + 1, 960, 120},
      {kE5, 1440, 120},
      {kB4, 1560, 360},
      {kE5, 1920, 960}}},
    // Low notes in four sharps: a sixteenth struck with a dotted eighth a
    // third below, which is held over the beat (a tie).  Stems reversed
    // turns both down, Chords puts them in one chord and Beams turns it up
    // again by its place: the plain note's head went to the stem's other
    // side while the tied one stayed, a head's width from it, and the walk
    // heard the tied note a sixteenth late.
    {"a tied note in a chord a third below a note, turned back",
     4,
     4,
     {{kC5, 0, 360}, {kE4, 360, 120}, {kCs4, 360, 360}, {kA4, 720, 240}, {kC5, 960, 960}, {kA4, 1920, 960}}},
    // A 32nd tied into a chord of sixteenths struck with it, in four
    // sharps.  Beams turns the tie's start and with it the tied note in
    // the chord, whose other heads went to the stem's other side: they
    // stood a head's width before the tied one, which then sounded after
    // them.
    {"a note tied into a chord, turned by the tie's start",
     4,
     4,
     {{kC5, 0, 960},
      {kA4, 960, 240},
      {kB4, 1200, 180},
      {kE4, 1380, 180},
      {kFs4, 1440, 120},
      {kA4, 1440, 120},
      {kB4, 1560, 360},
      {kC5, 1920, 960},
      {kA4, 2880, 960}}},
    // A low F held a dotted quarter in five flats, its octave struck a
    // sixteenth long an eighth later: left-hand music alone.  On a staff
    // the struck F stands in the column of a tied part of the held one; a
    // keyboard part holds both on the bass staff, under the right hand the
    // holder gives a shape that stands low (without it the import offered
    // no grand staff, and the shape was never tried there).
    {"a low note held while its octave is struck an eighth later", 4, -5, {{kF2, 0, 720}, {kF3, 240, 120}}},
    // A G sharp held over the bar line under an arpeggio of sixteenths
    // above it: read as a chain of tied notes, each in a chord with a note
    // of the arpeggio, under one beam.  Beams turns the stems by their
    // place and back: a tie begun at a chord's lower member turned its far
    // note in the next chord, and the turn back went through the first
    // member's ties only, so that the far note stayed turned and that
    // chord half turned.  Reversed after that, the chord read its members
    // as two voices and turned only itself, and the held note was cut short.
    {"a held note under an arpeggio, tied chord to chord",
     4,
     0,
     {{kG4 + 1, 1200, 1440}, {kE5, 1320, 120}, {kG5 + 1, 1440, 120}, {kB5, 1560, 120}}},
    // The same, each note of the chord struck a 32nd after the one below
    // and all released together, the lowest struck again later: a chain of
    // tied chords of two and three under one beam.
    {"notes struck one after another and held together",
     4,
     0,
     {{kG4, 420, 360}, {kD5, 480, 180}, {kG5, 540, 60}, {kB5, 600, 60}, {kG4, 900, 180}}},
};

// The holders the music stands in: a staff of its own, a staff of a
// system beside a second part, and a keyboard part split on two staffs.
enum class eHolder { kStaff, kSystem, kKeyboard };

struct sHolder {
    const char *name;
    eHolder kind;
};

const sHolder kHolders[] = {
    {"one staff", eHolder::kStaff},
    {"a system of staffs", eHolder::kSystem},
    {"a keyboard part", eHolder::kKeyboard},
};

// Where the last note of the notes ends.
uint32_t EndOf(const std::vector<sNote> &notes) {
    uint32_t end = 0;
    for (const sNote &n : notes) end = std::max(end, n.start + n.duration);
    return end;
}

// A bass under the shape: held notes, so that the part is wide enough to
// split and the system's second staff sounds beside it.
std::vector<sNote> BassUnder(const std::vector<sNote> &notes) {
    const uint32_t end = EndOf(notes);
    std::vector<sNote> bass;
    for (uint32_t at = 0; at < end; at += 960) bass.push_back({at % 1920 ? kG2 : kC2, at, 960});
    bass.push_back({kC3, end, 960});
    return bass;
}

// A right hand over a shape that stands low, held notes on the treble
// staff: a part that never reaches the G above middle C is no keyboard
// part to the import, which offers it no grand staff.  A shape that
// reaches it gets none.
std::vector<sNote> TrebleOver(const std::vector<sNote> &notes) {
    const bool low = std::all_of(notes.begin(), notes.end(), [](const sNote &n) { return n.pitch < kG4; });
    std::vector<sNote> treble;
    if (!low) return treble;
    for (uint32_t at = 0; at < EndOf(notes); at += 960) treble.push_back({at % 1920 ? kE5 : kC5, at, 960});
    return treble;
}

// A Format command as the menu sends it (below).
struct sCommand;

// The first line where two texts part, numbered from 1, with both sides:
// a whole piece's text form is too long to show.
std::string FirstDifference(const std::string &a, const std::string &b) {
    std::istringstream left(a), right(b);
    std::string l, r;
    for (int line = 1;; ++line) {
        const bool hasLeft = static_cast<bool>(std::getline(left, l));
        const bool hasRight = static_cast<bool>(std::getline(right, r));
        if (!hasLeft && !hasRight) return "no line differs";
        if (!hasLeft || !hasRight || l != r)
            return "line " + std::to_string(line) + ": saved  " + (hasLeft ? l : "(end)") + "\n  opened " +
                   (hasRight ? r : "(end)");
    }
}

class FormatCommandsKeepMusic : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        folder = test::MakeTempFolder("format_keeps_music");
    }
    void TearDown() override {
        test::RemoveTree(folder);
        test::ForgetPercussionSettings();
        StaffTest::TearDown();
    }

    std::u16string Write(const char *name, const std::vector<sTrack> &tracks) {
        const std::u16string path = folder + WidenAscii(name);
        cMidiFile file(path.c_str(), 480);
        for (const sTrack &t : tracks) {
            cMusicTrack *track = file.NewTrack();
            track->PutTimeSignature(t.numerator, 4, 24, 8);
            track->PutKeySignature(t.key, 0);
            for (const sNote &n : t.notes) track->PutNote(n.pitch, n.start, n.duration);
            track->PutEndOfTrack();
        }
        EXPECT_GT(file.Write(), 0);
        return path;
    }

    // The shape in the holder, written and opened as File > Open does with
    // the proposal taken.
    void OpenShapeIn(const sShape &shape, const sHolder &holder) {
        std::vector<sTrack> tracks{{shape.notes, shape.numerator, shape.key}};
        if (holder.kind == eHolder::kSystem) tracks.push_back({BassUnder(shape.notes), shape.numerator, shape.key});
        if (holder.kind == eHolder::kKeyboard)
            for (const std::vector<sNote> &hand : {BassUnder(shape.notes), TrebleOver(shape.notes)})
                tracks[0].notes.insert(tracks[0].notes.end(), hand.begin(), hand.end());
        const std::u16string path = Write("shape.mid", tracks);
        root = std::make_unique<ScoreObject>(window.get());
        cMidiImport import(path.c_str());
        const sMidiAnswer answer = import.Proposal();
        ASSERT_EQ(holder.kind == eHolder::kKeyboard, answer.split) << "a keyboard part is split where offered";
        ASSERT_EQ(root->LoadMidi(import, answer).result, 0);
    }

    // The score formatted as a user leaves it: lines in page order after
    // each command, the CSV as `played` right after each.
    void Format(std::initializer_list<const sCommand *> commands, const std::vector<std::string> &played);

    // Saved in both forms and opened from each: it plays as `played` did
    // and holds the symbols it was saved with, each list in the order it
    // was saved in.  Under ASSERT_NO_FATAL_FAILURE.
    void ExpectReopensWithItsSymbols(const std::u16string &name, const std::vector<std::string> &played) {
        SavedScore saved;
        ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, name, &saved));
        for (const std::u16string &path : {saved.text, saved.file}) {
            root->Clear(0);
            ASSERT_EQ(root->LoadFile(path.c_str()), 0);
            EXPECT_EQ(SortedCsvRows(), played) << "saved and opened";
            EXPECT_TRUE(Symbols() == saved.symbols) << "saved and opened from " << ToUtf8(path) << ":\n"
                                                    << FirstDifference(saved.symbols, Symbols());
        }
    }

    std::u16string folder;
};

// Format > Beams with the dialog's proposal in the meter the score starts
// in (two beats of a 4/4 or a 2/4 measure), and the three choices of
// Stems and Chords, each as the menu sends it.
struct sCommand {
    const char *name;
    std::function<void(ScoreObject &)> send;
};

void Beams(ScoreObject &score) {
    const uint16_t word = gMusicState.timeWord;
    const int32_t beats = word >> 8;
    const int32_t choice = beats > 3 ? (beats + 1) / 2 - 1 : beats - 1;
    cMusicBase::MakeBeams(&score, 479, 2, (kTicksPerWhole >> (word & 0xFF)) * (choice + 1), nullptr);
}

const sCommand kCommands[] = {
    {"Beams", Beams},
    {"Stems up", [](ScoreObject &s) { cMusicBase::SetStems(&s, 0, nullptr); }},
    {"Stems reversed", [](ScoreObject &s) { cMusicBase::SetStems(&s, 1, nullptr); }},
    {"Stems down", [](ScoreObject &s) { cMusicBase::SetStems(&s, 2, nullptr); }},
    {"Chords", [](ScoreObject &s) { cMusicBase::MakeChords(&s, nullptr); }},
};

void FormatCommandsKeepMusic::Format(std::initializer_list<const sCommand *> commands,
                                     const std::vector<std::string> &played) {
    for (const sCommand *command : commands) {
        command->send(*root);
        EXPECT_EQ(SortedCsvRows(), played) << "right after " << command->name;
        root->PutListsInOrder();
    }
}

// Each command, and the command followed by Format > Repeat, on each shape
// in each holder: the CSV export as before, after the command and after the
// score was saved and opened again in both forms.
TEST_F(FormatCommandsKeepMusic, EveryCommandAndItsRepeatKeepTheCsvOfDenseMusicInEveryHolder) {
    for (const sShape &shape : kShapes) {
        for (const sHolder &holder : kHolders) {
            for (const sCommand &command : kCommands) {
                for (const bool repeated : {false, true}) {
                    SCOPED_TRACE(testing::Message() << shape.name << ", " << holder.name << ", " << command.name
                                                    << (repeated ? " and Repeat" : ""));
                    ASSERT_NO_FATAL_FAILURE(OpenShapeIn(shape, holder));
                    const std::vector<std::string> played = SortedCsvRows();
                    ASSERT_GE(played.size(), shape.notes.size()) << "the score plays the shape's notes";
                    cPObjBase::SetLastCommand(nullptr);
                    command.send(*root);
                    if (repeated) {
                        ASSERT_NE(cPObjBase::GetLastCommand(), nullptr);
                        cPObjBase::SetRepeatCommand(cPObjBase::GetLastCommand());
                        root->RepeatCommand(EditSession());
                    }
                    EXPECT_EQ(SortedCsvRows(), played) << "right after the command";
                    SavedScore saved;
                    ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"formatted", &saved));
                    ASSERT_NO_FATAL_FAILURE(ExpectOpensAsSaved(saved, played));
                }
            }
        }
    }
}

// Two commands one after the other, as a user formats a score opened from
// a MIDI file: chords made before the beams are joined or the stems turned,
// and after.
struct sSequence {
    const char *name;
    std::vector<const sCommand *> commands;
};

const sSequence kSequences[] = {
    {"Chords then Beams", {&kCommands[4], &kCommands[0]}},
    {"Beams then Chords", {&kCommands[0], &kCommands[4]}},
    {"Beams twice", {&kCommands[0], &kCommands[0]}},
    {"Chords then Stems reversed", {&kCommands[4], &kCommands[2]}},
    {"Stems reversed then Chords", {&kCommands[2], &kCommands[4]}},
    {"Stems reversed then Beams", {&kCommands[2], &kCommands[0]}},
    {"Chords, Beams, then Stems reversed", {&kCommands[4], &kCommands[0], &kCommands[2]}},
    {"Chords, Stems reversed, then Beams", {&kCommands[4], &kCommands[2], &kCommands[0]}},
    {"Beams, Chords, then Stems reversed", {&kCommands[0], &kCommands[4], &kCommands[2]}},
    {"Stems reversed, Beams, then Chords", {&kCommands[2], &kCommands[0], &kCommands[4]}},
    {"Beams, Stems reversed, then Chords", {&kCommands[0], &kCommands[2], &kCommands[4]}},
    {"Stems reversed, Chords, then Beams", {&kCommands[2], &kCommands[4], &kCommands[0]}},
};

// Whether a beam of the score holds a chord.
bool BeamsAChord(cPObjOwnBase &owner) {
    for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
        cPObjPoint *child = owner.GetChild(i);
        cPObjOwnBase *inner = child ? AsOwner(child) : nullptr;
        if (!inner) continue;
        if ((child->GetTypeFlags(0) & kTypeBeam) && inner->FindLastOfKindDeep(cMusicBase::kChordTypeId, 0, 1))
            return true;
        if (BeamsAChord(*inner)) return true;
    }
    return false;
}

// Each sequence on each shape in each holder: the CSV as before after each
// command and after the score was saved and opened again in both forms;
// after Chords then Beams, the tied chords stand under a beam.
TEST_F(FormatCommandsKeepMusic, ChordsWithBeamsOrStemsInEitherOrderKeepTheCsvOfDenseMusicInEveryHolder) {
    for (const sShape &shape : kShapes) {
        for (const sHolder &holder : kHolders) {
            for (const sSequence &sequence : kSequences) {
                SCOPED_TRACE(testing::Message() << shape.name << ", " << holder.name << ", " << sequence.name);
                ASSERT_NO_FATAL_FAILURE(OpenShapeIn(shape, holder));
                const std::vector<std::string> played = SortedCsvRows();
                for (const sCommand *command : sequence.commands) {
                    command->send(*root);
                    EXPECT_EQ(SortedCsvRows(), played) << "right after " << command->name;
                    // As the window leaves a command that is done: every
                    // list in the page's order.
                    root->PutListsInOrder();
                }
                if (&shape == &kShapes[4] && &sequence == &kSequences[0]) {
                    EXPECT_TRUE(BeamsAChord(*root)) << "the chords stand under a beam";
                }
                SavedScore saved;
                ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"formatted", &saved));
                ASSERT_NO_FATAL_FAILURE(ExpectOpensAsSaved(saved, played));
            }
        }
    }
}

// A chord under a beam of eighths in 4/4: its two eighths stand tied over
// the bar line from a chord of 32nds, and the next note is a dotted eighth
// tied into a chord of sixteenths, beside a note of that chord a third or
// a line away (with an accidental or without), which is tied on in turn.
// The tied chord cannot turn its stems, so that Beams turns the beam's
// stems by their place and then back.  Mirrored, the same music stands low
// on the staff.  Written pitches: the tied note, its neighbour, the chord
// over the bar line, the first note of the tune and the way it goes on.
struct sTiedChordShape {
    const char *name;
    int32_t tied, beside, overBar, overBarToo, first;
    int32_t step;  // 5 a step up, -5 down
    bool beamed;
};

std::vector<sNote> TiedChordNotes(const sTiedChordShape &shape) {
    const int32_t first = shape.first, step = shape.step;
    std::vector<sNote> notes{{first, 0, 960}, {first + 2 * step, 960, 480}, {shape.overBar, 1860, 300},
                             {shape.overBarToo, 1860, 300}};
    if (shape.beamed) {
        notes.insert(notes.end(), {{shape.tied, 2160, 480}, {shape.beside, 2520, 360}, {first, 2880, 240},
                                   {first + step, 3120, 240}, {first + 2 * step, 3360, 480}});
    } else {
        // The chord a quarter, which no beam takes.
        notes.insert(notes.end(), {{shape.tied, 2160, 840}, {shape.beside, 2520, 480}, {first, 3000, 360},
                                   {first + 2 * step, 3360, 480}});
    }
    return notes;
}

const sTiedChordShape kTiedChordShapes[] = {
    {"high, a flat a third above, beamed", kG5, kB5 - 1, kF5, kD4, kC5, 5, true},
    {"high, a plain note a third above, beamed", kG5, kB5, kF5, kD4, kC5, 5, true},
    {"high, a flat on its line, beamed", kG5, kGb5, kF5, kD4, kC5, 5, true},
    {"high, a flat a third above, the chord a quarter", kG5, kB5 - 1, kF5, kD4, kC5, 5, false},
    {"high, a plain note a third above, the chord a quarter", kG5, kB5, kF5, kD4, kC5, 5, false},
    {"low, a flat a third below, beamed", kD4, kB3 - 1, kE4, kF5, kA4, -5, true},
    {"low, a plain note a third below, beamed", kD4, kB3, kE4, kF5, kA4, -5, true},
    {"low, a sharp on its line, beamed", kD4, kD4 + 1, kE4, kF5, kA4, -5, true},
};

// Each shape in each holder, its stems as opened and all turned down
// first, then Chords and Beams as a user formats an opened MIDI file: the
// CSV as before, and the score saved and opened again in both forms holds
// the symbols it was saved with, each list in the order it was saved in.
// Beams turned the stems by place and, where the tied chord could not
// turn, back with "reverse": a tie begun under the beam then took its arc
// to its note's other side, and its far end, a member of the chord, came
// to sort ahead of the neighbour above it in the chord's list, which a
// reopening read the other way about: the chord turned its stem over.
TEST_F(FormatCommandsKeepMusic, ChordsThenBeamsKeepTheListOfATiedChordThroughSaveAndOpen) {
    for (const sTiedChordShape &shape : kTiedChordShapes) {
        for (const sHolder &holder : kHolders) {
            for (const bool down : {false, true}) {
                SCOPED_TRACE(testing::Message() << shape.name << ", " << holder.name
                                                << (down ? ", stems down first" : ", stems as opened"));
                const sShape notes{shape.name, 4, 0, TiedChordNotes(shape)};
                ASSERT_NO_FATAL_FAILURE(OpenShapeIn(notes, holder));
                const std::vector<std::string> played = SortedCsvRows();
                if (down) Format({&kCommands[3]}, played);
                Format({&kCommands[4], &kCommands[0]}, played);
                ASSERT_NO_FATAL_FAILURE(ExpectReopensWithItsSymbols(u"tied_chord", played));
            }
        }
    }
}

// Two eighths of one line struck under a beamed eighth, the signs the key
// and the notes ask for on that line.  Beams takes the upper note and the
// next eighth, Stems reversed turns the beam's stems up and the two below
// down, and Chords puts the three in a chord whose stem carries the two
// heads to its other side.  A head carried there before the other came in
// stood behind it in the chord's list, and read the other's sign.  Written
// pitches: the two struck together, as the file lists them.
struct sLineOfTwoShape {
    const char *name;
    int32_t key;
    int32_t first, second;
};

const sLineOfTwoShape kLinesOfTwo[] = {
    {"a plain note and a flat, in three flats", -3, kG5, kGb5},
    {"a plain note and a sharp", 0, kF5, kF5 + 1},
    {"a sharp of the key and a natural, in two sharps", 2, kF5 + 1, kF5},
    {"a flat of the key and a natural, in three flats", -3, kA5 - 1, kA5},
    {"a flat and a sharp", 0, kG5 - 1, kG5 + 1},
};

TEST_F(FormatCommandsKeepMusic, BeamsStemsReversedThenChordsKeepTheSignsOfTwoNotesOfALine) {
    for (const sLineOfTwoShape &shape : kLinesOfTwo) {
        for (const sHolder &holder : kHolders) {
            SCOPED_TRACE(testing::Message() << shape.name << ", " << holder.name);
            const sShape notes{shape.name,
                               4,
                               shape.key,
                               {{kC6, 0, 240},
                                {shape.first, 0, 240},
                                {shape.second, 0, 240},
                                {kE5, 240, 240},
                                {kC5, 480, 480},
                                {kC5, 960, 960}}};
            ASSERT_NO_FATAL_FAILURE(OpenShapeIn(notes, holder));
            const std::vector<std::string> played = SortedCsvRows();
            Format({&kCommands[0], &kCommands[2], &kCommands[4]}, played);
            ASSERT_NO_FATAL_FAILURE(ExpectReopensWithItsSymbols(u"line_of_two", played));
        }
    }
}

// Chords of two and three notes, low on the staff (opened with their stems
// up) and high (down), with accidentals and without, standing alone or
// under a beam.  A chord's extent runs from the head its stem leaves to
// the far head: up from the lowest head where the stems point up, down
// from the highest where they point down, and its y is that first head,
// which the beam over it and its place in the staff's list read.  Stems
// up and Stems down turned the extent the other way from the heads: a
// chord of stems up held its extent as a chord of stems down does, its y
// on the top head, and kept it so in the file.  Written pitches: the
// chords' notes.
struct sChordStemShape {
    const char *name;
    int32_t key;
    std::vector<int32_t> pitches;
    bool beamed;
};

const sChordStemShape kChordStemShapes[] = {
    {"two notes, low", 0, {kE4, kG4}, false},
    {"two notes, high", 0, {kD5, kF5}, false},
    {"three notes, low", 0, {kD4, kF4, kA4}, false},
    {"three notes, high", 0, {kC5, kE5, kG5}, false},
    {"three notes with a sharp, low", 0, {kD4, kFs4, kA4}, false},
    {"two notes with a flat, high", -1, {kD5, kE5 - 1}, false},
    {"three notes with a flat and a sharp, high", 0, {kB4 - 1, kD5, kF5 + 1}, false},
    {"two eighths under a beam, low", 0, {kE4, kG4}, true},
    {"three eighths with a flat under a beam, high", 0, {kC5, kE5 - 1, kG5}, true},
    {"three eighths with a sharp under a beam, low", 0, {kD4, kFs4, kA4}, true},
};

// The chord twice and a note (each an eighth where the chords stand under
// a beam, else a quarter), then a whole note.
std::vector<sNote> ChordStemNotes(const sChordStemShape &shape) {
    const uint32_t step = shape.beamed ? 240 : 480;
    std::vector<sNote> notes;
    for (uint32_t at : {0u, step})
        for (int32_t pitch : shape.pitches) notes.push_back({pitch, at, step});
    notes.push_back({shape.pitches.front(), 2 * step, step});
    notes.push_back({kC5, 1920, 1920});
    return notes;
}

// Every chord of the owner and of its holders, deep.
void CollectChords(cPObjOwnBase &owner, std::vector<NoteChordObject *> &chords) {
    for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
        cPObjPoint *child = owner.GetChild(i);
        if (auto *chord = dynamic_cast<NoteChordObject *>(child)) chords.push_back(chord);
        if (cPObjOwnBase *inner = child ? AsOwner(child) : nullptr) CollectChords(*inner, chords);
    }
}

// Each chord whose stems all point one way holds its extent from the head
// its stem leaves: the chord Format > Chords makes of such notes.  Answers
// how many such chords it read.
size_t ExpectChordsExtendFromTheirStems(cPObjOwnBase &score, const std::string &when) {
    std::vector<NoteChordObject *> chords;
    CollectChords(score, chords);
    size_t read = 0;
    for (size_t i = 0; i < chords.size(); ++i) {
        NoteChordObject &chord = *chords[i];
        const uint16_t count = chord.GetChildCount();
        cMusicBase *top = count ? AsMusic(chord.GetChild(0)) : nullptr;
        cMusicBase *bottom = count ? AsMusic(chord.GetChild(uint16_t(count - 1))) : nullptr;
        if (!top || !bottom || top->IsStemUp() != bottom->IsStemUp()) continue;
        const bool up = top->IsStemUp();
        ++read;
        const int32_t from = up ? bottom->GetHeadY() : top->GetHeadY(), to = up ? top->GetHeadY() : bottom->GetHeadY();
        EXPECT_EQ(chord.GetY(), from) << when << ": chord " << i << (up ? ", stems up" : ", stems down");
        EXPECT_EQ(chord.GetSizeHeight(), to - from) << when << ": chord " << i << (up ? ", stems up" : ", stems down");
    }
    return read;
}

// Chords, Beams where the chords stand under a beam, then Stems up, down,
// up again and reversed: after each, each chord extends from its stem,
// and so it is saved and opened again in both forms, playing as before.
TEST_F(FormatCommandsKeepMusic, StemsUpAndDownTurnAChordsExtentWithItsStems) {
    const sCommand *const stems[] = {&kCommands[1], &kCommands[3], &kCommands[1], &kCommands[2]};
    for (const sChordStemShape &shape : kChordStemShapes) {
        for (const sHolder &holder : kHolders) {
            SCOPED_TRACE(testing::Message() << shape.name << ", " << holder.name);
            ASSERT_NO_FATAL_FAILURE(OpenShapeIn({shape.name, 4, shape.key, ChordStemNotes(shape)}, holder));
            const std::vector<std::string> played = SortedCsvRows();
            Format({&kCommands[4]}, played);
            ASSERT_GE(ExpectChordsExtendFromTheirStems(*root, "after Chords"), 2u) << "the columns are chords";
            if (shape.beamed) {
                Format({&kCommands[0]}, played);
                ASSERT_TRUE(BeamsAChord(*root)) << "the chords stand under a beam";
                EXPECT_GE(ExpectChordsExtendFromTheirStems(*root, "after Beams"), 2u);
            }
            for (const sCommand *command : stems) {
                const std::string after = std::string("after ") + command->name;
                Format({command}, played);
                EXPECT_GE(ExpectChordsExtendFromTheirStems(*root, after), 2u);
                SavedScore saved;
                ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"chord_stems", &saved));
                for (const std::u16string &path : {saved.text, saved.file}) {
                    auto opened = std::make_unique<ScoreObject>(window.get());
                    ASSERT_EQ(opened->LoadFile(path.c_str()), 0);
                    EXPECT_GE(ExpectChordsExtendFromTheirStems(*opened, "saved and opened " + after), 2u);
                }
            }
            ASSERT_NO_FATAL_FAILURE(ExpectReopensWithItsSymbols(u"chord_stems", played));
        }
    }
}

// Piano pieces from a public collection, kept outside the project (their
// licence does not let them in): the folder named by PELMORA_PIANO_FILES,
// else the shared fixtures of this machine.  They hold a tied note in a
// chord beside a note of its line with an accidental, chords under beams
// and ties across them.  Each is opened as File > Open opens it, and two or
// all three of Chords, Beams and Stems "Reverse all stems" follow one
// another, in every order, the lists put in page order between them as the
// window does: the CSV as before after each, and the score saved and opened
// again in both forms plays as before and holds the symbols it was saved
// with, each where it was saved, each list in the order it was saved in.
// Chords moved a tie's far note into its column after the tie had measured
// the way to it: the file kept a width one unit short, and a reopening
// measured another.  Chords then Beams left a chord of the Seasons with its
// members in an order that a reopening read the other way about.  A test
// for each piece: each takes a while under the sanitizers.
class FormatCommandsOnRealPianoPieces : public FormatCommandsKeepMusic,
                                        public testing::WithParamInterface<const char *> {};

// Every order of two of the commands, and every order of all three.
std::vector<std::vector<const sCommand *>> OrdersOfChordsBeamsAndReversedStems() {
    std::vector<const sCommand *> formats{&kCommands[0], &kCommands[2], &kCommands[4]};
    std::vector<std::vector<const sCommand *>> orders;
    do {
        orders.push_back({formats[0], formats[1]});
        orders.push_back(formats);
    } while (std::next_permutation(formats.begin(), formats.end()));
    return orders;
}

TEST_P(FormatCommandsOnRealPianoPieces, ChordsBeamsAndReversedStemsInEveryOrderKeepTheCsvAndTheSymbols) {
#if defined(_WIN32)
    GTEST_SKIP() << "the native run reads the piano pieces";
#endif
    namespace fs = std::filesystem;
    const char *setting = std::getenv("PELMORA_PIANO_FILES");
    const fs::path shelf = setting && *setting ? setting : "/work/shared/fixtures/wave8";
    const fs::path piece = shelf / (std::string("real-piano-") + GetParam() + ".mid");
    std::error_code ec;
    if (!fs::exists(shelf / "real-piano-claire_de_lune.mid", ec))
        GTEST_SKIP() << "no piano pieces under " << shelf.string();
    ASSERT_TRUE(fs::exists(piece, ec)) << piece.string();
    for (const std::vector<const sCommand *> &order : OrdersOfChordsBeamsAndReversedStems()) {
        testing::Message names;
        for (const sCommand *command : order) names << (command == order.front() ? "" : " then ") << command->name;
        SCOPED_TRACE(names);
        root = std::make_unique<ScoreObject>(window.get());
        cMidiImport import(FromUtf8(piece.string()).c_str());
        ASSERT_EQ(root->LoadMidi(import, import.Proposal()).result, 0);
        const std::vector<std::string> played = SortedCsvRows();
        for (const sCommand *command : order) Format({command}, played);
        ASSERT_NO_FATAL_FAILURE(ExpectReopensWithItsSymbols(u"piece", played));
    }
}

// Cuts of real pieces (the piano pieces, and a few example songs), each the
// few notes of a piece where a chain of the three commands once changed what
// it plays (a note held on by ties with a note struck under it, arpeggios
// held over a bar line).  Each cut keeps its notes where they stood in the
// piece, after empty measures, with the tempo marks and the track ends that
// decide where its lines fall: the fault needed the notes at those places
// on the page.
// What went wrong in them:
// - Reversing the stems turned a tie's far note, a member of the next chord,
//   before that chord turned its own; the chord then read its members as
//   two voices and turned only itself.
// - A chord holding a beam's first note, the far note of a tie from the note
//   before, read so too: the tie had turned the beam's first note alone, and
//   neither the beam nor its other notes turned.
// - Two notes held through a measure, read as chords tied chord to chord
//   where tempo marks part them, under a beam: Beams turned the stems by
//   their place and back through the ties of each chord's first member
//   only, and left the next chord half turned.
// - Setting the stems by their place, Beams also reached a member of the
//   next chord through a tie before that chord turned, and the chord read
//   its members as two voices and turned only itself.
// - A strum of a guitar part (four notes a few ticks apart, two of them tied
//   on): the chord of the tied ends stood at its stem, past a flat note of
//   its column that it did not take, whose flat then reached a tied note of
//   its letter.
// - Chords of a bass line under beams: Beams set the chords' stems by their
//   place and ran each chord's extent the other way from its stem, its y on
//   the far head, where the beams after it read it; they turned their stems
//   otherwise, a held note came apart in two and the notes after it sounded
//   a sixteenth late.
// - Two notes held over each other, the later one struck as the first is
//   tied on (read as two tie chains, the later chain under a beam that
//   begins at the first chain's end): setting the stems by their place,
//   Beams turned the later chain's third note through the tie begun at its
//   second, though the second stayed (only the tie from the chain's first
//   note, before the beam, turns it); the beam pointed its stems both ways,
//   and reversed after that, the turned note's head stood beyond the line
//   and the held note was cut short.
// - A note held on by a chain of ties begun before a beam, struck with a
//   note of each chord under it: setting the stems by their place, Beams
//   turned a chord's plain member while the member a tie's end holds could
//   not turn (the tie's start stood outside the beam), and the chord stood
//   half turned; Stems reversed then cut the held note short.
// - A guitar part's note tied over a line's end into a column with a flat
//   note an octave up reads that flat; with the stems reversed first, a
//   beam from the flat note put its line below the heads, after the tied
//   note, which then no longer read the flat.  Such a beam goes.
// - Such a beam goes rather than keep its stems as they were: left with
//   them up, a sharp note beamed with a note after a plain note of its
//   letter an octave down had its line taken below the heads by Stems
//   reversed, after the plain note, which then no longer read the sharp.
// - The tied note and the flat note an octave up stood in one chord when
//   Chords came after Beams: the chord sorts the beam's note at the beam's
//   line, and Stems reversed took the line below the heads, after the tied
//   note, which then no longer read the flat.  A beam's note stays beside a
//   chord that holds a note of its letter where one of them has a sign.
// - A bass line held on by ties through chords of two and three under two
//   beams: Beams set the first beam's stems by their place, and the tie from
//   its last note turned one member of the next beam's first chord alone.
//   That beam, set by its place in turn, read the chord as two voices and
//   turned only the chord; turned back, it left a later chord's heads a
//   head's width from its tied note, which then sounded a step late.  With
//   that chord turned whole, the next beam still turned back: a chord it
//   turned holds the far note of a tie whose start the first beam had
//   already turned, and Beams read that as a tie's note turned past a start
//   that could not turn.
// - A held note of a piano piece tied through a beam of chords into a chord
//   after the beam: that chord, half turned by the tie, turns whole with the
//   beam; the beam's stems turned back instead would leave its chords with
//   their heads apart.
// - A tie begun outside a beam that ends in a chord under it: reversing the
//   stems turned the beam, its chord put its notes in order, and the tie's
//   arc turned after that; the arc's end came to stand before a note of the
//   chord, and the score saved and opened again listed the chord otherwise.
// - A tie begun inside a beam turned one note of the next beam's first chord
//   alone, as in the bass line above, here in a piano piece: after Stems
//   reversed a note played a thirty-second early.
// - A bass line and a guitar part where Beams turned a tied note down and
//   Chords joined it, between two notes with stems up, into a chord of two
//   voices.  Stems reversed turned the tied note with its tie, and the
//   chord, asking its outer notes only, turned the others as one voice: the
//   tied note's head stood beyond the stem on the wrong side and sounded a
//   step late, and its tie broke.
// - A drum part's beam whose first note, its stem reversed, Chords put in a
//   chord with notes of other heads: the chord moved the beam onto its
//   stem and left the beam's line ending a step past the last stem, where
//   the score saved and opened again ends it.
// - A bass line whose beam begins on a tie's end: Stems reversed turned that
//   note with its tie first, and the beam laid its line by the note's turned
//   stem, past a head of a chord turned the other way; the walk heard the
//   chord an eighth long and the notes after it came late.
// - Two arpeggios of tied chords under a beam, whose ties begin at a chord
//   standing beside the beam's first note, a little right of it and so
//   after the beam in the staff's list: reversing the stems, a tie begun
//   at a note that ended one of those ties turned its far note alone, and
//   the next chord read its members as two voices and turned them back.
// - A bass part's held note tied on through a chord standing beside a
//   beam's first note into a chord under the beam: Stems reversed turned
//   that chord half (its tied member waits for the tie begun in the chord
//   beside the beam, later in the list), the beam laid its line over it,
//   and the chord, turned whole afterwards, had its heads beyond the line,
//   where the walk heard its notes held and the chords after it early.
//   A chain tied on through a chord that holds a beam's first note stops
//   there: that chord, of two voices once its tied member turned, keeps its
//   stems, and the beam's notes tied on from it keep theirs.
// Every order of two commands and of all three keeps the CSV, also after
// the score is saved and opened again in both forms.
TEST_F(FormatCommandsKeepMusic, EveryChainKeepsTheMusicOfCutsOfRealPianoPieces) {
    const char *const cuts[] = {"chain-cut-passepied.mid",            "chain-cut-claire-de-lune.mid",
                                "chain-cut-seasons-1.mid",            "chain-cut-seasons-2.mid",
                                "chain-cut-seasons-3.mid",            "chain-cut-tied-chord.mid",
                                "chain-cut-passepied-held-chord.mid", "chain-cut-claire-de-lune-2.mid",
                                "chain-cut-tied-chord-2.mid",         "chain-cut-strummed-chord.mid",
                                "chain-cut-seasons-4.mid",            "chain-cut-tie-chain-under-beam.mid",
                                "chain-cut-tied-chord-4.mid",         "chain-cut-tied-flat-under-beam.mid",
                                "chain-cut-sharp-note-beamed-over-its-octave.mid", "chain-cut-rock-groove-bass.mid",
                                "chain-cut-jazz-guitar-tie-into-beamed-chord.mid",
                                "chain-cut-claire-de-lune-3.mid",     "chain-cut-rock-groove.mid",
                                "chain-cut-seasons-5.mid",            "chain-cut-claire-de-lune-4.mid",
                                "chain-cut-voice-inside-chord.mid",   "chain-cut-voice-inside-chord-2.mid",
                                "chain-cut-drums-beam-in-chord.mid",  "chain-cut-rock-groove-tied-into-beam.mid",
                                "chain-cut-tie-chain-begun-beside-beam.mid",  "chain-cut-tie-chain-begun-beside-beam-2.mid",
                                "chain-cut-tie-chain-through-chord-beside-beam.mid",
                                "chain-cut-held-bass-tied-through-beamed-chord.mid"};
    for (const char *cut : cuts) {
        for (const std::vector<const sCommand *> &order : OrdersOfChordsBeamsAndReversedStems()) {
            testing::Message names;
            for (const sCommand *command : order) names << (command == order.front() ? "" : " then ") << command->name;
            SCOPED_TRACE(testing::Message() << cut << ", " << names);
            root = std::make_unique<ScoreObject>(window.get());
            const std::u16string path = test::SourcePath((std::string("tests/data/staves/") + cut).c_str());
            cMidiImport import(path.c_str());
            ASSERT_EQ(root->LoadMidi(import, import.Proposal()).result, 0);
            const std::vector<std::string> played = SortedCsvRows();
            ASSERT_GE(played.size(), 4u) << "the cut plays its notes, under the CSV's two lines of heading";
            for (const sCommand *command : order) Format({command}, played);
            ASSERT_NO_FATAL_FAILURE(ExpectReopensWithItsSymbols(u"cut", played));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, FormatCommandsOnRealPianoPieces,
                         testing::Values("claire_de_lune", "passepied", "tchaikovsky_seasons", "childrens_corner_3",
                                         "tied-chord-delete"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The example files of mma on this machine, a sample of them (the two
// whose beams once put a note after a note of its place with an accidental,
// and every ninth besides): each command keeps the CSV, also after the score
// is saved and opened again.
TEST_F(FormatCommandsKeepMusic, EveryCommandKeepsTheCsvOfTheMmaExamples) {
    namespace fs = std::filesystem;
    const std::vector<fs::path> all = test::FilesIn(test::kMmaExamples, {".mid"});
    if (all.empty()) GTEST_SKIP() << "no MIDI files under " << test::kMmaExamples << " (package mma): skipped";
    std::vector<fs::path> files;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string name = all[i].filename().string();
        if (i % 9 == 0 || name == "riffs.mid" || name == "frankie2.mid") files.push_back(all[i]);
    }
    for (const fs::path &file : files) {
        for (const sCommand &command : kCommands) {
            SCOPED_TRACE(testing::Message() << file.string() << ", " << command.name);
            root = std::make_unique<ScoreObject>(window.get());
            cMidiImport import(FromUtf8(file.string()).c_str());
            ASSERT_EQ(root->LoadMidi(import, import.Proposal()).result, 0);
            const std::vector<std::string> played = SortedCsvRows();
            command.send(*root);
            EXPECT_EQ(SortedCsvRows(), played) << "right after the command";
            SavedScore saved;
            ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"example", &saved));
            for (const std::u16string &path : {saved.text, saved.file}) {
                root->Clear(0);
                ASSERT_EQ(root->LoadFile(path.c_str()), 0);
                EXPECT_EQ(SortedCsvRows(), played) << "saved and opened";
            }
        }
    }
}

}  // namespace format_commands_kept
