#include "kit/ui/tasks.hpp"

#include "kit/ui/caption_list.hpp"
#include "rt/callback.hpp"
#include "rt/grown.hpp"
#include "rt/wide.hpp"

namespace kit {

// The window may be ours: it answers the reading of its caption here.
std::wstring window_caption_w(HWND h, rt::Site rt_site) {
    RT_FRAME("GETWINDOWTEXT");
    // The read cuts a caption short without saying so: one that fills the buffer is asked its length.
    return rt::read_grown<wchar_t>(
        [&](wchar_t *b, size_t size) {
            int n = RT_CALL(GetWindowTextW(h, b, int(size)));
            return n + 1 < int(size) ? size_t(n > 0 ? n : 0) : size_t(GetWindowTextLengthW(h)) + 2;
        },
        512);
}

// The ANSI form of the caption as the window holds it: the system's own ANSI reading would put
// a look-alike for a character the code page lacks.
std::string window_caption(HWND h, rt::Site rt_site) { return rt::ansi_of(window_caption_w(h, rt_site)); }

namespace {

// A caption read is proof enough that the window was there. For "" the read's error code tells
// a window gone from an empty caption (a kill reads every closed window once more); only
// another error needs the question.
template <class S> std::optional<S> if_alive(HWND h, S c) {
    if (c.empty()) {
        DWORD e = GetLastError();
        if (e == ERROR_INVALID_WINDOW_HANDLE || (e != ERROR_SUCCESS && !IsWindow(h)))
            return std::nullopt;
    }
    return c;
}

} // namespace

std::optional<std::wstring> live_caption_w(HWND h, rt::Site rt_site) {
    SetLastError(ERROR_SUCCESS);
    return if_alive(h, window_caption_w(h, rt_site));
}

namespace {
BOOL CALLBACK collect_window(HWND h, LPARAM list) {
    BOOL go = FALSE;
    rt::callback_boundary([&] {
        reinterpret_cast<std::vector<HWND> *>(list)->push_back(h);
        go = TRUE;
    });
    return go;
}
} // namespace

std::vector<HWND> own_top_windows() {
    std::vector<HWND> list;
    EnumThreadWindows(GetCurrentThreadId(), collect_window, reinterpret_cast<LPARAM>(&list));
    return list;
}

std::vector<HWND> top_windows() {
    // EnumWindows lists the handles first and only then calls back. The walk from GetTopWindow
    // with GW_HWNDNEXT ends early when the window it stands on is destroyed.
    std::vector<HWND> list;
    list.reserve(256);
    EnumWindows(collect_window, reinterpret_cast<LPARAM>(&list));
    return list;
}

namespace {
// One walk of the windows, the caption list's rule applied to each caption in the form shown.
template <class List, class Shown> List caption_list(Shown shown) {
    List list;
    for (HWND h : top_windows())
        if (auto c = live_caption_w(h))
            list.add(shown(*c));
    return list;
}
} // namespace

std::vector<std::string> GETTASKS(rt::Site rt_site) {
    RT_FRAME("GETTASKS");
    return caption_list<CaptionList>([](const std::wstring &c) { return rt::ansi_of(c); }).items();
}

std::vector<std::wstring> wide_tasks(rt::Site rt_site) {
    RT_FRAME("GETTASKS");
    return caption_list<WideCaptionList>([](const std::wstring &c) { return c; }).items();
}

SendOutcome SENDMESSAGE(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, unsigned timeout_ms, LRESULT *result,
                        rt::Site rt_site) {
    RT_FRAME("SENDMESSAGE", msg, timeout_ms);
    if (!hWnd)
        return SendOutcome::not_a_window;
    DWORD_PTR r = 0;
    if (RT_CALL(SendMessageTimeoutA(hWnd, msg, wp, lp, SMTO_NORMAL | SMTO_ABORTIFHUNG, timeout_ms, &r))) {
        if (result)
            *result = LRESULT(r);
        return SendOutcome::answered;
    }
    // Asked only after a failure: the question costs a call to the system.
    return IsWindow(hWnd) ? SendOutcome::unanswered : SendOutcome::not_a_window;
}

} // namespace kit
