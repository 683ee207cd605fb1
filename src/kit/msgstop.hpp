// The stop box, owned by the thread's active window like the kit's other message boxes.
#pragma once
#include <string>

namespace kit {

void MSGSTOP(const std::string &text, const std::string &title = "Stop");

} // namespace kit
