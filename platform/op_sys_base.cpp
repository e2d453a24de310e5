/*
 * Holds the state of the running program that both builds share: the command line, paths,
 * settings, log, recent files, error reporting and windows opened on its behalf. System work such
 * as copying files or showing a box goes through methods that the platform class supplies, while
 * windows and fonts go through the installed window layer, so this code also runs without one. A
 * program sets up its settings with SetupIniFile, works on them in memory and writes them back in
 * SaveSettingsAndEndSession. Many results are temporary texts, which callers copy when they need
 * them longer.
 */
#include "platform/op_sys_base.h"

#include <algorithm>

#include "foundation/char_string.h"
#include "foundation/escaped_text.h"
#include "foundation/path_names.h"
#include "foundation/text_util.h"
#include "foundation/time_stamp.h"
#include "platform/crash_report.h"
#include "platform/language_names.h"
#include "platform/version_word.h"
#include "platform/window_layer.h"

// The constructor leaves this unset; the destructor clears it only when it still points to the
// object that goes.
cOpSysBase *gOpSys = nullptr;

namespace {
cWindowLayer *gWindowLayer = nullptr;
}

// Ownership does not pass: the previous layer is answered so that a caller can put it back, and
// null removes the layer. The key and mouse setters use the layer unchecked while their window is
// open, so close that window before removing the layer.
cWindowLayer *SetWindowLayer(cWindowLayer *layer) {
    cWindowLayer *previous = gWindowLayer;
    gWindowLayer = layer;
    return previous;
}

cWindowLayer *GetWindowLayer() { return gWindowLayer; }


// RaiseOpSysError picks a text by its position, so a text inserted in the middle would change the
// meaning of the indexes after it.
PELMORA_ERROR_TABLE(kOpSysErrors, u"OpSys",
    u"Access Violation", u"Breakpoint", u"Datatype misalignment", u"Single step",
    u"Array bounds exceeded", u"Flt denormal operand", u"Flt divide by zero", u"Flt inexact result",
    u"Flt invalid operation", u"Flt overflow", u"Flt stack check", u"Flt underflow",
    u"Int divide by zero", u"Int overflow", u"Priv instruction", u"Noncontinuable exception",
    u"Illegal instruction", u"Page Error", u"Invalid Disposition", u"Stack Overflow",
    u"Unknown exception", u"Can't find setup folder. Try reinstalling.");

// The index shares one word with the ERR_REPORT flag and must stay clear of that flag's bits.
void RaiseOpSysError(uint32_t index) { RaiseError(&kOpSysErrors, index | ERR_REPORT); }

cOpSysBase::cOpSysBase(const char16_t *cmd) {
    // The lower layers reach whichever object is the program's at the time.
    SetSystemLookup([]() -> cSystemServices * { return gOpSys; });
    commandLine = cmd ? cmd : u"";
    currentFile = commandLine;
    // Sets both bits that ShowError tests: 1 for a message box and 2 for a log line.
    errorMode = 3;
    programPath = u".\\";
    workingFolder = u".\\";
    desktop.SetEdges(0, 0, 639, 479);
    // The reporter registers itself as gErrorMsg; it is deleted through
    // DeleteErrorMsg when this object goes.  When a reporter exists already
    // the new one is not registered: it is dropped at once, and this object
    // leaves the registered one to its owner.
    cErrorMsg *reporter = new cErrorMsg();
    // The constructor of cErrorMsg may have set gErrorMsg, so this comparison tells whether the
    // new reporter was the one registered.
    if (gErrorMsg == reporter)
        ownReporter = reporter;
    else
        delete reporter;
}

// The help viewer and the key and mouse window go first, while the other members still exist. The
// reporter is deleted only if it is still the registered one.
cOpSysBase::~cOpSysBase() {
    DeleteHelpViewer();
    ShowKeyMouseHelp(nullptr, nullptr);
    if (ownReporter && gErrorMsg == ownReporter) DeleteErrorMsg();
    delete ansiBuffer;
    // The fonts go last: no device is left to use them.
    if (gWindowLayer) gWindowLayer->ReleaseFonts();
    if (gOpSys == this) gOpSys = nullptr;
}

// Does nothing when a viewer exists already or no window layer is installed, so it can be called
// repeatedly.
void cOpSysBase::MakeHelpViewer() {
    if (!helpViewer && gWindowLayer) helpViewer = gWindowLayer->NewHelpViewer();
}

