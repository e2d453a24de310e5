// Format > Spacing and the first notes of a line: after the clef, key and
// time signature a line opens with, whether the header's or placed ones,
// the first note stands a note head's width clear of them, whether the line
// was pressed to fit, spread, refilled from the next line or kept; and the
// piece plays as before, also saved and opened again in both forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notation/bar_lines.h"
#include "notation/clefs.h"
#include "notation/key_signatures.h"
#include "notation/time_signatures.h"
#include "tests/staves/note_values.h"
#include "tests/staves/page_quality.h"
#include "tests/staves/staff_fixture.h"
#include "tests/test_support.h"

namespace {

// How the lines of a score open.
enum class eOpening {
    kHeaderKey,   // a key of many sharps or flats in the header, and 4/4
    kPickup,      // 4/4 and a pickup of one quarter
    kKeyChanges,  // every measure opens with a key other than the one before
    kTimeChanges, // every measure opens with a meter other than the one before (2/4, 4/4)
    kClefChanges, // every measure opens with a clef other than the one before
};

struct sFirstNotesRow {
    eOpening opening;
    const char *name;
    int16_t key;  // the header's
    int staffs;   // a staff of its own, or a piano system
    std::string Name() const {
        return std::string(name) + ", key " + std::to_string(key) + (staffs == 1 ? ", one staff" : ", piano system");
    }
};

std::vector<sFirstNotesRow> Rows() {
    std::vector<sFirstNotesRow> rows;
    for (const int staffs : {1, 2}) {
        for (const int16_t key : {KeySig5Sharp::kClassId, KeySig6Sharp::kClassId, KeySig7Sharp::kClassId,
                                  KeySig5Flat::kClassId, KeySig6Flat::kClassId, KeySig7Flat::kClassId})
            rows.push_back({eOpening::kHeaderKey, "header key", key, staffs});
        rows.push_back({eOpening::kPickup, "pickup", KeySig1Sharp::kClassId, staffs});
        rows.push_back({eOpening::kPickup, "pickup", KeySig6Flat::kClassId, staffs});
        rows.push_back({eOpening::kKeyChanges, "key changes", KeySig2Flat::kClassId, staffs});
        rows.push_back({eOpening::kTimeChanges, "meter changes", KeySigC::kClassId, staffs});
        rows.push_back({eOpening::kClefChanges, "clef changes", KeySig3Sharp::kClassId, staffs});
    }
    return rows;
}

class SpacingFirstNotes : public test::SpacedScoreTest {
protected:
    static constexpr int kLines = 3, kMeasures = 16;

    // The sign measure m of the row opens with (0 for none): turns between
    // two, the first of them other than the header's.
    static int16_t OpeningSign(const sFirstNotesRow &row, int m) {
        switch (row.opening) {
        case eOpening::kKeyChanges: return m % 2 == 0 ? KeySig5Sharp::kClassId : KeySig2Flat::kClassId;
        case eOpening::kTimeChanges: return m % 2 == 0 ? Time24::kClassId : Time44::kClassId;
        case eOpening::kClefChanges: return m % 2 == 0 ? ClefF::kClassId : ClefG::kClassId;
        default: return 0;
        }
    }

