#include "kit/ui/pump.hpp"

#include <optional>

#include "kit/ui/running.hpp"
#include "rt/callback.hpp"

namespace kit {

namespace {

// Messages are taken and dispatched in UTF-16: a character typed into a Unicode field keeps its
// value, and the system hands an ANSI window the same messages as before.
void dispatch(MSG &msg, HWND dialog) {
    if (!dialog || !IsWindow(dialog) || !IsDialogMessageW(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    rt::rethrow_escaped();
}

// The one loop. keep_quit: the quit message's code is handed back instead of posted again.
WaitEnd serve(const Wait &w, int *keep_quit) {
    const ULONGLONG start = GetTickCount64();
    std::optional<int> quit;
    auto finish = [&](WaitEnd how) {
        if (quit && !keep_quit)
            PostQuitMessage(*quit);
        return how;
    };
    for (;;) {
        if (w.until && w.until())
            return finish(WaitEnd::done);
        MSG msg;
        // PeekMessage also runs the messages sent from other threads: ask again after it.
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT) {
                dispatch(msg, w.dialog);
                continue;
            }
            quit = int(msg.wParam);
            if (keep_quit) {
                *keep_quit = *quit;
                return WaitEnd::quit;
            }
            if (!w.through_quit)
                return finish(WaitEnd::quit);
            continue;
        }
        if (w.until && w.until())
            return finish(WaitEnd::done);
        DWORD left = INFINITE;
        if (w.timeout_ms != INFINITE) {
            ULONGLONG spent = GetTickCount64() - start;
            if (spent >= w.timeout_ms)
                return finish(WaitEnd::timeout);
            left = DWORD(w.timeout_ms - spent);
        }
        DWORD n = DWORD(w.handles.size());
        DWORD r = MsgWaitForMultipleObjectsEx(n, n ? w.handles.data() : nullptr, left, QS_ALLINPUT,
                                              MWMO_INPUTAVAILABLE);
        if (r < WAIT_OBJECT_0 + n)
            return finish(WaitEnd::signalled);
        if (r == WAIT_FAILED)
            return finish(WaitEnd::failed);
    }
}

} // namespace

WaitEnd wait(const Wait &w) { return serve(w, nullptr); }

void drain_messages() {
    Wait w;
    w.timeout_ms = 0;
    wait(w);
}

int message_loop() {
    LoopScope running;
    int code = 0;
    serve({}, &code);
    return code;
}

bool modal_loop(HWND dialog, const bool &ended) {
    LoopScope running;
    Wait w;
    w.until = [&] { return ended; };
    w.dialog = dialog;
    return wait(w) != WaitEnd::quit;
}

} // namespace kit
