// A block pasted plays what was copied, staff by staff, wherever it lands:
// into a measure emptied by a cut at the end of the piece (a narrower
// measure, a drum staff beside), and into a measure that still holds
// notes, which move on after the pasted ones.  Ctrl+Z after a save,
// a click or another block gives the score back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "document/played_music.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/tool_built_scores.h"

namespace {

using tRow = cPlayedMusic::tRow;

}  // namespace

// A row as the CSV shows it: start, length, pitch and channel.
inline void PrintTo(const cPlayedMusic::tRow &r, std::ostream *out) {
    *out << "{at " << r.start << ", " << r.duration << " long, pitch " << r.pitch << ", channel " << int(r.channel)
         << "}";
}

namespace {

// What a staff of the table holds in each measure: the kinds of symbol a
// pasted block must carry over.
enum class eContent {
    kChordDotAndSharp,      // a chord, a dotted quarter, an eighth, a sharp
    kTieBeamAndFlat,        // two tied quarters, two beamed eighths, a flat
    kTripletAndNatural,     // a triplet of eighths, a half, a natural
    kDrums,                 // quarters on the percussion channel
};

struct sStaffPlan {
    eContent content;
    int16_t clef, key;
};

// The staffs of the systems of the table, top first.
const std::vector<sStaffPlan> &Plans() {
    static const std::vector<sStaffPlan> plans = {
        {eContent::kChordDotAndSharp, ClefG::kClassId, KeySig2Sharp::kClassId},
        {eContent::kDrums, ClefPercussion1::kClassId, KeySigC::kClassId},
        {eContent::kTieBeamAndFlat, ClefF::kClassId, KeySig3Flat::kClassId},
        {eContent::kTripletAndNatural, ClefAlto::kClassId, KeySigC::kClassId},
        {eContent::kChordDotAndSharp, ClefF::kClassId, KeySig1Flat::kClassId},
        {eContent::kTieBeamAndFlat, ClefG::kClassId, KeySig4Sharp::kClassId},
        {eContent::kTripletAndNatural, ClefG::kClassId, KeySig2Flat::kClassId},
        {eContent::kDrums, ClefPercussion1::kClassId, KeySigC::kClassId},
    };
    return plans;
}

class PastePlays : public test::MusicInputTest {
protected:
    void TearDown() override {
        delete gStaffTemplates;
        gStaffTemplates = nullptr;
        MusicInputTest::TearDown();
    }

    // ---- the score ----

