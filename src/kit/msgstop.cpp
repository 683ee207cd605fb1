/*
 * Shows a stop box with only an OK button and returns once it is closed.
 */
#include "kit/msgstop.hpp"

#include <windows.h>

namespace kit {

void MSGSTOP(const std::string &text, const std::string &title) {
    MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP);
}

} // namespace kit
