/*
 * Shows information and warning boxes with only an OK button, owned by the thread's active window;
 * each returns once it is closed.
 */
#include "kit/msgbox.hpp"

#include <windows.h>

namespace kit {

void MSGINFO(const std::string &text) {
    MessageBoxA(GetActiveWindow(), text.c_str(), "Information", MB_OK | MB_ICONINFORMATION);
}

void MSGALERT(const std::string &text, const std::string &title) {
    MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
}

} // namespace kit
