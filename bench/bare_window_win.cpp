// The yardstick of the start-up benchmark (bench/first_paint.sh): the least
// a Win32 program does to show a window.  It registers a class, makes and
// shows an overlapped window, paints it once and ends after that first
// WM_PAINT, so that its whole-process time is the floor against which the
// program's own first paint is judged.  It ends as the program does when it
// is timed (PELMORA_TEST_EXIT_AFTER_PAINT): at once, without destroying its
// window, whose destruction waits under Wine on a display without a window
// manager for the window to be withdrawn.
//
// Started with "hold" it makes its window without showing it and waits
// until it is ended: while a program of the session has a window, Wine's
// desktop process stays, so that neither timed run pays for starting it
// again (which of the two did depended on when the last one had gone).
#include <cwchar>

#include "foundation/win32_win.h"

namespace {

LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT client;
            GetClientRect(window, &client);
            FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            EndPaint(window, &paint);
            ExitProcess(0);
        }
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t *commandLine, int show) {
    const bool hold = commandLine && std::wcscmp(commandLine, L"hold") == 0;
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BareWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"BareWindow";
    if (!RegisterClassW(&wc)) return 1;
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"Bare window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    if (hold) {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        return 0;
    }
    ShowWindow(window, show);
    UpdateWindow(window);
    // UpdateWindow has painted, and the paint has ended the process.
    return 1;
}