    // One part for each staff, the drums on the percussion channel.
    static void AddParts(size_t count) {
        delete gStaffTemplates;
        gStaffTemplates = new cStaffBase::StaffTemplate;
        for (size_t i = 0; i < count; ++i) {
            const bool drums = Plans()[i].content == eContent::kDrums;
            auto *t = new cStaffBase::sTemplate(drums ? u"Drums" : u"Part");
            t->channel = drums ? 9 : uint16_t(i);
            gStaffTemplates->Append(t);
        }
    }
    static std::vector<StaffObject *> StaffsIn(cPObjOwnBase *system) {
        std::vector<StaffObject *> staffs;
        for (uint16_t i = 0; i < system->GetChildSlots(); ++i)
            if (auto *s = dynamic_cast<StaffObject *>(system->GetChild(i))) staffs.push_back(s);
        return staffs;
    }
    // `count` staffs at y `top` in the score: a lone staff for one, else a
    // system of them 70 units apart.
    std::vector<StaffObject *> System(size_t count, int32_t top) {
        if (count == 1) {
            auto *lone = new StaffObject;
            lone->SetPosition(0, top);
            EXPECT_TRUE(score->InsertChild(lone));
            return {lone};
        }
        auto *brace = new cMObjBrace;
        brace->SetPosition(0, top);
        EXPECT_TRUE(score->InsertChild(brace));
        while (StaffsIn(brace).size() < count) {
            auto *more = new StaffObject;
            more->SetPosition(0, StaffsIn(brace).back()->GetY() + 70);
            EXPECT_TRUE(brace->Adopt(std::unique_ptr<StaffObject>(more)));
        }
        return StaffsIn(brace);
    }
    cPObjPoint *Put(StaffObject *on, int16_t classId, int32_t px, int32_t step) {
        auto *made = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(classId));
        EXPECT_NE(made, nullptr) << classId;
        if (!made) return nullptr;
        made->SetPosition(px, on->GetY() + step * (on->LineSpacing() / 2));
        EXPECT_TRUE(on->InsertChild(made)) << classId;
        return made;
    }
    // The symbols of one measure from x on; `m` varies the pitches, and
    // the first measure's symbols stand twice as far apart.
    void PutMeasure(test::cScoreHand &hand, StaffObject *on, eContent content, int32_t m, int32_t from) {
        const int32_t s = m % 3;
        const int32_t spread = m == 0 ? 2 : 1;
        // Where the symbol `d` units into a measure of the usual spread stands.
        const auto at = [&](int32_t d) { return from + spread * d; };
        switch (content) {
        case eContent::kChordDotAndSharp: {
            Put(on, Note14::kClassId, at(0), 4 + s);
            Put(on, Note14::kClassId, at(0), 8 + s);
            hand.ClickOn(ArticDotObject::kClassId, Put(on, Note14::kClassId, at(35), 5 - s));
            Put(on, Note18::kClassId, at(75), 6);
            hand.ClickOn(AccidSharpObject::kClassId, Put(on, Note14::kClassId, at(110), 3 + s));
            break;
        }
        case eContent::kTieBeamAndFlat: {
            hand.Drag(cTieBeg::kClassId, {Put(on, Note14::kClassId, at(0), 5 + s), Put(on, Note14::kClassId, at(35), 5 + s)});
            hand.Drag(cBeam::kClassId, {Put(on, Note18::kClassId, at(75), 4), Put(on, Note18::kClassId, at(95), 6 - s)});
            hand.ClickOn(AccidFlatObject::kClassId, Put(on, Note14::kClassId, at(125), 7));
            break;
        }
        case eContent::kTripletAndNatural: {
            std::vector<cPObjPoint *> three;
            for (int32_t i = 0; i < 3; ++i) three.push_back(Put(on, Note18::kClassId, at(20 * i), 3 + i + s));
            hand.Drag(cTupletBeg::kClassId, three);
            Put(on, Note12::kClassId, at(70), 6 - s);
            hand.ClickOn(AccidNaturalObject::kClassId, Put(on, Note14::kClassId, at(120), 5));
            break;
        }
        case eContent::kDrums:
            for (int32_t i = 0; i < 4; ++i) Put(on, Note14::kClassId, at(32 * i), 3 + (i + s) % 4);
            break;
        }
    }
    // Where the measures of a built score stand: the first one's start and
    // the bar lines, at the same x on every staff.
    struct sPlaces {
        int32_t left;
        std::vector<int32_t> bars;
    };
    // A system of the first `count` plans (a lone staff for one), three
    // measures of 4/4, the first wider than the others.
    sPlaces Build(size_t count) {
        Deselect();
        score->Clear(0);
        AddParts(count);
        const std::vector<StaffObject *> staffs = System(count, 100);
        staff = staffs.front();
        test::cScoreHand hand(*score, *win);
        const int32_t left = staff->GetContentLeft() + 40;
        const std::vector<int32_t> bars = {left + 300, left + 480, left + 640};
        for (size_t k = 0; k < staffs.size(); ++k) {
            StaffObject *on = staffs[k];
            const sStaffPlan &plan = Plans()[k];
            on->SetTemplateIndex(uint16_t(k));
            on->SetStartClef(plan.clef);
            if (plan.content != eContent::kDrums) on->SetStartKey(plan.key);
            Put(on, Time44::kClassId, on->GetContentLeft() + 4, 4);
            PutMeasure(hand, on, plan.content, 0, left + 15);
            Put(on, Bar::kClassId, bars[0], 4);
            PutMeasure(hand, on, plan.content, 1, bars[0] + 50);
            Put(on, Bar::kClassId, bars[1], 4);
            PutMeasure(hand, on, plan.content, 2, bars[1] + 12);
            Put(on, Bar::kClassId, bars[2], 4);
        }
        score->PutListsInOrder();
        Deselect();
        return {left, bars};
    }
    // A block with Shift held from x0 to x1 over every staff of the score.
    void MarkOverAll(int32_t x0, int32_t x1) {
        const std::vector<cStaffBase *> all = Staffs();
        cStaffBase *bottom = all.back();
        MarkBlock(x0, all.front()->GetY() - 6, x1, bottom->GetY() + 4 * bottom->LineSpacing() + 6);
        ASSERT_NE(EditSession().blockMark, nullptr);
    }
    std::vector<tRow> Rows() { return cPlayedMusic::Of(*score).Rows(); }
    // The score written to the path in the text form, or saved as a score
    // file.
    void SaveInForm(const std::u16string &path, bool text) {
        if (text) {
            gOpSys->SetScriptedFileAnswers({path});
            win->OnExportText();
        } else {
            ASSERT_EQ(win->SaveScore(path.c_str()), RC_OK);
        }
    }
    // The rows of each channel from `from` (inclusive) to `to`, moved by dt.
    static std::map<int, std::vector<tRow>> ByChannel(const std::vector<tRow> &rows, uint32_t from, uint32_t to,
                                                     int64_t dt) {
        std::map<int, std::vector<tRow>> by;
        for (tRow r : rows) {
            if (r.start < from || r.start >= to) continue;
            r.start = uint32_t(int64_t(r.start) + dt);
            by[r.channel].push_back(r);
        }
        for (auto &[channel, list] : by) std::sort(list.begin(), list.end());
        return by;
    }
    // A measure of 4/4 in ticks.
    static constexpr uint32_t kMeasure = 1920;
};

