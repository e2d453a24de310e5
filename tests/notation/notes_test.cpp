// Notes away from a staff: the heads of each head kind, the class set-up of
// note heads, stem flipping, the note that spells a duration, the stored
// record (binary and text, with the heads and flags it may name), and the
// sound of a placed note.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/music_commands.h"
#include "foundation/ascii_file.h"
#include "midi/midi_track_base.h"
#include "tests/midi/memory_file.h"
#include "tests/notation/catalogue_fixture.h"
#include "tests/support/test_menu.h"

namespace {

// Exercises notes that stand alone or in a bare group, with the symbol catalogue built afresh in
// each set-up, because notes are made here by class id and many expected values are the defaults
// of the class. Head, flag and stem length are followed through direct setters, set-up records,
// stem flipping, and the binary and text forms. Shared state runs under it all: the prototypes,
// the file version and the edit mode belong to no single note. The sound tests at the end add a
// menu and a recording player, reached through two global pointers.
class NotesTest : public test::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        Build();
    }

    template <class T>
    static T *Make(int16_t id) {
        // The cast gives null when the class behind the id is not a T. Tests that loop over ids
        // assert on the result before using it.
        return dynamic_cast<T *>(cPObjBase::NewById(id));
    }

    // The note of the group standing at x.
    static MusicBitMapNote *NoteAtX(cPObjOwnBase *group, int32_t px) {
        // The first child at that x decides: if it is no note the answer is null, so the tests
        // give each child an x of its own. Looking notes up by place is needed because a stem flip
        // swaps the object and leaves old pointers useless.
        for (uint16_t i = 0; i < group->GetChildCount(); ++i)
            if (cPObjPoint *c = group->GetChild(i); c && c->GetX() == px) return dynamic_cast<MusicBitMapNote *>(c);
        return nullptr;
    }
};

// The head passed in gives just the kind, such as oval or diamond. The class then decides filled
// or open and the stem side, and the flip flag asks for the opposite side.
TEST_F(NotesTest, EachClassTakesTheHeadOfItsKind) {
    struct sCase {
        int16_t classId, head;
        bool flip;
        int16_t answer;
    };
    // Two rows traced: class 18 with head 55 gives 57, as 55 is an open diamond and 18 wants the
    // filled one for a stem up. Class 24 with 58 and the flip gives 58, since the flip turns the
    // stem-up eighth into a stem-down one. Whole notes (29) have no stem, so the flip changes
    // nothing there. Class 68 is no note and gets the same diamond as the whole note, 54.
    const sCase cases[] = {
        {25, 43, false, 43}, {25, 43, true, 44},  {26, 43, false, 44}, {26, 44, true, 43},
        {27, 43, false, 45}, {27, 43, true, 46},  {28, 45, false, 46}, {28, 46, true, 45},
        {29, 43, false, 29}, {29, 43, true, 29},  {17, 56, false, 56}, {18, 55, false, 57},
        {27, 57, false, 54}, {29, 54, false, 54}, {23, 50, false, 52}, {28, 53, false, 51},
        {29, 51, false, 50}, {21, 49, false, 48}, {27, 48, false, 45}, {29, 48, false, 48},
        {24, 58, true, 58},  {28, 59, false, 46}, {29, 59, false, 58}, {68, 56, false, 54},
        {25, 60, false, 43},  // a flag id counts as oval
    };
    for (const sCase &c : cases)
        EXPECT_EQ(MusicBitMapNote::ClassForHead(c.classId, c.head, c.flip), c.answer)
            << c.classId << " " << c.head << " " << c.flip;
}

