/*
 * Shapes what the SMTP road sends: recipients split by their "<CC:" or "<BCC:" marker and joined
 * with "; ", the mailer fields built from the setup, and the texts for an unresolved server and
 * for the client's name. The marker test ignores case, and BCC is checked before CC.
 */
#include "mail/fwmail_sendrules.hpp"

#include <cctype>

#include "core/fwmsg.hpp"
#include "rt/text.hpp"

namespace fwmail {

namespace {
// Position of "<" + marker in item, ignoring case; npos when absent.
size_t marker_at(const std::string &item, const char *marker) {
    std::string u = rt::upper(item);
    return u.find(std::string("<") + marker);
}
} // namespace

RecipientLists split_recipients(const std::vector<std::string> &aTo) {
    RecipientLists r;
    for (const auto &item : aTo) {
        size_t at = marker_at(item, "BCC:");
        std::vector<std::string> *list = &r.bcc;
        size_t len = 4;
        // CC is looked for only when no BCC marker is found, so an item carrying both goes to BCC.
        if (at == std::string::npos) {
            at = marker_at(item, "CC:");
            list = &r.cc;
            len = 3;
        }
        if (at == std::string::npos) {
            r.to.push_back(item);
            continue;
        }
        list->push_back(item.substr(0, at + 1) + item.substr(at + 1 + len));
    }
    return r;
}

std::string join_items(const std::vector<std::string> &items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? "; " : "") + items[i];
    return out;
}

std::vector<CdoField> cdo_fields(const SmtpSetup &s) {
    std::vector<CdoField> f = {
        {"smtpserver", rt::trim(s.server)},
        {"smtpserverport", s.port},
        {"sendusing", 2},
    };
    if (s.auth) {
        f.push_back({"smtpauthenticate", 1});
        f.push_back({"sendusername", rt::trim(s.user)});
        f.push_back({"sendpassword", rt::trim(s.password)});
    }
    // The SSL field is left out entirely when neither authentication nor SSL is set.
    if (s.auth || s.ssl)
        f.push_back({"smtpusessl", s.ssl});
    return f;
}

std::string unresolved_text(const std::string &server, const std::string &ip) {
    return "Server '" + server + "', IP '" + ip + "', " + LOADMESS(160) + "\r\n" + LOADMESS(168);
}

std::string client_name(const std::string &netname, const std::string &suffix) {
    // The network name is lowercased before the suffix is appended.
    return rt::lower(netname) + suffix;
}

} // namespace fwmail
