// Notes typed into the score window: letters with Setup > Pitch from Text
// checked, digits of a note value with and without a note grid, and Escape.
// What the keys write is read back as the CSV export lists it.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "midi/pitch.h"
#include "notation/attachments.h"
#include "staves/percussion_sets.h"
#include "staves/staff.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/percussion_settings.h"

namespace {

using test::MusicInputTest;
using test::sNote;

constexpr uint32_t kPitchFromText = 612;

class KeyEntryTest : public MusicInputTest {
protected:
    void TearDown() override {
        gMainMenu->UncheckCommand(kPitchFromText);
        MusicInputTest::TearDown();
    }
    // The mouse at the point, as the window and the document see it.
    void MouseAt(int32_t x, int32_t y) {
        win->SetMousePos(x, y);
        MoveTo(x, y, false);
    }
    void Type(const std::string &keys) {
        for (char c : keys) Key(uint16_t(uint8_t(c)));
    }
    static std::vector<int32_t> Pitches(const std::vector<sNote> &notes) {
        std::vector<int32_t> pitches;
        for (const sNote &n : notes) pitches.push_back(n.pitch);
        return pitches;
    }
    // Each written note's step (5 a step from middle C) and 1 more under a
    // sharp, in staff order.
    std::vector<int32_t> WrittenPitches() {
        std::vector<int32_t> pitches;
        for (cPObjPoint *symbol : StaffSymbols()) {
            cPObjPoint *note = symbol;
            int32_t alteration = 0;
            if (symbol->GetTypeId() == AccidSharpObject::kClassId) {
                auto *sharp = dynamic_cast<cPObjOwnBase *>(symbol);
                note = sharp && sharp->GetChildCount() == 1 ? sharp->GetChild(0) : nullptr;
                alteration = 1;
            }
            if (!note) continue;
            staff->RunContext(note->GetX(), kTypeClef, nullptr);
            pitches.push_back(5 * staff->StepAt(note->GetY(), 43) + alteration);
        }
        return pitches;
    }
    std::vector<cPObjPoint *> StaffSymbols() {
        std::vector<cPObjPoint *> symbols;
        for (uint16_t i = 0; i < staff->GetChildCount(); ++i)
            if (staff->GetChild(i)->GetTypeFlags(0) & kTypeNote) symbols.push_back(staff->GetChild(i));
        return symbols;
    }
};

// The key each letter's pitch is, a to z: what its note plays on any staff.
constexpr int32_t kLetterKeys[26] = {
    49, 54, 58, 63, 68, 50, 55, 59, 64, 64, 69, 51, 56,  // a..m
    60, 65, 70, 52, 57, 61, 66, 71, 71, 71, 53, 59, 62,  // n..z
};

// The staff a letter is typed over.
enum class eLetterStaff { kDrums, kDrumsInSystem, kTreble };

const char *LetterStaffName(eLetterStaff on) {
    switch (on) {
        case eLetterStaff::kDrums: return "a drum staff";
        case eLetterStaff::kDrumsInSystem: return "the drum staff of a system";
        default: return "a treble staff";
    }
}

// Letters typed over a staff of the drum part that Staff Setup gives the
// percussion channel: the notes play the letters' keys as drums.
class DrumLetterTest : public KeyEntryTest {
protected:
    void TearDown() override {
        // The drum part brought the program's drum set into the settings.
        test::ForgetPercussionSettings();
        KeyEntryTest::TearDown();
    }
    // The staff becomes one of a part on the percussion channel playing
    // the program's drum set, in the clef that part takes.
    static void MakeDrumStaff(StaffObject *on) {
        ASSERT_NE(gStaffTemplates, nullptr);
        auto *part = new cStaffBase::sTemplate(u"Drums");
        part->channel = 9;
        part->percussionSet = cPercussionSetup::AddDrumSet();
        gStaffTemplates->Append(part);
        cStaffBase::RebuildPercussionSets(gStaffTemplates);
        on->SetTemplateIndex(uint16_t(gStaffTemplates->Count() - 1));
        on->SetStartClef(on->ClefForPart(on->GetStartClef()));
        ASSERT_EQ(on->GetStartClef(), kPercussionClef1Id);
    }
    // The staff the letters go on: the window's own, made a drum staff, or
    // the second of a system clicked in below it.
    void PrepareStaff(eLetterStaff on) {
        if (on == eLetterStaff::kTreble) return;
        if (on == eLetterStaff::kDrumsInSystem) {
            Place(cMObjBrace::kClassId, StaffX(40), staff->GetBounds()->Bottom() + 60);
            auto *system = dynamic_cast<cMObjBrace *>(score->GetChild(score->GetChildCount() - 1));
            ASSERT_NE(system, nullptr);
            std::vector<StaffObject *> staffs;
            for (uint16_t i = 0; i < system->GetChildSlots(); ++i)
                if (auto *s = dynamic_cast<StaffObject *>(system->GetChild(i))) staffs.push_back(s);
            ASSERT_EQ(staffs.size(), 2u);
            staff = staffs[1];
        }
        ASSERT_NO_FATAL_FAILURE(MakeDrumStaff(staff));
    }
    // The note a staff member holds (a sharp or a dot owns its note).
    static MusicBitMapNote *HeldNote(cPObjPoint *symbol) {
        while (auto *owner = dynamic_cast<cPObjOwnBase *>(symbol))
            symbol = owner->GetChildCount() > 0 ? owner->GetChild(0) : nullptr;
        return dynamic_cast<MusicBitMapNote *>(symbol);
    }
    // Checks that the one symbol written stands where a note for the key
    // stands on the staff: on a drum staff the set's place and head for it,
    // with no sharp; elsewhere the letter's step, sharpened for a black key.
    void ExpectStandsForKey(bool drums, int32_t pitch, int32_t key) {
        const std::vector<cPObjPoint *> written = StaffSymbols();
        ASSERT_EQ(written.size(), 1u);
        MusicBitMapNote *note = HeldNote(written[0]);
        ASSERT_NE(note, nullptr);
        const bool sharp = written[0]->GetTypeId() == AccidSharpObject::kClassId;
        if (!drums) {
            const int32_t inOctave = key % 12;
            const bool black = inOctave == 1 || inOctave == 3 || inOctave == 6 || inOctave == 8 || inOctave == 10;
            EXPECT_EQ(sharp, black) << "a sharp only for a black key";
            EXPECT_EQ(WrittenPitches(), std::vector<int32_t>{pitch});
            return;
        }
        EXPECT_EQ(written[0], note) << "no sharp on a drum staff";
        const cPercussionSetup::sPlace place =
            cPercussionSetup::PlaceOfKey(key, cPercussionSetup::kDrumSetName, note->GetTypeId());
        const int32_t half = staff->LineSpacing() / 2;
        // Position 0 is the middle line, two line spacings under the top.
        EXPECT_EQ(note->GetY() - staff->GetY(), (4 - place.position) * half) << "the set's place for the key";
        EXPECT_EQ(NoteHeadKindOf(note->GetHeadTypeId()), NoteHeadKindOf(place.headClassId)) << "its head there";
    }
};

// Each letter on its own: the note plays the letter's key, stands where a
// note for that key stands, and Ctrl+Z takes it away again.
TEST_F(DrumLetterTest, EachLetterPlaysItsKeyWhereANoteForTheKeyStandsAndUndoTakesItAway) {
    // The window's staff is the treble staff before it becomes a drum staff.
    for (const eLetterStaff on : {eLetterStaff::kTreble, eLetterStaff::kDrums, eLetterStaff::kDrumsInSystem}) {
        ASSERT_NO_FATAL_FAILURE(PrepareStaff(on));
        gMainMenu->CheckCommand(kPitchFromText);
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            SCOPED_TRACE(std::string(LetterStaffName(on)) + ", letter " + letter);
            int32_t pitch = 0;
            ASSERT_TRUE(ScoreObject::LetterKeyPitch(int16_t(letter), pitch));
            const int32_t key = kLetterKeys[letter - 'a'];
            ASSERT_EQ(PitchToSemitone(pitch) + 60, key) << "the letter table";
            MouseAt(StaffX(40), StaffY(4));
            const int32_t records = UndoRecords();
            Type(std::string(1, letter));
            const std::vector<sNote> notes = Notes();
            EXPECT_EQ(notes.size(), 1u);
            if (notes.size() == 1) {
                EXPECT_EQ(notes[0].semitone + 60, key) << "the key played";
            }
            ExpectStandsForKey(on != eLetterStaff::kTreble, pitch, key);
            // Without a record of its own Ctrl+Z would take away the
            // system the staff is in.
            EXPECT_EQ(UndoRecords(), records + 1) << "kept for undo";
            if (UndoRecords() > records) {
                Undo();
                EXPECT_TRUE(StaffSymbols().empty()) << "undone";
                EXPECT_TRUE(Notes().empty()) << "undone";
            }
            // What an undo left behind goes, so that each letter starts on
            // an empty staff.
            for (cPObjPoint *left : StaffSymbols()) delete staff->RemoveChild(left);
        }
    }
}

