// The compose window of the SMTP road: recipients with their copy markers, subject, body and
// attachments edited in the caller's own lists, sent through QELSMTPSEND.
#pragma once
#include <windows.h>
#include <functional>
#include <memory>
#include <string>

#include "mail/fwmail_addr.hpp"
#include "mail/fwmail_format.hpp"
#include "rt/frame.hpp"

namespace kit {
class TGrid;
class TMenu;
} // namespace kit

namespace fwmail {

// Shows the window over the caller's lists (prepared for editing) and returns once it has
// closed, which it does only when bValid answers true.
void compose_window(std::string cSubject, std::string cBody, MailRows &aTo, MailRows &aFiles,
                    const SmtpSetup &aSmtp, const std::string &cMailer, const std::function<bool()> &bValid,
                    bool lLogFile);

// Layout and looks of the window.
inline constexpr COLORREF compose_back = RGB(174, 251, 249);
inline constexpr COLORREF compose_gradient_to = RGB(83, 83, 255);
inline constexpr COLORREF grid_sel_text = RGB(173, 183, 4);
inline constexpr COLORREF grid_sel_back = RGB(250, 247, 107);
inline constexpr size_t subject_room = 200;
inline constexpr size_t body_room = 5000;

} // namespace fwmail

// The right-click menu of a grid of the compose window, for its column oCol; lFiles: the
// attachments grid.
std::shared_ptr<kit::TMenu> BRWMENU(kit::TGrid &oBrw, int oCol, bool lFiles, RT_SITE);
// Insert (45) adds a row, Delete (46) removes the current one; other keys do nothing.
void BRWROW(int nKey, kit::TGrid &oBrw, bool lFiles, RT_SITE);
