// Format > Transpose over scores built with the tools: every pitched note
// sounds its old pitch plus the step, drum staffs stay as they are, key
// signatures and clefs clicked onto a staff change with it, and the result
// saves and reopens the same in the score file and in the text form.  The
// notes are compared as the CSV export lists them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "document/music_commands.h"
#include "platform/version_word.h"
#include "tests/staves/key_signature_checks.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/score_files.h"
#include "tests/support/tool_built_scores.h"
#include "tests/test_support.h"

namespace {

// One line of the CSV export: channel, equal-tempered semitone, start and
// length.
struct sPlayed {
    int32_t channel, semitone, start, length;
    bool operator<(const sPlayed &o) const {
        return std::tie(channel, start, length, semitone) < std::tie(o.channel, o.start, o.length, o.semitone);
    }
    bool operator==(const sPlayed &o) const {
        return channel == o.channel && semitone == o.semitone && start == o.start && length == o.length;
    }
};
std::ostream &operator<<(std::ostream &out, const sPlayed &p) {
    return out << "{ch " << p.channel << ", " << p.semitone << " at " << p.start << " for " << p.length << "}";
}

std::vector<sPlayed> Played(const std::string &csv) {
    std::vector<sPlayed> out;
    const std::vector<std::string> lines = test::SplitLines(csv);
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::vector<std::string> f = test::SplitFields(lines[i]);
        if (f.size() < 6) continue;
        out.push_back({std::stoi(f[0]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5])});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What the notes play after a transposition by the step: pitched notes
// the step higher, the percussion channel as it was.
std::vector<sPlayed> MovedBy(std::vector<sPlayed> notes, int32_t step) {
    for (sPlayed &p : notes)
        if (p.channel != 9) p.semitone += step;
    std::sort(notes.begin(), notes.end());
    return notes;
}

class Transposition : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        keptVersion = gFileVersion;
        gFileVersion = gProgramStatus.word;
        folder = test::MakeTempFolder("transposition");
        NewScore();
    }
    void TearDown() override {
        test::RemoveTree(folder);
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        EditSession().editMode = kEditMove;
        gFileVersion = keptVersion;
        StaffTest::TearDown();
    }

    // A new score of the program, with one part.
    void NewScore() {
        root->Clear(0);
        window->SetDefaultTextFont();
        cStaffBase::MakeDefaultTemplates();
        gStaffDefaultClef = ClefG::kClassId;
        gStaffDefaultKey = KeySigC::kClassId;
        gPartNameFont = -1;
        cPObjBase::ResetPrototypes();
    }

    std::string Save(bool text) { return test::SaveScore(*root, folder, text); }
    void Open(bool text) { test::OpenScore(*root, folder, text); }
    // Saved in the form and opened: it plays as before and saves the same.
    void ExpectReopensTheSame(bool text) {
        test::ExpectReopensAsSaved(*root, folder, text, [this] { return CsvList(); });
    }
    void Transpose(int32_t step, int32_t clef = 0) { cMusicBase::Transpose(root.get(), step, clef, nullptr); }

    // A system dropped with the brace tool, its top line at the y: its
    // staffs.
    std::vector<StaffObject *> NewSystem(int32_t top) {
        auto *brace = new cMObjBrace;
        brace->SetPosition(0, top);
        EXPECT_TRUE(root->InsertChild(brace));
        return StaffsOf(brace);
    }

    // The class ids of the staff's members of the kind.
    static std::vector<int16_t> MembersOfKind(StaffObject *staff, uint32_t kind) {
        std::vector<int16_t> ids;
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
            if (cPObjPoint *c = staff->GetChild(i); c && (c->GetTypeFlags(0) & kind)) ids.push_back(c->GetTypeId());
        return ids;
    }
    StaffObject *StaffAt(uint16_t index) {
        int32_t seen = 0;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i)
            if (auto *s = dynamic_cast<StaffObject *>(root->GetChild(i)); s && seen++ == index) return s;
        return nullptr;
    }

    std::u16string folder;
    uint32_t keptVersion = 0;
};

