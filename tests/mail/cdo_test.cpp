// The CDO road against what the machine has: no CDO objects under Wine.
#include <gtest/gtest.h>
#include <ole2.h>

#include "autorec.hpp"
#include "mail/fwmail_smtpsend.hpp"
#include "sysfiles.hpp"

namespace {
// COM as the program has it from its start.
struct Ole {
    // Initialises COM on the test's thread, and the destructor undoes it, so each test using Ole
    // gets COM for its own lifetime only.
    Ole() { CoInitialize(nullptr); }
    ~Ole() { CoUninitialize(); }
};
} // namespace

// With no CDO classes registered, the send returns the symbolic name of the HRESULT that creation
// failed with, not a description.
TEST(CdoRoad, WithoutCdoTheFailureIsNamed) {
    Ole ole;
    fwmail::SmtpSetup s{false, "Me <me@mail.example>", "127.0.0.1", 465, true, "me", "pw", true};
    EXPECT_EQ(CDOSENDMAIL("Mailer", s, {"You <you@mail.example>"}, "Subject", "Body", {}),
              "CO_E_CLASSSTRING");
}

// Each row gives its first cell when that cell isn't blank. Rows with blank, empty or no cells are
// dropped, the order is kept, and blanks inside a path stay.
TEST(CdoRoad, AttachmentRowsGiveTheirNonBlankPathsInOrder) {
    EXPECT_EQ(SMTPATTACH({{"C:\\a.txt", "a"}, {"  ", "blank"}, {"", ""}, {"C:\\b c.txt", "b"}, {}}),
              (std::vector<std::string>{"C:\\a.txt", "C:\\b c.txt"}));
    EXPECT_TRUE(SMTPATTACH({}).empty());
}

namespace {

// Both CDO objects recorded for the test's lifetime; the recorder's lines as they came.
struct CdoRecorder {
    // The members are built in declaration order and torn down in reverse, so COM is up before the
    // recorder servers exist and stays up until they are gone.
    Ole ole;
    testsupport::AutoRecServer conf{"CDO.Configuration", 0x31}, msg{"CDO.Message", 0x32};
    systest::ScratchDir dir{"cdo"};
    // log must be declared before log_var, which reads it during construction.
    std::string log = dir.path + "\\rec.log";
    systest::EnvVar log_var{"TOVIX_AUTOREC_LOG", log};
    // Splits the log at '\n' and drops every '\r'; a last line that has no '\n' is not returned.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::string line;
        for (char c : testsupport::read_file(log)) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else if (c != '\r') {
                line += c;
            }
        }
        return out;
    }
};

// The blanks around sender, server, user and password let the expected log prove that each one is
// trimmed before use.
const fwmail::SmtpSetup k_auth{
    false, " Me <me@mail.example> ", " smtp.mail.example ", 465, true, " user ", " pw ", true};
// The first entry becomes To. Entries prefixed with CC: or BCC:, in any case, go to the CC and BCC
// fields with the prefix removed.
const std::vector<std::string> k_to = {"Ann <ann@a.example>", " Bob <CC:bob@b.example>",
                                       " Cy <bcc:cy@c.example>", " Di <cc:di@d.example>"};

// Builds the two log lines that one configuration field write makes: a Fields.Item call with the
// field's schema name, then the PUT of its Value.
std::string field(const std::string &name, const std::string &value) {
    return "CDO.Configuration CALL Fields.Item(http://schemas.microsoft.com/cdo/configuration/" + name +
           ")\nCDO.Configuration PUT Fields.Item.Value=" + value;
}

// Ends every line with "\n", including the last, so the whole log can be compared as one string.
std::string joined(const std::vector<std::string> &lines) {
    std::string s;
    for (const auto &l : lines)
        s += l + "\n";
    return s;
}

} // namespace

