#include "mail/fwmail_smtp.hpp"

#include "kit/window.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace fwmail {

rt::Value to_value(const SmtpSetup &s) {
    return rt::Value(std::vector<rt::Value>{s.show, s.sender, s.server, s.port, s.auth, s.user,
                                            rt::Value::masked('C'), s.ssl});
}

// The compose window and the SMTP and CDO senders come with the program's SMTP client; until
// then no message takes this road (no entry of the program passes an SMTP setup string).
bool smtp_road(const std::string &, const std::string &, MailRows &aTo, MailRows &aFiles, SmtpSetup &aSmtp,
               const std::string &, const std::function<bool()> &, bool) {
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
    return false;
}

} // namespace fwmail
