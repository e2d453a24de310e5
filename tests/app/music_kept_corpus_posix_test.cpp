// The commands that rearrange a score, run from the score window over real
// music: MIDI files this machine has (the mma package's examples and what
// abc2midi makes of abcmidi's) opened as File > Open does, and scores of
// real shapes built here (systems of eight staffs, chords and two voices on
// a staff, notes 6 to 14 units apart, hundreds of measures, drums on a
// percussion staff and in a G clef).  Each command keeps what the score
// plays by its own rule, the score saved and opened again in either form
// plays what the command left, and the guard never had to take the command
// back.  The files and the steps are a sample, so that the table runs in a
// few seconds a row.
#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/menu_commands.h"
#include "document/guarded_edit.h"
#include "foundation/text_util.h"
#include "staves/midi_import.h"
#include "staves/part_templates.h"
#include "staves/score_object.h"
#include "staves/staff_setup_ids.h"
#include "tests/app/music_input_fixture.h"
#include "tests/staves/key_signature_checks.h"
#include "tests/midi/real_files.h"
#include "tests/app/spacing_dialog_headless.h"
#include "tests/support/dialog_script.h"
#include "tests/support/log_capture.h"
#include "tests/support/run_tool_posix.h"
#include "ui/dialog_box.h"

namespace kept_corpus {

namespace fs = std::filesystem;
using test::ScriptScope;

constexpr const char *kToldNotDone = "Box: Music kept:";

// ---- The scores -------------------------------------------------------------------------

// A score of real shape: `systems` systems of the parts named, `measures`
// measures of 4/4 each.  The parts: 0 a melody of eighths, 1 quarter chords,
// 2 two voices (a half note under quarters), 3 sixteenths in two sharps, 4 a
// bass, 5 an organ, 6 drums on a percussion staff and 7 drums in a G clef;
// the notes of a measure 6 to 14 units apart, the distance at which two
// notes part or sound as one.
struct sShape {
    int systems, measures;
    std::vector<int> parts;
};

void AddParts() {
    const struct {
        const char16_t *name;
        uint16_t channel, program;
    } kParts[] = {
        {u"Flute", 0, 73},  {u"Piano", 1, 0},   {u"Guitar", 2, 24}, {u"Violin", 3, 40},
        {u"Bass", 4, 32},   {u"Organ", 5, 19},  {u"Drums", 9, 0},   {u"Kit", 9, 0},
    };
    delete gStaffTemplates;
    gStaffTemplates = new cStaffBase::StaffTemplate;
    for (const auto &part : kParts) {
        auto *t = new cStaffBase::sTemplate(part.name);
        t->channel = part.channel;
        t->program = part.program;
        gStaffTemplates->Append(t);
    }
}

// A new symbol of the class at the point on the staff.
void Put(StaffObject *staff, int16_t classId, int32_t px, int32_t py) {
    auto *made = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(classId));
    ASSERT_NE(made, nullptr) << classId;
    made->SetPosition(px, py);
    ASSERT_TRUE(staff->InsertChild(made)) << classId;
}

std::vector<StaffObject *> StaffsOf(cPObjOwnBase *system) {
    std::vector<StaffObject *> staffs;
    for (uint16_t i = 0; i < system->GetChildSlots(); ++i)
        if (auto *s = dynamic_cast<StaffObject *>(system->GetChild(i))) staffs.push_back(s);
    return staffs;
}

// The notes of part k in one measure from x on; answers the x after it.
int32_t PutMeasure(StaffObject *staff, int k, int m, int32_t px) {
    const int32_t half = staff->LineSpacing() / 2, top = staff->GetY();
    auto put = [&](int16_t id, int32_t at, int32_t step) { Put(staff, id, at, top + step * half); };
    auto gap = [&](int i) { return 6 + (i * 5 + m * 3 + k) % 9; };
    int32_t x = px;
    switch (k) {
        case 0:  // eighths
        case 3:  // sixteenths, in two sharps
            for (int i = 0; i < (k == 0 ? 8 : 16); ++i, x += gap(i) * (k == 0 ? 2 : 1))
                put(k == 0 ? Note18::kClassId : Note116::kClassId, x, 2 + (i + m) % 7);
            break;
        case 1:  // quarter chords
            for (int i = 0; i < 4; ++i, x += gap(i) * 3) {
                put(Note14::kClassId, x, 4 + (i + m) % 3);
                put(Note14::kClassId, x, 8 + (i + m) % 3);
            }
            break;
        case 2:  // two voices: a half note under quarters
            for (int i = 0; i < 2; ++i, x += gap(i) * 6) {
                put(Note12::kClassId, x, 9);
                put(Note14Up::kClassId, x, 3 + i);
                put(Note14Up::kClassId, x + gap(i) * 3, 4 + i);
            }
            break;
        default:  // bass, organ and the two drum parts: quarters
            for (int i = 0; i < 4; ++i, x += gap(i) * 3) put(Note14::kClassId, x, 3 + (i + m + k) % 6);
            break;
    }
    Put(staff, Bar::kClassId, x, top);
    return x + 10;
}

