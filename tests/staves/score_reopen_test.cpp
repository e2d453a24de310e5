// Scores built with the tools as a user builds them (ties drawn either way,
// beams, tuplets, grace notes, slurs and hairpins, on one staff and on a
// system of two) reopen as they were saved: the first save, the save after
// opening it and the save after opening that are the same bytes, the text
// form likewise, and the notes the score plays are the same after every
// opening, in both forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "document/document_root.h"
#include "document/music_commands.h"
#include "document/page_breaks.h"
#include "foundation/windowed_binary_file.h"
#include "foundation/text_util.h"
#include "midi/midi_file.h"
#include "platform/version_word.h"
#include "tests/staves/note_values.h"
#include "tests/staves/staff_fixture.h"
#include "tests/staves/system_marks.h"
#include "tests/support/group_ends.h"
#include "tests/support/recording_music_track.h"
#include "tests/support/score_files.h"
#include "staves/part_templates.h"
#include "notation/bar_lines.h"
#if !defined(_WIN32)
#include "tests/support/dialog_script.h"
#endif
#include "tests/test_support.h"

namespace {

using namespace test::notes;
constexpr int16_t kSingleBar = 166;

class ScoreReopen : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        keptVersion = gFileVersion;
        gFileVersion = gProgramStatus.word;
        folder = test::MakeTempFolder("score_reopen");
    }
    void TearDown() override {
        test::RemoveTree(folder);
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        EditSession().editMode = kEditMove;
        gFileVersion = keptVersion;
        StaffTest::TearDown();
    }

    StaffObject *NewStaff(int32_t top) {
        StaffObject *s = AddTrebleStaffAt(top);
        PutOn(s, Time44::kClassId, 80, top + 4 * (s->LineSpacing() / 2));
        return s;
    }
    cPObjPoint *Put(StaffObject *on, int16_t id, int32_t px, int32_t step = 7) {
        return PutOn(on, id, px, on->GetY() + step * (on->LineSpacing() / 2));
    }
    std::vector<cPObjPoint *> Row(StaffObject *on, int16_t id, int32_t from, int32_t count, int32_t gap = 30) {
        std::vector<cPObjPoint *> out;
        for (int32_t i = 0; i < count; ++i) out.push_back(Put(on, id, from + gap * i, 5 + i % 3));
        return out;
    }

    // The tool clicked on the first symbol and, when there are more, its far
    // corner dragged over each later one's head, as the score window sends
    // it.
    // The mouse as the user works it: the button pressed at a point with
    // the tool in hand (answering what the press took), moved while down,
    // and let go, which leaves nothing selected.
    cPObjPoint *Press(int16_t tool, int32_t px, int32_t py) {
        window->StoreMousePos(px, py);
        return root->OnMouseDown(EditSession(), tool, px, py);
    }
    void MoveTo(int32_t mx, int32_t my) {
        window->StoreMousePos(mx, my);
        root->OnMouseMove(EditSession(), mx, my);
    }
    void Release() {
        root->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        ExpectGroupsWhole("the release");
    }
    // No edit leaves a link without its begin or a group without its
    // links: opening the saved file would give their notes back, and the
    // score would change through the save.
    void ExpectGroupsWhole(const std::string &after) {
        EXPECT_EQ(test::LooseGroupEnds(root.get()), "") << "after " << after;
    }
    void Drag(int16_t tool, const std::vector<cPObjPoint *> &over) {
        const int32_t px = over[0]->GetX() + 2, py = over[0]->GetY();
        cPObjPoint *made = Press(tool, px, py);
        auto *scaled = dynamic_cast<ScaledObject *>(made);
        for (size_t i = 1; scaled && i < over.size(); ++i) {
            const int32_t cornerX = made->GetX() + scaled->GetSizeWidth();
            const int32_t cornerY = made->GetY() + scaled->GetSizeHeight();
            const int32_t mx = over[i]->GetX() + 2 + made->GetHandleX() - cornerX;
            const int32_t my = over[i]->GetY() + made->GetHandleY() - cornerY;
            MoveTo(mx, my);
        }
        Release();
    }

    // The two-ended tools, each with the value and the number of the notes
    // it is dragged over.
    struct sGroupKind {
        const char *name;
        int16_t tool, note;
        int32_t count;
    };
    static constexpr sGroupKind kGroupKinds[] = {
        {"tie", cTieBeg::kClassId, kQuarter, 2},
        {"beam", cBeam::kClassId, kEighth, 3},
        {"tuplet", cTupletBeg::kClassId, kEighth, 3},
        {"grace note", cGraceNote::kClassId, kQuarter, 1},
    };

    // An attachment around another, or alone, on a note: the tools
    // clicked on the note, the inner one first.
    struct sHolder {
        const char *name;
        int16_t outer, inner;
    };
    void Hold(cPObjPoint *note, const sHolder &h) {
        if (h.inner) Drag(h.inner, {note});
        if (h.outer) Drag(h.outer, {note});
    }
    // Where a group's begin is drawn: a grace note left of its main note.
    static int32_t DrawnXOf(cDblEnd &begin) {
        auto *grace = dynamic_cast<cGraceNote *>(&begin);
        return grace ? grace->DrawnX() : begin.GetX();
    }
    // The staff's members that stand left of the one listed before them.
    static std::string OutOfOrder(StaffObject *s) {
        std::string out;
        for (uint16_t i = 1; i < s->GetChildSlots(); ++i)
            if (s->GetChild(i - 1)->GetX() > s->GetChild(i)->GetX())
                out += test::Narrow(s->GetChild(i)->GetTypeName()) + " at " + std::to_string(s->GetChild(i)->GetX()) +
                       " after " + std::to_string(s->GetChild(i - 1)->GetX()) + "; ";
        return out;
    }

    // The groups of the score, the staffs of its systems too: each begin's
    // class with its number of links.
    std::string Groups() {
        std::string out;
        std::vector<cPObjOwnBase *> staffs;
        for (uint16_t s = 0; s < root->GetChildSlots(); ++s) {
            auto *on = dynamic_cast<cPObjOwnBase *>(root->GetChild(s));
            if (on && on->GetTypeId() == cMObjBrace::kClassId) {
                for (uint16_t i = 0; i < on->GetChildSlots(); ++i)
                    if (auto *staff = dynamic_cast<StaffObject *>(on->GetChild(i))) staffs.push_back(staff);
            } else if (on) {
                staffs.push_back(on);
            }
        }
        for (cPObjOwnBase *on : staffs)
            for (uint16_t i = 0; i < on->GetChildSlots(); ++i)
                if (auto *begin = dynamic_cast<cDblEnd *>(on->GetChild(i))) {
                    out += test::Narrow(begin->GetTypeName()) + ":" + std::to_string(begin->GetLinkCount());
                    for (int16_t l = 0; l < begin->GetLinkCount(); ++l)
                        if (begin->GetLink(l)->GetBegin() != begin) out += "!";
                    out += " ";
                }
        return out;
    }

    std::string Save(bool text) { return test::SaveScore(*root, folder, text); }
    void Open(bool text) { test::OpenScore(*root, folder, text); }

    // A new score of the program: its window's default text font in place,
    // the class data of a new score.
    void NewScore() {
        root->Clear(0);
        window->SetDefaultTextFont();
        gPartNameFont = -1;
        cPObjBase::ResetPrototypes();
    }

    // Opens a text form as written, as a damaged or hand-edited file is.
    void OpenText(const std::string &form) {
        test::WriteFileBytes(folder + u"score.txt", form);
        Open(true);
    }
    // Runs the case on a new score of one staff for each kind of group of
    // two notes or more (a grace note's group begins where its one note
    // stands), saved in either form.
    template <typename Case>
    void EachJoinedGroupInBothForms(Case run) {
        for (const sGroupKind &kind : kGroupKinds) {
            if (kind.count < 2) continue;
            for (const bool text : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + (text ? ", text form" : ", score file"));
                NewScore();
                run(kind, text, NewStaff(100));
            }
        }
    }

    // Saved in the form and opened `rounds` times: the groups, the notes
    // played and every save are those of the first save, which is answered.
    std::string ExpectReopensAsSaved(bool text, int rounds) {
        return test::ExpectReopensAsSaved(*root, folder, text, [this] { return Groups() + "\n" + CsvList(); }, rounds);
    }

    // The score window's fuzz target starts from these scores: the form,
    // the score's length and the score, then a few operations.
    static void KeepAsSeed(const std::string &name, bool text, const std::string &bytes) {
        if (bytes.size() > 0xFFFF) return;
        const std::u16string path = SeedPath("score_window", name, text);
        if (path.empty()) return;
        const std::string head{char(text ? 1 : 0), char(bytes.size() & 0xFF), char(bytes.size() >> 8)};
        const std::string operations{5, 1, 3, 7, 2, 9, 4, 12, 6, 0, 1, 2, 10, 0, 3, 8};
        test::WriteFileBytes(path, head + bytes + operations);
    }
    // The score target reads a score file behind an even byte, a text form
    // behind an odd one.
    static void KeepAsScoreSeed(const std::string &name, bool text, const std::string &bytes) {
        const std::u16string path = SeedPath("music_score", name, text);
        if (!path.empty()) test::WriteFileBytes(path, std::string(1, char(text ? 1 : 0)) + bytes);
    }
    // Where the seed of the target goes when seeds are kept; empty when not.
    static std::u16string SeedPath(const std::string &target, const std::string &name, bool text) {
        const char *corpora = std::getenv("PELMORA_FUZZ_SEEDS");
        if (!corpora || !*corpora) return std::u16string();
        std::string file = name + (text ? ".txt.bin" : ".pmr.bin");
        for (char &c : file)
            if (c == ' ' || c == '\'') c = '_';
        std::u16string path = FromUtf8(std::string(corpora) + "/" + target + "/" + file);
        for (char16_t &c : path)
            if (c == u'/') c = u'\\';
        return path;
    }

    // The scores built with the tools as a user builds them, each with its
    // builder, which makes it on an empty root.
    using tBuilders = std::vector<std::pair<const char *, std::function<void()>>>;
    tBuilders ToolBuiltScores() {
        // Each builder makes its score on an empty root.
        auto tiesLeftToRight = [this] {
            StaffObject *s = NewStaff(100);
            for (int32_t i = 0; i < 3; ++i) {
                std::vector<cPObjPoint *> pair = Row(s, kQuarter, 100 + 70 * i, 2);
                Drag(cTieBeg::kClassId, pair);
            }
        };
        auto tiesRightToLeft = [this] {
            StaffObject *s = NewStaff(100);
            for (int32_t i = 0; i < 6; ++i) {
                std::vector<cPObjPoint *> pair = Row(s, kQuarter, 100 + 70 * i, 2);
                Drag(cTieBeg::kClassId, {pair[1], pair[0]});
            }
        };
        auto beamsAndTuplets = [this] {
            StaffObject *s = NewStaff(100);
            Drag(cBeam::kClassId, Row(s, kEighth, 100, 4));
            Drag(cTupletBeg::kClassId, Row(s, kEighth, 250, 3));
            Drag(cBeam::kClassId, Row(s, kEighth, 380, 2));
        };
        auto graceNotes = [this] {
            StaffObject *s = NewStaff(100);
            for (cPObjPoint *note : Row(s, kQuarter, 110, 4, 50)) Drag(cGraceNote::kClassId, {note});
        };
        auto slursAndHairpins = [this] {
            StaffObject *s = NewStaff(100);
            std::vector<cPObjPoint *> notes = Row(s, kQuarter, 100, 5);
            Drag(ArticSlur::kClassId, {notes[0], notes[2]});
            Drag(DynamicCres::kClassId, {notes[2], notes[4]});
        };
        auto systemOfTwo = [this] {
            StaffObject *upper = NewStaff(100), *lower = NewStaff(200);
            std::vector<cPObjPoint *> top = Row(upper, kEighth, 100, 4), bottom = Row(lower, kQuarter, 100, 4);
            Drag(cBeam::kClassId, {top[0], top[1], top[2]});
            Drag(cTieBeg::kClassId, {bottom[1], bottom[0]});
            Drag(cTieBeg::kClassId, {bottom[2], bottom[3]});
            Drag(cGraceNote::kClassId, {top[3]});
            Drag(cTupletBeg::kClassId, Row(lower, kEighth, 260, 3));
        };
        // A tie whose end note went (its begin alone on its note) among ties
        // drawn right to left: it takes no end at any opening.
        auto tieWithoutItsEnd = [this, tiesRightToLeft] {
            tiesRightToLeft();
            auto *staff = dynamic_cast<StaffObject *>(root->GetChild(0));
            ASSERT_NE(staff, nullptr);
            cPObjPoint *note = Put(staff, kQuarter, 560);
            auto *tie = dynamic_cast<cDblEnd *>(cPObjBase::NewById(cTieBeg::kClassId));
            ASSERT_NE(tie, nullptr);
            tie->SetPosition(note->GetX(), note->GetY());
            ASSERT_TRUE(tie->AttachChild(note));
        };
        // A system dropped with the brace tool: a tuplet and a grace note on a
        // whole note in its upper staff, notes standing together and a grace
        // note among them in its lower staff.
        auto braceSystem = [this] {
            auto *brace = new cMObjBrace;
            brace->SetPosition(0, 100);
            ASSERT_TRUE(root->InsertChild(brace));
            std::vector<StaffObject *> staffs;
            for (uint16_t i = 0; i < brace->GetChildCount(); ++i)
                if (auto *s = dynamic_cast<StaffObject *>(brace->GetChild(i))) staffs.push_back(s);
            ASSERT_EQ(staffs.size(), 2u);
            for (StaffObject *s : staffs) PutOn(s, Time44::kClassId, 80, s->GetY() + 4 * (s->LineSpacing() / 2));
            Drag(cTupletBeg::kClassId, Row(staffs[0], kEighth, 100, 3));
            Drag(cGraceNote::kClassId, {Put(staffs[0], Note11::kClassId, 220)});
            for (const int32_t px : {100, 160})
                for (const int32_t step : {3, 7}) Put(staffs[1], kQuarter, px, step);
            Drag(cGraceNote::kClassId, {Put(staffs[1], kQuarter, 220)});
            Row(staffs[1], kEighth, 260, 4);
        };
        // The score the tools built, then Format > Chords, Format > Beams and
        // Format > Spacing over it.
        auto formatted = [this](std::function<void()> build) {
            return [this, build] {
                build();
                cMusicBase::MakeChords(root.get(), nullptr);
                ExpectGroupsWhole("Format > Chords");
                cMusicBase::MakeBeams(root.get(), 479, 2, 960, nullptr);
                ExpectGroupsWhole("Format > Beams");
                root->SendCondense(3, 3, nullptr);
                ExpectGroupsWhole("Format > Spacing");
            };
        };
#if !defined(_WIN32)
        // A MIDI file opened as File > Open opens it: a triplet becomes a
        // tuplet, a note and a chord too long for one value notes tied to each
        // other.  (The import asks in a dialog, which a script answers where no
        // window system shows it.)
        auto importedMidi = [this] {
            // Named as the saves are: the import names the score after its file.
            const std::u16string path = folder + u"score.mid";
            {
                cMidiFile file(path.c_str(), 480);
                cMusicTrack *track = file.NewTrack();
                static_cast<cMidiTrackBase *>(track)->SetGap(0);
                for (int32_t i = 0; i < 3; ++i) track->PutNote(5 * i, uint32_t(160 * i), 160);
                track->PutNote(15, 480, 960);
                track->PutNote(25, 1920, 1200);
                track->PutNote(20, 1440, 480);
                for (int32_t p : {0, 10, 20}) track->PutNote(p, 3840, 1200);
                track->PutEndOfTrack();
                ASSERT_GT(file.Write(), 0);
            }
            test::ScriptScope scope([](cDialogBox &d) { d.Command(1); });
            ASSERT_EQ(root->LoadFile(path.c_str()), 0);
        };
#endif
        tBuilders scores = {
            {"ties left to right", tiesLeftToRight}, {"ties right to left", tiesRightToLeft},
            {"beams and tuplets", beamsAndTuplets},  {"grace notes", graceNotes},
            {"slurs and hairpins", slursAndHairpins}, {"a system of two", systemOfTwo},
            {"a tie without its end", tieWithoutItsEnd},
            {"a system dropped with the brace", braceSystem},
            {"beams and tuplets, formatted", formatted(beamsAndTuplets)},
            {"grace notes, formatted", formatted(graceNotes)},
            {"a system of two, formatted", formatted(systemOfTwo)},
            {"a system dropped with the brace, formatted", formatted(braceSystem)},
        };
#if !defined(_WIN32)
        scores.emplace_back("an imported MIDI file", importedMidi);
#endif
        return scores;
    }

    // Paginated, the score has a page for each page height its systems
    // reach down to, and no more pages than it has systems.
    void ExpectPagesFilled() {
        root->Paginate();
        const int32_t height = cPObjBreak::PageHeight();
        ASSERT_GT(height, 0);
        int64_t bottom = 0;
        int systems = 0;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i)
            if (cPObjPoint *c = root->GetChild(i); c && IsStaffFamily(c)) {
                bottom = std::max<int64_t>(bottom, c->GetBounds()->Bottom());
                ++systems;
            }
        EXPECT_GE(int64_t(cPObjBreak::GetPageTotal()), bottom / height) << "bottom " << bottom;
        EXPECT_LE(cPObjBreak::GetPageTotal(), systems + 1) << "bottom " << bottom;
    }

    std::u16string folder;
    uint32_t keptVersion = 0;
};

