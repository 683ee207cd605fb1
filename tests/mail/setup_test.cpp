// The mailer setup string written and read back: every field, the password's encoding for every
// byte value, the "%" rule of the password field, and a check value that does not match.
#include <gtest/gtest.h>

#include "core/qelpassw.hpp"
#include "mail/fwmail_setup.hpp"
#include "system/fwvarie_codec.hpp"

using fwmail::SmtpSetup;

namespace {

// What a reader of the string gets back: the fields with the password decoded.
SmtpSetup read_back(const std::string &cSmtp) {
    // setup_fields splits the string at "|": field 0 holds the "SMTP" tag and fields 1 to 7 are
    // sender, server, port, auth, user, password and ssl. Any string gives at least eight fields,
    // so f[7] is in range.
    auto f = fwmail::setup_fields(cSmtp);
    SmtpSetup s;
    s.sender = f[1];
    s.server = f[2];
    s.port = fwmail::port_of(f[3]);
    s.auth = fwmail::flag_of(f[4]);
    s.user = f[5];
    // The stored field goes through decode_password, so a plain field comes back unchanged and an
    // encoded one comes back decoded.
    s.password = fwmail::decode_password(f[6]);
    s.ssl = fwmail::flag_of(f[7]);
    return s;
}

} // namespace

TEST(SetupString, WritesEveryFieldTrimmed) {
    // The padding blanks around sender, server, user and password must all be gone from the
    // written string; auth and ssl are on, so both flags are written as ".T.".
    SmtpSetup s{false, "  Jo Doe <jo@mail.example>  ", " smtp.mail.example ", 587, true, " jo ", " secret ",
                true};
    std::string c = fwmail::compose_smtp_setup(s);
    std::string enc = fwmail::encode_password("secret");
    EXPECT_EQ(c, "SMTP|Jo Doe <jo@mail.example>|smtp.mail.example|587|.T.|jo|" + enc + "|.T.");
    SmtpSetup r = read_back(c);
    EXPECT_EQ(r.sender, "Jo Doe <jo@mail.example>");
    EXPECT_EQ(r.server, "smtp.mail.example");
    EXPECT_EQ(r.port, 587);
    EXPECT_TRUE(r.auth);
    EXPECT_EQ(r.user, "jo");
    EXPECT_EQ(r.password, "secret");
    EXPECT_TRUE(r.ssl);
}

TEST(SetupString, WithoutAuthenticationUserAndPasswordStayOut) {
    SmtpSetup s{false, "a <a@b.example>", "127.0.0.1", 25, false, "typed user", "typed password", false};
    // With auth off, user and password are written empty no matter what was typed.
    EXPECT_EQ(fwmail::compose_smtp_setup(s), "SMTP|a <a@b.example>|127.0.0.1|25|.F.|||.F.");
    // A password of only blanks is written as an empty field even with auth on, while the user
    // still goes out.
    s.password = "   ";
    s.auth = true;
    EXPECT_EQ(fwmail::compose_smtp_setup(s), "SMTP|a <a@b.example>|127.0.0.1|25|.T.|typed user||.F.");
}

TEST(SetupString, PasswordTakesSixTimesItsLengthPlusSix) {
    for (size_t n : {1u, 8u, 50u}) {
        std::string enc = fwmail::encode_password(std::string(n, 'p'));
        // An encoded password is 6 * (n + 6) characters with "%" at every third position: n = 8
        // gives 84 characters, that is 28 groups of "%" plus two characters.
        EXPECT_EQ(enc.size(), 6 * (n + 6));
        for (size_t i = 0; i < enc.size(); i += 3)
            ASSERT_EQ(enc[i], '%') << i;
    }
}

TEST(SetupString, EveryByteValueComesBack) {
    // The 256 byte values, "|" and blanks among them, sit between "a" and "z", so none of them is
    // at either end of the password.
    std::string all = "a";
    for (int b = 0; b < 256; ++b)
        all += char(b);
    all += "z";
    EXPECT_EQ(fwmail::decode_password(fwmail::encode_password(all)), all);
    SmtpSetup s{false, "s <s@x.example>", "h", 25, true, "u", all, false};
    // The same holds through the whole setup string: the encoded "|" does not split the password
    // field.
    EXPECT_EQ(read_back(fwmail::compose_smtp_setup(s)).password, all);
    for (int b = 0; b < 256; ++b) {
        std::string one(1, char(b));
        // On its own, a password of one space, tab, CR or LF comes back empty; every other single
        // byte comes back as it was.
        bool blank = b == ' ' || b == '\t' || b == '\r' || b == '\n';
        EXPECT_EQ(fwmail::decode_password(fwmail::encode_password(one)), blank ? "" : one) << b;
    }
}

TEST(SetupString, PercentAtOneAndFourMeansEncoded) {
    // Only a field with "%" as both its first and fourth character is taken as encoded, and then
    // it needs the encoder's check text or it decodes to empty; any other field is returned as it
    // stands.
    const std::pair<std::string, std::string> cases[] = {
        {"%41%42", ""}, // looks encoded, is not the encoder's: no valid check text
        {"%ab%cd%ef", ""},  {"plain", "plain"}, {"%ab", "%ab"}, // fewer than four characters: clear
        {"a%b%c", "a%b%c"}, // first character not "%": clear, whatever follows
        {"%abc%", "%abc%"}, // fourth character not "%"
        {"", ""},
    };
    for (const auto &[field, password] : cases)
        EXPECT_EQ(fwmail::decode_password(field), password) << field;
}