void BuildShape(ScoreObject &score, const sShape &shape) {
    score.Clear(0);
    AddParts();
    const int staffCount = int(shape.parts.size());
    constexpr int16_t kClefs[] = {ClefG::kClassId, ClefG::kClassId, ClefG::kClassId, ClefG::kClassId,
                                         ClefF::kClassId, ClefG::kClassId, ClefPercussion1::kClassId,
                                         ClefG::kClassId};
    int32_t top = 100;
    for (int sys = 0; sys < shape.systems; ++sys) {
        auto *brace = new cMObjBrace;
        brace->SetPosition(0, top);
        ASSERT_TRUE(score.InsertChild(brace));
        while (int(StaffsOf(brace).size()) < staffCount) {
            auto *staff = new StaffObject;
            staff->SetPosition(0, StaffsOf(brace).back()->GetY() + 50);
            ASSERT_TRUE(brace->Adopt(std::unique_ptr<StaffObject>(staff)));
        }
        const std::vector<StaffObject *> staffs = StaffsOf(brace);
        for (int n = 0; n < staffCount; ++n) {
            StaffObject *staff = staffs[size_t(n)];
            const int k = shape.parts[size_t(n)];
            staff->SetTemplateIndex(uint16_t(k));
            staff->SetStartClef(kClefs[k]);
            staff->SetStartKey(k == 3 ? KeySig2Sharp::kClassId : KeySigC::kClassId);
            int32_t px = staff->GetContentLeft() + 20;
            for (int m = 0; m < shape.measures; ++m) px = PutMeasure(staff, k, sys * shape.measures + m, px);
        }
        top = staffs.back()->GetY() + 120;
    }
}

// A sample of the music files of the machine: the first, middle and last
// of mma's MIDI examples, and the first of abcmidi's ABC examples, which
// abc2midi makes a MIDI file of when the row runs.
std::vector<fs::path> SampledFiles() {
    std::vector<fs::path> sample;
    const std::vector<fs::path> mma = test::FilesIn(test::kMmaExamples, {".mid"});
    if (!mma.empty()) sample = {mma.front(), mma[mma.size() / 2], mma.back()};
    const std::vector<fs::path> abc = test::FilesIn(test::kAbcExamples, {".abc"});
    if (!abc.empty()) sample.push_back(abc.front());
    return sample;
}

// ---- The steps --------------------------------------------------------------------------

struct sStep {
    std::string name;
    std::function<void(MusicWin &)> run;
    // What the step may change: the rule it is judged by.
    cMusicRule rule;
};

void Stems(MusicWin &win, uint32_t button) {
    ScriptScope scope([button](cDialogBox &d) {
        d.Command(button);
        d.Command(kDialogOk);
    });
    win.OnStems();
}

void Transpose(MusicWin &win, int32_t semitones) {
    ScriptScope scope([semitones](cDialogBox &d) { test::TransposeBy(d, semitones); });
    win.OnTranspose();
}

void Spacing(MusicWin &win, const char16_t *noteGap, const char16_t *staffGap) {
    test::RunSpacing(win, noteGap, staffGap);
}

std::vector<sStep> Steps() {
    std::vector<sStep> steps = {
        {"Beams", [](MusicWin &w) {
             ScriptScope scope([](cDialogBox &d) { d.Command(kDialogOk); });
             w.OnBeams();
         },
         cMusicRule::Same()},
        {"Stems, all up", [](MusicWin &w) { Stems(w, 103); }, cMusicRule::Same()},
        {"Stems, reversed", [](MusicWin &w) { Stems(w, 102); }, cMusicRule::Same()},
        {"Stems, all down", [](MusicWin &w) { Stems(w, 101); }, cMusicRule::Same()},
        {"Chords", [](MusicWin &w) { w.OnChords(); }, cMusicRule::Same()},
        {"Spacing, notes box, gap 3", [](MusicWin &w) { Spacing(w, u"3", nullptr); }, cMusicRule::Same()},
        {"Spacing, notes box, gap 99", [](MusicWin &w) { Spacing(w, u"99", nullptr); }, cMusicRule::Same()},
        {"Spacing, staves box, gap 3", [](MusicWin &w) { Spacing(w, nullptr, u"3"); }, cMusicRule::Same()},
        {"Spacing, both boxes, gap 0", [](MusicWin &w) { Spacing(w, u"0", u"0"); }, cMusicRule::Same()},
        {"Setup > Draw on the first staff, OK",
         [](MusicWin &w) {
             ScriptScope scope([](cDialogBox &d) { d.Command(kDialogOk); });
             for (uint16_t i = 0; i < w.GetScore()->GetChildSlots(); ++i)
                 if (cPObjPoint *line = w.GetScore()->GetChild(i); line && IsStaffFamily(line)) {
                     w.SetupObject(line);
                     break;
                 }
         },
         cMusicRule::Same()},
    };
    // The slider's ends and a few steps between, each way.
    for (const int32_t semitones : {-12, -5, 1, 7, 12}) {
        steps.push_back({"Transpose " + std::to_string(semitones),
                         [semitones](MusicWin &w) { Transpose(w, semitones); }, cMusicRule::Transposed(semitones)});
    }
    return steps;
}