// A note typed comes bare, under the sharp a letter gives it or as the dot
// that holds a dotted value: Ctrl+Z takes the note away with what holds it.
TEST_F(KeyEntryTest, CtrlZTakesATypedNoteAwayWithItsSharpOrDot) {
    struct sCase {
        const char *what;
        bool pitchFromText;
        char key;
    } cases[] = {
        {"a letter's bare note", true, 'n'},   {"a letter's sharp", true, 'a'},
        {"a digit's quarter", false, '4'},     {"a digit's dotted quarter", false, '5'},
        {"a digit's dotted eighth", false, '9'}, {"a digit's dotted sixteenth", false, '7'},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pitchFromText) {
            gMainMenu->CheckCommand(kPitchFromText);
        } else {
            gMainMenu->UncheckCommand(kPitchFromText);
        }
        MouseAt(StaffX(40), StaffY(8));
        const int32_t records = UndoRecords();
        Key(uint16_t(c.key));
        ASSERT_EQ(Notes().size(), 1u);
        EXPECT_EQ(UndoRecords(), records + 1) << "kept for undo";
        // Without a record of its own Ctrl+Z would undo an earlier edit.
        if (UndoRecords() > records) {
            Undo();
            EXPECT_EQ(staff->GetChildCount(), 0) << "nothing of it is left";
            EXPECT_TRUE(Notes().empty());
            EXPECT_EQ(UndoRecords(), records);
        }
        for (cPObjPoint *left : StaffSymbols()) delete staff->RemoveChild(left);
        Deselect();
    }
}

