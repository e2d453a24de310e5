// What the score benchmarks share: the score window the classes measure
// their pictures in with the score's registry, and a score of many notes on
// free staffs of one part.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <streambuf>

#include "bench/bench_documents.h"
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
    if (!staff.InsertChild(obj)) delete obj;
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

}  // namespace bench