// ---- The table --------------------------------------------------------------------------

// A score and the steps run on it: every `stride`-th step from `first`,
// so that the rows share the steps among them.
struct sSource {
    std::string name;
    fs::path file;  // empty for a built score
    sShape shape;
    size_t first, stride;
};

std::vector<sSource> Sources() {
    std::vector<sSource> sources = {
        {"built, 8 staffs, 12 measures", {}, {3, 4, {0, 1, 2, 3, 4, 5, 6, 7}}, 0, 1},
        {"built, chords, two voices and drums in a G clef, 300 measures", {}, {100, 3, {1, 2, 7}}, 0, 3},
    };
    size_t row = 1;
    for (const fs::path &file : SampledFiles()) sources.push_back({file.filename().string(), file, {}, row++ % 3, 3});
    return sources;
}

void PrintTo(const sSource &source, std::ostream *out) { *out << source.name; }

class MusicKeptCorpus : public test::MusicInputTest, public ::testing::WithParamInterface<sSource> {
protected:
    void SetUp() override {
        MusicInputTest::SetUp();
        cPObjBase::SetRepeatCommand(nullptr);
    }
    void TearDown() override {
        cPObjBase::SetRepeatCommand(nullptr);
        cPObjBase::SetEditFlags(0);
        MusicInputTest::TearDown();
    }
    ScoreObject &Score() { return *win->GetScore(); }
    void Open() {
        const sSource &source = GetParam();
        if (source.file.empty()) {
            ASSERT_NO_FATAL_FAILURE(BuildShape(Score(), source.shape));
            Score().PutListsInOrder();
            // Its pages, as the window finds them at its first edit.
            Score().Paginate();
            return;
        }
        fs::path file = source.file;
        if (file.extension() == ".abc") {
            if (!test::HasTool("abc2midi")) GTEST_SKIP() << "abc2midi is not installed (package abcmidi)";
            const fs::path made = test::TempFolder("music_kept_abc");
            fs::copy_file(file, made / file.filename(), fs::copy_options::overwrite_existing);
            test::RunTool({"abc2midi", file.filename().string(), "-silent"}, "/dev/null", made.c_str());
            const std::vector<fs::path> files = test::FilesIn(made, {".mid"});
            ASSERT_FALSE(files.empty()) << "abc2midi made no file of " << file;
            file = files.front();
        }
        cMidiImport import(FromUtf8(file.string()).c_str());
        ASSERT_EQ(Score().LoadMidi(import, import.Proposal()).result, 0);
    }
    // The score saved in the form the name's ending says, and read back.
    void SaveAndOpen(const char16_t *name) {
        const std::u16string path = folder + name;
        if (std::u16string(name).ends_with(u".txt"))
            ASSERT_EQ(Score().ExportTextFile(path.c_str(), nullptr), RC_OK);
        else
            ASSERT_EQ(cPObjPoint::SaveFile(&Score(), path.c_str(), nullptr), 0);
        ASSERT_EQ(Score().LoadFile(path.c_str()), 0);
    }
    // The step run from the window, judged by its rule; saved and opened
    // in both forms, the score plays what the step left.  `told` counts
    // the times the guard said it took the command back.
    void Run(const sStep &step, const cPlayedMusic &before, size_t &told) {
        test::LogCapture log("music_kept_step");
        step.run(*win);
        EditSession().selected = nullptr;
        const cPlayedMusic after = cPlayedMusic::Of(Score());
        EXPECT_TRUE(step.rule.Keeps(before, after)) << "plays otherwise; first change at tick "
                                                     << before.FirstDifference(after);
        told = test::Occurrences(log.Text(), kToldNotDone);
        for (const char16_t *name : {u"kept.pmr", u"kept.txt"}) {
            ASSERT_NO_FATAL_FAILURE(SaveAndOpen(name));
            EXPECT_EQ(cPlayedMusic::InListOrder(Score()), after) << "saved and opened as " << NarrowAscii(name);
        }
    }
    // As Run, and the guard never had to take the command back.
    void Check(const sStep &step, const cPlayedMusic &before) {
        size_t told = 0;
        ASSERT_NO_FATAL_FAILURE(Run(step, before, told));
        EXPECT_EQ(told, 0u) << "the guard took the command back";
    }
    // The text form's symbol tree, as File > Export > ASCII writes it.
    std::string TextForm() { return Tree(TextExport()); }
    // Saved in each form and opened again: the same CSV and text form.
    void ExpectSavedAndReopenedAs(const std::string &csv, const std::string &text) {
        for (const char16_t *name : {u"again.pmr", u"again.txt"}) {
            SCOPED_TRACE(NarrowAscii(name));
            ASSERT_NO_FATAL_FAILURE(SaveAndOpen(name));
            EXPECT_EQ(Csv(), csv);
            EXPECT_EQ(TextForm(), text);
        }
    }