// A letter goes on the staff under the mouse wherever that staff stands: a
// staff of its own above or below a system, or a staff of the system.
TEST_F(KeyEntryTest, ALetterGoesOnTheStaffUnderTheMouseAboveInOrBelowASystem) {
    Place(cMObjBrace::kClassId, StaffX(40), staff->GetBounds()->Bottom() + 60);
    auto *system = dynamic_cast<cMObjBrace *>(score->GetChild(score->GetChildCount() - 1));
    ASSERT_NE(system, nullptr);
    Place(StaffObject::kClassId, StaffX(40), system->GetBounds()->Bottom() + 60);
    std::vector<std::pair<const char *, StaffObject *>> staffs = {{"the staff above", staff}};
    for (uint16_t i = 0; i < system->GetChildSlots(); ++i)
        if (auto *s = dynamic_cast<StaffObject *>(system->GetChild(i)))
            staffs.push_back({staffs.size() == 1 ? "the system's first staff" : "the system's second staff", s});
    auto *below = dynamic_cast<StaffObject *>(score->GetChild(score->GetChildCount() - 1));
    ASSERT_NE(below, nullptr);
    staffs.push_back({"the staff below", below});
    ASSERT_EQ(staffs.size(), 4u);
    gMainMenu->CheckCommand(kPitchFromText);
    for (const auto &[what, under] : staffs) {
        SCOPED_TRACE(what);
        MouseAt(under->GetX() + 40, under->GetY() + 2 * under->LineSpacing());
        Type("n");
        for (const auto &[otherWhat, other] : staffs) {
            std::vector<cPObjPoint *> notes;
            for (uint16_t i = 0; i < other->GetChildCount(); ++i)
                if (other->GetChild(i)->GetTypeFlags(0) & kTypeNote) notes.push_back(other->GetChild(i));
            EXPECT_EQ(notes.size(), other == under ? 1u : 0u) << otherWhat;
            for (cPObjPoint *note : notes) delete other->RemoveChild(note);
        }
    }
}

