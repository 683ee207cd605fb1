// Top-level windows: the caption list, the search by caption, the close request.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include <windows.h>

namespace kit {

// The whole caption of a window, "" when it has none.
std::string window_caption(HWND h);
// Visits every top-level window in Z order from the top, hidden ones included, until the
// visitor returns false.
void for_each_top_window(const std::function<bool(HWND, const std::string &)> &visit);
// The caption list: the captions in Z order, each only when no caption listed before begins with it.
std::vector<std::string> GETTASKS();
// The first top-level window whose caption equals caption, without regard to case; 0 when none.
HWND FINDWINDOW(const char *cls, const std::string &caption);
// A message sent synchronously to hWnd, given up when its thread is hung or after timeout_ms;
// nothing is sent and 0 is returned when hWnd is not a window.
LRESULT SENDMESSAGE(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, unsigned timeout_ms);

} // namespace kit
