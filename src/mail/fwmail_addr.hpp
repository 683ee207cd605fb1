// Address lists: rows of {name, address}, the address text "Name <addr>; Name <addr>" and the
// splitter of texts at a one-character delimiter.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "rt/frame.hpp"

// Rows of two texts: {name, address} for recipients and senders, {path, name shown} for
// attachments. Callers' rows are changed in place where the mail functions say so.
using MailRows = std::vector<std::vector<std::string>>;

// Widths at which the dialogs edit a name and an address.
inline constexpr size_t addr_name_width = 50;
inline constexpr size_t addr_address_width = 254;

// Splits at every delimiter; the items are not trimmed; a blank last part is dropped.
std::vector<std::string> LISTASARRAY(const std::string &cList, const std::string &cDelim, RT_SITE);
// The same split of a text that must never be shown, as a setup string holding a password.
std::vector<std::string> LISTASARRAY(rt::SecretRef<std::string> cList, const std::string &cDelim, RT_SITE);
// The rows' address text ("" for no address). A row with a blank name takes its address,
// without any copy marker, as its name.
std::string AADDRTOCADDR(MailRows &aAddr, RT_SITE);
// With lArray true the text's items (LISTASARRAY at ";"), else the text as the one item.
std::vector<std::string> AADDRTOCADDR(MailRows &aAddr, bool lArray, RT_SITE);
// The rows of an address text, names 50 and addresses 254 characters wide; one blank row at least.
MailRows CADDRTOAADDR(const std::string &cAddr, RT_SITE);

namespace fwmail {
// The text after the first "CC:" (any case) of s, or s itself when it has none.
std::string after_copy_marker(const std::string &s);
// Padded with blanks, or cut, to width.
std::string fit(std::string_view s, size_t width);
} // namespace fwmail