// A score holds more notes than any other symbol, each in a block of its
// own, and every fresh page a load writes them into costs time: on 64-bit
// Windows a note fits six words, its small fields packed after the flag
// that says whether it was named.  Named or not, it answers as before.
TEST_F(NotesTest, ANoteFitsSixWordsAndStillAnswersItsClassName) {
    // Six words of eight bytes are the 48 below. With four-byte pointers the limits are not
    // checked.
    if (sizeof(void *) == 8) {
        EXPECT_LE(sizeof(Note14), 48u);
        EXPECT_LE(sizeof(Note14Up), 48u);
        EXPECT_LE(sizeof(Note12), 48u);
    }
    for (int16_t id : {Note14::kClassId, Note14Up::kClassId, Note11::kClassId, NoteFlag8::kClassId}) {
        cPObjPoint *prototype = cPObjBase::PrototypeById(id);
        ASSERT_NE(prototype, nullptr) << id;
        // A plain NewSameClass leaves the object unnamed, so it answers with the base name until
        // RefreshClassName is called. NewSameClassNamed, further down, gives the finished state in
        // one call.
        std::unique_ptr<cPObjPoint> bare(prototype->NewSameClass());
        ASSERT_NE(bare, nullptr) << id;
        EXPECT_EQ(std::u16string(bare->GetClassName()), u"cPObjBase") << id;
        bare->RefreshClassName();
        EXPECT_EQ(std::u16string(bare->GetClassName()), prototype->GetTypeName()) << id;
        std::unique_ptr<cPObjPoint> named(cPObjPoint::NewSameClassNamed(prototype));
        ASSERT_NE(named, nullptr) << id;
        EXPECT_EQ(std::u16string(named->GetClassName()), prototype->GetTypeName()) << id;
    }
}

// The set-up is written through the prototype of class 25 alone, yet it has to show in new notes
// of the other values and of both stem sides.
TEST_F(NotesTest, DiamondHeadsAsClassSetupReachNewNotesOfEveryValue) {
    auto *prototype = dynamic_cast<MusicBitMapNote *>(cPObjBase::PrototypeById(25));
    ASSERT_NE(prototype, nullptr);
    // Another family's record is refused and changes nothing.
    cMusicBase::sCmdStem stem;
    // The refusal is tested first, so that the record read next still has to show the class's own
    // head, 43.
    EXPECT_EQ(prototype->SetClassSetup(&stem), kFailed);

    // The caller owns the record it gets, hence the unique_ptr; the cast pointer below only
    // borrows it.
    std::unique_ptr<sCommandPrm> record(prototype->GetClassSetup(nullptr));
    auto *heads = dynamic_cast<cMusicBase::sCmdSetNoteHead *>(record.get());
    ASSERT_NE(heads, nullptr);
    EXPECT_EQ(heads->headGlyph, 43);
    EXPECT_EQ(heads->classId, 25);
    heads->headGlyph = 56;
    EXPECT_EQ(prototype->SetClassSetup(heads), 0);

    // One diamond, 56, becomes four different heads: 56 for filled notes with the stem down, 57
    // for filled ones with the stem up, 54 for the stem-down half and the whole note, and 55 for
    // the stem-up half.
    const std::pair<int16_t, int16_t> expected[] = {{25, 56}, {26, 57}, {23, 56}, {18, 57},
                                                    {27, 54}, {28, 55}, {29, 54}};
    for (const auto &[id, head] : expected) {
        std::unique_ptr<MusicBitMapNote> note(Make<MusicBitMapNote>(id));
        ASSERT_NE(note, nullptr) << id;
        EXPECT_EQ(note->GetHeadGlyph(), head) << id;
        // Both getters have to agree; a change that reached just one of them would be caught here.
        EXPECT_EQ(note->GetHeadTypeId(), head) << id;
    }
    // The glyph classes keep their heads.
    std::unique_ptr<MusicBitMapNote> glyph(Make<MusicBitMapNote>(43));
    // Id 43 lies outside the classes 17 to 29, so the diamond set-up must pass it by.
    EXPECT_EQ(glyph->GetHeadGlyph(), 43);
}

