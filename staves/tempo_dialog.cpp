// The "Set Tempo" dialog.  The slider binds an int, the metronome reads a
// 16-bit tempo: both are kept, the event handler copying the one into the
// other on every event, so the metronome changes speed while the user drags.
#include "staves/tempo_dialog.h"

#include <memory>
#include <string>

#include "document/music_base.h"
#include "document/symbol_base.h"
#include "foundation/text_util.h"
#include "midi/metronome.h"
#include "midi/midi_track.h"
#include "notation/metronome_marks.h"
#include "platform/help_topics.h"
#include "platform/op_sys_base.h"
#include "staves/score_object.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/scroll_controls.h"

namespace {

constexpr uint32_t kTempoDialogId = 1006;
constexpr uint32_t kScoreTempoText = 101;
constexpr uint32_t kScoreTempoSlider = 102;
constexpr uint32_t kRepeatsBox = 103;

}  // namespace

uint16_t ScoreObject::TempoDialog(uint16_t newTempo) {
    const uint16_t before = tempo;
    if (newTempo != 0) {
        tempo = newTempo;
        return before;
    }
    sOpenTempo open;
    open.tempo = tempo;
    int32_t repeats = playRepeats;
    open.heard = tempo;

    // Without the score window's player there is nothing to click on.
    auto *output = dynamic_cast<cMidiTrack *>(gSoundOutput);
    std::unique_ptr<cMetronomeBase> metronome(output && gOpSys ? gOpSys->NewMetronome(&open.heard, output) : nullptr);
    if (metronome) metronome->Start();

    std::unique_ptr<cDialogBox> dialog(gCurrentScoreWindow ? gCurrentScoreWindow->NewDialogBox(kTempoDialogId, kHelpTopicTempo) : nullptr);
    if (!dialog) return before;  // the metronome goes with the return
    std::u16string shown = FormatInt(open.tempo);
    dialog->NewStaticText(kScoreTempoText, &shown, 1);
    dialog->NewHorzScroll(kScoreTempoSlider, &open.tempo, kTempoSliderMin, kTempoSliderMax)->SetHint(u"Set the tempo");
    dialog->NewCheckBox(kRepeatsBox, &repeats, 1)->SetHint(u"Play repeats");
    dialog->SetControlBuddy(kScoreTempoText, kScoreTempoSlider);
    open.chainedData = dialog->GetCallbackData();
    open.chained = dialog->SetEventHandler(TempoDialogEvent, 0);

    sOpenTempo *&innermost = EditSession().openTempo;
    sOpenTempo *const outer = innermost;
    innermost = &open;
    const tStatus result = dialog->Open();
    innermost = outer;
    dialog.reset();
    metronome.reset();  // stops it and waits for its timer
    if (result == RC_OK) {
        tempo = HeardTempo(open.tempo);
        playRepeats = repeats ? 1 : 0;
    }
    return before;
}