    // ---- the first system ----

    // The first system's staffs, or the first staff where the score has no
    // system before it.
    std::vector<cStaffBase *> FirstSystem() {
        cPObjOwnBase *first = BarHolders().front();
        if (auto *staff = dynamic_cast<cStaffBase *>(first); staff && !dynamic_cast<cMObjBrace *>(first)) return {staff};
        std::vector<cStaffBase *> staffs;
        for (uint16_t k = 0; k < first->GetChildSlots(); ++k)
            if (auto *staff = dynamic_cast<cStaffBase *>(first->GetChild(k))) staffs.push_back(staff);
        return staffs;
    }
    // What holds the first system's bar lines: the system, or, where each
    // staff holds its own, its top staff.
    cPObjOwnBase *FirstBarHolder() {
        const std::vector<cPObjOwnBase *> holders = BarHolders();
        if (BarsOf(holders.front()).empty() && holders.size() > 1 && dynamic_cast<cMObjBrace *>(holders.front()))
            return holders[1];
        return holders.front();
    }
    // The staff below the first system's top staff on the next line.
    cStaffBase *NextLineStaff() {
        const std::vector<cPObjOwnBase *> holders = BarHolders();
        const bool systems = dynamic_cast<cMObjBrace *>(holders.front()) != nullptr;
        for (size_t i = 1; i < holders.size(); ++i) {
            if (systems != (dynamic_cast<cMObjBrace *>(holders[i]) != nullptr)) continue;
            if (!systems) return dynamic_cast<cStaffBase *>(holders[i]);
            return i + 1 < holders.size() ? dynamic_cast<cStaffBase *>(holders[i + 1]) : nullptr;
        }
        return nullptr;
    }
    // How far a bar line of the first system is dragged: 20 units either
    // way, past the staff's end by half its measure, which sends the
    // measure on to the next line, or back over most of the next line's
    // first measure, which pulls that measure back.
    enum class eReach { kLeft, kRight, kPastTheEnd, kIntoTheNextLine };
    struct sBarStep {
        size_t bar;
        eBarDrag how;
        eReach reach;
    };
    static std::string Named(const sBarStep &d) {
        const char *reach[] = {"20 left", "20 right", "past the staff's end", "into the next line's first measure"};
        return "bar line " + std::to_string(d.bar) + ", " + DragNamed(d.how) + ", " +
               reach[int(d.reach)];
    }
    // Every bar line of the first system dragged each way in Resize (F7)
    // and in Resize All (F7 and F9), and its last past the staff's end and
    // into the next line in Resize All.
    std::vector<sBarStep> FirstSystemDrags() {
        std::vector<sBarStep> drags;
        const size_t count = BarsOf(FirstBarHolder()).size();
        for (size_t b = 0; b < count; ++b)
            for (const eBarDrag how : {eBarDrag::kResize, eBarDrag::kResizeAll})
                for (const eReach reach : {eReach::kLeft, eReach::kRight}) drags.push_back({b, how, reach});
        if (count > 0)
            for (const eReach reach : {eReach::kPastTheEnd, eReach::kIntoTheNextLine})
                drags.push_back({count - 1, eBarDrag::kResizeAll, reach});
        return drags;
    }
    int32_t Reach(const sBarStep &d) {
        const std::vector<cPObjPoint *> bars = BarsOf(FirstBarHolder());
        cStaffBase *top = FirstSystem().front();
        const int32_t x = bars[d.bar]->GetX();
        switch (d.reach) {
        case eReach::kLeft: return -20;
        case eReach::kRight: return 20;
        case eReach::kPastTheEnd:
            return top->GetRight() - x + (x - (d.bar > 0 ? bars[d.bar - 1]->GetX() : top->GetContentLeft())) / 2;
        case eReach::kIntoTheNextLine: {
            cStaffBase *next = NextLineStaff();
            const std::vector<cPObjPoint *> nextBars = next ? BarsOf(next) : std::vector<cPObjPoint *>{};
            if (nextBars.empty()) return -20;
            const int32_t measure = nextBars.front()->GetBounds()->Right() - next->GetX();
            return next->GetRight() - 3 * measure / 4 - 5 - x;
        }
        }
        return 0;
    }
    // A sample of the notes and rests of the score: the first of each kind
    // met, a kind being its class, its holder's class and whether anything
    // is attached to it.
    std::vector<cPObjPoint *> NotesAndRestsOfEachKind() {
        std::vector<cPObjPoint *> sample;
        std::vector<std::tuple<int16_t, int16_t, bool>> met;
        std::function<void(cPObjOwnBase *)> walk = [&](cPObjOwnBase *owner) {
            for (uint16_t i = 0; i < owner->GetChildSlots(); ++i) {
                cPObjPoint *c = owner->GetChild(i);
                if (!c) continue;
                auto *holder = dynamic_cast<cPObjOwnBase *>(c);
                if (c->GetTypeFlags(0) & (kTypeNote | kTypeRest)) {
                    const auto kind = std::make_tuple(c->GetTypeId(), owner->GetTypeId(),
                                                      holder && holder->GetChildCount() > 0);
                    if (std::find(met.begin(), met.end(), kind) == met.end()) {
                        met.push_back(kind);
                        sample.push_back(c);
                    }
                }
                if (holder) walk(holder);
            }
        };
        for (cStaffBase *staff : Staffs()) walk(staff);
        return sample;
    }
};

