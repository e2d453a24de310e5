// Notes typed into the score window: letters with Setup > Pitch from Text
// checked, digits of a note value with and without a note grid, and Escape.
// What the keys write is read back as the CSV export lists it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notation/attachments.h"
#include "tests/app/music_input_fixture.h"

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
