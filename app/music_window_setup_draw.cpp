// Setup > Draw and Setup > Properties: the set-up dialogs of a symbol class
// and of one symbol, run through the symbol's own set-up protocol.
#include <string>
#include <tuple>
#include <vector>

#include "app/music_window.h"
#include "document/guarded_edit.h"
#include "document/symbol_base.h"
#include "notation/palette.h"
#include "staves/part_templates.h"
#include "staves/staff.h"

namespace {

// What the parts' set-up says of their sound, part by part: the
// instrument, channel, transposition and drums.
using tPartSound = std::tuple<uint16_t, uint16_t, int16_t, std::u16string>;
std::vector<tPartSound> PartSounds() {
    std::vector<tPartSound> sounds;
    for (int32_t i = 0; gStaffTemplates && i < gStaffTemplates->Count(); ++i)
        if (const cStaffBase::sTemplate *part = gStaffTemplates->At(i))
            sounds.emplace_back(part->program, part->channel, part->transposition, part->percussionSet);
    return sounds;
}

}  // namespace

void MusicWin::TellNoSetup() { ShowMessage(u"No setup for this item.", u"Drawing Setup"); }

void MusicWin::SetupObject(cPObjPoint *symbol) {
    if (!symbol) symbol = TakeCurrentSymbol();
    if (!symbol)
        if (cMusicToolBarItem *tool = GetCurrentTool()) symbol = cPObjBase::PrototypeById(tool->GetClassId());
    if (symbol) {
        // A class's defaults rearrange the score (the staffs' sizes and
        // margins) but keep its music; a part's sound set up anew changes
        // what its notes sound, never when.
        const std::vector<tPartSound> sounds = score ? PartSounds() : std::vector<tPartSound>();
        const cMusicRule rule = cMusicRule::Own([&](const cPlayedMusic &before, const cPlayedMusic &after) {
            return (PartSounds() == sounds ? cMusicRule::Same() : cMusicRule::SameTimes()).Keeps(before, after);
        });
        tStatus ran = 0;
        if (score)
            RunKeepingMusic(rule, [&] { ran = symbol->RunClassSetup(nullptr); });
        else
            ran = symbol->RunClassSetup(nullptr);
        if (ran == cPObjBase::kNoSetup) TellNoSetup();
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
