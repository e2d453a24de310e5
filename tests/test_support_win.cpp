// The Windows half of the test folders: the system's temporary folder, the
// variable that hands a test program's folder on, and removing a tree.
#include <string>

#include "foundation/text_util.h"
#include "foundation/win32_win.h"

namespace test {

std::u16string SystemTempFolder() {
    wchar_t buf[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH, buf);
    std::u16string folder = n && n <= MAX_PATH ? std::u16string(U(buf)) : std::u16string(u"c:\\");
    if (folder.back() != u'\\') folder += u'\\';
    return folder;
}

uint32_t ProcessNumber() { return uint32_t(GetCurrentProcessId()); }

std::u16string EnvironmentValue(const char16_t *name) {
    wchar_t buf[MAX_PATH + 1];
    DWORD n = GetEnvironmentVariableW(W(name), buf, MAX_PATH + 1);
    return n && n <= MAX_PATH ? std::u16string(U(buf)) : std::u16string();
}

void SetEnvironmentValue(const char16_t *name, const std::u16string &value) {
    SetEnvironmentVariableW(W(name), W(value.c_str()));
}

void RemoveTree(const std::u16string &folder) {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(W((folder + u"*").c_str()), &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::u16string name = U(data.cFileName);
            if (name == u"." || name == u"..") continue;
            std::u16string full = folder + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full + u"\\");
            else {
                SetFileAttributesW(W(full.c_str()), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(W(full.c_str()));
            }
        } while (FindNextFileW(h, &data));
        FindClose(h);
    }
    RemoveDirectoryW(W(folder.c_str()));
}

void HandleWaitingMessages() {
    // Only what waits now, with a bound: a window that posted to itself
    // while handling its own message would keep the loop going.
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace test
