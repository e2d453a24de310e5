// The "Staff Setup" dialog without a window system: a script plays the user
// through the controls' item states while the dialog is "open"; the record
// it fills is then applied to a score of staffs.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/symbol_base.h"
#include "midi/gm_names.h"
#include "midi/pitch.h"
#include "notation/clefs.h"
#include "notation/notes.h"
#include "staves/part_templates.h"
#include "staves/staff_setup_ids.h"
#include "tests/staves/percussion_fixture.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/recording_music_track.h"
#include "ui/dialog_box.h"
#include "ui/list_controls.h"

namespace {

using test::Template;
using test::TemplateList;
using test::Names;

class StaffSetupDialogTest : public test::PercussionTest {
protected:
    void SetUp() override {
        PercussionTest::SetUp();
        Build();
        keptOutput = gSoundOutput;
        keptTicks = gTicksPerQuarter;
        gSoundOutput = nullptr;
        UseParts({u"Flute", u"Oboe", u"Horn"});
        staff = AddStaffAt(100);
    }
    void TearDown() override {
        gSoundOutput = keptOutput;
        gTicksPerQuarter = keptTicks;
        PercussionTest::TearDown();
    }

    static void UseParts(std::initializer_list<const char16_t *> names) {
        delete gStaffTemplates;
        gStaffTemplates = new TemplateList;
        for (const char16_t *name : names) gStaffTemplates->Append(new Template(name));
    }
    static Names NamesOf(const TemplateList *list) {
        Names names;
        for (int32_t i = 0; list && i < list->Count(); ++i) names.push_back(list->At(i)->name);
        return names;
    }
    static Names Entries(cDialogBox &d, uint32_t id) { return d.FindControl(id)->Item().entries; }
    static int32_t Selection(cDialogBox &d, uint32_t id) { return d.FindControl(id)->Item().selection; }
    static bool Enabled(cDialogBox &d, uint32_t id) { return d.FindControl(id)->IsEnabled() != 0; }
    // The user picks an entry of a list or of the channel box.
    static void Pick(cDialogBox &d, uint32_t id, int32_t entry) {
        d.FindControl(id)->Item().selection = entry;
        d.Command(id, 1);
    }
    static void Type(cDialogBox &d, uint32_t id, const char16_t *text) { d.FindControl(id)->Item().text = text; }

    // Runs the dialog on the record with the script; answers Setup's answer.
    int32_t Run(sCommandPrm *record, const std::function<void(cDialogBox &)> &script) {
        test::ScriptScope scope([&](cDialogBox &d) {
            templateId = d.GetTemplateId();
            script(d);
        });
        return staff->Setup(record);
    }
    // The class set-up record, run through the dialog; null after Cancel.
    std::unique_ptr<cStaffBase::sCmdStaffSetStat> RunClass(const std::function<void(cDialogBox &)> &script) {
        std::unique_ptr<sCommandPrm> record(staff->GetClassSetup(nullptr));
        if (Run(record.get(), script) == 0) return nullptr;
        return std::unique_ptr<cStaffBase::sCmdStaffSetStat>(
            static_cast<cStaffBase::sCmdStaffSetStat *>(record.release()));
    }