constexpr int16_t kKeyIds[] = {KeySig7Flat::kClassId,  KeySig6Flat::kClassId,  KeySig5Flat::kClassId,
                               KeySig4Flat::kClassId,  KeySig3Flat::kClassId,  KeySig2Flat::kClassId,
                               KeySig1Flat::kClassId,  KeySig1Sharp::kClassId, KeySig2Sharp::kClassId,
                               KeySig3Sharp::kClassId, KeySig4Sharp::kClassId, KeySig5Sharp::kClassId,
                               KeySig6Sharp::kClassId, KeySig7Sharp::kClassId};

// A key signature clicked onto a new score's staff just right of its
// header stands on the staff as a symbol; once the staff's start key is
// wider, that place lies in the header.  Transposed, the symbol becomes the
// transposed key where it stands, the staff's start key its own
// transposition, and the notes after the symbol sound their old pitch plus
// the step.
TEST_F(Transposition, AKeyClickedOntoTheStaffIsExchangedWhereItStands) {
    for (const int16_t keyId : kKeyIds) {
        for (int32_t step = -12; step <= 12; ++step) {
            SCOPED_TRACE(test::Narrow(cPObjBase::PrototypeById(keyId)->GetTypeName()) + " by " +
                         std::to_string(step));
            NewScore();
            test::cToolBuiltScores tools(*root, *window);
            StaffObject *staff = tools.NewStaff(100, u"Part 1", ClefG::kClassId, KeySigC::kClassId, false);
            ASSERT_NE(staff, nullptr);
            const int32_t keyX = staff->HeaderKeyX() + staff->HeaderKeyWidth() + 1;
            tools.Hand().Click(keyId, keyX, tools.StepY(staff, 4));
            ASSERT_EQ(MembersOfKind(staff, kTypeKey), std::vector<int16_t>{keyId}) << "placed as a symbol";
            tools.Notes(staff, test::cToolBuiltScores::kQuarter, 200, {5, 3, 8});
            const std::vector<sPlayed> before = Played(CsvList());
            ASSERT_EQ(before.size(), 3u);
            const int16_t startKey = staff->GetStartKey();
            KeySignature *placed = KeyPrototype(keyId);
            const int16_t transposed = placed->GetTransposedKeyId(step);
            const int16_t startTransposed = KeyPrototype(startKey)->GetTransposedKeyId(step);

            Transpose(step);
            EXPECT_EQ(Played(CsvList()), MovedBy(before, step));
            EXPECT_EQ(staff->GetStartKey(), startTransposed);
            // Repeating the start key, the symbol goes; else it is the
            // transposed key.
            const std::vector<int16_t> keys = MembersOfKind(staff, kTypeKey);
            if (transposed == startTransposed)
                EXPECT_TRUE(keys.empty());
            else
                EXPECT_EQ(keys, std::vector<int16_t>{transposed});
            for (const bool text : {false, true}) ExpectReopensTheSame(text);
        }
    }
}

// Every key by its count of sharps (flats below 0).
int16_t KeyOfCount(int32_t count) { return KeySignature::KeyIdOfCount(count); }

// A key signature on a staff of each clef, clicked as the start key and
// as a key further on, and each transposed from there by every step: each
// accidental of every key stands on its letter's line or space.
TEST_F(Transposition, KeyAccidentalsStandOnTheirLettersInEveryClef) {
    constexpr int16_t kClefs[] = {ClefG::kClassId, ClefF::kClassId, ClefAlto::kClassId, ClefTenor::kClassId,
                                  ClefG8::kClassId};
    for (const int16_t clef : kClefs) {
        for (int32_t count = -7; count <= 7; ++count) {
            for (const int32_t step : {0, -12, -7, -5, -2, -1, 1, 2, 5, 6, 7, 12}) {
                SCOPED_TRACE("clef " + std::to_string(clef) + ", " + std::to_string(count) + " sharps by " +
                             std::to_string(step));
                NewScore();
                test::cToolBuiltScores tools(*root, *window);
                StaffObject *staff = tools.NewStaff(100, u"Part 1", clef, KeyOfCount(count), false);
                ASSERT_NE(staff, nullptr);
                tools.Notes(staff, test::cToolBuiltScores::kQuarter, 170, {5, 3});
                tools.Bar(staff, 230);
                tools.Hand().Click(KeyOfCount(-count), 250, tools.StepY(staff, 4));
                Transpose(step);
                if (KeySignature *start = KeyPrototype(staff->GetStartKey()); start && staff->GetStartKey() != KeySigC::kClassId) {
                    SCOPED_TRACE("the start key");
                    staff->PlaceHeader();
                    test::ExpectAccidentalsOnTheirLetters(*staff, *start, clef);
                }
                for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
                    if (auto *key = dynamic_cast<KeySignature *>(staff->GetChild(i))) {
                        SCOPED_TRACE("the key at " + std::to_string(key->GetX()));
                        test::ExpectAccidentalsOnTheirLetters(*staff, *key, clef);
                    }
            }
        }
    }
}

