#include "core/fwmsg.hpp"
#include "core/settings.hpp"
#include "kit/msgbox.hpp"
#include "mail/fwmail_check.hpp"
#include "rt/frame.hpp"
#include "smtp/tsmtp_dialogue.hpp"
#include "rt/text.hpp"

std::string CHECKEMAIL(const std::string &cAddress, std::source_location at) {
    RT_FRAME_AT("CHECKEMAIL", at);
    RT_PARAMS(cAddress);
    fwmail::RepairedAddress r = fwmail::repair_address(cAddress, settings::address_placeholder);
    if (r.fixed)
        kit::MSGALERT(fwmail::repair_alert_text(r.text), LOADMESS(8));
    std::string out = r.text.substr(0, fwmail::address_max);
    return rt::pad_right(out, fwmail::address_max);
}

std::string CLEANEMAIL(const std::string &cAddress, std::source_location at) {
    RT_FRAME_AT("CLEANEMAIL", at);
    RT_PARAMS(cAddress);
    // One rule with the SMTP client's own CLEANEMAIL.
    return smtp::CLEANEMAIL(cAddress);
}
