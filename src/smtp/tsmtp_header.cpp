#include "smtp/tsmtp_header.hpp"

#include <algorithm>
#include <vector>

#include "rt/hex.hpp"
#include "rt/text.hpp"

namespace smtp::mime {

namespace {
constexpr const char *crlf = "\r\n";

// A value of a quoted-string parameter: one line, with "\" and '"' escaped so that the reader
// gets the text back as it stands.
std::string quoted(std::string_view s) {
    std::string r = "\"";
    for (char c : header_text(s)) {
        if (c == '\\' || c == '"')
            r += '\\';
        r += c;
    }
    return r + "\"";
}

// A header line that holds encoded words keeps within 76 characters (RFC 2047), any header line
// within 998 (RFC 5322).
constexpr size_t fold_width = 76;
constexpr size_t line_limit = 998;
// The longest header name that carries an address.
constexpr size_t address_prefix = std::string_view("Disposition-Notification-To: ").size();
// The first encoded word of a display name fits on the first line behind it.
constexpr size_t phrase_first_room = fold_width - address_prefix;
// A word of a display name longer than this would keep its line past the limit, however the
// line is folded at blanks.
constexpr size_t longest_name_word = line_limit - address_prefix;

bool has_8bit(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return true;
    return false;
}

bool one_of(unsigned char c, std::string_view set) {
    return c != 0 && set.find(char(c)) != std::string_view::npos;
}

bool is_alnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_atext(unsigned char c) { return is_alnum(c) || one_of(c, "!#$%&'*+-/=?^_`{|}~"); }

// Atoms separated by blanks (RFC 5322 3.2.3): a display name that needs no quotes.
bool is_atom_phrase(std::string_view s) {
    for (unsigned char c : s)
        if (c != ' ' && c != '\t' && !is_atext(c))
            return false;
    return true;
}

// The longest run of a text that holds no blank, where a line cannot be folded.
size_t longest_word(std::string_view s) {
    size_t most = 0, run = 0;
    for (char c : s) {
        run = c == ' ' ? 0 : run + 1;
        most = std::max(most, run);
    }
    return most;
}

// Every line of a header (each ending CR LF) within the limit.
bool lines_within_limit(std::string_view lines) {
    size_t at = 0;
    while (at < lines.size()) {
        const size_t end = lines.find(crlf, at);
        if (end == std::string_view::npos || end - at > line_limit)
            return end == std::string_view::npos && lines.size() - at <= line_limit;
        at = end + 2;
    }
    return true;
}

// A header line without its CR LF, folded before blanks so that its lines keep within 76
// characters where a blank allows it; unfolded, it reads as it was. The value's first word stays
// on the first line, and a line of blanks alone is never made.
std::string fold(std::string_view line) {
    size_t i = line.find(": ");
    i = i == std::string_view::npos ? line.size() : i + 2;
    std::string out(line.substr(0, i));
    size_t col = i;
    bool first = true;
    while (i < line.size()) {
        size_t word = i;
        while (word < line.size() && line[word] == ' ')
            ++word;
        size_t end = word;
        while (end < line.size() && line[end] != ' ')
            ++end;
        if (!first && word > i && end > word && col + (end - i) > fold_width) {
            out += crlf;
            col = 0;
        }
        out.append(line.substr(i, end - i));
        col += end - i;
        first = false;
        i = end;
    }
    return out;
}

// The text of a quoted string; the second byte of a double-byte character is never an escape.
std::string unquoted(std::string_view s, unsigned code_page) {
    std::string r;
    for (size_t i = 1; i + 1 < s.size();) {
        if (s[i] == '\\' && i + 2 < s.size())
            ++i;
        const size_t n = std::min(char_size(code_page, s, i), s.size() - 1 - i);
        r.append(s.substr(i, n));
        i += n;
    }
    return r;
}

// A name that is a quoted string already: quotes at both ends, none inside but escaped ones.
bool is_quoted_string(std::string_view s, unsigned code_page) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        return false;
    for (size_t i = 1; i + 1 < s.size(); i += char_size(code_page, s, i)) {
        if (s[i] == '\\') {
            if (++i == s.size() - 1) // the closing quote escaped
                return false;
        } else if (s[i] == '"')
            return false;
    }
    return true;
}
} // namespace