// A system of 1, 2, 4 and 8 staffs: its first measure copied, the piece's
// last measure cut, the first copied again and pasted into the emptied
// measure, which is narrower than the copied one.  Every staff plays in
// the last measure what it played in the first, a constant later, the
// drums beside the others; nothing before it changes.
TEST_F(PastePlays, AMeasurePastedIntoTheEmptiedLastMeasurePlaysAsCopiedOnEveryStaff) {
    for (const size_t count : {size_t(1), size_t(2), size_t(4), size_t(8)}) {
        SCOPED_TRACE(std::to_string(count) + " staffs");
        const auto [left, bars] = Build(count);
        const std::vector<tRow> before = Rows();
        ASSERT_FALSE(before.empty());
        MarkOverAll(left + 4, bars[0] - 3);
        Key(kKeyCopy);
        MarkOverAll(bars[1] + 4, bars[2] - 3);
        Key(kKeyCut);
        const std::vector<tRow> cut = Rows();
        ASSERT_EQ(ByChannel(cut, 0, 2 * kMeasure, 0), ByChannel(before, 0, 2 * kMeasure, 0));
        ASSERT_TRUE(ByChannel(cut, 2 * kMeasure, 4 * kMeasure, 0).empty()) << "the last measure is empty";
        MarkOverAll(left + 4, bars[0] - 3);
        Key(kKeyCopy);
        MarkOverAll(bars[1] + 4, bars[2] - 3);
        Key(kKeyPaste);
        const std::vector<tRow> after = Rows();
        EXPECT_EQ(ByChannel(after, 0, 2 * kMeasure, 0), ByChannel(before, 0, 2 * kMeasure, 0))
            << "what stands before the paste plays as it did";
        EXPECT_EQ(ByChannel(after, 2 * kMeasure, 8 * kMeasure, 0), ByChannel(before, 0, kMeasure, 2 * kMeasure))
            << "each staff plays the copied measure";
    }
}

// The first measure copied and pasted into the second, which holds notes
// of each kind: the pasted notes play at the second measure's start, and
// the second measure's own notes, and everything after, a measure later.
// Ctrl+Z after a save, a click or another block gives back the text form
// and what the score played.
TEST_F(PastePlays, APasteIntoAMeasureThatHoldsNotesPutsThemAfterThePastedOnes) {
    enum class eBetween { kSave, kClick, kAnotherBlock };
    const struct {
        const char *name;
        eBetween between;
    } kBetween[] = {{"a save", eBetween::kSave}, {"a click", eBetween::kClick}, {"another block", eBetween::kAnotherBlock}};
    for (const size_t count : {size_t(1), size_t(2), size_t(4)})
        for (const auto &b : kBetween) {
            SCOPED_TRACE(std::to_string(count) + " staffs, " + b.name + " before Ctrl+Z");
            const auto [left, bars] = Build(count);
            const std::vector<tRow> before = Rows();
            const std::string text = Tree(TextExport());
            MarkOverAll(left + 4, bars[0] - 3);
            Key(kKeyCopy);
            MarkOverAll(bars[0] + 40, bars[1] - 3);
            Key(kKeyPaste);
            const std::vector<tRow> after = Rows();
            EXPECT_EQ(ByChannel(after, 0, kMeasure, 0), ByChannel(before, 0, kMeasure, 0));
            EXPECT_EQ(ByChannel(after, kMeasure, 2 * kMeasure, 0), ByChannel(before, 0, kMeasure, kMeasure))
                << "the pasted notes at the second measure's start";
            EXPECT_EQ(ByChannel(after, 2 * kMeasure, 8 * kMeasure, 0),
                      ByChannel(before, kMeasure, 8 * kMeasure, kMeasure))
                << "what stood there a measure later";
            switch (b.between) {
            case eBetween::kSave: ASSERT_EQ(win->SaveScore((folder + u"pasted.pmr").c_str()), RC_OK); break;
            case eBetween::kClick: Click(left + 15, StaffY(4)); break;
            case eBetween::kAnotherBlock: MarkOverAll(left + 4, left + 60); break;
            }
            Undo();
            EXPECT_EQ(Rows(), before);
            ASSERT_EQ(Command(kCmdRemoveBlocks), RC_OK);
            EXPECT_EQ(Tree(TextExport()), text);
        }
}

}  // namespace

