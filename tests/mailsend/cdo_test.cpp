// The CDO road against what the machine has: no CDO objects under Wine.
#include <gtest/gtest.h>

#include "mail/fwmail_smtpsend.hpp"

TEST(CdoRoad, WithoutCdoTheFailureIsNamed) {
    fwmail::SmtpSetup s{false, "Me <me@mail.example>", "127.0.0.1", 465, true, "me", "pw", true};
    EXPECT_EQ(CDOSENDMAIL("Mailer", s, {"You <you@mail.example>"}, "Subject", "Body", {}), "CO_E_CLASSSTRING");
}

TEST(CdoRoad, AttachmentRowsGiveTheirNonBlankPathsInOrder) {
    EXPECT_EQ(SMTPATTACH({{"C:\\a.txt", "a"}, {"  ", "blank"}, {"", ""}, {"C:\\b c.txt", "b"}, {}}),
              (std::vector<std::string>{"C:\\a.txt", "C:\\b c.txt"}));
    EXPECT_TRUE(SMTPATTACH({}).empty());
}