void cOpSysBase::DeleteHelpViewer() {
    if (helpViewer && gWindowLayer) gWindowLayer->DeleteHelpViewer(helpViewer);
    // Forgotten even when no layer was there to delete it, so a later MakeHelpViewer starts
    // afresh.
    helpViewer = nullptr;
}

uint32_t cOpSysBase::SetErrorMode(uint32_t mode) {
    uint32_t previous = errorMode;
    errorMode = mode;
    return previous;
}

// The plain fallback made from the number alone: code 5 gives "Error 5". A platform class can
// override it with the system's own text.
const char16_t *cOpSysBase::GetErrorText(uint32_t code) {
    cCharString text(u"Error ");
    text.AppendUnsigned(code);
    return TempStringOf(text);
}

// The two bits of errorMode work independently, and mode 0 reports nothing. With the context
// "Open", code 5 and the plain GetErrorText, the box has the caption "Open code 5" and the log
// line reads "Error: Open code 5 - Error 5". The answer is RC_OK in every mode.
tStatus cOpSysBase::ShowError(uint32_t code, const char16_t *context) {
    if (errorMode & 1) {
        cCharString caption(context ? context : u"Error");
        caption.append(u" code ");
        caption.AppendUnsigned(code);
        // Copied, because the temporary text has to last while the box is open.
        std::u16string text = GetErrorText(code);
        MessageBox(text.c_str(), caption.c_str(), 0x40 /* information icon, OK */);
    }
    if (errorMode & 2) {
        cCharString line(u"Error: ");
        if (context) {
            line.append(context);
            line.push_back(u' ');
        }
        line.append(u"code ");
        line.AppendUnsigned(code);
        line.append(u" - ");
        line.append(GetErrorText(code));
        log.WriteString(line, 1);
    }
    return RC_OK;
}

const char16_t *cOpSysBase::GetErrorReportPath() { return TempConcat(GetDataFolder(), u"ErrorReport.txt"); }

const char16_t *cOpSysBase::GetProgramPath() { return TempStringOf(programPath); }

// Runs no loop: it records the window and answers exit code 0. The platform class overrides it
// with the real loop.
int32_t cOpSysBase::RunMessageLoop(cViewPortTop *window) {
    mainWindow = window;
    return 0;
}

// The key and mouse window is only forgotten here, not deleted. Deleting it takes ShowKeyMouseHelp
// with a null parent, called before this.
cViewPortTop *cOpSysBase::SetMainWindow(cViewPortTop *window) {
    cViewPortTop *previous = mainWindow;
    mainWindow = window;
    keyMouseWindow = nullptr;
    return previous;
}

// A null parent closes the window. Otherwise an open window is answered as it is, and the parent
// and title count only when a new one is made. Without a window layer the answer is null.
cKeyMouseWin *cOpSysBase::ShowKeyMouseHelp(cMessageDvcBase *parent, const char16_t *title) {
    if (!parent) {
        // Forgotten before it goes, so that nothing feeds it while it is
        // being deleted.
        cKeyMouseWin *window = keyMouseWindow;
        keyMouseWindow = nullptr;
        if (window && gWindowLayer) gWindowLayer->DeleteKeyMouseWindow(window);
        return nullptr;
    }
    if (!keyMouseWindow && gWindowLayer) keyMouseWindow = gWindowLayer->OpenKeyMouseWindow(parent, title);
    return keyMouseWindow;
}

// A window exists only while the window layer is installed.
uint8_t cOpSysBase::KeyMouseSetLeftButton(uint8_t value) {
    return keyMouseWindow ? gWindowLayer->SetKeyMouseState(keyMouseWindow, cWindowLayer::kLeftButton, value) : 0;
}

uint8_t cOpSysBase::KeyMouseSetRightButton(uint8_t value) {
    return keyMouseWindow ? gWindowLayer->SetKeyMouseState(keyMouseWindow, cWindowLayer::kRightButton, value) : 0;
}

uint8_t cOpSysBase::KeyMouseSetShift(uint8_t value) {
    return keyMouseWindow ? gWindowLayer->SetKeyMouseState(keyMouseWindow, cWindowLayer::kShift, value) : 0;
}

