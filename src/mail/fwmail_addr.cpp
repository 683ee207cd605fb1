/*
 * Converts between address rows {name, address} and the text "Name <addr>; Name <addr>", and
 * splits texts at a one-character delimiter. The split keeps items untrimmed and drops only a
 * blank last part. AADDRTOCADDR builds the text from rows and normalises the caller's rows as it
 * goes; CADDRTOAADDR parses text back into fixed-width rows.
 */
#include "mail/fwmail_addr.hpp"

#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace {
std::vector<std::string> split(const std::string &cList, const std::string &cDelim) {
    std::vector<std::string> items;
    if (cDelim.empty())
        return rt::is_blank(cList) ? items : std::vector<std::string>{cList};
    std::string_view rest = cList;
    // Only cDelim[0] splits. For example, "a;;b;" gives "a", "", "b": the empty middle item is
    // kept and the empty last part is dropped.
    for (size_t at; (at = rest.find(cDelim[0])) != std::string_view::npos; rest.remove_prefix(at + 1))
        items.emplace_back(rest.substr(0, at));
    if (!rt::is_blank(rest))
        items.emplace_back(rest);
    return items;
}
} // namespace

std::vector<std::string> LISTASARRAY(const std::string &cList, const std::string &cDelim, rt::Site rt_site) {
    RT_FRAME("LISTASARRAY", cList, cDelim);
    return split(cList, cDelim);
}

std::vector<std::string> LISTASARRAY(rt::SecretRef<std::string> cList, const std::string &cDelim,
                                     rt::Site rt_site) {
    RT_FRAME("LISTASARRAY", cList, cDelim);
    return split(cList.ref, cDelim);
}

namespace fwmail {

std::string after_copy_marker(const std::string &s) {
    size_t at = rt::upper(s).find("CC:");
    return at == std::string::npos ? s : s.substr(at + 3);
}

std::string fit(std::string_view s, size_t width) { return rt::pad_right(s.substr(0, width), width); }

} // namespace fwmail

namespace {
std::string address_text(MailRows &aAddr) {
    std::string text;
    for (auto &row : aAddr) {
        // Each caller row gets exactly two columns, padded with empty texts or cut.
        row.resize(2);
        // For example, {"", "cc:b@y"} becomes {"b@y", "cc:b@y"}, which gives "b@y <cc:b@y>".
        if (rt::is_blank(row[0]))
            row[0] = fwmail::after_copy_marker(row[1]);
        if (!rt::is_blank(row[1]))
            text += rt::trim(row[0]) + " <" + rt::trim(row[1]) + ">; ";
    }
    // Drops the final "; ".
    if (!text.empty())
        text.resize(text.size() - 2);
    return text;
}
} // namespace

std::string AADDRTOCADDR(MailRows &aAddr, rt::Site rt_site) {
    RT_FRAME("AADDRTOCADDR", aAddr);
    return address_text(aAddr);
}

std::vector<std::string> AADDRTOCADDR(MailRows &aAddr, bool lArray, rt::Site rt_site) {
    RT_FRAME("AADDRTOCADDR", aAddr, lArray);
    std::string text = address_text(aAddr);
    RT_LOCALS(text);
    // Every item after the first keeps the blank that followed ";", as in " Bob <b@y>".
    return lArray ? LISTASARRAY(text, ";") : std::vector<std::string>{text};
}

MailRows CADDRTOAADDR(const std::string &cAddr, rt::Site rt_site) {
    RT_FRAME("CADDRTOAADDR", cAddr);
    MailRows rows;
    for (const std::string &item : LISTASARRAY(cAddr, ";")) {
        std::string name, address;
        size_t lt = item.find('<'), gt = item.find('>');
        // Without both brackets, the trimmed item is both name and address; a ">" that comes
        // before "<" leaves the address empty.
        if (lt == std::string::npos || gt == std::string::npos) {
            name = address = rt::trim(item);
        } else {
            name = rt::trim(item.substr(0, lt));
            address = gt > lt ? rt::trim(item.substr(lt + 1, gt - lt - 1)) : "";
        }
        if (rt::is_blank(name))
            name = address;
        // Items blank in both parts are skipped. "Ann <a@x>" gives {"Ann", "a@x"}, padded to 50
        // and 254.
        if (rt::is_blank(name))
            continue;
        rows.push_back({fwmail::fit(name, addr_name_width), fwmail::fit(address, addr_address_width)});
    }
    if (rows.empty())
        rows.push_back({std::string(addr_name_width, ' '), std::string(addr_address_width, ' ')});
    return rows;
}
