// The SMTP and CDO roads' decisions over values: recipient kinds, the CDO configuration, texts.
#pragma once
#include <string>
#include <variant>
#include <vector>

#include "mail/fwmail_setup.hpp"

namespace fwmail {

// Recipient items split by their marker right after the "<" ("CC:" or "BCC:", any case); the
// marker is cut out and the "<" kept. Order is kept within each list.
struct RecipientLists {
    std::vector<std::string> to, cc, bcc;
};
RecipientLists split_recipients(const std::vector<std::string> &aTo);
// Items joined with "; ", as they are.
std::string join_items(const std::vector<std::string> &items);

// The schema's namespace of CDO's configuration fields.
inline constexpr const char *cdo_schema = "http://schemas.microsoft.com/cdo/configuration/";
struct CdoField {
    std::string name; // the short name; the field's full name is the schema followed by it
    std::variant<std::string, int, bool> value;
};
// The fields the CDO road sets, in order. SSL is written whenever it is on, authentication or
// not: without it CDO's default would drop the user's choice.
std::vector<CdoField> cdo_fields(const SmtpSetup &s);

// The stop text of a server that does not resolve.
std::string unresolved_text(const std::string &server, const std::string &ip);
// The name offered in the SMTP greeting: the computer's name in lower case and the suffix.
std::string client_name(const std::string &netname, const std::string &suffix);

} // namespace fwmail
