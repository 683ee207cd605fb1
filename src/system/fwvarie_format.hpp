// The texts and decisions of fwvarie, over values.
#pragma once
#include <string>
#include <vector>

#include "kit/sys/version.hpp"

namespace fwvarie {

// "6.1, Build 7601 Service Pack 1": the blank before the service pack is always there.
std::string api_version_text(const kit::WinVersion &v);
// Only texts whose first three bytes are above "6.1" are asked of WMI.
bool takes_wmi_road(const std::string &api_text);
// Version, the service pack when not blank, and the caption without "Microsoft " in parentheses.
std::string wmi_version_text(const std::string &version, const std::string &csd, const std::string &caption);
// A "10.0" text that names Windows 11 is made to begin with "11.0".
std::string windows11_rewrite(std::string text);
// The owner name of a Windows XP Mode machine, NULs ignored and in any letter case.
bool is_xpmode_owner(const std::string &owner);
// Terminal services: the Windows folder differs from the shared one, or a remote session, and
// never inside XP Mode.
bool wts_decision(const std::string &windir, const std::string &real_windir, bool remote, bool xpmode);
// NT 4 and earlier: the system folder cut before its last "\system32" (any case), "" without one.
std::string nt_windir_of(const std::string &sysdir);
// One adapter address alone; several sorted, each followed by ";"; none gives "".
std::string netcard_text(std::vector<std::string> ids);

// The notification popup's geometry, in pixels unless said otherwise.
struct TrayRect {
    int top, left, bottom, right;
};
// Just below the bottom of the work area H, at the right edge W: out of sight.
TrayRect tray_start_rect(int W, int H, int nWidth, int nHeight);
// The label in the kit's dialog units of two pixels: the margin's half down, one unit in.
TrayRect tray_label_rect(int nWidth, int nHeight, int nMargin);
// The popup's window text by default: the message before its first CR LF.
std::string tray_caption(const std::string &cMsg);
// What tick k (from 1) of the slide does: move to top, and/or make the popup topmost and give
// the activation back.
struct TrayTick {
    bool move = false;
    int top = 0;
    bool raise = false;
};
TrayTick tray_tick(int k, int nTop, int nHeight);
// The popup's background where its bitmap is missing: a plain light face under the navy text.
inline constexpr unsigned long tray_plain_background = 0x00E1FFFF; // RGB(255, 255, 225)
// Popups whose memory is still held (open, or closed and not yet freed).
int open_trays();

} // namespace fwvarie
