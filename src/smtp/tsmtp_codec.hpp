// Streaming transforms of the DATA step: quoted-printable and SMTP transparency. Each keeps
// the little state that spans the pieces it is fed, so a file can pass block by block.
#pragma once
#include <string>
#include <string_view>

namespace smtp::mime {

// Quoted-printable (RFC 2045): CR LF stays a line break, "=" and bytes outside 33..126 become
// "=XX" (a lone CR or LF included), a blank or TAB before a line break or the end is encoded,
// and soft line breaks keep every line within 76 characters.
class QpEncoder {
public:
    void feed(std::string_view in, std::string &out);
    void finish(std::string &out);

private:
    void put(std::string &out, const char *p, size_t n);
    void put_byte(std::string &out, unsigned char c);
    void put_hex(std::string &out, unsigned char c);

    size_t col_ = 0;
    bool cr_ = false; // a CR whose meaning depends on the next byte
    int ws_ = -1;     // a blank or TAB whose form depends on what follows it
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