// Expects all fields and then Update before the message exists. The subject is trimmed, the body
// loses its leading line breaks and trailing blanks, and attachments are added trimmed and in
// order. CC and BCC are set only after the attachments, and Send comes last. In the CC line, Di
// keeps her leading blank, giving two blanks after the semicolon.
TEST(CdoRoad, FieldsInOrderThenTheMessageItsAttachmentsCopiesAndSend) {
    CdoRecorder rec;
    std::string err = CDOSENDMAIL("Mailer", k_auth, k_to, " Subject ", "\r\n\r\nBody line  ",
                                  {" C:\\a.txt ", "C:\\b c.txt"});
    EXPECT_EQ(err, "");
    EXPECT_EQ(joined(rec.lines()), "CDO.Configuration CREATE\n"
                                   "CDO.Configuration CALL Fields()\n" +
                                       field("smtpserver", "smtp.mail.example") + "\n" +
                                       field("smtpserverport", "465") + "\n" + field("sendusing", "2") +
                                       "\n" + field("smtpauthenticate", "1") + "\n" +
                                       field("sendusername", "user") + "\n" + field("sendpassword", "pw") +
                                       "\n" + field("smtpusessl", "true") +
                                       "\n"
                                       "CDO.Configuration CALL Fields.Update()\n"
                                       "CDO.Message CREATE\n"
                                       "CDO.Message PUT Configuration=<object>\n"
                                       "CDO.Message PUT From=Me <me@mail.example>\n"
                                       "CDO.Message PUT To=Ann <ann@a.example>\n"
                                       "CDO.Message PUT Subject=Subject\n"
                                       "CDO.Message PUT TextBody=Body line\n"
                                       "CDO.Message CALL AddAttachment(C:\\a.txt)\n"
                                       "CDO.Message CALL AddAttachment(C:\\b c.txt)\n"
                                       "CDO.Message PUT CC=Bob <bob@b.example>;  Di <di@d.example>\n"
                                       "CDO.Message PUT BCC=Cy <cy@c.example>\n"
                                       "CDO.Message CALL Send()\n");
}

// With authentication off, the SSL field still directly follows sendusing. A single recipient
// writes neither copy field; searching " CC=" with its leading blank keeps it from matching inside
// "BCC=".
TEST(CdoRoad, SslWithoutAuthenticationIsStillWrittenAndNoCopiesNoCopyFields) {
    CdoRecorder rec;
    fwmail::SmtpSetup ssl{false, "Me <me@mail.example>", "127.0.0.1", 465, false, "u", "p", true};
    EXPECT_EQ(CDOSENDMAIL("Mailer", ssl, {"Ann <ann@a.example>"}, "S", "B", {}), "");
    std::string all = joined(rec.lines());
    EXPECT_NE(all.find(field("sendusing", "2") + "\n" + field("smtpusessl", "true") +
                       "\nCDO.Configuration CALL Fields.Update()"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("smtpauthenticate"), std::string::npos);
    EXPECT_EQ(all.find("sendpassword"), std::string::npos);
    EXPECT_EQ(all.find(" CC="), std::string::npos);
    EXPECT_EQ(all.find("BCC="), std::string::npos);
}

// For each member the recorder is told to refuse, the send must stop with that refusal's
// description. The log must also end on the FAIL entry, proving no later member was touched.
TEST(CdoRoad, AnyFailingMemberEndsTheSendWithItsDescription) {
    const char *members[] = {"Fields",
                             "Fields.Item",
                             "Fields.Item.Value",
                             "Fields.Update",
                             "Configuration",
                             "From",
                             "To",
                             "Subject",
                             "TextBody",
                             "AddAttachment",
                             "CC",
                             "BCC",
                             "Send"};
    for (const char *m : members) {
        SCOPED_TRACE(m);
        CdoRecorder rec;
        systest::EnvVar fail("TOVIX_AUTOREC_FAIL", m);
        EXPECT_EQ(CDOSENDMAIL("Mailer", k_auth, k_to, "S", "B", {"C:\\a.txt"}),
                  std::string("Recorder refuses ") + m);
        auto lines = rec.lines();
        ASSERT_FALSE(lines.empty());
        // Drops the object name before the first blank, so the check doesn't depend on which of
        // the two objects failed.
        EXPECT_EQ(lines.back().substr(lines.back().find(' ') + 1), std::string("FAIL ") + m);
    }
    CdoRecorder rec;
    // A refused CREATE yields the HRESULT name E_FAIL rather than a recorder description.
    systest::EnvVar fail("TOVIX_AUTOREC_FAIL", "CREATE");
    EXPECT_EQ(CDOSENDMAIL("Mailer", k_auth, k_to, "S", "B", {}), "E_FAIL");
}
