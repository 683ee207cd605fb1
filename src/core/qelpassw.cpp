/*
 * Scrambles a text byte by byte against a key and reverses it. scramble appends a six-character
 * check of the byte sum, then writes each byte as a pair: a combined value and a marker saying how
 * the byte and its key byte were joined. unscramble reads the pairs back with the same key and,
 * when asked, strips the check and returns the text only if its sum still matches. PWDCRIPT and
 * PWDDECRIPT apply both to the key QELCRIKEY takes from settings.
 */
#include "core/qelpassw.hpp"

#include <cstdlib>

#include "core/settings.hpp"
#include "rt/frame.hpp"
#include "rt/number.hpp"
#include "rt/text.hpp"

namespace {

// Marker bytes: how the combined byte of a pair was made.
constexpr unsigned char mk_sum = 0xCE;  // sum, or the key's excess over the character
constexpr unsigned char mk_diff = 0xCD; // the character's excess over the key
// Where the combined byte would be 0, 9, 10 or 13 it is written as 1 and the marker says which.
constexpr unsigned char mk_d0 = 0xCF, mk_d13 = 0xD0, mk_d10 = 0xD1, mk_d9 = 0xD2, mk_dm9 = 0xD3,
                        mk_dm13 = 0xD4, mk_dm10 = 0xD5;

// Eight copies of the key: s doubles three times, so a 2-byte key gives 16 bytes; past that,
// stream_byte yields 0 and those bytes are stored unchanged with the sum marker.
std::string key_stream(std::string_view key) {
    std::string s(key);
    for (int i = 0; i < 3; ++i)
        s += s;
    return s;
}

int stream_byte(const std::string &stream, size_t pos) {
    return pos < stream.size() ? static_cast<unsigned char>(stream[pos]) : 0;
}

unsigned long byte_sum(std::string_view s) {
    unsigned long sum = 0;
    for (char c : s)
        sum += static_cast<unsigned char>(c);
    return sum;
}

void put_pair(std::string &out, int combined, unsigned char marker) {
    out += static_cast<char>(combined & 0xFF);
    out += static_cast<char>(marker);
}

} // namespace

namespace qelpassw {

// Example: "AB" sums to 131, written as "131" padded on the left to six characters; sums of a
// million or more give six asterisks.
std::string check_text(std::string_view plain) {
    unsigned long sum = byte_sum(plain);
    if (sum >= 1000000)
        return "******";
    return rt::pad_left(std::to_string(sum), 6);
}

std::string scramble(std::string_view plain, std::string_view key) {
    const std::string stream = key_stream(key);
    const std::string text = std::string(plain) + check_text(plain);
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        int p = static_cast<unsigned char>(text[i]);
        int k = stream_byte(stream, i);
        // Example with key byte 100: 'A' (65) gives 165 and the sum marker; 200 gives 300, too
        // big, so d = 100 is written with the difference marker and read back as 100 + 100. When d
        // is one of the special values the byte is 1, and reading uses |1 - k| = k - 1 to recover
        // p.
        int s = p + k, d = p - k;
        if (s <= 255)
            put_pair(out, s, mk_sum);
        else if (d == 0)
            put_pair(out, 1, mk_d0);
        else if (d == 13)
            put_pair(out, 1, mk_d13);
        else if (d == 10)
            put_pair(out, 1, mk_d10);
        else if (d == 9)
            put_pair(out, 1, mk_d9);
        else if (d == -9)
            put_pair(out, 1, mk_dm9);
        else if (d == -13)
            put_pair(out, 1, mk_dm13);
        else if (d == -10)
            put_pair(out, 1, mk_dm10);
        else if (d > 0)
            put_pair(out, d, mk_diff);
        else
            put_pair(out, -d, mk_sum);
    }
    return out;
}

std::string unscramble(std::string_view scrambled, std::string_view key, bool check) {
    const std::string stream = key_stream(key);
    std::string text;
    text.reserve(scrambled.size() / 2);
    for (size_t i = 0; i < scrambled.size() / 2; ++i) {
        int c = static_cast<unsigned char>(scrambled[2 * i]);
        unsigned char marker = static_cast<unsigned char>(scrambled[2 * i + 1]);
        int k = stream_byte(stream, i);
        int a = std::abs(c - k), p;
        switch (marker) {
        case mk_diff: p = c + k; break;
        case mk_d0: p = a + 1; break;
        case mk_d13: p = a + 14; break;
        case mk_d10: p = a + 11; break;
        case mk_d9: p = a + 10; break;
        case mk_dm9: p = a - 8; break;
        case mk_dm13: p = a - 12; break;
        case mk_dm10: p = a - 9; break;
        default: p = a; break; // mk_sum, and any byte a writer never puts there
        }
        text += static_cast<char>(p & 0xFF);
    }
    if (!check)
        return text;
    // Six bytes or fewer cannot hold both text and check, so that gives "" just as a failed check
    // does.
    if (text.size() <= 6)
        return "";
    std::string expected = text.substr(text.size() - 6);
    text.resize(text.size() - 6);
    return rt::val_compare(std::to_string(byte_sum(text)), expected) == 0 ? text : std::string();
}

} // namespace qelpassw

std::string QELCRIKEY(rt::Site rt_site) {
    RT_FRAME("QELCRIKEY");
    return std::string(reinterpret_cast<const char *>(settings::scrambler_key),
                       sizeof settings::scrambler_key);
}

std::string PWDCRIPT(const std::string &cPlain, rt::Site rt_site) {
    RT_FRAME("PWDCRIPT", rt::secret(cPlain));
    return qelpassw::scramble(cPlain, QELCRIKEY());
}

std::string PWDDECRIPT(const std::string &cScrambled, bool lCheck, rt::Site rt_site) {
    RT_FRAME("PWDDECRIPT", rt::secret(cScrambled), lCheck);
    return qelpassw::unscramble(cScrambled, QELCRIKEY(), lCheck);
}
