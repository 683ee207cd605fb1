// The composed message end to end: the bytes the recording server got after DATA, every message
// read back by Python's email package, transparency at aiosmtpd, and the failures of the step.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/sys/fmimeenc.hpp"
#include "mail_checks.hpp"
#include "rt/env.hpp"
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

// Boundary the composer is expected to use in every multipart message. All multipart expectations
// below are built on it, and "--" + B also serves as a body line that must not end a part.
const std::string B = "------------050000060800070301070609";
// Header block expected for a default Mailing. From and To appear with their outer blanks trimmed
// and the two recipients joined by ", ". There is no Bcc or Reply-To line. Date and Message-Id
// come from the fixed cClient, dDate, cTime and nGMT that send sets, so they are the same on every
// run.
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
// Ends the header block with the multipart Content-Type and its blank line, then adds the preamble
// and the delimiter that opens the first part.
const std::string k_multi = "Content-Type: multipart/mixed; boundary=\"" + B + "\"\r\n\r\n" +
                            "This is a multi-part message in MIME format.\r\n\r\n--" + B + "\r\n";
// The main text part as sent when it is 7-bit. The text is preceded by its headers and a blank
// line and followed by one CRLF, so a reader gets msg + "\r\n" back.
std::string text_part(const std::string &msg) {
    return "Content-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" + msg +
           "\r\n";
}
// Delimiter of a base64 attachment, preceded by a CRLF, with its headers. Name and filename are
// the bare file name, for example "docs\\Report.pdf" gives "Report.pdf".
std::string attachment(const std::string &type, const std::string &name) {
    return "\r\n--" + B + "\r\nContent-Type: " + type + "; name=\"" + name +
           "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + name +
           "\"\r\n\r\n";
}
// Closing delimiter, two empty lines, and the "." line that ends DATA.
const std::string k_end_multi = "\r\n--" + B + "--\r\n\r\n\r\n.\r\n";
// After a single-part body come two line ends and then the end line. With an empty body the header
// block is followed directly by these.
const std::string k_end_single = "\r\n\r\n.\r\n";

// Small binary file with bytes above 127. Its base64 copy appears literally in the attachment row
// below, and other tests compare its decoded bytes.
const std::string k_pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                          "trailer << /Root 1 0 R >>\n%%EOF\n";
// The page the composer builds from the HTML fragment of the "body with HTML" row. The title is
// the subject and the meta line names the charset. Read back, the HTML part must equal this plus a
// CRLF.
const std::string k_page = "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n"
                           "                      \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
                           "<html>\r\n<head>\r\n   <title>Golden</title>\r\n"
                           "   <meta http-equiv=\"Content-Type\"\r\n"
                           "         content=\"text/html; charset=iso-8859-1\">\r\n"
                           "   <meta name=\"generator\"\r\n"
                           "         content=\"Pelvo Mailer\">\r\n"
                           "</head>\r\n<body>\r\n<p>Price: 5 = f\xfcnf</p>\r\n</body>\r\n</html>";

// Message i recorded by the peer on port, read back through Python's email package into a Parsed
// holding headers, addresses, parts and defect counts.
Parsed parse(int port, int i) { return mailtest::described(SmtpPeers::parse(port, i)); }

// A file that send writes into the scratch folder before mailing, with a relative path such as
// "docs\\a.pdf".
struct File {
    std::string path, content;
};

// Arguments of one SendMail call. Only msg is needed. The defaults give exactly the k_head header
// block, including the blanks around from and the first recipient, which the composer must trim.
struct Mailing {
    Mailing(std::string m, std::optional<std::string> h = std::nullopt, std::vector<File> f = {},
            std::vector<std::string> e = {}, bool txt_as_attach = true)
        : msg(std::move(m)), html(std::move(h)), files(std::move(f)), extra(std::move(e)),
          lTxtAsAttach(txt_as_attach) {}
    std::string msg;
    // When set, the message becomes multipart with a text/html part after the text part.
    std::optional<std::string> html;
    std::vector<File> files;        // written into the scratch folder, paths relative to it
    // Passed to SendMail after the written files. A path that does not exist gives no part, as the
    // "gone.doc" row shows.
    std::vector<std::string> extra; // further attachment paths, not written
    // True sends .txt and .htm files as base64 attachments. False sends them as inline text parts
    // that keep their path in the name parameter and are quoted-printable or 7bit by their bytes.
    bool lTxtAsAttach;
    // When not empty, the socket's debug log is written to this file.
    std::string log_file;
    std::string from = "  Ann Sender <ann@x.test> ";
    std::vector<std::string> to = {" Bob <bob@x.test> ", "cy@x.test"};
    std::vector<std::string> cc;
    // Empty gives no Reply-To header. Otherwise the header carries only the address, without the
    // display name.
    std::string reply_to;
    // True adds a Disposition-Notification-To header holding the From name and address.
    bool receipt = false;
    std::string subject = "Golden";
    // When absent, cMailer keeps the value that yields the X-Mailer and X-MimeOLE lines of k_head.
    std::optional<std::string> mailer;
};