// The whole alphabet typed as one word over a drum staff: every note plays
// its letter's key, also after the black keys of the word.
TEST_F(DrumLetterTest, AWordOverADrumStaffPlaysEveryLettersKey) {
    for (const eLetterStaff on : {eLetterStaff::kDrums, eLetterStaff::kDrumsInSystem}) {
        SCOPED_TRACE(LetterStaffName(on));
        ASSERT_NO_FATAL_FAILURE(PrepareStaff(on));
        gMainMenu->CheckCommand(kPitchFromText);
        MouseAt(StaffX(40), StaffY(4));
        Type("abcdefghijklmnopqrstuvwxyz");
        std::vector<int32_t> played;
        for (const sNote &n : Notes()) played.push_back(n.semitone + 60);
        EXPECT_EQ(played, std::vector<int32_t>(std::begin(kLetterKeys), std::end(kLetterKeys)));
        for (cPObjPoint *left : StaffSymbols()) delete staff->RemoveChild(left);
    }
}

TEST_F(KeyEntryTest, WithPitchFromTextEveryLetterWritesItsPitchUpperCaseAsLower) {
    gMainMenu->CheckCommand(kPitchFromText);
    // Pitch values: 5 a step from middle C, a sharp one above its step.
    const std::vector<int32_t> table = {-34, -19, -9,  6,   21, -30, -15, -5,  10, 10, 25, -29, -14,
                                        0,   15,  26,  -25, -10, 1,  16,  30, 30,  30, -20, -5, 5};
    for (const std::string &word : {std::string("abcdefghijklmnopqrstuvwxyz"), std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ")}) {
        // The notes of the last word go.
        for (cPObjPoint *written : StaffSymbols()) delete staff->RemoveChild(written);
        ASSERT_TRUE(Notes().empty());
        MouseAt(StaffX(40), StaffY(4));
        Type(word);
        // The written pitches: the export would carry a sharp on through
        // the measure.
        EXPECT_EQ(WrittenPitches(), table) << word;
        const std::vector<sNote> notes = Notes();
        ASSERT_EQ(notes.size(), table.size());
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].start, int32_t(480 * i)) << word << " " << i;
            EXPECT_EQ(notes[i].duration, 480) << word << " " << i;
        }
    }
}

TEST_F(KeyEntryTest, CabWritesThreeSharpedQuartersTwentyFiveApartOrEighthsWithTheEighthTool) {
    gMainMenu->CheckCommand(kPitchFromText);
    MouseAt(StaffX(40), StaffY(4));
    Type("cab");
    // A sharp 3, C sharp 3, F sharp 3.
    const std::vector<sNote> quarters = {{-9, -2, 0, 480}, {-34, -11, 480, 480}, {-19, -6, 960, 480}};
    EXPECT_EQ(Notes(), quarters);
    const std::vector<cPObjPoint *> symbols = StaffSymbols();
    ASSERT_EQ(symbols.size(), 3u);
    for (size_t i = 0; i < symbols.size(); ++i) {
        EXPECT_EQ(symbols[i]->GetTypeId(), AccidSharpObject::kClassId) << i;
        auto *sharp = dynamic_cast<cPObjOwnBase *>(symbols[i]);
        ASSERT_NE(sharp, nullptr);
        ASSERT_EQ(sharp->GetChildCount(), 1) << i;
        EXPECT_EQ(sharp->GetChild(0)->GetX(), StaffX(40) + 25 * int32_t(i)) << i;
    }
    // The mouse went on after each note.
    EXPECT_EQ(win->GetMouseX(), StaffX(40) + 75);

    // With the eighth-note tool current the letters write eighths; an
    // unsharped letter writes a bare note.
    UseTool(Note18::kClassId);
    Type("h");
    const std::vector<cPObjPoint *> after = StaffSymbols();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[3]->GetTypeId(), Note18Up::kClassId);
    const std::vector<sNote> notes = Notes();
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[3], (sNote{-5, -1, 1440, 240}));
}