// Every step on the score as opened, then Format > Repeat of it; a
// transposition also back again to what the score played at first.
TEST_P(MusicKeptCorpus, EveryCommandKeepsTheMusicByItsRuleAlsoAfterReopening) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string opened = Score().ComposeScoreFile();
    const cPlayedMusic original = cPlayedMusic::Of(Score());
    ASSERT_GT(original.Size(), 0u);
    const std::vector<sStep> steps = Steps();
    for (size_t i = GetParam().first; i < steps.size(); i += GetParam().stride) {
        const sStep &step = steps[i];
        SCOPED_TRACE(step.name);
        ASSERT_EQ(Score().RestoreScoreFile(opened), 0);
        cPObjBase::SetRepeatCommand(nullptr);
        ASSERT_NO_FATAL_FAILURE(Check(step, original));
        const cPlayedMusic once = cPlayedMusic::Of(Score());
        const sStep repeat{"Repeat of " + step.name, [](MusicWin &w) { w.OnRepeat(); }, step.rule};
        {
            SCOPED_TRACE("Format > Repeat");
            ASSERT_NO_FATAL_FAILURE(Check(repeat, once));
        }
        // A transposition, sent and repeated, goes back the same way.
        if (step.name.rfind("Transpose ", 0) == 0) {
            SCOPED_TRACE("and back");
            const int32_t semitones = std::stoi(step.name.substr(10));
            const sStep back{"back", [semitones](MusicWin &w) { Transpose(w, -semitones); },
                             cMusicRule::Transposed(-semitones)};
            ASSERT_NO_FATAL_FAILURE(Check(back, cPlayedMusic::Of(Score())));
            ASSERT_NO_FATAL_FAILURE(Check({"Repeat", [](MusicWin &w) { w.OnRepeat(); }, back.rule},
                                          cPlayedMusic::Of(Score())));
            EXPECT_TRUE(cMusicRule::Transposed(0).Keeps(original, cPlayedMusic::Of(Score())))
                << "plays as it did at first";
        }
    }
}

// Every drag of a bar line of the first system in Resize and Resize All,
// each on the score as opened: what plays stays the same, and a drag the
// guard took back (measures moved between lines where the next line
// starts in another clef or key than this one ends in) leaves the score
// as it was.
TEST_P(MusicKeptCorpus, EveryBarLineOfTheFirstSystemDraggedInResizeKeepsTheMusic) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(Score().RestoreScoreFile(Score().ComposeScoreFile()), 0);
    const std::string opened = Score().ComposeScoreFile();
    const cPlayedMusic original = cPlayedMusic::Of(Score());
    const std::vector<sBarStep> drags = FirstSystemDrags();
    ASSERT_FALSE(drags.empty()) << "the first system has no bar line";
    size_t moved = 0;
    for (size_t i = GetParam().first; i < drags.size(); i += GetParam().stride) {
        const sBarStep &d = drags[i];
        SCOPED_TRACE(Named(d));
        ASSERT_EQ(Score().RestoreScoreFile(opened), 0);
        std::string left;
        const sStep step{Named(d),
                         [&](MusicWin &) {
                             DragBar(BarsOf(FirstBarHolder())[d.bar], Reach(d), d.how);
                             left = Score().ComposeScoreFile();
                         },
                         cMusicRule::Same()};
        size_t told = 0;
        ASSERT_NO_FATAL_FAILURE(Run(step, original, told));
        if (told > 0) {
            EXPECT_EQ(left, opened) << "the drag taken back left the score otherwise";
        }
        if (left != opened) ++moved;
    }
    EXPECT_GT(moved, 0u) << "no drag moved a bar line";
}

