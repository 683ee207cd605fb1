// The sending roads' decisions over values: recipient kinds, the CDO fields, the client name.
#include <gtest/gtest.h>

#include "mail/fwmail_sendrules.hpp"

using fwmail::SmtpSetup;

// Markers are matched in any case only right after "<" and are removed. Entries keep their leading
// blank and their order within each list.
TEST(SendRules, MarkersSplitRecipientsAndAreCutOut) {
    auto r =
        fwmail::split_recipients({"Ann <ann@a.example>", " Bob <CC:bob@b.example>", " Cy <bcc:cy@c.example>",
                                  " Di <Cc:di@d.example>", "Ed <ed@e.example>"});
    EXPECT_EQ(r.to, (std::vector<std::string>{"Ann <ann@a.example>", "Ed <ed@e.example>"}));
    EXPECT_EQ(r.cc, (std::vector<std::string>{" Bob <bob@b.example>", " Di <di@d.example>"}));
    EXPECT_EQ(r.bcc, (std::vector<std::string>{" Cy <cy@c.example>"}));
    // A copy marker not right after the "<" is no marker.
    auto plain = fwmail::split_recipients({"CC: Ann <ann@a.example>"});
    EXPECT_EQ(plain.to.size(), 1u);
    // Items are joined with "; ". Each item keeps its leading blank, so two spaces show between
    // them.
    EXPECT_EQ(fwmail::join_items(r.cc), " Bob <bob@b.example>;  Di <di@d.example>");
    EXPECT_EQ(fwmail::join_items({}), "");
}

TEST(SendRules, CdoFieldsInOrderSslKeptWithoutAuthentication) {
    auto names = [](const std::vector<fwmail::CdoField> &f) {
        std::string s;
        for (const auto &x : f)
            s += x.name + " ";
        return s;
    };
    // Server, user and password carry blanks, which the fields below come out without.
    SmtpSetup auth{true, "s", " smtp.mail.example ", 465, true, " user ", " pw ", true};
    auto f = fwmail::cdo_fields(auth);
    EXPECT_EQ(names(f),
              "smtpserver smtpserverport sendusing smtpauthenticate sendusername sendpassword smtpusessl ");
    EXPECT_EQ(std::get<std::string>(f[0].value), "smtp.mail.example");
    EXPECT_EQ(std::get<int>(f[1].value), 465);
    // sendusing is always the third field. smtpauthenticate follows only when authentication is
    // on.
    EXPECT_EQ(std::get<int>(f[2].value), 2);
    EXPECT_EQ(std::get<int>(f[3].value), 1);
    EXPECT_EQ(std::get<std::string>(f[4].value), "user");
    EXPECT_EQ(std::get<std::string>(f[5].value), "pw");
    EXPECT_TRUE(std::get<bool>(f[6].value));
    SmtpSetup ssl_only{true, "s", "127.0.0.1", 465, false, "", "", true};
    auto g = fwmail::cdo_fields(ssl_only);
    // Without authentication the three authentication fields drop out, so smtpusessl moves up to
    // index 3 and stays true.
    EXPECT_EQ(names(g), "smtpserver smtpserverport sendusing smtpusessl ");
    EXPECT_TRUE(std::get<bool>(g[3].value));
}

TEST(SendRules, GreetingNameIsTheLowerCaseComputerNameAndTheSuffix) {
    // The computer name is lower-cased, then the suffix is appended as given.
    EXPECT_EQ(fwmail::client_name("MY-PC", ".localdomain"), "my-pc.localdomain");
    EXPECT_EQ(
        fwmail::unresolved_text("smtp.x", "0.0.0.0"),
        "Server 'smtp.x', IP '0.0.0.0', Can not be resolved\r\nMake sure you're connected to the internet "
        "and check the firewall settings if applicable");
}