    StaffObject *staff = nullptr;
    uint32_t templateId = 0;
    cMusicTrack *keptOutput = nullptr;
    uint32_t keptTicks = 0;
};

// ---- The dialog and its controls ----------------------------------------------

TEST_F(StaffSetupDialogTest, TheDialogShowsTheSelectedPartAndItsFamily) {
    gStaffTemplates->At(1)->program = 73;
    gStaffTemplates->At(1)->transposition = -2;
    staff->SetTemplateIndex(1);
    Names families, instruments, parts;
    std::u16string name, width;
    int32_t part = -1, instrument = -1, family = -1;
    std::unique_ptr<sCommandPrm> record(staff->GetObjectSetup(nullptr));
    EXPECT_EQ(Run(record.get(),
                  [&](cDialogBox &d) {
                      families = Entries(d, kFamilyList);
                      instruments = Entries(d, kInstrumentList);
                      parts = Entries(d, kPartList);
                      part = Selection(d, kPartList);
                      family = Selection(d, kFamilyList);
                      instrument = Selection(d, kInstrumentList);
                      name = d.FindControl(kNameInput)->Item().text;
                      width = d.FindControl(kWidthInput)->Item().text;
                      EXPECT_EQ(d.FindControl(kTranspositionBar)->GetValueInt(), -2);
                      EXPECT_EQ(d.FindControl(kInstrumentList)->GetHint(), std::u16string(u"MIDI instrument"));
                      EXPECT_EQ(d.FindControl(kChannelList)->GetHint(), std::u16string(u"MIDI channel (10=percussion)"));
                      d.Command(2);
                  }),
              0);
    EXPECT_EQ(templateId, 1009u);
    ASSERT_EQ(families.size(), 16u);
    EXPECT_EQ(families[0], u"Piano");
    EXPECT_EQ(families[15], u"Sound Effects");
    EXPECT_EQ(family, 9);
    // One family's eight instruments, program 73 the second of them.
    ASSERT_EQ(instruments.size(), 8u);
    EXPECT_EQ(instruments[0], kGmNames[kGmProgramFirst + 72]);
    EXPECT_EQ(instrument, 1);
    EXPECT_EQ(parts, (Names{u"+ Flute", u"+ Oboe", u"+ Horn"}));
    EXPECT_EQ(part, 1);
    EXPECT_EQ(name, u"Oboe");
    EXPECT_EQ(width, u"7.000");
}

TEST_F(StaffSetupDialogTest, RepeatIsAStaffsAndBarNumbersTheScores) {
    struct sCase {
        bool object;
        bool repeat, barNumbers;
    };
    for (const sCase &c : {sCase{false, false, true}, sCase{true, true, false}}) {
        SCOPED_TRACE(c.object);
        std::unique_ptr<sCommandPrm> record(c.object ? staff->GetObjectSetup(nullptr) : staff->GetClassSetup(nullptr));
        Run(record.get(), [&](cDialogBox &d) {
            EXPECT_EQ(Enabled(d, kRepeatBox), c.repeat);
            EXPECT_EQ(Enabled(d, kBarNumbersBox), c.barNumbers);
            d.Command(2);
        });
    }
}

TEST_F(StaffSetupDialogTest, VisibilityIsOnlyOfferedInAScoreWithABrace) {
    for (uint32_t flags : {0u, uint32_t(kScoreHasBrace)}) {
        SCOPED_TRACE(flags);
        gScoreStaffFlags = flags;
        const bool braced = flags != 0;
        std::unique_ptr<sCommandPrm> record(staff->GetClassSetup(nullptr));
        Run(record.get(), [&](cDialogBox &d) {
            for (uint32_t id : {kVisibleBox, kShowAllButton, kHideAllButton}) EXPECT_EQ(Enabled(d, id), braced) << id;
            d.Command(2);
        });
    }
}

// ---- Editing the part list ---------------------------------------------------------

struct sListCase {
    const char *what;
    std::function<void(cDialogBox &)> edit;
    Names names;
    uint16_t selected;
};

TEST_F(StaffSetupDialogTest, AddReplaceAndDeleteEditTheList) {
    const sListCase cases[] = {
        {"add",
         [](cDialogBox &d) {
             Type(d, kNameInput, u"Tuba");
             d.Command(kAddButton);
         },
         {u"Flute", u"Oboe", u"Horn", u"Tuba"},
         3},
        {"replace the second",
         [](cDialogBox &d) {
             Pick(d, kPartList, 1);
             Type(d, kNameInput, u"Clarinet");
             d.Command(kReplaceButton);
         },
         {u"Flute", u"Clarinet", u"Horn"},
         1},
        {"delete the second",
         [](cDialogBox &d) {
             Pick(d, kPartList, 1);
             d.Command(kDeleteButton);
         },
         {u"Flute", u"Horn"},
         1},
        {"delete the last selects the new last",
         [](cDialogBox &d) {
             Pick(d, kPartList, 2);
             d.Command(kDeleteButton);
         },
         {u"Flute", u"Oboe"},
         1},
        {"an edit without Add or Replace is dropped",
         [](cDialogBox &d) { Type(d, kNameInput, u"Piccolo"); },
         {u"Flute", u"Oboe", u"Horn"},
         0},
    };
    for (const sListCase &c : cases) {
        SCOPED_TRACE(c.what);
        UseParts({u"Flute", u"Oboe", u"Horn"});
        Names shown;
        auto record = RunClass([&](cDialogBox &d) {
            c.edit(d);
            shown = Entries(d, kPartList);
            d.Command(1);
        });
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(NamesOf(record->templates), c.names);
        EXPECT_EQ(record->templateIndex, c.selected);
        ASSERT_EQ(shown.size(), c.names.size());
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], u"+ " + c.names[i]);
        // Nothing reaches the score before the record is applied.
        EXPECT_EQ(NamesOf(gStaffTemplates), (Names{u"Flute", u"Oboe", u"Horn"}));
    }
}