// A block marked with Shift over the first staff's first measures, and
// one over the whole first system, cut with Ctrl+X and given back with
// Ctrl+Z: the score's text form and its CSV are those it had, also saved
// and opened again in both forms.
TEST_P(MusicKeptCorpus, ABlockCutFromAStaffOrASystemComesBackWithCtrlZ) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string opened = Score().ComposeScoreFile();
    ASSERT_EQ(Score().RestoreScoreFile(opened), 0);
    const std::string csv = Csv(), text = TextForm();
    for (const bool wholeSystem : {false, true}) {
        SCOPED_TRACE(wholeSystem ? "over the first system" : "over the first staff");
        ASSERT_EQ(Score().RestoreScoreFile(opened), 0);
        const std::vector<cStaffBase *> staffs = FirstSystem();
        cStaffBase *top = staffs.front(), *bottom = wholeSystem ? staffs.back() : top;
        const std::vector<cPObjPoint *> bars = BarsOf(FirstBarHolder());
        const int32_t from = top->GetContentLeft() + 10;
        const int32_t to = bars.size() > 1 ? bars[1]->GetX() - 2 : top->GetRight() - 10;
        MarkBlock(from, top->GetY() - 5, to, bottom->GetY() + 4 * bottom->LineSpacing() + 5);
        ASSERT_NE(EditSession().blockMark, nullptr);
        if (wholeSystem && staffs.size() > 1) {
            EXPECT_EQ(EditSession().blockMark->GetChildCount(), int32_t(staffs.size())) << "the block covers the system";
        }
        Key(24);
        ASSERT_NE(Csv(), csv) << "nothing was cut";
        Key(kKeyUndo);
        EXPECT_EQ(Csv(), csv);
        ASSERT_EQ(Command(kCmdRemoveBlocks), RC_OK);
        EXPECT_EQ(TextForm(), text);
        ExpectSavedAndReopenedAs(csv, text);
    }
}

// A note or rest of each kind the score holds, with what is attached to
// it, deleted with Edit > Delete and given back with Ctrl+Z: the score's
// text form and its CSV are those it had.  after.mid pins a tie over the
// line end: in its second system the staff "Chord" starts with a dotted
// sixteenth with a sharp tied from the eighth that ends the line before
// (tie 7), beside another tied one; given back, the tie had been lost, as
// its begin came back looking for its link's note in its own staff only,
// and channel 15 played 240 and 180 ticks at 3600 and 3840 for the 420 at
// 3600.  Where another symbol covers the note, a click cannot pick it
// alone: it is selected as the program selects a symbol.  A deletion the
// guard takes back (an accidental's, which would change what its note
// plays) leaves the score as it was.
TEST_P(MusicKeptCorpus, ADeletedNoteOrRestOfEachKindComesBackWithCtrlZ) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string opened = Score().ComposeScoreFile();
    ASSERT_EQ(Score().RestoreScoreFile(opened), 0);
    const std::string csv = Csv(), text = TextForm();
    const size_t kinds = NotesAndRestsOfEachKind().size();
    ASSERT_GT(kinds, 0u);
    size_t deleted = 0;
    for (size_t k = GetParam().first; k < kinds; k += GetParam().stride) {
        ASSERT_EQ(Score().RestoreScoreFile(opened), 0);
        cPObjPoint *symbol = NotesAndRestsOfEachKind()[k];
        SCOPED_TRACE("class " + std::to_string(symbol->GetTypeId()) + " at " + std::to_string(symbol->GetX()) + "," +
                     std::to_string(symbol->GetY()));
        if (!Picked(symbol)) {
            Deselect();
            symbol->Select();
        }
        ASSERT_EQ(Command(kCmdDelete), RC_OK);
        if (TextForm() != text) {
            ++deleted;
            Undo();
        }
        EXPECT_EQ(Csv(), csv);
        EXPECT_EQ(TextForm(), text);
    }
    // The sample is shared out among the sources: a small one leaves none.
    EXPECT_TRUE(deleted > 0 || GetParam().first >= kinds) << "the guard took back every deletion";
}