// Outcome of send. done is set by bDone; failed and report (the client's cError) are set by
// bFailure.
struct Sent {
    bool done = false, failed = false;
    std::string report;
};

// A mail to the peer on port from inside the scratch folder (the current folder meanwhile).
Sent send(int port, const Mailing &m, const ScratchDir &dir) {
    systest::KeepDir keep;
    // Relative attachment paths resolve against the scratch folder. "docs" is created first so
    // dir.file can write into it; the call's result is ignored, so an existing folder does no
    // harm.
    SetCurrentDirectoryA(dir.path.c_str());
    CreateDirectoryA("docs", nullptr);
    std::vector<std::string> paths;
    for (const File &f : m.files) {
        dir.file(f.path, f.content);
        paths.push_back(f.path);
    }
    // Missing files come after all written ones, so they never shift the order of the parts the
    // rows expect.
    paths.insert(paths.end(), m.extra.begin(), m.extra.end());
    auto o = TSmtp::New("127.0.0.1", port);
    // Fixed client name, date, time and GMT offset make the Date and Message-Id headers byte-equal
    // to k_head, which the exact comparisons rely on.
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
    // Both callbacks capture r by reference. They run while pump_until pumps below, before r is
    // returned.
    o->bDone = [&] { r.done = true; };
    // raw is captured so the callback can read cError from the client that reported the failure.
    o->bFailure = [&, raw = o.get()](smtp::TSocket *, int, const std::string &) {
        r.failed = true;
        r.report = raw->cError;
    };
    if (m.mailer)
        o->cMailer = m.mailer;
    o->cReplyTo = m.reply_to;
    o->SendMail(m.from, m.to, m.msg, m.subject, paths, m.cc, {"hidden@x.test"}, m.receipt, m.html);
    // Pumps until either callback has run or the limit passes. Without this the record could be
    // read before the dialogue ends.
    EXPECT_TRUE(pump_until([&] { return r.done || r.failed; }, 60000)) << "no report";
    return r;
}

// What the recording server got between DATA and QUIT.
std::string data_of(int port) {
    const std::string rec = SmtpPeers::record(port);
    // 8 is the length of "\r\nDATA\r\n" and 6 that of "QUIT\r\n". For a record ending
    // "\r\nDATA\r\nX\r\n.\r\nQUIT\r\n" the result is "X\r\n.\r\n", end line included.
    size_t at = rec.find("\r\nDATA\r\n");
    if (at == std::string::npos || !rec.ends_with("QUIT\r\n"))
        return "(no DATA ... QUIT in the record) " + rec;
    return rec.substr(at + 8, rec.size() - at - 8 - 6);
}

struct ComposeTest : testing::Test {
    // work receives the attachment files and temp receives the client's temporary files. TEMP
    // points at temp so each test can count leftover "__*.tmp" files there.
    ScratchDir temp{"ct"}, work{"cw"};
    EnvVar t{"TEMP", temp.path};
    void SetUp() override {
        // These tests need the SMTP peers; without them every test is skipped rather than failed.
        if (!SmtpPeers::available())
            GTEST_SKIP() << "no SMTP peers (run through with_smtp_peers.sh)";
    }
};

// A part as it must read back: type, name, transfer encoding, disposition, decoded content
// (exact, or only its beginning for the text parts).
struct Want {
    // With pre set, only the first payload.size() bytes of the decoded part are compared, for text
    // parts that may carry more after the given text.
    Want(std::string t, std::string n, std::string c, std::string d, std::string p, bool pre = false)
        : type(std::move(t)), name(std::move(n)), cte(std::move(c)), disposition(std::move(d)),
          payload(std::move(p)), prefix(pre) {}
    std::string type, name, cte, disposition, payload;
    bool prefix;
};

