// Base64 of a file, written file to file in lines of 76 characters.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "kit/sys/mime.hpp"

namespace kit {

// Bytes one full base64 line carries, and the line with its CR LF.
inline constexpr size_t mime_line_bytes = 57;
inline constexpr size_t mime_line_chars = 78;

// Encodes n bytes into out as base64 lines of 76 characters, each ending CR LF; only the last
// line may be shorter. out needs room for mime_encoded_size(n) characters; returns that count.
size_t mime_encode_lines(const unsigned char *in, size_t n, char *out);
constexpr size_t mime_encoded_size(size_t n) {
    return (n / mime_line_bytes) * mime_line_chars +
           (n % mime_line_bytes ? base64_size(n % mime_line_bytes) + 2 : 0);
}

// What a file transform makes of one block read (n bytes, last: the file's end); the result is
// written out before the next block is read.
using FileStep = std::function<std::string_view(const unsigned char *data, size_t n, bool last)>;
// Reads cInFile in blocks of nBlock bytes (only the last one shorter) and writes what step makes
// of each into cOutFile, replacing it. False when the input cannot be opened or read, or the
// output cannot be written.
bool transform_file(const std::string &cInFile, const std::string &cOutFile, size_t nBlock,
                    const FileStep &step);

// Writes the base64 form of cInFile into cOutFile (replacing it): lines of 76 characters with
// CR LF, the last one shorter, none for an empty file. The file is read in blocks, never whole.
// False when the input cannot be opened or read or the output cannot be written.
bool FMIMEENC(const std::string &cInFile, const std::string &cOutFile);

} // namespace kit