TEST(SetupString, AWrongCheckValueGivesAnEmptyPassword) {
    std::string scrambled = PWDCRIPT("secret");
    std::string tampered = scrambled;
    // Flipping the lowest bit of the second-to-last scrambled byte must be enough to fail the
    // check.
    tampered[tampered.size() - 2] = char(tampered[tampered.size() - 2] ^ 1);
    EXPECT_EQ(fwmail::decode_password(CSTR2HEX(tampered)), "");
    // Text scrambled with a different 20-byte key also fails the check and gives an empty
    // password.
    std::string other_key(20, '\x55');
    EXPECT_EQ(fwmail::decode_password(CSTR2HEX(qelpassw::scramble("secret", other_key))), "");
    EXPECT_EQ(fwmail::decode_password(CSTR2HEX(scrambled)), "secret");
}

TEST(SetupString, EveryReaderFindsEightFields) {
    // Whether the string is empty, only the tag, short or long, at least eight fields come back.
    for (const char *c : {"", "SMTP", "SMTP|a|b", "SMTP|||25|.F.|||.F.|extra|more"})
        EXPECT_GE(fwmail::setup_fields(c).size(), 8u) << c;
    EXPECT_EQ(fwmail::setup_fields("SMTP|s|h|25|.f.|||.t.")[7], ".t.");
}

TEST(SetupString, PortAndFlagsAsTheReaderTakesThem) {
    // port_of skips leading blanks and reads digits up to the first other character ("465x" gives
    // 465, "0.5" gives 0); a result of 0, a value above 65535, a minus sign or no digits gives 25.
    const std::pair<std::string, int> ports[] = {{"", 25},
                                                 {"0", 25},
                                                 {"abc", 25},
                                                 {"  587", 587},
                                                 {"465x", 465},
                                                 {"2525", 2525},
                                                 {"1", 1},
                                                 {"65535", 65535},
                                                 {"65536", 25},
                                                 {"-587", 25},
                                                 {"0.5", 25},
                                                 {"99999999999", 25},
                                                 {std::string(400, '9'), 25}};
    for (const auto &[f, p] : ports)
        EXPECT_EQ(fwmail::port_of(f), p) << f;
    // flag_of ignores surrounding blanks and case, but ".T" without the closing dot is false.
    EXPECT_TRUE(fwmail::flag_of(" .t. "));
    EXPECT_FALSE(fwmail::flag_of(".T"));
    EXPECT_FALSE(fwmail::flag_of(""));
}

TEST(SetupString, APortTheCheckAcceptsIsThePortRead) {
    struct Case {
        const char *field;
        bool valid;
        int port;
    };
    // is_valid_port accepts only digits with spaces or tabs around them and a value from 1 to
    // 65535, while port_of still reads what it can: "587\r" and "+587" give 587, "5 87" gives 5,
    // and "\r587" gives 25.
    const Case cases[] = {
        {"587", true, 587},     {" \t587 ", true, 587}, {"0587", true, 587},
        {"65535", true, 65535}, {"\r587", false, 25},   {"\n587", false, 25},
        {"587\r", false, 587},  {"587\t", false, 587},  {"+587", false, 587},
        {"587.0", false, 587},  {"5 87", false, 5},     {"65536", false, 25},
        {"0", false, 25},       {"", false, 25},        {"25.000000000000000000001", false, 25},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fwmail::is_valid_port(c.field), c.valid) << c.field;
        EXPECT_EQ(fwmail::port_of(c.field), c.port) << c.field;
    }
}

TEST(SettingsBuffer, LeavesRoomForTypingAndDecodesThePassword) {
    SmtpSetup s{false, "x <x@y.example>", "smtp.y.example", 2525, true, "xu", "pw", true};
    // Server and password get 50 blanks appended (14 + 50 = 64 for this server), and the user is
    // padded or cut to exactly 254 characters.
    SmtpSetup b = fwmail::settings_buffer(fwmail::compose_smtp_setup(s));
    EXPECT_EQ(b.server, "smtp.y.example" + std::string(50, ' '));
    EXPECT_EQ(b.port, 2525);
    EXPECT_TRUE(b.auth);
    EXPECT_EQ(b.user, "xu" + std::string(252, ' '));
    EXPECT_EQ(b.password, "pw" + std::string(50, ' '));
    EXPECT_TRUE(b.ssl);
    // Anything that is not an SMTP setup string gives the defaults: blank fields, port 25, both
    // flags off.
    for (const char *any : {"", "MAPI", "garbage"}) {
        SmtpSetup e = fwmail::settings_buffer(any);
        EXPECT_EQ(e.server, std::string(50, ' ')) << any;
        EXPECT_EQ(e.port, 25);
        EXPECT_FALSE(e.auth);
        EXPECT_FALSE(e.ssl);
        EXPECT_EQ(e.user, std::string(254, ' '));
    }
    EXPECT_EQ(fwmail::settings_buffer("SMTP|||25|.T.|" + std::string(300, 'u') + "||.F.").user,
              std::string(254, 'u'));
}