TEST_F(StaffSetupDialogTest, DeleteKeepsTheLastPart) {
    UseParts({u"Flute", u"Oboe"});
    std::u16string shownName;
    int32_t shownPart = -1;
    Names afterSecondDelete;
    auto record = RunClass([&](cDialogBox &d) {
        Pick(d, kPartList, 1);
        d.Command(kDeleteButton);
        shownPart = Selection(d, kPartList);
        shownName = d.FindControl(kNameInput)->Item().text;
        d.Command(kDeleteButton);  // one part left: nothing happens
        afterSecondDelete = Entries(d, kPartList);
        d.Command(1);
    });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(shownPart, 0);
    EXPECT_EQ(shownName, u"Flute");
    EXPECT_EQ(afterSecondDelete, (Names{u"+ Flute"}));
    EXPECT_EQ(NamesOf(record->templates), (Names{u"Flute"}));
}

TEST_F(StaffSetupDialogTest, ChoosingAnotherPartDropsTheEdits) {
    std::u16string shownName;
    auto record = RunClass([&](cDialogBox &d) {
        Type(d, kNameInput, u"Piccolo");
        Pick(d, kInstrumentList, 3);
        Pick(d, kPartList, 2);
        shownName = d.FindControl(kNameInput)->Item().text;
        Pick(d, kPartList, 0);
        shownName += u"," + d.FindControl(kNameInput)->Item().text;
        d.Command(1);
    });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(shownName, u"Horn,Flute");
    EXPECT_EQ(NamesOf(record->templates), (Names{u"Flute", u"Oboe", u"Horn"}));
    EXPECT_EQ(record->templates->At(0)->program, 0);
}

TEST_F(StaffSetupDialogTest, ShowAllAndHideAllSetEveryPart) {
    gScoreStaffFlags = kScoreHasBrace;
    gStaffTemplates->At(1)->visible = 0;
    Names hidden, shown;
    auto record = RunClass([&](cDialogBox &d) {
        d.Command(kHideAllButton);
        hidden = Entries(d, kPartList);
        d.Command(kShowAllButton);
        shown = Entries(d, kPartList);
        d.Command(kHideAllButton);
        d.Command(1);
    });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(hidden, (Names{u"- Flute", u"- Oboe", u"- Horn"}));
    EXPECT_EQ(shown, (Names{u"+ Flute", u"+ Oboe", u"+ Horn"}));
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(record->templates->At(i)->visible, 0) << i;
}

TEST_F(StaffSetupDialogTest, ThePercussionChannelOffersTheSets) {
    Store(u"Jazz", kHeadKindOval, 0, u"RideBell");
    Store(u"Rock", kHeadKindOval, 0, u"HighTom");
    Names onPercussion, onThree;
    bool instrumentsOnPercussion = true, instrumentsOnThree = false;
    auto record = RunClass([&](cDialogBox &d) {
        Pick(d, kChannelList, 16);
        onPercussion = Entries(d, kFamilyList);
        instrumentsOnPercussion = Enabled(d, kInstrumentList);
        Pick(d, kFamilyList, 1);
        d.Command(kAddButton);  // a drum part on the set "Rock"
        Pick(d, kChannelList, 2);
        onThree = Entries(d, kFamilyList);
        instrumentsOnThree = Enabled(d, kInstrumentList);
        d.Command(1);
    });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(onPercussion, (Names{u"Jazz", u"Rock"}));
    EXPECT_FALSE(instrumentsOnPercussion);
    ASSERT_EQ(onThree.size(), 16u);
    EXPECT_EQ(onThree[0], u"Piano");
    EXPECT_TRUE(instrumentsOnThree);
    ASSERT_EQ(record->templates->Count(), 4);
    EXPECT_EQ(record->templates->At(3)->channel, 9);
    EXPECT_EQ(record->templates->At(3)->percussionSet, u"Rock");
}