namespace {

// A block copied in one key and pasted into a line of another: each pasted
// note plays what it played where it was copied, and each note that stood
// where it went in plays as it did.
class PasteKeepsPitches : public PastePlays {
protected:
    // What a pitched staff of the table holds in a measure: a chord of a
    // second (F and E on the treble staff), C under a sharp and C again
    // (the sharp in force), B under a natural, two tied eighths on G.
    // Where the measure's symbols stand, `d` units into it.
    struct sMix {
        static constexpr int32_t kChord = 0, kSharp = 35, kAgain = 55, kNatural = 75, kTie = 110, kTied = 130;
    };
    void PutMix(test::cScoreHand &hand, StaffObject *on, int32_t from, int32_t spread) {
        const auto at = [&](int32_t d) { return from + spread * d; };
        Put(on, Note14::kClassId, at(sMix::kChord), 7);
        Put(on, Note14::kClassId, at(sMix::kChord), 8);
        hand.ClickOn(AccidSharpObject::kClassId, Put(on, Note18::kClassId, at(sMix::kSharp), 3));
        Put(on, Note18::kClassId, at(sMix::kAgain), 3);
        hand.ClickOn(AccidNaturalObject::kClassId, Put(on, Note14::kClassId, at(sMix::kNatural), 4));
        hand.Drag(cTieBeg::kClassId, {Put(on, Note18::kClassId, at(sMix::kTie), 6), Put(on, Note18::kClassId, at(sMix::kTied), 6)});
    }
    // The staffs of each line of the table, top first: the second one plays
    // the drums.
    static bool Drums(size_t k) { return k == 1; }
    static int16_t ClefOf(size_t k) { return Drums(k) ? ClefPercussion1::kClassId : k % 2 ? ClefF::kClassId : ClefG::kClassId; }
    // One part for each staff of a line; both lines play the same parts.
    static void AddLineParts(size_t count) {
        delete gStaffTemplates;
        gStaffTemplates = new cStaffBase::StaffTemplate;
        for (size_t i = 0; i < count; ++i) {
            auto *t = new cStaffBase::sTemplate(Drums(i) ? u"Drums" : u"Part");
            t->channel = Drums(i) ? 9 : uint16_t(i);
            gStaffTemplates->Append(t);
        }
    }
    // A line of `count` staffs (a lone staff for one) at y in the key, its
    // three measures of 4/4 as the first table's: the first wider.
    std::vector<StaffObject *> Line(size_t count, int32_t top, int16_t key, test::cScoreHand &hand, int32_t left,
                                    const std::vector<int32_t> &bars) {
        const std::vector<StaffObject *> staffs = System(count, top);
        for (size_t k = 0; k < staffs.size(); ++k) {
            StaffObject *on = staffs[k];
            on->SetTemplateIndex(uint16_t(k));
            on->SetStartClef(ClefOf(k));
            if (!Drums(k)) on->SetStartKey(key);
            Put(on, Time44::kClassId, on->GetContentLeft() + 4, 4);
            const std::vector<int32_t> starts = {left + 15, bars[0] + 50, bars[1] + 12};
            for (size_t m = 0; m < starts.size(); ++m) {
                if (Drums(k))
                    PutMeasure(hand, on, eContent::kDrums, int32_t(m), starts[m]);
                else
                    PutMix(hand, on, starts[m], m == 0 ? 2 : 1);
                Put(on, Bar::kClassId, bars[m], 4);
            }
        }
        return staffs;
    }
    struct sLines {
        int32_t left;
        std::vector<int32_t> bars;
        std::vector<StaffObject *> from, to;
    };
    // Two lines: the first in the key copied from, the second in the key
    // pasted into.
    sLines BuildLines(size_t count, int16_t fromKey, int16_t toKey) {
        Deselect();
        score->Clear(0);
        AddLineParts(count);
        test::cScoreHand hand(*score, *win);
        sLines lines;
        auto *probe = new StaffObject;
        lines.left = probe->GetContentLeft() + 40;
        delete probe;
        lines.bars = {lines.left + 300, lines.left + 480, lines.left + 640};
        lines.from = Line(count, 100, fromKey, hand, lines.left, lines.bars);
        lines.to = Line(count, 100 + int32_t(count) * 70 + 120, toKey, hand, lines.left, lines.bars);
        staff = lines.from.front();
        score->PutListsInOrder();
        Deselect();
        return lines;
    }
    // A block with Shift held from x0 to x1 over the staffs of one line.
    void MarkOver(const std::vector<StaffObject *> &line, int32_t x0, int32_t x1) {
        StaffObject *bottom = line.back();
        MarkBlock(x0, line.front()->GetY() - 6, x1, bottom->GetY() + 4 * bottom->LineSpacing() + 6);
        ASSERT_NE(EditSession().blockMark, nullptr);
    }
    // The pitches and lengths of a channel's rows in turn (the notes of a
    // chord by pitch).
    using tTurn = std::map<int, std::vector<std::pair<int, uint32_t>>>;
    static void Append(tTurn &turn, const std::vector<tRow> &rows, uint32_t from, uint32_t to) {
        std::vector<tRow> taken;
        for (const tRow &r : rows)
            if (r.start >= from && r.start < to) taken.push_back(r);
        std::sort(taken.begin(), taken.end(), [](const tRow &a, const tRow &b) {
            return std::tie(a.start, a.pitch) < std::tie(b.start, b.pitch);
        });
        for (const tRow &r : taken) turn[r.channel].emplace_back(r.pitch, r.duration);
    }
    static tTurn InTurn(const std::vector<tRow> &rows) {
        tTurn turn;
        Append(turn, rows, 0, UINT32_MAX);
        return turn;
    }
    // Three measures a line: the second line's first measure starts here.
    static constexpr uint32_t kSecondLine = 3 * kMeasure;
    // How much of the first line's first measure is copied: all of it, or
    // from the C that plays sharp by the sharp before it in the measure.
    enum class eCopy { kMeasure, kFromTheSharpedC };
    // The first line's first measure (or its end) copied and pasted at the
    // start of the second line's second measure, which holds notes.
    // Answers the time the copy started at.
    uint32_t CopyAndPaste(const sLines &lines, eCopy copy) {
        const int32_t from = copy == eCopy::kMeasure ? lines.left + 4 : lines.left + 15 + 2 * sMix::kAgain - 4;
        MarkOver(lines.from, from, lines.bars[0] - 3);
        Key(kKeyCopy);
        MarkOver(lines.to, lines.bars[0] + 40, lines.bars[1] - 3);
        Key(kKeyPaste);
        return copy == eCopy::kMeasure ? 0 : 3 * kMeasure / 8;
    }
    // What the score plays after such a paste: the copied notes as they
    // played in the first line, after the second line's first measure, and
    // then the second line's own notes, each part in turn.
    static tTurn Expected(const std::vector<tRow> &before, uint32_t copiedFrom) {
        tTurn turn;
        Append(turn, before, 0, kSecondLine + kMeasure);
        Append(turn, before, copiedFrom, kMeasure);
        Append(turn, before, kSecondLine + kMeasure, UINT32_MAX);
        return turn;
    }
};

const struct sKeys {
    const char *name;
    int16_t from, to;
} kKeys[] = {
    {"C into G", KeySigC::kClassId, KeySig1Sharp::kClassId},
    {"G into C", KeySig1Sharp::kClassId, KeySigC::kClassId},
    {"D into F", KeySig2Sharp::kClassId, KeySig1Flat::kClassId},
    {"F into D", KeySig1Flat::kClassId, KeySig2Sharp::kClassId},
    {"B flat into E", KeySig2Flat::kClassId, KeySig4Sharp::kClassId},
    {"E into G flat", KeySig4Sharp::kClassId, KeySig6Flat::kClassId},
    {"F sharp into D flat", KeySig6Sharp::kClassId, KeySig5Flat::kClassId},
    {"D flat into F sharp", KeySig5Flat::kClassId, KeySig6Sharp::kClassId},
    {"A flat into C", KeySig4Flat::kClassId, KeySigC::kClassId},
    {"G into G", KeySig1Sharp::kClassId, KeySig1Sharp::kClassId},
};

// A measure (or its end, after a sharp) copied in one key and pasted into a
// measure of another key that holds notes: every pasted note, with or
// without its own accidental, in a chord of a second or tied, plays what it
// played where it was copied, and the notes that stood there play as they
// did after it, on one, two (a drum staff beside) and four staffs.
TEST_F(PasteKeepsPitches, APasteFromAnotherKeyPlaysTheCopiedPitchesAndLeavesTheMeasuresOwnNotesAsTheyPlayed) {
    const struct {
        size_t count;
        std::vector<sKeys> keys;
    } kLines[] = {
        {1, std::vector<sKeys>(std::begin(kKeys), std::end(kKeys))},
        {2, {kKeys[0], kKeys[5], kKeys[7]}},
        {4, {kKeys[2], kKeys[4], kKeys[6]}},
    };
    for (const auto &line : kLines)
        for (const sKeys &keys : line.keys)
            for (const eCopy copy : {eCopy::kMeasure, eCopy::kFromTheSharpedC}) {
                SCOPED_TRACE(std::to_string(line.count) + " staffs, " + keys.name +
                             (copy == eCopy::kMeasure ? ", the whole measure" : ", from the sharped C"));
                const sLines lines = BuildLines(line.count, keys.from, keys.to);
                const std::vector<tRow> before = Rows();
                ASSERT_FALSE(before.empty());
                const uint32_t copiedFrom = CopyAndPaste(lines, copy);
                EXPECT_EQ(InTurn(Rows()), Expected(before, copiedFrom));
            }
}

// Such a paste saved and opened again, in either form, plays as pasted;
// Ctrl+Z after a save, a click or another block gives back the score as
// it was, the signs the paste wrote on the notes that stood there too.
TEST_F(PasteKeepsPitches, APasteFromAnotherKeyKeepsThroughSaveAndOpenAndOneCtrlZTakesItAllBack) {
    enum class eBetween { kSave, kClick, kAnotherBlock };
    const struct {
        const char *name;
        eBetween between;
    } kBetween[] = {{"a save", eBetween::kSave}, {"a click", eBetween::kClick}, {"another block", eBetween::kAnotherBlock}};
    for (const size_t count : {size_t(1), size_t(2)}) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(std::to_string(count) + " staffs, saved as " + (text ? "text" : "a score file"));
            const sLines lines = BuildLines(count, KeySig2Sharp::kClassId, KeySig1Flat::kClassId);
            const std::vector<tRow> before = Rows();
            CopyAndPaste(lines, eCopy::kMeasure);
            const std::vector<tRow> pasted = Rows();
            ASSERT_EQ(InTurn(pasted), Expected(before, 0));
            const std::u16string path = folder + (text ? u"keys.txt" : u"keys.pmr");
            ASSERT_NO_FATAL_FAILURE(SaveInForm(path, text));
            OpenAgain(path);
            EXPECT_EQ(Rows(), pasted);
        }
        for (const auto &b : kBetween) {
            SCOPED_TRACE(std::to_string(count) + " staffs, " + b.name + " before Ctrl+Z");
            const sLines lines = BuildLines(count, KeySig2Sharp::kClassId, KeySig1Flat::kClassId);
            const std::vector<tRow> before = Rows();
            const std::string text = Tree(TextExport());
            CopyAndPaste(lines, eCopy::kMeasure);
            ASSERT_NE(Rows(), before);
            switch (b.between) {
            case eBetween::kSave: ASSERT_EQ(win->SaveScore((folder + u"pasted.pmr").c_str()), RC_OK); break;
            case eBetween::kClick: Click(lines.left + 15, StaffY(4)); break;
            case eBetween::kAnotherBlock: MarkOver(lines.from, lines.left + 4, lines.left + 60); break;
            }
            Undo();
            EXPECT_EQ(Rows(), before);
            ASSERT_EQ(Command(kCmdRemoveBlocks), RC_OK);
            EXPECT_EQ(Tree(TextExport()), text);
        }
    }
}

}  // namespace

