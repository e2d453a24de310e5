/*
 * Drives the program under test from another process: starts it with its settings passed in
 * environment variables, finds its windows, posts or sends them messages and reads back what it
 * wrote. Start keeps the process handle and id, by which the window searches know the program's
 * windows, until WaitForExit or Kill closes the handle. Posted input returns before the program
 * has acted, so a test then waits for a window, a text in a file or a state dump. Most waits poll
 * every 50 ms up to a limit. The last functions read menus, strings, icons and accelerators
 * straight from the program file, without a running program.
 */
#include "tests/gui/gui_driver_win.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#include "foundation/text_util.h"
#include "tests/test_support.h"

namespace gui {

namespace {

// The question and the answer of one window search, passed through EnumWindows as its LPARAM. A
// null criterion matches everything, and found stays null when no window fits.
struct sFind {
    DWORD processId;
    const char16_t *title;        // the whole title, or null
    const char16_t *titlePrefix;  // or null
    const char16_t *classPrefix;  // or null
    HWND found;
};

// Searching backwards from position 0 tests just the start of the text, so a long title is not
// scanned. A null prefix matches any text.
bool StartsWith(const std::u16string &text, const char16_t *prefix) { return !prefix || text.rfind(prefix, 0) == 0; }

// TRUE goes on to the next window, FALSE ends the enumeration at the first match. A window still
// hidden is passed over, so a dialog is found once it shows and not when it is merely created.
BOOL CALLBACK FindProc(HWND window, LPARAM param) {
    auto *find = reinterpret_cast<sFind *>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != find->processId || !IsWindowVisible(window)) return TRUE;
    std::u16string title = WindowTitle(window);
    if (find->title && title != find->title) return TRUE;
    if (!StartsWith(title, find->titlePrefix) || !StartsWith(WindowClass(window), find->classPrefix)) return TRUE;
    find->found = window;
    return FALSE;
}

// An empty value removes the variable. This process keeps its environment between starts, so
// otherwise a setting of one test would reach the next test's program.
void SetVariable(const wchar_t *name, const std::u16string &value) {
    SetEnvironmentVariableW(name, value.empty() ? nullptr : W(value.c_str()));
}

// Sends, and gives up on a program that hangs.
LRESULT SendTimed(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Starts at 0 so that a message that gets no answer in ten seconds reads as 0; callers cannot
    // tell that from a real answer of 0.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &answer);
    return LRESULT(answer);
}

// Tells the dialog that its item changed, as the item does.
bool Notify(HWND dialog, uint32_t id, uint32_t code) {
    // The item's handle goes along as lParam, which marks the WM_COMMAND as coming from a control
    // and not from a menu. True means that the message was queued, not that the dialog has handled
    // it.
    HWND item = GetDlgItem(dialog, int(id));
    return item && PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(item));
}

// A selection's notification is sent, not posted: the dialog has answered
// it when the call returns.  Posted, it could come after the next step: the
// family list of a pair refills the instrument list and would undo an
// instrument chosen in between.
bool NotifyNow(HWND dialog, uint32_t id, uint32_t code) {
    // The dialog's own answer is dropped; the result says whether the item exists and the dialog
    // returned from the message in time.
    HWND item = GetDlgItem(dialog, int(id));
    DWORD_PTR answer = 0;
    return item && SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(item), SMTO_ABORTIFHUNG,
                                       10000, &answer) != 0;
}

// Lowest byte first, as BMP headers store numbers: the value 54 in 4 bytes becomes 36 00 00 00 in
// hex.
void PutLe(std::string &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i) & 0xFF));
}

}  // namespace

std::u16string ProgramPath() {
    std::u16string path = WidenAscii(PELMORA_EXE_PATH);
    // The build names it by its Unix path; Wine sees the root as drive Z:.
    if (!path.empty() && path[0] == u'/') path = u"Z:" + path;
    // Must come after the drive is put in front, because that test looks for a leading forward
    // slash. "/b/p.exe" becomes "Z:/b/p.exe" and then "Z:\b\p.exe".
    for (char16_t &c : path)
        if (c == u'/') c = u'\\';
    return path;
}