TEST_F(ScoreReopen, EveryToolBuiltScoreSavesTheSameBytesAndPlaysTheSameFromItsFirstSave) {
    for (const auto &[name, build] : ToolBuiltScores()) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::string(name) + (text ? ", text form" : ", score file"));
            NewScore();
            build();
            ExpectGroupsWhole("building");
            ASSERT_FALSE(CsvList().empty());
            KeepAsSeed(name, text, ExpectReopensAsSaved(text, 3));
        }
    }
}

// What a command that must leave the score as it was keeps and reads back
// in place (the score file in memory, or the text form): every tool-built
// score, spaced out of shape in between, stands and plays as it did, and
// keeps its name, the name it was written under and its change flags.
TEST_F(ScoreReopen, EveryToolBuiltScoreReadBackInPlaceStandsAsItDidUnderItsName) {
    // The object lines of the text form: the configuration names the time.
    auto objects = [&] {
        const std::string text = root->ComposeTextForm();
        return text.substr(std::min(text.size(), text.find("[file]")));
    };
    for (const auto &[name, build] : ToolBuiltScores()) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::string(name) + (text ? ", text form" : ", score file"));
            NewScore();
            build();
            root->SetFileName(u"kept.pmr");
            const std::string played = CsvList(), stood = objects();
            const std::string kept = text ? root->ComposeTextForm() : root->ComposeScoreFile();
            ASSERT_FALSE(kept.empty());
            root->SendCondense(99, 99, nullptr, false, true);
            ASSERT_NE(objects(), stood) << "the pass moved the music";
            gDocumentFlags = kDocumentModified | kDocumentInserted;
            ASSERT_EQ(text ? root->RestoreTextForm(kept) : root->RestoreScoreFile(kept), 0);
            EXPECT_EQ(objects(), stood);
            EXPECT_EQ(CsvList(), played);
            EXPECT_EQ(std::u16string(root->GetFileName()), u"kept.pmr");
            EXPECT_EQ(gDocumentFlags, uint32_t(kDocumentModified | kDocumentInserted)) << "what is left to save";
            ExpectGroupsWhole("read back");
        }
    }
}

// A score file is read through a window of its bytes: every tool-built
// score opens through a window of any size (fields, records and strings
// cut at every place) as it does through one that holds the whole file,
// and a file cut short is refused at the same place, whatever the window.
TEST_F(ScoreReopen, EveryToolBuiltScoreOpensTheSameThroughAReadingWindowOfAnySize) {
    auto opened = [&](const std::string &bytes, uint32_t window) {
        test::WriteFileBytes(folder + u"windowed.pmr", bytes);
        NewScore();
        root->SetReadWindow(window);
        const tStatus result = root->LoadFile((folder + u"windowed.pmr").c_str());
        root->SetReadWindow(cWindowedBinaryFile::kWindowBytes);
        const std::string text = root->ComposeTextForm();
        return std::to_string(result < 0) + "\n" + text.substr(std::min(text.size(), text.find("[file]"))) + "\n" +
               Groups() + "\n" + CsvList();
    };
    for (const auto &[name, build] : ToolBuiltScores()) {
        SCOPED_TRACE(name);
        NewScore();
        build();
        const std::string bytes = Save(false);
        ASSERT_GT(bytes.size(), 64u);
        for (const size_t length : {bytes.size(), bytes.size() / 2, bytes.size() - 1}) {
            SCOPED_TRACE(length);
            const std::string file = bytes.substr(0, length);
            const std::string whole = opened(file, cWindowedBinaryFile::kWindowBytes);
            if (length == bytes.size()) {
                EXPECT_EQ(whole.substr(0, 2), "0\n") << "the whole file opens";
            }
            for (const uint32_t window : {1u, 2u, 3u, 7u, 64u}) {
                SCOPED_TRACE(window);
                EXPECT_EQ(opened(file, window), whole);
            }
        }
    }
}

// Format > Spacing with every gap its boxes take (two characters: -9 to
// 99), with the notes box, the staves box and both, on each tool-built
// score: the pass ends (a line too narrow for a measure or a beam keeps
// it), every system stands below the one before it on the pages, and the
// score plays as before: spacing moves music, never changes it.
TEST_F(ScoreReopen, SpacingWithEveryGapEndsKeepsEverySystemOnThePagesAndTheMusic) {
    struct sBoxes {
        const char *name;
        bool notes, staves;
    };
    static constexpr sBoxes kBoxes[] = {{"notes", true, false}, {"staves", false, true}, {"both", true, true}};
    auto space = [this](int32_t gap, const sBoxes &boxes) {
        root->SendCondense(boxes.notes ? gap : int32_t(kFailed), boxes.staves ? (boxes.notes ? 3 : gap) : int32_t(kFailed),
                           nullptr);
    };
    for (const auto &[name, build] : ToolBuiltScores()) {
        // Each score is built once and read back from its score file for
        // every gap: the reading stands as the building did (the test of
        // reading back in place above), and the first gap of each box
        // spaces the built score itself and the one read back alike.
        NewScore();
        build();
        const std::string played = CsvList();
        const std::string built = root->ComposeScoreFile();
        ASSERT_FALSE(built.empty()) << name;
        for (int32_t gap = -9; gap <= 99; ++gap) {
            if (gap > -9 && !test::RowInSlice(size_t(gap + 9))) continue;
            for (const sBoxes &boxes : kBoxes) {
                SCOPED_TRACE(std::string(name) + ", gap " + std::to_string(gap) + ", " + boxes.name);
                if (gap == -9) {
                    NewScore();
                    build();
                    space(gap, boxes);
                    const std::string spacedAsBuilt = root->ComposeScoreFile();
                    NewScore();
                    ASSERT_EQ(root->RestoreScoreFile(built), 0);
                    space(gap, boxes);
                    EXPECT_TRUE(root->ComposeScoreFile() == spacedAsBuilt) << "the score read back spaced otherwise";
                } else {
                    NewScore();
                    ASSERT_EQ(root->RestoreScoreFile(built), 0);
                    space(gap, boxes);
                }
                ExpectSystemsInReadingOrder();
                EXPECT_EQ(CsvList(), played);
            }
        }
    }
}

// The grace groups of the score whose grace note, as drawn, reaches its
// main note: what the main note carries on its left (a stem down, ledger
// lines, the accidental holding it) counts as the note.  Answers "" when
// every grace note ends left of its main note; `groups` counts them.
std::string GraceNotesOverTheirMainNotes(cPObjOwnBase *on, int &groups) {
    std::string out;
    for (uint16_t i = 0; on && i < on->GetChildSlots(); ++i) {
        cPObjBase *child = on->GetChild(i);
        if (auto *group = dynamic_cast<cGraceNote *>(child)) {
            ++groups;
            cMusicBase *head = group->GraceHead(), *main = group->MainNote();
            if (!head || !main) {
                out += "a group without its grace note or main note; ";
                continue;
            }
            const int32_t right = head->GetBounds()->Right();
            const int32_t mainLeft =
                std::min(main->GetBounds()->Left(), main->GetX() - main->GetHeadWidth() / 2);
            if (right >= mainLeft)
                out += "grace note to " + std::to_string(right) + " over its main note from " +
                       std::to_string(mainLeft) + "; ";
            // The slur starts at the grace note as drawn.
            if (group->GetLeft() > head->GetBounds()->Right()) out += "the slur starts right of its grace note; ";
        } else if (auto *owner = dynamic_cast<cPObjOwnBase *>(child)) {
            if (owner->GetTypeFlags(0) & kTypeStaff || owner->GetTypeId() == cMObjBrace::kClassId)
                out += GraceNotesOverTheirMainNotes(owner, groups);
        }
    }
    return out;
}

// The grace groups of the score whose begin is stored away from its main
// note's column (where its one link stands): the group stands and sorts in
// the main note's column, as made, whatever holds the main note.
std::string GraceGroupsOutOfTheirColumns(cPObjOwnBase *on) {
    std::string out;
    for (uint16_t i = 0; on && i < on->GetChildSlots(); ++i) {
        cPObjBase *child = on->GetChild(i);
        if (auto *group = dynamic_cast<cGraceNote *>(child)) {
            cDblEndLink *link = group->GetLinkCount() == 1 ? group->GetLink(0) : nullptr;
            if (link && group->GetX() != link->GetX())
                out += "stored at " + std::to_string(group->GetX()) + ", its main note's column at " +
                       std::to_string(link->GetX()) + "; ";
        } else if (auto *owner = dynamic_cast<cPObjOwnBase *>(child)) {
            if (owner->GetTypeFlags(0) & kTypeStaff || owner->GetTypeId() == cMObjBrace::kClassId)
                out += GraceGroupsOutOfTheirColumns(owner);
        }
    }
    return out;
}

