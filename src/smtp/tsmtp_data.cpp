#include "smtp/tsmtp_data.hpp"

#include <vector>

#include "kit/sys/fmimeenc.hpp"
#include "rt/file.hpp"
#include "smtp/tsmtp_codec.hpp"
#include "smtp/tsmtp_local.hpp"

namespace smtp::mime {

namespace {
constexpr size_t inline_block = 32768;
// A file part and its encoded copy; an inline text part's copy is made before the message's
// header goes out.
struct FilePart {
    Encoding encoding;
    rt::TempFile copy;
    DotStuffer dots; // the transparency rule after an inline part; its header ends with an empty line
    TextBytes bytes; // what an inline file holds
};

// A long body goes out in pieces of about this size: the step never holds a second copy of it.
// Four sends' worth of the socket (32350 bytes each), and small enough that the heap hands the
// same memory back for the next piece: fresh pages cost more under Wine than the copy itself.
constexpr size_t text_piece = 4 * 32350;

// An inline file's content in the encoding e, written to path through the transparency rule
// that continues from the part's header (dots). bytes learns what the file holds; scan reads
// what goes out as it stands.
bool encode_inline(const std::string &cPath, const std::string &out_path, const Encoding &e, DotStuffer &dots,
                   SevenBitScan &scan, TextBytes &bytes) {
    PartEncoder encoder(e);
    const bool as_is = e.transform == Transform::as_is;
    std::string sent;
    const auto step = [&](const unsigned char *data, size_t n, bool last) {
        std::string_view in(reinterpret_cast<const char *>(data), n);
        bytes.feed(in);
        if (as_is)
            scan.feed(in);
        sent.clear();
        dots.feed(encoder.feed(in, last), sent);
        return std::string_view(sent);
    };
    return kit::transform_file(cPath, out_path, inline_block, step);
}

// An inline file is written in the encoding its kind has for 7-bit text; when its content turns
// out otherwise and that encoding does not fit it (an HTM file with bytes above 127 or a line that
// reads as a delimiter), a second pass writes it in the fitting one over the first.
bool encode_inline(const std::string &cPath, const std::string &out_path, PartKind kind, FilePart &p) {
    const Encoding hoped = part_encoding(kind, {.seven_bit = true});
    const DotStuffer start = p.dots;
    SevenBitScan scan(hoped.keep_out);
    if (!encode_inline(cPath, out_path, hoped, p.dots, scan, p.bytes))
        return false;
    const bool as_is = hoped.transform == Transform::as_is && scan.seven_bit();
    p.encoding = part_encoding(kind, {as_is, p.bytes.high});
    if (p.encoding.transform == hoped.transform)
        return true;
    p.dots = start;
    return encode_inline(cPath, out_path, p.encoding, p.dots, scan, p.bytes);
}

const char *const arrow = "--> ";
} // namespace

// Each file part is encoded before its header goes out, so that an attachment that cannot be
// read stops the step before any of its bytes are sent. Inline text parts are encoded before the
// message's header: their bytes decide its label with the rest of the text.
DataOutcome send_message(const Mail &m, DataSink &sink) {
    std::vector<FilePart> parts(m.aFiles.size());
    TextBytes files_bytes;
    for (size_t i = 0; i < m.aFiles.size(); ++i) {
        const std::string &cPath = m.aFiles[i];
        const PartKind kind = part_kind(m, cPath);
        FilePart &p = parts[i];
        p.encoding = part_encoding(kind);
        if (p.encoding.transform == Transform::base64 || !rt::file_exists(cPath))
            continue;
        p.copy = rt::TempFile(TMPFILE());
        if (p.copy.path().empty())
            return {DataOutcome::unreadable, cPath,
                    "No temporary file could be made for the attachment " + cPath};
        if (!encode_inline(cPath, p.copy.path(), kind, p))
            return {DataOutcome::unreadable, cPath, "The attachment " + cPath + " could not be read"};
        files_bytes.add(p.bytes);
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
        const Encoding body_enc = body_encoding(m);
        PartEncoder encoder(body_enc);
        std::string out;
        dots.feed(header_head(m, body_enc, cs), out);
        if (!body.empty()) {
            for (size_t at = 0; at < body.size(); at += text_piece) {
                if (out.size() >= text_piece) {
                    if (!sink.send_text(std::move(out)))
                        return {DataOutcome::stopped, "", ""};
                    out = std::string();
                }
                dots.feed(encoder.feed(body.substr(at, text_piece), at + text_piece >= body.size()), out);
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
        FilePart &p = parts[i];
        const bool base64 = p.encoding.transform == Transform::base64;
        if (!base64) {
            if (!p.copy)
                continue;
        } else {
            if (!rt::file_exists(cPath))
                continue;
            p.copy = rt::TempFile(TMPFILE());
            if (p.copy.path().empty())
                return {DataOutcome::unreadable, cPath,
                        "No temporary file could be made for the attachment " + cPath};
            if (!kit::FMIMEENC(cPath, p.copy.path()))
                return {DataOutcome::unreadable, cPath, "The attachment " + cPath + " could not be read"};
        }
        if (!send(part_header(cPath, p.encoding, cs)))
            return {DataOutcome::stopped, "", ""};
        sink.log(std::string(arrow) + "'NextPart Attachment Header' " + cPath + " 'CRLF'");
        // Base64 lines never begin with "." and end with CR LF: they go out as written.
        const DataSink::FileSent sent = sink.send_file(p.copy.path());
        if (sent == DataSink::FileSent::stopped)
            return {DataOutcome::stopped, "", ""};
        if (sent == DataSink::FileSent::cut_short) // the part went out short: the end line must not follow
            return {DataOutcome::unreadable, cPath, "The attachment " + cPath + " could not be read"};
        dots = p.dots;
        sink.log(std::string(arrow) +
                 (base64 ? "'NextPart Attachment File MIME' " : "'NextPart Attachment File Plain' ") + cPath +
                 " 'CRLF'");
        p.copy = rt::TempFile(); // the socket has read it whole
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
