// Fuzz target of lyrics pasted from the clipboard: any bytes, as UTF-16
// text behind one byte that shapes the score (a free staff or a system of
// two, up to seven notes), are laid out as syllables under the notes.  Each
// further line may make a further staff or system.  Nothing may read
// outside the text, crash or hang; no syllable may be made of blanks or line
// breaks, there are never more syllables than runs of other characters,
// and every symbol goes with the score.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "notation/symbol_classes.h"
#include "staves/score_object.h"
#include "staves/staff.h"
#include "tests/fuzz/fuzz_score_window.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The most syllables the text can give: one per run of characters above 32
// and one more for each hyphen inside such a run.
size_t MostSyllables(const std::u16string &text) {
    size_t most = 0;
    bool inRun = false;
    for (char16_t c : text) {
        if (c <= 32) {
            inRun = false;
            continue;
        }
        if (!inRun) ++most;
        inRun = c != u'-';
    }
    return most;
}

// Counts the syllables at every depth and checks each one's text.
size_t CountSyllables(cPObjOwnBase &owner) {
    size_t count = 0;
    for (uint16_t i = 0; i < owner.GetChildCount(); ++i) {
        cPObjPoint *child = owner.GetChild(i);
        if (auto *syllable = dynamic_cast<MusicSing *>(child)) {
            const char16_t *text = syllable->GetText();
            if (!text || !*text) std::abort();
            for (const char16_t *p = text; *p; ++p)
                if (*p <= 32) std::abort();
            ++count;
        } else if (auto *inner = dynamic_cast<cPObjOwnBase *>(child)) {
            count += CountSyllables(*inner);
        }
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const uint32_t prototypes = fuzz::ScoreRegistry();
    if (size == 0) return 0;
    // Each input starts with the editing state the program starts with.
    EditSession().StartFresh();
    std::u16string text;
    for (size_t i = 1; i + 1 < size; i += 2) {
        const char16_t c = char16_t(data[i] | data[i + 1] << 8);
        if (c == 0) break;
        text.push_back(c);
    }
    {
        std::unique_ptr<ScoreObject> score(new ScoreObject(&fuzz::ScoreWindow()));
        cStaffBase *staff = nullptr;
        if (data[0] & 0x80) {
            auto *brace = new cMObjBrace;
            brace->SetPosition(0, ScoreObject::kFirstStaffY);
            if (!score->InsertChild(brace)) std::abort();
            staff = dynamic_cast<cStaffBase *>(brace->FirstChildOfKind(0, kTypeStaff));
        } else {
            auto *free = new StaffObject;
            score->AddStaff(free);
            staff = free;
        }
        if (!staff) std::abort();
        const int32_t notes = data[0] & 7;
        for (int32_t i = 0; i < notes; ++i) {
            cPObjPoint *note = cPObjBase::NewById(Note14::kClassId);
            if (!note) std::abort();
            note->SetPosition(staff->GetContentLeft() + 10 + 13 * i * ((data[0] >> 3) & 7), staff->GetY() + 8);
            staff->Adopt(std::unique_ptr<cPObjPoint>(note));
        }
        score->EnterLyrics(text.c_str());
        if (CountSyllables(*score) > MostSyllables(text)) std::abort();
    }
    if (gLiveSymbolCount != prototypes) std::abort();
    return 0;
}