// A score in each key, with notes close after its start key and after a
// key further on (which differs from the one in force), transposed by
// every step: the keys that grew push the music after them right, so that
// no note stands under a key, and the music plays the step higher, also
// after saving and opening it.
TEST_F(Transposition, KeysThatGrowPushTheMusicAfterThemRight) {
    for (int32_t count = -7; count <= 7; ++count) {
        for (int32_t step = -12; step <= 12; ++step) {
            SCOPED_TRACE(std::to_string(count) + " sharps by " + std::to_string(step));
            NewScore();
            test::cToolBuiltScores tools(*root, *window);
            StaffObject *staff = tools.NewStaff(100, u"Part 1", ClefG::kClassId, KeySigC::kClassId, false);
            ASSERT_NE(staff, nullptr);
            staff->SetStartKey(KeyOfCount(count));
            const int32_t first = staff->GetContentLeft() + 14;
            tools.Notes(staff, test::cToolBuiltScores::kQuarter, first, {5, 3, 8}, 24);
            tools.Bar(staff, first + 80);
            const int16_t later = KeyOfCount(count > 0 ? count - 8 : count + 1);
            cPObjPoint *placed = PutOn(staff, later, first + 100, tools.StepY(staff, 4));
            ASSERT_NE(placed, nullptr);
            cPObjPoint *afterKey = tools.Note(staff, test::cToolBuiltScores::kEighth, placed->GetBounds()->Right() + 14, 6);
            tools.Hand().ClickOn(AccidSharpObject::kClassId, afterKey);
            tools.Notes(staff, test::cToolBuiltScores::kEighth, afterKey->GetX() + 24, {4, 6, 2}, 20);
            {
                SCOPED_TRACE("as built");
                test::ExpectNotesClearOfKeys(*staff);
            }
            const std::vector<sPlayed> before = Played(CsvList());
            ASSERT_EQ(before.size(), 7u) << CsvList();
            Transpose(step);
            test::ExpectNotesClearOfKeys(*staff);
            EXPECT_EQ(Played(CsvList()), MovedBy(before, step));
            for (const bool text : {false, true}) ExpectReopensTheSame(text);
        }
    }
}