TEST_F(KeyEntryTest, LettersWriteNothingUncheckedOrWithoutAStaff) {
    MouseAt(StaffX(40), StaffY(4));
    Type("cab");
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(staff->GetChildCount(), 0);
    // Without a staff the letters go on to the document, which takes them
    // as nothing.
    gMainMenu->CheckCommand(kPitchFromText);
    delete score->RemoveChild(staff);
    staff = nullptr;
    ASSERT_EQ(score->GetChildCount(), 0);
    Type("cab");
    EXPECT_EQ(score->GetChildCount(), 0);
}

TEST_F(KeyEntryTest, LettersTypedIntoATextStayText) {
    gMainMenu->CheckCommand(kPitchFromText);
    // A music text placed above the staff is being typed into.
    UseTool(MusicText::kClassId);
    Click(StaffX(40), StaffY(-6));
    auto *text = dynamic_cast<TextObject *>(EditSession().focus);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->IsEdited());
    Type("cab");
    // The new text's placeholder is replaced by what is typed.
    EXPECT_EQ(test::S(text->GetText()), u"cab");
    EXPECT_TRUE(Notes().empty());
}

TEST_F(KeyEntryTest, ADigitPlacesTheNoteValueOfTheGridOrOfTheTable) {
    struct Case {
        int16_t grid;
        char digit;
        int32_t ticks;
    } cases[] = {
        {0, '3', 60},   {0, '1', 1920}, {0, '2', 960}, {0, '4', 480},  {0, '5', 720},
        {0, '6', 120},  {0, '7', 180},  {0, '8', 240}, {0, '9', 360},  {4, '3', 360},
        {4, '1', 120},  {3, '3', 720},  {2, '3', 1440},
        // Only 2, 3 and 4 are a grid; a file may hold anything else.
        {7, '3', 60},   {5, '3', 60},   {-1, '3', 60}, {1, '3', 60},   {32767, '6', 120},
    };
    for (const Case &c : cases) {
        gNoteGrid = c.grid;
        const size_t before = Notes().size();
        MouseAt(StaffX(40 + 30 * int32_t(before)), StaffY(8));
        Key(uint16_t(c.digit));
        const std::vector<sNote> notes = Notes();
        ASSERT_EQ(notes.size(), before + 1) << c.grid << " " << c.digit;
        EXPECT_EQ(notes.back().duration, c.ticks) << c.grid << " " << c.digit;
        EXPECT_EQ(notes.back().pitch, 10) << "E4, where the mouse was";
        EXPECT_EQ(EditSession().hover, nullptr) << "the mouse edit is over";
    }
    gNoteGrid = 0;
    // The digit 0 places nothing.
    const size_t count = Notes().size();
    Key(uint16_t('0'));
    EXPECT_EQ(Notes().size(), count);
}

TEST_F(KeyEntryTest, EscapeClearsTheSelection) {
    MouseAt(StaffX(40), StaffY(8));
    Key(uint16_t('4'));
    ASSERT_NE(EditSession().selected, nullptr);
    Key(27);
    EXPECT_EQ(EditSession().selected, nullptr);
    EXPECT_EQ(EditSession().focus, nullptr);
}

}  // namespace