namespace {

// A block over whole staffs takes the music of its measures, whatever
// stands beyond its upper or lower edge: a note on ledger lines, a drum
// written low, a rest raised high, a lyric under the lines, a tie between
// low notes, a sharp on a low note.  Cut, copied and pasted or dragged,
// none of it stays behind to sound with what comes there.
// What stands on the staff beyond the block, in the second quarter's
// place of every measure: above or below it, on a pitched or a drum staff.
enum class eBeyond { kLedgerBelow, kLedgerAbove, kDrumBelow, kRestHigh, kLyricUnder, kTieLow, kSharpLow };
struct sBeyondCase {
    const char *name;
    eBeyond what;
    bool above, drums;
};

class BlockTakesWholeStaffs : public PastePlays {
protected:
    using sCase = sBeyondCase;
    // A lone staff, or a system of two with the case's staff at the edge
    // the symbol stands beyond.
    enum class eHolder { kLone, kSystem };
    enum class eRoad { kCut, kCopyPaste, kDrag };

    // Where the measures stand: the first quarter of each, and the bar
    // lines closing them; four quarters 30 apart.
    struct sBuilt {
        std::vector<StaffObject *> staffs;
        StaffObject *beyond = nullptr;
        std::vector<int32_t> starts, bars;
    };
    static constexpr int32_t kSlot = 30;