const char16_t *cOpSysBase::KeyMouseSetKeyText(const char16_t *text) {
    return keyMouseWindow ? gWindowLayer->SetKeyMouseText(keyMouseWindow, text) : nullptr;
}

// With a script, no box appears: the text is logged and the next answer returned. The last answer
// stays in the queue and repeats, so the script 6, 7 answers 6, 7, 7 and so on.
int32_t cOpSysBase::MessageBox(const char16_t *text, const char16_t *caption, uint32_t type) {
    if (boxAnswers.empty()) return ShowMessageBox(text, caption, type);
    cCharString line(u"Box: ");
    line.append(caption ? caption : u"");
    line.append(u": ");
    line.append(text ? text : u"");
    log.WriteString(line, 1);
    int32_t answer = boxAnswers.front();
    if (boxAnswers.size() > 1) boxAnswers.pop_front();
    return answer;
}

// An answer of 0 makes an empty script, which brings the real boxes back.
void cOpSysBase::SetScriptedBoxAnswer(int32_t answer) {
    SetScriptedBoxAnswers(answer ? std::vector<int32_t>{answer} : std::vector<int32_t>{});
}

void cOpSysBase::SetScriptedBoxAnswers(std::vector<int32_t> answers) {
    // A 0 would stand for "shown" in the middle of a script: the script
    // ends before it.
    auto zero = std::find(answers.begin(), answers.end(), 0);
    // The script 6, 0, 7 thus keeps only the 6; one that starts with 0 is empty.
    boxAnswers.assign(answers.begin(), zero);
}

void cOpSysBase::SetScriptedFileAnswers(std::vector<std::u16string> answers) {
    fileAnswers.assign(answers.begin(), answers.end());
    // Stays set after the answers are used up, which lets TakeScriptedFileAnswer tell a script
    // that ran out from no script at all.
    fileAnswersScripted = !answers.empty();
}

// True means that the script answered, even with an empty path, which stands for Cancel. False
// sends the caller to the real dialog and leaves the path untouched. Unlike box answers, each file
// answer is used once.
bool cOpSysBase::TakeScriptedFileAnswer(const char16_t *kind, std::u16string &path) {
    if (fileAnswers.empty()) {
        // A script that ran out is a test that asked for more dialogs than
        // it expected: logged, so that the test sees why a dialog showed.
        if (fileAnswersScripted) log.WriteString(u"File dialog: " + std::u16string(kind) + u": not scripted", 1);
        return false;
    }
    path = fileAnswers.front();
    fileAnswers.pop_front();
    log.WriteString(u"File dialog: " + std::u16string(kind) + u": " + (path.empty() ? u"Cancel" : path), 1);
    return true;
}

// The object owns one such buffer, so the pointer holds only until the next call or the end of the
// object.
const char *cOpSysBase::KeepAnsi(std::string &&bytes) {
    delete ansiBuffer;
    ansiBuffer = new std::string(std::move(bytes));
    return ansiBuffer->c_str();
}



uint32_t cOpSysBase::GetTextByteSize(const char16_t *text) { return 2 * TextLength(text); }

const char16_t *cOpSysBase::SetWorkingFolder(const char16_t *path) {
    // Taken before the member changes, as the answer is the old folder.
    const char16_t *previous = TempStringOf(workingFolder);
    workingFolder = path ? GetDirectory(path) : u".\\";
    return previous;
}

const char16_t *cOpSysBase::SetCurrentFile(const char16_t *path) {
    const char16_t *previous = TempStringOf(currentFile);
    currentFile = path ? path : u"";
    return previous;
}

// An empty result means that no backup can be made: the path is null or empty, or already ends in
// "bak". Otherwise "song.mid" gives "song.bak".
std::u16string cOpSysBase::BackupNameOf(const char16_t *path) {
    std::u16string backup = path ? path : u"";
    // A backup of a backup would be itself.
    if (backup.empty() || HasExtension(backup, u"bak") == RC_OK) return std::u16string();
    SetExtension(backup, u"bak");
    return backup;
}

// Copies first and deletes afterwards, so a failed copy leaves the original in place. A missing
// file is a failure here, whereas CopyToBackup takes it as nothing to do.
tStatus cOpSysBase::MoveToBackup(const char16_t *path) {
    if (!path || FileExists(path) != RC_OK) return RC_FAIL;
    const std::u16string backup = BackupNameOf(path);
    // Without a backup the file is the only copy: it stays.
    if (backup.empty() || CopyFile(backup.c_str(), path, kCopyReplace | kCopyWhole) != RC_OK) return RC_FAIL;
    DeleteFile(path);
    return RC_OK;
}