// Transposed from the score as opened to every other key, up and down in
// turn: each accidental of every key signature stands on its letter's line
// or space, and no note stands under a key placed in the staff.
TEST_P(MusicKeptCorpus, TransposedToEveryKeyTheKeysStandOnTheirLettersClearOfTheMusicAfterThem) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string opened = Score().ComposeScoreFile();
    for (int32_t step = int32_t(GetParam().first) + 1; step < 12; step += int32_t(GetParam().stride)) {
        const int32_t semitones = step % 2 ? step : step - 12;
        SCOPED_TRACE("by " + std::to_string(semitones));
        ASSERT_EQ(Score().RestoreScoreFile(opened), 0);
        Transpose(*win, semitones);
        for (cStaffBase *staff : Staffs())
            if (auto *object = dynamic_cast<StaffObject *>(staff)) {
                SCOPED_TRACE("the staff at " + std::to_string(object->GetY()));
                // Any reach over the start key passes here: its
                // clearance is the test below.
                test::ExpectKeysInPlace(*object, std::numeric_limits<int32_t>::max() / 2);
            }
    }
}

// The same transpositions, and the music after the start key reaches over
// it no further than it reached over the header as opened, though a key
// grew or a note's new pitch gave it an accidental or a ledger line.
TEST_P(MusicKeptCorpus, TransposedToEveryKeyTheMusicReachesOverTheStartKeyNoFurtherThanAsOpened) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string opened = Score().ComposeScoreFile();
    ASSERT_EQ(Score().RestoreScoreFile(opened), 0);
    std::vector<int32_t> reaches;
    for (cStaffBase *staff : Staffs()) {
        auto *object = dynamic_cast<StaffObject *>(staff);
        reaches.push_back(object ? test::ReachOverHeader(*object) : 0);
    }
    for (int32_t step = int32_t(GetParam().first) + 1; step < 12; step += int32_t(GetParam().stride)) {
        const int32_t semitones = step % 2 ? step : step - 12;
        SCOPED_TRACE("by " + std::to_string(semitones));
        ASSERT_EQ(Score().RestoreScoreFile(opened), 0);
        Transpose(*win, semitones);
        const std::vector<cStaffBase *> staffs = Staffs();
        ASSERT_EQ(staffs.size(), reaches.size());
        for (size_t i = 0; i < staffs.size(); ++i)
            if (auto *object = dynamic_cast<StaffObject *>(staffs[i])) {
                SCOPED_TRACE("the staff at " + std::to_string(object->GetY()));
                test::ExpectNotesClearOfKeys(*object, reaches[i]);
            }
    }
}

// As opened, no note reaches over its staff's header: the import starts a
// system's music where none of its first column (an accidental, a dot or a
// flag left of its note) reaches over the clef or start key of any staff.
TEST_P(MusicKeptCorpus, AsOpenedNoNoteReachesOverItsStaffsHeader) {
    ASSERT_NO_FATAL_FAILURE(Open());
    for (cStaffBase *staff : Staffs())
        if (auto *object = dynamic_cast<StaffObject *>(staff)) {
            SCOPED_TRACE("the staff at " + std::to_string(object->GetY()));
            test::ExpectNotesClearOfKeys(*object);
        }
}

// ---- Setup > Draw ------------------------------------------------------------------------

// The refusals of Setup > Draw the table knows, each with its reason: none.
const std::vector<std::string> kSetupDrawRefusalsKnown = {};