    sBuilt BuildCase(const sCase &c, eHolder holder) {
        Deselect();
        score->Clear(0);
        const bool lone = holder == eHolder::kLone;
        // The lone staff is the case's own; a system's top staff is a
        // treble staff and its bottom one plays the case's part.
        std::vector<bool> drums = lone ? std::vector<bool>{c.drums} : std::vector<bool>{false, c.drums};
        delete gStaffTemplates;
        gStaffTemplates = new cStaffBase::StaffTemplate;
        for (size_t i = 0; i < drums.size(); ++i) {
            auto *t = new cStaffBase::sTemplate(drums[i] ? u"Drums" : u"Part");
            t->channel = drums[i] ? 9 : uint16_t(i);
            gStaffTemplates->Append(t);
        }
        sBuilt b;
        b.staffs = System(drums.size(), 100);
        staff = b.staffs.front();
        b.beyond = lone || c.above ? b.staffs.front() : b.staffs.back();
        test::cScoreHand hand(*score, *win);
        const int32_t left = staff->GetContentLeft() + 40;
        b.bars = {left + 200, left + 400, left + 600};
        b.starts = {left + 12, b.bars[0] + 12, b.bars[1] + 12};
        for (size_t k = 0; k < b.staffs.size(); ++k) {
            StaffObject *on = b.staffs[k];
            on->SetTemplateIndex(uint16_t(k));
            on->SetStartClef(drums[k] ? ClefPercussion1::kClassId : k == 0 ? ClefG::kClassId : ClefF::kClassId);
            Put(on, Time44::kClassId, on->GetContentLeft() + 4, 4);
            for (size_t m = 0; m < b.starts.size(); ++m) {
                const int32_t s = int32_t(m % 2);
                std::vector<cPObjPoint *> q;
                for (int32_t i = 0; i < 4; ++i) {
                    const int32_t px = b.starts[m] + i * kSlot;
                    const bool replaced = on == b.beyond && (i == 1 || (i == 2 && c.what == eBeyond::kTieLow));
                    if (!replaced) {
                        q.push_back(Put(on, Note14::kClassId, px, 3 + (i + s) % 4));
                        continue;
                    }
                    switch (c.what) {
                    case eBeyond::kLedgerBelow: q.push_back(Put(on, Note14::kClassId, px, 13 - s)); break;
                    case eBeyond::kLedgerAbove: q.push_back(Put(on, Note14::kClassId, px, -8 + s)); break;
                    case eBeyond::kDrumBelow: q.push_back(Put(on, Note14::kClassId, px, 14)); break;
                    case eBeyond::kRestHigh: q.push_back(Put(on, Rest14::kClassId, px, -6)); break;
                    case eBeyond::kLyricUnder: q.push_back(Put(on, Note14::kClassId, px, 7)); break;
                    case eBeyond::kTieLow: q.push_back(Put(on, Note14::kClassId, px, 14)); break;
                    case eBeyond::kSharpLow: q.push_back(Put(on, Note14::kClassId, px, 13 - s)); break;
                    }
                }
                if (on == b.beyond && c.what == eBeyond::kTieLow) hand.Drag(cTieBeg::kClassId, {q[1], q[2]});
                if (on == b.beyond && c.what == eBeyond::kSharpLow) hand.ClickOn(AccidSharpObject::kClassId, q[1]);
                Put(on, Bar::kClassId, b.bars[m], 4);
            }
        }
        if (c.what == eBeyond::kLyricUnder) score->EnterLyrics(u"la li lo lu la li lo lu la li lo lu");
        score->PutListsInOrder();
        Deselect();
        return b;
    }

