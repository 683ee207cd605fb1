// Message boxes and the one-line prompt, owned by the thread's active window so that none
// opens behind the window the user works in.
#pragma once
#include <string>
#include "rt/frame.hpp"

namespace kit {

void MSGINFO(const std::string &text, const std::string &title = "Information", RT_SITE);
// True when the information box of text fits inside the work area.
bool fits_info_box(const std::string &text);
void MSGSTOP(const std::string &text, const std::string &title = "Stop", RT_SITE);
void MSGALERT(const std::string &text, const std::string &title = "Alert", RT_SITE);
// A modal prompt centred on the screen: the label, an edit field holding var (as many
// characters as var has), a 20 x 20 picture of the bitmap resource, "&Ok" (the default) and
// "&Cancel". True, with the edited text stored back into var, only on "&Ok".
bool MSGGET(const std::string &title, const std::string &label, std::string &var,
            const std::string &bitmap_res = "", RT_SITE);
// The same over a UTF-16 text: what the user types keeps every character.
bool MSGGET(const std::string &title, const std::string &label, std::wstring &var,
            const std::string &bitmap_res = "", RT_SITE);

} // namespace kit
