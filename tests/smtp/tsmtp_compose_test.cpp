// The composed message end to end: the bytes the recording server got after DATA, every message
// read back by Python's email package, transparency at aiosmtpd, and the failures of the step.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/sys/fmimeenc.hpp"
#include "mail_checks.hpp"
#include "rt/file.hpp"
#include "rt/text.hpp"
#include "smtp/tsmtp.hpp"
#include "smtp_support.hpp"
#include "sysfiles.hpp"

using smtp::TSmtp;
using systest::EnvVar;
using systest::ScratchDir;
using testsupport::SmtpPeers;
using namespace smtptest;
using mailtest::Parsed;
using mailtest::Part;

namespace {

const std::string B = "------------050000060800070301070609";
const std::string k_head = "From: Ann Sender <ann@x.test>\r\n"
                           "To: Bob <bob@x.test>, cy@x.test\r\n"
                           "Subject: Golden\r\n"
                           "Message-Id: <20211207140509@client.test>\r\n"
                           "Date: Tue, 7 Dec 2021 14:05:09 +0100\r\n"
                           "MIME-Version: 1.0\r\n"
                           "X-MSMail-Priority: Normal\r\n"
                           "X-MimeOLE: Produced By Pelvo Mailer\r\n"
                           "X-Priority: 3\r\n"
                           "X-Mailer: Pelvo Mailer\r\n";
const std::string k_multi = "Content-Type: multipart/mixed; boundary=\"" + B + "\"\r\n\r\n" +
                            "This is a multi-part message in MIME format.\r\n\r\n--" + B + "\r\n";
std::string text_part(const std::string &msg) {
    return "Content-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" + msg +
           "\r\n";
}
std::string attachment(const std::string &type, const std::string &name) {
    return "\r\n--" + B + "\r\nContent-Type: " + type + "; name=\"" + name +
           "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + name +
           "\"\r\n\r\n";
}
const std::string k_end_multi = "\r\n--" + B + "--\r\n\r\n\r\n.\r\n";
const std::string k_end_single = "\r\n\r\n.\r\n";

const std::string k_pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                          "trailer << /Root 1 0 R >>\n%%EOF\n";
const std::string k_page = "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n"
                           "                      \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
                           "<html>\r\n<head>\r\n   <title>Golden</title>\r\n"
                           "   <meta http-equiv=\"Content-Type\"\r\n"
                           "         content=\"text/html; charset=iso-8859-1\">\r\n"
                           "   <meta name=\"generator\"\r\n"
                           "         content=\"Pelvo Mailer\">\r\n"
                           "</head>\r\n<body>\r\n<p>Price: 5 = f\xfcnf</p>\r\n</body>\r\n</html>";

Parsed parse(int port, int i) { return mailtest::described(SmtpPeers::parse(port, i)); }

struct File {
    std::string path, content;
};

struct Mailing {
    Mailing(std::string m, std::optional<std::string> h = std::nullopt, std::vector<File> f = {},
            std::vector<std::string> e = {}, bool txt_as_attach = true)
        : msg(std::move(m)), html(std::move(h)), files(std::move(f)), extra(std::move(e)),
          lTxtAsAttach(txt_as_attach) {}
    std::string msg;
    std::optional<std::string> html;
    std::vector<File> files;        // written into the scratch folder, paths relative to it
    std::vector<std::string> extra; // further attachment paths, not written
    bool lTxtAsAttach;
    std::string log_file;
    std::string from = "  Ann Sender <ann@x.test> ";
    std::vector<std::string> to = {" Bob <bob@x.test> ", "cy@x.test"};
    std::string subject = "Golden";
    std::optional<std::string> mailer;
};

struct Sent {
    bool done = false, failed = false;
    std::string report;
};

// A mail to the peer on port from inside the scratch folder (the current folder meanwhile).
Sent send(int port, const Mailing &m, const ScratchDir &dir) {
    systest::KeepDir keep;
    SetCurrentDirectoryA(dir.path.c_str());
    CreateDirectoryA("docs", nullptr);
    std::vector<std::string> paths;
    for (const File &f : m.files) {
        dir.file(f.path, f.content);
        paths.push_back(f.path);
    }
    paths.insert(paths.end(), m.extra.begin(), m.extra.end());
    auto o = TSmtp::New("127.0.0.1", port);
    o->cClient = "Client.Test";
    o->dDate = {2021, 12, 7};
    o->cTime = "14:05:09";
    o->nGMT = 1;
    o->nStepTimeOut = 10000;
    o->lTxtAsAttach = m.lTxtAsAttach;
    if (!m.log_file.empty()) {
        o->oSocket->lDebug = true;
        o->oSocket->cLogFile = m.log_file;
    }
    Sent r;
    o->bDone = [&] { r.done = true; };
    o->bFailure = [&, raw = o.get()](smtp::TSocket *, int, const std::string &) {
        r.failed = true;
        r.report = raw->cError;
    };
    if (m.mailer)
        o->cMailer = m.mailer;
    o->SendMail(m.from, m.to, m.msg, m.subject, paths, {}, {"hidden@x.test"}, false, m.html);
    EXPECT_TRUE(pump_until([&] { return r.done || r.failed; }, 60000)) << "no report";
    return r;
}

// What the recording server got between DATA and QUIT.
std::string data_of(int port) {
    const std::string rec = SmtpPeers::record(port);
    size_t at = rec.find("\r\nDATA\r\n");
    if (at == std::string::npos || !rec.ends_with("QUIT\r\n"))
        return "(no DATA ... QUIT in the record) " + rec;
    return rec.substr(at + 8, rec.size() - at - 8 - 6);
}

struct ComposeTest : testing::Test {
    ScratchDir temp{"ct"}, work{"cw"};
    EnvVar t{"TEMP", temp.path};
    void SetUp() override {
        if (!SmtpPeers::available())
            GTEST_SKIP() << "no SMTP peers (run through with_smtp_peers.sh)";
    }
};

// A part as it must read back: type, name, transfer encoding, disposition, decoded content
// (exact, or only its beginning for the text parts).
struct Want {
    Want(std::string t, std::string n, std::string c, std::string d, std::string p, bool pre = false)
        : type(std::move(t)), name(std::move(n)), cte(std::move(c)), disposition(std::move(d)),
          payload(std::move(p)), prefix(pre) {}
    std::string type, name, cte, disposition, payload;
    bool prefix;
};

void expect_parts(const Parsed &p, const std::vector<Want> &want) {
    EXPECT_EQ(p.defects, 0);
    ASSERT_EQ(p.parts.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("part " + std::to_string(i));
        const Part &g = p.parts[i];
        EXPECT_EQ(g.f.at("TYPE"), want[i].type);
        EXPECT_EQ(g.f.at("NAME"), want[i].name);
        EXPECT_EQ(g.f.at("CTE"), want[i].cte);
        EXPECT_EQ(g.f.at("DISPOSITION"), want[i].disposition);
        EXPECT_EQ(g.f.at("DEFECTS"), "0");
        if (want[i].prefix)
            EXPECT_EQ(g.payload.substr(0, want[i].payload.size()), want[i].payload);
        else
            EXPECT_EQ(g.payload, want[i].payload);
    }
}

} // namespace

