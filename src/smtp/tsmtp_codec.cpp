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

// Runs of plain bytes are copied whole: only CR, LF and a dot at a line start need a look.
void DotStuffer::feed(std::string_view in, std::string &out) {
    out.reserve(out.size() + in.size() + in.size() / 64 + 4);
    size_t i = 0;
    while (i < in.size()) {
        const char c = in[i];
        if (cr_) {
            cr_ = false;
            out += "\r\n";
            bol_ = true;
            if (c == '\n') {
                ++i;
                continue;
            }
        }
        if (c == '\r') {
            cr_ = true;
            ++i;
            continue;
        }
        if (c == '\n') {
            out += "\r\n";
            bol_ = true;
            ++i;
            continue;
        }
        if (bol_ && c == '.')
            out += '.';
        bol_ = false;
        size_t end = in.find_first_of("\r\n", i);
        if (end == std::string_view::npos)
            end = in.size();
        out.append(in.data() + i, end - i);
        i = end;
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
