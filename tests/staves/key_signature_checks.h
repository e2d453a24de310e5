// Where a key signature's accidentals stand, and that the music clears the
// keys: what a transposition must leave right on every staff, whether the
// staff was built with the tools or read from a MIDI file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "notation/symbol_classes.h"
#include "staves/staff.h"

namespace test {

// The letters a key's accidentals stand for, in drawing order: C 0 .. B 6.
inline constexpr int32_t kSharpLetters[7] = {3, 0, 4, 1, 5, 2, 6};
inline constexpr int32_t kFlatLetters[7] = {6, 2, 5, 1, 4, 0, 3};

// Each accidental of the key signature stands on a line or space of the
// staff (the space just above or below it at most), on the letter it
// alters.
inline void ExpectAccidentalsOnTheirLetters(StaffObject &staff, KeySignature &key, int16_t clef) {
    key.GetTop();  // lays the accidentals out
    const int32_t *positions = KeySignature::AccidentalPositions();
    const int32_t count = key.GetAccidentalCount();
    const int32_t drawn = std::min(key.GetDrawCount(), 7);
    const int32_t h = staff.LineSpacing() / 2;
    for (int32_t i = 0; i < drawn; ++i) {
        SCOPED_TRACE("accidental " + std::to_string(i));
        const int32_t below = positions[i] - staff.GetY();
        EXPECT_EQ(below % h, 0) << "between a line and a space";
        EXPECT_GE(below, -h) << "above the staff";
        EXPECT_LE(below, 9 * h) << "below the staff";
        const int32_t step = staff.StepAtClef(positions[i], 0, clef);
        EXPECT_EQ(((step % 7) + 7) % 7, count < 0 ? kFlatLetters[i] : kSharpLetters[i]) << "on another letter";
    }
}

// The members of the staff that sound or stand in the music (not its
// clefs, keys, times and bar lines).
inline std::vector<cPObjPoint *> MusicOf(StaffObject &staff) {
    std::vector<cPObjPoint *> music;
    for (uint16_t i = 0; i < staff.GetChildSlots(); ++i)
        if (cPObjPoint *c = staff.GetChild(i); c && !(c->GetTypeFlags(0) & (kTypeClef | kTypeKey | kTypeTime | kTypeBar)))
            music.push_back(c);
    return music;
}

// The right edge of the staff's header as drawn: its start key's, or its
// clef's where it starts in C; the staff's content start without either.
inline int32_t HeaderRight(StaffObject &staff) {
    cPObjPoint *header = staff.PlaceHeader();
    return header ? header->GetBounds()->Right() : staff.GetContentLeft();
}

// How far the staff's music reaches left over its header: 0 where all of
// it clears the header.
inline int32_t ReachOverHeader(StaffObject &staff) {
    const int32_t start = HeaderRight(staff);
    int32_t reach = 0;
    for (cPObjPoint *m : MusicOf(staff)) reach = std::max(reach, start + 1 - m->GetBounds()->Left());
    return reach;
}

// No note of the staff stands over the start key, but for the `reach`
// its music had over the header before, or over a key placed in the
// staff before it.
inline void ExpectNotesClearOfKeys(StaffObject &staff, int32_t reach = 0) {
    const int32_t start = HeaderRight(staff) - reach;
    std::vector<std::pair<int32_t, int32_t>> keys;  // x and right edge
    for (uint16_t i = 0; i < staff.GetChildSlots(); ++i)
        if (cPObjPoint *c = staff.GetChild(i); c && (c->GetTypeFlags(0) & kTypeKey))
            keys.push_back({c->GetX(), c->GetBounds()->Right()});
    for (cPObjPoint *m : MusicOf(staff)) {
        const int32_t left = m->GetBounds()->Left();
        EXPECT_GT(left, start) << "a member of class " << m->GetTypeId() << " at " << m->GetX() << " under the start key";
        for (const auto &[kx, right] : keys) {
            if (m->GetX() <= kx) continue;
            EXPECT_GT(left, right) << "a member of class " << m->GetTypeId() << " at " << m->GetX() << " under the key at " << kx;
        }
    }
}

// Every key of the staff, its start key and those placed in it, read in
// the clef in force where it stands, and the music clear of them all (of
// the header but for the reach it had).
inline void ExpectKeysInPlace(StaffObject &staff, int32_t reach = 0) {
    staff.PlaceHeader();
    int16_t clef = staff.GetStartClef();
    if (KeySignature *start = KeyPrototype(staff.GetStartKey()); start && staff.GetStartKey() != KeySigC::kClassId) {
        SCOPED_TRACE("the start key");
        ExpectAccidentalsOnTheirLetters(staff, *start, clef);
    }
    for (uint16_t i = 0; i < staff.GetChildSlots(); ++i) {
        cPObjPoint *c = staff.GetChild(i);
        if (c && (c->GetTypeFlags(0) & kTypeClef)) clef = c->GetTypeId();
        if (auto *key = dynamic_cast<KeySignature *>(c)) {
            SCOPED_TRACE("the key at " + std::to_string(key->GetX()));
            ExpectAccidentalsOnTheirLetters(staff, *key, clef);
        }
    }
    ExpectNotesClearOfKeys(staff, reach);
}

}  // namespace test