    // Every symbol of the staffs standing from x0 to x1, at any depth, but
    // block marks and the staffs' bar lines.
    static std::vector<cPObjPoint *> Members(const std::vector<StaffObject *> &staffs, int32_t x0, int32_t x1) {
        std::vector<cPObjPoint *> found;
        const std::function<void(cPObjOwnBase &)> walk = [&](cPObjOwnBase &owner) {
            for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
                cPObjPoint *c = owner.GetChild(i);
                if (!c || (c->GetTypeFlags(0) & (kTypeBlockMark | kTypeBar))) continue;
                if (c->GetX() >= x0 && c->GetX() <= x1) found.push_back(c);
                if (cPObjOwnBase *inner = AsOwner(c)) walk(*inner);
            }
        };
        for (StaffObject *s : staffs) walk(*s);
        return found;
    }
    // Those symbols as their class, staff and place from x `origin`, in
    // order.
    static std::vector<std::string> Placed(const std::vector<StaffObject *> &staffs, int32_t x0, int32_t x1,
                                           int32_t origin) {
        std::vector<std::string> placed;
        for (size_t k = 0; k < staffs.size(); ++k)
            for (cPObjPoint *p : Members({staffs[k]}, x0, x1))
                placed.push_back(NarrowAscii(p->GetTypeName()) + " on " + std::to_string(k) + " at " +
                                 std::to_string(p->GetX() - origin) + "," + std::to_string(p->GetY()));
        std::sort(placed.begin(), placed.end());
        return placed;
    }
    // The block over the measure ending at bar line m, which must leave
    // some of the staff's music beyond its upper or lower edge.
    void MarkMeasure(const sBuilt &b, size_t m) {
        const int32_t x0 = m == 0 ? b.starts[0] - 8 : b.bars[m - 1] + 4;
        MarkOverAll(x0, b.bars[m] - 3);
        ASSERT_NE(EditSession().blockMark, nullptr);
        // The rectangle the hand drew: the mark itself may grow to take in
        // the bounds of what it holds, which the glyphs' sizes decide.
        const std::vector<cStaffBase *> all = Staffs();
        const int32_t top = all.front()->GetY() - 6;
        const int32_t bottom = all.back()->GetY() + 4 * all.back()->LineSpacing() + 6;
        const std::vector<cPObjPoint *> members = Members({b.beyond}, x0, b.bars[m] - 3);
        EXPECT_TRUE(std::any_of(members.begin(), members.end(), [&](cPObjPoint *p) {
            return p->GetY() < top || p->GetY() > bottom;
        })) << "nothing stands beyond the block";
    }
    // The current block pressed in Edit > Move between its left edge and
    // its first notes, and dragged right past the second quarter's place
    // (the grip snaps to the block's corner): how far it went.
    void DragBlockRight(int32_t &moved) {
        cPObjBlockMark *mark = EditSession().blockMark;
        ASSERT_NE(mark, nullptr);
        const int32_t x0 = mark->GetX(), px = x0 + 3, py = mark->GetY() + 2;
        ASSERT_EQ(Command(kCmdMove), RC_OK);
        Drag(px, py, px + kSlot + 15, py);
        ASSERT_EQ(EditSession().blockMark, mark);
        moved = mark->GetX() - x0;
        ASSERT_GT(moved, kSlot) << "the block was not dragged past a quarter";
        ASSERT_LT(moved, kSlot + 25) << "the block was dragged into the next measure";
    }
    // The score saved in either form and opened again plays `rows`.
    void ExpectKeptThroughReopen(const std::vector<tRow> &rows, const std::u16string &name) {
        for (const bool text : {false, true}) {
            SCOPED_TRACE(text ? "opened from the text form" : "opened from the score file");
            const std::u16string path = folder + name + (text ? u".txt" : u".pmr");
            ASSERT_NO_FATAL_FAILURE(SaveInForm(path, text));
            OpenAgain(path);
            EXPECT_EQ(Rows(), rows);
        }
    }
};

const sBeyondCase kBeyondCases[] = {
    {"a note on ledger lines below", eBeyond::kLedgerBelow, false, false},
    {"a note on ledger lines above", eBeyond::kLedgerAbove, true, false},
    {"a drum note written below", eBeyond::kDrumBelow, false, true},
    {"a rest raised high", eBeyond::kRestHigh, true, false},
    {"a lyric under the staff", eBeyond::kLyricUnder, false, false},
    {"a tie between low notes", eBeyond::kTieLow, false, false},
    {"a sharp on a low note", eBeyond::kSharpLow, false, false},
};

