// Streaming transforms of the DATA step: quoted-printable, a part's content in its transfer
// encoding, and SMTP transparency. Each keeps the little state that spans the pieces it is fed,
// so a file can pass block by block. Which part takes which encoding: tsmtp_mime.
#pragma once
#include <string>
#include <string_view>

namespace smtp::mime {

// Quoted-printable (RFC 2045): CR LF stays a line break, "=" and bytes outside 33..126 become
// "=XX" (a lone CR or LF included), a blank or TAB before a line break or the end is encoded,
// and soft line breaks keep every line within 76 characters. With lone_breaks a lone CR or LF is
// a line break too, as in a text whose lines go out as they stand. No line of the output begins
// with keep_out (a text of characters that stand for themselves): such a line's first character
// goes encoded.
class QpEncoder {
public:
    explicit QpEncoder(bool lone_breaks = false, std::string_view keep_out = {})
        : lone_breaks_(lone_breaks), keep_out_(keep_out) {}
    void feed(std::string_view in, std::string &out);
    void finish(std::string &out);

private:
    void put(std::string &out, const char *p, size_t n);
    void release(std::string &out);
    void put_byte(std::string &out, unsigned char c);
    void put_hex(std::string &out, unsigned char c);
    void put_ws(std::string &out);
    void line_break(std::string &out);

    bool lone_breaks_;
    std::string keep_out_;
    std::string held_; // the start of a line that may yet read as keep_out_
    size_t col_ = 0;
    bool cr_ = false; // a CR whose meaning depends on the next byte
    int ws_ = -1;     // a blank or TAB whose form depends on what follows it
};

// Whether a text may go out as it stands under the label "7bit" (RFC 2045): no NUL, no byte
// above 127 and no line longer than 998 bytes; nor, when keep_out is given, a line that begins
// with it. CR, LF and CR LF each end a line, as the transparency sends them.
class SevenBitScan {
public:
    explicit SevenBitScan(std::string_view keep_out = {}) : keep_out_(keep_out) {}
    void feed(std::string_view in);
    bool seven_bit() const { return ok_; }

private:
    std::string keep_out_;
    size_t col_ = 0;
    bool line_may_match_ = true; // the line so far is the beginning of keep_out_
    bool ok_ = true;
};
bool is_7bit_text(std::string_view s, std::string_view keep_out = {});

// How a part's content is turned into what goes out.
enum class Transform {
    as_is,            // its bytes as they stand, labelled "7bit"
    quoted_printable, // QpEncoder
    base64            // file to file (kit::FMIMEENC)
};
// The Content-Transfer-Encoding of a transform.
const char *transfer_label(Transform t);

// What a part's header says of its content and how the content goes out.
struct Encoding {
    Transform transform = Transform::as_is;
    bool lone_breaks = false; // quoted-printable: a lone CR or LF is a line break too
    std::string keep_out;     // no line of the content begins with it
    bool charset = false;     // the part's Content-Type names the message's charset
    const char *label() const { return transfer_label(transform); }
};

// A part's content as it stands or quoted-printable, as its encoding says, piece by piece (base64
// goes file to file).
class PartEncoder {
public:
    explicit PartEncoder(const Encoding &e)
        : qp_form_(e.transform == Transform::quoted_printable), qp_(e.lone_breaks, e.keep_out) {}
    // The piece in its encoding; last ends the content. Valid until the next call.
    std::string_view feed(std::string_view in, bool last);

private:
    bool qp_form_;
    QpEncoder qp_;
    std::string out_;
};

// SMTP transparency (RFC 5321 4.5.2): a lone CR or LF goes out as CR LF, and a line that begins
// with "." gets one more in front.
class DotStuffer {
public:
    void feed(std::string_view in, std::string &out);
    // Only at the end of the data: a CR still waiting goes out as a line end.
    void finish(std::string &out);
    bool at_line_start() const { return bol_ && !cr_; }

private:
    bool bol_ = true;
    bool cr_ = false;
};

} // namespace smtp::mime