std::u16string FreshFolder(const char *name) { return test::MakeTempFolder(name); }

// A file that cannot be opened reads as empty, just like an empty one. WaitForText depends on this
// when it polls for a file the program has yet to create. Binary mode keeps CR LF pairs and UTF-16
// bytes as they are on disk.
std::string ReadFile(const std::u16string &path) {
    std::string bytes;
    FILE *f = _wfopen(W(path.c_str()), L"rb");
    if (!f) return bytes;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

// Replaces what the file held. A failure is silent, so a caller that needs to know must look at
// the file afterwards, as SaveScreenshot does.
void WriteFile(const std::u16string &path, const std::string &bytes) {
    FILE *f = _wfopen(W(path.c_str()), L"wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

bool FileExists(const std::u16string &path) { return GetFileAttributesW(W(path.c_str())) != INVALID_FILE_ATTRIBUTES; }

// The pattern is joined directly to the folder, which must therefore end with a backslash. The
// names come back without the folder and in the order the file system gives them; subfolders are
// left out.
std::vector<std::u16string> ListFiles(const std::u16string &folder, const char16_t *pattern) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(W((folder + pattern).c_str()), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(U(data.cFileName));
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return names;
}

void AgeFile(const std::u16string &path, int daysAgo) {
    // The right to write attributes is enough for setting file times, and the sharing flags let
    // this work while another handle has the file open for reading or writing. A missing file is
    // left missing, without a report.
    HANDLE h = CreateFileW(W(path.c_str()), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    // File times count units of 100 ns, 10,000,000 to the second, so one day takes off
    // 864,000,000,000. The 64-bit union carries the borrow from the high half to the low one.
    t.QuadPart -= uint64_t(daysAgo) * 24 * 3600 * 10000000ull;
    FILETIME then;
    then.dwLowDateTime = t.LowPart;
    then.dwHighDateTime = t.HighPart;
    // The two nulls leave the creation and last access times alone; just the last write time moves
    // back.
    SetFileTime(h, nullptr, nullptr, &then);
    CloseHandle(h);
}

// The byte order mark comes first, then each unit with its low byte first: "A" (0x0041) becomes 41
// 00.
std::string Utf16File(const std::u16string &text) {
    std::string bytes("\xFF\xFE", 2);
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}

// Counts matches that do not overlap: "aa" occurs twice in "aaaa". The text must not be empty,
// because the search moves on by its length.
int CountOf(const std::string &bytes, const std::string &text) {
    int n = 0;
    for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + text.size())) ++n;
    return n;
}

std::u16string TodaysLogName() {
    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0: a year of 131, month 2 and day 9 give
    // "31_03_09".
    std::snprintf(name, sizeof name, "PelmoraLog_%02d_%02d_%02d.txt", local.tm_year % 100, local.tm_mon + 1,
                  local.tm_mday);
    return WidenAscii(name);
}

std::u16string NewestLogName(const std::u16string &folder) {
    std::u16string newest;
    WIN32_FIND_DATAW found{};
    const std::u16string pattern = folder + u"PelmoraLog_*.txt";
    HANDLE search = FindFirstFileW(reinterpret_cast<const wchar_t *>(pattern.c_str()), &found);
    if (search == INVALID_HANDLE_VALUE) return TodaysLogName();
    do {
        const std::u16string name(reinterpret_cast<const char16_t *>(found.cFileName));
        // Year, month and day stand in this order and padded with zeros, so within a century the
        // greatest name is the latest day. This finds the log even when midnight has passed since
        // the program named it.
        if (name > newest) newest = name;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return newest.empty() ? TodaysLogName() : newest;
}

cProgram::~cProgram() { Kill(); }

// Returns true once the process exists and has had up to 30 seconds to become idle; its windows
// may still have to be waited for. The data folder must end with a backslash, as file names are
// joined directly to it.
bool cProgram::Start(const sStart &how) {
    const std::u16string settings = how.dataFolder + kSettingsName;
    // A settings file the test has already written is kept. Without one the default settings are
    // put there, unless the test wants a first run or gives no folder.
    if (!how.firstRun && !how.dataFolder.empty() && !FileExists(settings))
        WriteFile(settings, Utf16File(kFirstRunSettings));
    // The child inherits this process's environment with the test settings.
    SetEnvironmentVariableW(L"PELMORA_DATA_FOLDER", how.dataFolder.empty() ? nullptr : W(how.dataFolder.c_str()));
    std::u16string answer = FormatInt(how.boxAnswer);
    // A list of answers goes before the single answer, and a single answer of 0 counts as none,
    // which removes the variable.
    SetVariable(L"PELMORA_TEST_BOX_ANSWER", !how.boxAnswers.empty() ? how.boxAnswers : how.boxAnswer ? answer : u"");
    std::u16string answers;
    if (!how.fileAnswers.empty()) {
        answers = how.dataFolder + u"file_answers.txt";
        std::string lines;
        // One path to a line, in UTF-8 and in the order given.
        for (const std::u16string &path : how.fileAnswers) lines += ToUtf8(path) + "\r\n";
        WriteFile(answers, lines);
    }
    SetVariable(L"PELMORA_TEST_FILE_ANSWERS", answers);
    SetVariable(L"PELMORA_TEST_MIDI", how.midi);
    SetVariable(L"PELMORA_TEST_PRINT", how.print);
    SetVariable(L"PELMORA_TEST_HELP", how.help);
    SetVariable(L"PELMORA_TEST_FAULT", how.fault);
    SetVariable(L"PELMORA_TEST_SHELL_CAPTURE", how.shellCapture);
    // Left empty without a data folder or when no state is wanted; ReadState then returns an empty
    // dump at once.
    statePath = how.state && !how.dataFolder.empty() ? how.dataFolder + u"state.txt" : u"";
    SetVariable(L"PELMORA_TEST_STATE", statePath);
    std::u16string exe = ProgramPath();
    // The quotes keep a program path with spaces in one piece. The test's own arguments are added
    // as they stand, so a path with spaces among them needs quotes from the caller.
    std::u16string line = u"\"" + exe + u"\"";
    if (!how.commandLine.empty()) line += u" " + how.commandLine;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // Wine has been seen to refuse a process start once in a full run, for
    // no reason the tests could see: a refused start is tried again, and
    // the error goes to the test's output.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        // CreateProcessW may write into the command line it is given, so it gets the string's own
        // buffer and not a constant.
        started = CreateProcessW(W(exe.c_str()), W(&line[0]), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &info);
        if (!started) fprintf(stderr, "CreateProcess failed (error %lu)\n", GetLastError());
    }
    if (!started) return false;
    // Just the process handle is needed later; WaitForExit or Kill closes that one.
    CloseHandle(info.hThread);
    process = info.hProcess;
    processId = info.dwProcessId;
    WaitForInputIdle(process, 30000);
    return true;
}

// Matches the whole title. It looks at least once, even with a timeout of 0, and gives up early
// when the program has ended. The unsigned difference of tick counts stays right when the counter
// wraps round to 0.
HWND cProgram::WaitForWindow(const char16_t *title, const char16_t *classPrefix, uint32_t timeoutMs) {
    DWORD start = GetTickCount();
    do {
        sFind find = {processId, title, nullptr, classPrefix, nullptr};
        EnumWindows(FindProc, reinterpret_cast<LPARAM>(&find));
        if (find.found) return find.found;
        if (process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return nullptr;
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

// Like WaitForWindow, but the title needs to match just at its start, for windows whose title goes
// on with changing text.
HWND cProgram::WaitForWindowOf(const char16_t *classPrefix, const char16_t *titlePrefix, uint32_t timeoutMs) {
    DWORD start = GetTickCount();
    do {
        sFind find = {processId, nullptr, titlePrefix, classPrefix, nullptr};
        EnumWindows(FindProc, reinterpret_cast<LPARAM>(&find));
        if (find.found) return find.found;
        if (process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return nullptr;
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

// On a timeout the exit code is left untouched and the handle stays open, so the caller may wait
// again or Kill. After a success the handle is gone and a second call returns false.
bool cProgram::WaitForExit(uint32_t timeoutMs, uint32_t &exitCode) {
    if (!process || WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    exitCode = code;
    CloseHandle(process);
    process = nullptr;
    return true;
}

void cProgram::Kill() {
    if (!process) return;
    TerminateProcess(process, 99);
    // TerminateProcess returns before the process is gone. Waiting here lets the system close its
    // files, which the test may want to read or delete next.
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
    process = nullptr;
}

tStateDump cProgram::ReadState(HWND frame, uint32_t timeoutMs) {
    tStateDump dump;
    if (statePath.empty()) return dump;
    static const UINT message = RegisterWindowMessageW(L"PelmoraTestState");
    // The old dump must go before the request is posted, or its closing "end" line would be taken
    // for the new answer.
    DeleteFileW(W(statePath.c_str()));
    if (!PostMessageW(frame, message, 0, 0) || !WaitForText(statePath, "end\n", timeoutMs)) return dump;
    std::string text = ReadFile(statePath);
    size_t start = 0;
    // Each row is split at its tabs, and the first field becomes the kind: "menu\tx\t111" gives
    // kind "menu" with the fields "x" and "111". The closing "end" row is kept as a line too, so a
    // dump that arrived is not empty.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        sStateLine line;
        std::string row = text.substr(start, end - start);
        size_t at = 0;
        for (size_t tab; (tab = row.find('\t', at)) != std::string::npos; at = tab + 1)
            line.fields.push_back(row.substr(at, tab - at));
        line.fields.push_back(row.substr(at));
        line.kind = line.fields.front();
        line.fields.erase(line.fields.begin());
        dump.push_back(line);
    }
    return dump;
}

bool cProgram::SetModifiers(HWND frame, uint32_t keys) {
    // The same registered name gives the same message number in both processes. A wParam of 1 sets
    // the keys, where ReadState posts 0 to ask for a dump.
    static const UINT message = RegisterWindowMessageW(L"PelmoraTestState");
    return PostMessageW(frame, message, 1, LPARAM(keys)) != 0;
}

bool cProgram::AskFault(HWND frame) {
    static const UINT message = RegisterWindowMessageW(L"PelmoraTestFault");
    return PostMessageW(frame, message, 0, 0) != 0;
}

// Reads the whole file again on every turn, and does not notice the program ending, so a program
// that died costs the full timeout.
bool cProgram::WaitForText(const std::u16string &path, const std::string &text, uint32_t timeoutMs) {
    DWORD start = GetTickCount();
    do {
        if (ReadFile(path).find(text) != std::string::npos) return true;
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return false;
}

std::vector<sStateLine> LinesOf(const tStateDump &dump, const char *kind) {
    std::vector<sStateLine> lines;
    for (const sStateLine &line : dump)
        if (line.kind == kind) lines.push_back(line);
    return lines;
}

// The pointer leads into the dump, which must outlive it. The size check lets callers read the
// fields up to index 4 without a check of their own.
const sStateLine *MenuItem(const tStateDump &dump, uint32_t id) {
    for (const sStateLine &line : dump)
        if (line.kind == "menu" && line.fields.size() >= 5 && line.fields[1] == std::to_string(id)) return &line;
    return nullptr;
}

// A high word of 0 in wParam marks a menu command; an accelerator would carry 1 there.
bool PostCommand(HWND window, uint32_t id) { return PostMessageW(window, WM_COMMAND, id, 0) != 0; }
bool PostClose(HWND window) { return PostMessageW(window, WM_CLOSE, 0, 0) != 0; }

bool PostKey(HWND window, uint32_t virtualKey) {
    // The 1 is the repeat count. The release also sets bits 30 and 31, which say that the key was
    // down before and is now going up.
    return PostMessageW(window, WM_KEYDOWN, virtualKey, 1) && PostMessageW(window, WM_KEYUP, virtualKey, 0xC0000001);
}

// The position is in the window's client area. The release carries no MK_LBUTTON, since wParam
// tells which buttons are down after the event.
bool PostClick(HWND window, int32_t x, int32_t y) {
    LPARAM at = MAKELPARAM(x, y);
    return PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at) && PostMessageW(window, WM_LBUTTONUP, 0, at);
}

bool PostRightClick(HWND window, int32_t x, int32_t y) {
    LPARAM at = MAKELPARAM(x, y);
    return PostMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, at) && PostMessageW(window, WM_RBUTTONUP, 0, at);
}

bool PostDrag(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t steps) {
    bool ok = PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0)) != 0;
    for (int32_t i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the end point. From 100
        // to 86 in 4 steps the moves go to 97, 93, 90 and 86.
        int32_t x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
        ok = ok && PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    }
    return ok && PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
}

namespace {

// The left button as the mouse reports it, where the pointer is.
bool SendLeftButton(DWORD flags) {
    // The offsets stay 0 and no move flag is set, so the button acts where MovePointer left the
    // pointer.
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return SendInput(1, &input, sizeof input) == 1;
}

}  // namespace

// The system moves the pointer as the mouse would: the window under it gets
// its mouse move from the system's input queue, in order with the user's
// other input.
bool MovePointer(HWND window, int32_t x, int32_t y) {
    POINT at{x, y};
    return ClientToScreen(window, &at) && SetCursorPos(at.x, at.y);
}

bool PointerIn(HWND window, int32_t &x, int32_t &y) {
    POINT at{};
    if (!GetCursorPos(&at) || !ScreenToClient(window, &at)) return false;
    x = at.x;
    y = at.y;
    return true;
}

// This changes the button for the whole system, so each press needs its ReleaseLeftButton, or
// later input is taken for a drag.
bool PressLeftButton() { return SendLeftButton(MOUSEEVENTF_LEFTDOWN); }
bool ReleaseLeftButton() { return SendLeftButton(MOUSEEVENTF_LEFTUP); }

HWND DialogItem(HWND dialog, uint32_t id) { return GetDlgItem(dialog, int(id)); }

bool SetItemText(HWND dialog, uint32_t id, const std::u16string &text) {
    HWND item = DialogItem(dialog, id);
    if (!item) return false;
    SendTimed(item, WM_SETTEXT, 0, LPARAM(W(text.c_str())));
    return Notify(dialog, id, EN_CHANGE);
}

// Holds at most 1023 characters; longer text is cut. A missing item reads as empty text.
std::u16string ItemText(HWND dialog, uint32_t id) {
    HWND item = DialogItem(dialog, id);
    wchar_t buf[1024] = {};
    if (item) SendTimed(item, WM_GETTEXT, 1024, LPARAM(buf));
    return U(buf);
}

bool SetCheck(HWND dialog, uint32_t id, bool checked) {
    HWND item = DialogItem(dialog, id);
    if (!item) return false;
    // A click, as the user's: the dialog hears of it as it would.
    bool now = SendTimed(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // Clicked just when the state differs, because a click on a box that is already right would
    // turn it over. The state is then read back, so a click the dialog refused returns false.
    if (now != checked) SendTimed(item, BM_CLICK, 0, 0);
    return (SendTimed(item, BM_GETCHECK, 0, 0) == BST_CHECKED) == checked;
}

bool SelectComboItem(HWND dialog, uint32_t id, int32_t index) {
    HWND item = DialogItem(dialog, id);
    // Setting the selection by message raises no notification from the combo box itself, so the
    // dialog has to be told separately.
    if (!item || SendTimed(item, CB_SETCURSEL, WPARAM(index), 0) != index) return false;
    return NotifyNow(dialog, id, CBN_SELCHANGE);
}

bool SelectListItem(HWND dialog, uint32_t id, int32_t index) {
    HWND item = DialogItem(dialog, id);
    if (!item || SendTimed(item, LB_SETCURSEL, WPARAM(index), 0) == LB_ERR) return false;
    return NotifyNow(dialog, id, LBN_SELCHANGE);
}

bool SetScrollPosition(HWND dialog, uint32_t id, int32_t position) {
    HWND item = DialogItem(dialog, id);
    if (!item) return false;
    // SetScrollPos moves the thumb without telling the dialog, so the scroll message follows. The
    // thumb goes first, so that a dialog reading the position from the bar finds the new one.
    SetScrollPos(item, SB_CTL, position, TRUE);
    bool vertical = GetWindowLongPtrW(item, GWL_STYLE) & SBS_VERT;
    return PostMessageW(dialog, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position),
                        LPARAM(item)) != 0;
}

namespace {

// The first child window (at any depth) that matches; null when none.  A
// window enumeration calls back as stdcall on 32-bit Windows, which no
// lambda converts to.
struct sChildSearch {
    const std::function<bool(HWND)> &matches;
    HWND found;
};
BOOL CALLBACK StopAtMatchingChild(HWND child, LPARAM data) {
    auto *s = reinterpret_cast<sChildSearch *>(data);
    if (!s->matches(child)) return TRUE;
    s->found = child;
    return FALSE;
}
HWND FirstChild(HWND parent, const std::function<bool(HWND)> &matches) {
    sChildSearch search{matches, nullptr};
    // The enumeration is finished when this returns, so the reference to the caller's function in
    // the search stays valid throughout.
    EnumChildWindows(parent, StopAtMatchingChild, LPARAM(&search));
    return search.found;
}

}  // namespace

HWND ChildOfClass(HWND parent, const char16_t *classPrefix) {
    return FirstChild(parent, [classPrefix](HWND child) { return StartsWith(WindowClass(child), classPrefix); });
}

// Looks at children of any depth, whereas DialogItem finds just the direct ones.
HWND ChildWithId(HWND parent, uint32_t id) {
    return FirstChild(parent, [id](HWND child) { return uint32_t(GetDlgCtrlID(child)) == id; });
}

// Posted, so that a button which opens another modal dialog does not hold the test until that
// dialog closes.
bool PressButton(HWND dialog, uint32_t id) { return Notify(dialog, id, BN_CLICKED); }

bool AnswerFileDialog(HWND dialog, const std::u16string &path) {
    // The explorer-style dialog names the file in a combo box with an edit
    // field (cmb13); Wine's and the older dialog in an edit box (edt1).
    constexpr uint32_t kNameCombo = 0x47C;
    constexpr uint32_t kNameEdit = 0x480;
    HWND box = DialogItem(dialog, kNameCombo);
    if (!box) box = DialogItem(dialog, kNameEdit);
    if (!box) return false;
    SendTimed(box, WM_SETTEXT, 0, LPARAM(W(path.c_str())));
    return PressButton(dialog, IDOK);
}

// Waits for the window to be destroyed; one that is merely hidden still counts as open.
bool WaitUntilClosed(HWND window, uint32_t timeoutMs) {
    DWORD start = GetTickCount();
    while (IsWindow(window)) {
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(50);
    }
    return true;
}

std::u16string ClipboardText() {
    std::u16string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto *chars = static_cast<const wchar_t *>(GlobalLock(data))) {
            // The text is copied while the block is locked. The block belongs to the clipboard and
            // is not freed here.
            text = U(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

namespace {
// The bytes handed to the clipboard under the format, after emptying it.
bool PutOnClipboard(UINT format, const void *bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return false;
    if (void *target = GlobalLock(block)) {
        memcpy(target, bytes, size);
        GlobalUnlock(block);
    }
    if (!OpenClipboard(nullptr)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    const bool taken = SetClipboardData(format, block) != nullptr;
    CloseClipboard();
    // Once SetClipboardData takes the block, the system owns it and it must not be freed; a
    // refused block is still ours.
    if (!taken) GlobalFree(block);
    return taken;
}
}  // namespace

bool SetClipboardText(const std::u16string &text) {
    // The size counts bytes and includes the closing zero: "ab" takes (2 + 1) * 2 = 6.
    return PutOnClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

bool SetClipboardRtf(const std::string &rtf) {
    const UINT format = RegisterClipboardFormatW(L"Rich Text Format");
    return format != 0 && PutOnClipboard(format, rtf.c_str(), rtf.size() + 1);
}

bool SaveScreenshot(HWND window, const std::u16string &path) {
    RECT r;
    if (!GetWindowRect(window, &r)) return false;
    int32_t width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;
    // Copied from the screen, where the window is drawn as the user sees it.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = bitmap && bits;
    if (ok) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY) != 0;
        // GDI may still hold the copy in its batch; it must be carried out before the pixels are
        // read directly through bits.
        GdiFlush();
        SelectObject(memory, old);
    }
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and fill 16.
    uint32_t stride = (uint32_t(width) * 3 + 3) & ~3u;
    uint32_t size = stride * uint32_t(height);
    if (ok) {
        std::string file = "BM";
        // The file header is 14 bytes and the info header 40, so the pixels start at 54. A picture
        // of 5 by 2 has 32 bytes of pixels and makes a file of 86.
        PutLe(file, 14 + 40 + size, 4);
        PutLe(file, 0, 4);
        PutLe(file, 14 + 40, 4);
        file.append(reinterpret_cast<const char *>(&info.bmiHeader), 40);
        file.append(static_cast<const char *>(bits), size);
        WriteFile(path, file);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok && FileExists(path);
}

std::u16string WindowTitle(HWND window) {
    wchar_t buf[512];
    int n = GetWindowTextW(window, buf, 512);
    return std::u16string(U(buf), size_t(n > 0 ? n : 0));
}

std::u16string WindowClass(HWND window) {
    wchar_t buf[256];
    int n = GetClassNameW(window, buf, 256);
    return std::u16string(U(buf), size_t(n > 0 ? n : 0));
}

bool HasMenu(HWND window) { return GetMenu(window) != nullptr; }

namespace {
// The program file loaded as data, once.
HMODULE ProgramResources() {
    static HMODULE module = LoadLibraryExW(W(ProgramPath().c_str()), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}
}  // namespace

std::vector<std::u16string> ResourceMenuLabels(uint32_t menuId, int32_t popupIndex) {
    std::vector<std::u16string> labels;
    HMENU menu = LoadMenuW(ProgramResources(), MAKEINTRESOURCEW(menuId));
    HMENU popup = menu ? GetSubMenu(menu, popupIndex) : nullptr;
    int count = popup ? GetMenuItemCount(popup) : 0;
    for (int i = 0; i < count; ++i) {
        wchar_t buf[256];
        // Asked by position, so a separator gives an empty label and the index in the result is
        // the item's place in the menu.
        int n = GetMenuStringW(popup, UINT(i), buf, 256, MF_BYPOSITION);
        labels.push_back(std::u16string(U(buf), size_t(n > 0 ? n : 0)));
    }
    // Destroying the menu destroys its popups too, so the popup needs no call of its own.
    if (menu) DestroyMenu(menu);
    return labels;
}

std::u16string ResourceString(uint32_t id) {
    wchar_t buf[512];
    int n = LoadStringW(ProgramResources(), id, buf, 512);
    return std::u16string(U(buf), size_t(n > 0 ? n : 0));
}

bool ResourceIconExists(uint32_t id) {
    return FindResourceW(ProgramResources(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14)) != nullptr;  // RT_GROUP_ICON
}

std::vector<std::pair<uint32_t, uint32_t>> ResourceAccelerators(const char16_t *name) {
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    HACCEL table = LoadAcceleratorsW(ProgramResources(), W(name));
    if (!table) return entries;
    // With a null buffer the call returns the number of entries, which sizes the vector for the
    // second call.
    int n = CopyAcceleratorTableW(table, nullptr, 0);
    std::vector<ACCEL> accel(size_t(n > 0 ? n : 0));
    if (n > 0) CopyAcceleratorTableW(table, accel.data(), n);
    // The key comes first, then the command. The modifier flags are left out, so the same key with
    // and without Ctrl gives the same first value.
    for (const ACCEL &a : accel) entries.emplace_back(a.key, a.cmd);
    DestroyAcceleratorTable(table);
    return entries;
}

}  // namespace gui
