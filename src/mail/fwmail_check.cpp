/*
 * CHECKEMAIL passes a typed address through repair_address, shows an alert when the text was
 * flagged, and returns the result cut and padded to address_max. CLEANEMAIL hands its work, with
 * the same frame site, to the SMTP client's version.
 */
#include "mail/fwmail_check.hpp"
#include "core/fwmsg.hpp"
#include "core/settings.hpp"
#include "kit/ui/msgbox.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"
#include "smtp/tsmtp_dialogue.hpp"

std::string CHECKEMAIL(const std::string &cAddress, rt::Site rt_site) {
    RT_FRAME("CHECKEMAIL", cAddress);
    fwmail::RepairedAddress r = fwmail::repair_address(cAddress, settings::address_placeholder);
    if (r.fixed)
        kit::MSGALERT(fwmail::repair_alert_text(r.text), LOADMESS(8));
    std::string out = r.text.substr(0, fwmail::address_max);
    return rt::pad_right(out, fwmail::address_max);
}

std::string CLEANEMAIL(const std::string &cAddress, rt::Site rt_site) {
    // One rule, and one frame, with the SMTP client's own CLEANEMAIL.
    return smtp::CLEANEMAIL(cAddress, rt_site);
}