// Without a percussion set of the user's, "Perc." offers the program's drum
// set, not the families of the channel before.
TEST_F(StaffSetupDialogTest, ThePercussionChannelWithoutSetsOffersTheProgramsDrumSet) {
    Names before, onPercussion;
    RunClass([&](cDialogBox &d) {
        before = Entries(d, kFamilyList);
        Pick(d, kChannelList, 16);
        onPercussion = Entries(d, kFamilyList);
        d.Command(2);
    });
    EXPECT_EQ(before.size(), 16u);
    EXPECT_EQ(onPercussion, (Names{u"Drums"}));
    // The set maps the staff's middle line to a drum.
    EXPECT_EQ(Stored(u"Drums", kHeadKindOval, 0), u"LowTom");
}

// On the percussion channel the greyed instrument list shows what the
// chosen set plays (from the top of the staff down, each instrument once),
// never the piano programmes of the family list before; a melodic channel
// brings back the programmes of the part's family.  However the list comes
// to the percussion channel (by "10" or "Perc.", by another set, or with a
// percussion part opened) the part keeps its programme.
TEST_F(StaffSetupDialogTest, APercussionPartsInstrumentListShowsWhatItsSetPlays) {
    Store(u"Kit", kHeadKindOval, -3, u"AcousticBassDrum");
    Store(u"Kit", kHeadKindOval, 1, u"AcousticSnare");
    Store(u"Kit", kHeadKindCross, 1, u"SideStick");
    Store(u"Kit", kHeadKindOval, 4, u"HighTom");
    Store(u"Kit", kHeadKindCross, 5, u"ClosedHighHat");
    Store(u"Kit", kHeadKindOval, 6, u"HighTom");
    Store(u"Kit", kHeadKindDiamond, 2, u"no such drum");
    Store(u"Latin", kHeadKindOval, 0, u"LowConga");
    Store(u"Latin", kHeadKindTriangle, 2, u"Claves");
    const Names kit{u"HighTom", u"ClosedHighHat", u"AcousticSnare", u"SideStick", u"AcousticBassDrum"};
    const Names latin{u"Claves", u"LowConga"};
    const Names pianos(kGmNames + kGmProgramFirst, kGmNames + kGmProgramFirst + 8);

    gStaffTemplates->At(0)->program = 3;
    auto *drums = new Template(u"Drums");
    drums->channel = kGmPercussionChannel;
    drums->program = 3;
    drums->percussionSet = u"Latin";
    gStaffTemplates->Append(drums);

    struct sCase {
        const char *what;
        int32_t part;     // the part shown first
        int32_t channel;  // the channel entry picked, -1 for none
        int32_t family;   // the family (set) picked after it, -1 for none
        Names instruments;
    };
    const sCase cases[] = {
        {"a piano part put on \"Perc.\"", 0, 16, -1, kit},
        {"a piano part put on \"10\"", 0, 9, -1, kit},
        {"the second set chosen", 0, 16, 1, latin},
        {"a drum part opened", 3, -1, -1, latin},
        {"a drum part given its first set", 3, -1, 0, kit},
        {"a drum part put on channel 1", 3, 0, -1, pianos},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        Names shown;
        bool enabled = true;
        int32_t selected = 0;
        auto record = RunClass([&](cDialogBox &d) {
            Pick(d, kPartList, c.part);
            if (c.channel >= 0) Pick(d, kChannelList, c.channel);
            if (c.family >= 0) Pick(d, kFamilyList, c.family);
            shown = Entries(d, kInstrumentList);
            enabled = Enabled(d, kInstrumentList);
            selected = Selection(d, kInstrumentList);
            d.Command(kReplaceButton);
            d.Command(1);
        });
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(shown, c.instruments);
        const bool percussion = c.instruments != pianos;
        EXPECT_EQ(enabled, !percussion);
        // A drum is no programme to choose: none is selected.
        EXPECT_EQ(selected, percussion ? -1 : 3);
        EXPECT_EQ(record->templates->At(c.part)->program, 3);
        EXPECT_EQ(record->templates->At(c.part)->IsPercussion(), percussion);
    }
}

