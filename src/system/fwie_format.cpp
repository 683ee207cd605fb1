#include "system/fwie_format.hpp"

#include "rt/number.hpp"

namespace fwie {

std::string host_of(const std::string &host) {
    size_t at = host.rfind('@');
    std::string h = at == std::string::npos ? host : host.substr(at + 1);
    return h.substr(0, h.find(':'));
}

bool is_web_address(const std::string &text) {
    std::string head = text.substr(0, 4);
    for (char &c : head)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return head == "http";
}

std::string web_address(const std::string &url) {
    std::string out;
    for (char c : url)
        out += c == ' ' ? std::string("%20") : std::string(1, c);
    return out;
}

bool address_ok(const std::string &url) {
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

std::string wget_command_line(const std::string &tool, const std::string &url) {
    return "\"" + tool + "\" -N \"" + url + "\" -o wget.out";
}

std::optional<std::string> renamed_local_name(const std::string &url) {
    size_t q = url.find('?');
    if (q == std::string::npos)
        return std::nullopt;
    std::string before = url.substr(0, q);
    std::string name = before.substr(before.rfind('/') + 1);
    // The name goes into a listing mask and a path in the temp folder: it must stay a name there.
    if (name.find_first_of("\\:*") != std::string::npos)
        return std::string();
    return name;
}

std::int64_t wget_length(const std::string &log) {
    size_t p = log.find("Length:");
    if (p == std::string::npos)
        return 0;
    return std::int64_t(rt::val(std::string_view(log).substr(p + 7)));
}

} // namespace fwie