// The note rows of a CSV list, beyond its two heading lines, sorted.
std::vector<std::string> SortedRows(const std::string &csv) {
    std::vector<std::string> rows = test::SplitLines(csv);
    rows.erase(rows.begin(), rows.begin() + std::min<ptrdiff_t>(2, ptrdiff_t(rows.size())));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Setup > Draw with the staff tool over the score as opened: a part with
// notes hidden (a sample of them, where the score has systems) falls
// silent while every other part plays as before; Show All then gives it back, and the score plays as it
// opened; a staff width of 6.5 in and of 8 in is set, and the score plays
// as before, also saved and opened again in both forms.  Every time the
// guard took the command back is counted, by source and step: only the
// refusals named above, each with its reason, may be met.
TEST_P(MusicKeptCorpus, SetupDrawHidesAPartShowsAllAndSetsAWidthWithTheMusicKept) {
    if (GetParam().shape.systems > 10) GTEST_SKIP() << "the long built score is left to the other commands";
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string opened = Score().ComposeScoreFile();
    ASSERT_EQ(Score().RestoreScoreFile(opened), 0);
    const std::string csv = Csv();
    const std::vector<std::string> all = SortedRows(csv);
    ASSERT_FALSE(all.empty()) << "the score plays";
    // Each part's own rows: what it plays shown alone.
    std::vector<std::pair<int32_t, std::vector<std::string>>> playing;
    for (int32_t p = 0; p < gStaffTemplates->Count(); ++p) {
        for (int32_t i = 0; i < gStaffTemplates->Count(); ++i) gStaffTemplates->At(i)->visible = i == p ? 1 : 0;
        if (std::vector<std::string> own = SortedRows(Csv()); !own.empty()) playing.emplace_back(p, std::move(own));
    }
    for (int32_t i = 0; i < gStaffTemplates->Count(); ++i) gStaffTemplates->At(i)->visible = 1;
    ASSERT_EQ(Csv(), csv);
    ASSERT_FALSE(playing.empty()) << "no part plays alone";
    std::vector<std::string> refused;
    const auto setupDraw = [&](const std::string &name, const std::function<void(cDialogBox &)> &script) {
        test::LogCapture log("music_kept_setup_draw");
        UseTool(ScoreObject::kStaffId);
        {
            ScriptScope scope(script);
            EXPECT_EQ(Command(kCmdSetupDraw), RC_OK);
        }
        Deselect();
        if (test::Occurrences(log.Text(), kToldNotDone) > 0) refused.push_back(GetParam().name + ": " + name);
    };
    // The first part that plays, and one further on, shared out among the
    // sources.
    std::vector<size_t> hidden{0};
    if (playing.size() > 1) hidden.push_back(1 + GetParam().first % (playing.size() - 1));
    for (const size_t h : hidden) {
        const int32_t part = playing[h].first;
        const std::string name = "part " + std::to_string(part) + " hidden";
        SCOPED_TRACE(name);
        ASSERT_EQ(Score().RestoreScoreFile(opened), 0);
        // Parts are shown and hidden among the staffs of systems only:
        // elsewhere the box is greyed, and nothing is hidden.
        bool hideable = false;
        setupDraw(name, [part, &hideable](cDialogBox &d) {
            hideable = d.FindControl(kVisibleBox)->IsEnabled() != 0;
            d.FindControl(kPartList)->Item().selection = part;
            d.Command(kPartList, 1);
            d.Command(kVisibleBox);
            d.Command(kReplaceButton);
            d.Command(kDialogOk);
        });
        if (!hideable) {
            EXPECT_EQ(gStaffTemplates->At(part)->visible, 1) << "a greyed box hides nothing";
            EXPECT_EQ(Csv(), csv);
            continue;
        }
        EXPECT_EQ(gStaffTemplates->At(part)->visible, 0) << "the part is hidden";
        std::vector<std::string> together = SortedRows(Csv());
        together.insert(together.end(), playing[h].second.begin(), playing[h].second.end());
        std::sort(together.begin(), together.end());
        EXPECT_EQ(together, all) << "the part falls silent, every other part plays as before";
        setupDraw(name + ", then Show All", [](cDialogBox &d) {
            d.Command(kShowAllButton);
            d.Command(kDialogOk);
        });
        EXPECT_EQ(gStaffTemplates->At(part)->visible, 1) << "Show All shows it";
        EXPECT_EQ(Csv(), csv) << "Show All gives the score back as it played";
    }
    const struct {
        const char *name;
        const char16_t *typed;
        int16_t thousandths;
    } kWidths[] = {{"width 6.5 in", u"6.5", 6500}, {"width 8 in", u"8", 8000}};
    const cPlayedMusic original = cPlayedMusic::Of(Score());
    for (const auto &w : kWidths) {
        SCOPED_TRACE(w.name);
        ASSERT_EQ(Score().RestoreScoreFile(opened), 0);
        setupDraw(w.name, [typed = w.typed](cDialogBox &d) {
            d.FindControl(kWidthInput)->Item().text = typed;
            d.Command(kDialogOk);
        });
        EXPECT_EQ(gStaffTemplates->At(0)->width, w.thousandths) << "the width is set";
        const cPlayedMusic after = cPlayedMusic::Of(Score());
        EXPECT_TRUE(cMusicRule::Same().Keeps(original, after))
            << "plays otherwise; first change at tick " << original.FirstDifference(after);
        EXPECT_EQ(Csv(), csv);
        for (const char16_t *file : {u"wide.pmr", u"wide.txt"}) {
            ASSERT_NO_FATAL_FAILURE(SaveAndOpen(file));
            EXPECT_EQ(cPlayedMusic::InListOrder(Score()), after) << "saved and opened as " << NarrowAscii(file);
        }
    }
    EXPECT_EQ(refused, kSetupDrawRefusalsKnown) << "the guard took Setup > Draw back";
}

INSTANTIATE_TEST_SUITE_P(Sources, MusicKeptCorpus, ::testing::ValuesIn(Sources()),
                         [](const ::testing::TestParamInfo<sSource> &info) {
                             std::string name;
                             for (char ch : info.param.name) name += std::isalnum(uint8_t(ch)) ? ch : '_';
                             return name + "_" + std::to_string(info.index);
                         });

}  // namespace kept_corpus
