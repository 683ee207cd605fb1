#include "smtp/tsmtp_codec.hpp"

#include <cstring>

#include "rt/hex.hpp"

namespace smtp::mime {

namespace {
constexpr size_t qp_max = 75; // characters before a soft break's "=", 76 with it
} // namespace

// A line that has read as the beginning of keep_out_ so far is held back until it either
// becomes keep_out_, and goes out with its first character encoded, or turns into another line.
void QpEncoder::put(std::string &out, const char *p, size_t n) {
    if (col_ + n > qp_max) {
        release(out);
        out += "=\r\n";
        col_ = 0;
    }
    if (!keep_out_.empty() && n == 1 && held_.size() == col_ && p[0] == keep_out_[held_.size()]) {
        held_ += p[0];
        ++col_;
        if (held_.size() == keep_out_.size()) {
            rt::append_hex_escape(out, '=', static_cast<unsigned char>(held_[0]));
            out.append(held_, 1);
            col_ += 2;
            held_.clear();
        }
        return;
    }
    release(out);
    out.append(p, n);
    col_ += n;
}

void QpEncoder::release(std::string &out) {
    out += held_;
    held_.clear();
}

void QpEncoder::put_hex(std::string &out, unsigned char c) {
    const std::array<char, 3> e = rt::hex_escape('=', c);
    put(out, e.data(), e.size());
}

void QpEncoder::put_byte(std::string &out, unsigned char c) {
    if (c >= 33 && c <= 126 && c != '=') {
        const char ch = char(c);
        put(out, &ch, 1);
    } else {
        put_hex(out, c);
    }
}

void QpEncoder::put_ws(std::string &out) {
    if (ws_ >= 0) {
        const char w = char(ws_);
        put(out, &w, 1);
        ws_ = -1;
    }
}

void QpEncoder::line_break(std::string &out) {
    if (ws_ >= 0)
        put_hex(out, static_cast<unsigned char>(ws_));
    ws_ = -1;
    release(out);
    out += "\r\n";
    col_ = 0;
}

void QpEncoder::feed(std::string_view in, std::string &out) {
    for (char ch : in) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (cr_) {
            cr_ = false;
            if (c == '\n') {
                line_break(out);
                continue;
            }
            if (lone_breaks_) {
                line_break(out);
            } else {
                put_ws(out);
                put_hex(out, '\r');
            }
        }
        if (c == '\r') {
            cr_ = true;
            continue;
        }
        if (c == '\n' && lone_breaks_) {
            line_break(out);
            continue;
        }
        put_ws(out);
        if (c == ' ' || c == '\t')
            ws_ = c;
        else
            put_byte(out, c);
    }
}

void QpEncoder::finish(std::string &out) {
    if (cr_ && lone_breaks_) {
        cr_ = false;
        line_break(out);
        return;
    }
    if (ws_ >= 0) {
        if (cr_)
            put_ws(out);
        else
            put_hex(out, static_cast<unsigned char>(ws_));
        ws_ = -1;
    }
    if (cr_)
        put_hex(out, '\r');
    cr_ = false;
    release(out);
}

void SevenBitScan::feed(std::string_view in) {
    if (!ok_)
        return;
    for (char ch : in) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\r' || c == '\n') {
            col_ = 0;
            line_may_match_ = true;
            continue;
        }
        if (line_may_match_ && !keep_out_.empty()) {
            line_may_match_ = col_ < keep_out_.size() && ch == keep_out_[col_];
            if (line_may_match_ && col_ + 1 == keep_out_.size()) {
                ok_ = false;
                return;
            }
        }
        if (c == 0 || c >= 0x80 || ++col_ > 998) {
            ok_ = false;
            return;
        }
    }
}

bool is_7bit_text(std::string_view s, std::string_view keep_out) {
    SevenBitScan scan(keep_out);
    scan.feed(s);
    return scan.seven_bit();
}

const char *transfer_label(Transform t) {
    switch (t) {
    case Transform::as_is: return "7bit";
    case Transform::quoted_printable: return "quoted-printable";
    case Transform::base64: return "base64";
    }
    return "";
}

// Content that goes as it stands is handed back as it came: no copy.
std::string_view PartEncoder::feed(std::string_view in, bool last) {
    if (!qp_form_)
        return in;
    out_.clear();
    qp_.feed(in, out_);
    if (last)
        qp_.finish(out_);
    return out_;
}

// Only CR, LF and a dot at a line start need a look: memchr finds the next line end, and the
// bytes between two changes are copied in one run.
void DotStuffer::feed(std::string_view in, std::string &out) {
    const char *p = in.data();
    const size_t n = in.size();
    out.reserve(out.size() + n + 2);
    size_t i = 0;
    if (cr_ && n > 0) { // a CR at the end of the last piece: a line end whatever follows
        cr_ = false;
        out += "\r\n";
        bol_ = true;
        if (p[0] == '\n')
            i = 1;
    }
    auto find = [&](char c) {
        const void *f = std::memchr(p + i, c, n - i);
        return f ? size_t(static_cast<const char *>(f) - p) : n;
    };
    size_t run = i; // the start of the bytes not copied yet
    size_t next_cr = find('\r'), next_lf = find('\n');
    while (i < n) {
        if (bol_) {
            if (p[i] == '.') {
                out.append(p + run, i - run);
                out += '.';
                run = i;
            }
            bol_ = false;
        }
        if (next_cr < i)
            next_cr = find('\r');
        if (next_lf < i)
            next_lf = find('\n');
        const size_t e = next_cr < next_lf ? next_cr : next_lf;
        if (e >= n)
            break;
        if (p[e] == '\r' && e + 1 == n) { // its partner, if any, comes with the next piece
            out.append(p + run, e - run);
            cr_ = true;
            run = i = n;
            break;
        }
        if (p[e] == '\r' && p[e + 1] == '\n') {
            i = e + 2;
        } else { // a lone CR or LF
            out.append(p + run, e - run);
            out += "\r\n";
            run = i = e + 1;
        }
        bol_ = true;
    }
    out.append(p + run, n - run);
}

void DotStuffer::finish(std::string &out) {
    if (cr_) {
        out += "\r\n";
        cr_ = false;
        bol_ = true;
    }
}

} // namespace smtp::mime
