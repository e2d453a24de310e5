// Format > Spacing and a line's header: whatever the pass does to a line
// (spreads it, joins the next line's measures to it, sends its last
// measures on, starts it in the clef and key the line before ends in), the
// line's first member stands clear of its clef and key as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "notation/bar_lines.h"
#include "notation/clefs.h"
#include "notation/key_signatures.h"
#include "notation/time_signatures.h"
#include "tests/staves/staff_fixture.h"
#include "tests/test_support.h"

#if !defined(_WIN32)
namespace {

class SpacingHeaderTest : public test::SpacedScoreTest {
protected:
    // The header's ink: the clef and key the staff draws at its start.
    test::sInk HeaderInk(StaffObject *staff) {
        window->ClearRecords();
        // The staff's lines run its whole width: only its signs count.
        staff->DrawGroupParts();
        test::sInk ink;
        const std::vector<sDrawRecord> all = window->Records();
        window->ClearRecords();
        for (const sDrawRecord &r : all)
            if (r.op == "DrawChars" && r.text.size() == 1) {
                const cRectangl box = *window->GetGlyphBox(r.text[0], r.font);
                if (box.width > 0) ink.Take(r.args[0] + box.x, r.args[0] + box.x + box.width - 1);
            }
        return ink;
    }
};

// A row of the table: the line's staffs, how it opens, what it holds and
// how it is spaced.
struct sHeaderRow {
    bool piano;
    bool opensWithTime;
    int16_t clef, key;
    int perLine;
    int perMeasure;  // notes a measure: 4 quarters, 2 halves or a whole
    int32_t gap;
    bool bothBoxes;
};

std::string HeaderRowText(const sHeaderRow &row) {
    std::ostringstream text;
    text << (row.piano ? "piano system" : "one staff") << (row.opensWithTime ? ", lines open with 4/4" : "")
         << ", clef " << row.clef << ", key " << row.key << ", " << row.perLine << " measure(s) of "
         << row.perMeasure << " a line, gap " << row.gap << (row.bothBoxes ? ", both boxes" : ", notes box");
    return text.str();
}

// Three lines typed one under the other, spaced with the notes box or both:
// on every line, whether it was typed so, took measures from the line
// after it, or was made for measures that went on, the first member (a
// note, or the time signature the line opens with) starts right of the
// clef and key as drawn, nothing is drawn past the staff's right edge, and
// the piece plays as before.  The rows take every clef, key, note value,
// line length and gap in turn, on a staff of its own and in a piano system.
TEST_F(SpacingHeaderTest, ALinesFirstMemberStandsClearOfItsHeaderAsDrawn) {
    constexpr int kLines = 3;
    const int16_t clefs[] = {ClefG::kClassId, ClefF::kClassId, ClefPercussion1::kClassId};
    const int16_t keys[] = {KeySigC::kClassId, KeySig4Sharp::kClassId, KeySig7Flat::kClassId};
    const int32_t gaps[] = {0, 3, 50, 99};
    const int values[] = {2, 4, 1};
    std::vector<sHeaderRow> rows;
    int n = 0;
    for (const bool piano : {false, true})
        for (const bool opensWithTime : {false, true})
            for (const int16_t clef : clefs)
                for (const int16_t key : keys)
                    for (const int32_t gap : gaps) {
                        // Each line length, note value and box in turn; at
                        // gap 50 the lengths that send measures on to a
                        // line made for them (10-12 halves a line).
                        const int turn = n / 4;
                        const int perLine = gap == 50 ? 10 + turn % 3 : 1 + (n * 5) % 16;
                        rows.push_back({piano, opensWithTime, clef, key, perLine, values[(turn + n) % 3], gap, turn % 2 == 1});
                        ++n;
                    }
    for (const sHeaderRow &row : rows) {
        SCOPED_TRACE(HeaderRowText(row));
        root->Clear(0);
        cPObjBase::ResetPrototypes();
        for (int line = 0; line < kLines; ++line) {
            std::vector<StaffObject *> staffs;
            if (row.piano) {
                auto *brace = new cMObjBrace;
                brace->SetPosition(0, 100 + line * 300);
                ASSERT_TRUE(root->InsertChild(brace));
                for (uint16_t i = 0; i < brace->GetChildSlots(); ++i)
                    if (auto *staff = dynamic_cast<StaffObject *>(brace->GetChild(i))) staffs.push_back(staff);
                ASSERT_EQ(staffs.size(), 2u);
            } else {
                staffs.push_back(AddStaffAt(100 + line * 300));
            }
            for (StaffObject *staff : staffs) {
                staff->SetStartClef(row.clef);
                staff->SetStartKey(row.key);
                const int32_t half = staff->LineSpacing() / 2;
                if (row.opensWithTime) {
                    ASSERT_NE(PutOn(staff, Time44::kClassId, staff->GetContentLeft() + 10, staff->GetY() + 4 * half),
                              nullptr);
                }
                // Never typed closer than a note head and its tolerance:
                // longer values where the measures would crowd.
                const int32_t room = staff->GetRight() - staff->GetContentLeft() - 60;
                int perMeasure = row.perMeasure;
                while (perMeasure > 1 && room / (row.perLine * perMeasure) < 16) perMeasure /= 2;
                const int16_t value = perMeasure == 4   ? Note14::kClassId
                                      : perMeasure == 2 ? Note12::kClassId
                                                        : Note11::kClassId;
                const int32_t step = room / (row.perLine * perMeasure);
                int32_t px = staff->GetContentLeft() + 40;
                for (int i = 0; i < row.perLine * perMeasure; ++i, px += step) {
                    ASSERT_NE(PutOn(staff, value, px, staff->GetY() + (6 + i % 4) * half), nullptr);
                    if ((i + 1) % perMeasure == 0) {
                        ASSERT_NE(PutOn(staff, Bar::kClassId, px + step - 6, staff->GetY()), nullptr);
                    }
                }
            }
        }
        const std::vector<std::string> played = SortedCsvRows();
        root->SendCondense(row.gap, row.bothBoxes ? row.gap : kFailed, nullptr);
        EXPECT_EQ(SortedCsvRows(), played);
        const std::vector<StaffObject *> staffs = AllStaffs();
        ASSERT_FALSE(staffs.empty());
        for (size_t s = 0; s < staffs.size(); ++s) {
            SCOPED_TRACE("staff " + std::to_string(s));
            StaffObject *staff = staffs[s];
            const test::sInk header = HeaderInk(staff);
            ASSERT_FALSE(header.Empty());
            cPObjPoint *first = nullptr;
            for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) {
                cPObjPoint *c = staff->GetChild(i);
                if (!c) continue;
                const test::sInk ink = MemberInk(c);
                if (!first && !ink.Empty()) {
                    first = c;
                    EXPECT_GT(ink.left, header.right)
                        << "class " << c->GetTypeId() << " drawn from " << ink.left << ", the header to "
                        << header.right;
                }
                EXPECT_LE(ink.right, staff->GetRight()) << "class " << c->GetTypeId() << " drawn past the edge";
            }
        }
    }
}

}  // namespace
#endif
