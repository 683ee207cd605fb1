/*
 * Reads and writes the SMTP setup string and checks what the settings dialog may put into it.
 * compose_smtp_setup joins the fields with "|" and encodes the password through encode_password.
 * parse_smtp_setup and settings_buffer both split the string through setup_fields and read the
 * port, flags and password through port_of, flag_of and decode_password, so every reader treats a
 * field the same way. fits_setup_field and is_valid_port test dialog input before it is composed,
 * since a stray "|" or a bad port would shift or spoil the fields.
 */
#include "mail/fwmail_setup.hpp"

#include "core/qelpassw.hpp"
#include "mail/fwmail_addr.hpp"
#include "rt/number.hpp"
#include "rt/text.hpp"
#include "system/fwvarie_codec.hpp"

namespace fwmail {

std::string encode_password(const std::string &clear) {
    // Blanks around the password are dropped, so a password of only blanks is stored as an empty
    // field.
    std::string pw = rt::trim(clear);
    if (pw.empty())
        return "";
    return CSTR2HEX(PWDCRIPT(pw));
}

std::string decode_password(const std::string &field) {
    // Only text with "%" at positions 0 and 3 is decoded; shorter or other text is taken as a
    // password typed in clear.
    if (field.size() >= 4 && field[0] == '%' && field[3] == '%')
        return PWDDECRIPT(CHEX2STR(field), true);
    return field;
}

std::string compose_smtp_setup(const SmtpSetup &s) {
    // Sender and server are trimmed here, which also removes the typing room settings_buffer
    // appends.
    std::string out = "SMTP|" + rt::trim(s.sender) + "|" + rt::trim(s.server) + "|" + std::to_string(s.port);
    if (s.auth)
        out += "|.T.|" + rt::trim(s.user) + "|" + encode_password(s.password) + "|";
    else
        out += "|.F.|||";
    return out + (s.ssl ? ".T." : ".F.");
}

std::vector<std::string> setup_fields(const std::string &cSmtp) {
    // The appended separators pad a short or empty string with empty fields, and the resize keeps
    // at least eight whatever the split returns, so f[1] to f[7] can always be read.
    std::vector<std::string> f = LISTASARRAY(rt::secret(cSmtp + "||||||||"), "|");
    if (f.size() < 8)
        f.resize(8);
    return f;
}

int port_of(const std::string &field) {
    int n = rt::to_integer<int>(rt::val(field));
    // For example "587" gives 587, while "0", "70000" or "abc" give 25.
    return n >= 1 && n <= 65535 ? n : 25;
}

// For example " .t. " is true; any other text, blank included, is false.
bool flag_of(const std::string &field) { return rt::upper(rt::trim(field)) == ".T."; }

SmtpSetup parse_smtp_setup(const std::string &cSmtp, bool lShowDlg, const std::string &cMailer,
                           const std::string &placeholder) {
    std::vector<std::string> f = setup_fields(cSmtp);
    SmtpSetup s;
    // A blank sender becomes, for example, cMailer followed by " <" + placeholder + ">".
    s.sender = rt::is_blank(f[1]) ? cMailer + " <" + placeholder + ">" : f[1];
    s.server = f[2];
    s.port = port_of(f[3]);
    s.auth = flag_of(f[4]);
    s.user = f[5];
    s.password = decode_password(f[6]);
    s.ssl = flag_of(f[7]);
    // show does not come from the string; the caller's lLogFile-free flag lShowDlg sets it.
    s.show = lShowDlg;
    return s;
}

namespace {
// Blanks appended to fixed-width edit fields so there is room to type past the stored text.
constexpr size_t typing_room = 50;
constexpr size_t user_width = 254;

} // namespace

SmtpSetup settings_buffer(const std::string &cSmtp) {
    std::vector<std::string> f = setup_fields(cSmtp);
    SmtpSetup b;
    b.server = f[2] + std::string(typing_room, ' ');
    b.port = port_of(f[3]);
    b.auth = flag_of(f[4]);
    b.user = fit(f[5], user_width);
    b.password = decode_password(f[6]) + std::string(typing_room, ' ');
    b.ssl = flag_of(f[7]);
    return b;
}

std::string default_sender_name(const std::string &title) {
    // "Mail Client X" gives "Mail Client"; a title with no blank gives "".
    size_t blank = title.rfind(' ');
    return blank == std::string::npos ? "" : title.substr(0, blank);
}

bool is_webmail_server(const std::string &server, const std::string &domains) {
    std::string u = rt::upper(server);
    size_t start = 0;
    // Entries are taken one by one between commas; empty entries are skipped, so an empty list
    // ends after one pass with false. For example server "mail.example.com" with list "other.org,
    // example.com" matches the second entry.
    while (start <= domains.size()) {
        size_t comma = domains.find(',', start);
        std::string d = rt::upper(
            rt::trim(domains.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (!d.empty() && u.find(d) != std::string::npos)
            return true;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return false;
}

// A "|" would split the field in two and shift every later field; CR or LF would break the line.
bool fits_setup_field(const std::string &s) { return s.find_first_of("|\r\n") == std::string::npos; }

// The field's number is the one port_of reads: what the leading-number rule skips before it (and
// blanks after it) is all the field may hold besides its digits.
bool is_valid_port(const std::string &s) {
    const std::string t = rt::rtrim(s);
    const std::string_view n = rt::leading_number(t);
    // The number must run to the end of the right-trimmed text and be all digits: " 587 " passes,
    // "587x", "0" and "65536" fail.
    if (n.empty() || n.size() > 5 || n.data() + n.size() != t.data() + t.size() ||
        n.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const double v = rt::val(n);
    return v >= 1 && v <= 65535;
}

} // namespace fwmail