// A staff whose part Staff Setup puts on "Perc." shows the percussion clef,
// plays the drum set's keys from its lines and spaces (not the pitches a
// treble clef would give them), and a staff the tool adds for that part
// starts in the percussion clef too; Setup > Percussion finds the set.
TEST_F(StaffSetupDialogTest, AStaffPutOnThePercussionChannelPlaysDrumsFromItsLines) {
    const int32_t half = staff->LineSpacing() / 2;
    const struct {
        int32_t halfSpaces;  // below the top line
        int32_t key;
    } heights[] = {{0, 50}, {1, 48}, {2, 47}, {3, 38}, {4, 45}, {5, 43}, {6, 41}, {7, 35}, {8, 36}, {-1, 42}, {-2, 49}};
    int32_t x = staff->GetContentLeft() + 20;
    for (const auto &h : heights) {
        PutOn(staff, Note14::kClassId, x, staff->GetY() + h.halfSpaces * half);
        x += 20;
    }
    std::unique_ptr<sCommandPrm> record(staff->GetObjectSetup(nullptr));
    ASSERT_NE(Run(record.get(),
                  [&](cDialogBox &d) {
                      Pick(d, kChannelList, 16);
                      d.Command(kReplaceButton);
                      d.Command(1);
                  }),
              0);
    ASSERT_EQ(staff->SetObjectSetup(record.get()), 0);
    ASSERT_EQ(gStaffTemplates->At(0)->channel, 9);
    EXPECT_EQ(gStaffTemplates->At(0)->percussionSet, u"Drums");
    EXPECT_EQ(staff->GetStartClef(), kPercussionClef1Id);

    test::cRecordingMusicTrack player;
    cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
    const std::vector<std::string> notes = player.Notes();
    ASSERT_EQ(notes.size(), std::size(heights));
    for (size_t i = 0; i < notes.size(); ++i) {
        const int32_t key = PitchToSemitone(std::stoi(notes[i])) + 60;
        EXPECT_EQ(key, heights[i].key) << heights[i].halfSpaces << " half spaces below the top line";
    }

    // The staff tool adds a staff of the part below: in the percussion clef.
    gCurrentTemplateIndex = 0;
    window->StoreMousePos(100, 300);
    auto *made = dynamic_cast<StaffObject *>(root->OnMouseDown(EditSession(), StaffObject::kClassId, 100, 300));
    root->OnMouseUp(EditSession());
    EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTemplateIndex(), 0);
    EXPECT_EQ(made->GetStartClef(), kPercussionClef1Id);
}

// A staff given a part that already plays on the percussion channel, in
// its own set-up, changes to the percussion clef as the staffs of that part
// do: by the channel "10" as by "Perc.".
TEST_F(StaffSetupDialogTest, AStaffGivenAPercussionPartTakesThePercussionClef) {
    const int16_t startClef = staff->GetStartClef();
    for (const int32_t channelEntry : {9, 16}) {
        SCOPED_TRACE(channelEntry);
        UseParts({u"Flute", u"Oboe", u"Horn"});
        staff->SetTemplateIndex(0);
        staff->SetStartClef(startClef);
        auto drums = RunClass([&](cDialogBox &d) {
            Type(d, kNameInput, u"Drums");
            Pick(d, kChannelList, channelEntry);
            d.Command(kAddButton);
            d.Command(1);
        });
        ASSERT_NE(drums, nullptr);
        ASSERT_EQ(staff->SetClassSetup(drums.get()), 0);
        ASSERT_EQ(gStaffTemplates->Count(), 4);
        ASSERT_TRUE(gStaffTemplates->At(3)->IsPercussion());
        EXPECT_EQ(staff->GetStartClef(), startClef) << "the staff still plays the flute";

        std::unique_ptr<sCommandPrm> record(staff->GetObjectSetup(nullptr));
        ASSERT_NE(Run(record.get(),
                      [&](cDialogBox &d) {
                          Pick(d, kPartList, 3);
                          d.Command(1);
                      }),
                  0);
        ASSERT_EQ(staff->SetObjectSetup(record.get()), 0);
        EXPECT_EQ(staff->GetTemplateIndex(), 3);
        EXPECT_EQ(staff->GetStartClef(), kPercussionClef1Id);
    }
}

