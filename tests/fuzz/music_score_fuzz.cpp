// Fuzz target of scores read with the program's own classes: the registry
// of the notation symbols and the staffs (as the score window builds it, on
// a window without a window system), then any bytes loaded into a score as
// a binary score file (first byte even) or as the text form (first byte
// odd).  The records of notes, rests, clefs, keys, time signatures, bar
// lines, staffs and the score are read by their own classes here, which the
// plain-symbol targets never reach.  Nothing may read outside a buffer,
// crash, hang or leak a symbol.  The seed is the score-file seed of a staff
// holding every class (written by the staff round-trip test) behind a 0
// byte.
//
// A score file that opens is played into a CSV list.  A text form is
// opened as File > Open opens one, and what opens is saved
// as text and opened again: however its symbols stood in the input, the
// first opening has put them where the second puts them, so both play the
// same notes, and the saves after them are the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "document/music_base.h"
#include "document/registry.h"
#include "foundation/file_io.h"
#include "midi/music_track_csv.h"
#include "staves/score_object.h"
#include "tests/fuzz/fuzz_score_window.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/font_table.h"

namespace {

// What Export > csv writes of the score.
std::string PlayedCsv(ScoreObject &doc) {
    std::ostringstream out;
    {
        cMusicTrackCsv list(&out, 480, 1024, nullptr);
        list.WriteHeader();
        cMusicBase::ExportMidi(&doc, &list, nullptr, nullptr);
    }
    return out.str();
}

// The text form written to the path, read back; empty when it could not be
// written.
std::string SavedText(ScoreObject &doc, const std::u16string &path) {
    if (doc.ExportTextFile(path.c_str(), nullptr) < 0) return std::string();
    std::string bytes;
    ReadWholeFile(path.c_str(), bytes);
    return bytes;
}

// A failed check, on the error stream before the abort; with
// PELMORA_FUZZ_TRACE set to a folder, the texts that differ are written
// there (before.txt, after.txt) to be compared.
void FailTextForm(const char *what, const std::string &before, const std::string &after) {
    std::fprintf(stderr, "text form: %s\n", what);
    if (const char *folder = std::getenv("PELMORA_FUZZ_TRACE"); folder && *folder) {
        for (const auto &[name, bytes] : {std::pair{"/before.txt", &before}, std::pair{"/after.txt", &after}})
            if (FILE *f = std::fopen((std::string(folder) + name).c_str(), "wb")) {
                std::fwrite(bytes->data(), 1, bytes->size(), f);
                std::fclose(f);
            }
    }
    std::abort();
}

// Opens the text form at the path, then saves and opens it twice more:
// fails when an opening plays other notes than the first, or the second
// save differs from the third.
void ExpectTextFormSettles(ScoreObject &doc, const std::u16string &path) {
    if (doc.LoadFile(path.c_str()) < 0) return;
    const std::string notes = PlayedCsv(doc);
    std::string saves[3];
    for (int i = 0; i < 3; ++i) {
        saves[i] = SavedText(doc, path);
        if (saves[i].empty()) FailTextForm("a save failed", saves[0], saves[i]);
        if (i == 2) break;
        if (doc.LoadFile(path.c_str()) < 0) FailTextForm("a saved text did not open", saves[i], saves[i]);
        if (PlayedCsv(doc) != notes) FailTextForm("an opening played other notes", notes, PlayedCsv(doc));
    }
    if (saves[1] != saves[2]) FailTextForm("the second and third saves differ", saves[1], saves[2]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const uint32_t prototypes = fuzz::ScoreRegistry();
    if (size == 0) return 0;
    // Each input starts with the editing state the program starts with.
    EditSession().StartFresh();
    cFontTable::ResetToStockFont();
    gFileVersion = 0x1000000;
    {
        // Symbols are made only through their counted allocation.
        std::unique_ptr<ScoreObject> doc(new ScoreObject);
        const char *bytes = reinterpret_cast<const char *>(data) + 1;
        if (data[0] % 2 == 0) {
            const std::u16string path = fuzz::WriteInput(u"score.pmr", std::string(bytes, size - 1));
            // What opens is played too: the walk uses what the records
            // stored (stems, places, sizes) in its sums.
            if (doc->LoadFile(path.c_str()) >= 0) PlayedCsv(*doc);
        } else {
            ExpectTextFormSettles(*doc, fuzz::WriteInput(u"score.txt", std::string(bytes, size - 1)));
        }
    }
    // Every symbol the load made went with the document.
    if (gLiveSymbolCount != prototypes) std::abort();
    return 0;
}
