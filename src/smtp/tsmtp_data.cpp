#include "smtp/tsmtp_data.hpp"

#include "kit/sys/fmimeenc.hpp"
#include "rt/file.hpp"
#include "smtp/tsmtp_codec.hpp"
#include "smtp/tsmtp_local.hpp"

namespace smtp::mime {

namespace {
constexpr size_t inline_block = 32768;
// A long body goes out in pieces of about this size: the step never holds a second copy of it.
// Four sends' worth of the socket (32350 bytes each), and small enough that the heap hands the
// same memory back for the next piece: fresh pages cost more under Wine than the copy itself.
constexpr size_t text_piece = 4 * 32350;

// An inline file's content as it goes out, written to path: quoted-printable or its bytes,
// through the transparency rule that continues from the part's header (dots). eight_bit: a byte
// outside 7-bit text was seen.
bool encode_inline(const std::string &cPath, const std::string &out_path, PartKind kind, DotStuffer &dots,
                   bool &eight_bit) {
    QpEncoder qp;
    std::string encoded, sent;
    eight_bit = false;
    return kit::transform_file(cPath, out_path, inline_block, [&](const unsigned char *data, size_t n, bool last) {
        std::string_view in(reinterpret_cast<const char *>(data), n);
        sent.clear();
        if (kind == PartKind::inline_qp) {
            encoded.clear();
            qp.feed(in, encoded);
            if (last)
                qp.finish(encoded);
            dots.feed(encoded, sent);
        } else {
            for (unsigned char c : in)
                eight_bit = eight_bit || c == 0 || c >= 0x80;
            dots.feed(in, sent);
        }
        return std::string_view(sent);
    });
}

const char *const arrow = "--> ";
} // namespace

// Each file part is encoded before its header goes out, so that an attachment that cannot be
// read stops the step before any of its bytes are sent.
DataOutcome send_message(const Mail &m, DataSink &sink) {
    DotStuffer dots;
    auto send = [&](const std::string &piece) {
        std::string out;
        dots.feed(piece, out);
        return sink.send_text(std::move(out));
    };
    const bool multipart = is_multipart(m);
    {
        std::string out;
        dots.feed(header_head(m), out);
        if (m.cMsg && !m.cMsg->empty()) {
            const std::string_view body = *m.cMsg;
            for (size_t at = 0; at < body.size(); at += text_piece) {
                if (out.size() >= text_piece) {
                    if (!sink.send_text(std::move(out)))
                        return {DataOutcome::stopped, "", ""};
                    out = std::string();
                }
                dots.feed(body.substr(at, text_piece), out);
            }
            dots.feed("\r\n", out);
        }
        if (!sink.send_text(std::move(out)))
            return {DataOutcome::stopped, "", ""};
    }
    sink.log(std::string(arrow) + "'Plain Text Mail Headers' 'CRLF'");
    if (!m.cHTML.value_or("").empty()) {
        if (!send(html_piece(m)))
            return {DataOutcome::stopped, "", ""};
        sink.log(std::string(arrow) + "'NextPart HTML Headers' 'CRLF'");
    }
    for (const std::string &cPath : m.aFiles) {
        if (!rt::file_exists(cPath))
            continue;
        const PartKind kind = part_kind(m, cPath);
        TempCopy copy(TMPFILE());
        if (copy.path().empty())
            return {DataOutcome::unreadable, cPath, "No temporary file could be made for the attachment " + cPath};
        DotStuffer file_dots; // the part's header ends with an empty line
        bool eight_bit = false;
        const bool ok = kind == PartKind::base64 ? kit::FMIMEENC(cPath, copy.path())
                                                  : encode_inline(cPath, copy.path(), kind, file_dots, eight_bit);
        if (!ok)
            return {DataOutcome::unreadable, cPath, "The attachment " + cPath + " could not be read"};
        if (!send(part_header(cPath, kind, bytes_label(eight_bit))))
            return {DataOutcome::stopped, "", ""};
        sink.log(std::string(arrow) + "'NextPart Attachment Header' " + cPath + " 'CRLF'");
        // Base64 lines never begin with "." and end with CR LF: they go out as written.
        const DataSink::FileSent sent = sink.send_file(copy.path());
        if (sent == DataSink::FileSent::stopped)
            return {DataOutcome::stopped, "", ""};
        if (sent == DataSink::FileSent::cut_short) // the part went out short: the end line must not follow
            return {DataOutcome::unreadable, cPath, "The attachment " + cPath + " could not be read"};
        dots = file_dots;
        sink.log(std::string(arrow) + (kind == PartKind::base64 ? "'NextPart Attachment File MIME' "
                                                                 : "'NextPart Attachment File Plain' ") +
                 cPath + " 'CRLF'");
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
