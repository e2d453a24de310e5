// Setup > Draw and Setup > Properties: the set-up dialogs of a symbol class
// and of one symbol, run through the symbol's own set-up protocol.
#include "app/music_window.h"
#include "document/symbol_base.h"
#include "notation/palette.h"

void MusicWin::TellNoSetup() { ShowMessage(u"No setup for this item.", u"Drawing Setup"); }

void MusicWin::SetupObject(cPObjPoint *symbol) {
    if (!symbol) symbol = TakeCurrentSymbol();
    if (!symbol)
        if (cMusicToolBarItem *tool = GetCurrentTool()) symbol = cPObjBase::PrototypeById(tool->GetClassId());
    if (symbol) {
        if (symbol->RunClassSetup(nullptr) == cPObjBase::kNoSetup) TellNoSetup();
        // The tools draw with their class's defaults.
        if (paletteHost) paletteHost->RepaintPalette();
    }
    UpdateScrollExtent();
}

void MusicWin::SetupObjectAlt() {
    if (cPObjPoint *symbol = TakeCurrentSymbol())
        if (symbol->RunObjectSetup(nullptr) == cPObjBase::kNoSetup) TellNoSetup();
    UpdateScrollExtent();
}