// Every case on a lone staff and on a system, by each road: the last
// measure cut, the first copied and pasted into the emptied last one, and
// the last dragged right.  Each staff plays what is expected (the cut
// measure silent, the pasted one the copied rows a constant later, the
// dragged one as before), the same once saved and opened again in either
// form; and after a save and a click, Ctrl+Z gives back the text form.
// The block left behind what stood beyond its edges: it stayed in the
// emptied measure and sounded with the pasted notes, and a drag left it
// behind the notes it had come before.
TEST_F(BlockTakesWholeStaffs, ABlockOverWholeStaffsTakesWhatStandsBeyondItsEdges) {
    const struct {
        const char *name;
        eRoad road;
    } kRoads[] = {{"Ctrl+X", eRoad::kCut}, {"Ctrl+C and Ctrl+V into an emptied measure", eRoad::kCopyPaste},
                  {"the block dragged", eRoad::kDrag}};
    for (const sCase &c : kBeyondCases)
        for (const eHolder holder : {eHolder::kLone, eHolder::kSystem})
            for (const auto &road : kRoads) {
                // Lyrics stand under a system's top staff, inside its block.
                if (c.what == eBeyond::kLyricUnder && holder == eHolder::kSystem) continue;
                SCOPED_TRACE(std::string(c.name) + (holder == eHolder::kLone ? " on a lone staff, " : " on a system, ") +
                             road.name);
                const sBuilt b = BuildCase(c, holder);
                const std::vector<tRow> built = Rows();
                ASSERT_FALSE(built.empty());
                // The click between the save and Ctrl+Z: the first note.
                const int32_t clickX = b.starts[0], clickY = b.staffs.front()->GetY() + 3 * staff->LineSpacing() / 2;
                std::vector<tRow> before = built, expected;
                std::string text;
                const int32_t lastFrom = b.bars[1] + 4, lastTo = b.bars[2] - 3;
                if (road.road == eRoad::kCopyPaste) {
                    // The last measure emptied first.
                    ASSERT_NO_FATAL_FAILURE(MarkMeasure(b, 2));
                    Key(kKeyCut);
                    before = Rows();
                    EXPECT_TRUE(ByChannel(before, 2 * kMeasure, 8 * kMeasure, 0).empty()) << "the cut measure plays";
                    EXPECT_TRUE(Members(b.staffs, lastFrom, lastTo).empty()) << "a symbol stayed in the cut measure";
                }
                ASSERT_EQ(Command(kCmdRemoveBlocks), RC_OK);
                text = Tree(TextExport());
                std::vector<std::pair<cPObjPoint *, std::pair<int32_t, int32_t>>> placed;
                switch (road.road) {
                case eRoad::kCut:
                    ASSERT_NO_FATAL_FAILURE(MarkMeasure(b, 2));
                    Key(kKeyCut);
                    EXPECT_TRUE(Members(b.staffs, lastFrom, lastTo).empty()) << "a symbol stayed in the cut measure";
                    EXPECT_EQ(ByChannel(Rows(), 0, 2 * kMeasure, 0), ByChannel(before, 0, 2 * kMeasure, 0));
                    EXPECT_TRUE(ByChannel(Rows(), 2 * kMeasure, 8 * kMeasure, 0).empty()) << "the cut measure plays";
                    break;
                case eRoad::kCopyPaste: {
                    // Each symbol copied comes in the same distance from
                    // the pasting block's left edge as from the copying one's.
                    const int32_t copyFrom = b.starts[0] - 8;
                    const std::vector<std::string> copied = Placed(b.staffs, copyFrom, b.bars[0] - 3, copyFrom);
                    ASSERT_NO_FATAL_FAILURE(MarkMeasure(b, 0));
                    Key(kKeyCopy);
                    MarkOverAll(lastFrom, lastTo);
                    Key(kKeyPaste);
                    EXPECT_EQ(Placed(b.staffs, b.bars[1] + 1, INT32_MAX, lastFrom), copied) << "not all was pasted";
                    EXPECT_EQ(ByChannel(Rows(), 0, 2 * kMeasure, 0), ByChannel(before, 0, 2 * kMeasure, 0));
                    EXPECT_EQ(ByChannel(Rows(), 2 * kMeasure, 8 * kMeasure, 0),
                              ByChannel(before, 0, kMeasure, 2 * kMeasure))
                        << "the pasted measure plays other than the copied one";
                    break;
                }
                case eRoad::kDrag: {
                    ASSERT_NO_FATAL_FAILURE(MarkMeasure(b, 2));
                    for (cPObjPoint *p : Members(b.staffs, lastFrom, lastTo))
                        placed.push_back({p, {p->GetX(), p->GetY()}});
                    int32_t moved = 0;
                    ASSERT_NO_FATAL_FAILURE(DragBlockRight(moved));
                    for (const auto &[p, at] : placed)
                        EXPECT_EQ(std::make_pair(p->GetX(), p->GetY()), std::make_pair(at.first + moved, at.second))
                            << NarrowAscii(p->GetTypeName()) << " did not go with the block";
                    EXPECT_EQ(ByChannel(Rows(), 0, 8 * kMeasure, 0), ByChannel(before, 0, 8 * kMeasure, 0));
                    break;
                }
                }
                const std::vector<tRow> after = Rows();
                // A save and a click, then Ctrl+Z.
                ASSERT_EQ(win->SaveScore((folder + u"beyond.pmr").c_str()), RC_OK);
                Click(clickX, clickY);
                Undo();
                EXPECT_EQ(Rows(), before) << "after Ctrl+Z";
                ASSERT_EQ(Command(kCmdRemoveBlocks), RC_OK);
                EXPECT_EQ(Tree(TextExport()), text) << "after Ctrl+Z";
                OpenAgain(folder + u"beyond.pmr");
                EXPECT_EQ(Rows(), after) << "the saved score";
                ExpectKeptThroughReopen(after, u"beyond-again");
            }
}

}  // namespace
