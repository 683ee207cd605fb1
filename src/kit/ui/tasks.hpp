// Top-level windows: the snapshot in Z order, the caption list, the close request.
#pragma once
#include <windows.h>
#include <optional>
#include <string>
#include <vector>

#include "rt/frame.hpp"

namespace kit {

// The whole caption of a window, "" when it has none.
std::string window_caption(HWND h, RT_SITE);
// The same as the window holds it (UTF-16).
std::wstring window_caption_w(HWND h, RT_SITE);
// The caption of a window that still exists, as the window holds it (UTF-16); nothing once it has
// been destroyed.
std::optional<std::wstring> live_caption_w(HWND h, RT_SITE);
// The top-level windows of the running program (its one thread): its main window, its dialogs.
std::vector<HWND> own_top_windows();
// The top-level windows in Z order from the top, hidden ones included, as one snapshot taken
// before anyone looks at them: windows that come and go meanwhile cannot cut the list short.
std::vector<HWND> top_windows();
// The caption list: the captions in Z order (their ANSI form), each only when no caption listed
// before begins with it.
std::vector<std::string> GETTASKS(RT_SITE);
// The caption list over the captions as the windows hold them (UTF-16).
std::vector<std::wstring> wide_tasks(RT_SITE);

enum class SendOutcome {
    answered,    // the window procedure handled it
    unanswered,  // its thread is hung, or it was still busy with it after the time-out
    not_a_window // nothing was sent
};
// A message sent synchronously to hWnd, given up when its thread is hung or after timeout_ms.
SendOutcome SENDMESSAGE(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, unsigned timeout_ms,
                        LRESULT *result = nullptr, RT_SITE);

} // namespace kit
