// Tuplets and grace notes in score files: a staff holding a triplet of
// eighths, a tuplet with a rest, a grace-note group and a grace-note mark of
// an older file is saved and loaded in both forms.  The mark turns into a
// grace-note group on loading; from the second save on the files stay the
// same bytes and the score plays the same notes.  A mark with no staff above
// it stays a mark.
//
// The files the rounds save are seeds of the score fuzz target: run with
// PELMORA_FUZZ_SEEDS naming tests/fuzz/corpus, they are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/commands.h"
#include "document/document_root.h"
#include "foundation/text_util.h"
#include "platform/version_word.h"
#include "tests/staves/note_values.h"
#include "tests/staves/tuplet_fixture.h"
#include "tests/support/recording_music_track.h"
#include "tests/test_support.h"

namespace {

using namespace test::notes;

class TupletGraceFiles : public test::TupletStaffTest {
protected:
    void SetUp() override {
        TupletStaffTest::SetUp();
        keptWord = gProgramStatus.word;
        keptVersion = gFileVersion;
        gFileVersion = gProgramStatus.word;
        folder = test::MakeTempFolder("tuplet_grace_files");
    }
    void TearDown() override {
        test::RemoveTree(folder);
        EditSession().editMode = kEditMove;
        gFileVersion = keptVersion;
        gProgramStatus.word = keptWord;
        TupletStaffTest::TearDown();
    }

    // The classes of the staff's children in order, each with the class of
    // what it holds, and the notes played.
    std::string Describe() {
        std::string out;
        for (uint16_t s = 0; s < root->GetChildSlots(); ++s) {
            auto *on = dynamic_cast<cPObjOwnBase *>(root->GetChild(s));
            for (uint16_t i = 0; on && i < on->GetChildSlots(); ++i) {
                cPObjPoint *c = on->GetChild(i);
                if (!c) continue;
                out += test::Narrow(c->GetTypeName());
                if (auto *unit = dynamic_cast<AttachedMusicBitMap *>(c))
                    if (cPObjPoint *held = unit->GetAttached()) out += "(" + test::Narrow(held->GetTypeName()) + ")";
                out += " ";
            }
        }
        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
        for (const std::string &n : player.Notes()) out += "\n" + n;
        out += "\n";
        return out;
    }

    std::string Save(const std::u16string &path, bool text) {
        if (text)
            EXPECT_EQ(root->ExportTextFile(path.c_str(), nullptr), RC_OK);
        else
            EXPECT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
        return test::ReadFileBytes(path);
    }

    static void KeepAsSeed(const char *relative, char form, const std::string &bytes) {
        const char *corpora = std::getenv("PELMORA_FUZZ_SEEDS");
        if (!corpora || !*corpora) return;
        std::u16string path = FromUtf8(std::string(corpora) + "/music_score/" + relative);
        for (char16_t &c : path)
            if (c == u'/') c = u'\\';
        test::WriteFileBytes(path, std::string(1, form) + bytes);
    }