// A note of each kind (plain, stem up with a flag, with an accidental,
// dotted, on a ledger line) standing one unit clear of its staff's start
// key and of a key further on, in every key, transposed to every other
// key: no note reaches over a key once transposed, whether the key grew or
// the note's new pitch gave it another look (an accidental, a ledger line),
// and the music plays the step higher.
TEST_F(Transposition, NotesJustClearOfAKeyStayClearOfItInEveryKey) {
    using tTools = test::cToolBuiltScores;
    const struct sKind {
        const char *name;
        int16_t tool;
        int32_t step;
        int16_t sign;
        bool dotted;
    } kinds[] = {
        {"a quarter", tTools::kQuarter, 4, 0, false},
        {"an eighth, stem up", tTools::kEighth, 7, 0, false},
        {"a sixteenth, stem up", Note116::kClassId, 8, 0, false},
        {"an eighth with a sharp", tTools::kEighth, 6, AccidSharpObject::kClassId, false},
        {"a quarter with a flat", tTools::kQuarter, 3, AccidFlatObject::kClassId, false},
        {"an eighth with a natural", tTools::kEighth, 5, AccidNaturalObject::kClassId, false},
        {"a dotted eighth", tTools::kEighth, 7, 0, true},
        {"a dotted quarter with a sharp", tTools::kQuarter, 2, AccidSharpObject::kClassId, true},
        {"an eighth on a ledger line above", tTools::kEighth, -2, 0, false},
        {"an eighth just below the staff", tTools::kEighth, 9, 0, false},
    };
    // The kind's note clicked at x; answers the x of the note.
    auto put = [](tTools &tools, StaffObject *staff, const sKind &kind, int32_t px) {
        cPObjPoint *note = tools.Note(staff, kind.tool, px, kind.step);
        if (kind.sign) tools.Hand().ClickOn(kind.sign, note);
        if (kind.dotted) tools.Hand().ClickOn(ArticDotObject::kClassId, note);
        return note->GetX();
    };
    // The left edge of what stands at x on the staff.
    auto leftAt = [](StaffObject *staff, int32_t px) {
        int32_t left = INT32_MAX;
        for (cPObjPoint *m : test::MusicOf(*staff))
            if (m->GetX() == px) left = std::min(left, m->GetBounds()->Left());
        return left;
    };
    // A staff of each kind in the key, a note of its kind first and one
    // after a key further on; with `shift`, each goes as far as it takes
    // to stand one unit clear of the key before it, as the build without
    // it measured.
    std::vector<std::pair<int32_t, int32_t>> shifts(std::size(kinds));
    auto build = [&](int32_t count, bool shift) {
        NewScore();
        tTools tools(*root, *window);
        for (size_t k = 0; k < std::size(kinds); ++k) {
            StaffObject *staff =
                tools.NewStaff(100 + 80 * int32_t(k), u"Part 1", ClefG::kClassId, KeySigC::kClassId, false);
            ASSERT_NE(staff, nullptr);
            staff->SetStartKey(KeyOfCount(count));
            const int32_t first = staff->GetContentLeft() + 14 + (shift ? shifts[k].first : 0);
            const int32_t firstX = put(tools, staff, kinds[k], first);
            tools.Notes(staff, tTools::kQuarter, firstX + 30, {5, 3}, 24);
            tools.Bar(staff, firstX + 90);
            const int16_t later = KeyOfCount(count > 0 ? count - 8 : count + 1);
            cPObjPoint *key = PutOn(staff, later, firstX + 110, tools.StepY(staff, 4));
            ASSERT_NE(key, nullptr);
            const int32_t after = key->GetBounds()->Right() + 14 + (shift ? shifts[k].second : 0);
            const int32_t afterX = put(tools, staff, kinds[k], after);
            tools.Notes(staff, tTools::kEighth, afterX + 30, {4, 6}, 24);
            if (!shift)
                shifts[k] = {test::HeaderRight(*staff) + 1 - leftAt(staff, firstX),
                             key->GetBounds()->Right() + 1 - leftAt(staff, afterX)};
        }
    };
    for (int32_t count = -7; count <= 7; ++count) {
        ASSERT_NO_FATAL_FAILURE(build(count, false));
        // To every other key.
        for (int32_t step = -6; step < 6; ++step) {
            if (step == 0) continue;
            SCOPED_TRACE(std::to_string(count) + " sharps by " + std::to_string(step));
            ASSERT_NO_FATAL_FAILURE(build(count, true));
            for (size_t k = 0; k < std::size(kinds); ++k) {
                SCOPED_TRACE(kinds[k].name);
                EXPECT_EQ(test::ReachOverHeader(*StaffAt(uint16_t(k))), 0) << "as built";
            }
            const std::vector<sPlayed> before = Played(CsvList());
            Transpose(step);
            for (size_t k = 0; k < std::size(kinds); ++k) {
                SCOPED_TRACE(kinds[k].name);
                test::ExpectNotesClearOfKeys(*StaffAt(uint16_t(k)));
            }
            EXPECT_EQ(Played(CsvList()), MovedBy(before, step));
        }
    }
}