    // kLines lines of kMeasures measures typed across each line, as many
    // as a line holds when typed close: a line spaced wider is pressed or
    // sends measures on.  Each measure holds a whole note (two quarters
    // under 2/4), the pickup a quarter; each staff's measures open with
    // the row's sign.
    void Write(const sFirstNotesRow &row) {
        int measure = 0;
        for (int line = 0; line < kLines; ++line) {
            std::vector<StaffObject *> staffs;
            ASSERT_NO_FATAL_FAILURE(AddLineOfStaffs(row.staffs, line, &staffs));
            for (StaffObject *s : staffs) s->SetStartKey(row.key);
            const int32_t half = staffs[0]->LineSpacing() / 2;
            const bool opensWithTime = row.opening == eOpening::kHeaderKey || row.opening == eOpening::kPickup;
            for (StaffObject *s : staffs)
                if (opensWithTime) { ASSERT_NE(PutOn(s, Time44::kClassId, s->GetContentLeft() + 10, s->GetY() + 4 * half), nullptr); }
            const int32_t from = staffs[0]->GetContentLeft() + 24;
            const int32_t width = (staffs[0]->GetRight() - 8 - from) / kMeasures;
            for (int m = 0; m < kMeasures; ++m, ++measure) {
                const int32_t mx = from + m * width;
                const int16_t sign = OpeningSign(row, measure);
                std::vector<std::pair<int16_t, int32_t>> notes{{Note11::kClassId, mx + 18}};
                if (sign == Time24::kClassId) notes = {{Note14::kClassId, mx + 18}, {Note14::kClassId, mx + 18 + (width - 20) / 2}};
                if (row.opening == eOpening::kPickup && measure == 0) notes = {{Note14::kClassId, mx + width - 18}};
                for (StaffObject *s : staffs) {
                    if (sign) { ASSERT_NE(PutOn(s, sign, mx + 1, s->GetY() + 4 * half), nullptr); }
                    for (size_t n = 0; n < notes.size(); ++n)
                        ASSERT_NE(PutOn(s, notes[n].first, notes[n].second, s->GetY() + (5 + int32_t(n) % 3) * half), nullptr);
                    ASSERT_NE(PutOn(s, Bar::kClassId, mx + width - 2, s->GetY()), nullptr);
                }
            }
        }
    }

    // Whether a line of the score opens with a placed sign of the flags
    // before its first note.
    bool SomeLineOpensWith(uint32_t flags) {
        for (StaffObject *s : AllStaffs())
            for (uint16_t i = 0; i < s->GetChildSlots(); ++i) {
                cPObjPoint *c = s->GetChild(i);
                if (!c) continue;
                if (c->GetTypeFlags(0) & flags) return true;
                if (test::IsColumnMember(c)) break;
            }
        return false;
    }
};

TEST_F(SpacingFirstNotes, StandAHeadClearOfTheSignsALineOpensWithAtEveryGap) {
    const std::u16string folder = test::MakeTempFolder("spacing_first_notes");
    for (const sFirstNotesRow &row : Rows()) {
        SCOPED_TRACE(row.Name());
        root->Clear(0);
        cPObjBase::ResetPrototypes();
        ASSERT_NO_FATAL_FAILURE(Write(row));
        const std::vector<std::string> played = SortedCsvRows();
        ASSERT_GT(played.size(), 2u) << "the score plays notes";
        const std::string built = root->ComposeScoreFile();
        ASSERT_FALSE(built.empty());
        bool opened = false;
        for (const int32_t gap : {0, 3, 20, 99}) {
            SCOPED_TRACE("gap " + std::to_string(gap));
            ASSERT_EQ(root->RestoreScoreFile(built), 0);
            root->SendCondense(gap, kFailed, nullptr);
            EXPECT_EQ(SortedCsvRows(), played);
            const test::sPageQuality page = test::MeasurePage(*root);
            ASSERT_FALSE(page.lines.empty());
            for (size_t i = 0; i < page.lines.size(); ++i) {
                const test::sLineQuality &line = page.lines[i];
                // A unit of rounding on either side.
                if (line.notes) { EXPECT_GE(line.headRoom, line.headWidth - 1) << "line " << i + 1 << ": " << line.Text(); }
            }
            const uint32_t signs = row.opening == eOpening::kKeyChanges    ? kTypeKey
                                   : row.opening == eOpening::kClefChanges ? kTypeClef
                                                                           : kTypeTime;
            opened = opened || SomeLineOpensWith(signs);
            SavedScore saved;
            ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"first", &saved));
            ASSERT_NO_FATAL_FAILURE(ExpectOpensAsSaved(saved, played));
        }
        // The shape is met: a line opens with the sign at some gap.
        EXPECT_TRUE(opened) << "no line opens with the sign";
    }
    test::RemoveTree(folder);
}

}  // namespace