TEST(SettingsBuffer, FieldChecks) {
    // The last blank-separated word is dropped: "Tovix rel. 1.3" loses "1.3", and a single word
    // leaves nothing.
    EXPECT_EQ(fwmail::default_sender_name("Tovix rel. 1.3"), "Tovix rel.");
    EXPECT_EQ(fwmail::default_sender_name("Tovix"), "");
    // A server matches a domain from the comma-separated list regardless of case, as
    // "smtp.mail.example" does "mail.example"; an empty list matches nothing.
    EXPECT_TRUE(fwmail::is_webmail_server("SMTP.GMAIL.COM", "gmail.com"));
    EXPECT_TRUE(fwmail::is_webmail_server("smtp.mail.example", "gmail.com, mail.example"));
    EXPECT_FALSE(fwmail::is_webmail_server("smtp.mail.example", "gmail.com"));
    EXPECT_FALSE(fwmail::is_webmail_server("anything", ""));
    // A field holding "|", CR or LF does not fit; "%", "&" and "^" below do.
    for (const char *bad : {"a|b", "a\rb", "a\nb"})
        EXPECT_FALSE(fwmail::fits_setup_field(bad));
    EXPECT_TRUE(fwmail::fits_setup_field("Jo <jo@x.example> %&^"));
    for (const char *ok : {"1", "25", " 465 ", "65535"})
        EXPECT_TRUE(fwmail::is_valid_port(ok)) << ok;
    for (const char *bad : {"", "0", "65536", "99999", "-1", "2 5", "x"})
        EXPECT_FALSE(fwmail::is_valid_port(bad)) << bad;
}

TEST(SmtpSetup, FieldsDefaultsAndFlags) {
    // The tag is read regardless of case, the empty sender is built from the third and fourth
    // arguments as "name <address>", and the second argument comes back as show.
    auto s = fwmail::parse_smtp_setup("smtp|||25|.F.|||.F.", true, "Tovix 1.3", "mailer@mail.example");
    EXPECT_EQ(s.sender, "Tovix 1.3 <mailer@mail.example>");
    EXPECT_EQ(s.server, "");
    EXPECT_EQ(s.port, 25);
    EXPECT_FALSE(s.auth);
    EXPECT_FALSE(s.ssl);
    EXPECT_TRUE(s.show);
    // A sender of blanks is no sender.
    EXPECT_EQ(fwmail::parse_smtp_setup("SMTP| \t\r\n |mail.x", false, "M", "p@q").sender, "M <p@q>");
    s = fwmail::parse_smtp_setup("SMTP|Ann <a@x>|mail.x| 587|  .t. |ann|clear|.T.|extra|more", false, "M",
                                 "p@q");
    EXPECT_EQ(s.sender, "Ann <a@x>");
    EXPECT_EQ(s.server, "mail.x");
    EXPECT_EQ(s.port, 587);
    EXPECT_TRUE(s.auth);
    EXPECT_EQ(s.user, "ann");
    EXPECT_EQ(s.password, "clear");
    EXPECT_TRUE(s.ssl);
    EXPECT_FALSE(s.show);
    // The string ends after the port here, yet every bad port still falls back to 25.
    for (const char *port : {"0", "abc", "", "99999999999", "-25", "65536"})
        EXPECT_EQ(fwmail::parse_smtp_setup(std::string("SMTP|a|b|") + port, false, "", "").port, 25) << port;
    EXPECT_EQ(fwmail::parse_smtp_setup("SMTP|a|b|99999999999|.F.|||.F.", false, "", "").port, 25);
    EXPECT_EQ(fwmail::parse_smtp_setup("SMTP|a|b| 65535x|.F.|||.F.", false, "", "").port, 65535);
    EXPECT_EQ(fwmail::parse_smtp_setup("SMTP", false, "", "").server, "");
}

TEST(SmtpSetup, EncodedPasswordIsDecodedAndVerified) {
    std::string encoded = CSTR2HEX(PWDCRIPT("s3cret"));
    EXPECT_EQ(encoded.size(), 6u * (6 + 6));
    EXPECT_EQ(fwmail::decode_password(encoded), "s3cret");
    EXPECT_EQ(fwmail::parse_smtp_setup("SMTP|a|b|25|.T.|u|" + encoded + "|.F.", false, "", "").password,
              "s3cret");
    // "%" first and fourth: taken as encoded, and a check that fails gives no password
    EXPECT_EQ(fwmail::decode_password("%41%42"), "");
    EXPECT_EQ(fwmail::decode_password("%ab%cd-clear"), "");
    // Shifted by one character the pattern no longer matches, so "x%ab%cd" and the three-character
    // "%a%" stay as they are.
    EXPECT_EQ(fwmail::decode_password("x%ab%cd"), "x%ab%cd");
    EXPECT_EQ(fwmail::decode_password("%a%"), "%a%");
}
