#include "smtp/tsmtp_codec.hpp"

namespace smtp::mime {

namespace {
constexpr size_t qp_max = 75; // characters before a soft break's "=", 76 with it
const char hex_digits[] = "0123456789ABCDEF";
} // namespace

void QpEncoder::put(std::string &out, const char *p, size_t n) {
    if (col_ + n > qp_max) {
        out += "=\r\n";
        col_ = 0;
    }
    out.append(p, n);
    col_ += n;
}

void QpEncoder::put_hex(std::string &out, unsigned char c) {
    const char e[3] = {'=', hex_digits[c >> 4], hex_digits[c & 15]};
    put(out, e, 3);
}

void QpEncoder::put_byte(std::string &out, unsigned char c) {
    if (c >= 33 && c <= 126 && c != '=') {
        const char ch = char(c);
        put(out, &ch, 1);
    } else {
        put_hex(out, c);
    }
}

void QpEncoder::feed(std::string_view in, std::string &out) {
    for (char ch : in) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (cr_) {
            cr_ = false;
            if (c == '\n') {
                if (ws_ >= 0)
                    put_hex(out, static_cast<unsigned char>(ws_));
                ws_ = -1;
                out += "\r\n";
                col_ = 0;
                continue;
            }
            if (ws_ >= 0) {
                const char w = char(ws_);
                put(out, &w, 1);
                ws_ = -1;
            }
            put_hex(out, '\r');
        }
        if (c == '\r') {
            cr_ = true;
            continue;
        }
        if (ws_ >= 0) {
            const char w = char(ws_);
            put(out, &w, 1);
            ws_ = -1;
        }
        if (c == ' ' || c == '\t')
            ws_ = c;
        else
            put_byte(out, c);
    }
}

void QpEncoder::finish(std::string &out) {
    if (ws_ >= 0) {
        if (cr_) {
            const char w = char(ws_);
            put(out, &w, 1);
        } else {
            put_hex(out, static_cast<unsigned char>(ws_));
        }
        ws_ = -1;
    }
    if (cr_)
        put_hex(out, '\r');
    cr_ = false;
}

void DotStuffer::feed(std::string_view in, std::string &out) {
    for (char c : in) {
        if (cr_) {
            cr_ = false;
            out += "\r\n";
            bol_ = true;
            if (c == '\n')
                continue;
        }
        if (c == '\r') {
            cr_ = true;
        } else if (c == '\n') {
            out += "\r\n";
            bol_ = true;
        } else {
            if (bol_ && c == '.')
                out += '.';
            out += c;
            bol_ = false;
        }
    }
}

void DotStuffer::finish(std::string &out) {
    if (cr_) {
        out += "\r\n";
        cr_ = false;
        bol_ = true;
    }
}

} // namespace smtp::mime