// Notes whose sound comes from an accidental earlier in their measure, on
// staffs of their own and in a system (whose bar lines end the measures of
// every staff), transposed by every step from every key and back: every
// note sounds the step higher and then as at the start.  Kinds: each sign
// followed by plain notes of its letter (also an octave lower), in a chord,
// tied over the bar line, with a grace note; a drum part in a G clef and
// one in the percussion clef beside them.
TEST_F(Transposition, NotesAlteredByTheMeasureMoveByTheStepAndBack) {
    const int16_t q = test::cToolBuiltScores::kQuarter, e = test::cToolBuiltScores::kEighth;
    using tTools = test::cToolBuiltScores;
    // Each sign, then a plain note of its letter and one an octave lower.
    auto signsThenPlain = [&](tTools &tools, StaffObject *s, int32_t px) {
        const int32_t steps[] = {6, 3, 5, 7, 4};
        for (size_t i = 0; i < std::size(tTools::kAccidentals); ++i) {
            tools.Hand().ClickOn(tTools::kAccidentals[i], tools.Note(s, e, px, steps[i]));
            tools.Note(s, e, px + 25, steps[i]);
            tools.Note(s, e, px + 50, steps[i] + 7);
            tools.Bar(s, px + 70);
            px += 90;
        }
    };
    const struct {
        const char *name;
        std::function<void(tTools &, int16_t key)> build;
    } scores[] = {
        {"signs, then plain notes of their letters",
         [&](tTools &tools, int16_t key) {
             StaffObject *s = tools.NewStaff(100, u"Part 1", ClefG::kClassId, KeySigC::kClassId, false);
             s->SetStartKey(key);
             signsThenPlain(tools, s, s->GetContentLeft() + 60);
         }},
        {"in a chord, tied over the bar line, with a grace note, in the bass clef",
         [&](tTools &tools, int16_t key) {
             StaffObject *s = tools.NewStaff(100, u"Part 1", ClefF::kClassId, KeySigC::kClassId, false);
             s->SetStartKey(key);
             int32_t px = s->GetContentLeft() + 60;
             for (const int16_t sign : tTools::kAccidentals) {
                 tools.Hand().ClickOn(sign, tools.Note(s, q, px, 5));
                 tools.Note(s, q, px, 2);  // the chord's other tone
                 cPObjPoint *held = tools.Note(s, q, px + 30, 5);
                 cPObjPoint *grace = tools.Note(s, q, px + 60, 12);
                 tools.Hand().ClickOn(cGraceNote::kClassId, grace);
                 tools.Bar(s, px + 85);
                 cPObjPoint *over = tools.Note(s, q, px + 105, 5);
                 tools.Hand().Drag(cTieBeg::kClassId, {held, over});
                 tools.Note(s, q, px + 130, 5);
                 tools.Bar(s, px + 150);
                 px += 170;
             }
         }},
        {"a system of two staffs and drums in a G clef and in the percussion clef",
         [&](tTools &tools, int16_t key) {
             const std::vector<StaffObject *> staffs = NewSystem(100);
             ASSERT_EQ(staffs.size(), 2u);
             staffs[1]->SetStartClef(ClefF::kClassId);
             for (StaffObject *st : staffs) {
                 st->SetStartKey(key);
                 signsThenPlain(tools, st, st->GetContentLeft() + 60);
             }
             StaffObject *inG = tools.NewStaff(400, tTools::kDrumPart, ClefG::kClassId, KeySigC::kClassId, false);
             inG->SetStartClef(ClefG::kClassId);
             StaffObject *drums = tools.NewStaff(500, tTools::kDrumPart, ClefG::kClassId, KeySigC::kClassId, false);
             for (StaffObject *st : {inG, drums}) tools.Notes(st, q, st->GetContentLeft() + 60, {2, 5, 9, -1}, 30);
         }},
    };
    for (const auto &score : scores) {
        for (int32_t count = -7; count <= 7; ++count) {
            for (int32_t step = -12; step <= 12; ++step) {
                SCOPED_TRACE(std::string(score.name) + ", " + std::to_string(count) + " sharps by " +
                             std::to_string(step));
                NewScore();
                test::cToolBuiltScores tools(*root, *window);
                score.build(tools, KeyOfCount(count));
                const std::vector<sPlayed> before = Played(CsvList());
                ASSERT_GE(before.size(), 12u);
                Transpose(step);
                EXPECT_EQ(Played(CsvList()), MovedBy(before, step));
                Transpose(-step);
                EXPECT_EQ(Played(CsvList()), before) << "transposed back";
                if (count % 3 == 0 && step % 5 == 0)
                    for (const bool text : {false, true}) ExpectReopensTheSame(text);
            }
        }
    }
}