TEST_F(NotesTest, ObjectSetupSetsTheHeadAndBecomesTheRepeatCommand) {
    std::unique_ptr<MusicBitMapNote> note(Make<MusicBitMapNote>(26));
    // Unlike the class set-up, this record changes the one note it is applied to, and the head
    // named in it is stored as it stands.
    cMusicBase::sCmdSetNoteHead record(53, 26);
    EXPECT_EQ(note->SetObjectSetup(&record), 0);
    EXPECT_EQ(note->GetHeadGlyph(), 53);
    // The repeat command is read back by its type, so a record of another family left there would
    // make the cast null and stop the test.
    auto *kept = dynamic_cast<cMusicBase::sCmdSetNoteHead *>(cPObjBase::GetRepeatCommand());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->headGlyph, 53);
    cMusicBase::sCmdStem stem;
    EXPECT_EQ(note->SetObjectSetup(&stem), kFailed);
    EXPECT_EQ(note->GetHeadGlyph(), 53);
    // Without a score window the dialog never opens.
    cPObjBase::SetCurrentWindow(nullptr);
    // 0 is also what a cancelled dialog answers, so a caller can't tell the two cases apart by
    // this value.
    EXPECT_EQ(note->Setup(&record), 0);
}

TEST_F(NotesTest, ReversingAStemDownEighthMakesItsStemUpTwin) {
    // The three children cover the three outcomes: a note that is replaced, one without a stem,
    // and one that already points the right way.
    auto *group = new cPObjGroup;
    auto *eighth = Make<MusicBitMapNote>(23);
    eighth->SetPosition(40, 60);
    auto *whole = Make<MusicBitMapNote>(29);
    whole->SetPosition(80, 60);
    auto *quarterUp = Make<MusicBitMapNote>(26);
    quarterUp->SetPosition(120, 60);
    ASSERT_TRUE(group->InsertChild(eighth));
    ASSERT_TRUE(group->InsertChild(whole));
    ASSERT_TRUE(group->InsertChild(quarterUp));

    // The record's number picks the action: 0 turns stems up, 1 reverses them and 2 turns them
    // down.
    cMusicBase::sCmdStem reverse(1);
    EXPECT_EQ(eighth->OnSetStem(&reverse), 0);  // eighth is gone now
    EXPECT_EQ(whole->OnSetStem(&reverse), 0);
    cMusicBase::sCmdStem allUp(0);
    EXPECT_EQ(quarterUp->OnSetStem(&allUp), 0);  // already up: stays

    // Still three: the twin takes the place of the old note and is not added beside it.
    ASSERT_EQ(group->GetChildCount(), 3);
    auto *twin = NoteAtX(group, 40);
    // The twin is found by x because the pointer to the old eighth must not be used any more.
    // Class 23 has become 24, head 43 is 44, flag 60 is 61, and the stem length changes its sign
    // from 20 to -20, while the position stays.
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetTypeId(), 24);
    EXPECT_EQ(twin->GetHeadGlyph(), 44);
    EXPECT_EQ(twin->GetFlagGlyph(), 61);
    EXPECT_EQ(twin->GetStemLength(), -20);
    EXPECT_TRUE(twin->IsStemUp());
    EXPECT_EQ(twin->GetY(), 60);
    EXPECT_EQ(whole->GetTypeId(), 29);
    // A whole note accepts the command with 0 but keeps its class and its stem length of 0.
    EXPECT_EQ(whole->GetStemLength(), 0);
    EXPECT_EQ(quarterUp->GetTypeId(), 26);

    // All down turns the twin back, with a diamond head kept diamond.
    twin->SetHeadGlyph(57);
    cMusicBase::sCmdStem allDown(2);
    EXPECT_EQ(twin->OnSetStem(&allDown), 0);
    // This flip replaces the twin in turn, so from here on that pointer is stale as well.
    auto *back = NoteAtX(group, 40);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTypeId(), 23);
    EXPECT_EQ(back->GetHeadGlyph(), 56);
    EXPECT_EQ(back->GetFlagGlyph(), 60);
    EXPECT_EQ(back->GetStemLength(), 20);
    // The test frees the group alone and not the notes given to it. Deleting a child separately
    // while the group still holds it would free it twice.
    delete group;

    // A note without an owner is left alone.
    std::unique_ptr<MusicBitMapNote> loose(Make<MusicBitMapNote>(23));
    // The answer is 0 although nothing was flipped, so success here does not mean that a twin was
    // made.
    EXPECT_EQ(loose->OnSetStem(&reverse), 0);
    EXPECT_EQ(loose->GetStemLength(), 20);
}