tStatus cOpSysBase::CopyToBackup(const char16_t *path) {
    const std::u16string backup = BackupNameOf(path);
    if (backup.empty() || FileExists(path) != RC_OK) return RC_OK;
    return CopyFile(backup.c_str(), path, kCopyReplace | kCopyWhole);
}

tStatus cOpSysBase::RemoveAddedFontFile() {
    if (addedFontFile.empty()) return RC_OK;
    // The member is emptied before the removal, so a second call does nothing, whether or not this
    // one succeeds.
    std::u16string path = std::move(addedFontFile);
    addedFontFile.clear();
    return RemoveFontFile(path.c_str());
}

const char16_t *cOpSysBase::ComposeSystemInfo(const std::u16string &firstLine, uint32_t userLanguageId,
                                              eCommandLineForm form) {
    cCharString block(firstLine);
    block.push_back(u'\n');
    block.append(u"Default language = ");
    // The low 10 bits are the primary language and the bits above them the sub-language: 0x409
    // splits into 9 and 1.
    block.append(GetLanguageName(int32_t(userLanguageId & 0x3FF)));
    block.append(u", ");
    block.append(GetSubLanguageName(int32_t(userLanguageId >> 10)));
    block.push_back(u'\n');
    block.append(GetProgramPath());
    block.append(u" version ");
    block.append(gProgramStatus.GetVersionText());
    block.push_back(u'\n');
    if (!commandLine.empty()) {
        block.append(u"Command line ");
        if (form == eCommandLineForm::kAsTyped)
            block.append(commandLine);
        else  // the escaped text holds bytes 0x20 to 0xFF as the same code units
            for (const char *c = EscapeStringText(commandLine.c_str()); *c; ++c) block.push_back(char16_t(uint8_t(*c)));
        block.push_back(u'\n');
    }
    return TempStringOf(block);
}

// Each end is treated on its own, so an unmatched quote goes too. The second emptiness test
// matters for a text of one quote, which is empty after the first step.
std::u16string cOpSysBase::StripQuotes(const char16_t *text) {
    std::u16string s = text ? text : u"";
    if (!s.empty() && s.front() == u'"') s.erase(0, 1);
    if (!s.empty() && s.back() == u'"') s.pop_back();
    return s;
}

// Before major version 6 the program's own folder is tried; from 6 on, the user's folder below the
// users root, then the public one. If none exists, one is created under the user's folder, or
// under "Public" when the user has none, and "c:\" is the last resort. The users root must end in
// a backslash, since names are appended to it directly.
const char16_t *cOpSysBase::FindDataFolder(const std::u16string &usersRoot) {
    static const char16_t kOwnFolder[] = u"Pelmora\\";
    std::u16string candidate;
    if (GetOsMajorVersion() < 6) {
        candidate = GetDirectory(programPath);
    } else {
        candidate = usersRoot + userName + u"\\" + kOwnFolder;
        if (IsFolder(candidate.c_str()) != RC_OK) candidate = usersRoot + u"Public\\" + kOwnFolder;
    }
    if (IsFolder(candidate.c_str()) == RC_OK) return TempStringOf(candidate);
    std::u16string base = usersRoot + userName;
    if (IsFolder(base.c_str()) != RC_OK) base = usersRoot + u"Public";
    candidate = base + u"\\" + kOwnFolder;
    if (CreateFolder(candidate) == RC_OK) return TempStringOf(candidate);
    return TempString(u"c:\\");
}

cDebugLog &cOpSysBase::OpenDebugLog(const char16_t *prefix, const char16_t *extension, int32_t keep) {
    cTimeStamp now;
    std::u16string path = GetDataFolder();
    SetFileName(path, now.MakeDatedName(prefix, extension, nullptr));
    log.SetFileName(path.c_str());
    log.StartSession();
    log.WriteText(GetSystemInfo(), 0);
    // The path now becomes the pattern for pruning. It covers every file in the folder that starts
    // with the prefix and has the extension, so no unrelated file should share both.
    SetFileName(path, prefix);
    path.append(u"*.");
    path.append(extension ? extension : u"");
    PruneFiles(path.c_str(), keep);
    return log;
}