// The same for a clef clicked just right of the header, transposed to
// each clef: the symbol becomes the target clef where it stands, or goes
// when the staff already starts in it; the staff's start clef is the
// target, not the clef of the symbol.
TEST_F(Transposition, AClefClickedOntoTheStaffIsExchangedWhereItStands) {
    constexpr int16_t kClefs[] = {ClefF::kClassId, ClefAlto::kClassId, ClefTenor::kClassId, ClefG8::kClassId};
    constexpr int16_t kTargets[] = {ClefG::kClassId, ClefF::kClassId, ClefG8::kClassId, ClefAlto::kClassId,
                                    ClefTenor::kClassId};
    for (const int16_t clefId : kClefs) {
        for (const int16_t target : kTargets) {
            for (const int32_t step : {-7, 0, 5}) {
                SCOPED_TRACE(std::to_string(clefId) + " to " + std::to_string(target) + " by " + std::to_string(step));
                NewScore();
                test::cToolBuiltScores tools(*root, *window);
                StaffObject *staff = tools.NewStaff(100, u"Part 1", ClefG::kClassId, KeySigC::kClassId, false);
                ASSERT_NE(staff, nullptr);
                const int32_t clefX = staff->GetX() + gStaffClefGap + staff->HeaderClefWidth() + 1;
                tools.Hand().Click(clefId, clefX, tools.StepY(staff, 4));
                ASSERT_EQ(MembersOfKind(staff, kTypeClef), std::vector<int16_t>{clefId}) << "placed as a symbol";
                tools.Notes(staff, test::cToolBuiltScores::kQuarter, 120, {5, 3, 8});
                const std::vector<sPlayed> before = Played(CsvList());
                ASSERT_EQ(before.size(), 3u);

                Transpose(step, target);
                EXPECT_EQ(Played(CsvList()), MovedBy(before, step));
                EXPECT_EQ(staff->GetStartClef(), target);
                EXPECT_TRUE(MembersOfKind(staff, kTypeClef).empty()) << "the target clef runs from the start";
                for (const bool text : {false, true}) ExpectReopensTheSame(text);
            }
        }
    }
}

// A drum staff beside a pitched one, the whole score or the drum staff's
// note selected: the drums keep their notes, clef and key.
TEST_F(Transposition, APercussionStaffIsLeftAsItIs) {
    for (const bool selected : {false, true}) {
        for (int32_t step = -12; step <= 12; ++step) {
            SCOPED_TRACE(std::to_string(step) + (selected ? ", a drum note selected" : ", the score"));
            NewScore();
            test::cToolBuiltScores tools(*root, *window);
            tools.PercussionAndPitched();
            StaffObject *drums = StaffAt(1);
            ASSERT_NE(drums, nullptr);
            ASSERT_TRUE(drums->PlaysPercussion());
            const std::vector<sPlayed> before = Played(CsvList());
            const int16_t clef = drums->GetStartClef(), key = drums->GetStartKey();
            std::vector<int32_t> heights;
            for (uint16_t i = 0; i < drums->GetChildSlots(); ++i) heights.push_back(drums->GetChild(i)->GetY());
            if (selected) EditSession().selected = drums->GetChild(drums->GetChildSlots() - 1);
            Transpose(step);
            EditSession().selected = nullptr;
            std::vector<sPlayed> drumsBefore, drumsAfter;
            for (const sPlayed &p : before)
                if (p.channel == 9) drumsBefore.push_back(p);
            for (const sPlayed &p : Played(CsvList()))
                if (p.channel == 9) drumsAfter.push_back(p);
            EXPECT_FALSE(drumsBefore.empty());
            EXPECT_EQ(drumsAfter, drumsBefore);
            if (!selected) {
                EXPECT_EQ(Played(CsvList()), MovedBy(before, step));
            }
            EXPECT_EQ(drums->GetStartClef(), clef);
            EXPECT_EQ(drums->GetStartKey(), key);
            std::vector<int32_t> after;
            for (uint16_t i = 0; i < drums->GetChildSlots(); ++i) after.push_back(drums->GetChild(i)->GetY());
            EXPECT_EQ(after, heights);
        }
    }
}

