// TMail: one message handed to the system's Simple MAPI mail client.
#pragma once
#include <string>
#include <vector>

namespace kit {

class TMail {
public:
    static constexpr const char *class_name = "TMAIL";
    TMail();

    std::string cSubject;
    std::string cNoteText;
    bool lReceipt = false;
    // {name, address}: the first row goes as To, every further row as CC.
    std::vector<std::vector<std::string>> aRecipients;
    // {path, file name shown}.
    std::vector<std::vector<std::string>> aFiles;

    // MAPISendMail with the client's own dialog when lShowDlg: 0 sent, 1 cancelled by the user,
    // -1 when the Simple MAPI library cannot be loaded, else the MAPI error code. The library is
    // loaded for this one call; the current folder is restored after it.
    long Activate(bool lShowDlg);
};

// "YYYYMMDD hh:mm:ss" of the local time now, the date a message carries.
std::string mapi_date_now();

} // namespace kit
