// What the fuzz targets that build scores with the real symbol classes
// share: the score window the registry's pictures are made on (it never
// opens on a screen) and the registry itself, made once and kept for the run.
#pragma once

#include <cstdint>

#include "document/symbol_base.h"
#include "staves/score_registry.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/view_port.h"

namespace fuzz {

inline cViewPort &ScoreWindow() {
    static cViewPort *window = [] {
        auto *w = new cViewPort(nullptr, 0x50000000, u"MusicWin");
        w->Open();
        w->Attach();
        w->PrepareDraw();
        cPObjBase::SetCurrentWindow(w);
        return w;
    }();
    return *window;
}

// The system, the window and the score's registry, made on the first call;
// answers the number of symbols alive then (the registry's prototypes),
// which every input must leave as it found it.
inline uint32_t ScoreRegistry() {
    static const uint32_t prototypes = [] {
        System();
        ScoreWindow();
        CreateScoreRegistry();
        return gLiveSymbolCount;
    }();
    return prototypes;
}

}  // namespace fuzz
