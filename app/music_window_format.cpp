// The Format menu of the score window: Lyrics, Stems, Chords, Beams, Transpose,
// Spacing, Relocate, Repeat and Move All.  Stems, Beams, Transpose and
// Spacing first ask in a small dialog; the score commands, the re-spacing
// pass and the document's edit state do the work.  A command that changed
// the score through a command record is kept as the repeatable one, which
// Repeat (F10) sends again to whatever is selected then.
//
// The dialogs' variables start at the same values every time: nothing is
// remembered between runs.
#include <memory>
#include <string>
#include <utility>

#include "app/music_window.h"
#include "document/guarded_edit.h"
#include "document/music_base.h"
#include "document/music_commands.h"
#include "document/music_state.h"
#include "foundation/char_string.h"
#include "notation/clefs.h"
#include "platform/help_topics.h"
#include "staves/score_object.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/list_controls.h"
#include "ui/menu_item.h"
#include "ui/scroll_controls.h"
#include "ui/text_controls.h"
#include "ui/wait_cursor.h"

namespace {

constexpr uint32_t kTransposeDialogId = 1005, kTransposeHelpTopic = kHelpTopicTranspose;
constexpr uint32_t kStemsDialogId = 1012, kStemsHelpTopic = kHelpTopicStems;
constexpr uint32_t kBeamsDialogId = 1013, kBeamsHelpTopic = kHelpTopicBeams;
constexpr uint32_t kSpacingDialogId = 1021, kSpacingHelpTopic = kHelpTopicSpacing;

// Beams: the longest note that is beamed (shorter than a quarter) and the
// builder's second parameter.
constexpr int32_t kLongestBeamedStep = 479;
constexpr int32_t kBeamsReserved = 2;

// Spacing: the two check boxes set these bits of the flag variable.
constexpr int32_t kSpaceNotes = 1, kSpaceStaves = 2;
constexpr int32_t kGapDigits = 2;

// The texts of the Beams list, of which a measure of n beats shows the
// first n.
constexpr const char16_t *kBeatTexts[kMaxBeamBeats] = {u"1",  u"2",  u"3",  u"4",  u"5",  u"6",  u"7",  u"8",
                                                       u"9",  u"10", u"11", u"12", u"13", u"14", u"15", u"16"};

const sRadioChoice kStemChoices[] = {
    {103, 0, u"All stems point up"},
    {102, 1, u"Reverse all stems"},
    {101, 2, u"All stems point down"},
};

const sRadioChoice kClefChoices[] = {
    {103, 0, u"Keep the same clef"},
    {104, ClefG::kClassId, u"Transpose to treble clef"},
    {105, ClefF::kClassId, u"Transpose to bass clef"},
    {108, ClefG8::kClassId, u"Transpose to treble octave clef"},
    {106, ClefAlto::kClassId, u"Transpose to alto clef"},
    {107, ClefTenor::kClassId, u"Transpose to tenor clef"},
};

// What the user is told of a command taken back.
constexpr const char16_t *kTakenBackText =
    u"The command was not done: it would have changed what the score plays.";
constexpr const char16_t *kTakenBackCaption = u"Music kept";

// A transposition sent to the selection moves only what it reaches.
cMusicRule TranspositionRule(int32_t semitones, bool selection) {
    return selection ? cMusicRule::TransposedInPart(semitones) : cMusicRule::Transposed(semitones);
}

// The rule of each command Repeat may send again and that must keep the
// music; a re-spacing checks itself (ScoreObject::SendCondense), and the
// note heads a symbol's set-up keeps choose the drums of a percussion staff.
struct sRepeatRule {
    int16_t commandId;
    cMusicRule (*rule)(const sCommandPrm &record, bool selection);
};
cMusicRule LayoutRule(const sCommandPrm &, bool) { return cMusicRule::Same(); }
cMusicRule RepeatedTransposition(const sCommandPrm &record, bool selection) {
    return TranspositionRule(static_cast<const cMusicBase::sCmdTranspose &>(record).semitones, selection);
}
constexpr sRepeatRule kRepeatRules[] = {
    {kCmdStems, LayoutRule},
    {kCmdMakeChords, LayoutRule},
    {kCmdMakeBeams, LayoutRule},
    {kCmdTranspose, RepeatedTransposition},
};

// A gap of the Spacing dialog: the text's value when its box is checked,
// else "leave this axis as it is".
int32_t SpacingGap(int32_t flags, int32_t bit, const std::u16string &text) {
    return (flags & bit) ? cCharString(text).ToInt() : kFailed;
}

}  // namespace