TEST_F(NotesTest, NoteForDurationSpellsTheLongestValue) {
    struct sCase {
        int32_t ticks;
        int16_t holder;  // 0: the note itself
        int16_t note;
    };
    // A quarter is 480 ticks. 720 is 480 and a half, so a note of class 26 sits in a holder of
    // class 30; 840 is 480 times 1.75 and takes holder 31. 600 fits neither, so the plain 480 note
    // answers and the other 120 ticks are dropped. Values below 30, even negative ones, give the
    // shortest note, 18, and those above 1920 stay at the whole note, 29.
    const sCase cases[] = {
        {-5, 0, 18},    {10, 0, 18},    {30, 0, 18},    {45, 30, 18},   {60, 0, 20},   {90, 30, 20},
        {120, 0, 22},   {240, 0, 24},   {480, 0, 26},   {600, 0, 26},  {720, 30, 26}, {840, 31, 26},
        {960, 0, 28},   {1440, 30, 28}, {1920, 0, 29},  {3840, 0, 29}, {15360, 0, 29}, {15361, 0, 29},
        {1000000, 0, 29},
    };
    for (const sCase &c : cases) {
        std::unique_ptr<cPObjPoint> made(cMusicBase::NoteForDuration(c.ticks));
        ASSERT_NE(made, nullptr) << c.ticks;
        cPObjPoint *note = made.get();
        // When a holder comes back, the note is found inside it. Only the outer object is owned
        // here; the inner note is borrowed and must not be freed separately.
        if (c.holder) {
            EXPECT_EQ(made->GetTypeId(), c.holder) << c.ticks;
            auto *dot = dynamic_cast<SingleOwnerObject *>(made.get());
            ASSERT_NE(dot, nullptr) << c.ticks;
            note = dot->GetAttached();
            ASSERT_NE(note, nullptr) << c.ticks;
            // The link has to work in both directions: the holder knows its note, and the note
            // finds the holder as its owner.
            EXPECT_EQ(note->FindOwner(0, 0), dot);
        }
        EXPECT_EQ(note->GetTypeId(), c.note) << c.ticks;
    }
}

TEST_F(NotesTest, AwayFromAStaffANoteSoundsMiddleC) {
    std::unique_ptr<MusicBitMapNote> note(Make<MusicBitMapNote>(25));
    // The height is far from zero on purpose: without a staff to measure against it must not
    // affect the pitch.
    note->SetPosition(10, -300);
    EXPECT_EQ(note->GetMidiPitch().value, 0);
}

// ---- the font note ----

// A font note keeps its glyph value, and the place it stood when made is
// where it is drawn, however it moves after.  A copy is made from the head
// and glyph value of the note asked; the rest is the class's.
TEST_F(NotesTest, AFontNoteCopiesItsHeadAndGlyphValueAndDrawsWhereItWasMade) {
    auto *prototype = dynamic_cast<MusicFontNote *>(cPObjBase::PrototypeById(47));
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->GetGlyphValue(), 0);
    EXPECT_EQ(prototype->GetHeadGlyph(), 43);

    // Made first and moved after, so the drawing place stays at 0, 0 while GetX follows the move
    // to 30.
    std::unique_ptr<MusicFontNote> made(new MusicFontNote(56, 0xD118));
    made->SetFlagGlyph(60);
    made->SetStemLength(-7);
    made->SetPosition(30, 40);
    EXPECT_EQ(made->GetGlyphValue(), 0xD118);
    EXPECT_EQ(made->GetHeadGlyph(), 56);
    EXPECT_EQ(made->GetDrawX(), 0);
    EXPECT_EQ(made->GetDrawY(), 0);
    EXPECT_EQ(made->GetX(), 30);

    std::unique_ptr<cPObjPoint> copy(cPObjPoint::NewSameClassNamed(made.get()));
    auto *font = dynamic_cast<MusicFontNote *>(copy.get());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetGlyphValue(), 0xD118);
    EXPECT_EQ(font->GetHeadGlyph(), 56);
    // The source had flag 60 and stem -7. The copy shows 0 and 20 instead, which proves that these
    // two fields are not carried over.
    EXPECT_EQ(font->GetFlagGlyph(), 0);
    EXPECT_EQ(font->GetStemLength(), 20);
    EXPECT_EQ(font->GetDrawX(), 0);
    EXPECT_EQ(font->GetDrawY(), 0);
}