// A grace note on a note that carries an accidental: transposed down or up,
// the grace note and its main note sound their old pitches plus the step,
// the group's link stands with what it holds, and saved and opened the
// score plays the same.
TEST_F(Transposition, AGraceNoteOnANoteWithAnAccidentalPlaysTheSameAfterOpening) {
    for (const int16_t sign : test::cToolBuiltScores::kAccidentals) {
        for (const int32_t step : {-12, -5, -1, 1, 5, 12}) {
            for (const bool text : {false, true}) {
                SCOPED_TRACE(test::Narrow(cPObjBase::PrototypeById(sign)->GetTypeName()) + " by " +
                             std::to_string(step) + (text ? ", text form" : ", score file"));
                NewScore();
                test::cToolBuiltScores tools(*root, *window);
                StaffObject *staff = tools.NewStaff(100);
                ASSERT_NE(staff, nullptr);
                tools.Note(staff, test::cToolBuiltScores::kQuarter, 100, 6);
                cPObjPoint *main = tools.Note(staff, test::cToolBuiltScores::kQuarter, 150, 5);
                tools.Hand().ClickOn(sign, main);
                tools.Hand().ClickOn(cGraceNote::kClassId, main);
                const std::vector<sPlayed> before = Played(CsvList());
                ASSERT_EQ(before.size(), 3u) << CsvList();

                Transpose(step);
                EXPECT_EQ(Played(CsvList()), MovedBy(before, step));
                for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
                    if (auto *link = dynamic_cast<cGraceNoteEnd *>(staff->GetChild(i))) {
                        ASSERT_NE(link->Note(), nullptr);
                        EXPECT_EQ(link->GetY(), link->Note()->GetY()) << "the link stands with its main note";
                    }
                ExpectReopensTheSame(text);
                EXPECT_EQ(Played(CsvList()), MovedBy(before, step));
            }
        }
    }
}

// Every tool-built score transposed by every step: every pitched note by
// exactly the step, the drums as they were; the result reopens the same in
// both forms.
TEST_F(Transposition, EveryToolBuiltScoreMovesByTheStepAndReopensTheSame) {
    NewScore();
    test::cToolBuiltScores probe(*root, *window);
    for (const auto &[name, build] : probe.Scores()) {
        for (int32_t step = -12; step <= 12; ++step) {
            SCOPED_TRACE(name + " by " + std::to_string(step));
            NewScore();
            build();
            const std::vector<sPlayed> before = Played(CsvList());
            ASSERT_FALSE(before.empty());
            Transpose(step);
            EXPECT_EQ(Played(CsvList()), MovedBy(before, step));
            for (const bool text : {false, true}) ExpectReopensTheSame(text);
        }
    }
}

// Two parts set up on one channel (a piano and a third part), each with a
// quarter on one key starting together: the CSV list keeps both, as the
// MIDI file keeps them in the parts' tracks, before and after the score is
// transposed either way.
TEST_F(Transposition, TwoPartsOnOneChannelEachKeepTheirNotes) {
    for (const int32_t step : {0, 1, -1}) {
        SCOPED_TRACE(step);
        ASSERT_EQ(root->LoadFile(test::SourcePath("tests/staves/data/two_parts_on_one_channel.pmr").c_str()), 0);
        const std::vector<sPlayed> before = Played(CsvList());
        ASSERT_EQ(before.size(), 5u) << CsvList();
        EXPECT_EQ(std::count(before.begin(), before.end(), sPlayed{0, 14, 480, 480}), 2) << "each part's G";
        Transpose(step);
        EXPECT_EQ(Played(CsvList()), MovedBy(before, step));
    }
}

