// Dynamics and slurs on a real staff: playing a score with dynamic marks,
// hairpins and a slur among its notes sends the same notes as without them,
// and a score file whose slur arc factor is damaged (0, NaN) loads with the
// default factor, in both file forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/music_commands.h"
#include "foundation/circle_arc.h"
#include "foundation/text_util.h"
#include "midi/midi_file.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/recording_music_track.h"
#include "tests/test_support.h"
#include "ui/graph_dvc.h"

namespace {

class DynamicsOnStaff : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        ArticSlur::SetArcFactor(ArticSlur::kDefaultArcFactor);
        folder = test::MakeTempFolder("dynamics_staff");
        staff = AddTrebleStaffAt(kTop);
    }
    void TearDown() override {
        ArticSlur::SetArcFactor(ArticSlur::kDefaultArcFactor);
        test::RemoveTree(folder);
        StaffTest::TearDown();
    }

    // A symbol of the class `steps` diatonic steps below the top line.
    cPObjPoint *Put(int16_t classId, int32_t px, int32_t steps) {
        return PutOn(staff, classId, px, kTop + steps * staff->LineSpacing() / 2);
    }

    std::vector<std::string> Play() {
        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
        return player.events;
    }

    // The score as a Standard MIDI File, velocities included; its bytes.
    std::string ExportFile(const char *name) {
        const std::u16string path = folder + WidenAscii(name);
        {
            cMidiFile file(path.c_str(), 480);
            cMusicBase::ExportMidi(root.get(), nullptr, &file, nullptr);
        }
        return test::ReadFileBytes(path);
    }

    std::string Save(const char *name) {
        const std::u16string path = folder + WidenAscii(name);
        EXPECT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
        return test::ReadFileBytes(path);
    }

    // The only slur of the loaded score's staff.
    ArticSlur *LoadedSlur() {
        auto *loaded = root->GetChildCount() == 1 ? dynamic_cast<StaffObject *>(root->GetChild(0)) : nullptr;
        if (!loaded) return nullptr;
        for (uint16_t i = 0; i < loaded->GetChildSlots(); ++i)
            if (auto *slur = dynamic_cast<ArticSlur *>(loaded->GetChild(i))) return slur;
        return nullptr;
    }

    static constexpr int32_t kTop = 100;
    std::u16string folder;
    StaffObject *staff = nullptr;  // owned by the score
};

// Velocities are never changed by a dynamic mark, and marks without a
// duration take no time: a pp before the passage, an ff after it, one on a
// note's own x and the hairpins and slur over the notes leave every event
// of the recording track as it was, and the MIDI file the same bytes.
TEST_F(DynamicsOnStaff, MarksAmongTheNotesLeaveWhatIsPlayedUnchanged) {
    Put(Time44::kClassId, 60, 4);
    Put(Note14::kClassId, 100, 10);
    Put(Note14::kClassId, 130, 9);
    Put(Note12::kClassId, 160, 8);
    Put(Bar::kClassId, 220, 0);
    Put(Note14::kClassId, 240, 7);
    Put(Note18::kClassId, 270, 6);
    Put(Note18::kClassId, 290, 5);
    const std::vector<std::string> plain = Play();
    ASSERT_EQ(std::count_if(plain.begin(), plain.end(), [](const std::string &e) { return e.rfind("note ", 0) == 0; }),
              6);
    const std::string plainFile = ExportFile("plain.mid");
    ASSERT_FALSE(plainFile.empty());
    const uint16_t notes = staff->GetChildCount();

    Put(DynamicPP::kClassId, 85, 12);
    Put(DynamicCres::kClassId, 100, 13);
    Put(ArticSlur::kClassId, 100, -2)->ResizeBy(60, 0);
    Put(DynamicFF::kClassId, 230, 12);
    Put(DynamicSf::kClassId, 270, 12);  // on the eighth's own x
    Put(DynamicDim::kClassId, 245, 13);
    Put(TextPedal::kClassId, 250, 14);
    Put(Text8va::kClassId, 300, -3);
    ASSERT_EQ(staff->GetChildCount(), notes + 8);
    EXPECT_EQ(Play(), plain);
    EXPECT_EQ(ExportFile("marked.mid"), plainFile);
}

