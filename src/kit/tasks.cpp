#include "kit/tasks.hpp"

#include "kit/caption_list.hpp"

namespace kit {

std::string window_caption(HWND h) {
    char buf[512];
    int n = GetWindowTextA(h, buf, sizeof buf);
    if (n < int(sizeof buf) - 1)
        return std::string(buf, n > 0 ? n : 0);
    int len = GetWindowTextLengthA(h);
    std::string s(size_t(len) + 1, '\0');
    n = GetWindowTextA(h, s.data(), len + 1);
    s.resize(n > 0 ? size_t(n) : 0);
    return s;
}

void for_each_top_window(const std::function<bool(HWND, const std::string &)> &visit) {
    // From the top of the Z order: the thread's active window may be gone (a target took the
    // foreground) and the walk must not depend on it.
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (!visit(h, window_caption(h)))
            return;
}

std::vector<std::string> GETTASKS() {
    CaptionList list;
    for_each_top_window([&](HWND, const std::string &c) {
        list.add(c);
        return true;
    });
    return list.items();
}

HWND FINDWINDOW(const char *cls, const std::string &caption) { return FindWindowA(cls, caption.c_str()); }

LRESULT SENDMESSAGE(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, unsigned timeout_ms) {
    if (!hWnd || !IsWindow(hWnd))
        return 0;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(hWnd, msg, wp, lp, SMTO_NORMAL | SMTO_ABORTIFHUNG, timeout_ms, &result))
        return 0;
    return LRESULT(result);
}

} // namespace kit
