// Message boxes, owned by the thread's active window.
#pragma once
#include <string>

namespace kit {

void MSGINFO(const std::string &text);
void MSGALERT(const std::string &text, const std::string &title = "Alert");

} // namespace kit