// ---- storage ----

TEST_F(NotesTest, TheBinaryRecordCarriesHeadFlagAndStemFromVersion2_12_2) {
    // The version holds one part per byte: 0x02, 0x0C, 0x02 and 0x00 read as 2.12.2.
    gFileVersion = 0x20C0200;
    std::unique_ptr<MusicBitMapNote> note(Make<MusicBitMapNote>(24));
    note->SetPosition(30, 70);
    note->SetHeadGlyph(57);
    note->SetStemLength(-26);
    test::cMemoryFile out({}, cBinaryFileBase::kWrite);
    cPObjBase::sCmdFileSave save(&out);
    ASSERT_EQ(note->SaveBinary(&save), 0);
    const std::string bytes = out.Bytes();
    ASSERT_EQ(bytes.size(), note->DataSize());
    // The note's own eight bytes come first, low byte first: 0x0039 is head 57, 0x003D is flag 61,
    // and 0xFFFFFFE6 is stem -26. The length 8 is passed because the text holds zero bytes, at
    // which a plain C string would end.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x39\x00\x3D\x00\xE6\xFF\xFF\xFF", 8));

    std::unique_ptr<MusicBitMapNote> back(Make<MusicBitMapNote>(24));
    test::cMemoryFile in(bytes);
    ASSERT_EQ(back->LoadBinary(&in, uint16_t(bytes.size())), 0);
    EXPECT_EQ(back->GetHeadGlyph(), 57);
    EXPECT_EQ(back->GetFlagGlyph(), 61);
    EXPECT_EQ(back->GetStemLength(), -26);
    EXPECT_EQ(back->GetX(), 30);
    EXPECT_EQ(back->GetY(), 70);

    // A record cut short fails.
    for (size_t cut : {size_t(0), size_t(3), size_t(7)}) {
        // The cuts fall before the head, inside the flag and inside the stem length, so each one
        // breaks off within the first eight bytes.
        test::cMemoryFile shortIn(bytes.substr(0, cut));
        EXPECT_EQ(back->LoadBinary(&shortIn, 0), kFailed) << cut;
    }

    // Heads and flags outside the pictures of notes keep the class's own.
    struct sIds {
        uint16_t head, flag;
        int16_t keptHead, keptFlag;
    };
    // Head and flag are judged separately. 47 is refused as a head while the flag 0 beside it is
    // accepted and means no flag; 43 is a good head but no flag. 0xFFFF reads as -1 in a signed
    // 16-bit field and is refused in both places.
    for (const sIds &c : {sIds{186, 7, 44, 61}, sIds{7, 43, 44, 61}, sIds{47, 0, 44, 0}, sIds{29, 66, 29, 66},
                          sIds{68, 65, 68, 65}, sIds{0xFFFF, 0xFFFF, 44, 61}}) {
        std::string patched = bytes;
        patched[0] = char(c.head & 0xFF);
        patched[1] = char(c.head >> 8);
        patched[2] = char(c.flag & 0xFF);
        patched[3] = char(c.flag >> 8);
        // A fresh note for each row, so a refused id shows the class's own 44 and 61 and not what
        // an earlier row loaded.
        std::unique_ptr<MusicBitMapNote> loaded(Make<MusicBitMapNote>(24));
        test::cMemoryFile patchedIn(patched);
        ASSERT_EQ(loaded->LoadBinary(&patchedIn, uint16_t(patched.size())), 0);
        EXPECT_EQ(loaded->GetHeadGlyph(), c.keptHead) << c.head;
        EXPECT_EQ(loaded->GetFlagGlyph(), c.keptFlag) << c.flag;
    }
}

