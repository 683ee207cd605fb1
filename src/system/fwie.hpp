// fwie: connectivity, host addresses, opening addresses with the shell, downloads.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "rt/automation.hpp"
#include "rt/frame.hpp"

namespace kit {
class TActiveX;
}

// fwie.cpp: connectivity, addresses, the shell.

// Whether Windows reports an internet connection; the flags it reports go to *nFlags. No value
// (after an alert) when wininet.dll cannot be loaded.
std::optional<bool> INTERNETST(std::uint32_t *nFlags = nullptr, std::uint32_t nReserved = 0, RT_SITE);
// Connected and the host resolves; *cIP gets its dotted address, "0.0.0.0" otherwise. For
// "host:port" and "user@host" the host name alone is looked up.
bool QELINTERNET(const std::string &cHost, std::string *cIP = nullptr, RT_SITE);
// The dotted address of the computer's own name, "0.0.0.0" when it does not resolve.
std::string QELMYIP(RT_SITE);
// Opens a web address (blanks written %20) or a file (by its short name) with the shell.
void QELWEBSITE(const std::string &cUrl, RT_SITE);
// fwie_download.cpp: downloads.

// Downloads cUrl into the temp folder with "wget.exe" from the program's own folder: the length
// the tool reports, 0 when it reports none or cannot run, -1 when an address with "?" left no
// file to rename.
std::int64_t DOWNWGET(const std::string &cUrl, RT_SITE);

// fwie_browser.cpp: the browser window.

namespace fwie {
// Form data for the browser window: a text, whose bytes go as they are (NUL bytes included), or
// a value such as the byte array STRTOBYTEARRAY makes, which goes unchanged. Blank: none.
struct PostData {
    PostData() = default;
    PostData(const char *text) : PostData(std::string(text)) {}
    PostData(const std::string &text);
    PostData(const rt::Variant &v);
    rt::Variant value;
    bool blank = true;
    std::optional<std::string> text; // when it was given as a text
};
// As the call chain shows it: the text given, a byte array as the list of its bytes.
rt::Value to_value(const PostData &p);
} // namespace fwie

// Opens a maximised window showing cUrl in the system's web-browser control, the form data (if
// any) sent with the request as its body. With nTimeOut it waits that many seconds at most for
// the page (plus nExtraWait) and gives the HTML of its body, "" when it had none; without it
// (or for a blank address) it gives no value. The window stays open until the user closes it,
// which bValid can refuse; bOnDone gets the result and the wait's stage.
std::optional<std::string> IENAVIGATE(const std::string &cUrl, const std::string &cTitle = "",
                                      const fwie::PostData &cPostData = {},
                                      std::optional<double> nTimeOut = std::nullopt,
                                      std::optional<double> nExtraWait = std::nullopt,
                                      std::function<bool()> bValid = {},
                                      std::function<void(const std::string &, int)> bOnDone = {}, RT_SITE);
// Prints the page of the control with the print dialog; a failure is ignored.
void ACTIVEPRINT(kit::TActiveX &oActiveX, const rt::Dispatch &oOldOle, RT_SITE);
// The text up to its first NUL byte as a byte array (VT_ARRAY | VT_UI1, lower bound 0); the
// number E_OUTOFMEMORY when the array cannot be made.
rt::Variant STRTOBYTEARRAY(const std::string &cText, RT_SITE);
