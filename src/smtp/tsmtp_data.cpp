#include "smtp/tsmtp_data.hpp"

#include <vector>

#include "kit/sys/fmimeenc.hpp"
#include "rt/file.hpp"
#include "smtp/tsmtp_codec.hpp"
#include "smtp/tsmtp_local.hpp"

namespace smtp::mime {

namespace {
constexpr size_t inline_block = 32768;
// An inline text part made before the message's header goes out.
struct InlineCopy {
    rt::TempFile copy;
    std::string label; // its transfer encoding
    DotStuffer dots;   // the transparency rule after it; its header ends with an empty line
    TextBytes bytes;   // what the file holds
};

// A long body goes out in pieces of about this size: the step never holds a second copy of it.
// Four sends' worth of the socket (32350 bytes each), and small enough that the heap hands the
// same memory back for the next piece: fresh pages cost more under Wine than the copy itself.
constexpr size_t text_piece = 4 * 32350;

// An inline file's content as it goes out, written to path: quoted-printable (qp_form) or its
// bytes, which scan reads, through the transparency rule that continues from the part's header
// (dots). bytes learns what the file holds; no line begins with keep_out.
bool encode_inline(const std::string &cPath, const std::string &out_path, bool qp_form, DotStuffer &dots,
                   SevenBitScan &scan, TextBytes &bytes, std::string_view keep_out) {
    QpEncoder qp(false, keep_out);
    std::string encoded, sent;
    const auto step = [&](const unsigned char *data, size_t n, bool last) {
        std::string_view in(reinterpret_cast<const char *>(data), n);
        bytes.feed(in);
        sent.clear();
        if (qp_form) {
            encoded.clear();
            qp.feed(in, encoded);
            if (last)
                qp.finish(encoded);
            dots.feed(encoded, sent);
        } else {
            scan.feed(in);
            dots.feed(in, sent);
        }
        return std::string_view(sent);
    };
    return kit::transform_file(cPath, out_path, inline_block, step);
}

// An inline HTM file goes out as its bytes when they are 7-bit text with no line that reads as a
// delimiter; else a second pass writes it quoted-printable over the first.
bool encode_inline(const std::string &cPath, const std::string &out_path, PartKind kind, InlineCopy &c) {
    const std::string keep_out = delimiter_text();
    SevenBitScan scan(keep_out);
    if (kind == PartKind::inline_bytes) {
        const DotStuffer start = c.dots;
        if (!encode_inline(cPath, out_path, false, c.dots, scan, c.bytes, keep_out))
            return false;
        if (scan.seven_bit()) {
            c.label = text_label(true);
            return true;
        }
        c.dots = start;
    }
    c.label = text_label(false);
    return encode_inline(cPath, out_path, true, c.dots, scan, c.bytes, keep_out);
}

const char *const arrow = "--> ";
} // namespace

// Each file part is encoded before its header goes out, so that an attachment that cannot be
// read stops the step before any of its bytes are sent. Inline text parts are encoded before the
// message's header: their bytes decide its label with the rest of the text.
DataOutcome send_message(const Mail &m, DataSink &sink) {
    std::vector<InlineCopy> copies(m.aFiles.size());
    TextBytes files_bytes;
    for (size_t i = 0; i < m.aFiles.size(); ++i) {
        const std::string &cPath = m.aFiles[i];
        const PartKind kind = part_kind(m, cPath);
        if (kind == PartKind::base64 || !rt::file_exists(cPath))
            continue;
        InlineCopy &c = copies[i];
        c.copy = rt::TempFile(TMPFILE());
        if (c.copy.path().empty())
            return {DataOutcome::unreadable, cPath,
                    "No temporary file could be made for the attachment " + cPath};
        if (!encode_inline(cPath, c.copy.path(), kind, c))
            return {DataOutcome::unreadable, cPath, "The attachment " + cPath + " could not be read"};
        files_bytes.add(c.bytes);
    }
    const Charset cs = message_charset(m, m.nCodePage ? *m.nCodePage : ansi_code_page(), files_bytes);

    DotStuffer dots;
    auto send = [&](const std::string &piece) {
        std::string out;
        dots.feed(piece, out);
        return sink.send_text(std::move(out));
    };
    const bool multipart = is_multipart(m);
    {
        const std::string_view body = m.cMsg ? std::string_view(*m.cMsg) : std::string_view();
        const bool body_7bit = body_as_is(m);
        // Lone CR and LF end lines in both forms of the text alike.
        QpEncoder qp(true, multipart ? delimiter_text() : "");
        std::string out, encoded;
        dots.feed(header_head(m, body_7bit, cs), out);
        if (!body.empty()) {
            for (size_t at = 0; at < body.size(); at += text_piece) {
                if (out.size() >= text_piece) {
                    if (!sink.send_text(std::move(out)))
                        return {DataOutcome::stopped, "", ""};
                    out = std::string();
                }
                if (body_7bit) {
                    dots.feed(body.substr(at, text_piece), out);
                } else {
                    encoded.clear();
                    qp.feed(body.substr(at, text_piece), encoded);
                    if (at + text_piece >= body.size())
                        qp.finish(encoded);
                    dots.feed(encoded, out);
                }
            }
            dots.feed("\r\n", out);
        }
        if (!sink.send_text(std::move(out)))
            return {DataOutcome::stopped, "", ""};
    }
    sink.log(std::string(arrow) + "'Plain Text Mail Headers' 'CRLF'");
    if (!m.cHTML.value_or("").empty()) {
        if (!send(html_piece(m, cs)))
            return {DataOutcome::stopped, "", ""};
        sink.log(std::string(arrow) + "'NextPart HTML Headers' 'CRLF'");
    }
    for (size_t i = 0; i < m.aFiles.size(); ++i) {
        const std::string &cPath = m.aFiles[i];
        const PartKind kind = part_kind(m, cPath);
        InlineCopy &c = copies[i];
        if (kind != PartKind::base64) {
            if (!c.copy)
                continue;
        } else {
            if (!rt::file_exists(cPath))
                continue;
            c.copy = rt::TempFile(TMPFILE());
            if (c.copy.path().empty())
                return {DataOutcome::unreadable, cPath,
                        "No temporary file could be made for the attachment " + cPath};
            if (!kit::FMIMEENC(cPath, c.copy.path()))
                return {DataOutcome::unreadable, cPath, "The attachment " + cPath + " could not be read"};
        }
        if (!send(part_header(cPath, kind, c.label, cs, c.bytes.high)))
            return {DataOutcome::stopped, "", ""};
        sink.log(std::string(arrow) + "'NextPart Attachment Header' " + cPath + " 'CRLF'");
        // Base64 lines never begin with "." and end with CR LF: they go out as written.
        const DataSink::FileSent sent = sink.send_file(c.copy.path());
        if (sent == DataSink::FileSent::stopped)
            return {DataOutcome::stopped, "", ""};
        if (sent == DataSink::FileSent::cut_short) // the part went out short: the end line must not follow
            return {DataOutcome::unreadable, cPath, "The attachment " + cPath + " could not be read"};
        dots = c.dots;
        sink.log(std::string(arrow) +
                 (kind == PartKind::base64 ? "'NextPart Attachment File MIME' "
                                           : "'NextPart Attachment File Plain' ") +
                 cPath + " 'CRLF'");
        c.copy = rt::TempFile(); // the socket has read it whole
    }
    std::string tail;
    dots.feed(end_piece(multipart), tail);
    dots.finish(tail);
    tail += end_line;
    if (!sink.send_text(std::move(tail)))
        return {DataOutcome::stopped, "", ""};
    sink.log(std::string(arrow) + "'NextPart End' 'CRLF'");
    return {};
}

} // namespace smtp::mime