TEST_F(NotesTest, AFileOfVersion2_12_1LoadsNotesWithThePrototypesFields) {
    // The prototype has diamond heads by now: old notes get them too.
    cMusicBase::sCmdSetNoteHead diamond(56, 25);
    // Set through class 25, the diamond also reaches class 23, the one loaded below.
    ASSERT_EQ(cPObjBase::PrototypeById(25)->SetClassSetup(&diamond), 0);
    gFileVersion = 0x20C0100;
    std::unique_ptr<MusicBitMapNote> note(Make<MusicBitMapNote>(23));
    note->SetPosition(30, 70);
    test::cMemoryFile out({}, cBinaryFileBase::kWrite);
    cPObjBase::sCmdFileSave save(&out);
    // The writer writes the current record; an old file is only read here.
    const uint16_t baseSize = uint16_t(note->DataSize() - 8);
    // The qualified call goes past the note's own SaveBinary and writes just the base part, which
    // is the whole of an old record.
    ASSERT_EQ(note->MusicBitMap::SaveBinary(&save), 0);
    ASSERT_EQ(out.Bytes().size(), baseSize);

    std::unique_ptr<MusicBitMapNote> back(Make<MusicBitMapNote>(23));
    test::cMemoryFile in(out.Bytes());
    ASSERT_EQ(back->LoadBinary(&in, baseSize), 0);
    EXPECT_EQ(back->GetX(), 30);
    EXPECT_EQ(back->GetY(), 70);
    // Head 56 comes from the changed prototype, as the record has no head in it. If the loader
    // looked for one at this version, it would take base bytes for it.
    EXPECT_EQ(back->GetHeadGlyph(), 56);
    EXPECT_EQ(back->GetFlagGlyph(), 60);
    EXPECT_EQ(back->GetStemLength(), 20);
    // The version outlives the test, so it does not stay at the old format.
    gFileVersion = 0x1000000;
}

TEST_F(NotesTest, TheTextFormAddsHeadFlagAndStem) {
    std::unique_ptr<MusicBitMapNote> note(Make<MusicBitMapNote>(17));
    note->SetPosition(12, 34);
    std::ostringstream text;
    cPObjBase::sCmdExpAsc exportRecord(&text);
    ASSERT_EQ(note->ExportText(&exportRecord), 0);
    // Head 43, flag 66 and stem length 23 follow the base part after an equals sign, in the same
    // order as in the binary record.
    EXPECT_NE(text.str().find(" = 43, 66, 23"), std::string::npos) << text.str();

    struct sCase {
        std::string line;
        int16_t head, flag;
        int32_t stem;
    };
    // In the second line both ids are refused, yet the stem length 5 after them is still taken:
    // one bad field does not throw away the rest of the line.
    const sCase cases[] = {
        {"@ 12, 34 = 57, 67, -23", 57, 67, -23},
        {"@ 12, 34 = 186, 7, 5", 43, 66, 5},    // foreign ids keep the class's
        {"@ 12, 34 = 29, 0, 0", 29, 0, 0},
        {"@ 12, 34", 43, 66, 23},               // no fields: the class's
    };
    for (const sCase &c : cases) {
        std::unique_ptr<MusicBitMapNote> back(Make<MusicBitMapNote>(17));
        const std::string text = c.line + "\n";
        cAsciiFile in(text.data(), text.size());
        cPObjBase::sCmdImpAsc importRecord(&in);
        EXPECT_EQ(back->ImportText(&importRecord), 0) << c.line;
        EXPECT_EQ(back->GetX(), 12) << c.line;
        EXPECT_EQ(back->GetY(), 34) << c.line;
        EXPECT_EQ(back->GetHeadGlyph(), c.head) << c.line;
        EXPECT_EQ(back->GetFlagGlyph(), c.flag) << c.line;
        EXPECT_EQ(back->GetStemLength(), c.stem) << c.line;
    }
}

// ---- the placement sound ----

// A player that notes what it is asked; its play state is the test's.
class cRecordingPlayer : public cMidiTrackBase {
public:
    cRecordingPlayer() : cMidiTrackBase(480, 1024, nullptr) {}
    int32_t PutNote(int32_t pitch, uint32_t start, uint32_t duration) override {
        notes.push_back({pitch, int32_t(start), int32_t(duration)});
        return 0;
    }
    void PutTempo(int32_t bpm, uint32_t = kAppendTime) override { tempo = bpm; }
    void Play() override { ++plays; }
    // The test sets this state by hand; Play only counts its calls and leaves the state alone.
    int32_t GetPlayState() override { return state; }