// The grace tool on every note value, stem up and down, on ledger lines,
// held by an accidental, in a chord and close behind another note: the
// grace note ends left of its main note, as made, after the score is saved
// and opened, and after Format > Spacing (and saved again), while it keeps
// its place in the main note's column.
TEST_F(ScoreReopen, AGraceNoteIsDrawnLeftOfItsMainNote) {
    const struct {
        const char *name;
        int16_t value;
        int32_t step;  // under the treble clef: 0 the top line
        int16_t holder;
        bool chord, neighbour;
    } cases[] = {
        {"whole note", Note11::kClassId, 7, 0, false, false},
        {"half note, stem down", Note12::kClassId, 3, 0, false, false},
        {"half note, stem up", Note12Up::kClassId, 7, 0, false, false},
        {"quarter, stem down", kQuarter, 2, 0, false, false},
        {"quarter, stem up", Note14Up::kClassId, 6, 0, false, false},
        {"eighth, stem down", kEighth, 4, 0, false, false},
        {"eighth, stem up", Note18Up::kClassId, 8, 0, false, false},
        {"sixteenth, stem down", Note116::kClassId, 1, 0, false, false},
        {"sixteenth, stem up", Note116Up::kClassId, 7, 0, false, false},
        {"ledger lines below", Note14Up::kClassId, 13, 0, false, false},
        {"ledger lines above", kQuarter, -4, 0, false, false},
        {"held by a sharp", kQuarter, 5, AccidSharpObject::kClassId, false, false},
        {"held by a double flat", Note14Up::kClassId, 7, AccidDblFlatObject::kClassId, false, false},
        {"in a chord", kQuarter, 7, 0, true, false},
        {"in a chord, stem up", Note14Up::kClassId, 7, 0, true, false},
        {"in a chord of eighths", kEighth, 5, 0, true, false},
        {"in a chord of whole notes", Note11::kClassId, 7, 0, true, false},
        {"in a chord, held by a sharp", kQuarter, 5, AccidSharpObject::kClassId, true, false},
        {"close behind another note", kEighth, 5, 0, false, true},
    };
    for (const auto &c : cases) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (text ? ", text form" : ", score file"));
            NewScore();
            StaffObject *s = NewStaff(100);
            Put(s, kQuarter, c.neighbour ? 180 : 130);
            cPObjPoint *main = Put(s, c.value, 200, c.step);
            if (c.holder) Drag(c.holder, {main});
            if (c.chord) {
                Put(s, c.value, 200, c.step - 2);
                cMusicBase::MakeChords(root.get(), nullptr);
            }
            Put(s, kQuarter, 300);
            Drag(cGraceNote::kClassId, {main});
            auto expectClear = [&](const char *after) {
                int groups = 0;
                EXPECT_EQ(GraceNotesOverTheirMainNotes(root.get(), groups), "") << after;
                EXPECT_EQ(groups, 1) << after;
                EXPECT_EQ(GraceGroupsOutOfTheirColumns(root.get()), "") << after;
            };
            expectClear("made");
            // The group keeps its place in the main note's column.
            const std::string csv = CsvList();
            ExpectReopensAsSaved(text, 1);
            expectClear("opened");
            for (const int32_t gapY : {int32_t(kFailed), 3}) {
                root->SendCondense(3, gapY, nullptr);
                expectClear(gapY == kFailed ? "spaced, notes" : "spaced, both");
                EXPECT_EQ(CsvList(), csv);
            }
            ExpectReopensAsSaved(text, 1);
            expectClear("spaced and opened");
        }
    }
}

// The text form with one number of the n-th line of the class (counted
// from 0) written over: field 0 and 1 the place after "@", 2 and 3 the
// size after "size".  Answers the form unchanged when there is no such line.
std::string WithDamagedLine(std::string form, const std::string &name, int nth, int field, int64_t value) {
    size_t at = 0;
    for (int seen = -1; seen < nth; ++at) {
        at = form.find("\t" + name + " ", at);
        if (at == std::string::npos) return form;
        ++seen;
        if (seen == nth) break;
    }
    const size_t end = form.find('\n', at);
    size_t from = form.find(field < 2 ? "@" : "size", at);
    if (from == std::string::npos || from > end) return form;
    from = form.find_first_of("-0123456789", from);
    if (field % 2 == 1) from = form.find_first_of("-0123456789", form.find(',', from));
    const size_t to = form.find_first_not_of("-0123456789", from);
    form.replace(from, to - from, std::to_string(value));
    return form;
}

// A score read from a damaged file (a system or staff with a wild place or
// width, a note far out), then Format > Spacing with each small note gap,
// the staves box off and on: every system stays below the one before it on
// the pages, also after the score is saved and opened, and pagination
// finds as many pages as the systems fill.
TEST_F(ScoreReopen, SpacingADamagedScoreKeepsEverySystemBelowTheOneBefore) {
    const struct {
        const char *name;
        const char *line;
        int nth, field;
        int64_t value;
    } damages[] = {
        {"the second system far below the pages", "Brace", 1, 1, 2036681529},
        {"the second system above the first", "Brace", 1, 1, -110802119},
        {"the second system wider than any page", "Brace", 1, 2, 2000000000},
        {"a staff of the second system wider than any page", "Staff", 2, 2, 2000000000},
        {"a staff of the second system far right", "Staff", 3, 0, 2000000000},
        {"the upper staff of the second system far below its brace", "Staff", 2, 1, 2036681529},
        {"the lower staff of the second system far below its brace", "Staff", 3, 1, 2036681529},
        {"the lower staff of the last system at the end of the coordinates", "Staff", 5, 1, 2147483000},
        {"the lower staff of the second system far above its brace", "Staff", 3, 1, -2036681529},
        {"a note far right", "Note14", 5, 0, 2000000000},
        {"a note far left", "Note14", 9, 0, -2000000000},
    };
    // Pages as tall as the score window: pagination sees the score's pages.
    struct sOutputKept {
        cGraphDvc *was = gOutputWindow;
        ~sOutputKept() { gOutputWindow = was; }
    } kept;
    gOutputWindow = window.get();
    NewScore();
    for (const int32_t top : {100, 400, 700}) {
        auto *brace = new cMObjBrace;
        brace->SetPosition(0, top);
        ASSERT_TRUE(root->InsertChild(brace));
        for (uint16_t i = 0; i < brace->GetChildCount(); ++i)
            if (auto *staff = dynamic_cast<StaffObject *>(brace->GetChild(i))) {
                PutOn(staff, Time44::kClassId, 80, staff->GetY() + 4 * (staff->LineSpacing() / 2));
                Row(staff, kQuarter, 110, 8, 40);
            }
    }
    const std::string form = Save(true);
    for (const auto &d : damages) {
        const std::string damaged = WithDamagedLine(form, d.line, d.nth, d.field, d.value);
        ASSERT_NE(damaged, form) << d.name;
        for (int32_t gap = 0; gap <= 9; ++gap)
            for (const int32_t gapY : {int32_t(kFailed), 3})
                for (const bool text : {false, true}) {
                    SCOPED_TRACE(std::string(d.name) + ", note gap " + std::to_string(gap) +
                                 (gapY == kFailed ? ", notes" : ", both") + (text ? ", text form" : ", score file"));
                    NewScore();
                    OpenText(damaged);
                    root->SendCondense(gap, gapY, nullptr);
                    ExpectSystemsInReadingOrder();
                    ExpectPagesFilled();
                    Save(text);
                    Open(text);
                    ExpectSystemsInReadingOrder();
                    ExpectPagesFilled();
                    // One case's failures tell all.
                    if (::testing::Test::HasFailure()) return;
                }
    }
}

// A staff a damaged file stores far from every one of its members opens at
// its highest member; one within reach of any member, above or below it,
// opens where the file put it, wherever its other members stand.
TEST_F(ScoreReopen, AStaffOpensAtItsMusicOnlyWhenEveryMemberIsFarFromIt) {
    constexpr int64_t kKept = 0, kFar = 2000000000, kBetween = 1000000000;
    const struct {
        const char *name;
        int64_t staffY, firstY, lastY;  // the staff's, its first and last note's; kKept: as placed
        bool moves;
    } cases[] = {
        {"every member near", kKept, kKept, kKept, false},
        {"every member far above", kFar, kKept, kKept, true},
        {"every member far below", -kFar, kKept, kKept, true},
        {"the first member near, the others far above", kFar, kFar, kKept, false},
        {"the last member near, the others far above", kFar, kKept, kFar, false},
        {"the first member far below, the others far above", kBetween, kFar, kKept, false},
        {"the first and last members far above, the others far below", -kBetween, -kFar, -kFar, false},
    };
    NewScore();
    StaffObject *placed = NewStaff(100);
    const std::vector<cPObjPoint *> notes = Row(placed, kQuarter, 110, 6);
    ASSERT_EQ(notes.size(), 6u);
    const int32_t placedY = placed->GetY();
    const std::string form = Save(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = form;
        if (c.staffY != kKept) damaged = WithDamagedLine(damaged, "Staff", 0, 1, c.staffY);
        if (c.firstY != kKept) damaged = WithDamagedLine(damaged, "Note14", 0, 1, c.firstY);
        if (c.lastY != kKept) damaged = WithDamagedLine(damaged, "Note14", 5, 1, c.lastY);
        NewScore();
        OpenText(damaged);
        StaffObject *staff = nullptr;
        for (uint16_t i = 0; i < root->GetChildSlots() && !staff; ++i)
            staff = dynamic_cast<StaffObject *>(root->GetChild(i));
        ASSERT_NE(staff, nullptr);
        int64_t highest = INT64_MAX;
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
            if (cPObjPoint *member = staff->GetChild(i); member && !dynamic_cast<cStaffBase *>(member))
                highest = std::min<int64_t>(highest, member->GetY());
        ASSERT_GE(staff->GetChildCount(), notes.size());
        EXPECT_EQ(staff->GetY(), c.moves ? highest : c.staffY != kKept ? c.staffY : placedY);
    }
}

// A later note of a group dragged in Move mode to the left of the group's
// first stops right of it: the group plays from its begin, the same notes
// before and after the score is saved and opened.
TEST_F(ScoreReopen, ANoteOfAGroupDraggedLeftOfItsFirstStaysRightOfIt) {
    EachJoinedGroupInBothForms([&](const sGroupKind &c, bool text, StaffObject *s) {
        Put(s, kQuarter, 100);
        const std::vector<cPObjPoint *> notes = Row(s, c.note, 200, c.count);
        Drag(c.tool, {notes.front(), notes.back()});
        auto *link = dynamic_cast<cDblEndLink *>(notes.back()->FindOwner(0, 0));
        ASSERT_NE(link, nullptr) << "the tool made no group";
        cDblEnd *begin = link->GetBegin();
        ASSERT_NE(begin, nullptr);
        // The last note dragged in Move mode to the left of the first
        // note of the score.
        EditSession().editMode = kEditMove;
        const int32_t px = notes.back()->GetX(), py = notes.back()->GetY();
        Press(0, px, py);
        for (const int32_t to : {px - 60, 80}) MoveTo(to, py);
        Release();
        EXPECT_LT(link->GetX(), px) << "the drag moved nothing";
        EXPECT_GT(link->GetX(), begin->GetX());
        ExpectReopensAsSaved(text, 2);
    });
}

// A group dragged by its begin moves its later notes along: each one is
// sorted in at its new place as the begin is, so that the score plays the
// same notes before and after it is saved and opened.
TEST_F(ScoreReopen, AGroupDraggedByItsBeginPastOtherNotesPlaysTheSameAfterReopening) {
    for (const sGroupKind &c : kGroupKinds) {
        // A grace note's group begins where its one note stands.
        if (c.count < 2) continue;
        // Saved in either form, the drag kept or undone.
        for (const int variant : {0, 1, 2, 3}) {
            const bool text = (variant & 1) != 0, undone = (variant & 2) != 0;
            SCOPED_TRACE(std::string(c.name) + (text ? ", text form" : ", score file") + (undone ? ", undone" : ""));
            NewScore();
            StaffObject *s = NewStaff(100);
            const std::vector<cPObjPoint *> alone = Row(s, kQuarter, 110, 3, 40);
            const std::vector<cPObjPoint *> notes = Row(s, c.note, 300, c.count);
            Drag(c.tool, {notes.front(), notes.back()});
            auto *link = dynamic_cast<cDblEndLink *>(notes.back()->FindOwner(0, 0));
            ASSERT_NE(link, nullptr) << "the tool made no group";
            cDblEnd *begin = link->GetBegin();
            ASSERT_NE(begin, nullptr);
            // The group dragged by its begin in Move mode, its tool in hand,
            // to the left of the notes before it.
            EditSession().editMode = kEditMove;
            const int32_t px = begin->GetHandleX(), py = begin->GetHandleY();
            ASSERT_EQ(Press(c.tool, px, py), begin) << "the press took another symbol";
            for (const int32_t to : {px - 100, px - 200}) MoveTo(to, py);
            Release();
            ASSERT_LT(link->GetX(), alone.back()->GetX()) << "the drag did not take the group past the notes";
            if (undone) {
                // Ctrl+Z takes the group back, its later notes with it.
                ASSERT_GT(EditSession().undo->GetRecordCount(), 0u);
                EditSession().undo->Undo();
                ASSERT_GT(link->GetX(), alone.back()->GetX()) << "the undo left the group where it was dragged";
            }
            ExpectReopensAsSaved(text, 2);
        }
    }
}