tStatus cOpSysBase::PruneFiles(const char16_t *pattern, int32_t keep) {
    cFileList list;
    list.SetFlags(1);  // oldest first
    list.Scan(pattern);
    // With 12 files and a keep of 10, the two oldest go. With fewer files than keep the count is
    // negative and the loop does not run.
    int32_t count = list.GetCount() - keep;
    for (int32_t i = 0; i < count; ++i) {
        std::u16string path = list.GetFolder() + list.GetEntry(i)->GetName();
        DeleteFile(path.c_str());
    }
    return RC_OK;
}

namespace {
constexpr const char16_t *kRecentKey = u"RecentOpenedFiles";
}

// Looks beside the program first, then in the data folder. RC_OK means that a settings file was
// found, even if it could not be read; RC_FAIL means that the settings start without one.
tStatus cOpSysBase::SetupIniFile(const std::u16string &name) {
    tStatus result = RC_FAIL;
    settingsUnreadable = false;
    std::u16string candidate = programPath;
    SetExtension(candidate, u"ini");
    std::u16string programNamed = candidate;
    if (!name.empty()) {
        SetFileName(candidate, name.c_str());
        if (FileExists(candidate.c_str()) != RC_OK) SetDirectory(candidate, GetDataFolder());
        if (FileExists(candidate.c_str()) != RC_OK) {
            // Neither place has the named file, so settings kept under the program's own name are
            // loaded and saved under the new name, which carries them over.
            std::u16string older = programNamed;
            if (FileExists(older.c_str()) != RC_OK) SetDirectory(older, GetDataFolder());
            if (FileExists(older.c_str()) == RC_OK && settingsFile.Load(older.c_str()) >= 0)
                settingsFile.Save(candidate.c_str());
        }
    } else if (FileExists(candidate.c_str()) != RC_OK) {
        SetDirectory(candidate, GetDataFolder());
    }
    if (FileExists(candidate.c_str()) == RC_OK) {
        if (settingsFile.Load(candidate.c_str()) < 0) {
            // Present but unreadable: saving what is in memory would replace
            // the user's settings by an empty tree.
            settingsUnreadable = true;
        }
        int32_t language = settingsFile.GetInt(u"Language");
        // A negative value leaves the language as it was.
        if (language >= 0) languageId = language;
        result = RC_OK;
    } else {
        settingsFile.SetFileName(candidate.c_str());
        settingsFile.SetInt(u"Language", languageId);
    }
    if (log.GetFileName() && *log.GetFileName()) {
        log.WriteString(settingsFile.GetFileName(), 1);
        std::u16string text;
        settingsFile.WriteSection(text);
        log.WriteString(text, 0);
    }
    // Reading stops at the first missing index, so the stored keys must run from 0 without a gap.
    for (int32_t i = 0;; ++i) {
        const char16_t *path = settingsFile.GetValue(settingsFile.MakeIndexedKey(kRecentKey, i));
        if (!path) break;
        recentFiles.AddName(path);
    }
    return result;
}

// Changes only the list in memory; SaveSettingsAndEndSession writes it to the settings.
tStatus cOpSysBase::AddRecentFile(const char16_t *path, int32_t maxCount) { return recentFiles.AddRecent(path, maxCount); }

tStatus cOpSysBase::FillRecentFilesMenu(cSubMenuBase *menu, uint32_t firstId) {
    cWindowLayer *layer = GetWindowLayer();
    return layer ? layer->FillRecentFilesMenu(menu, firstId, recentFiles) : RC_OK;
}

const char16_t *cOpSysBase::GetRecentFile(int32_t index) {
    const cFileData *entry = recentFiles.GetEntry(index);
    return entry ? TempStringOf(entry->GetName()) : nullptr;
}

void cOpSysBase::SaveSettingsAndEndSession() {
    // The old keys go first: if five were stored and three files remain, indexes 3 and 4 would
    // otherwise come back at the next start.
    settingsFile.RemoveIndexedKeys(kRecentKey);
    for (int32_t i = 0; i < recentFiles.GetCount(); ++i)
        settingsFile.SetValue(settingsFile.MakeIndexedKey(kRecentKey, i), recentFiles.GetEntry(i)->GetName().c_str());
    if (!settingsUnreadable) settingsFile.Save(nullptr);
    log.EndSession();
}
