// The rules by which a command may change what the score plays, on rows
// written here: each rule keeps what its command may do and refuses a row
// moved in time, a note lost or a pitch moved otherwise.
#include "document/played_music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/gm_names.h"
#include "midi/pitch.h"

namespace {

using tRow = cPlayedMusic::tRow;

// A row of the note list; the pitch in the score's units (five a step).
tRow Row(uint32_t start, int32_t pitch, uint8_t channel = 0, uint32_t duration = 480) {
    return tRow{start, duration, pitch, 4, 4, channel, 0, 0};
}

// Middle C, D, E and C sharp in the score's pitch units.
constexpr int32_t kC4 = 0, kCSharp4 = 1, kD4 = 5, kE4 = 10;

// A little piece: a melody, a chord under it and a drum.
std::vector<tRow> Piece() {
    return {Row(0, kC4), Row(0, kE4), Row(480, kD4), Row(960, kE4), Row(0, 35, kGmPercussionChannel),
            Row(480, 38, 1)};
}

// The piece with every pitch of the pitched channels changed by `f`.
template <class F>
std::vector<tRow> Pitched(std::vector<tRow> rows, F f) {
    for (tRow &row : rows)
        if (row.channel != kGmPercussionChannel) row.pitch = f(row.pitch);
    return rows;
}

struct sRuleCase {
    const char *name;
    cMusicRule rule;
    std::vector<tRow> after;
    bool keeps;
};

std::vector<sRuleCase> RuleCases() {
    std::vector<tRow> late = Piece();
    late[2].start += 1;
    std::vector<tRow> shorter = Piece();
    shorter[1].duration -= 1;
    std::vector<tRow> lost = Piece();
    lost.pop_back();
    std::vector<tRow> drumMoved = Piece();
    drumMoved[4].pitch += 10;
    std::vector<tRow> swapped = Piece();  // D and E change turns
    swapped[2].pitch = kE4;
    swapped[3].pitch = kD4;
    std::vector<tRow> reBarred = Piece();  // the D starts later, still second
    reBarred[2].start = 700;
    std::vector<tRow> oneMoved = Piece();  // only the first C a tone up
    oneMoved[0].pitch = kD4;
    std::vector<tRow> otherChannel = Piece();
    otherChannel[5].channel = 2;
    std::vector<tRow> otherInstrument = Piece();
    otherInstrument[5].patch = 40;
    // Up a whole tone, spelled in C; the drums as they were.
    const std::vector<tRow> upATone =
        Pitched(Piece(), [](int32_t p) { return SemitoneToPitch(PitchToSemitone(p) + 2, 0); });
    const std::vector<tRow> upAToneDrumsToo = [&] {
        std::vector<tRow> rows = upATone;
        rows[4].pitch += 5;
        return rows;
    }();
    // C to C sharp: a semitone, however it is spelled.
    std::vector<tRow> sharpened = Piece();
    sharpened[0].pitch = kCSharp4;
    return {
        {"Same: nothing changed", cMusicRule::Same(), Piece(), true},
        {"Same: a note a tick late", cMusicRule::Same(), late, false},
        {"Same: a note a tick shorter", cMusicRule::Same(), shorter, false},
        {"Same: a note lost", cMusicRule::Same(), lost, false},
        {"Same: a drum changed", cMusicRule::Same(), drumMoved, false},
        {"Same: a part on another channel", cMusicRule::Same(), otherChannel, false},
        {"Transposed: up a tone", cMusicRule::Transposed(2), upATone, true},
        {"Transposed: the drums moved too", cMusicRule::Transposed(2), upAToneDrumsToo, false},
        {"Transposed: by another interval", cMusicRule::Transposed(3), upATone, false},
        {"Transposed: nothing moved", cMusicRule::Transposed(2), Piece(), false},
        {"Transposed: by none, nothing moved", cMusicRule::Transposed(0), Piece(), true},
        {"Transposed: a note late", cMusicRule::Transposed(0), late, false},
        {"TransposedInPart: all of it", cMusicRule::TransposedInPart(2), upATone, true},
        {"TransposedInPart: one note of it", cMusicRule::TransposedInPart(2), oneMoved, true},
        {"TransposedInPart: nothing", cMusicRule::TransposedInPart(2), Piece(), true},
        {"TransposedInPart: a note moved by another interval", cMusicRule::TransposedInPart(1), oneMoved, false},
        {"TransposedInPart: a drum moved", cMusicRule::TransposedInPart(2), upAToneDrumsToo, false},
        {"TransposedInPart: a note lost", cMusicRule::TransposedInPart(2), lost, false},
        {"TransposedInPart: down a semitone back", cMusicRule::TransposedInPart(-1), Piece(), true},
        {"PitchesInTurn: a note re-barred", cMusicRule::PitchesInTurn(), reBarred, true},
        {"PitchesInTurn: two notes change turns", cMusicRule::PitchesInTurn(), swapped, false},
        {"PitchesInTurn: a pitch sharpened", cMusicRule::PitchesInTurn(), sharpened, false},
        {"SameTimes: another instrument", cMusicRule::SameTimes(), otherInstrument, true},
        {"SameTimes: another channel", cMusicRule::SameTimes(), otherChannel, true},
        {"SameTimes: transposed", cMusicRule::SameTimes(), upATone, true},
        {"SameTimes: a note late", cMusicRule::SameTimes(), late, false},
        {"SameTimes: a note lost", cMusicRule::SameTimes(), lost, false},
    };
}

TEST(MusicRules, EachRuleKeepsWhatItsCommandMayDoAndNothingElse) {
    const cPlayedMusic before(Piece());
    for (const sRuleCase &c : RuleCases())
        EXPECT_EQ(c.rule.Keeps(before, cPlayedMusic(c.after)), c.keeps) << c.name;
}

TEST(MusicRules, ATranspositionIsJudgedByTheKeyWhateverItsSpelling) {
    const cPlayedMusic c(std::vector<tRow>{Row(0, kC4)});
    EXPECT_TRUE(cMusicRule::Transposed(1).Keeps(c, cPlayedMusic(std::vector<tRow>{Row(0, kCSharp4)})));
    // D flat: a step up, an alteration down; the same key.
    EXPECT_TRUE(cMusicRule::Transposed(1).Keeps(c, cPlayedMusic(std::vector<tRow>{Row(0, kD4 - 1)})));
    EXPECT_FALSE(cMusicRule::Transposed(1).Keeps(c, cPlayedMusic(std::vector<tRow>{Row(0, kD4)})));
}

TEST(MusicRules, DeleteAndPasteMayChangeOnlyTheRowsOfTheirSymbols) {
    const cPlayedMusic before(Piece());
    std::vector<tRow> without = Piece();
    without.erase(without.begin() + 2);  // the D deleted
    const std::vector<tRow> pasted = {Row(1440, kC4), Row(1440, kE4)};
    std::vector<tRow> with = Piece();
    with.insert(with.end(), pasted.begin(), pasted.end());
    struct sCase {
        const char *name;
        std::vector<tRow> removed, added, after;
        bool keeps;
    } cases[] = {
        {"the deleted note gone", {Row(480, kD4)}, {}, without, true},
        {"the deleted note still there", {Row(480, kD4)}, {}, Piece(), false},
        {"another note gone than the deleted", {Row(960, kE4)}, {}, without, false},
        {"a deleted note that never played", {Row(480, kC4)}, {}, Piece(), false},
        {"the pasted notes come", {}, pasted, with, true},
        {"the pasted notes missing", {}, pasted, Piece(), false},
        {"the deleted note pasted back", {Row(480, kD4)}, {Row(480, kD4)}, Piece(), true},
    };
    for (const sCase &c : cases)
        EXPECT_EQ(cMusicRule::AllBut(c.removed, c.added).Keeps(before, cPlayedMusic(c.after)), c.keeps) << c.name;
}

TEST(MusicRules, RowsCompareInTimeWhateverOrderTheWalkListedThem) {
    std::vector<tRow> reversed = Piece();
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(cPlayedMusic(reversed), cPlayedMusic(Piece()));
    const cPlayedMusic played(reversed);
    EXPECT_TRUE(std::is_sorted(played.Rows().begin(), played.Rows().end()));
}

TEST(MusicRules, TheFirstDifferenceIsWhereTheRowsFirstPart) {
    std::vector<tRow> late = Piece();
    late[3].start = 1000;  // the E at 960 now at 1000
    EXPECT_EQ(cPlayedMusic(Piece()).FirstDifference(cPlayedMusic(late)), 960u);
    EXPECT_EQ(cPlayedMusic(Piece()).FirstDifference(cPlayedMusic(Piece())), UINT32_MAX);
    std::vector<tRow> shorter = Piece();
    std::sort(shorter.begin(), shorter.end());
    shorter.pop_back();
    EXPECT_EQ(cPlayedMusic(Piece()).FirstDifference(cPlayedMusic(shorter)), 960u);
}

}  // namespace