// The time of a tuplet's links runs on its begin.  A file whose tuplet
// begin holds no note (a line of it lost), in the measure of a bar line
// where no walk but playback reaches it, plays the same notes at every
// export and after it is saved and opened: the begin starts the group
// afresh at each walk, instead of where an earlier walk left it.
TEST_F(ScoreReopen, ATupletWhoseBeginLostItsNotePlaysTheSameAtEveryExport) {
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text form" : "score file");
        NewScore();
        StaffObject *s = NewStaff(100);
        Put(s, kQuarter, 110);
        Put(s, kSingleBar, 150);
        const std::vector<cPObjPoint *> notes = Row(s, kEighth, 200, 3);
        Drag(cTupletBeg::kClassId, notes);
        ASSERT_NE(dynamic_cast<cDblEndLink *>(notes.back()->FindOwner(0, 0)), nullptr) << "the tool made no tuplet";
        // In the text form: the begin's note line taken out, the tuplet's
        // lines moved into the bar line.
        std::vector<std::string> lines;
        {
            std::istringstream in(Save(true));
            for (std::string line; std::getline(in, line);) lines.push_back(line);
        }
        auto find = [&lines](const std::string &start) {
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].rfind(start, 0) == 0) return i;
            return lines.size();
        };
        auto setOwns = [&lines](size_t at, int32_t change) {
            const size_t o = lines[at].rfind(" owns ");
            ASSERT_NE(o, std::string::npos) << lines[at];
            lines[at] = lines[at].substr(0, o) + " owns " + std::to_string(std::stoi(lines[at].substr(o + 6)) + change);
        };
        const size_t staff = find("\tStaff "), bar = find("\t\tSingleBar "), begin = find("\t\tTuplet1 ");
        ASSERT_LT(staff, lines.size());
        ASSERT_LT(bar, lines.size());
        ASSERT_EQ(begin, bar + 1) << "the tuplet does not follow the bar line";
        lines.erase(lines.begin() + std::ptrdiff_t(begin) + 1);
        setOwns(begin, -1);
        for (size_t i = begin; i < lines.size() && lines[i].rfind("\t\t", 0) == 0; ++i) lines[i].insert(0, "\t");
        const std::string barLine = lines[bar];
        if (barLine.find(" owns ") == std::string::npos) lines[bar] += " owns 0";
        const int32_t moved = int32_t(notes.size());
        setOwns(bar, moved);
        setOwns(staff, -moved);
        std::string form;
        for (const std::string &line : lines) form += line + "\n";
        OpenText(form);
        const std::string csv = CsvList();
        EXPECT_EQ(CsvList(), csv) << "a second export played other notes";
        Save(text);
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            Open(text);
            EXPECT_EQ(CsvList(), csv);
            Save(text);
        }
    }
}

// A beam or a tuplet whose first note a file lost (its line taken out):
// Format > Stems lines the beam up on the notes it still has, in each
// direction, and the score plays as before.  (The beam asked its missing
// first note for its stem.)
TEST_F(ScoreReopen, ABeamWhoseFirstNoteIsLostTakesFormatStems) {
    const int32_t directions[] = {0, 1, 2, kStemsByPosition};
    for (const int16_t tool : {cBeam::kClassId, cTupletBeg::kClassId}) {
        SCOPED_TRACE(tool);
        NewScore();
        StaffObject *s = NewStaff(100);
        const std::vector<cPObjPoint *> notes = Row(s, kEighth, 200, 3);
        Drag(tool, notes);
        cPObjOwnBase *begin = notes[0]->FindOwner(0, 0);
        ASSERT_TRUE(begin && begin != s) << "the tool made no group";
        const std::string name = "\t\t" + test::Narrow(begin->GetTypeName()) + " ";
        std::string form = Save(true);
        const size_t line = form.find(name);
        ASSERT_NE(line, std::string::npos);
        // The begin's note line out, the begin owning nothing.
        const size_t next = form.find('\n', line) + 1;
        form.erase(next, form.find('\n', next) + 1 - next);
        const size_t owns = form.find(" owns 1", line);
        ASSERT_LT(owns, next);
        form.replace(owns, 7, " owns 0");
        OpenText(form);
        const std::string csv = CsvList();
        for (const int32_t direction : directions) {
            cMusicBase::SetStems(root.get(), direction, nullptr);
            EXPECT_EQ(CsvList(), csv) << "stems " << direction;
        }
    }
}

// Format > Chords after a beam: a chord sorts a beam's note, or a tuplet's,
// at the group's line beyond every head, and Format > Stems reversed takes
// the line to the heads' other side.  A note of the same letter an octave
// away in the column, where one of the two has a flat, would then stand on
// the other side of it in the chord and read the flat otherwise: it stays
// beside the chord, and the score plays the same, also saved and opened.
TEST_F(ScoreReopen, ChordsAfterBeamsKeepTheLetterOfANoteAnOctaveFromABeamsNoteUnderReversedStems) {
    const struct {
        const char *name;
        int16_t tool;
        int16_t value;
        size_t held;        // the group's note in the column
        int32_t otherStep;  // from the group's note, down below 0
        bool flatInGroup;
    } cases[] = {
        {"beam's first note plain, stems up, a flat an octave down", cBeam::kClassId, kEighthUp, 0, 7, false},
        {"beam's first note plain, stems up, a flat an octave up", cBeam::kClassId, kEighthUp, 0, -7, false},
        {"beam's first note plain, stems down, a flat an octave up", cBeam::kClassId, kEighth, 0, -7, false},
        {"beam's first note flat, stems down, a note an octave up", cBeam::kClassId, kEighth, 0, -7, true},
        {"beam's link flat, stems up, a note an octave down", cBeam::kClassId, kEighthUp, 1, 7, true},
        {"beam's link plain, stems up, a flat an octave down", cBeam::kClassId, kEighthUp, 1, 7, false},
        {"beam's link plain, stems down, a flat an octave up", cBeam::kClassId, kEighth, 1, -7, false},
        {"tuplet's first note plain, stems up, a flat an octave down", cTupletBeg::kClassId, kEighthUp, 0, 7, false},
        {"tuplet's first note flat, stems down, a note an octave up", cTupletBeg::kClassId, kEighth, 0, -7, true},
    };
    for (const auto &c : cases) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (text ? ", text form" : ", score file"));
            NewScore();
            StaffObject *s = NewStaff(100);
            Put(s, kQuarter, 130);
            const std::vector<cPObjPoint *> notes = Row(s, c.value, 200, 3);
            cPObjPoint *other = Put(s, c.value, notes[c.held]->GetX(), 5 + int32_t(c.held) + c.otherStep);
            Drag(AccidFlatObject::kClassId, {c.flatInGroup ? notes[c.held] : other});
            Drag(c.tool, {notes.front(), notes.back()});
            ASSERT_NE(notes.front()->FindOwner(0, 0), s) << "the tool made no group";
            const std::string csv = CsvList();
            cMusicBase::MakeChords(root.get(), nullptr);
            ExpectGroupsWhole("Format > Chords");
            EXPECT_EQ(CsvList(), csv) << "Format > Chords";
            cMusicBase::SetStems(root.get(), 1, nullptr);
            EXPECT_EQ(CsvList(), csv) << "Format > Stems reversed";
            ExpectReopensAsSaved(text, 1);
            EXPECT_EQ(CsvList(), csv) << "saved and opened";
        }
    }
}

// Format > Stems reversed alone on a beam or a tuplet drawn with the tool: a
// beam sorts in the staff's list at its line, and reversing the stems takes
// the line to the heads' other side.  Where a note of the letter of the
// group's first note or a link stands an octave away in that note's column,
// one of the two flat, the line would carry the group's note past it, and a
// save and reopen would give the flat to the other note.  The stems turn,
// and the score plays the same, saved and opened in either form; Ctrl+Z
// after the save finds the list the command started afresh (the note placed
// before it stays) and leaves the score as saved.
TEST_F(ScoreReopen, StemsReversedOnADrawnBeamKeepTheLetterOfANoteAnOctaveFromItsNote) {
    for (const int16_t tool : {cBeam::kClassId, cTupletBeg::kClassId})
        for (const size_t held : {size_t(0), size_t(1)})
            for (const bool flatInGroup : {true, false})
                for (const int32_t otherStep : {7, -7})
                    for (const int16_t value : {kEighthUp, kEighth})
                        for (const bool text : {false, true}) {
                            SCOPED_TRACE(std::string(tool == cBeam::kClassId ? "beam's " : "tuplet's ") +
                                         (held ? "link " : "first note ") + (flatInGroup ? "flat" : "plain") +
                                         (value == kEighthUp ? ", stems up" : ", stems down") + ", a note an octave " +
                                         (otherStep > 0 ? "down" : "up") + (flatInGroup ? "" : " flat") +
                                         (text ? ", text form" : ", score file"));
                            NewScore();
                            StaffObject *s = NewStaff(100);
                            Put(s, kQuarter, 130);
                            const std::vector<cPObjPoint *> notes = Row(s, value, 200, 3);
                            cPObjPoint *other = Put(s, value, notes[held]->GetX(), 5 + int32_t(held) + otherStep);
                            Drag(AccidFlatObject::kClassId, {flatInGroup ? notes[held] : other});
                            Drag(tool, {notes.front(), notes.back()});
                            ASSERT_NE(notes.front()->FindOwner(0, 0), s) << "the tool made no group";
                            // A note placed with the tool: a step the undo list holds.
                            Press(kQuarter, 330, s->GetY() + 7 * (s->LineSpacing() / 2));
                            Release();
                            ASSERT_GT(EditSession().undo->GetRecordCount(), 0u);
                            const std::string csv = CsvList();
                            // A turned note may be made anew: the group tells which.
                            cDblEnd *group = nullptr;
                            for (uint16_t i = 0; i < s->GetChildSlots() && !group; ++i)
                                group = dynamic_cast<cDblEnd *>(s->GetChild(i));
                            ASSERT_NE(group, nullptr);
                            const auto heldNote = [group, held] {
                                cPObjPoint *holder = held ? AsPoint(group->GetLink(0)) : AsPoint(group);
                                return MusicBitMapNote::HeldNote(holder);
                            };
                            const bool wasUp = heldNote()->IsStemUp();
                            const eEditEnd end =
                                cGuardedEdit::Run(*root, cMusicRule::Same(),
                                                  [this] { cMusicBase::SetStems(root.get(), 1, nullptr); },
                                                  eUndoStep::kFreshList);
                            EditSession().commandTakenBack = false;
                            if (end != eEditEnd::kDone) {
                                // Taken back, the score was read back anew.
                                ADD_FAILURE() << "Format > Stems reversed refused";
                                continue;
                            }
                            EXPECT_NE(heldNote()->IsStemUp(), wasUp) << "the stems stand as they stood";
                            ExpectGroupsWhole("Format > Stems reversed");
                            EXPECT_EQ(CsvList(), csv) << "Format > Stems reversed";
                            const std::string saved = ExpectReopensAsSaved(text, 1);
                            EXPECT_EQ(CsvList(), csv) << "saved and opened";
                            root->OnDocumentKey(EditSession(), kKeyUndo);
                            EXPECT_EQ(Save(text), saved) << "Ctrl+Z after the save";
                            EXPECT_EQ(CsvList(), csv) << "Ctrl+Z after the save";
                        }
}

// An older file's chained tie group (a tie group holding a tie group and a
// note), written where its notes do not put it: opened, it stands where its
// notes put it, so that the score plays and saves the same whether or not
// its staff moves afterwards.  (The outer group kept the file's place until
// a move laid it out again, after which the score played in another order.)
TEST_F(ScoreReopen, AChainedTieGroupWrittenOffItsNotesStandsAtThemAfterOpening) {
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text form" : "score file");
        NewScore();
        StaffObject *s = NewStaff(100);
        for (const int32_t px : {200, 350, 400, 600}) Put(s, kQuarter, px, 5);
        std::string form = Save(true);
        const size_t staff = form.find("\tStaff ");
        ASSERT_NE(staff, std::string::npos);
        const size_t owns = form.find(" owns ", staff);
        ASSERT_LT(owns, form.find('\n', staff));
        const size_t end = form.find('\n', owns);
        const int32_t count = std::stoi(form.substr(owns + 6, end - owns - 6));
        form.replace(owns + 6, end - owns - 6, std::to_string(count + 1));
        const std::string group = "\t\tTie             @ 250,  115 size  41,   0 owns 2\n"
                                  "\t\t\tTie             @ 220,  115 size  31,   0 owns 2\n"
                                  "\t\t\t\tNote14          @ 220,  121 = 43, 0, 20\n"
                                  "\t\t\t\tNote14          @ 500,  121 = 43, 0, 20\n"
                                  "\t\t\tNote14          @ 290,  121 = 43, 0, 20\n";
        form.insert(form.find('\n', owns) + 1, group);
        OpenText(form);
        auto *staffObject = dynamic_cast<StaffObject *>(root->GetChild(0));
        ASSERT_NE(staffObject, nullptr);
        EXPECT_EQ(OutOfOrder(staffObject), "");
        const std::string csv = CsvList();
        staffObject->MoveXY(21, 0);
        EXPECT_EQ(CsvList(), csv) << "after the staff moved";
        staffObject->MoveXY(-21, 0);
        EXPECT_EQ(OutOfOrder(staffObject), "");
        ExpectReopensAsSaved(text, 2);
    }
}

