// Fuzz target of the MIDI import: any bytes are opened as a Standard MIDI
// File into a fresh score, the resolution dialog answered with what it
// proposes (a script presses OK), and the score built is exported into a
// CSV track.  Nothing may read outside a buffer, crash, hang (the walk must
// end whatever the durations) or leak a symbol.  Seeds: the reader's seeds
// and the fixtures written by the import's tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "document/music_base.h"
#include "document/registry.h"
#include "midi/music_track_csv.h"
#include "staves/score_object.h"
#include "staves/staff.h"
#include "tests/fuzz/fuzz_score_window.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/dialog_box.h"
#include "ui/font_table.h"

namespace {

// The CSV lines are dropped as they come.
class cNoOutput : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const uint32_t prototypes = [] {
        const uint32_t made = fuzz::ScoreRegistry();
        // The user takes the proposal.
        cDialogBox::SetScript([](cDialogBox &dialog) { dialog.Command(1); });
        return made;
    }();
    fuzz::QuietErrors();
    if (size > 1 << 16) return 0;
    cFontTable::ResetToStockFont();
    const std::u16string path = fuzz::WriteInput(u"import.mid", std::string(reinterpret_cast<const char *>(data), size));
    {
        // Symbols are made only through their counted allocation.
        std::unique_ptr<ScoreObject> doc(new ScoreObject(&fuzz::ScoreWindow()));
        doc->LoadFile(path.c_str());
        cNoOutput sink;
        std::ostream out(&sink);
        cMusicTrackCsv list(&out, 480, 1024, nullptr);
        list.WriteHeader();
        cMusicBase::ExportMidi(doc.get(), &list, nullptr, nullptr);
    }
    // Every symbol the import made went with the document.
    if (gLiveSymbolCount != prototypes) std::abort();
    return 0;
}
