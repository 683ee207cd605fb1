// Message boxes and the one-line prompt, owned by the thread's active window so that none
// opens behind the window the user works in.
#pragma once
#include <windows.h>
#include <optional>
#include <string>

#include "rt/frame.hpp"

namespace kit {

void MSGINFO(const std::string &text, const std::string &title = "Information", RT_SITE);
// The same over a UTF-16 text, shown as it is; the title is the program's own (ANSI) text.
void MSGINFO(const std::wstring &text, const std::string &title = "Information", RT_SITE);
void MSGSTOP(const std::string &text, const std::string &title = "Stop", RT_SITE);
void MSGALERT(const std::string &text, const std::string &title = "Alert", RT_SITE);
void MSGALERT(const std::wstring &text, const std::string &title = "Alert", RT_SITE);

// The information box of a text as the system lays it out.
struct BoxLayout {
    RECT box{};      // where it stands on the screen
    SIZE field{};    // its text field
    RECT work{};     // the work area of its monitor
    LOGFONTW font{}; // the font its text is written in
    bool inside() const {
        return box.left >= work.left && box.top >= work.top && box.right <= work.right &&
               box.bottom <= work.bottom;
    }
};
// Measured on a trial box, owned as MSGINFO's is, that is ended before it is ever shown; nothing
// when no box could be made.
std::optional<BoxLayout> info_box_layout(const std::wstring &text, const std::string &title = "Information");
// The height of one row of text in font, as a box lays its text out.
long row_height(const LOGFONTW &font);
// text, or its beginning followed by "...", so that lead and it take at most width pixels on one
// row in font. The cut never parts a character from its accents or a surrogate pair.
std::wstring ellipsized(const LOGFONTW &font, const std::wstring &lead, const std::wstring &text, long width);
// A modal prompt centred on the screen: the label, an edit field holding var (as many
// characters as var has), a 20 x 20 picture of the bitmap resource, "&Ok" (the default) and
// "&Cancel". True, with the edited text stored back into var, only on "&Ok".
bool MSGGET(const std::string &title, const std::string &label, std::string &var,
            const std::string &bitmap_res = "", RT_SITE);
// The same over a UTF-16 text: what the user types keeps every character.
bool MSGGET(const std::string &title, const std::string &label, std::wstring &var,
            const std::string &bitmap_res = "", RT_SITE);

} // namespace kit
