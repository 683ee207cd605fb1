// The header side of the message: a header text made one clean line, then shaped as the header
// needs it (encoded words, a display name as a phrase or a quoted string, a parameter in a
// charset) and folded. Functions over values only; tsmtp_mime puts the header block and the
// parts' headers together from them.
#pragma once
#include <string>
#include <string_view>

namespace smtp::mime {

// The charset that a message's text is labelled with, and the code page its bytes are in (which
// tells how many bytes make one character).
struct Charset {
    std::string name;
    unsigned code_page;
};
inline const Charset k_latin1{"iso-8859-1", 1252};

// The size of the character that begins at s[i] in the code page: a double-byte or UTF-8
// character is never cut (at most what s holds from i).
size_t char_size(unsigned code_page, std::string_view s, size_t i);

// A header value on one line: CR, LF and the other control bytes but TAB become blanks.
std::string header_text(std::string_view s);
// A header text as encoded words (RFC 2047) of the charset, separated by blanks: the first
// within first_room characters, the others within 75, none cutting a character. A phrase (a
// display name) keeps to the letters a phrase allows.
std::string encoded_words(std::string_view s, bool phrase, size_t first_room, const Charset &cs = k_latin1);
// An address text for a From, To, CC or Reply-To header, on one line: a name with bytes above
// 127, or with a word too long for a header line, becomes encoded words (encoded set to true);
// a name that is not atoms separated by blanks becomes a quoted string; plain names, quoted
// strings and bare addresses stay as they are.
std::string header_address(std::string_view entry, bool *encoded = nullptr, const Charset &cs = k_latin1);

// A header line with its CR LF; folded when it holds encoded words or would pass the limit.
std::string header_line(std::string line, bool encoded);
// An unstructured header, prefix and text: the text as it stands when it is ASCII and folds into
// lines within the limit, else encoded words.
std::string text_line(const std::string &prefix, std::string_view text, const Charset &cs);
// A parameter of a part's header; head is the header up to it, ending "; ". An ASCII value is a
// quoted string on the header's line when the line keeps within the limit; any other goes out in
// the message's charset, percent-encoded (RFC 2231) on lines of its own, continued where a line
// would pass 76 characters.
std::string param_line(const std::string &head, const std::string &attr, std::string_view value,
                       const Charset &cs);

} // namespace smtp::mime