sBeamProposal ProposeBeams(uint16_t timeWord) {
    int32_t beats = timeWord >> 8;
    if (beats < 1) beats = 1;
    if (beats > kMaxBeamBeats) beats = kMaxBeamBeats;
    int32_t choice = beats > 3 ? (beats + 1) / 2 - 1 : beats - 1;
    if (choice < 0) choice = 0;
    return {beats, choice};
}

int32_t BeamGroupLength(uint16_t timeWord, int32_t choice) {
    int32_t log2 = timeWord & 0xFF;
    // A word from a file may name a denominator past the tick resolution.
    if (log2 > kMaxTimeWordLog2) log2 = kMaxTimeWordLog2;
    if (choice < 0) choice = 0;
    if (choice >= kMaxBeamBeats) choice = kMaxBeamBeats - 1;
    return (kTicksPerWhole >> log2) * (choice + 1);
}

std::unique_ptr<cDialogBox> MusicWin::NewFormatDialog(uint32_t templateId, uint32_t helpTopic) {
    return std::unique_ptr<cDialogBox>(NewDialogBox(templateId, helpTopic));
}

// The score command just sent becomes the repeatable one.  A launcher that
// sent nothing (chords and beams refuse most selections) leaves no record,
// so that Repeat never sends an older, unrelated command instead.
void MusicWin::KeepSentAsRepeatable() {
    if (cPObjBase::GetLastCommand()) cPObjBase::SetRepeatCommand(cPObjBase::GetLastCommand());
}

void MusicWin::TellIfTakenBack() {
    if (!std::exchange(session.commandTakenBack, false)) return;
    ShowMessage(kTakenBackText, kTakenBackCaption);
}

void MusicWin::RunKeepingMusic(const cMusicRule &rule, const std::function<void()> &command, eUndoStep step) {
    const cSessionInUse inUse(session);
    cGuardedEdit::Run(session, *score, rule, command, step);
    TellIfTakenBack();
}

void MusicWin::OnAlignLyrics() {
    if (busy || !score) return;
    RunKeepingMusic(cMusicRule::Same(), [&] { score->AlignLyricLine(); }, eUndoStep::kOwnRecords);
    InvalidateAll();
}

void MusicWin::OnStems() {
    if (busy || !score) return;
    int32_t direction = 1;
    std::unique_ptr<cDialogBox> dialog = NewFormatDialog(kStemsDialogId, kStemsHelpTopic);
    if (dialog) {
        dialog->NewRadioButtons(&direction, kStemChoices);
        if (dialog->Open() == RC_OK) {
            RunKeepingMusic(cMusicRule::Same(), [&] {
                cPObjBase::SetLastCommand(nullptr);
                cMusicBase::SetStems(score, direction, nullptr);
                KeepSentAsRepeatable();
            }, eUndoStep::kFreshList);
        }
    }
    InvalidateAll();
}

void MusicWin::OnChords() {
    if (busy || !score) return;
    RunKeepingMusic(cMusicRule::Same(), [&] {
        cPObjBase::SetLastCommand(nullptr);
        cMusicBase::MakeChords(score, nullptr);
        KeepSentAsRepeatable();
    }, eUndoStep::kFreshList);
    InvalidateAll();
}

