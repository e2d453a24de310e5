// The score window's Setup and Help commands: the two check-mark settings,
// the note grid, the percussion sets, loading a language, the help file,
// the program's web pages, the view settings kept in the settings file and
// the about box with its product window.
#include <memory>

#include "app/menu_commands.h"
#include "app/menu_texts.h"
#include "app/music_window.h"
#include "app/prog_win_class.h"
#include "app/product_window.h"
#include "document/symbol_base.h"
#include "foundation/text_util.h"
#include "midi/midi_track.h"
#include "platform/help_topics.h"
#include "platform/ini_file.h"
#include "platform/op_sys_base.h"
#include "platform/translate_file.h"
#include "platform/version_word.h"
#include "staves/percussion_sets.h"
#include "staves/staff.h"
#include "ui/dialog_box.h"
#include "ui/menu_item.h"
#include "ui/text_controls.h"
#include "ui/view_help.h"

namespace {

constexpr const char16_t *kSoundKey = u"Sound";
constexpr const char16_t *kNoteGridKey = u"NoteGrid";

constexpr uint32_t kNoteGridDialogId = 1007;
constexpr uint32_t kNoteGridHelpTopic = kHelpTopicNoteGrid;
constexpr uint32_t kAboutDialogId = 1004;
constexpr uint32_t kAboutHelpTopic = kHelpTopicAbout;
constexpr uint32_t kVersionLine = 101;
constexpr uint32_t kSecondLine = 102;
constexpr uint32_t kLogoButton = 104;
constexpr const char16_t *kBuildDate = u"Oct 12 2013";

// The Note Grid dialog's buttons, the grid each gives and its hint.
constexpr sRadioChoice kGridChoices[] = {
    {101, 0, u"Don't show note grid"},
    {104, 4, u"Note grid every sixteenth note"},
    {103, 3, u"Note grid every eighth note"},
    {102, 2, u"Note grid every quarter note"},
};

// The staffs keep the grid; setting it is the only way to read it.
int16_t CurrentNoteGrid() {
    const int16_t grid = cStaffBase::SetNoteGrid(0);
    cStaffBase::SetNoteGrid(grid);
    return grid;
}

void ToggleCheck(uint32_t id) {
    if (!gMainMenu) return;
    if (gMainMenu->IsCommandChecked(id))
        gMainMenu->UncheckCommand(id);
    else
        gMainMenu->CheckCommand(id);
}

}  // namespace

void MusicWin::OnSound() { ToggleCheck(kCmdSetupSound); }

void MusicWin::OnPitchFromText() { ToggleCheck(kCmdPitchFromText); }

bool MusicWin::IsNoteGridValue(int32_t value) {
    for (const sRadioChoice &choice : kGridChoices)
        if (choice.value == value) return true;
    return false;
}

void MusicWin::OnNoteGrid() {
    std::unique_ptr<cDialogBox> dialog(NewDialogBox(kNoteGridDialogId, kNoteGridHelpTopic));
    if (!dialog) return;
    int32_t grid = CurrentNoteGrid();
    dialog->NewRadioButtons(&grid, kGridChoices);
    if (dialog->Open() != RC_OK) return;
    // A value no button stands for (a score file may bring one) is left as
    // it is when OK comes without a choice.
    if (!IsNoteGridValue(grid)) return;
    cStaffBase::SetNoteGrid(int16_t(grid));
    InvalidateAll();
}

void MusicWin::OnPercussion() {
    cPercussionSetup setup(player);
    setup.Dialog(this);
}

void MusicWin::OnLoadLanguage() {
    if (!gOpSys || gOpSys->IsTranslateMode()) return;
    // A cancelled choice or a file that does not read leaves the symbols'
    // texts as they are.
    if (gOpSys->LoadLanguageFile(kLanguageFilePattern) == RC_OK)
        cPObjBase::LoadClassTexts(&gOpSys->GetTranslateFile());
}

void MusicWin::OnHelp(bool fromPopup) {
    // The popup's Help asks about the tool it was opened on, which serves
    // this one command; F1 and Help > Help show the contents.
    cPObjPoint *symbol = fromPopup ? rightClicked : nullptr;
    if (fromPopup) rightClicked = nullptr;
    const int32_t topic = symbol ? symbol->GetHelpTopic() : 0;
    if (cViewHelp *viewer = gOpSys ? gOpSys->GetHelpViewer() : nullptr)
        viewer->ShowTopic(this, topic > 0 ? uint32_t(topic) : kHelpTopicContents);
}

std::u16string MusicWin::WebPageAddress(uint32_t id) {
    if (id != kCmdProgramUpdates && id != kCmdWebSite) return u"";
    return u"http://" + ProgWinClass::WebHost() + (id == kCmdProgramUpdates ? u"/download.php" : u"");
}

void MusicWin::OnWebPage(uint32_t id) {
    const std::u16string address = WebPageAddress(id);
    if (gOpSys && !address.empty()) gOpSys->ShellOpen(address.c_str(), u"");
}

tStatus MusicWin::SaveViewSettings(cIniFile &settings) {
    const bool sound = gMainMenu && gMainMenu->IsCommandChecked(kCmdSetupSound);
    settings.SetInt(kSoundKey, sound ? 1 : 0);
    return settings.SetInt(kNoteGridKey, CurrentNoteGrid());
}

void MusicWin::LoadViewSettings(const cIniFile &settings) {
    const int32_t sound = settings.GetInt(kSoundKey);
    if (sound != RC_FAIL && sound != 0 && gMainMenu) gMainMenu->CheckCommand(kCmdSetupSound);
    // The grid also sets the step of the digit keys: a value the staffs do
    // not draw (a hand-edited file) would make that step nonsense.
    const char16_t *text = settings.GetValue(kNoteGridKey);
    if (!text) return;
    uint32_t used = 0;
    const int32_t grid = ParseLong(text, 10, &used);
    if (used > 0 && text[used] == 0 && IsNoteGridValue(grid)) cStaffBase::SetNoteGrid(int16_t(grid));
}

void MusicWin::ShowAbout() {
    std::unique_ptr<cDialogBox> dialog(NewDialogBox(kAboutDialogId, kAboutHelpTopic));
    if (!dialog) return;
    std::u16string version = u"Pelmora ";
    version += gProgramStatus.GetVersionText();
    version += u" (";
    version += kBuildDate;
    version += u")";
    std::u16string second = u"Music in standard notation, written and played.";
    dialog->NewStaticText(kVersionLine, &version, 1);
    dialog->NewStaticText(kSecondLine, &second, 1);
    dialog->AddControl(new cPelmoraButton(dialog.get(), kLogoButton, this))->SetHint(u"What's a Pelmora?");
    dialog->Open();
    delete productWin;
    productWin = nullptr;
}

tStatus MusicWin::ShowPelmoraWin() {
    delete productWin;
    productWin = new PelmoraWin(this);
    productWin->SetFrameRect(0, 0, PelmoraWin::kWidth, PelmoraWin::kHeight);
    productWin->Open();
    productWin->InvalidateAll();
    return RC_OK;
}