// A file whose last link of a group stands apart from its note (a damaged
// or hand-edited text) gets the link placed at its note when the group is
// joined: the staff's list is put in order again, so that the score plays
// and saves the same after it is saved and opened.
TEST_F(ScoreReopen, ALinkPlacedAtItsNoteByTheLoadPlaysTheSameAfterReopening) {
    for (const sGroupKind &c : kGroupKinds) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (text ? ", text form" : ", score file"));
            NewScore();
            StaffObject *s = NewStaff(100);
            const std::vector<cPObjPoint *> notes = Row(s, c.note, 200, c.count);
            Row(s, kQuarter, 300, 3, 40);
            Drag(c.tool, c.count == 1 ? notes : std::vector<cPObjPoint *>{notes.front(), notes.back()});
            auto *link = dynamic_cast<cDblEndLink *>(notes.back()->FindOwner(0, 0));
            ASSERT_NE(link, nullptr) << "the tool made no group";
            // In the text form the last link's note moved right past the
            // lone notes after the group, the link left where it stood.
            const std::string name = test::Narrow(link->GetTypeName());
            const std::string x = std::to_string(notes.back()->GetX());
            std::string form = Save(true);
            const size_t line = form.rfind("\t\t" + name + " ");
            ASSERT_NE(line, std::string::npos);
            const size_t note = form.find('\n', line) + 1;
            const size_t at = form.find("@ " + x + ",", note);
            ASSERT_LT(at, form.find('\n', note)) << form.substr(line, 200);
            form.replace(at, 2 + x.size(), "@ 360");
            OpenText(form);
            ExpectReopensAsSaved(text, 2);
        }
    }
}

// A file whose group begin was written left of its links but holds a note
// right of them (a damaged or hand-edited text): the load puts the begin at
// its note, and the links written right of the begin go with it, so that
// the group plays from its begin, the same before and after the score is
// saved and opened.  (A link written right of the begin stayed where it
// was, now left of the begin, and played at whatever time an earlier walk
// had left in the begin: other notes after every opening.)
TEST_F(ScoreReopen, ALinkWrittenRightOfItsBeginStaysRightOfTheBeginsNote) {
    EachJoinedGroupInBothForms([&](const sGroupKind &c, bool text, StaffObject *s) {
        const std::vector<cPObjPoint *> notes = Row(s, c.note, 200, c.count);
        Put(s, kQuarter, 400);
        Drag(c.tool, notes);
        auto *link = dynamic_cast<cDblEndLink *>(notes.back()->FindOwner(0, 0));
        ASSERT_NE(link, nullptr) << "the tool made no group";
        const std::string name = test::Narrow(link->GetBegin()->GetTypeName());
        // In the text form the begin's note moved right past the links,
        // the begin left where it stood.
        std::string form = Save(true);
        const size_t line = form.find("\t\t" + name + " ");
        ASSERT_NE(line, std::string::npos);
        const size_t note = form.find('\n', line) + 1;
        const size_t at = form.find("@ 200,", note);
        ASSERT_LT(at, form.find('\n', note)) << form.substr(line, 200);
        form.replace(at, 5, "@ 300");
        OpenText(form);
        auto *staff = dynamic_cast<StaffObject *>(root->GetChild(0));
        ASSERT_NE(staff, nullptr);
        cDblEnd *begin = nullptr;
        std::vector<int32_t> links;
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) {
            if (auto *b = dynamic_cast<cDblEnd *>(staff->GetChild(i))) begin = b;
            if (dynamic_cast<cDblEndLink *>(staff->GetChild(i))) links.push_back(staff->GetChild(i)->GetX());
        }
        ASSERT_NE(begin, nullptr);
        EXPECT_EQ(begin->GetX(), 300);
        ASSERT_EQ(int32_t(links.size()), c.count - 1);
        for (const int32_t x : links) EXPECT_GE(x, begin->GetX()) << "a link stands left of its begin";
        const std::string csv = CsvList();
        EXPECT_EQ(CsvList(), csv) << "a second export played other notes";
        ExpectReopensAsSaved(text, 2);
    });
}

// A grace group whose main note stands one unit left of the accidental or
// articulation holding it (a damaged or hand-edited text): the holder goes
// to its note at the next layout, and the group's link with it, so the
// load places the link by that note: never left of the grace note, so
// that the group plays the same after the score is saved and opened.
TEST_F(ScoreReopen, AGraceGroupsNoteOffItsHolderStaysAfterTheGraceNote) {
    const struct {
        const char *name;
        int16_t holder;
    } holders[] = {
        {"double flat", AccidDblFlatObject::kClassId},
        {"sharp", AccidSharpObject::kClassId},
        {"staccato", ArticStacattoObject::kClassId},
    };
    for (const auto &h : holders) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::string(h.name) + (text ? ", text form" : ", score file"));
            NewScore();
            StaffObject *s = NewStaff(100);
            cPObjPoint *main = Put(s, kEighth, 200);
            Put(s, kQuarter, 300);
            Drag(h.holder, {main});
            ASSERT_NE(main->FindOwner(0, 0), s) << "the holder went elsewhere";
            Drag(cGraceNote::kClassId, {main});
            cDblEndLink *link = nullptr;
            for (cPObjOwnBase *o = main->FindOwner(0, 0); o && !link; o = o->FindOwner(0, 0))
                link = dynamic_cast<cDblEndLink *>(o);
            ASSERT_NE(link, nullptr) << "the tool made no grace group";
            // The main note one unit left of its holder.
            std::string form = Save(true);
            const size_t line = form.find("\t\t" + test::Narrow(link->GetTypeName()) + " ");
            ASSERT_NE(line, std::string::npos);
            const size_t note = form.find('\n', form.find('\n', line) + 1) + 1;
            const size_t at = form.find("@ 200,", note);
            ASSERT_LT(at, form.find('\n', note)) << form.substr(line, 300);
            form.replace(at, 5, "@ 199");
            OpenText(form);
            const std::string csv = CsvList();
            auto *staff = dynamic_cast<StaffObject *>(root->GetChild(0));
            ASSERT_NE(staff, nullptr);
            for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
                if (auto *begin = dynamic_cast<cDblEnd *>(staff->GetChild(i))) {
                    ASSERT_EQ(begin->GetLinkCount(), 1);
                    // The layout an edit runs puts every holder at its note.
                    staff->Recalculate();
                    begin->GetLink(0)->Recalculate();
                    EXPECT_GE(begin->GetLink(0)->GetX(), begin->GetX()) << "the main note stands left of its grace";
                }
            EXPECT_EQ(CsvList(), csv);
            ExpectReopensAsSaved(text, 2);
        }
    }
}

// An attachment (an ornament, an articulation) around an accidental around
// a note, both written far from the note, next to the note before:
// opened, every attachment stands at its note as an edit would put it, so
// that the score plays as the file says whether or not its staff moves
// afterwards (as a part's margin moves it when a score file is opened).
// (The outer attachment was put at the accidental's place before the
// accidental was put at its note: it stayed off the note and played with
// the note before until the staff moved.)
TEST_F(ScoreReopen, AnAttachmentWrittenOffItsNoteStandsAtItAfterOpening) {
    const sHolder holders[] = {
        {"turn around a natural", OrnmTurnUpObject::kClassId, AccidNaturalObject::kClassId},
        {"fermata around a flat", ArticFermataObject::kClassId, AccidFlatObject::kClassId},
        {"staccato around a sharp", ArticStacattoObject::kClassId, AccidSharpObject::kClassId},
        {"mordent alone", OrnmMordent1Object::kClassId, 0},
    };
    for (const auto &h : holders) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::string(h.name) + (text ? ", text form" : ", score file"));
            NewScore();
            StaffObject *s = NewStaff(100);
            Put(s, kQuarter, 200, 5);
            cPObjPoint *held = Put(s, kQuarter, 300, 9);
            Put(s, kQuarter, 400, 6);
            Hold(held, h);
            cPObjOwnBase *outer = held->FindOwner(0, 0);
            while (outer && outer != s && outer->FindOwner(0, 0) != s) outer = outer->FindOwner(0, 0);
            ASSERT_TRUE(outer && outer != s) << "the tools made no attachment";
            ASSERT_EQ(outer->GetTypeId(), h.outer);
            const std::string csv = CsvList();
            std::string form = Save(true);
            const size_t line = form.find("\t\t" + test::Narrow(outer->GetTypeName()) + " ");
            ASSERT_NE(line, std::string::npos);
            // The outer one next to the note before, the inner one (when
            // there is one) between them.
            const size_t at = form.find("@ 300,", line);
            ASSERT_LT(at, form.find('\n', line)) << form.substr(line, 200);
            form.replace(at, 5, "@ 205");
            if (h.inner) {
                const size_t next = form.find('\n', line) + 1;
                const size_t inner = form.find("@ 300,", next);
                ASSERT_LT(inner, form.find('\n', next)) << form.substr(next, 200);
                form.replace(inner, 5, "@ 250");
            }
            OpenText(form);
            auto *staff = dynamic_cast<StaffObject *>(root->GetChild(0));
            ASSERT_NE(staff, nullptr);
            for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) {
                auto *holder = dynamic_cast<cPObjOwnBase *>(staff->GetChild(i));
                if (!holder || !holder->IsUnit()) continue;
                for (cPObjOwnBase *o = holder; o; o = dynamic_cast<cPObjOwnBase *>(o->GetChild(0)))
                    EXPECT_EQ(o->GetX(), 300) << test::Narrow(o->GetTypeName());
            }
            EXPECT_EQ(CsvList(), csv);
            ExpectReopensAsSaved(text, 2);
            staff = dynamic_cast<StaffObject *>(root->GetChild(0));
            ASSERT_NE(staff, nullptr);
            staff->MoveBy(21, 0);
            EXPECT_EQ(CsvList(), csv) << "after the staff moved";
        }
    }
}

// Notes placed left of where their staff starts, even left of the page (the
// tool clicked beside the page): they play as they did after the staff or
// its system moved, as a part's margin moves it when a score file is opened.
// (The walk's first time step stood at the page's left edge, not at the
// staff's: two notes left of it played together, and apart once the staff
// had moved right.)
TEST_F(ScoreReopen, NotesLeftOfTheirStaffPlayTheSameWhereverTheStaffStands) {
    for (const bool system : {false, true}) {
        SCOPED_TRACE(system ? "a system's staff" : "a staff");
        NewScore();
        cPObjOwnBase *moved = nullptr;
        StaffObject *s = nullptr;
        if (system) {
            auto *brace = new cMObjBrace;
            brace->SetPosition(50, 100);
            ASSERT_TRUE(root->InsertChild(brace));
            s = dynamic_cast<StaffObject *>(brace->GetChild(0));
            moved = brace;
        } else {
            s = NewStaff(100);
            moved = s;
        }
        ASSERT_NE(s, nullptr);
        const int32_t left = s->GetX();
        Put(s, Note164::kClassId, left - 66, -9);
        Put(s, Note132::kClassId, left - 49, -7);
        Row(s, kQuarter, left + 80, 4);
        const std::string csv = CsvList();
        ASSERT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2 + 6) << csv;
        moved->MoveXY(21, 0);
        EXPECT_EQ(CsvList(), csv);
        moved->MoveXY(-21 - left, 0);
        EXPECT_EQ(CsvList(), csv) << "the staff at the page's left edge";
        moved->MoveXY(left, 0);
        ExpectReopensAsSaved(false, 1);
    }
}