// The same kinds of meeting on the two staffs of a system dropped with the
// brace tool: of two parts on one channel every note is listed with its
// own start and length; the staffs of one part still sound a key once at
// a time.
TEST_F(Transposition, ANoteOfAnotherPartOnItsChannelNeitherJoinsNorShortensIt) {
    const int16_t q = test::cToolBuiltScores::kQuarter, h = test::cToolBuiltScores::kHalf;
    const struct {
        const char *name;
        int16_t upper, lower;  // the values of the two D4s
        bool lowerLater;       // the lower one after a quarter of another pitch
        bool samePart;
        std::vector<sPlayed> played;
    } meetings[] = {
        {"together, the same length", q, q, false, false, {{0, 2, 0, 480}, {0, 2, 0, 480}}},
        {"together, the other longer", q, h, false, false, {{0, 2, 0, 480}, {0, 2, 0, 960}}},
        {"the other starting inside", h, q, true, false, {{0, 2, 0, 960}, {0, 2, 480, 480}}},
        {"one part, together", q, h, false, true, {{0, 2, 0, 960}}},
        {"one part, starting inside", h, q, true, true, {{0, 2, 0, 480}, {0, 2, 480, 480}}},
    };
    for (const auto &m : meetings) {
        SCOPED_TRACE(m.name);
        NewScore();
        const std::vector<StaffObject *> staffs = NewSystem(100);
        ASSERT_EQ(staffs.size(), 2u);
        staffs[0]->SetTemplateIndex(0);
        cStaffBase::AddTemplatesUpTo(staffs[1], 1);
        staffs[1]->SetTemplateIndex(m.samePart ? 0 : 1);
        gStaffTemplates->At(1)->channel = 0;
        test::cToolBuiltScores tools(*root, *window);
        // D4 on both: the treble's step 9, the bass's step -3.
        tools.Note(staffs[0], m.upper, 100, 9);
        if (m.lowerLater) tools.Note(staffs[1], q, 100, 0);
        tools.Note(staffs[1], m.lower, m.lowerLater ? 140 : 100, -3);
        std::vector<sPlayed> played = Played(CsvList());
        played.erase(std::remove_if(played.begin(), played.end(), [](const sPlayed &p) { return p.semitone != 2; }),
                     played.end());
        std::vector<sPlayed> expected = m.played;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(played, expected) << CsvList();
    }
}

// A note whose stored stem is longer than any page, up or down, in a score
// file or a text form: it opens with the longest stem a note draws, and
// the score plays and saves.
TEST_F(Transposition, AStemLengthReadFromAFileStaysWithinWhatANoteDraws) {
    constexpr int32_t kStoredStems[] = {2147483628, -2147483628, 1001, -1001};
    for (const int32_t stored : kStoredStems) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::to_string(stored) + (text ? ", text form" : ", score file"));
            NewScore();
            test::cToolBuiltScores tools(*root, *window);
            StaffObject *staff = tools.NewStaff(100);
            ASSERT_NE(staff, nullptr);
            tools.Notes(staff, test::cToolBuiltScores::kQuarter, 120, {5, 3});
            std::string bytes = Save(text);
            if (text) {
                const std::string was = "= 43, 0, 20";
                const size_t at = bytes.find(was);
                ASSERT_NE(at, std::string::npos);
                bytes.replace(at, was.size(), "= 43, 0, " + std::to_string(stored));
            } else {
                const std::string was("\x2b\x00\x00\x00\x14\x00\x00\x00", 8);
                const size_t at = bytes.find(was);
                ASSERT_NE(at, std::string::npos);
                const auto v = uint32_t(stored);
                const std::string now{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24)};
                bytes.replace(at + 4, 4, now);
            }
            test::WriteFileBytes(folder + (text ? u"score.txt" : u"score.pmr"), bytes);
            test::KeepAsScoreSeed(stored > 0 ? "long_stem_down" : "long_stem_up", text ? 1 : 0, bytes);
            Open(text);
            auto *note = dynamic_cast<MusicBitMapNote *>(StaffAt(0)->FirstChildOfKind(Note14::kClassId, 0));
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->GetStemLength(), stored > 0 ? MusicBitMapNote::kLongestStem : -MusicBitMapNote::kLongestStem);
            EXPECT_EQ(note->IsStemUp(), stored < 0);
            EXPECT_EQ(Played(CsvList()).size(), 2u);
            ExpectReopensTheSame(text);
        }
    }
}

}  // namespace
