// What the score benchmarks share: the score window the classes measure
// their pictures in with the score's registry, and a score of many notes on
// free staffs of one part.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>

#include "bench/bench_documents.h"
#include "document/music_base.h"
#include "midi/music_track_csv.h"
#include "notation/symbol_classes.h"
#include "staves/score_object.h"
#include "staves/score_registry.h"
#include "staves/staff.h"
#include "ui/view_port.h"

namespace bench {

// Notes per staff: 25 measures of 4/4, each of three quarters, two eighths
// and a bar line.
constexpr int64_t kNotesPerStaff = 125;
constexpr int32_t kStaffHeight = 100;

// The score window and the score's registry, made once.
inline void PrepareScores() {
    static bool built = [] {
        Sys();
        static cViewPort window(nullptr, 0x50000000, u"MusicWin");
        window.Open();
        window.Attach();
        window.PrepareDraw();
        cPObjBase::SetCurrentWindow(&window);
        CreateScoreRegistry();
        cStaffBase::MakeDefaultTemplates();
        return true;
    }();
    (void)built;
}

inline void PutOn(StaffObject &staff, int16_t classId, int32_t x, int32_t steps) {
    auto *obj = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(classId));
    if (!obj) return;
    obj->SetPosition(x, staff.GetY() + steps * staff.LineSpacing() / 2);
    staff.Adopt(std::unique_ptr<cPObjPoint>(obj));
}

// A score of free staffs of one part, each going on where the one above
// ends, the notes climbing and falling over a tenth.
inline std::unique_ptr<ScoreObject> NewScore(int64_t notes) {
    auto score = std::make_unique<ScoreObject>();
    for (int64_t made = 0, s = 0; made < notes; ++s) {
        auto *staff = new StaffObject;
        staff->SetPosition(0, int32_t(40 + s * kStaffHeight));
        score->InsertChild(staff);
        int32_t x = 40;
        for (int64_t i = 0; i < kNotesPerStaff && made < notes; ++i, ++made) {
            const int16_t id = i % 5 < 3 ? Note14::kClassId : Note18::kClassId;
            PutOn(*staff, id, x += 30, int32_t(2 + made % 10));
            if (i % 5 == 4) PutOn(*staff, Bar::kClassId, x += 20, 0);
        }
    }
    return score;
}

// A piano score of `symbols` symbols: systems of a treble and a bass staff
// stacked down the score, each staff holding `measuresPerLine` measures of
// four quarters and a bar line.  Four measures fit a staff; twenty run some
// five times past its right edge, so that re-spacing moves measures on.
// With `noteClass` an eighth, each measure holds eight eighths.
inline std::unique_ptr<ScoreObject> NewPianoScore(int64_t symbols, int32_t measuresPerLine,
                                                  int16_t noteClass = Note14::kClassId) {
    const int32_t perMeasure = noteClass == Note18::kClassId ? 8 : 4;
    const int32_t step = 120 / perMeasure;
    auto score = std::make_unique<ScoreObject>();
    constexpr int32_t kSystemHeight = 200;
    for (int64_t made = 0, s = 0; made < symbols; ++s) {
        // The staffs go into the system before it goes into the score: a
        // system dropped empty would copy the one above it.
        auto *brace = new cMObjBrace;
        const int32_t top = int32_t(40 + s * kSystemHeight);
        brace->SetPosition(0, top);
        for (int32_t k = 0; k < 2; ++k) {
            auto *staff = new StaffObject;
            staff->SetPosition(0, top + k * 50);
            brace->InsertChild(staff);
        }
        score->InsertChild(brace);
        for (int32_t k = 0; k < 2; ++k) {
            auto *staff = dynamic_cast<StaffObject *>(brace->NthChildOfKind(uint16_t(k), StaffObject::kClassId, 0));
            if (!staff) break;
            int32_t x = staff->GetContentLeft() + 10;
            for (int32_t m = 0; m < measuresPerLine && made < symbols; ++m) {
                for (int32_t n = 0; n < perMeasure; ++n, ++made)
                    PutOn(*staff, noteClass, x += step, int32_t(2 + (made + k) % 8));
                PutOn(*staff, Bar::kClassId, x += 20, 0);
                ++made;
            }
        }
    }
    return score;
}

// A CSV list's lines counted and dropped: a list kept in memory would
// measure the growth of one large string, which a file stream never has.
class cLineCounter : public std::streambuf {
public:
    size_t lines = 0;

protected:
    int_type overflow(int_type c) override {
        if (c == '\n') ++lines;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char *s, std::streamsize n) override {
        lines += size_t(std::count(s, s + n, '\n'));
        return n;
    }
};

// The notes the score's export walk hands on: the CSV list, which the walk
// writes too, makes one line of notes that start together on one key.
inline size_t CsvNotes(ScoreObject &score) {
    class cCountingList : public cMusicTrackCsv {
    public:
        using cMusicTrackCsv::cMusicTrackCsv;
        int32_t PutNote(int32_t pitch, uint32_t start, uint32_t duration) override {
            if (IsWrittenPitch(pitch)) ++notes;
            return cMusicTrackCsv::PutNote(pitch, start, duration);
        }
        size_t notes = 0;
    };
    cLineCounter counter;
    std::ostream out(&counter);
    cCountingList list(&out, 480, 1024, nullptr);
    cMusicBase::ExportMidi(&score, &list, nullptr, nullptr);
    return list.notes;
}

}  // namespace bench
