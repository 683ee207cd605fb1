/*
 * Copies a file to another file block by block through a step, and uses this to write a file's
 * base64 form in CR LF lines. transform_file opens both files and fills a buffer of nBlock bytes
 * with read_full. It hands each block to the step and writes the step's text with write_all before
 * reading again. A block shorter than the buffer is taken as the file's end. FMIMEENC sizes one
 * text buffer for a full block, and its step encodes each block into that buffer with
 * mime_encode_lines.
 */
#include "kit/sys/fmimeenc.hpp"

#include <windows.h>

#include <vector>

#include "rt/frame.hpp"
#include "rt/owned.hpp"

namespace kit {

namespace {
// Fills buf from the file; a short count means the end. False on a read error.
bool read_full(HANDLE h, unsigned char *buf, size_t want, size_t &got) {
    got = 0;
    // ReadFile may return fewer bytes than asked before the end, so the loop keeps reading; only a
    // zero count stops it early.
    while (got < want) {
        DWORD n = 0;
        if (!ReadFile(h, buf + got, DWORD(want - got), &n, nullptr))
            return false;
        if (n == 0)
            break;
        got += n;
    }
    return true;
}

bool write_all(HANDLE h, const char *p, size_t n) {
    while (n > 0) {
        DWORD done = 0;
        // A write that reports zero bytes would loop forever, so it is taken as a failure.
        if (!WriteFile(h, p, DWORD(n), &done, nullptr) || done == 0)
            return false;
        p += done;
        n -= done;
    }
    return true;
}
} // namespace

size_t mime_encode_lines(const unsigned char *in, size_t n, char *out) {
    char *o = out;
    while (n > 0) {
        // Example: 130 bytes make lines of 57, 57 and 16 bytes, so 78 + 78 + (24 + 2) = 182
        // characters.
        size_t line = n < mime_line_bytes ? n : mime_line_bytes;
        o += base64_encode(in, line, o);
        *o++ = '\r';
        *o++ = '\n';
        in += line;
        n -= line;
    }
    return size_t(o - out);
}

bool transform_file(const std::string &cInFile, const std::string &cOutFile, size_t nBlock,
                    const FileStep &step) {
    rt::Handle in =
        rt::file_handle(CreateFileA(cInFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in)
        return false;
    rt::Handle out =
        rt::file_handle(CreateFileA(cOutFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!out)
        return false;
    // A block size of 0 is taken as 1 byte, so each read still moves forward.
    std::vector<unsigned char> raw(nBlock ? nBlock : 1);
    for (;;) {
        size_t got = 0;
        if (!read_full(in, raw.data(), raw.size(), got))
            return false;
        // When the file size is a whole number of blocks, the last read returns 0 bytes, so the
        // step is called once more with n = 0 and last set, and it writes nothing.
        const bool last = got < raw.size();
        std::string_view text = step(raw.data(), got, last);
        if (!write_all(out, text.data(), text.size()))
            return false;
        if (last)
            return true;
    }
}

// Blocks of whole lines, so that only the file's last block can end in a short line; the text
// buffer is sized once for a full block.
bool FMIMEENC(const std::string &cInFile, const std::string &cOutFile) {
    RT_FRAME("FMIMEENC");
    RT_PARAMS(cInFile, cOutFile);
    constexpr size_t block = mime_line_bytes * 1024;
    std::vector<char> text(mime_encoded_size(block));
    return transform_file(cInFile, cOutFile, block, [&](const unsigned char *data, size_t n, bool) {
        return std::string_view(text.data(), mime_encode_lines(data, n, text.data()));
    });
}

} // namespace kit