// A file that stores the factor 0 or NaN loads it as 1.25: a 90-wide slur
// then keeps the limits -75..75 and its arc is drawn with the default.
TEST_F(DynamicsOnStaff, ADamagedArcFactorInAScoreFileLoadsAsTheDefault) {
    auto *slur = dynamic_cast<ArticSlur *>(Put(ArticSlur::kClassId, 100, -2));
    ASSERT_NE(slur, nullptr);
    slur->SetSize(90, 0);
    ArticSlur::SetArcFactor(1.75f);
    const std::string saved = Save("slur.pmr");
    // The class entry ends in the stated size 4 and the float's bytes.
    const std::string factorBytes("\x04\x00\x00\x00\xE0\x3F", 6);
    const size_t at = saved.find(factorBytes);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(saved.find(factorBytes, at + 1), std::string::npos);

    // The factor as stored comes back.
    ArticSlur::SetArcFactor(1.25f);
    ASSERT_EQ(root->LoadFile((folder + u"slur.pmr").c_str()), 0);
    EXPECT_EQ(ArticSlur::GetArcFactor(), 1.75f);

    for (uint32_t bits : {0x00000000u, 0x7FC00000u, 0x7F800000u, 0x3E800000u /* 0.25 */}) {
        SCOPED_TRACE(bits);
        std::string damaged = saved;
        for (int i = 0; i < 4; ++i) damaged[at + 2 + i] = char(uint8_t(bits >> (8 * i)));
        test::WriteFileBytes(folder + u"damaged.pmr", damaged);
        ArticSlur::SetArcFactor(2.0f);
        ASSERT_EQ(root->LoadFile((folder + u"damaged.pmr").c_str()), 0);
        EXPECT_EQ(ArticSlur::GetArcFactor(), 1.25f);
        ArticSlur *loaded = LoadedSlur();
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetSizeWidth(), 90);
        EXPECT_EQ(loaded->GetMaxHeight(), 75);
        EXPECT_EQ(loaded->GetMinHeight(), -75);
        EXPECT_EQ(loaded->PrepareArc().radius, 113);  // 90 x 1.25, rounded
#if !defined(_WIN32)
        window->ClearRecords();
        loaded->Draw();
        ASSERT_EQ(window->Records().size(), 1u);
        EXPECT_EQ(window->Records()[0].op, "DrawArc");
        EXPECT_EQ(window->Records()[0].args[2], 2 * 113);
#endif
        // Saved again, the file holds the default.
        const std::string again = Save("again.pmr");
        EXPECT_NE(again.find(std::string("\x04\x00\x00\x00\xA0\x3F", 6)), std::string::npos);
    }
}

TEST_F(DynamicsOnStaff, ADamagedArcFactorInATextFormLoadsAsTheDefault) {
    auto *slur = dynamic_cast<ArticSlur *>(Put(ArticSlur::kClassId, 100, -2));
    ASSERT_NE(slur, nullptr);
    slur->SetSize(90, 0);
    ArticSlur::SetArcFactor(1.75f);
    const std::u16string path = folder + u"slur.txt";
    ASSERT_EQ(root->ExportTextFile(path.c_str(), nullptr), RC_OK);
    const std::string text = test::ReadFileBytes(path);
    const std::string line = "\"Slur\", 37, ";
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    const size_t factor = text.find(" = 1.75", at);
    ASSERT_EQ(factor, text.find('=', at) - 1) << "the factor stands on the slur's line";

    ArticSlur::SetArcFactor(1.25f);
    ASSERT_EQ(root->LoadFile(path.c_str()), 0);
    EXPECT_EQ(ArticSlur::GetArcFactor(), 1.75f);

    for (const char *damaged : {"0", "nan", "-inf", "0.3"}) {
        SCOPED_TRACE(damaged);
        std::string changed = text;
        changed.replace(factor, 7, std::string(" = ") + damaged);
        test::WriteFileBytes(folder + u"damaged.txt", changed);
        ArticSlur::SetArcFactor(2.0f);
        ASSERT_EQ(root->LoadFile((folder + u"damaged.txt").c_str()), 0);
        EXPECT_EQ(ArticSlur::GetArcFactor(), 1.25f);
        ArticSlur *loaded = LoadedSlur();
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetMaxHeight(), 75);
        EXPECT_EQ(loaded->GetMinHeight(), -75);
    }
}

}  // namespace