// A drum part's staff left in a G clef (as older imports left them) plays
// the keys its notes stand for in that clef.  The set-up answered OK, with
// no change or with only the sizes changed, from Setup > Draw or from the
// staff's own Properties, leaves its clef and every drum it plays; so does
// a drum staff in the percussion clef.
TEST_F(StaffSetupDialogTest, SetupWithoutAChannelChangeKeepsTheDrumsADrumStaffPlays) {
    const struct {
        const char *name;
        bool ownSetup;
        const char16_t *width;  // null: nothing typed
    } answers[] = {{"Draw, OK", false, nullptr}, {"Draw, width 6.5, OK", false, u"6.5"},
                   {"Properties, OK", true, nullptr}, {"Properties, width 7, OK", true, u"7"}};
    for (const int16_t clef : {int16_t(ClefG::kClassId), int16_t(ClefF::kClassId), kPercussionClef1Id}) {
        for (const auto &answer : answers) {
            SCOPED_TRACE(testing::Message() << answer.name << ", clef " << clef);
            root->Clear(0);
            UseParts({u"Flute", u"Drums"});
            gStaffTemplates->At(1)->channel = 9;
            gStaffTemplates->At(1)->percussionSet = u"Drums";
            cStaffBase::RebuildPercussionSets(gStaffTemplates);
            StaffObject *flute = AddStaffAt(100);
            staff = AddStaffAt(250);
            staff->SetTemplateIndex(1);
            staff->SetStartClef(clef);
            const int32_t half = staff->LineSpacing() / 2;
            int32_t x = staff->GetContentLeft() + 20;
            for (const int32_t below : {-2, 0, 3, 5, 7, 8, 10}) {
                PutOn(staff, Note14::kClassId, x, staff->GetY() + below * half);
                PutOn(flute, Note14::kClassId, x, flute->GetY() + below * half);
                x += 20;
            }
            const std::vector<std::string> before = SortedCsvRows();
            ASSERT_EQ(before.size(), 2 + 14u) << CsvList();
            test::ScriptScope scope([&](cDialogBox &d) {
                if (answer.width) Type(d, kWidthInput, answer.width);
                d.Command(1);
            });
            if (answer.ownSetup)
                EXPECT_EQ(staff->RunObjectSetup(nullptr), 0);
            else
                EXPECT_EQ(staff->RunClassSetup(nullptr), 0);
            EXPECT_TRUE(gStaffTemplates->At(1)->IsPercussion());
            EXPECT_EQ(staff->GetStartClef(), clef);
            EXPECT_EQ(SortedCsvRows(), before) << "the drums play as before";
        }
    }
}

TEST_F(StaffSetupDialogTest, EveryPartSharesTheSizes) {
    struct sCase {
        const char16_t *width;
        int16_t expected;
    };
    gStaffTemplates->At(2)->width = 6000;  // a file may hold parts of unequal width
    for (const sCase &c : {sCase{u"9", 6000}, sCase{u"7.5", 7500}}) {
        SCOPED_TRACE(testing::Message() << c.expected);
        auto record = RunClass([&](cDialogBox &d) {
            Pick(d, kPartList, 2);
            Type(d, kWidthInput, c.width);
            d.Command(1);
        });
        ASSERT_NE(record, nullptr);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(record->templates->At(i)->width, c.expected) << i;
    }
}

TEST_F(StaffSetupDialogTest, CancelAndOtherRecordsGiveNothing) {
    std::unique_ptr<sCommandPrm> record(staff->GetClassSetup(nullptr));
    EXPECT_EQ(Run(record.get(),
                  [](cDialogBox &d) {
                      d.Command(kDeleteButton);
                      d.Command(2);
                  }),
              0);
    EXPECT_EQ(NamesOf(static_cast<cStaffBase::sCmdStaffSetStat *>(record.get())->templates),
              (Names{u"Flute", u"Oboe", u"Horn"}));

    bool opened = false;
    cMusicBase::sCmdStfTmpl other(1);
    EXPECT_EQ(Run(&other, [&](cDialogBox &d) {
                  opened = true;
                  d.Command(1);
              }),
              0);
    EXPECT_FALSE(opened);
}

// ---- The preview ----------------------------------------------------------------------

