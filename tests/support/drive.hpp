// Drives another program's dialogs from outside: finds windows, reads and sets texts, clicks.
// Every message to the other program is posted or sent with a time-out, so that a program that
// waits in a modal loop never holds the driver.
#pragma once
#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "proc.hpp"

namespace drive {

constexpr UINT send_ms = 5000;

inline std::string text(HWND h) {
    DWORD_PTR n = 0;
    if (!SendMessageTimeoutA(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, send_ms, &n))
        return "";
    std::string s(size_t(n) + 1, '\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutA(h, WM_GETTEXT, WPARAM(s.size()), LPARAM(s.data()), SMTO_ABORTIFHUNG, send_ms, &got);
    s.resize(size_t(got));
    return s;
}

inline void set_text(HWND h, const std::string &s) {
    DWORD_PTR r;
    SendMessageTimeoutA(h, WM_SETTEXT, 0, LPARAM(s.c_str()), SMTO_ABORTIFHUNG, send_ms, &r);
}

inline void set_text(HWND h, const std::wstring &s) {
    DWORD_PTR r;
    SendMessageTimeoutW(h, WM_SETTEXT, 0, LPARAM(s.c_str()), SMTO_ABORTIFHUNG, send_ms, &r);
}

inline std::wstring wide_text(HWND h) {
    DWORD_PTR n = 0;
    if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, send_ms, &n))
        return L"";
    std::wstring s(size_t(n) + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(h, WM_GETTEXT, WPARAM(s.size()), LPARAM(s.data()), SMTO_ABORTIFHUNG, send_ms, &got);
    s.resize(size_t(got));
    return s;
}

// Types s into a field as the keyboard does: one character message per character, through the
// program's message queue.
inline void type(HWND h, const std::wstring &s) {
    for (wchar_t c : s)
        PostMessageW(h, WM_CHAR, WPARAM(c), 1);
}

inline std::string class_of(HWND h) {
    char c[256] = "";
    GetClassNameA(h, c, sizeof c);
    return c;
}

inline DWORD pid_of(HWND h) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    return pid;
}

// The visible top-level windows of process pid (any process when 0), in Z order from the top.
inline std::vector<HWND> top_windows(DWORD pid = 0) {
    std::vector<HWND> out;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h) && (!pid || pid_of(h) == pid))
            out.push_back(h);
    return out;
}

// The visible dialog (class #32770) of pid with exactly this caption; nullptr when none.
inline HWND find_dialog(const std::string &caption, DWORD pid = 0) {
    for (HWND h : top_windows(pid))
        if (class_of(h) == "#32770" && text(h) == caption)
            return h;
    return nullptr;
}

template <class F> bool wait_for(F pred, int ms = 15000) { return testsupport::wait_until(pred, ms); }

inline HWND wait_dialog(const std::string &caption, DWORD pid = 0, int ms = 15000) {
    HWND found = nullptr;
    wait_for([&] { return (found = find_dialog(caption, pid)) != nullptr; }, ms);
    return found;
}

inline std::vector<HWND> children(HWND parent) {
    std::vector<HWND> out;
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        out.push_back(h);
    return out;
}

// The child of class cls ("Button", "Edit", "Static") with this text; nullptr when none.
inline HWND child(HWND parent, const char *cls, const std::string &caption) {
    for (HWND h : children(parent))
        if (_stricmp(class_of(h).c_str(), cls) == 0 && text(h) == caption)
            return h;
    return nullptr;
}

inline HWND first_child(HWND parent, const char *cls) {
    for (HWND h : children(parent))
        if (_stricmp(class_of(h).c_str(), cls) == 0)
            return h;
    return nullptr;
}

// Posted: the click's action runs in the other program's loop while the driver goes on.
inline bool click(HWND button) { return button && PostMessageA(button, BM_CLICK, 0, 0); }
inline bool click(HWND parent, const std::string &caption) { return click(child(parent, "Button", caption)); }

inline void press_escape(HWND dlg) {
    HWND target = dlg;
    GUITHREADINFO gi{};
    gi.cbSize = sizeof gi;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(dlg, nullptr), &gi) && gi.hwndFocus)
        target = gi.hwndFocus;
    PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageA(target, WM_KEYUP, VK_ESCAPE, 0xC0000001);
}

// True when a lies above b in the Z order.
inline bool above(HWND a, HWND b) {
    for (HWND h = GetWindow(a, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT))
        if (h == b)
            return true;
    return false;
}

// The text of a message box.
inline std::string box_text(HWND box) { return text(GetDlgItem(box, 0xFFFF)); }

// The file-name field of the system's open and save dialogs.
inline HWND file_name_field(HWND dlg) {
    HWND h = GetDlgItem(dlg, 0x47C); // the combo box of the explorer-style dialog
    if (h) {
        if (HWND edit = first_child(h, "Edit"))
            return edit;
        return h;
    }
    return GetDlgItem(dlg, 0x480);
}

// Fills in the file name (unless empty) and presses the dialog's Ok button.
inline void answer_file_dialog(HWND dlg, const std::string &path) {
    if (!path.empty())
        set_text(file_name_field(dlg), path);
    click(GetDlgItem(dlg, IDOK));
}
inline void answer_file_dialog(HWND dlg, const std::wstring &path) {
    set_text(file_name_field(dlg), path);
    click(GetDlgItem(dlg, IDOK));
}

// Wine's prefix has Notepad's "txtfile" class but, unlike Windows, does not map ".txt" to it: map
// it, so that opening a list file starts Notepad as it does on Windows.
inline void map_txt_to_notepad() {
    HKEY k;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, ".txt", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) ==
        ERROR_SUCCESS) {
        RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>("txtfile"), 8);
        RegCloseKey(k);
    }
}

// A file type registered for a test (text values of its key under HKEY_CLASSES_ROOT, "" for the
// key's own value), removed with the object.
class FileType {
public:
    FileType(const std::string &ext, std::initializer_list<std::pair<const char *, const char *>> values)
        : ext_(ext) {
        HKEY k;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, ext.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                            nullptr) != ERROR_SUCCESS)
            return;
        for (auto &[name, value] : values)
            RegSetValueExA(k, *name ? name : nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(value),
                           DWORD(std::strlen(value) + 1));
        RegCloseKey(k);
    }
    ~FileType() { RegDeleteKeyA(HKEY_CLASSES_ROOT, ext_.c_str()); }
    FileType(const FileType &) = delete;
    FileType &operator=(const FileType &) = delete;

private:
    std::string ext_;
};

} // namespace drive
