// Address checks: the repair of a typed address, the bare address of an address text, and the
// probe that asks the domain's mail exchanger whether it takes the address.
#pragma once
#include <string>
#include <string_view>

#include "kit/ui/controls.hpp"
#include "rt/frame.hpp"

namespace kit {
class TDialog;
class TMeter;
class TSay;
} // namespace kit

// fwmail_check.cpp: the typed address.

// The address without blanks and repaired where its form is wrong, padded to 254 characters;
// an alert shows the result when it had to change or looks doubtful. Never refuses.
std::string CHECKEMAIL(const std::string &cAddress, RT_SITE);
// The bare address of "Name <address>", or the trimmed text when it has no "<".
std::string CLEANEMAIL(const std::string &cAddress, RT_SITE);
// fwmail_probe_run.cpp: the probe under its progress dialog.

// Asks the domain's mail exchanger whether it takes the address (asked for when empty), under a
// progress dialog with Cancel, and shows the outcome; lLog also writes it to the SMTP log.
void CHECKVALEMAIL(std::string cAddress, bool lLog, RT_SITE);
// The probe under the progress dialog's meter and label; lEnd is the dialog's end flag, set by
// Cancel and by the probe's end. "" when the server took the address, else why not.
std::string CHECKINTEMAIL(kit::TMeter &oMeter, kit::TSay &oText, kit::TDialog &oDlg, bool &lEnd,
                          const std::string &cAddress, bool lLog, RT_SITE);

// fwmail_check_rules.cpp: the rules of addresses and of the lookup, over values.
namespace fwmail {

inline constexpr size_t local_part_max = 64;
inline constexpr size_t address_max = 254;

struct RepairedAddress {
    std::string text;   // unpadded
    bool fixed = false; // the alert is due
};
// What CHECKEMAIL does to the text before the alert and the padding.
RepairedAddress repair_address(std::string_view cAddress, std::string_view placeholder_word);
// The alert's text for a repaired address.
std::string repair_alert_text(const std::string &address);

// A host name by RFC 1123: dot-separated labels of 1 to 63 letters, digits and hyphens, none
// beginning or ending with a hyphen, at most 253 characters in all.
bool is_host_name(std::string_view s);
// The text after the first "@" (the whole text without one).
std::string mail_domain(std::string_view cAddress);
// The host named by the first "mail exchanger" line of the lookup tool's output ("" when the
// line has no CR after it); absent when there is no such line.
bool find_mail_exchanger(std::string_view output, std::string &host);
// The lookup batch file's one command line: the tool by its full path, the two options, the
// domain (already a host name) and the redirection into the output file.
std::string lookup_command(const std::string &tool, const std::string &domain,
                           const std::string &output_file);

} // namespace fwmail
