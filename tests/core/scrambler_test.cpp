/*
 * Tests qelpassw's scrambler. scramble turns the text plus its six-character check text into pairs
 * of combined byte and marker byte, giving 2 * (n + 6) bytes. Markers range over 0xCD to 0xD5.
 * unscramble with true verifies and strips the check text, returning "" on a mismatch; with false
 * it returns the text with the check text appended. PWDCRIPT and PWDDECRIPT do the same with the
 * configured key from QELCRIKEY.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/qelpassw.hpp"
#include "core/settings.hpp"

using qelpassw::scramble;
using qelpassw::unscramble;

namespace {

// Reads two hex digits per byte; a trailing odd digit is ignored.
std::string from_hex(const char *hex) {
    std::string out;
    for (const char *p = hex; p[0] && p[1]; p += 2)
        out += char(std::stoi(std::string(p, 2), nullptr, 16));
    return out;
}

// Twenty equal bytes make the key byte the same at every position.
std::string key_of(unsigned char b) { return std::string(20, char(b)); }

// A key with small bytes (combined bytes 0, 9, 10, 13 in the plain-sum case) and large ones.
const std::string mixed_key = from_hex("0001090A0D0E7F80C8C8C8C8C8C8C8FFFFFFFFFF");

bool is_marker(unsigned char m) { return m >= 0xCD && m <= 0xD5; }

} // namespace

TEST(Scrambler, KnownAnswer) {
    const std::string plain = from_hex("41FF780000618"
                                       "0C8C8D5D2D1BFBBBEFF01");
    // The check text is "  2521"; positions 21 to 23 wrap round to the key's first bytes.
    const std::string want = from_hex("41CEFECD81CE0ACE0DCE6FCEFFCE48CD01CF01D001D101D201D301D401D501CFFECE"
                                      "DFCEDFCECDCE35CE33CE3ACE");
    // The check text is the sum of the byte values, right-aligned in six characters.
    EXPECT_EQ(qelpassw::check_text(plain), "  2521");
    EXPECT_EQ(scramble(plain, mixed_key), want);
    EXPECT_EQ(unscramble(want, mixed_key, true), plain);
    EXPECT_EQ(unscramble(want, mixed_key, false), plain + "  2521");
}

// The table traces each case. With k=200 and p=55, the sum 255 fits, so the pair is (255, 0xCE).
// With p=56 the sum overflows and the pair is (200-56=144, 0xCE). With p=250 it is (250-200=50,
// 0xCD). Differences of 0, ±9, ±10 and ±13 become combined byte 1 with their own marker, 0xCF to
// 0xD5.
TEST(Scrambler, MarkerRows) {
    struct Case {
        int k, p, combined, marker;
    };
    const Case cases[] = {
        {200, 55, 255, 0xCE}, // sum still fits
        {200, 56, 144, 0xCE}, // key above the character
        {200, 250, 50, 0xCD}, // character above the key
        {200, 200, 1, 0xCF},  // difference 0
        {200, 213, 1, 0xD0},  // 13
        {200, 210, 1, 0xD1},  // 10
        {200, 209, 1, 0xD2},  // 9
        {200, 191, 1, 0xD3},  // -9
        {200, 187, 1, 0xD4},  // -13
        {200, 190, 1, 0xD5},  // -10
        {200, 214, 14, 0xCD}, // 14 is an ordinary difference
        {200, 186, 14, 0xCE}, // so is -14
        {13, 0, 13, 0xCE},    // within the sum case CR may stand
        {0, 10, 10, 0xCE},    // and LF
        {255, 255, 1, 0xCF},  {255, 1, 254, 0xCE},
    };
    for (const auto &c : cases) {
        std::string s = scramble(std::string(1, char(c.p)), key_of(static_cast<unsigned char>(c.k)));
        // 14 = 2 * (1 character + 6 check characters).
        ASSERT_EQ(s.size(), 14u);
        EXPECT_EQ(static_cast<unsigned char>(s[0]), c.combined) << c.k << " " << c.p;
        EXPECT_EQ(static_cast<unsigned char>(s[1]), c.marker) << c.k << " " << c.p;
    }
}

// Every character code against every key byte: the pair decodes back, and where the sum exceeds
// 255 the combined byte is never NUL, TAB, LF or CR.
TEST(Scrambler, EveryCodeAgainstEveryKeyByte) {
    std::string all;
    for (int p = 0; p < 256; ++p)
        all += char(p);
    for (int k = 0; k < 256; ++k) {
        std::string key = key_of(static_cast<unsigned char>(k));
        std::string s = scramble(all, key);
        ASSERT_EQ(s.size(), 2 * (all.size() + 6));
        for (int p = 0; p < 256; ++p) {
            std::string one = scramble(std::string(1, char(p)), key);
            unsigned char c = one[0], m = one[1];
            EXPECT_TRUE(is_marker(m));
            // Only the overflow case keeps NUL, TAB, LF and CR out; a plain sum such as 13 + 0 may
            // still produce them.
            if (p + k > 255) {
                EXPECT_TRUE(c != 0 && c != 9 && c != 10 && c != 13) << k << " " << p;
            } else {
                EXPECT_EQ(c, p + k);
                EXPECT_EQ(m, 0xCE);
            }
            EXPECT_EQ(unscramble(one, key, false)[0], char(p)) << k << " " << p;
        }
        EXPECT_EQ(unscramble(s, key, true), all) << k;
    }
}

// Each byte value at each position of the key stream and past it, for several keys.
TEST(Scrambler, RoundTripEveryByteAtEveryPosition) {
    const std::string keys[] = {mixed_key, QELCRIKEY(), key_of(0), key_of(255),
                                from_hex("0102030405060708090A0B0C0D0E0F1011121314")};
    for (const auto &key : keys) {
        for (int b = 0; b < 256; ++b) {
            // 170 characters run past the 160 keyed positions, so both keyed and unkeyed positions
            // are covered.
            std::string t(170, char(b));
            std::string s = scramble(t, key);
            ASSERT_EQ(s.size(), 2 * (170u + 6));
            EXPECT_EQ(unscramble(s, key, false), t + qelpassw::check_text(t)) << b;
            EXPECT_EQ(unscramble(s, key, true), t) << b;
        }
    }
}

TEST(Scrambler, KeyStreamEndsAfter160Positions) {
    // 154 characters and the check text fill the 160 positions exactly.
    std::string t154(154, 'a'), s = scramble(t154, key_of(255));
    // 154 + 6 = 160 positions, giving 320 bytes.
    ASSERT_EQ(s.size(), 320u);
    // The check text's last digit still meets the key's last byte: 255 - digit, marker 0xCE.
    EXPECT_EQ(static_cast<unsigned char>(s[318]), 255 - qelpassw::check_text(t154).back());
    EXPECT_EQ(static_cast<unsigned char>(s[319]), 0xCE);
    // From 155 on, position 161 on stands unchanged, followed by 0xCE.
    for (size_t len : {155u, 200u, 400u}) {
        std::string t(len, 'b');
        for (size_t i = 0; i < t.size(); i += 7)
            t[i] = char(i);
        std::string full = t + qelpassw::check_text(t), sc = scramble(t, key_of(255));
        ASSERT_EQ(sc.size(), 2 * full.size());
        for (size_t i = 160; i < full.size(); ++i) {
            EXPECT_EQ(sc[2 * i], full[i]) << len << " " << i;
            EXPECT_EQ(static_cast<unsigned char>(sc[2 * i + 1]), 0xCE);
        }
        // Index 159, the 160th position, is still keyed.
        EXPECT_NE(sc[2 * 159], full[159]);
        EXPECT_EQ(unscramble(sc, key_of(255), true), t);
    }
}

TEST(Scrambler, NeverHoldsCrLf) {
    // The fixed seed makes every run reproducible.
    std::mt19937 rng(20240607);
    for (int n = 0; n < 400; ++n) {
        std::string key(20, '\0'), t(rng() % 300, '\0');
        for (char &c : key)
            c = char(rng());
        for (char &c : t)
            c = "\r\n\t\0abc\xFF\xC8"[rng() % 9];
        std::string s = scramble(t, key);
        // No CR LF appears anywhere, including across pair boundaries.
        EXPECT_EQ(s.find("\r\n"), std::string::npos) << n;
        for (size_t i = 1; i < s.size(); i += 2)
            ASSERT_TRUE(is_marker(static_cast<unsigned char>(s[i])));
        EXPECT_EQ(unscramble(s, key, true), t);
    }
}

TEST(Scrambler, CheckText) {
    EXPECT_EQ(qelpassw::check_text(""), "     0");
    EXPECT_EQ(qelpassw::check_text("abc"), "   294");
    // 3921 * 255 = 999855 fits six digits, while 3922 * 255 = 1000110 does not and is shown as
    // stars.
    EXPECT_EQ(qelpassw::check_text(std::string(3921, '\xFF')), "999855");
    EXPECT_EQ(qelpassw::check_text(std::string(3922, '\xFF')), "******");
}

TEST(Scrambler, EmptyText) {
    std::string s = PWDCRIPT("");
    // Empty text still carries its check text: 2 * 6 = 12 bytes.
    EXPECT_EQ(s.size(), 12u);
    EXPECT_EQ(PWDDECRIPT(s, true), "");
    EXPECT_EQ(PWDDECRIPT(s), "     0");
}

TEST(Scrambler, SumOfAMillionNeverVerifies) {
    std::string big(3922, '\xFF'), below(3921, '\xFF');
    // A starred check text can never match, so verification returns "".
    EXPECT_EQ(PWDDECRIPT(PWDCRIPT(big), true), "");
    EXPECT_EQ(PWDDECRIPT(PWDCRIPT(big)), big + "******");
    EXPECT_EQ(PWDDECRIPT(PWDCRIPT(below), true), below);
}

TEST(Scrambler, VerificationFailsOnAnyChangedByte) {
    for (const auto &key : {mixed_key, QELCRIKEY()}) {
        const std::string plain = "Pa55w\xF6rd \xC8\xFF";
        const std::string s = scramble(plain, key);
        ASSERT_EQ(unscramble(s, key, true), plain);
        for (size_t i = 0; i < s.size(); ++i) {
            std::string bad = s;
            // Changing any single byte, marker or combined, makes verification fail.
            bad[i] = char(bad[i] + 1);
            EXPECT_EQ(unscramble(bad, key, true), "") << i;
        }
        std::string other = key;
        // Flipping one key bit also fails verification.
        other[3] = char(other[3] ^ 0x40);
        EXPECT_EQ(unscramble(s, other, true), "");
    }
}

TEST(Scrambler, OddLengthAndForeignMarkers) {
    const std::string s = PWDCRIPT("hello");
    // A trailing odd byte is ignored, and a lone byte decodes to "".
    EXPECT_EQ(PWDDECRIPT(s + "\x41", true), "hello");
    EXPECT_EQ(PWDDECRIPT(s + "\xCD"), PWDDECRIPT(s));
    EXPECT_EQ(PWDDECRIPT(s.substr(0, 1)), "");
    EXPECT_EQ(PWDDECRIPT("", true), "");
    // A marker byte no writer puts there reads like 0xCE.
    std::string with_ce = scramble("abc", key_of(1)); // every pair is a plain sum with marker 0xCE
    for (unsigned char m : {0x00, 0x0A, 0x0D, 0xCC, 0xD6, 0xFF}) {
        std::string odd = with_ce;
        for (size_t i = 1; i < odd.size(); i += 2)
            odd[i] = char(m);
        EXPECT_EQ(unscramble(odd, key_of(1), true), "abc") << int(m);
    }
}

TEST(Scrambler, ConfiguredKey) {
    const std::string key = QELCRIKEY();
    ASSERT_EQ(key.size(), 20u);
    // QELCRIKEY returns the 20 bytes of settings::scrambler_key.
    EXPECT_EQ(key, std::string(reinterpret_cast<const char *>(settings::scrambler_key), 20));
    const std::vector<std::string> texts = {"", "secret", std::string(500, 'x'), "line\r\nbreak"};
    for (const auto &t : texts) {
        EXPECT_EQ(PWDCRIPT(t), scramble(t, key));
        EXPECT_EQ(PWDDECRIPT(PWDCRIPT(t), true), t);
        EXPECT_EQ(PWDDECRIPT(PWDCRIPT(t), false), t + qelpassw::check_text(t));
    }
}