size_t char_size(unsigned code_page, std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t left = s.size() - i;
    if (c < 0x80 || left < 2)
        return 1;
    if (code_page == 65001) { // a lead byte and the continuation bytes that follow it
        const size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        size_t n = 1;
        while (n < want && n < left && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
            ++n;
        return n;
    }
    bool lead = false; // the lead bytes of the double-byte code pages
    if (code_page == 932)
        lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    else if (code_page == 936 || code_page == 949 || code_page == 950)
        lead = c >= 0x81 && c <= 0xFE;
    const unsigned char trail = static_cast<unsigned char>(s[i + 1]);
    return lead && trail >= 0x40 && trail != 0x7F && trail != 0xFF ? 2 : 1;
}

// A control byte would end the line early or hide in it; TAB is a blank of the header itself.
std::string header_text(std::string_view s) {
    std::string r = rt::one_line(s);
    for (char &c : r)
        if ((static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127)
            c = ' ';
    return r;
}

std::string encoded_words(std::string_view s, bool phrase, size_t first_room, const Charset &cs) {
    const std::string head = "=?" + cs.name + "?Q?";
    const std::string_view tail = "?=";
    constexpr size_t most = fold_width - 1; // behind the blank of a folded line
    constexpr size_t widest_char = 12;      // four bytes, each "=XX"
    size_t room = first_room < head.size() + tail.size() + widest_char ? most : std::min(first_room, most);
    std::string out, word, one;
    for (size_t i = 0; i < s.size();) {
        // A word holds whole characters only (RFC 2047, 5).
        const size_t n = char_size(cs.code_page, s, i);
        one.clear();
        for (const unsigned char c : s.substr(i, n)) {
            // A phrase allows letters, digits and "!*+-/" (RFC 2047, 5(3)); other text any
            // printable character but "=", "?" and "_".
            const bool plain =
                phrase ? is_alnum(c) || one_of(c, "!*+-/") : c > 32 && c < 127 && !one_of(c, "=?_");
            if (c == ' ')
                one += '_';
            else if (plain)
                one += char(c);
            else
                rt::append_hex_escape(one, '=', c);
        }
        i += n;
        if (!word.empty() && head.size() + word.size() + one.size() + tail.size() > room) {
            out += head + word + std::string(tail) + " ";
            word.clear();
            room = most;
        }
        word += one;
    }
    if (!word.empty())
        out += head + word + std::string(tail);
    return out;
}

// A reader takes every special of a phrase for syntax (a "," ends the address, "(" begins a
// comment, a backslash escapes, "." is obsolete): a name holding one only stays that name inside
// quotes.
std::string header_address(std::string_view entry, bool *encoded, const Charset &cs) {
    const std::string t = header_text(entry);
    const size_t lt = t.find('<');
    if (lt == std::string::npos)
        return t;
    const std::string name = rt::trim(t.substr(0, lt));
    if (name.empty())
        return t;
    const bool quoted_already = is_quoted_string(name, cs.code_page);
    const bool plain = quoted_already || is_atom_phrase(name);
    if (has_8bit(name) || longest_word(plain ? name : quoted(name)) > longest_name_word) {
        if (encoded)
            *encoded = true;
        return encoded_words(quoted_already ? unquoted(name, cs.code_page) : name, true, phrase_first_room,
                             cs) +
               " " + t.substr(lt);
    }
    if (plain)
        return t;
    return quoted(name) + " " + t.substr(lt);
}

std::string param_line(const std::string &head, const std::string &attr, std::string_view value,
                       const Charset &cs) {
    const std::string v = header_text(value);
    if (!has_8bit(v)) {
        const std::string line = head + attr + "=" + quoted(v);
        if (line.size() <= line_limit)
            return line + crlf;
    }
    const std::string lead = cs.name + "''";
    std::vector<std::string> chunks(1);
    for (size_t i = 0; i < v.size();) {
        const size_t n = char_size(cs.code_page, v, i);
        std::string one;
        for (const unsigned char c : std::string_view(v).substr(i, n)) {
            if (is_alnum(c) || one_of(c, "!#$&+-.^_`{|}~")) // the characters a parameter's value keeps
                one += char(c);
            else
                rt::append_hex_escape(one, '%', c);
        }
        i += n;
        // " " attr "*nn*=" [lead] chunk ";", the number of two digits or more
        const size_t digits = std::max<size_t>(2, std::to_string(chunks.size() - 1).size());
        const size_t used =
            1 + attr.size() + digits + 3 + (chunks.size() == 1 ? lead.size() : 0) + chunks.back().size() + 1;
        if (!chunks.back().empty() && used + one.size() > fold_width)
            chunks.emplace_back();
        chunks.back() += one;
    }
    std::string r = rt::rtrim(head);
    if (chunks.size() == 1)
        return r + crlf + " " + attr + "*=" + lead + chunks[0] + crlf;
    for (size_t n = 0; n < chunks.size(); ++n)
        r += (n ? ";\r\n " : "\r\n ") + attr + "*" + std::to_string(n) + "*=" + (n == 0 ? lead : "") +
             chunks[n];
    return r + crlf;
}

std::string header_line(std::string line, bool encoded) {
    if ((encoded && line.size() > fold_width) || line.size() > line_limit)
        line = fold(line);
    return line + crlf;
}

std::string text_line(const std::string &prefix, std::string_view text, const Charset &cs) {
    const std::string t = header_text(text);
    if (!has_8bit(t)) {
        std::string line = header_line(prefix + t, false);
        if (lines_within_limit(line))
            return line;
    }
    return header_line(prefix + encoded_words(t, false, fold_width - prefix.size(), cs), true);
}
} // namespace smtp::mime