// A file whose group's first note stands right of the group's later notes
// (no edit puts it there; a hand-edited text can): every walk of the score
// plays the same notes, before and after the staff moves and after saving
// and opening.  (A tuplet's later notes took their times from wherever the
// walk before had left the tuplet, so that Play, each export and each
// reopening played them differently.)
TEST_F(ScoreReopen, AGroupWrittenRightOfItsLaterNotesPlaysTheSameAtEveryWalk) {
    EachJoinedGroupInBothForms([&](const sGroupKind &k, bool text, StaffObject *s) {
        const std::vector<cPObjPoint *> notes = Row(s, k.note, 100, k.count);
        Drag(k.tool, notes);
        cPObjOwnBase *begin = notes[0]->FindOwner(0, 0);
        ASSERT_TRUE(begin && begin != s) << "the tool made no group";
        // The begin and its note written right of the later notes.
        std::string form = Save(true);
        const size_t line = form.find("\t\t" + test::Narrow(begin->GetTypeName()) + " ");
        ASSERT_NE(line, std::string::npos);
        for (size_t at = line, n = 0; n < 2; ++n) {
            at = form.find("@ 100,", at);
            ASSERT_NE(at, std::string::npos) << form.substr(line, 300);
            form.replace(at, 5, "@ 250");
        }
        OpenText(form);
        const std::string csv = CsvList();
        EXPECT_EQ(CsvList(), csv) << "the second walk";
        auto *staff = dynamic_cast<StaffObject *>(root->GetChild(0));
        ASSERT_NE(staff, nullptr);
        staff->MoveXY(21, 0);
        EXPECT_EQ(CsvList(), csv) << "after the staff moved";
        staff->MoveXY(-21, 0);
        ExpectReopensAsSaved(text, 2);
    });
}

// Shift pressed on a note an ornament and an accidental hold, and dragged
// right past the notes after it, as a block is started: the score plays
// and saves in the order of the page, as opening it again lists it.  (The
// ornament went right with its note but kept its place in the staff's
// list, before the notes it had passed; taken back with Ctrl+Z, it kept its
// place after them.)
TEST_F(ScoreReopen, AHeldNoteShiftDraggedPastOthersPlaysInThePagesOrder) {
    const sHolder holders[] = {
        {"turn around a natural", OrnmTurnUpObject::kClassId, AccidNaturalObject::kClassId},
        {"staccato alone", ArticStacattoObject::kClassId, 0},
        {"no holder", 0, 0},
    };
    for (const auto &h : holders) {
        SCOPED_TRACE(h.name);
        NewScore();
        StaffObject *s = NewStaff(100);
        cPObjPoint *held = Put(s, kQuarter, 200, 9);
        Row(s, kQuarter, 230, 4);
        Hold(held, h);
        const int32_t px = held->GetX(), py = held->GetY();
        Press(cMusicBlock::kClassId, px, py);
        for (int32_t mx = px + 10; mx <= px + 150; mx += 10) MoveTo(mx, py);
        Release();
        EXPECT_EQ(OutOfOrder(s), "");
        // Ctrl+Z puts the note back, and its place in the list with it.
        ASSERT_GT(EditSession().undo->GetRecordCount(), 0u);
        root->OnDocumentKey(EditSession(), kKeyUndo);
        EXPECT_EQ(held->GetX(), px) << "the undo left the note where it was dragged";
        EXPECT_EQ(OutOfOrder(s), "") << "after the undo";
        ExpectReopensAsSaved(false, 1);
    }
}

// A whole group dragged by its begin in Move mode ("Move the tied note
// group") past the symbols beside it, and far above or below the staff, on
// a line, between lines or between two steps: its notes take their places
// in the staff's order as the moved begin does, so that the score plays the
// same notes before and after it is saved and opened.  (The notes that went
// along kept their old places in the list, which opening the score put in
// order: two tied notes far above the staff, both sounding the highest key,
// swapped and the other one's pitch was written.)
TEST_F(ScoreReopen, AGroupDraggedByItsBeginPlaysTheSameAfterOpening) {
    const struct {
        const char *name;
        int16_t tool, note;
        int32_t count;
        bool reversed;  // drawn from the last note to the first
    } kinds[] = {
        {"tie", cTieBeg::kClassId, kQuarter, 2, false},
        {"tie drawn right to left", cTieBeg::kClassId, kQuarter, 2, true},
        {"beam", cBeam::kClassId, kEighth, 3, false},
        {"tuplet", cTupletBeg::kClassId, kEighth, 3, false},
        {"grace note", cGraceNote::kClassId, kQuarter, 1, false},
    };
    // The move in x, and in y in half spaces plus units off the step.
    const struct {
        const char *name;
        int32_t dx, halves, off;
    } moves[] = {
        {"left past the notes before it, far above, on a line", -150, -40, 0},
        {"left, far above, between lines", -150, -41, 0},
        {"left, above the highest key, between two steps", -143, -72, -1},
        {"right past the note after it, far below, on a line", 150, 30, 0},
        {"right, far below, between lines", 150, 31, 0},
        {"right, below the lowest key, between two steps", 143, 80, 1},
        {"near, above, between lines", -40, -3, 0},
        {"near, below, on a line", 40, 2, 0},
    };
    for (const auto &kind : kinds) {
        for (const auto &move : moves) {
            for (const bool text : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + move.name + (text ? ", text form" : ", score file"));
                NewScore();
                StaffObject *s = NewStaff(100);
                Put(s, kQuarter, 100, 4);
                std::vector<cPObjPoint *> notes = Row(s, kind.note, 200, kind.count);
                Put(s, kQuarter, 200 + 30 * kind.count, 3);
                if (kind.reversed) std::reverse(notes.begin(), notes.end());
                Drag(kind.tool, notes.size() > 1 ? std::vector<cPObjPoint *>{notes.front(), notes.back()} : notes);
                cDblEnd *begin = nullptr;
                for (cPObjOwnBase *o = notes.front()->FindOwner(0, 0); o && !begin; o = o->FindOwner(0, 0)) {
                    begin = dynamic_cast<cDblEnd *>(o);
                    if (auto *link = dynamic_cast<cDblEndLink *>(o)) begin = link->GetBegin();
                }
                ASSERT_NE(begin, nullptr) << "the tool made no group";
                // The begin pressed where it is drawn and dragged.
                EditSession().editMode = kEditMove;
                const int32_t px = DrawnXOf(*begin), py = begin->GetY();
                Press(0, px, py);
                ASSERT_EQ(EditSession().hover, begin) << "the press took another symbol";
                const int32_t tx = px + move.dx, ty = py + move.halves * (s->LineSpacing() / 2) + move.off;
                for (const auto &[mx, my] : {std::pair{(px + tx) / 2, (py + ty) / 2}, std::pair{tx, ty}})
                    MoveTo(mx, my);
                Release();
                // The group goes where the hand takes it, as drawn; a grace
                // note taken past its main note is still drawn before it, and
                // its place is where the hand let it go.
                EXPECT_TRUE(DrawnXOf(*begin) == px + move.dx || begin->GetX() == px + move.dx)
                    << "the drag did not move the group: " << begin->GetX();
                ExpectReopensAsSaved(text, 2);
            }
        }
    }
}

// A group dragged by its begin among two ties and undone: every part of it
// goes back into the staff's list at its old place.  (The begin and each
// link were sorted in one by one while the others still stood at their
// old places in the list, so the search that placed them met a list out of
// order: the group came back before the second tie in the list, and the
// score played its notes elsewhere until it was saved and opened.)
TEST_F(ScoreReopen, AGroupDraggedAmongTiesAndUndoneGoesBackInTheStaffsOrder) {
    // Where the begin goes: among the ties' notes, in x and in y.
    const struct {
        const char *name;
        int32_t dx, dy;
    } moves[] = {
        {"among the ties, far above", -172, -113},
        {"among the ties, on the staff", -150, 0},
        {"before the first tie", -200, 10},
    };
    for (const sGroupKind &kind : kGroupKinds) {
        for (const auto &move : moves) {
            for (const bool text : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + move.name + (text ? ", text form" : ", score file"));
                NewScore();
                Row(NewStaff(100), kEighth, 100, 4);
                StaffObject *s = NewStaff(200);
                const std::vector<cPObjPoint *> ties = Row(s, kQuarter, 100, 4);
                Drag(cTieBeg::kClassId, {ties[1], ties[0]});
                Drag(cTieBeg::kClassId, {ties[2], ties[3]});
                const std::vector<cPObjPoint *> notes = Row(s, kind.note, 260, kind.count);
                Drag(kind.tool, notes);
                cDblEnd *begin = nullptr;
                for (cPObjOwnBase *o = notes.front()->FindOwner(0, 0); o && !begin; o = o->FindOwner(0, 0)) {
                    begin = dynamic_cast<cDblEnd *>(o);
                    if (auto *link = dynamic_cast<cDblEndLink *>(o)) begin = link->GetBegin();
                }
                ASSERT_NE(begin, nullptr) << "the tool made no group";
                const std::string groups = Groups(), csv = CsvList();
                ASSERT_EQ(OutOfOrder(s), "");
                EditSession().editMode = kEditMove;
                const int32_t x0 = begin->GetX(), px = DrawnXOf(*begin), py = begin->GetY();
                Press(0, px, py);
                ASSERT_EQ(EditSession().hover, begin) << "the press took another symbol";
                for (const auto &[mx, my] : {std::pair{px + move.dx / 2, py + move.dy / 2},
                                             std::pair{px + move.dx, py + move.dy}}) {
                    MoveTo(mx, my);
                }
                Release();
                ASSERT_LT(begin->GetX(), ties[2]->GetX()) << "the drag did not take the group among the ties";
                ASSERT_GT(EditSession().undo->GetRecordCount(), 0u);
                EditSession().undo->Undo();
                EXPECT_EQ(begin->GetX(), x0) << "the undo left the group where it was dragged";
                EXPECT_EQ(OutOfOrder(s), "");
                EXPECT_EQ(Groups(), groups);
                EXPECT_EQ(CsvList(), csv);
                ExpectReopensAsSaved(text, 2);
            }
        }
    }
}

// A file whose parts' margin is not where its staffs stand: opening the
// score file moves each staff to its part's margin, opening its text form
// does not.  A link that stood off its note (a hand-edited text: the note
// one unit left of its link) or outside every staff (a grace note's end
// written in the score itself) came back at another place after the move,
// and the group played in another order after the score was saved and
// opened.  The load puts each link in its begin's staff, at its note.
TEST_F(ScoreReopen, ALinkOffItsNoteOrOutsideItsStaffPlaysTheSameAfterTheStaffsMoveToTheirMargin) {
    const struct {
        const char *name;
        int16_t tool, note;
        int32_t count;
        bool inScore;  // the link written in the score, not in its staff
    } cases[] = {
        {"tie", cTieBeg::kClassId, kQuarter, 2, false},
        {"beam", cBeam::kClassId, kEighth, 3, false},
        {"tuplet", cTupletBeg::kClassId, kEighth, 3, false},
        {"grace note", cGraceNote::kClassId, kQuarter, 1, false},
        {"grace note in the score", cGraceNote::kClassId, kQuarter, 1, true},
        {"tie in the score", cTieBeg::kClassId, kQuarter, 2, true},
    };
    for (const auto &c : cases) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (text ? ", text form" : ", score file"));
            NewScore();
            cStaffBase::MakeDefaultTemplates();
            StaffObject *s = NewStaff(100);
            Put(s, kQuarter, 120);
            const std::vector<cPObjPoint *> notes = Row(s, c.note, 200, c.count);
            // A flat on the last note, which a grace note's head before it
            // does not take.
            Drag(AccidDblFlatObject::kClassId, {notes.back()});
            ASSERT_NE(notes.back()->FindOwner(0, 0), s) << "the flat went elsewhere";
            Drag(c.tool, c.count == 1 ? notes : std::vector<cPObjPoint *>{notes.front(), notes.back()});
            cPObjOwnBase *holder = notes.back()->FindOwner(0, 0);
            auto *link = holder ? dynamic_cast<cDblEndLink *>(holder->FindOwner(0, 0)) : nullptr;
            ASSERT_NE(link, nullptr) << "the tool made no group";
            // Every part's margin away from where the staff stands.
            for (int32_t i = 0; i < gStaffTemplates->Count(); ++i) gStaffTemplates->At(i)->margin = 1500;
            ASSERT_NE(gStaffTemplates->At(0)->MarginUnits(), s->GetLeft());
            const std::string name = test::Narrow(link->GetTypeName());
            const std::string x = std::to_string(notes.back()->GetX());
            std::string form = Save(true);
            const size_t line = form.rfind("\t\t" + name + " ");
            ASSERT_NE(line, std::string::npos);
            const size_t note = form.find('\n', line) + 1;
            const size_t held = form.find('\n', note) + 1;
            if (c.inScore) {
                // The link, its flat and its note one level up, into the
                // score.
                form.erase(held, 1);
                form.erase(note, 1);
                form.erase(line, 1);
            } else {
                // The flat and the note one unit left of their link.
                for (const size_t from : {held, note}) {
                    const size_t at = form.find("@ " + x + ",", from);
                    ASSERT_LT(at, form.find('\n', from)) << form.substr(line, 200);
                    form.replace(at, 2 + x.size(), "@ " + std::to_string(notes.back()->GetX() - 1));
                }
            }
            OpenText(form);
            const std::string groups = Groups(), csv = CsvList();
            // The first opening of the score file moves the staffs: the
            // saves after it are the same bytes.
            Save(text);
            std::string kept;
            for (int round = 1; round <= 3; ++round) {
                SCOPED_TRACE(round);
                Open(text);
                // Each group plays from its begin: no link before it in
                // the staff.
                for (uint16_t st = 0; st < root->GetChildSlots(); ++st) {
                    auto *on = dynamic_cast<cPObjOwnBase *>(root->GetChild(st));
                    for (uint16_t i = 0; on && i < on->GetChildSlots(); ++i) {
                        auto *begin = dynamic_cast<cDblEnd *>(on->GetChild(i));
                        for (int16_t l = 0; begin && l < begin->GetLinkCount(); ++l) {
                            EXPECT_GT(on->FindChildIndex(begin->GetLink(l)), int32_t(i))
                                << "a link of " << test::Narrow(begin->GetTypeName()) << " stands before it";
                        }
                    }
                }
                EXPECT_EQ(Groups(), groups);
                EXPECT_EQ(CsvList(), csv);
                const std::string saved = Save(text);
                if (round > 1) {
                    EXPECT_TRUE(saved == kept) << "a save changed";
                }
                kept = saved;
            }
        }
    }
}

}  // namespace