TEST_F(ComposeTest, GoldenBytesOfEveryLayout) {
    const std::string notes = "caf\xe9 = ok\r\n.dot line\r\nend";
    struct Row {
        const char *name;
        Mailing m;
        std::string data;
        std::vector<Want> parts;
    } rows[] = {
        {"plain one-line body",
         {"Hello there."},
         k_head + text_part("Hello there.") + k_end_single,
         {{"text/plain", "", "7bit", "", "Hello there.\r\n", true}}},
        {"empty body", {""}, k_head + k_end_single, {{"text/plain", "", "", "", "\r\n"}}},
        {"body with HTML",
         {"See below.", "<p>Price: 5 = f\xfcnf</p>"},
         k_head + k_multi + text_part("See below.") + "\r\n--" + B +
             "\r\nContent-Type: text/html; charset=iso-8859-1\r\nContent-Transfer-Encoding: "
             "quoted-printable\r\n\r\n"
             "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n"
             "                      \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
             "<html>\r\n<head>\r\n   <title>Golden</title>\r\n"
             "   <meta http-equiv=3D\"Content-Type\"\r\n"
             "         content=3D\"text/html; charset=3Diso-8859-1\">\r\n"
             "   <meta name=3D\"generator\"\r\n"
             "         content=3D\"Pelvo Mailer\">\r\n"
             "</head>\r\n<body>\r\n<p>Price: 5 =3D f=FCnf</p>\r\n</body>\r\n</html>\r\n" +
             k_end_multi,
         {{"text/plain", "", "7bit", "", "See below.\r\n"},
          {"text/html", "", "quoted-printable", "", k_page + "\r\n"}}},
        {"one attachment, empty body",
         {"", std::nullopt, {{"docs\\Report.pdf", k_pdf}}},
         k_head + k_multi + attachment("application/pdf", "Report.pdf") +
             "JVBERi0xLjQKJeLjz9MKMSAwIG9iaiA8PCAvVHlwZSAvQ2F0YWxvZyAvUGFnZXMgMiAwIFIgPj4g\r\n"
             "ZW5kb2JqCnRyYWlsZXIgPDwgL1Jvb3QgMSAwIFIgPj4KJSVFT0YK\r\n" +
             k_end_multi,
         {{"text/plain", "", "", "", ""}, {"application/pdf", "Report.pdf", "base64", "attachment", k_pdf}}},
        {"attachments of different types, one missing",
         {"Three files.",
          std::nullopt,
          {{"docs\\song.MP3", std::string("ID3\x03\0\0\0\0\0\0", 10)},
           {"docs\\README", "no extension\r\n"},
           {"docs\\sheet.xls", "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"}},
          {"docs\\gone.doc"}},
         k_head + k_multi + text_part("Three files.") + attachment("audio/mid", "song.MP3") +
             "SUQzAwAAAAAAAA==\r\n" + attachment("application/octet-stream", "README") +
             "bm8gZXh0ZW5zaW9uDQo=\r\n" + attachment("application/x-msexcel", "sheet.xls") +
             "0M8R4KGxGuE=\r\n" + k_end_multi,
         {{"text/plain", "", "7bit", "", "Three files.\r\n"},
          {"audio/mid", "song.MP3", "base64", "attachment", std::string("ID3\x03\0\0\0\0\0\0", 10)},
          {"application/octet-stream", "README", "base64", "attachment", "no extension\r\n"},
          {"application/x-msexcel", "sheet.xls", "base64", "attachment",
           "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"}}},
        {"inline text parts",
         {"Inline.",
          std::nullopt,
          {{"docs\\notes.txt", notes}, {"docs\\page.htm", "<b>bold</b>\r\n"}},
          {},
          false},
         k_head + k_multi + text_part("Inline.") + "\r\n--" + B +
             "\r\nContent-Type: text/plain; name=\"docs\\\\notes.txt\"\r\n"
             "Content-Transfer-Encoding: quoted-printable\r\n"
             "Content-Disposition: inline; filename=\"NOTES.TXT\"\r\n\r\n"
             "caf=E9 =3D ok\r\n..dot line\r\nend" +
             "\r\n--" + B +
             "\r\nContent-Type: text/html; name=\"docs\\\\page.htm\"\r\n"
             "Content-Transfer-Encoding: 7bit\r\n"
             "Content-Disposition: inline; filename=\"PAGE.HTM\"\r\n\r\n"
             "<b>bold</b>\r\n" +
             k_end_multi,
         {{"text/plain", "", "7bit", "", "Inline.\r\n"},
          {"text/plain", "docs\\notes.txt", "quoted-printable", "inline", notes},
          {"text/html", "docs\\page.htm", "7bit", "inline", "<b>bold</b>\r\n"}}},
        {"an empty attachment file",
         {"Empty one.", std::nullopt, {{"docs\\empty.txt", ""}}},
         k_head + k_multi + text_part("Empty one.") + attachment("text/plain", "empty.txt") + k_end_multi,
         {{"text/plain", "", "7bit", "", "Empty one.\r\n"},
          {"text/plain", "empty.txt", "base64", "attachment", ""}}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        int port = SmtpPeers::open("{}");
        ASSERT_NE(port, 0);
        Sent s = send(port, r.m, work);
        EXPECT_TRUE(s.done) << s.report;
        EXPECT_EQ(data_of(port), r.data);
        Parsed p = parse(port, 0);
        EXPECT_EQ(p.multipart, r.parts.size() > 1 || r.m.html || !r.m.files.empty());
        expect_parts(p, r.parts);
        for (const std::string &h : p.headers)
            EXPECT_FALSE(h.starts_with("Bcc") || h.find("hidden@") != std::string::npos) << h;
        EXPECT_EQ(mailtest::count_files(temp.path, "__*.tmp"), 0u);
        SmtpPeers::close(port);
    }
}

// Every byte value, and sizes around a base64 line (57 bytes) and a socket block (30000 bytes,
// of the base64 copy: 384 lines are 29952 bytes, 385 lines 30030).
TEST_F(ComposeTest, AttachmentsDecodeToTheFilesBytes) {
    Mailing m{"Binary files."};
    std::string every;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 256; ++c)
            every += char(c);
    m.files.push_back({"docs\\every.bin", every});
    for (size_t n : {1u, 56u, 57u, 58u, 114u, 21888u, 21889u, 21945u, 29999u, 30000u, 30001u, 60000u}) {
        std::string data(n, '\0');
        for (size_t i = 0; i < n; ++i)
            data[i] = char((i * 7 + n) & 0xFF);
        data[0] = '.'; // a line of the file that begins with a dot
        m.files.push_back({"docs\\size" + std::to_string(n) + ".dat", data});
    }
    int port = SmtpPeers::open("{}");
    Sent s = send(port, m, work);
    ASSERT_TRUE(s.done) << s.report;
    std::vector<Want> want = {{"text/plain", "", "7bit", "", "Binary files.\r\n"}};
    for (const File &f : m.files)
        want.push_back({"application/octet-stream", f.path.substr(5), "base64", "attachment", f.content});
    expect_parts(parse(port, 0), want);
    EXPECT_TRUE(mailtest::only_crlf_pairs(data_of(port)));
    SmtpPeers::close(port);
}

