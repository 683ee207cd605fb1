// The texts and decisions of fwie, over values.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fwie {

// The host name of "user@host:port" forms: after the last "@", before the first ":".
std::string host_of(const std::string &host);
// A text whose first four characters are "http" in any case.
bool is_web_address(const std::string &text);
// Every blank written as "%20".
std::string web_address(const std::string &url);
// An address that can go on a command line: no double quote, no control character.
bool address_ok(const std::string &url);
// One argument of a command line, quoted so that the C runtime's splitting gives it back
// unchanged, whatever it holds.
std::string command_line_arg(const std::string &arg);
// The download tool's command line: its path and the address quoted.
std::string wget_command_line(const std::string &tool, const std::string &url);
// For an address with "?": the name the download gets once its "@" form is renamed (the part
// before the "?", after the last "/" before it); "" when that is no plain file name. Absent for
// an address without "?".
std::optional<std::string> renamed_local_name(const std::string &url);
// The leading number after the first "Length:" of the tool's log, 0 without one; a number past
// the 64-bit range gives that range's end.
std::int64_t wget_length(const std::string &log);

// The browser window's connection test: the host of an address that begins with "http://"
// (exactly so), up to the next "/" and empty when none follows; absent for any other address.
std::optional<std::string> tested_host(const std::string &url);
// The information box's text for a host that did not answer, from the texts of messages 156
// and 168.
std::string unreachable_text(const std::string &connecting, const std::string &host,
                             const std::string &advice);
// Sent with the request whenever form data is given.
inline constexpr const char *form_header = "Content-type: application/x-www-form-urlencoded\r\n";

// What the page wait asks of the browser control. Each answers nothing when the control's own
// call failed: that ends the wait.
struct PageSource {
    std::function<std::optional<bool>()> complete;      // the page is loaded (ReadyState 4)
    std::function<std::optional<bool>()> read_document; // reads Document; true once a document was had
    std::function<std::optional<bool>()> read_body;     // reads the document's body; false when it has none
    std::function<std::optional<std::string>()> html;   // the body's innerHTML
    std::function<void(double)> wait;                   // waits seconds while the windows stay alive
};
// The page wait's stages, as bOnDone gets them (4 does not occur).
enum PageStage : int {
    STAGE_LOADING = 1,
    STAGE_DOCUMENT = 2,
    STAGE_NO_DOCUMENT = 3,
    STAGE_HAVE_DOCUMENT = 5,
    STAGE_NO_BODY = 6,
    STAGE_READING = 7,
    STAGE_DONE = 8,
};
// Waits for the page in half-second steps, at most nTimeOut x 2 of them over the load and the
// document together, with nExtraWait seconds (none when it is blank: absent or 0) between the
// two; the body's HTML, "" when the page gave none in time or a call of the control failed.
// nStage follows the wait, so that it names the step a failure broke; nSteps counts the steps.
std::string page_wait(const PageSource &src, double nTimeOut, std::optional<double> nExtraWait, int &nStage,
                      long &nSteps);

} // namespace fwie