void MusicWin::OnBeams() {
    if (busy || !score) return;
    const uint16_t timeWord = gMusicState.timeWord;
    const sBeamProposal proposal = ProposeBeams(timeWord);
    const char16_t *shown[kMaxBeamBeats + 1] = {};
    for (int32_t i = 0; i < proposal.beats; ++i) shown[i] = kBeatTexts[i];
    int32_t choice = proposal.choice;
    std::unique_ptr<cDialogBox> dialog = NewFormatDialog(kBeamsDialogId, kBeamsHelpTopic);
    if (dialog) {
        dialog->NewComboBox(101, shown, &choice, 0)->SetHint(u"Select number of beats to beam together");
        if (dialog->Open() == RC_OK) {
            RunKeepingMusic(cMusicRule::Same(), [&] {
                cPObjBase::SetLastCommand(nullptr);
                cMusicBase::MakeBeams(score, kLongestBeamedStep, kBeamsReserved,
                                      BeamGroupLength(timeWord, choice), nullptr);
                KeepSentAsRepeatable();
            }, eUndoStep::kFreshList);
        }
    }
    InvalidateAll();
}

void MusicWin::OnTranspose() {
    if (!score) return;
    int32_t semitones = 0;
    int32_t clef = 0;
    std::u16string shown;
    std::unique_ptr<cDialogBox> dialog = NewFormatDialog(kTransposeDialogId, kTransposeHelpTopic);
    if (!dialog) return;
    dialog->NewStaticText(101, &shown, 1);
    dialog->NewHorzScroll(102, &semitones, -12, 12)->SetHint(u"Move the slider to transpose");
    dialog->SetControlBuddy(101, 102);
    dialog->NewRadioButtons(&clef, kClefChoices);
    if (dialog->Open() < 0) return;
    dialog.reset();
    RunKeepingMusic(TranspositionRule(semitones, session.selected != nullptr), [&] {
        cPObjBase::SetLastCommand(nullptr);
        cMusicBase::Transpose(score, semitones, clef, nullptr);
        KeepSentAsRepeatable();
    }, eUndoStep::kFreshList);
    InvalidateAll();
}

void MusicWin::OnSpacing() {
    if (!score) return;
    int32_t flags = 0;
    std::u16string noteGap = u"3";
    std::u16string staffGap = u"3";
    std::unique_ptr<cDialogBox> dialog = NewFormatDialog(kSpacingDialogId, kSpacingHelpTopic);
    if (!dialog) return;
    dialog->NewCheckBox(kSpacingNotesBox, &flags, kSpaceNotes)->SetHint(u"Check to change spacing between notes");
    dialog->NewTextInput(102, &noteGap, kGapDigits)->SetHint(u"Amount of extra space between notes");
    dialog->NewCheckBox(kSpacingStavesBox, &flags, kSpaceStaves)->SetHint(u"Check to change spacing between staves");
    dialog->NewTextInput(103, &staffGap, kGapDigits)->SetHint(u"Amount of extra space between staves");
    if (dialog->Open() != RC_OK) return;
    dialog.reset();
    {
        cWaitCursor wait;
        cPObjBase::SetLastCommand(nullptr);
        score->SendCondense(SpacingGap(flags, kSpaceNotes, noteGap), SpacingGap(flags, kSpaceStaves, staffGap),
                            nullptr);
        KeepSentAsRepeatable();
    }
    UpdateScrollExtent();
    TellIfTakenBack();
}

// The menu's check mark is the state: SetRelocate sets or clears it.
void MusicWin::OnRelocate() {
    const bool checked = gMainMenu && gMainMenu->IsCommandChecked(kCmdRelocate);
    cPObjBase::SetRelocate(checked ? 0 : 1);
}

void MusicWin::OnRepeat() {
    const sCommandPrm *kept = session.repeatCommand.get();
    const sRepeatRule *guarded = nullptr;
    for (const sRepeatRule &entry : kRepeatRules)
        if (kept && kept->commandId == entry.commandId) guarded = &entry;
    if (score && guarded)
        RunKeepingMusic(guarded->rule(*kept, session.selected != nullptr), [&] { score->RepeatCommand(session); },
                        eUndoStep::kFreshList);
    else if (score)
        score->RepeatCommand(session);
    TellIfTakenBack();
    UpdateStatusText();
}

void MusicWin::OnMoveAll() {
    cPObjBase::SetEditFlags(session.editFlags ^ kEditMoveAll);
    UpdateStatusText();
}