// aiosmtpd undoes the transparency: what it keeps is the message as composed.
TEST_F(ComposeTest, TransparencyAtAiosmtpd) {
    struct Row {
        const char *name;
        Mailing m;
        std::string body; // the message after its header block and empty line
        std::vector<Want> parts;
    } rows[] = {
        {"a body that is a single dot", {"."}, ".\r\n\r\n\r\n", {}},
        {"body lines that begin with a dot",
         {".first\r\nmiddle\r\n..two\r\n.\r\n. blank"},
         ".first\r\nmiddle\r\n..two\r\n.\r\n. blank\r\n\r\n\r\n",
         {}},
        {"lone CR and lone LF",
         {"lone\rcr and lone\nlf\n\r."},
         "lone\r\ncr and lone\r\nlf\r\n\r\n.\r\n\r\n\r\n",
         {}},
        {"the end line inside the body", {"before\r\n.\r\nafter"}, "before\r\n.\r\nafter\r\n\r\n\r\n", {}},
        {"attachment lines that begin with a dot",
         {"Dots.",
          std::nullopt,
          {{"docs\\dots.txt", ".a\r\n.\r\n..b\r\n."},
           {"docs\\dots.htm", ".\r\n.x\r\n"},
           {"docs\\dots.bin", ".\r\n.\r\n"},
           {"docs\\accent.htm", ".caf\xe9\r\n"}},
          {},
          false},
         "",
         {{"text/plain", "", "7bit", "", "Dots.\r\n"},
          {"text/plain", "docs\\dots.txt", "quoted-printable", "inline", ".a\r\n.\r\n..b\r\n."},
          {"text/html", "docs\\dots.htm", "7bit", "inline", ".\r\n.x\r\n"},
          {"application/octet-stream", "dots.bin", "base64", "attachment", ".\r\n.\r\n"},
          {"text/html", "docs\\accent.htm", "quoted-printable", "inline", ".caf\xe9\r\n"}}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        int port = SmtpPeers::aiosmtpd(R"({"esmtp": true})");
        ASSERT_NE(port, 0);
        Sent s = send(port, r.m, work);
        EXPECT_TRUE(s.done) << s.report;
        const std::string st = SmtpPeers::status(port);
        EXPECT_EQ(st.find("}, {"), std::string::npos) << "more than one message: " << st;
        const std::string got = SmtpPeers::message(port, 0);
        EXPECT_TRUE(mailtest::only_crlf_pairs(got));
        if (!r.body.empty()) {
            size_t at = got.find("\r\n\r\n");
            ASSERT_NE(at, std::string::npos) << got;
            EXPECT_EQ(got.substr(at + 4), r.body);
        }
        if (!r.parts.empty())
            expect_parts(parse(port, 0), r.parts);
        SmtpPeers::close(port);
    }
}

// Text that is not 7-bit goes quoted-printable and is labelled so; header text with bytes above
// 127 goes as encoded words. The message on the wire is 7-bit with short lines throughout, and
// Python's email package reads back every text as it was given.
TEST_F(ComposeTest, EightBitTextTravelsUnderATrueLabel) {
    std::string every;
    for (int c = 0x80; c <= 0xFF; ++c)
        every += char(c);
    const std::string long_line(1500, 'L');
    const std::string body = "Gr\xfc\xdf"
                             "e,\r\n" +
                             every + "\r\n" + long_line + "\r\n.dot \xe9\r\nend";
    const std::string html = "<html><p>" + every + "</p>\r\n" + long_line + "</html>";
    const std::string notes = every + "\r\n.\r\n" + long_line, page = "<b>" + every + "</b>\r\n" + long_line;
    const std::string pdf_name = "Bericht M\xe4rz \xc4\xd6\xdc\xdf \xe9\xe8 \xa9.pdf";
    Mailing m{body,
              html,
              {{"docs\\notes.txt", notes}, {"docs\\page.htm", page}, {"docs\\" + pdf_name, k_pdf}},
              {},
              false};
    m.from = "\"J\xf6rg, M\xfcller\" <ann@x.test>";
    m.to = {every + " Lee <bob@x.test>", "D\xe9sir\xe9"
                                         "e <b2@x.test>"};
    m.subject = "Subject " + every + " " + long_line.substr(0, 100);
    m.mailer = "M\xe4iler " + every;
    int port = SmtpPeers::open("{}");
    Sent s = send(port, m, work);
    ASSERT_TRUE(s.done) << s.report;
    const std::string data = data_of(port);
    EXPECT_TRUE(mailtest::only_crlf_pairs(data));
    size_t longest = 0, at = 0;
    while (at < data.size()) {
        const size_t end = data.find("\r\n", at);
        longest = std::max(longest, end - at);
        at = end + 2;
    }
    EXPECT_LE(longest, 998u);
    EXPECT_EQ(std::count_if(data.begin(), data.end(), [](char c) { return (unsigned char)c > 127; }), 0);
    const Parsed p = parse(port, 0);
    EXPECT_EQ(p.decoded.at("Subject"), m.subject);
    EXPECT_EQ(p.decoded.at("X-Mailer"), *m.mailer);
    EXPECT_EQ(p.decoded.at("X-MimeOLE"), "Produced By " + *m.mailer);
    EXPECT_EQ(p.decoded.at("To"), every + " Lee <bob@x.test>, D\xe9sir\xe9"
                                          "e <b2@x.test>");
    ASSERT_EQ(p.addresses.size(), 3u);
    EXPECT_EQ(p.addresses[0].header, "From");
    EXPECT_EQ(p.addresses[0].name, "J\xf6rg, M\xfcller");
    EXPECT_EQ(p.addresses[0].address, "ann@x.test");
    EXPECT_EQ(p.addresses[1].address, "bob@x.test");
    EXPECT_EQ(p.addresses[2].name, "D\xe9sir\xe9"
                                   "e");
    EXPECT_EQ(p.addresses[2].address, "b2@x.test");
    expect_parts(p, {{"text/plain", "", "quoted-printable", "", body + "\r\n"},
                     {"text/html", "", "quoted-printable", "", html + "\r\n"},
                     {"text/plain", "docs\\notes.txt", "quoted-printable", "inline", notes},
                     {"text/html", "docs\\page.htm", "quoted-printable", "inline", page},
                     {"application/pdf", pdf_name, "base64", "attachment", k_pdf}});
    EXPECT_EQ(p.parts[4].f.at("FILENAME"), pdf_name);
    SmtpPeers::close(port);
}

// Where the text part stops being 7-bit: a line of 998 bytes goes as it stands, one more byte, a
// NUL or a byte above 127 make it quoted-printable. Its lines end in CR LF in either form.
TEST_F(ComposeTest, TheTextPartsLabelFollowsItsBytes) {
    struct Row {
        const char *name;
        std::string body, cte, read_back;
    } rows[] = {
        {"a line of 998 bytes", "x\r\n" + std::string(998, 'a') + "\r\ny", "7bit", ""},
        {"a line of 999 bytes", "x\r\n" + std::string(999, 'a') + "\r\ny", "quoted-printable", ""},
        {"a NUL", std::string("nul\0byte", 8), "quoted-printable", ""},
        {"a byte above 127 and lone line ends", "caf\xe9\nlone\rends\r\n", "quoted-printable",
         "caf\xe9\r\nlone\r\nends\r\n"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        int port = SmtpPeers::open("{}");
        Sent s = send(port, {r.body}, work);
        ASSERT_TRUE(s.done) << s.report;
        const std::string data = data_of(port);
        EXPECT_NE(data.find("\r\nContent-Transfer-Encoding: " + r.cte + "\r\n\r\n"), std::string::npos)
            << data;
        if (r.cte == "7bit") {
            EXPECT_NE(data.find("\r\n\r\n" + r.body + "\r\n"), std::string::npos); // byte for byte
        }
        const Parsed p = parse(port, 0);
        ASSERT_EQ(p.parts.size(), 1u);
        const std::string want = (r.read_back.empty() ? r.body : r.read_back) + "\r\n";
        EXPECT_EQ(p.parts[0].payload.substr(0, want.size()), want);
        EXPECT_EQ(p.parts[0].f.at("CTE"), r.cte);
        SmtpPeers::close(port);
    }
}

TEST_F(ComposeTest, AnUnreadableAttachmentEndsTheDialogueWithItsName) {
    Mailing m{"Two files.", std::nullopt, {{"docs\\fine.pdf", "ok"}}, {"docs\\held.pdf"}};
    CreateDirectoryA((work.path + "\\docs").c_str(), nullptr);
    const std::string held = work.file("docs\\held.pdf", "locked");
    // Held open without sharing by this test: the client cannot read it.
    HANDLE h = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    int port = SmtpPeers::open("{}");
    Sent s = send(port, m, work);
    CloseHandle(h);
    EXPECT_FALSE(s.done);
    ASSERT_TRUE(s.failed);
    EXPECT_EQ(s.report.rfind("Stage: ST_DATA\r\n", 0), 0u) << s.report;
    EXPECT_NE(s.report.find("The attachment docs\\held.pdf could not be read"), std::string::npos)
        << s.report;
    pump_for(200);
    const std::string st = SmtpPeers::status(port);
    EXPECT_NE(st.find("\"messages\": []"), std::string::npos)
        << "a message without the part was taken: " << st;
    EXPECT_EQ(SmtpPeers::record(port).find("held.pdf"), std::string::npos);
    EXPECT_EQ(mailtest::count_files(temp.path, "__*.tmp"), 0u);
    SmtpPeers::close(port);
}

TEST_F(ComposeTest, TheStepsLogLines) {
    const std::string log = temp.path + "\\smtp.log";
    Mailing m{"Logged.", "<p>x</p>", {{"docs\\a.pdf", "a"}, {"docs\\b.txt", "b"}}};
    m.extra.push_back("docs\\gone.pdf");
    m.lTxtAsAttach = false;
    m.log_file = log;
    int port = SmtpPeers::open("{}");
    Sent s = send(port, m, work);
    ASSERT_TRUE(s.done) << s.report;
    std::string text;
    rt::read_whole_file(log, text);
    size_t at = 0;
    for (const char *want : {": 5\t--> DATA 'CRLF'\t\r\n", ": 5\t--> 'Plain Text Mail Headers' 'CRLF'\t\r\n",
                             ": 5\t--> 'NextPart HTML Headers' 'CRLF'\t\r\n",
                             ": 5\t--> 'NextPart Attachment Header' docs\\a.pdf 'CRLF'\t\r\n",
                             ": 5\t--> 'NextPart Attachment File MIME' docs\\a.pdf 'CRLF'\t\r\n",
                             ": 5\t--> 'NextPart Attachment Header' docs\\b.txt 'CRLF'\t\r\n",
                             ": 5\t--> 'NextPart Attachment File Plain' docs\\b.txt 'CRLF'\t\r\n",
                             ": 5\t--> 'NextPart End' 'CRLF'\t\r\n", ": 7\t--> QUIT 'CRLF'\t\r\n"}) {
        size_t p = text.find(want, at);
        EXPECT_NE(p, std::string::npos) << want << "\n" << text;
        if (p != std::string::npos)
            at = p;
    }
    EXPECT_EQ(text.find("gone.pdf"), std::string::npos);
    SmtpPeers::close(port);
}
