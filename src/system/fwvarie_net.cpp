// Adapters.
#include "kit/sys/net.hpp"
#include "rt/frame.hpp"
#include "system/fwvarie.hpp"
#include "system/fwvarie_format.hpp"

// Passes the kit's adapter list as it stands to netcard_text, which sorts it when several are
// present.
std::string QELNETCARDID(rt::Site rt_site) {
    RT_FRAME("QELNETCARDID");
    return fwvarie::netcard_text(kit::GETNETCARDID());
}
