#include "mail/fwmail_smtp.hpp"

#include "kit/ui/window.hpp"
#include "mail/fwmail_compose.hpp"
#include "mail/fwmail_smtpsend.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace fwmail {

// The lists are prepared for editing; the message goes through the compose window when it is
// to be shown (always while the program has no main window), else at once.
bool smtp_road(const std::string &cSubject, const std::string &cBody, MailRows &aTo, MailRows &aFiles,
               SmtpSetup &aSmtp, const std::string &cMailer, const std::function<bool()> &bValid,
               bool lLogFile) {
    if (aFiles.empty())
        aFiles.push_back({"", ""});
    if (aTo.empty()) {
        aTo.push_back({std::string(addr_name_width, ' '), std::string(addr_address_width, ' ')});
    } else {
        for (auto &row : aTo) {
            row.resize(2);
            row[0] += std::string(addr_name_width, ' ');
            row[1] = fit(row[1], addr_address_width);
        }
    }
    if (!kit::main_window())
        aSmtp.show = true;
    if (aSmtp.show) {
        compose_window(cSubject, cBody, aTo, aFiles, aSmtp, cMailer, bValid, lLogFile);
        return true;
    }
    return QELSMTPSEND(nullptr, cMailer, aSmtp, AADDRTOCADDR(aTo, true), cBody, cSubject, SMTPATTACH(aFiles),
                       lLogFile);
}

} // namespace fwmail
