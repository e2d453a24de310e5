// A block pasted plays what was copied, staff by staff, wherever it lands:
// into a measure emptied by a cut at the end of the piece (a narrower
// measure, a drum staff beside), and into a measure that still holds
// notes, which move on after the pasted ones.  Ctrl+Z after a save,
// a click or another block gives the score back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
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
        std::vector<StaffObject *> staffs;
        if (count == 1) {
            auto *lone = new StaffObject;
            lone->SetPosition(0, 100);
            EXPECT_TRUE(score->InsertChild(lone));
            lone->SetTemplateIndex(0);
            staffs.push_back(lone);
        } else {
            auto *brace = new cMObjBrace;
            brace->SetPosition(0, 100);
            EXPECT_TRUE(score->InsertChild(brace));
            while (StaffsIn(brace).size() < count) {
                auto *more = new StaffObject;
                more->SetPosition(0, StaffsIn(brace).back()->GetY() + 70);
                EXPECT_TRUE(brace->Adopt(std::unique_ptr<StaffObject>(more)));
            }
            staffs = StaffsIn(brace);
        }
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
