// The CDO road: one synchronous send through "CDO.Configuration" and "CDO.Message".
#include "mail/fwmail_format.hpp"
#include "mail/fwmail_sendrules.hpp"
#include "mail/fwmail_smtpsend.hpp"
#include "rt/automation.hpp"
#include "rt/error.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace {

// Turns a field value into the automation variant of the same alternative.
rt::Variant variant_of(const std::variant<std::string, int, bool> &v) {
    if (const auto *s = std::get_if<std::string>(&v))
        return rt::Variant(*s);
    if (const auto *n = std::get_if<int>(&v))
        return rt::Variant(*n);
    return rt::Variant(std::get<bool>(v));
}

// Runs body; the first run-time error leaves it, and its description is what comes back.
std::string first_failure(const std::function<void()> &body) {
    std::string description;
    // Restore's destructor puts the previous handler back on every way out of this function.
    struct Restore {
        rt::Handler old;
        ~Restore() { rt::set_error_handler(std::move(old)); }
    } restore{rt::set_error_handler([&](const rt::ErrorRecord &e) -> rt::Value {
        // Records the error's description, or the name of its OS code when there is none;
        // break_guard then leaves the guarded body.
        description = e.description.value_or("");
        if (description.empty())
            description = rt::status_name(e.oscode);
        rt::break_guard();
    })};
    // A true result from rt::guard means the body ran to its end, which is reported as "".
    if (rt::guard(body))
        return "";
    return description.empty() ? "Unknown error" : description;
}

} // namespace

std::vector<std::string> SMTPATTACH(const std::vector<std::vector<std::string>> &aFiles, rt::Site rt_site) {
    RT_FRAME("SMTPATTACH", aFiles);
    std::vector<std::string> out;
    // Only the path column counts; empty rows and blank paths are skipped.
    for (const auto &row : aFiles)
        if (!row.empty() && !rt::is_blank(row[0]))
            out.push_back(row[0]);
    return out;
}

std::string CDOSENDMAIL(const std::string &cMailer, const fwmail::SmtpSetup &aSmtp,
                        const std::vector<std::string> &aTo, const std::string &cSubject,
                        const std::string &cBody, const std::vector<std::string> &aFiles, rt::Site rt_site) {
    RT_FRAME("CDOSENDMAIL");
    // The setup goes to the frame as a value in place of the struct.
    rt::Value aSmtpShown = fwmail::to_value(aSmtp);
    RT_PARAMS(cMailer, aSmtpShown, aTo, cSubject, cBody, aFiles);
    // Splits the recipients into to, CC and BCC lists, each joined back into one text.
    const fwmail::RecipientLists r = fwmail::split_recipients(aTo);
    const std::string cTo = fwmail::join_items(r.to), cCC = fwmail::join_items(r.cc),
                      cBCC = fwmail::join_items(r.bcc);
    RT_LOCALS(cTo, cCC, cBCC);
    rt::Dispatch oConf, oMsg;
    std::string cErr;
    RT_LOCALS(oConf, oMsg, cErr);
    cErr = first_failure([&] {
        oConf = rt::Dispatch::create("CDO.Configuration");
        rt::Dispatch oFields = oConf.get("Fields").object();
        // Each field goes in as cdo_schema plus its name; Update commits the fields before the
        // message takes the configuration.
        for (const auto &f : fwmail::cdo_fields(aSmtp))
            oFields.get("Item", {std::string(fwmail::cdo_schema) + f.name})
                .object()
                .put("Value", variant_of(f.value));
        oFields.call("Update");
        oMsg = rt::Dispatch::create("CDO.Message");
        oMsg.put("Configuration", rt::Variant(oConf));
        oMsg.put("From", rt::trim(aSmtp.sender));
        oMsg.put("To", rt::trim(cTo));
        oMsg.put("Subject", rt::trim(cSubject));
        oMsg.put("TextBody", rt::trim(cBody));
        for (const auto &f : aFiles)
            oMsg.call("AddAttachment", {rt::trim(f)});
        // CC and BCC are set only when they have recipients.
        if (!cCC.empty())
            oMsg.put("CC", rt::trim(cCC));
        if (!cBCC.empty())
            oMsg.put("BCC", rt::trim(cBCC));
        // Send runs synchronously. A failure in any of these calls ends the body and its
        // description is returned, so "" means sent.
        oMsg.call("Send");
    });
    return cErr;
}