TEST_F(StaffSetupDialogTest, ChoosingAnInstrumentSoundsItAndTheOutputKeepsItsProgram) {
    test::cRecordingMusicTrack output;
    output.SetPatch(5);
    gSoundOutput = &output;
    std::vector<std::string> onFamily, onInstrument, onPercussion;
    auto record = RunClass([&](cDialogBox &d) {
        output.events.clear();
        Pick(d, kFamilyList, 9);
        onFamily = output.events;
        output.events.clear();
        Pick(d, kInstrumentList, 1);
        onInstrument = output.events;
        Pick(d, kChannelList, 16);
        output.events.clear();
        Pick(d, kFamilyList, 0);
        onPercussion = output.events;
        d.Command(2);
    });
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(onFamily, (std::vector<std::string>{"tempo 120", "program 72 0", "channel 0", "note 48 0 240", "end"}));
    EXPECT_EQ(onInstrument, (std::vector<std::string>{"tempo 120", "program 73 0", "channel 0", "note 48 0 240", "end"}));
    EXPECT_TRUE(onPercussion.empty());
    EXPECT_EQ(gTicksPerQuarter, 480u);
    // The output has its program back.
    EXPECT_EQ(output.SetPatch(0), 5);
}

TEST_F(StaffSetupDialogTest, WithoutASoundOutputTheDialogStillWorks) {
    ASSERT_EQ(gSoundOutput, nullptr);
    auto record = RunClass([](cDialogBox &d) {
        Pick(d, kFamilyList, 9);
        Pick(d, kInstrumentList, 1);
        d.Command(kReplaceButton);
        d.Command(1);
    });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->templates->At(0)->program, 73);
}

// ---- Applying the record ----------------------------------------------------------------

TEST_F(StaffSetupDialogTest, ApplyingGivesEveryStaffTheMarginAndWidth) {
    StaffObject *second = AddStaffAt(200);
    second->SetTemplateIndex(2);
    test::ScriptScope scope([](cDialogBox &d) {
        Type(d, kWidthInput, u"6.5");
        Type(d, kMarginInput, u"1");
        d.Command(1);
    });
    EXPECT_EQ(staff->RunClassSetup(nullptr), 0);
    for (StaffObject *s : {staff, second}) {
        // 6.5 and 0.75 inches (less the unprintable quarter) at 25 units a
        // quarter inch.
        EXPECT_EQ(s->GetWidth(), 650);
        EXPECT_EQ(s->GetLeft(), 75);
    }
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(gStaffTemplates->At(i)->width, 6500) << i;
}

struct sDeleteCase {
    const char *what;
    int32_t deleted;
    std::vector<uint16_t> partsAfter;  // of the staffs of parts 0, 1, 2
    Names namesAfter;
};

TEST_F(StaffSetupDialogTest, DeletingAPartKeepsTheOtherStaffsOnTheirParts) {
    const sDeleteCase cases[] = {
        // The staffs of the first part take the part now at its place.
        {"first", 0, {0, 0, 1}, {u"Oboe", u"Oboe", u"Horn"}},
        {"middle", 1, {0, 1, 1}, {u"Flute", u"Horn", u"Horn"}},
        // The last part's staffs take the new last.
        {"last", 2, {0, 1, 1}, {u"Flute", u"Oboe", u"Oboe"}},
    };
    const std::vector<StaffObject *> staffs = {staff, AddStaffAt(200), AddStaffAt(300)};
    for (const sDeleteCase &c : cases) {
        SCOPED_TRACE(c.what);
        UseParts({u"Flute", u"Oboe", u"Horn"});
        for (int32_t i = 0; i < 3; ++i) staffs[size_t(i)]->SetTemplateIndex(uint16_t(i));
        test::ScriptScope scope([&](cDialogBox &d) {
            Pick(d, kPartList, c.deleted);
            d.Command(kDeleteButton);
            d.Command(1);
        });
        EXPECT_EQ(staffs[2]->RunClassSetup(nullptr), 0);
        Names names;
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(staffs[size_t(i)]->GetTemplateIndex(), c.partsAfter[size_t(i)]) << i;
            names.push_back(staffs[size_t(i)]->TemplateOf()->name);
        }
        EXPECT_EQ(names, c.namesAfter);
    }
}