// Checks the whole message and each part for defects. A part count that differs stops the check,
// since parts could not then be paired by index.
void expect_parts(const Parsed &p, const std::vector<Want> &want) {
    EXPECT_EQ(p.defects, 0);
    ASSERT_EQ(p.parts.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("part " + std::to_string(i));
        const Part &g = p.parts[i];
        // Keys of f are the reader's fields; an empty string means the reader found no such value,
        // for example no transfer encoding on an empty body.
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
    // A byte above 127 and a line that starts with a dot. Sent inline it goes quoted-printable
    // with that line doubled to "..dot line", and it reads back unchanged.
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
             "\r\nContent-Type: text/plain; charset=iso-8859-1; name=\"docs\\\\notes.txt\"\r\n"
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
    // Each row gets its own peer, so the record holds exactly one DATA ... QUIT dialogue.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        int port = SmtpPeers::open("{}");
        ASSERT_NE(port, 0);
        Sent s = send(port, r.m, work);
        EXPECT_TRUE(s.done) << s.report;
        EXPECT_EQ(data_of(port), r.data);
        Parsed p = parse(port, 0);
        // Expected multipart when a row wants more than one part, has an HTML string or has any
        // written file. The empty-attachment row wants two parts, and the empty body row wants
        // one.
        EXPECT_EQ(p.multipart, r.parts.size() > 1 || r.m.html || !r.m.files.empty());
        expect_parts(p, r.parts);
        // The Bcc recipient must reach no header, under its own name or inside another header.
        for (const std::string &h : p.headers)
            EXPECT_FALSE(h.starts_with("Bcc") || h.find("hidden@") != std::string::npos) << h;
        // Every temporary file the composer made in TEMP must be gone once the mail is done.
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
    // Base64 lines and boundaries must all end in CR LF, with no lone CR or LF anywhere.
    EXPECT_TRUE(mailtest::only_crlf_pairs(data_of(port)));
    SmtpPeers::close(port);
}

// aiosmtpd undoes the transparency: what it keeps is the message as composed.
TEST_F(ComposeTest, TransparencyAtAiosmtpd) {
    struct Row {
        const char *name;
        Mailing m;
        // Each expected body is the composed text followed by three CRLFs: one after the body and
        // the two before the end line. aiosmtpd has removed the end line and the doubled dots.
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
    // A row with an empty body is checked only by its parts; a row without parts only by its body.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // aiosmtpd stores what it received after undoing dot-stuffing. The message it keeps must
        // equal the composed one, so any doubled dot left over or any dot lost would show.
        int port = SmtpPeers::aiosmtpd(R"({"esmtp": true})");
        ASSERT_NE(port, 0);
        Sent s = send(port, r.m, work);
        EXPECT_TRUE(s.done) << s.report;
        const std::string st = SmtpPeers::status(port);
        // A listing with two messages would contain "}, {" between them. A body line "." that
        // ended DATA early would produce such a second message.
        EXPECT_EQ(st.find("}, {"), std::string::npos) << "more than one message: " << st;
        const std::string got = SmtpPeers::message(port, 0);
        EXPECT_TRUE(mailtest::only_crlf_pairs(got));
        if (!r.body.empty()) {
            // The first empty line ends the header block; everything after it is compared.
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
    std::string every; // every letter of ISO 8859-1, which keeps its label in code page 1252
    for (int c = 0xA0; c <= 0xFF; ++c)
        every += char(c);
    // 1500 bytes exceed the 998-character line limit, so this line can only travel wrapped with
    // quoted-printable soft breaks.
    const std::string long_line(1500, 'L');
    const std::string body = "Gr\xfc\xdf"
                             "e,\r\n" +
                             every + "\r\n" + long_line + "\r\n.dot \xe9\r\nend";
    const std::string html = "<html><p>" + every + "</p>\r\n" + long_line + "</html>";
    const std::string notes = every + "\r\n.\r\n" + long_line, page = "<b>" + every + "</b>\r\n" + long_line;
    // A file name with bytes above 127 must read back unchanged as both name and filename.
    const std::string pdf_name = "Bericht M\xe4rz \xc4\xd6\xdc\xdf \xe9\xe8 \xa9.pdf";
    Mailing m{body,
              html,
              {{"docs\\notes.txt", notes}, {"docs\\page.htm", page}, {"docs\\" + pdf_name, k_pdf}},
              {},
              false};
    // A comma inside the quoted name must not split the From address in two.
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
    // Measures the longest line. It relies on the data ending in CRLF, which the end line ".\r\n"
    // gives.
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
    // The X-MimeOLE header is "Produced By " followed by the mailer text, encoded in the same way.
    EXPECT_EQ(p.decoded.at("X-MimeOLE"), "Produced By " + *m.mailer);
    EXPECT_EQ(p.decoded.at("To"), every + " Lee <bob@x.test>, D\xe9sir\xe9"
                                          "e <b2@x.test>");
    // From and the two To addresses; the Bcc recipient adds none.
    ASSERT_EQ(p.addresses.size(), 3u);
    EXPECT_EQ(p.addresses[0].header, "From");
    EXPECT_EQ(p.addresses[0].name, "J\xf6rg, M\xfcller");
    EXPECT_EQ(p.addresses[0].address, "ann@x.test");
    EXPECT_EQ(p.addresses[1].address, "bob@x.test");
    EXPECT_EQ(p.addresses[2].name, "D\xe9sir\xe9"
                                   "e");
    EXPECT_EQ(p.addresses[2].address, "b2@x.test");
    // Every text part goes quoted-printable because each holds bytes above 127 or the 1500-byte
    // line. The PDF keeps base64.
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
        // read_back is empty when the decoded text is the body itself. Otherwise it gives the body
        // with its lone line ends turned into CRLF.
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
            // A 7bit body must appear unchanged, right after its headers' blank line.
            EXPECT_NE(data.find("\r\n\r\n" + r.body + "\r\n"), std::string::npos); // byte for byte
        }
        const Parsed p = parse(port, 0);
        ASSERT_EQ(p.parts.size(), 1u);
        const std::string want = (r.read_back.empty() ? r.body : r.read_back) + "\r\n";
        // Only a prefix is compared, because the part goes on past the body.
        EXPECT_EQ(p.parts[0].payload.substr(0, want.size()), want);
        EXPECT_EQ(p.parts[0].f.at("CTE"), r.cte);
        SmtpPeers::close(port);
    }
}

TEST_F(ComposeTest, AnUnreadableAttachmentEndsTheDialogueWithItsName) {
    Mailing m{"Two files.", std::nullopt, {{"docs\\fine.pdf", "ok"}}, {"docs\\held.pdf"}};
    // The folder must exist now because the file is written before send runs.
    CreateDirectoryA((work.path + "\\docs").c_str(), nullptr);
    const std::string held = work.file("docs\\held.pdf", "locked");
    // Held open without sharing by this test: the client cannot read it.
    HANDLE h = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    int port = SmtpPeers::open("{}");
    Sent s = send(port, m, work);
    // Closed only after send has reported, so the file is held through the whole attempt.
    CloseHandle(h);
    EXPECT_FALSE(s.done);
    ASSERT_TRUE(s.failed);
    // rfind with position 0 checks that the report starts with the stage line.
    EXPECT_EQ(s.report.rfind("Stage: ST_DATA\r\n", 0), 0u) << s.report;
    EXPECT_NE(s.report.find("The attachment docs\\held.pdf could not be read"), std::string::npos)
        << s.report;
    // Gives the peer time to settle. It must then list no message, showing that the DATA was not
    // completed without the part.
    pump_for(200);
    const std::string st = SmtpPeers::status(port);
    EXPECT_NE(st.find("\"messages\": []"), std::string::npos)
        << "a message without the part was taken: " << st;
    // Neither the held file's header nor its name reached the wire.
    EXPECT_EQ(SmtpPeers::record(port).find("held.pdf"), std::string::npos);
    // Temporary files are removed on failure as well.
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
    // The entries must appear in this order: each search starts where the last one matched. a.pdf
    // is logged as a MIME file and b.txt as a plain one, because lTxtAsAttach is false.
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
    // The missing file gets no log entry at all.
    EXPECT_EQ(text.find("gone.pdf"), std::string::npos);
    SmtpPeers::close(port);
}

namespace {
// Lines of the data: none longer than 998, and no byte above 127.
void expect_short_7bit_lines(const std::string &data) {
    EXPECT_TRUE(mailtest::only_crlf_pairs(data));
    size_t at = 0;
    while (at < data.size()) {
        const size_t end = data.find("\r\n", at);
        // On failure the first 80 bytes of the long line are shown.
        EXPECT_LE(end - at, 998u) << data.substr(at, 80);
        at = end + 2;
    }
    EXPECT_EQ(std::count_if(data.begin(), data.end(), [](char c) { return (unsigned char)c > 127; }), 0);
}
} // namespace

// The text is labelled with the charset of the process's ANSI code page, the same in the parts,
// the page, the encoded words and the names, and Python's email package reads back the very
// characters written. Run in code page 1252 (smtp_tests) and 1251 (smtp_cp1251).
TEST_F(ComposeTest, TextReadsBackInTheCharsetOfTheCodePage) {
    // Each row holds text in the bytes of its code page (subject, from, to, body, page, notes,
    // pdf) and, in the u_ fields, the characters a reader must decode. The two 1252 rows expect
    // different labels: the first uses bytes 80 to 9F, while the second uses only bytes from A0
    // up.
    struct Row {
        unsigned cp;
        const char *label;
        std::string subject, u_subject, from, u_from, to, u_to, body, u_body, page, u_page, notes, u_notes,
            pdf, u_pdf;
    } rows[] = {
        {1252, "windows-1252", "5 \x80 \x96 \x93ok\x94", "5 \u20ac \u2013 \u201cok\u201d",
         "Fran\xe7ois \x8cuvre", "Fran\u00e7ois \u0152uvre",
         "Ren\xe9"
         "e \x84Q\x93",
         "Ren\u00e9e \u201eQ\u201c",
         "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8e\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b"
         "\x9c"
         "\x9e\x9f\r\ncaf\xe9 \xe0 \xff",
         "\u20ac\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u017d\u2018\u2019\u201c"
         "\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u017e\u0178\r\ncaf\u00e9 \u00e0 \u00ff",
         "<p>\x80 \x85 \x99</p>", "<p>\u20ac \u2026 \u2122</p>", "\x93quoted\x94 \x97 dash\r\n",
         "\u201cquoted\u201d \u2014 dash\r\n", "Gr\xfc\xdf \x80.pdf", "Gr\u00fc\u00df \u20ac.pdf"},
        {1252, "iso-8859-1",
         "Gr\xfc\xdf"
         "e",
         "Gr\u00fc\u00dfe", "J\xf6rg", "J\u00f6rg", "\xc5sa", "\u00c5sa", "caf\xe9 \xa0\xa9",
         "caf\u00e9 \u00a0\u00a9", "<p>f\xfcnf</p>", "<p>f\u00fcnf</p>", "na\xefve\r\n", "na\u00efve\r\n",
         "M\xe4rz.pdf", "M\u00e4rz.pdf"},
        {1251, "windows-1251", "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0",
         "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440",
         "\xc8\xe2\xe0\xed \xcf\xe5\xf2\xf0\xee\xe2",
         "\u0418\u0432\u0430\u043d \u041f\u0435\u0442\u0440\u043e\u0432", "\xc0\xed\xed\xe0",
         "\u0410\u043d\u043d\u0430", "\xc7\xe4\xf0\xe0\xe2\xf1\xf2\xe2\xf3\xe9\xf2\xe5!\r\n\xb8\xa8 \xb9",
         "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439\u0442\u0435!\r\n\u0451\u0401 \u2116",
         "<p>\xcf\xf0\xe8\xe2\xe5\xf2</p>", "<p>\u041f\u0440\u0438\u0432\u0435\u0442</p>",
         "\xd2\xe5\xea\xf1\xf2\r\n", "\u0422\u0435\u043a\u0441\u0442\r\n", "\xce\xf2\xf7\xb8\xf2.pdf",
         "\u041e\u0442\u0447\u0451\u0442.pdf"},
    };
    const unsigned acp = GetACP();
    // When the run names the code page it expects, a locale that gave another one fails here
    // instead of skipping every row quietly.
    if (const std::string want = rt::env("TOVIX_EXPECT_ACP"); !want.empty()) {
        ASSERT_EQ(std::to_string(acp), want) << "the run's locale did not give its code page";
    }
    int ran = 0;
    // Only rows for the process's ANSI code page run; the others cannot read back as given.
    for (const auto &r : rows) {
        if (r.cp != acp)
            continue;
        SCOPED_TRACE(r.label);
        ++ran;
        // The notes file is inline text and the PDF is a base64 attachment with an 8-bit name.
        // Together with the body and page this gives the four parts checked below.
        Mailing m{r.body, r.page, {{"docs\\notes.txt", r.notes}, {"docs\\" + r.pdf, k_pdf}}, {}, false};
        m.subject = r.subject;
        m.from = r.from + " <ann@x.test>";
        m.to = {r.to + " <bob@x.test>"};
        int port = SmtpPeers::open("{}");
        Sent s = send(port, m, work);
        ASSERT_TRUE(s.done) << s.report;
        const std::string data = data_of(port);
        expect_short_7bit_lines(data);
        // An 8-bit subject goes as Q encoded words labelled with the row's charset.
        EXPECT_NE(data.find("\r\nSubject: =?" + std::string(r.label) + "?Q?"), std::string::npos) << data;
        const Parsed p = parse(port, 0);
        EXPECT_EQ(p.defects, 0);
        EXPECT_EQ(p.udecoded.at("Subject"), r.u_subject);
        // Names as RFC 2047 reads them (the standard policy puts a blank between the encoded
        // words of a longer name).
        EXPECT_EQ(p.udecoded.at("From"), r.u_from + " <ann@x.test>");
        EXPECT_EQ(p.udecoded.at("To"), r.u_to + " <bob@x.test>");
        ASSERT_EQ(p.uaddresses.size(), 2u);
        EXPECT_EQ(p.uaddresses[0].address, "ann@x.test");
        EXPECT_EQ(p.uaddresses[1].address, "bob@x.test");
        ASSERT_EQ(p.parts.size(), 4u);
        EXPECT_EQ(p.parts[0].f.at("CHARSET"), r.label);
        EXPECT_EQ(p.parts[0].text, r.u_body + "\r\n");
        EXPECT_EQ(p.parts[1].f.at("CHARSET"), r.label);
        // The page's meta line names the same charset as its Content-Type, so a browser and a mail
        // reader agree.
        EXPECT_NE(p.parts[1].text.find("content=\"text/html; charset=" + std::string(r.label) + "\">"),
                  std::string::npos)
            << p.parts[1].text;
        EXPECT_NE(p.parts[1].text.find("<body>\r\n" + r.u_page + "\r\n</body>"), std::string::npos)
            << p.parts[1].text;
        EXPECT_EQ(p.parts[2].f.at("CHARSET"), r.label);
        EXPECT_EQ(p.parts[2].text, r.u_notes);
        // The 8-bit attachment name must decode to the same characters in both the name and the
        // filename parameter.
        EXPECT_EQ(p.parts[3].f.at("UNAME"), r.u_pdf);
        EXPECT_EQ(p.parts[3].f.at("UFILENAME"), r.u_pdf);
        EXPECT_EQ(p.parts[3].payload, k_pdf);
        for (const Part &part : p.parts)
            EXPECT_EQ(part.f.at("DEFECTS"), "0");
        SmtpPeers::close(port);
    }
    // 7-bit text keeps every byte, whatever the code page.
    int port = SmtpPeers::open("{}");
    Sent s = send(port, {"Hello there."}, work);
    ASSERT_TRUE(s.done) << s.report;
    EXPECT_EQ(data_of(port), k_head + text_part("Hello there.") + k_end_single);
    SmtpPeers::close(port);
    // Skipped only after the 7-bit check has run, so that check counts in every code page.
    if (ran == 0)
        GTEST_SKIP() << "no 8-bit rows for code page " << acp;
}

// A display name that is not atoms separated by blanks goes as a quoted string, so that a reader
// takes every address and name as written, in every header that carries one.
TEST_F(ComposeTest, DisplayNamesReadBackAsWritten) {
    Mailing m{"Names."};
    // The backslash makes the name a quoted string, with the backslash doubled inside it.
    m.from = "ACME\\bob <bob@acme.example>";
    // Brackets and parentheses force quotes. "O'Brien" consists of atoms only and stays bare.
    m.to = {"Help [Desk] <help@x.test>", "Ann (home) <ann@x.test>", "O'Brien <o@x.test>"};
    // A name with a quote has it escaped inside the quoted string. A comma inside quotes must not
    // split the address.
    m.cc = {"J. R. Doe <j@x.test>", "Say \"hi\" <s@x.test>", "Doe, John <d@x.test>"};
    m.reply_to = "ACME\\bob <reply@acme.example>";
    // Adds Disposition-Notification-To, which repeats the From name and address and is read back
    // as the last address.
    m.receipt = true;
    int port = SmtpPeers::open("{}");
    Sent s = send(port, m, work);
    ASSERT_TRUE(s.done) << s.report;
    const std::string data = data_of(port);
    // Header order is From, Reply-To, To, CC; Reply-To shows only the address.
    EXPECT_TRUE(
        data.starts_with("From: \"ACME\\\\bob\" <bob@acme.example>\r\nReply-To: reply@acme.example\r\n"
                         "To: \"Help [Desk]\" <help@x.test>, \"Ann (home)\" <ann@x.test>, O'Brien "
                         "<o@x.test>\r\n"
                         "CC: \"J. R. Doe\" <j@x.test>, \"Say \\\"hi\\\"\" <s@x.test>, \"Doe, John\" "
                         "<d@x.test>\r\n"))
        << data;
    const Parsed p = parse(port, 0);
    struct Want {
        const char *header, *name, *address;
    } want[] = {
        {"From", "ACME\\bob", "bob@acme.example"},
        {"Reply-To", "", "reply@acme.example"},
        {"To", "Help [Desk]", "help@x.test"},
        {"To", "Ann (home)", "ann@x.test"},
        {"To", "O'Brien", "o@x.test"},
        {"CC", "J. R. Doe", "j@x.test"},
        {"CC", "Say \"hi\"", "s@x.test"},
        {"CC", "Doe, John", "d@x.test"},
        {"Disposition-Notification-To", "ACME\\bob", "bob@acme.example"},
    };
    // Nine addresses, one per entry; the Bcc recipient must add none.
    ASSERT_EQ(p.addresses.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(p.addresses[i].header, want[i].header) << i;
        EXPECT_EQ(p.addresses[i].name, want[i].name) << i;
        EXPECT_EQ(p.addresses[i].address, want[i].address) << i;
    }
    SmtpPeers::close(port);
}

// A body, page or inline file line that begins with the delimiter stays inside its part: the
// message has exactly the parts it was built with, each with its text.
TEST_F(ComposeTest, ALineLikeTheDelimiterStaysInItsPart) {
    const std::string d = "--" + B;
    // A delimiter line, a closing delimiter line, and a line that only begins with the delimiter.
    // Each of them could end the part early if left as it is.
    const std::string text = "before\r\n" + d + "\r\n" + d + "--\r\nafter\r\n" + d + " and more";
    // "\xe9" becomes "=E9", 3 characters. Followed by 72 letters this makes 75, and the soft break
    // "=" completes a 76-character line, so the next wrapped line begins with the delimiter.
    const std::string eight = "caf\xe9\r\n" + d + "\r\n\xe9" + std::string(72, 'a') + d + "\r\nend";
    // An 8-bit file whose last line is a closing delimiter.
    const std::string wrapped = "f\xfcnf\r\n" + d + "--";
    struct Row {
        const char *name;
        Mailing m;
        std::vector<Want> parts;
        std::string text_cte;
    } rows[] = {
        {"a 7-bit body beside an attachment",
         {text, std::nullopt, {{"docs\\a.pdf", k_pdf}}},
         {{"text/plain", "", "quoted-printable", "", text + "\r\n"},
          {"application/pdf", "a.pdf", "base64", "attachment", k_pdf}},
         "quoted-printable"},
        {"an 8-bit body, the delimiter also where a soft break begins a line",
         {eight, std::nullopt, {{"docs\\a.pdf", k_pdf}}},
         {{"text/plain", "", "quoted-printable", "", eight + "\r\n"},
          {"application/pdf", "a.pdf", "base64", "attachment", k_pdf}},
         "quoted-printable"},
        {"a page",
         {"See the page.", "<html>\r\n" + text + "\r\n</html>"},
         {{"text/plain", "", "7bit", "", "See the page.\r\n"},
          {"text/html", "", "quoted-printable", "", "<html>\r\n" + text + "\r\n</html>\r\n"}},
         "7bit"},
        {"inline files",
         {"Inline.",
          std::nullopt,
          {{"docs\\n.txt", text}, {"docs\\p.htm", text}, {"docs\\q.htm", wrapped}},
          {},
          false},
         {{"text/plain", "", "7bit", "", "Inline.\r\n"},
          {"text/plain", "docs\\n.txt", "quoted-printable", "inline", text},
          {"text/html", "docs\\p.htm", "quoted-printable", "inline", text},
          {"text/html", "docs\\q.htm", "quoted-printable", "inline", wrapped}},
         "7bit"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        int port = SmtpPeers::open("{}");
        Sent s = send(port, r.m, work);
        ASSERT_TRUE(s.done) << s.report;
        const std::string data = data_of(port);
        expect_short_7bit_lines(data);
        size_t delimiters = 0;
        // Counts lines starting with the delimiter. The part openings plus the closing line give
        // parts + 1, and any delimiter left inside a part would raise the count.
        for (size_t at = data.find("\r\n" + d); at != std::string::npos; at = data.find("\r\n" + d, at + 2))
            ++delimiters;
        EXPECT_EQ(delimiters, r.parts.size() + 1) << data; // the part's delimiters and the closing line
        expect_parts(parse(port, 0), r.parts);
        // The text part's own label: quoted-printable when the body holds the delimiter, 7bit
        // otherwise.
        EXPECT_NE(data.find("Content-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: " +
                            r.text_cte + "\r\n"),
                  std::string::npos);
        SmtpPeers::close(port);
    }
    // Without parts no line can end one: the body goes as it stands.
    int port = SmtpPeers::open("{}");
    Sent s = send(port, {text}, work);
    ASSERT_TRUE(s.done) << s.report;
    // A single-part message has no boundary, so the same text goes byte for byte as 7bit.
    EXPECT_EQ(data_of(port), k_head + text_part(text) + k_end_single);
    SmtpPeers::close(port);
}

// Texts without a blank too long for one header line go as encoded words and read back as they
// were; no line of the message passes 998 characters.
TEST_F(ComposeTest, LongWordsInTheHeaderReadBackWithinTheLineLimit) {
    // 1200 letters without a blank: "Longword" repeated and cut, longer than any header line may
    // be.
    std::string letters;
    while (letters.size() < 1200)
        letters += "Longword";
    letters.resize(1200);
    // The attachment name is 150 letters, so its name and filename parameters must be split as
    // well.
    Mailing m{"Long words.", std::nullopt, {{"docs\\" + letters.substr(0, 150) + ".pdf", k_pdf}}};
    m.subject = letters;
    m.mailer = letters;
    m.from = letters + " <ann@x.test>";
    // The second recipient's long name is quoted, and the first is short; both must read back with
    // their addresses.
    m.to = {"Bob <bob@x.test>", "\"" + letters + "\" <cy@x.test>"};
    m.receipt = true;
    int port = SmtpPeers::open("{}");
    Sent s = send(port, m, work);
    ASSERT_TRUE(s.done) << s.report;
    const std::string data = data_of(port);
    expect_short_7bit_lines(data);
    const Parsed p = parse(port, 0);
    EXPECT_EQ(p.defects, 0);
    EXPECT_EQ(p.decoded.at("Subject"), letters);
    EXPECT_EQ(p.decoded.at("X-Mailer"), letters);
    EXPECT_EQ(p.decoded.at("X-MimeOLE"), "Produced By " + letters);
    EXPECT_EQ(p.decoded.at("From"), letters + " <ann@x.test>");
    EXPECT_EQ(p.decoded.at("To"), "Bob <bob@x.test>, " + letters + " <cy@x.test>");
    // The receipt header repeats the long From name with its address, and must also stay within
    // the line limit.
    EXPECT_EQ(p.decoded.at("Disposition-Notification-To"), letters + " <ann@x.test>");
    // From, the two To addresses, and Disposition-Notification-To, in that order.
    ASSERT_EQ(p.addresses.size(), 4u);
    EXPECT_EQ(p.addresses[0].address, "ann@x.test");
    EXPECT_EQ(p.addresses[1].name, "Bob");
    EXPECT_EQ(p.addresses[2].address, "cy@x.test");
    EXPECT_EQ(p.addresses[3].header, "Disposition-Notification-To");
    EXPECT_EQ(p.addresses[3].address, "ann@x.test");
    expect_parts(p, {{"text/plain", "", "7bit", "", "Long words.\r\n"},
                     {"application/pdf", letters.substr(0, 150) + ".pdf", "base64", "attachment", k_pdf}});
    SmtpPeers::close(port);
}
