#include "system/fwie_format.hpp"

#include <cmath>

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

// The C runtime's splitting: 2n backslashes before a double quote give n and the quote delimits;
// 2n + 1 give n and a literal quote; backslashes elsewhere stand for themselves.
std::string command_line_arg(const std::string &arg) {
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            backslashes = backslashes * 2 + 1;
        out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// The program's own token is split without escapes: up to the next double quote, which a path
// cannot hold.
std::string wget_command_line(const std::string &tool, const std::string &url) {
    return "\"" + tool + "\" -N " + command_line_arg(url) + " -o wget.out";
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
    return rt::to_integer<std::int64_t>(rt::val(std::string_view(log).substr(p + 7)));
}

std::optional<std::string> tested_host(const std::string &url) {
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        return std::nullopt;
    size_t slash = url.find('/', scheme.size());
    if (slash == std::string::npos)
        return std::string();
    return url.substr(scheme.size(), slash - scheme.size());
}

std::string unreachable_text(const std::string &connecting, const std::string &host,
                             const std::string &advice) {
    return connecting + " http://" + host + " ...\r\n\r\n" + advice;
}

std::string page_wait(const PageSource &src, double nTimeOut, std::optional<double> nExtraWait, int &nStage,
                      long &nSteps) {
    // Twice a number is exact, and so is its ceiling: the limit is a whole count of steps.
    const long limit = rt::to_integer<long>(std::ceil(nTimeOut * 2));
    nSteps = 0;
    nStage = STAGE_LOADING;
    for (;;) {
        std::optional<bool> complete = src.complete();
        if (!complete)
            return "";
        if (*complete || nSteps >= limit)
            break;
        src.wait(0.5);
        ++nSteps;
    }
    if (nExtraWait && *nExtraWait != 0)
        src.wait(*nExtraWait);
    nStage = STAGE_DOCUMENT;
    bool have = false;
    while (!have && nSteps < limit) {
        std::optional<bool> got = src.read_document();
        if (!got)
            return "";
        have = *got;
        src.wait(0.5);
        ++nSteps;
    }
    if (!have) {
        nStage = STAGE_NO_DOCUMENT;
        return "";
    }
    nStage = STAGE_HAVE_DOCUMENT;
    std::optional<bool> body = src.read_body();
    if (!body)
        return "";
    if (!*body) {
        nStage = STAGE_NO_BODY;
        return "";
    }
    nStage = STAGE_READING;
    std::optional<std::string> html = src.html();
    if (!html)
        return "";
    nStage = STAGE_DONE;
    return *html;
}

} // namespace fwie