TEST_F(StaffSetupDialogTest, AStaffsSetupGivesItTheChosenPart) {
    StaffObject *horn = AddStaffAt(200);
    horn->SetTemplateIndex(2);
    test::ScriptScope scope([](cDialogBox &d) {
        Pick(d, kPartList, 0);
        d.Command(kDeleteButton);  // Flute goes: Oboe 0, Horn 1
        Type(d, kNameInput, u"Flute");
        d.Command(kAddButton);  // Flute 2, chosen
        d.Command(1);
    });
    EXPECT_EQ(staff->RunObjectSetup(nullptr), 0);
    EXPECT_EQ(NamesOf(gStaffTemplates), (Names{u"Oboe", u"Horn", u"Flute"}));
    EXPECT_EQ(staff->TemplateOf()->name, u"Flute");
    EXPECT_EQ(horn->TemplateOf()->name, u"Horn");
}

// ---- The part map ------------------------------------------------------------------------

TEST(PartMap, DeletionsInARow) {
    std::vector<uint16_t> partOf;
    DropPart(partOf, 1, 4, 4);  // A B C D -> A C D
    EXPECT_EQ(partOf, (std::vector<uint16_t>{0, 1, 1, 2}));
    DropPart(partOf, 2, 3, 4);  // A C D -> A C: D's staffs go to the last
    EXPECT_EQ(partOf, (std::vector<uint16_t>{0, 1, 1, 1}));
    DropPart(partOf, 0, 2, 4);  // A C -> C
    EXPECT_EQ(partOf, (std::vector<uint16_t>{0, 0, 0, 0}));
}

TEST(PartMap, DeletingAnAddedPartMovesNoStaff) {
    std::vector<uint16_t> partOf;
    DropPart(partOf, 2, 3, 2);  // A B + added X, X deleted
    EXPECT_EQ(partOf, (std::vector<uint16_t>{0, 1}));
}

}  // namespace

namespace {

// A score of a free staff above a system of two staffs; hiding a part and
// showing it again keeps every staff where it belongs.
TEST_F(StaffSetupDialogTest, HidingAPartCollapsesItsStaffsAndShowAllPutsThemBack) {
    UseParts({u"Part 1", u"Flute"});
    staff->SetPosition(25, 40);
    auto *brace = new cMObjBrace;
    brace->SetPosition(25, 185);
    ASSERT_TRUE(root->InsertChild(brace));
    ASSERT_EQ(brace->GetChildCount(), 2);
    auto *upper = dynamic_cast<StaffObject *>(brace->GetChild(0));
    auto *lower = dynamic_cast<StaffObject *>(brace->GetChild(1));
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    const int32_t lowerY = lower->GetY();
    ASSERT_TRUE(gScoreStaffFlags & kScoreHasBrace);

    {
        test::ScriptScope scope([](cDialogBox &d) {
            Pick(d, kPartList, 0);
            d.Command(kVisibleBox);  // unchecked
            d.Command(kReplaceButton);
            d.Command(1);
        });
        EXPECT_EQ(staff->RunClassSetup(nullptr), 0);
    }
    EXPECT_EQ(gStaffTemplates->At(0)->visible, 0);
    EXPECT_EQ(root->GetChildCount(), 2);
    ASSERT_EQ(brace->GetChildCount(), 2);
    EXPECT_LT(lower->GetY(), lowerY);
    // The text form still lists the hidden staffs, as many as the owners
    // say they own.
    const std::u16string folder = test::MakeTempFolder("staff_setup_hidden");
    ASSERT_EQ(root->ExportTextFile((folder + u"hidden.txt").c_str(), nullptr), RC_OK);
    const std::string text = test::ReadFileBytes(folder + u"hidden.txt");
    test::RemoveTree(folder);
    size_t staffLines = 0;
    for (const std::string &line : test::SplitLines(text))
        if (line.find("Staff ") != std::string::npos && line.find(" @ ") != std::string::npos) ++staffLines;
    EXPECT_EQ(staffLines, 3u) << text;

    {
        test::ScriptScope scope([](cDialogBox &d) {
            d.Command(kShowAllButton);
            d.Command(1);
        });
        EXPECT_EQ(staff->RunClassSetup(nullptr), 0);
    }
    EXPECT_EQ(root->GetChildCount(), 2);
    ASSERT_EQ(brace->GetChildCount(), 2);
    EXPECT_EQ(lower->GetY(), lowerY);
    EXPECT_EQ(staff->GetY(), 40);
}

}  // namespace
