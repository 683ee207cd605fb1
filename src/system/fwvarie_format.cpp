/*
 * Turns values that callers gather (Windows version data, adapter IDs, work-area sizes, tick
 * counts) into texts and decisions, with no system calls here.
 */
#include "system/fwvarie_format.hpp"

#include <cstdlib>

#include <algorithm>

#include "rt/text.hpp"

namespace fwvarie {

std::string api_version_text(const kit::WinVersion &v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor) + ", Build " + std::to_string(v.build) +
           " " + v.csd;
}

// A plain byte comparison: "6.1, Build 7601" stays on the API road, "6.2, Build 9200" takes WMI.
bool takes_wmi_road(const std::string &api_text) { return std::string_view(api_text).substr(0, 3) > "6.1"; }

std::string wmi_version_text(const std::string &version, const std::string &csd, const std::string &caption) {
    std::string cap = caption;
    const std::string ms = "Microsoft ";
    // Each search starts again from the front, so every occurrence goes.
    for (size_t p; (p = cap.find(ms)) != std::string::npos;)
        cap.erase(p, ms.size());
    std::string text = version;
    if (!rt::is_blank(csd))
        text += " " + csd;
    return text + " (" + cap + ")";
}

std::string windows11_rewrite(std::string text) {
    // Overwriting the second character turns "10.0.22000 ..." into "11.0.22000 ...".
    if (rt::begins_with(text, "10.0") && text.find("Windows 11") != std::string::npos)
        text[1] = '1';
    return text;
}

bool is_xpmode_owner(const std::string &owner) {
    std::string s;
    for (char c : owner)
        if (c != '\0')
            s += c;
    return rt::upper(s) == "WINDOWS XP MODE";
}

bool wts_decision(const std::string &windir, const std::string &real_windir, bool remote, bool xpmode) {
    // An empty shared folder never counts as a difference; otherwise the test is a prefix match.
    bool differs = !real_windir.empty() && !rt::begins_with(windir, real_windir);
    return (differs || remote) && !xpmode;
}

std::string nt_windir_of(const std::string &sysdir) {
    std::string lower = sysdir;
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    // The search runs on a lowered copy of equal length, so the cut keeps the original case:
    // "C:\WINNT\System32" gives "C:\WINNT".
    size_t p = lower.rfind("\\system32");
    return p == std::string::npos ? "" : sysdir.substr(0, p);
}

std::string netcard_text(std::vector<std::string> ids) {
    if (ids.size() == 1)
        return ids[0];
    std::sort(ids.begin(), ids.end());
    std::string s;
    for (auto &id : ids)
        s += id + ";";
    return s;
}

TrayRect tray_start_rect(int W, int H, int nWidth, int nHeight) {
    // Example: W 1920, H 1040, 300 by 150 gives top 1040, left 1615, bottom 1188, right 1913.
    return {H, W - nWidth - 5, H + nHeight - 2, W - 7};
}

TrayRect tray_label_rect(int nWidth, int nHeight, int nMargin) {
    int top = nMargin / 2, left = 1;
    // With the defaults 300, 150, 50: top 25, left 1, bottom 73, right 149.
    return {top, left, top + (nHeight - nMargin) / 2 - 2, left + nWidth / 2 - 2};
}

std::string tray_caption(const std::string &cMsg) { return cMsg.substr(0, cMsg.find("\r\n")); }

// The popup rises 10 pixels a tick until its top reaches nTop; the tick that completes the
// rise (within 10 pixels of it) lifts it into the topmost band.
TrayTick tray_tick(int k, int nTop, int nHeight) {
    TrayTick t;
    // With nTop 890 and nHeight 150, tick 1 moves to 1030 and tick 15 to 890, and tick 15 raises;
    // with nHeight 155, ticks 15 and 16 both raise.
    int risen = k * 10;
    if (risen <= nHeight) {
        t.move = true;
        t.top = nTop + nHeight - risen;
    }
    t.raise = std::abs(risen - nHeight) < 10;
    return t;
}

} // namespace fwvarie
