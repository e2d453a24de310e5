// Fuzz target of Format > Spacing on any score a text form opens to: the
// registry of the notation symbols and the staffs (as the score window
// builds it, on a window without a window system), the text form opened as
// File > Open opens one, then the pass with the boxes and gaps the input
// chooses, as the dialog sends them.  Nothing may read outside a buffer,
// crash, recurse without bound, hang (the pass must end whatever the file
// holds) or leak a symbol, and the spaced score plays the notes it played
// before (the CSV list, sorted: a measure moved to another line moves its
// rows in the list), also once saved and opened again.
//
// Input: byte 0 the boxes (0 notes, 1 staves, 2 both, by its value mod 3),
// byte 1 the note gap and byte 2 the staff gap (each -9..99 as the dialog
// takes it, by the value mod 109), then the text form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/music_base.h"
#include "foundation/ascii_file.h"
#include "midi/music_track_csv.h"
#include "staves/score_object.h"
#include "tests/fuzz/fuzz_score_window.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/font_table.h"

namespace {

constexpr size_t kHeader = 3;

// What Export > csv writes of the score, its rows sorted.
std::vector<std::string> SortedCsv(ScoreObject &doc) {
    std::ostringstream out;
    {
        cMusicTrackCsv list(&out, 480, 1024, nullptr);
        cMusicBase::ExportMidi(&doc, &list, nullptr, nullptr);
    }
    std::vector<std::string> rows;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    std::sort(rows.begin(), rows.end());
    return rows;
}

int32_t Gap(uint8_t byte) { return int32_t(byte % 109) - 9; }

// What the score plays once saved as a score file and opened again; empty
// when it does not open.  A place past what the file holds comes back as
// the nearest one it holds, and a note sent there comes back elsewhere.
std::vector<std::string> SortedCsvReopened(ScoreObject &doc) {
    static const std::u16string path = fuzz::Folder() + u"spaced.pmr";
    if (cPObjPoint::SaveFile(&doc, path.c_str(), nullptr) != 0) return {};
    std::unique_ptr<ScoreObject> reopened(new ScoreObject);
    if (reopened->LoadFile(path.c_str()) != 0) return {};
    return SortedCsv(*reopened);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const uint32_t prototypes = fuzz::ScoreRegistry();
    if (size < kHeader) return 0;
    // Each input starts with the editing state the program starts with.
    EditSession().StartFresh();
    cFontTable::ResetToStockFont();
    gFileVersion = 0x1000000;
    {
        // Symbols are made only through their counted allocation.
        std::unique_ptr<ScoreObject> doc(new ScoreObject);
        cAsciiFile reader(reinterpret_cast<const char *>(data) + kHeader, size - kHeader);
        static const std::u16string path = fuzz::Folder() + u"score.txt";
        if (doc->LoadText(reader, path.c_str()) >= 0) {
            const uint8_t boxes = data[0] % 3;
            const int32_t gapX = boxes == 1 ? int32_t(kFailed) : Gap(data[1]);
            const int32_t gapY = boxes == 0 ? int32_t(kFailed) : Gap(data[2]);
            const std::vector<std::string> played = SortedCsv(*doc);
            // A damaged score may play otherwise once saved, spaced or not:
            // only one that keeps its music through a save is held to it.
            const bool keepsThroughSave = SortedCsvReopened(*doc) == played;
            doc->SendCondense(gapX, gapY, nullptr);
            if (SortedCsv(*doc) != played) std::abort();
            if (keepsThroughSave && SortedCsvReopened(*doc) != played) std::abort();
        }
    }
    // Every symbol the load made went with the document.
    if (gLiveSymbolCount != prototypes) std::abort();
    return 0;
}