    std::u16string folder;
    uint32_t keptWord = 0, keptVersion = 0;
};

TEST_F(TupletGraceFiles, ATupletsAndGraceNotesScoreStaysTheSameFromTheSecondSaveOn) {
    // The begins take their serials in the order of the file: a load
    // numbers them the same.
    gDblEndSerial = 0;
    TupletOver({Put(kEighth, 100), Put(kEighth, 130), Put(kEighth, 160)});
    TupletOver({Put(kEighth, 200), Put(Rest18::kClassId, 230), Put(kEighth, 260)});
    auto *grace = dynamic_cast<cGraceNote *>(cPObjBase::NewById(cGraceNote::kClassId));
    ASSERT_NE(grace, nullptr);
    if (!grace->AttachChild(Put(kQuarter, 320, 5))) {
        delete grace;
        FAIL() << "no grace-note group";
    }
    cPObjPoint *marked = Put(kQuarter, 400);
    cPObjPoint *mark = ClickOn(cNoteGrace::kClassId, marked);
    ASSERT_NE(mark, nullptr);
    ASSERT_EQ(mark->GetTypeId(), cNoteGrace::kClassId);
    ASSERT_EQ(marked->FindOwner(0, 0), mark);
    const std::string built = Describe();
    ASSERT_NE(built.find("GraceNote(Note14)"), std::string::npos) << built;

    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "binary");
        const std::u16string path = folder + (text ? u"score.txt" : u"score.pmr");
        ASSERT_FALSE(Save(path, text).empty());
        ASSERT_EQ(root->LoadFile(path.c_str()), 0);
        // The mark is a group now: its begin in the staff, its link in the
        // mark's place holding the note.
        const std::string loaded = Describe();
        EXPECT_EQ(loaded.find("GraceNote(Note14)"), std::string::npos) << loaded;
        EXPECT_NE(loaded.find("GraceNote2(Note14)"), std::string::npos) << loaded;
        EXPECT_NE(loaded.find("Tuplet1(Note18) Tuplet2(Note18) Tuplet2(Note18)"), std::string::npos) << loaded;
        EXPECT_NE(loaded.find("Tuplet1(Note18) Tuplet2(Rest18) Tuplet2(Note18)"), std::string::npos) << loaded;
        // Two triplets of 160, a grace before the quarter at 960, and one
        // before the converted mark's quarter at 1440.
        EXPECT_NE(loaded.find(" 0 160\n"), std::string::npos) << loaded;
        EXPECT_NE(loaded.find(" 320 160\n"), std::string::npos) << loaded;
        EXPECT_NE(loaded.find(" 900 60\n"), std::string::npos) << loaded;
        EXPECT_NE(loaded.find(" 1380 60\n"), std::string::npos) << loaded;
        EXPECT_NE(loaded.find(" 1440 480"), std::string::npos) << loaded;

        // From the second save on the symbols' records stay the same bytes;
        // the serial counter of the class lines settles once the begins
        // were read back in file order (a load numbers them anew, each above
        // the serials read before it).
        const std::string second = Save(path, text);
        ASSERT_EQ(root->LoadFile(path.c_str()), 0);
        EXPECT_EQ(Describe(), loaded);
        const std::string third = Save(path, text);
        EXPECT_EQ(third, second);
        KeepAsSeed(text ? "tuplets_grace.txt.bin" : "tuplets_grace.pmr.bin", text ? '\1' : '\0', third);
        ASSERT_EQ(root->LoadFile(path.c_str()), 0);
        EXPECT_EQ(Describe(), loaded);
    }
}

// Tuplets that lost members keep their numbers through both forms: three
// eighths less the first and less the middle still play 160 each, a
// quarter and an eighth less the eighth keeps its quarter at 320.  Only
// those tuplets store a number; an untouched triplet's record is as it
// always was, and the text form shows the number on the two lines alone.
TEST_F(TupletGraceFiles, ATupletThatLostMembersKeepsItsNumberInBothForms) {
    gDblEndSerial = 0;
    std::vector<cPObjPoint *> first = {Put(kEighth, 100), Put(kEighth, 130), Put(kEighth, 160)};
    std::vector<cPObjPoint *> middle = {Put(kEighth, 200), Put(kEighth, 230), Put(kEighth, 260)};
    std::vector<cPObjPoint *> whole = {Put(kEighth, 300), Put(kEighth, 330), Put(kEighth, 360)};
    std::vector<cPObjPoint *> last = {Put(kQuarter, 400), Put(kEighth, 440)};
    cTupletBeg *untouched = TupletOver(whole);
    for (auto *members : {&first, &middle, &last}) TupletOver(*members);
    ASSERT_NE(untouched, nullptr);
    const uint16_t plainSize = untouched->DataSize();
    // Deleted as Edit > Delete takes them out (the undo list keeps them).
    for (cPObjPoint *gone : {first[0], middle[1], last[1]}) gone->Detach(1);
    const std::string built = Describe();
    // 160 for every eighth left, 320 for the quarter left alone.
    for (const char *row : {" 0 160\n", " 160 160\n", " 320 160\n", " 480 160\n", " 640 160\n", " 800 160\n",
                            " 960 160\n", " 1120 320\n"})
        EXPECT_NE(built.find(row), std::string::npos) << row << built;
    EXPECT_EQ(untouched->DataSize(), plainSize) << "an untouched tuplet stores no number";

    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "binary");
        const std::u16string path = folder + (text ? u"kept.txt" : u"kept.pmr");
        const std::string saved = Save(path, text);
        ASSERT_FALSE(saved.empty());
        // The three that lost a member, each a "3" whose members would
        // give another number; the untouched one ends with its factor.
        if (text) {
            EXPECT_EQ(test::Occurrences(saved, ", 3 owns"), 3u) << saved;
        }
        ASSERT_EQ(root->LoadFile(path.c_str()), 0);
        EXPECT_EQ(Describe(), built);
        // From the second save on the same bytes (the serials settle once
        // read back in file order).
        const std::string again = Save(path, text);
        ASSERT_EQ(root->LoadFile(path.c_str()), 0);
        EXPECT_EQ(Describe(), built);
        EXPECT_EQ(Save(path, text), again);
        KeepAsSeed(text ? "tuplets_kept_number.txt.bin" : "tuplets_kept_number.pmr.bin", text ? '\1' : '\0', again);
        ASSERT_EQ(root->LoadFile(path.c_str()), 0);
        EXPECT_EQ(Describe(), built);
    }
}

