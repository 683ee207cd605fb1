#include "kit/syswait.hpp"

#include <windows.h>

#include "rt/callback.hpp"

namespace kit {

void SYSWAIT(double nSeconds) {
    const ULONGLONG end = GetTickCount64() + ULONGLONG(nSeconds > 0 ? nSeconds * 1000 : 0);
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(end - now), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(int(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            rt::rethrow_escaped();
        }
    }
}

} // namespace kit
