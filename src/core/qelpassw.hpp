// The text scrambler: a text and its check text turned into byte pairs with a 20-byte key, and back.
// The scrambled form never holds CR LF, so one scrambled text fits one line of a CR LF file.
#pragma once
#include <string>
#include <string_view>

#include "rt/frame.hpp"

// The key (20 bytes), set when the program is built.
std::string QELCRIKEY(RT_SITE);
// The scrambled form of cPlain with its check text: 2 * (Len(cPlain) + 6) bytes.
std::string PWDCRIPT(const std::string &cPlain, RT_SITE);
// The plain text of a scrambled form. Without lCheck: the decoded text with its 6 check characters,
// unverified. With lCheck: the text without them, or "" when they do not match it.
std::string PWDDECRIPT(const std::string &cScrambled, bool lCheck = false, RT_SITE);

namespace qelpassw {

// The same with a key of the caller's. Its key stream is the key doubled three times (160 bytes for
// a 20-byte key); positions past the stream are combined with 0.
std::string scramble(std::string_view plain, std::string_view key);
std::string unscramble(std::string_view scrambled, std::string_view key, bool check);
// The 6-character check text of a text: its byte sum right-aligned, "******" from 1,000,000 on.
std::string check_text(std::string_view plain);

} // namespace qelpassw