// Systems dropped with the brace tool, parts of unusual sizes and double
// bar lines: the first save is what every later opening saves again.  (A
// dropped system stood six units left of where opening put it, a system's
// staff took its own part's margin instead of the system's, a part added
// by a system took no sizes of the others, and the class table stated
// record sizes from wherever a prototype had last been drawn.)
TEST_F(ScoreReopen, SystemsPartSizesAndDoubleBarsSaveTheSameBytesFromTheFirstSave) {
    auto everyPart = [](const std::function<void(cStaffBase::sTemplate &)> &set) {
        for (int32_t i = 0; i < gStaffTemplates->Count(); ++i) set(*gStaffTemplates->At(i));
    };
    auto dropSystem = [this](int32_t py) {
        auto *brace = new cMObjBrace;
        brace->SetPosition(0, py);
        ASSERT_TRUE(root->InsertChild(brace));
    };
    struct Case {
        const char *name;
        std::function<void()> before, after;  // part settings, before and after the system
        bool doubleBars;
    };
    const std::vector<Case> cases = {
        {"a system", [] {}, [] {}, false},
        {"very wide parts", [&] { everyPart([](auto &t) { t.width = 32000; }); }, [] {}, false},
        {"a wide margin", [&] { everyPart([](auto &t) { t.margin = 32000; }); }, [] {}, false},
        {"parts of different margins", [] {},
         [this] {
             gStaffTemplates->At(1)->margin = 3000;
             SendStaffHide(root.get(), cMusicBase::sCmdStfHide::kApplyTemplate);
         },
         false},
        {"double bars", [] {}, [] {}, true},
        {"double bars on very wide parts", [&] { everyPart([](auto &t) { t.width = 32000; }); }, [] {}, true},
    };
    for (const Case &c : cases) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (text ? ", text form" : ", score file"));
            NewScore();
            cStaffBase::MakeDefaultTemplates();
            c.before();
            StaffObject *staff = NewStaff(100);
            Row(staff, kQuarter, 100, 4);
            if (c.doubleBars)
                for (const auto &[id, px] : std::vector<std::pair<int16_t, int32_t>>{
                         {BarRightDouble::kClassId, 250}, {BarDouble::kClassId, 350}, {BarLeftDouble::kClassId, 400}})
                    Put(staff, id, px, 4);
            dropSystem(300);
            c.after();
            ExpectReopensAsSaved(text, 3);
        }
    }
}

// Playing and every export only read the score.  A walk runs each staff's
// context, which makes that staff's clef and key those of new staffs for
// the edits that follow it: left so, the next save wrote the defaults of
// the last staff walked instead of the score's, and a staff dropped after
// playing took that staff's clef and key.
TEST_F(ScoreReopen, AWalkChangesNothingThatASaveWritesOrANewStaffTakes) {
    const std::u16string exported = folder + u"walk";
    struct sWalk {
        const char *name;
        std::function<void()> run;
    };
    const sWalk walks[] = {
        {"play",
         [this] {
             test::cRecordingMusicTrack player;
             cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
         }},
        {"play from a note of the first staff",
         [this] {
             auto *first = dynamic_cast<cPObjOwnBase *>(root->GetChild(0));
             ASSERT_NE(first, nullptr);
             EditSession().selected = first->FirstChildOfKind(kQuarter, 0);
             ASSERT_NE(EditSession().selected, nullptr);
             test::cRecordingMusicTrack player;
             cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
             EditSession().selected = nullptr;
         }},
        {"export csv", [this] { CsvList(); }},
        {"export MIDI",
         [&] {
             cMidiFile file((exported + u".mid").c_str(), 480);
             cMusicBase::ExportMidi(root.get(), nullptr, &file, nullptr);
         }},
        {"export text", [&] { EXPECT_EQ(root->ExportTextFile((exported + u".txt").c_str(), nullptr), RC_OK); }},
        {"songbook", [this] { cMusicBase::MakeSongbook(root.get(), nullptr); }},
    };
    // The score's new staffs start in the bass clef and D major, as its
    // file says; its last staff stands in the treble clef and C major.
    constexpr int16_t kTwoSharps = 105;
    auto build = [this] {
        StaffObject *upper = NewStaff(100), *lower = NewStaff(200);
        upper->SetStartClef(ClefF::kClassId);
        upper->SetStartKey(kTwoSharps);
        Row(upper, kQuarter, 120, 4);
        Row(lower, kQuarter, 120, 4);
        StaffObject::SetDefaultClefOnly(ClefF::kClassId);
        StaffObject::SetNewStaffKey(kTwoSharps);
    };
    for (const sWalk &walk : walks) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::string(walk.name) + (text ? ", text form" : ", score file"));
            NewScore();
            build();
            const std::string alone = Save(text);
            walk.run();
            EXPECT_TRUE(Save(text) == alone) << "the walk changed the save";
            std::unique_ptr<cPObjPoint> dropped(cPObjBase::NewById(StaffObject::kClassId));
            auto *staff = dynamic_cast<StaffObject *>(dropped.get());
            ASSERT_NE(staff, nullptr);
            EXPECT_EQ(staff->GetStartClef(), ClefF::kClassId);
            EXPECT_EQ(staff->GetStartKey(), kTwoSharps);
        }
    }
}

#if !defined(_WIN32)
// A MIDI file opened as a score: the import makes the ties that hold notes
// over bar lines and system breaks as opening their saved file makes them,
// so that the first save is the one every later save repeats.  (The end
// links of ties into the next system were written with the serial of the
// tie before and a few units off their note.)
TEST_F(ScoreReopen, ImportedTiesSaveTheSameBytesFromTheFirstSave) {
    struct sNote {
        int32_t pitch;
        uint32_t start, duration;
    };
    struct sFile {
        const char *name;
        std::vector<std::vector<sNote>> tracks;
    };
    constexpr uint32_t kBar = 1920;
    // Every measure of a long piece ends in a note held into the next.
    auto heldOverEveryBar = [&](int32_t measures, std::vector<int32_t> chord) {
        std::vector<sNote> notes;
        for (int32_t m = 0; m < measures; ++m) {
            const uint32_t at = uint32_t(m) * kBar;
            notes.push_back({5 * (m % 5), at, 480});
            for (int32_t p : chord) notes.push_back({p + 5 * (m % 3), at + 1440, 960});
        }
        return notes;
    };
    const std::vector<sFile> files = {
        {"a note over a bar line", {{{0, 0, 480}, {10, 1440, 960}, {5, 2400, 480}}}},
        {"a note held over four measures", {{{0, 0, 480}, {10, 480, 4 * kBar}}}},
        {"notes over every bar line of many systems", {heldOverEveryBar(48, {10})}},
        {"chords over every bar line of many systems", {heldOverEveryBar(48, {-10, 10, 20})}},
        {"chords of seconds over every bar line", {heldOverEveryBar(24, {0, 5, 10})}},
        {"chords with sharps and flats over every bar line", {heldOverEveryBar(24, {1, 11, 19, 26})}},
        {"two parts over every bar line", {heldOverEveryBar(40, {10}), heldOverEveryBar(40, {-20, -10})}},
    };
    for (const sFile &f : files) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (text ? ", text form" : ", score file"));
            NewScore();
            // Named as the saves are: the import names the score after its file.
            const std::u16string path = folder + u"score.mid";
            {
                cMidiFile file(path.c_str(), 480);
                for (const std::vector<sNote> &notes : f.tracks) {
                    cMusicTrack *track = file.NewTrack();
                    static_cast<cMidiTrackBase *>(track)->SetGap(0);
                    for (const sNote &n : notes) track->PutNote(n.pitch, n.start, n.duration);
                    track->PutEndOfTrack();
                }
                ASSERT_GT(file.Write(), 0);
            }
            test::ScriptScope scope([](cDialogBox &d) { d.Command(1); });
            ASSERT_EQ(root->LoadFile(path.c_str()), 0);
            ASSERT_NE(Groups().find("Tie"), std::string::npos) << Groups();
            ExpectReopensAsSaved(text, 2);
        }
    }
}
#endif

// ---- Damaged text forms ----------------------------------------------------------------

namespace {

// Every class of the tree under `p` with its number of symbols.
void CountByClass(cPObjPoint *p, std::map<std::string, int> &counts) {
    if (!p) return;
    ++counts[test::Narrow(p->GetTypeName())];
    if (cPObjOwnBase *owner = AsOwner(p))
        for (uint16_t i = 0; i < owner->GetChildSlots(); ++i) CountByClass(owner->GetChild(i), counts);
}

std::string SymbolsByClass(cPObjPoint *score) {
    std::map<std::string, int> counts;
    CountByClass(score, counts);
    std::string out;
    for (const auto &[name, n] : counts) out += name + ":" + std::to_string(n) + " ";
    return out;
}

// The text form with the n-th line of the class (counted from 0) holding
// the `count` lines after it at its depth, their own lines with them, as a
// damaged file may nest them.  Answers the form unchanged when there is no
// such line.
std::string WithLinesHeldBy(const std::string &form, const std::string &name, int nth, int count) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < form.size();) {
        const size_t end = std::min(form.find('\n', at), form.size());
        lines.push_back(form.substr(at, end + 1 - at));
        at = end + 1;
    }
    auto depth = [](const std::string &line) { return line.find_first_not_of('\t'); };
    size_t holder = 0;
    for (int seen = -1; holder < lines.size(); ++holder)
        if (lines[holder].compare(depth(lines[holder]), name.size() + 1, name + " ") == 0 &&
            depth(lines[holder]) > 0 && ++seen == nth)
            break;
    if (holder == lines.size()) return form;
    const size_t own = depth(lines[holder]);
    int taken = 0;
    for (size_t i = holder + 1; i < lines.size() && depth(lines[i]) >= own && depth(lines[i]) != std::string::npos;
         ++i) {
        if (depth(lines[i]) == own && taken++ == count) break;
        lines[i].insert(0, "\t");
    }
    std::string &line = lines[holder];
    const size_t tail = line.find_last_not_of("\r\n") + 1, owns = line.rfind(" owns ");
    const int before = owns == std::string::npos ? 0 : std::stoi(line.substr(owns + 6));
    line = line.substr(0, owns == std::string::npos ? tail : owns) + " owns " +
           std::to_string(before + std::min(taken, count)) + line.substr(tail);
    std::string out;
    for (const std::string &l : lines) out += l;
    return out;
}

// ---- chained tie and slur groups ---------------------------------------------------

// Tie groups of older files chain: a group is the first member of the next,
// which starts at the inner group's note in its own column.  After every
// edit that moves or sorts the chain's notes, each group of the chain
// stands where opening the saved score puts it, and the score plays the
// same notes before and after.
class TieChains : public ScoreReopen {
protected:
    // A chain of `ties` groups over ties + 1 quarters from x = 200 on, 40
    // apart: of one pitch (ties), or of steps going up (a slur).  Answers
    // the notes in order.
    std::vector<cPObjPoint *> Chain(StaffObject *s, int32_t ties, bool slur) {
        std::vector<cPObjPoint *> notes;
        for (int32_t i = 0; i <= ties; ++i) notes.push_back(Put(s, kQuarter, 200 + 40 * i, slur ? 4 + i : 7));
        cPObjPoint *inner = notes[0];
        for (int32_t i = 1; i <= ties; ++i) {
            cPObjOwnBase *group = nullptr;
            EXPECT_EQ(group_building::OpenGroup(TieSlur::kClassId, inner, &group), group_building::eMoved::kIntoGroup);
            if (!group) return notes;
            EXPECT_EQ(group_building::MoveInto(notes[size_t(i)], group, true), group_building::eMoved::kIntoGroup);
            group->Recalculate();
            inner = group;
        }
        return notes;
    }
    // Every tie group of the staffs, outermost first: where it starts and
    // where its arc ends.
    std::string ChainPlaces() {
        std::string out;
        std::function<void(cPObjOwnBase *)> walk = [&](cPObjOwnBase *o) {
            for (uint16_t i = 0; i < o->GetChildSlots(); ++i) {
                cPObjPoint *c = o->GetChild(i);
                if (auto *tie = dynamic_cast<TieSlur *>(c))
                    out += "tie " + std::to_string(tie->GetX()) + "," + std::to_string(tie->GetY()) + " to " +
                           std::to_string(tie->GetHandleX()) + "; ";
                if (auto *inner = dynamic_cast<cPObjOwnBase *>(c)) walk(inner);
            }
        };
        walk(root.get());
        return out;
    }
    // A block mark over the staff from px, w wide, as the user's drag
    // opens one.
    cPObjBlockMark *Mark(StaffObject *s, int32_t px, int32_t w) {
        auto *mark = new cPObjBlockMark;
        mark->PlaceIn(s, px, s->GetY() - 20);
        s->AddChild(mark);
        mark->Open(s, px, s->GetY() - 20, w, 80);
        return mark;
    }
    // The note dragged in the session's edit mode to x, as the mouse drags
    // it: pressed on its head, moved there and let go.
    void DragNote(cPObjPoint *note, int32_t to) {
        const int32_t px = note->GetX(), py = note->GetY();
        Press(0, px, py);
        MoveTo((px + to) / 2, py);
        MoveTo(to, py);
        Release();
    }
    void TearDown() override {
        EditSession().editFlags = 0;
        cPObjBlockMark::SetCurrent(nullptr);
        cPObjBlockGroup::DeleteClipboard();
        ScoreReopen::TearDown();
    }
};

