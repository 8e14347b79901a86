#pragma once
// What the Win32 back end's tests share: a window class of their own and the message pump that
// lets Wine deliver painting and input to the test's windows.
#include <windows.h>

// Dispatches every message waiting for this thread's windows.
inline void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Registers a window class named `name` whose messages go to `procedure`; its lpszClassName and
// hInstance are what CreateWindowExW takes. lpszClassName is null when the registration failed.
inline WNDCLASSW registerTestWindowClass(WNDPROC procedure, const wchar_t* name) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name;
    if (RegisterClassW(&windowClass) == 0) windowClass.lpszClassName = nullptr;
    return windowClass;
}
