// The Win32 side of the operating-system object: the fault guard around the
// message loop, the wait pump, stored path names, the music font removal,
// a settings file held by another program and 8-bit conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <stdexcept>

#include "foundation/win32_win.h"
#include "foundation/text_util.h"
#include "platform/op_sys.h"
#include "tests/support/log_capture.h"
#include "tests/test_support.h"

namespace {

// Drives the message loop, the wait pump and the file and font calls against real Windows objects.
// A message posted to a window from MakeWindow reaches GuardedProc, which runs Handle under
// RunGuarded; a fault or exception goes to MessageLoopHandler, is logged, and RunMessageLoop
// returns 0. Messages are posted before the loop is started, because the loop runs on the test's
// own thread and returns only after a fault or a quit. gHandled counts handlers that ran through,
// so tests clear it before they rely on it.
enum : UINT { kFault = WM_APP + 1, kThrow, kCount, kSendFault, kLibraryFault };
int gHandled = 0;

LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kFault: {
            // The address to write to comes with the message, so posting 0 gives a write to
            // address 0. The volatile target keeps the compiler from dropping the store.
            volatile int *nowhere = reinterpret_cast<int *>(wParam);
            *nowhere = 1;
            return 1;
        }
        case kThrow:
            throw std::runtime_error("handler failed");
        case kCount:
            ++gHandled;
            return 0;
        case kSendFault:
            // SendMessageW calls the other window's procedure directly, so a second guard is
            // active inside the first while the fault happens.
            SendMessageW(reinterpret_cast<HWND>(lParam), kFault, 0, 0);
            ++gHandled;  // the send came back normally
            return 0;
        case kLibraryFault: {
            // A fault inside the C library, called by the handler.
            void *(*volatile fill)(void *, int, size_t) = &std::memset;
            // Calling through a volatile pointer forces a real call into the library; the compiler
            // could otherwise expand the fill in place, and the fault would be in the handler's
            // own code.
            fill(nullptr, 0, 64);
            return 0;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A window whose procedure guards its handler as the program's does.
LRESULT CALLBACK GuardedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The value from the second function becomes the result of the window procedure, so neither a
    // fault nor a C++ exception has to travel out through the system's dispatching code.
    return RunGuarded<LRESULT>([&]() { return Handle(hwnd, message, wParam, lParam); },
                               [](const sFaultInfo &info) -> LRESULT { return MessageLoopHandler(info); });
}

HWND MakeWindow() {
    static bool registered = false;
    // A class name can be registered only once in a process, while many tests ask for a window.
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = GuardedProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PelmoraGuardTest";
        RegisterClassW(&wc);
        registered = true;
    }
    return CreateWindowExW(0, L"PelmoraGuardTest", L"", 0, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

}  // namespace

TEST(MessageLoop, AFaultInAHandlerIsReportedOnceAndEndsTheLoopWithZero) {
    test::LogCapture log("loop_fault");
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    PostMessageW(window, kFault, 0, 0);
    PostMessageW(window, kFault, 0, 0);  // never reached: the loop ends first
    EXPECT_EQ(test::OpSys().RunMessageLoop(nullptr), 0);
    std::string text = log.Text();
    EXPECT_EQ(test::Occurrences(text, "Exception address: 0x"), 1u) << text;
    EXPECT_EQ(test::Occurrences(text, "Error in OpSys: Access Violation"), 1u) << text;
    EXPECT_NE(text.find(" Data = 0x1, 0x0"), std::string::npos) << text;  // a write to address 0

    // The loop runs again afterwards, and the quit code comes through.
    MSG stale;
    // The second fault message is still queued. It is taken out without being dispatched, or it
    // would end the next loop with 0 before the quit code is seen.
    while (PeekMessageW(&stale, window, 0, 0, PM_REMOVE)) {
    }
    PostMessageW(window, kCount, 0, 0);
    // Windows hands out the quit only when no posted messages are left, so the counted message is
    // handled first although the loop is not yet running.
    PostQuitMessage(7);
    gHandled = 0;
    EXPECT_EQ(test::OpSys().RunMessageLoop(nullptr), 7);
    EXPECT_EQ(gHandled, 1);
    DestroyWindow(window);
}

TEST(MessageLoop, ACppExceptionInAHandlerEndsTheLoopAsAnUnknownException) {
    test::LogCapture log("loop_throw");
    HWND window = MakeWindow();
    PostMessageW(window, kThrow, 0, 0);
    EXPECT_EQ(test::OpSys().RunMessageLoop(nullptr), 0);
    EXPECT_NE(log.Text().find("Error in OpSys: Unknown exception"), std::string::npos) << log.Text();
    DestroyWindow(window);
}

TEST(MessageLoop, AFaultInsideANestedSendIsTakenBackToTheInnerHandler) {
    test::LogCapture log("loop_nested");
    HWND outer = MakeWindow();
    HWND inner = MakeWindow();
    gHandled = 0;
    PostMessageW(outer, kSendFault, 0, reinterpret_cast<LPARAM>(inner));
    EXPECT_EQ(test::OpSys().RunMessageLoop(nullptr), 0);
    // The count shows that the outer handler went on after its send returned, so the fault was
    // caught at the inner window. The loop still ends with 0.
    EXPECT_EQ(gHandled, 1);
    EXPECT_EQ(test::Occurrences(log.Text(), "Error in OpSys: Access Violation"), 1u);
    // Each guard entered must also have been left; a depth above 0 would mean that a level stayed
    // behind after the fault.
    EXPECT_EQ(FaultRescueDepth(), 0);
    DestroyWindow(outer);
    DestroyWindow(inner);
}

TEST(MessageLoop, AFaultInsideALibraryCallEndsTheLoopToo) {
    test::LogCapture log("loop_library");
    HWND window = MakeWindow();
    PostMessageW(window, kLibraryFault, 0, 0);
    EXPECT_EQ(test::OpSys().RunMessageLoop(nullptr), 0);
    // Only the common start of the report is looked for, so the kind of fault raised inside the
    // library is left open.
    EXPECT_EQ(test::Occurrences(log.Text(), "Error in OpSys: "), 1u) << log.Text();
    EXPECT_EQ(FaultRescueDepth(), 0);
    DestroyWindow(window);
}

TEST(WaitPump, ShortWaitsSpinLongOnesDispatchAndAQuitIsKept) {
    HWND window = MakeWindow();
    DWORD start = GetTickCount();
    EXPECT_EQ(test::OpSys().Wait(0), RC_OK);
    gHandled = 0;
    PostMessageW(window, kCount, 0, 0);
    start = GetTickCount();
    // A wait of 50 ms still counts as short, one of 80 ms as long. The message posted above
    // therefore stays queued through this call and is handled by the next one.
    EXPECT_EQ(test::OpSys().Wait(50), RC_OK);
    // Only the lower bound is tested, since a busy machine may take longer.
    EXPECT_GE(GetTickCount() - start, 50u);
    EXPECT_EQ(gHandled, 0);  // spinning dispatches nothing
    EXPECT_EQ(test::OpSys().Wait(80), RC_OK);
    EXPECT_EQ(gHandled, 1);
    // A quit request taken by the pump reaches the main loop afterwards.
    PostQuitMessage(3);
    EXPECT_EQ(test::OpSys().Wait(60), RC_OK);
    // A quit message is gone from the queue once it has been fetched. If the pump did not pass it
    // on, this loop would find nothing to end it and would not return.
    EXPECT_EQ(test::OpSys().RunMessageLoop(nullptr), 3);
    DestroyWindow(window);
}

TEST(StoredPathName, TheDiskSpellingOfEachComponent) {
    std::u16string root = test::MakeTempFolder("stored");
    CreateDirectoryW(W((root + u"Music").c_str()), nullptr);
    test::WriteFileBytes(root + u"Music\\Song.pmr", "x");
    // Only the part below the temporary folder is misspelled, so the expected results can reuse
    // root as it stands.
    std::u16string lower = root + u"music\\song.pmr";
    EXPECT_EQ(std::u16string(test::OpSys().GetStoredPathName(lower.c_str())), root + u"Music\\Song.pmr");
    std::u16string quoted = u"\"" + lower + u"\"";
    EXPECT_EQ(std::u16string(test::OpSys().GetStoredPathName(quoted.c_str())), root + u"Music\\Song.pmr");
    std::u16string folder = root + u"music\\";
    EXPECT_EQ(std::u16string(test::OpSys().GetStoredPathName(folder.c_str())), root + u"Music\\");
    // The folder exists and gets its disk spelling; the last component does not exist and keeps
    // the spelling it was given.
    std::u16string missing = root + u"music\\New.pmr";
    EXPECT_EQ(std::u16string(test::OpSys().GetStoredPathName(missing.c_str())), root + u"Music\\New.pmr");
    // A bare file name is not extended to a full path, and a drive root has no component to look
    // up, so both come back unchanged.
    EXPECT_EQ(std::u16string(test::OpSys().GetStoredPathName(u"x.pmr")), u"x.pmr");
    EXPECT_EQ(std::u16string(test::OpSys().GetStoredPathName(u"c:\\")), u"c:\\");
}

TEST(MusicFont, ExactlyThePathThatWasAddedIsRemoved) {
    std::u16string source = test::SourcePath("resources/pelmora_5a.ttf");
    std::u16string path = test::MakeTempFolder("font") + u"pelmora_5a.ttf";
    // The font is added from a copy in a folder of its own, so that removal by path concerns this
    // entry alone.
    ASSERT_TRUE(CopyFileW(W(source.c_str()), W(path.c_str()), FALSE));
    ASSERT_GT(AddFontResourceW(W(path.c_str())), 0);
    // This only tells the object which path to remove later; the adding was done by the test
    // itself.
    test::OpSys().SetAddedFontFile(path.c_str());
    EXPECT_EQ(test::OpSys().RemoveAddedFontFile(), RC_OK);
    EXPECT_FALSE(RemoveFontResourceW(W(path.c_str())));  // it is gone already
    EXPECT_EQ(test::OpSys().GetAddedFontFile(), u"");
    EXPECT_EQ(test::OpSys().RemoveAddedFontFile(), RC_OK);  // nothing added, nothing removed
}

TEST(SettingsSetup, AFileHeldByAnotherProgramIsNeitherReadNorReplaced) {
    std::u16string data = test::MakeTempFolder("settings_locked");
    std::u16string path = data + u"PelmoraSetup.ini";
    // The length is given because the text contains zero bytes: 2 for the byte order mark and 11
    // characters of 2 bytes make 24. The digit is written as \x35 because a plain 5 after \0 would
    // be read as part of the octal escape.
    std::string original("\xFF\xFEL\0a\0n\0g\0u\0a\0g\0e\0=\0\x35\0\n\0", 24);
    test::WriteFileBytes(path, original);
    cOpSysBase *saved = gOpSys;
    {
        cOpSysVirtual run(nullptr, nullptr, u"");
        run.SetDataFolderForTest(data);
        run.SetScriptedBoxAnswer(1);
        run.SetErrorMode(2);
        // A share mode of 0 refuses any other opening of the file until the handle is closed.
        HANDLE held = CreateFileW(W(path.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        // The setup still answers RC_OK, so the program can start; that the file could not be read
        // is told only by SettingsUnreadable.
        EXPECT_EQ(run.SetupIniFileInDataFolder(u"PelmoraSetup.ini"), RC_OK);
        EXPECT_TRUE(run.SettingsUnreadable());
        CloseHandle(held);  // writable again: a save would now replace it
        run.AddRecentFile(u"C:\\x.pmr", 4);
        run.Shutdown();
    }
    gOpSys = saved;
    // Compared byte by byte after the new recent file and the shutdown, the two steps after which
    // a save would show.
    EXPECT_EQ(test::ReadFileBytes(path), original);
}

// Runs only where the ANSI code page is a double-byte one (the "gui" test
// list starts the tests once more with a Japanese character type).
TEST(AnsiConversion, TextsLongerInTheCodePageAreConvertedWhole) {
    if (GetACP() != 932) GTEST_SKIP() << "ANSI code page " << GetACP();
    const char16_t text[] = u"\u65e5\u672c\u8a9e a";  // three double-byte characters
    const char *ansi = test::OpSys().ToAnsiText(text);
    // Three characters of 2 bytes, a space and a letter make 8 bytes from 5 characters. A buffer
    // counted at one byte per character would cut the text.
    EXPECT_EQ(std::strlen(ansi), 8u);
    EXPECT_EQ(std::u16string(test::OpSys().ToWideText(ansi)), text);
}