    // One entry per note: pitch, start and duration, in that order.
    std::vector<std::vector<int32_t>> notes;
    int32_t tempo = 0;
    int32_t plays = 0;
    int32_t state = 0;
};

// Puts a test menu and the recording player behind the two globals that PlaySound depends on.
// Sound starts unticked, so a test that wants to hear a note has to tick command 602 itself.
class PlacementSoundTest : public NotesTest {
protected:
    void SetUp() override {
        NotesTest::SetUp();
        setup = menu.Sub(u"Setup", 600);
        setup->Leaf(u"Sound", 602);
        gMainMenu = &menu;
        previous = gSoundOutput;
        gSoundOutput = &player;
    }
    void TearDown() override {
        // Both globals let go of the fixture's members here, before those are destroyed; otherwise
        // they would point at dead objects in later tests.
        gSoundOutput = previous;
        gMainMenu = nullptr;
        NotesTest::TearDown();
    }

    // Declared before the menu, which is given its address: members are built in this order and
    // destroyed in the reverse one.
    std::vector<test::cTestMenu::sInstall> installs;
    test::cTestMenu menu{nullptr, 1, nullptr, &installs};
    test::cTestMenu *setup = nullptr;
    cRecordingPlayer player;
    cMusicTrack *previous = nullptr;
};

TEST_F(PlacementSoundTest, ANoteSoundsOnlyWhileSoundIsTickedAndThePlayerIsIdle) {
    std::unique_ptr<MusicBitMapNote> note(Make<MusicBitMapNote>(25));
    note->PlaySound();
    EXPECT_TRUE(player.notes.empty()) << "Sound unticked";

    menu.CheckCommand(602);
    player.state = 1;
    note->PlaySound();
    EXPECT_TRUE(player.notes.empty()) << "the player plays";

    player.state = 0;
    note->PlaySound();
    ASSERT_EQ(player.notes.size(), 1u);
    // Pitch 0 is middle C, followed by start 0 and 60 ticks. With 480 ticks to the quarter and a
    // tempo of 120, a quarter lasts 500 ms, so the note sounds for 62.5 ms.
    EXPECT_EQ(player.notes[0], (std::vector<int32_t>{0, 0, 60}));
    EXPECT_EQ(player.tempo, 120);
    EXPECT_EQ(player.plays, 1);
    EXPECT_EQ(gTicksPerQuarter, 480u);

    // Symbols without a pitch, and no output at all, make no sound.
    std::unique_ptr<cPObjPoint> rest(cPObjBase::NewById(76));
    rest->PlaySound();
    EXPECT_EQ(player.notes.size(), 1u);
    // The two globals are taken away one at a time, first the output and then the menu with the
    // player back in place. PlaySound has to bear either being null, and the count stays at 1.
    gSoundOutput = nullptr;
    note->PlaySound();
    gMainMenu = nullptr;
    gSoundOutput = &player;
    note->PlaySound();
    EXPECT_EQ(player.notes.size(), 1u);
}

TEST_F(PlacementSoundTest, ANoteSoundsWhenADragStartsAndWhenItsHeightChanges) {
    menu.CheckCommand(602);
    std::unique_ptr<MusicBitMapNote> note(Make<MusicBitMapNote>(25));
    note->SetPosition(50, 50);
    // The start of the drag sounds the note at once, before any movement.
    note->BeginDrag(50, 50, kHitMove);
    EXPECT_EQ(player.notes.size(), 1u);
    note->EndDrag();
    // From here MoveBy acts as a resize edit. The mode is static and not part of the note, so the
    // test ends by setting it back to 0.
    cPObjBase::SetEditMode(kEditResize);
    note->MoveBy(4, 0);
    EXPECT_EQ(player.notes.size(), 1u) << "sideways only: no sound";
    note->MoveBy(0, 3);
    // The count goes from 1 to 2 for the vertical step of 3, where the sideways step of 4 added
    // nothing.
    EXPECT_EQ(player.notes.size(), 2u);
    cPObjBase::SetEditMode(0);
}

}  // namespace