TEST_F(TieChains, EveryEditThatMovesAChainsNotesLeavesEachGroupWhereReopeningPutsIt) {
    using tNotes = const std::vector<cPObjPoint *> &;
    struct sEdit {
        const char *name;
        // Whether the edit is one step of the undo list.
        bool undoable;
        std::function<void(StaffObject *, tNotes)> edit;
    };
    const sEdit edits[] = {
        {"the first note dragged past the second", true,
         [&](StaffObject *, tNotes n) { DragNote(n[0], n[1]->GetX() + 15); }},
        {"the second note dragged past the first", true,
         [&](StaffObject *, tNotes n) { DragNote(n[1], n[0]->GetX() - 15); }},
        {"the last note dragged past the one before", true,
         [&](StaffObject *, tNotes n) { DragNote(n.back(), n[n.size() - 2]->GetX() - 15); }},
        {"the second note dragged a little", true,
         [&](StaffObject *, tNotes n) { DragNote(n[1], n[1]->GetX() + 10); }},
        {"Move All: the first note dragged past the second", true,
         [&](StaffObject *, tNotes n) {
             EditSession().editFlags = kEditMoveAll;
             DragNote(n[0], n[1]->GetX() + 15);
             EditSession().editFlags = 0;
         }},
        {"a block over the note before the chain cut", false,
         [&](StaffObject *s, tNotes) {
             cPObjBlockMark::SetCurrent(Mark(s, 100, 20));
             delete cPObjBlockMark::CutBlock(nullptr, 0);
         }},
        {"a block over the chain copied and pasted after it", true,
         [&](StaffObject *s, tNotes n) {
             const std::unique_ptr<cPObjBlockGroup> copied(
                 cPObjBlockMark::CopyBlock(Mark(s, 190, n.back()->GetX() - 170)));
             ASSERT_NE(copied, nullptr);
             cPObjBlockMark *at = Mark(s, n.back()->GetX() + 60, 5);
             cPObjBlockMark::SetCurrent(at);
             ASSERT_NE(cPObjBlockMark::PasteBlock(at, copied.get(), nullptr), nullptr);
         }},
        {"a block over the chain moved, the blocks removed", false,
         [&](StaffObject *s, tNotes n) {
             cPObjBlockMark *mark = Mark(s, 190, n.back()->GetX() - 170);
             cPObjBlockMark::SetCurrent(mark);
             mark->MoveBlock(30, 0, kEditMove);
             root->DeleteBlockMarks();
         }},
        {"Format > Spacing", false, [&](StaffObject *, tNotes) { root->SendCondense(3, 3, nullptr); }},
        {"Transpose", false, [&](StaffObject *, tNotes) { cMusicBase::Transpose(root.get(), 2, 0, nullptr); }},
    };
    for (const sEdit &e : edits)
        for (const int32_t ties : {1, 2, 3})
            for (const bool slur : {false, true})
                for (const bool undone : {false, true}) {
                    if (undone && !e.undoable) continue;
                    SCOPED_TRACE(std::string(e.name) + ", " + std::to_string(ties) + (slur ? " slurs" : " ties") +
                                 (undone ? ", undone" : ""));
                    NewScore();
                    StaffObject *s = NewStaff(100);
                    Put(s, kQuarter, 110);
                    const std::vector<cPObjPoint *> notes = Chain(s, ties, slur);
                    const std::string built = ChainPlaces() + "\n" + CsvList();
                    EditSession().editMode = kEditMove;
                    EditSession().undo->Clear();
                    e.edit(s, notes);
                    EXPECT_NE(ChainPlaces() + "\n" + CsvList(), built) << "the edit changed nothing";
                    if (undone) {
                        ASSERT_EQ(EditSession().undo->GetRecordCount(), 1u);
                        EditSession().undo->Undo();
                        EXPECT_EQ(ChainPlaces() + "\n" + CsvList(), built) << "the undo left the chain changed";
                    }
                    ExpectGroupsWhole(e.name);
                    for (const bool text : {false, true})
                        test::ExpectReopensAsSaved(*root, folder, text,
                                                   [this] { return ChainPlaces() + "\n" + CsvList(); });
                }
}

}  // namespace

// A paste is one step of the undo list: Ctrl+Z takes every unit it put in
// away whole, with the notes the unit holds (a pasted sharp or dot brought
// its own copy of the note, and a pasted tie group its own notes), and the
// score plays and saves as before the paste.
TEST_F(TieChains, CtrlZAfterAPasteTakesEveryPastedUnitAwayWithItsNotes) {
    const struct {
        const char *name;
        int16_t tool;  // clicked on the second note; 0 for a tie group
    } units[] = {{"a sharp", AccidSharpObject::kClassId},
                 {"a flat", AccidFlatObject::kClassId},
                 {"a dot", ArticDotObject::kClassId},
                 {"a double dot", ArticDblDotObject::kClassId},
                 {"a tie group", 0}};
    for (const auto &u : units) {
        SCOPED_TRACE(u.name);
        NewScore();
        StaffObject *s = NewStaff(100);
        Put(s, kQuarter, 110);
        // Two quarters from x = 200 on, tied for the tie group.
        const std::vector<cPObjPoint *> notes =
            u.tool ? std::vector<cPObjPoint *>{Put(s, kQuarter, 200), Put(s, kQuarter, 240)} : Chain(s, 1, false);
        if (u.tool) {
            Press(u.tool, notes[1]->GetX(), notes[1]->GetY());
            Release();
        }
        const int32_t symbols = int32_t(root->CountDescendants());
        const std::string before = ChainPlaces() + "\n" + CsvList();
        const std::unique_ptr<cPObjBlockGroup> copied(cPObjBlockMark::CopyBlock(Mark(s, 190, 90)));
        ASSERT_NE(copied, nullptr);
        cPObjBlockMark *at = Mark(s, 400, 5);
        cPObjBlockMark::SetCurrent(at);
        EditSession().undo->Clear();
        ASSERT_NE(cPObjBlockMark::PasteBlock(at, copied.get(), nullptr), nullptr);
        EXPECT_GT(int32_t(root->CountDescendants()), symbols + 1) << "nothing pasted";
        ASSERT_EQ(EditSession().undo->GetRecordCount(), 1u);
        EditSession().undo->Undo();
        root->DeleteBlockMarks();
        EXPECT_EQ(int32_t(root->CountDescendants()), symbols) << "the undo left pasted symbols";
        EXPECT_EQ(ChainPlaces() + "\n" + CsvList(), before);
        ExpectGroupsWhole(u.name);
        for (const bool text : {false, true})
            test::ExpectReopensAsSaved(*root, folder, text, [this] { return ChainPlaces() + "\n" + CsvList(); });
    }
}

// A text form whose symbols stand off their places (written so by hand or
// damaged) opens at once to what its saved copy opens to: the first
// opening puts every symbol where a second opening would, so that the
// score plays the same notes, holds the same symbols and groups, and saves
// the same text after each opening.
TEST_F(ScoreReopen, ADamagedTextFormOpensAtOnceToWhatItsSavedCopyOpensTo) {
    NewScore();
    const std::vector<test::sStaffLine> lines = test::StaffLines(2);
    test::cSystemMarksWriter writer(*root);
    const char *marks = "M |: M | 1. M :| M | Coda M |";
    for (const int32_t top : {100, 400}) {
        auto *brace = new cMObjBrace;
        brace->SetPosition(0, top);
        ASSERT_TRUE(root->InsertChild(brace));
        std::vector<StaffObject *> staffs;
        for (uint16_t i = 0; i < brace->GetChildCount(); ++i)
            if (auto *s = dynamic_cast<StaffObject *>(brace->GetChild(i))) staffs.push_back(s);
        ASSERT_EQ(staffs.size(), 2u);
        for (size_t i = 0; i < staffs.size(); ++i) staffs[i]->SetStartClef(lines[i].clef);
        // The first system keeps its bar lines and marks, the second has
        // them on each staff.
        ASSERT_TRUE(writer.Write(staffs, lines, marks,
                                 top == 100 ? test::eMarksHeld::kOnTheSystem : test::eMarksHeld::kOnEveryStaff));
        Drag(cGraceNote::kClassId, {Put(staffs[0], kQuarter, 55)});
    }
    root->UpdateBarNumbers();
    ExpectGroupsWhole("building");
    const std::string form = Save(true);
    // Bar lines 0 to 2 are the first system's, 3 to 5 and 6 to 8 those of
    // the second system's upper and lower staffs; the ending's mark and
    // its drawn brackets likewise.
    using tDamage = std::function<std::string(const std::string &)>;
    // A number of the n-th line of the class written over: field 0 and 1
    // the place, 2 and 3 the size.
    auto at = [](const char *line, int nth, int field, int64_t value) -> tDamage {
        return [=](const std::string &f) { return WithDamagedLine(f, line, nth, field, value); };
    };
    // The n-th line of the class holding the lines after it.
    auto holding = [](const char *line, int nth, int count) -> tDamage {
        return [=](const std::string &f) { return WithLinesHeldBy(f, line, nth, count); };
    };
    const std::vector<std::pair<const char *, tDamage>> damages = {
        {"a system's bar line at its lower staff's y", at("SingleBar", 0, 1, 175)},
        {"a staff's bar line at the staff below", at("SingleBar", 3, 1, 478)},
        {"a staff's bar line at the staff above", at("SingleBar", 7, 1, 400)},
        {"a coda at another staff's y", at("Coda", 1, 1, 490)},
        {"a system's coda at the next system", at("Coda", 0, 1, 430)},
        {"a staff left of its part's margin", at("Staff", 2, 0, 6)},
        {"a lower staff left of its part's margin", at("Staff", 3, 0, -40)},
        {"a system left of its parts' margin", at("Brace", 1, 0, 0)},
        {"an ending mark at another system", at("RepeatEnding12", 0, 1, 380)},
        {"an ending bracket at another system", at("RepeatDrawEnding", 0, 1, 380)},
        {"an ending bracket at the system above", at("RepeatDrawEnding", 2, 1, 80)},
        {"an ending mark of negative width", at("RepeatEnding12", 1, 2, -200)},
        {"an ending bracket of negative width", at("RepeatDrawEnding", 1, 2, -151)},
        {"an ending bracket of negative height", at("RepeatDrawEnding", 3, 3, -40)},
        {"a grace note off its main note", at("GraceNote1", 0, 0, 400)},
        {"a grace note's link off its main note", at("GraceNote2", 1, 0, 250)},
        {"a grace note at another staff's y", at("GraceNote1", 1, 1, 480)},
        {"a bar line holding the bar lines and brackets after it", holding("LeftRepeatBar", 1, 20)},
        {"a system's bar line holding its brackets' bar lines", holding("LeftRepeatBar", 0, 3)},
    };
    // Opened as File > Open opens a file, under the name the saves take.
    auto open = [this](bool text) {
        ASSERT_EQ(root->LoadFile((folder + (text ? u"score.txt" : u"score.pmr")).c_str()), 0);
    };
    for (const auto &[name, damage] : damages) {
        const std::string damaged = damage(form);
        ASSERT_NE(damaged, form) << name << ": no such line";
        KeepAsSeed(name, true, damaged);
        KeepAsScoreSeed(name, true, damaged);
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::string(name) + (text ? ", saved as text" : ", saved as a score file"));
            NewScore();
            test::WriteFileBytes(folder + u"score.txt", damaged);
            open(true);
            ExpectGroupsWhole("opening");
            const std::string csv = CsvList(), groups = Groups(), counts = SymbolsByClass(root.get());
            const std::string first = Save(text);
            open(text);
            EXPECT_EQ(CsvList(), csv);
            EXPECT_EQ(Groups(), groups);
            EXPECT_EQ(SymbolsByClass(root.get()), counts);
            EXPECT_TRUE(Save(text) == first) << "the save of the second opening differs";
        }
    }
}
