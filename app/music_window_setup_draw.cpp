// Setup > Draw and Setup > Properties: the set-up dialogs of a symbol class
// and of one symbol, run through the symbol's own set-up protocol.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "app/music_window.h"
#include "document/edit_session.h"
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

// The parts shown, part by part.
std::vector<bool> PartsShown() {
    std::vector<bool> shown;
    for (int32_t i = 0; gStaffTemplates && i < gStaffTemplates->Count(); ++i)
        if (const cStaffBase::sTemplate *part = gStaffTemplates->At(i)) shown.push_back(part->visible != 0);
    return shown;
}

// The staff size all parts share: width, height and margin.
using tStaffSize = std::tuple<int16_t, int16_t, int16_t>;
tStaffSize StaffSize() {
    const cStaffBase::sTemplate *part = gStaffTemplates ? gStaffTemplates->At(0) : nullptr;
    return part ? tStaffSize(part->width, part->height, part->margin) : tStaffSize(0, 0, 0);
}

// Whether every row of `part` plays in `whole`, each as often at least.
bool PlaysWithin(const cPlayedMusic &part, const cPlayedMusic &whole) {
    std::vector<cPlayedMusic::tRow> left = whole.Rows();
    for (const cPlayedMusic::tRow &row : part.Rows()) {
        auto at = std::find(left.begin(), left.end(), row);
        if (at == left.end()) return false;
        left.erase(at);
    }
    return true;
}

// How the staff set-up may change what the score plays.  A class's
// defaults rearrange the score (the staffs' sizes and margins) but keep its
// music; a part's sound set up anew changes what its notes sound, never
// when.  Heard with every part shown or hidden as before, the score plays
// as before; a part hidden falls silent, so the score then plays nothing
// it did not, and a part shown again adds its notes to what it played.
// A symbol's own set-up may give a staff another part, whose sound (its
// channel and program) its notes then take: every note still plays its
// pitch at its time.
cMusicRule SamePitchesAndTimes() {
    return cMusicRule::Own([](const cPlayedMusic &before, const cPlayedMusic &after) {
        auto notes = [](const cPlayedMusic &music) {
            std::vector<std::tuple<uint32_t, uint32_t, int32_t, int32_t, int32_t, int8_t>> out;
            out.reserve(music.Size());
            for (const cPlayedMusic::tRow &row : music.Rows())
                out.emplace_back(row.start, row.duration, row.pitch, row.timeNumerator, row.timeDenominator,
                                 row.keySignature);
            std::sort(out.begin(), out.end());
            return out;
        };
        return notes(before) == notes(after);
    });
}

cMusicRule SetupRule(PointWindowObject &score, bool ofSymbol) {
    const std::vector<tPartSound> sounds = PartSounds();
    const std::vector<bool> shown = PartsShown();
    return cMusicRule::Own([&score, sounds, shown, ofSymbol](const cPlayedMusic &before, const cPlayedMusic &after) {
        const cMusicRule kept = PartSounds() != sounds ? cMusicRule::SameTimes()
                                : ofSymbol             ? SamePitchesAndTimes()
                                                       : cMusicRule::Same();
        std::vector<cStaffBase::sTemplate *> hidden, shownAgain;
        for (int32_t i = 0; gStaffTemplates && i < gStaffTemplates->Count(); ++i) {
            cStaffBase::sTemplate *part = gStaffTemplates->At(i);
            if (!part || size_t(i) >= shown.size()) continue;
            if (part->visible == 0 && shown[size_t(i)]) hidden.push_back(part);
            if (part->visible != 0 && !shown[size_t(i)]) shownAgain.push_back(part);
        }
        if (hidden.empty() && shownAgain.empty()) return kept.Keeps(before, after);
        auto showAsBefore = [&](bool asBefore) {
            for (cStaffBase::sTemplate *part : hidden) part->visible = asBefore ? 1 : 0;
            for (cStaffBase::sTemplate *part : shownAgain) part->visible = asBefore ? 0 : 1;
        };
        showAsBefore(true);
        const cPlayedMusic heard = cPlayedMusic::Of(score, before.Size());
        showAsBefore(false);
        if (!kept.Keeps(before, heard)) return false;
        if (shownAgain.empty()) return PlaysWithin(after, heard);
        if (hidden.empty()) return PlaysWithin(heard, after);
        return true;
    });
}

}  // namespace

void MusicWin::TellNoSetup() { ShowMessage(u"No setup for this item.", u"Drawing Setup"); }

void MusicWin::SetupObject(cPObjPoint *symbol) {
    if (!symbol) symbol = TakeCurrentSymbol();
    if (!symbol)
        if (cMusicToolBarItem *tool = GetCurrentTool()) symbol = cPObjBase::PrototypeById(tool->GetClassId());
    if (symbol) {
        RunSetup(*symbol, false);
        // The tools draw with their class's defaults.
        if (paletteHost) paletteHost->RepaintPalette();
    }
    UpdateScrollExtent();
}

void MusicWin::SetupObjectAlt() {
    if (cPObjPoint *symbol = TakeCurrentSymbol()) RunSetup(*symbol, true);
    UpdateScrollExtent();
}

// Every door to a set-up dialog runs it as one edit transaction, judged by
// what the score plays.
void MusicWin::RunSetup(cPObjPoint &symbol, bool ofSymbol) {
    tStatus ran = 0;
    auto run = [&] {
        const auto size = StaffSize();
        const std::vector<bool> shown = PartsShown();
        ran = ofSymbol ? symbol.RunObjectSetup(nullptr) : symbol.RunClassSetup(nullptr);
        // A new staff size lays every line out anew, and a part hidden or
        // shown again closes or opens the gaps between the staffs: no record
        // of a symbol's move takes either back, so Ctrl+Z reads the score
        // back as it stood, the steps before it kept.
        if ((StaffSize() != size || PartsShown() != shown) && session.openEdit)
            session.openEdit->AskForStep(eUndoStep::kWholeScore);
    };
    if (score)
        RunKeepingMusic(SetupRule(*score, ofSymbol), run, eUndoStep::kOwnRecords);
    else
        run();
    if (ran == cPObjBase::kNoSetup) TellNoSetup();
}