// A mark read in a system outside its staffs has no staff for a group:
// the loaded command leaves it a mark, holding its note in its place.
TEST_F(TupletGraceFiles, AMarkInASystemOutsideItsStaffsStaysAMark) {
    std::unique_ptr<cPObjPoint> systemMade(cPObjBase::NewById(kBraceClassId));
    auto *system = dynamic_cast<cPObjOwnBase *>(systemMade.get());
    ASSERT_NE(system, nullptr);
    auto *mark = dynamic_cast<cPObjOwnBase *>(cPObjBase::NewById(cNoteGrace::kClassId));
    ASSERT_NE(mark, nullptr);
    auto *note = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(kQuarter));
    ASSERT_NE(note, nullptr);
    note->SetPosition(300, 20);
    ASSERT_TRUE(mark->InsertChild(note));
    mark->SetOwner(system);
    ASSERT_TRUE(system->AddChild(mark));
    cPObjBase::sCmdLoaded loaded;
    mark->OnCommand(kCmdLoaded, nullptr, &loaded);
    EXPECT_EQ(system->FindChildIndex(mark), 0);
    EXPECT_EQ(note->FindOwner(0, 0), mark);
    EXPECT_EQ(system->CountOfKind(cGraceNote::kClassId, 0), 0);
}

// A mark left without a staff above it keeps its note and stays a mark.
TEST_F(TupletGraceFiles, AMarkWithoutAStaffStaysAMark) {
    std::unique_ptr<cPObjPoint> chordMade(cPObjBase::NewById(NoteChordObject::kClassId));
    auto *chord = dynamic_cast<cPObjOwnBase *>(chordMade.get());
    ASSERT_NE(chord, nullptr);
    auto *mark = dynamic_cast<cPObjOwnBase *>(cPObjBase::NewById(cNoteGrace::kClassId));
    ASSERT_NE(mark, nullptr);
    auto *note = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(kQuarter));
    ASSERT_NE(note, nullptr);
    note->SetPosition(300, 20);
    ASSERT_TRUE(mark->InsertChild(note));
    mark->SetOwner(chord);
    ASSERT_TRUE(chord->AddChild(mark));
    cPObjBase::sCmdLoaded loaded;
    EXPECT_EQ(chord->OnCommand(kCmdLoaded, nullptr, &loaded), 0);
    ASSERT_EQ(chord->GetChildCount(), 1u);
    EXPECT_EQ(chord->GetChild(0), mark);
    EXPECT_EQ(note->FindOwner(0, 0), mark);
}

}  // namespace
