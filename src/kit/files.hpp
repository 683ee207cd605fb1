// File-name rules of the kit (no file-system access).
#pragma once
#include <string>
#include <string_view>

namespace kit {

// The file-name part: after the last backslash unless the path ends with one, else after the
// first colon, else the whole text.
std::string CFILENAME(std::string_view path);
// What follows the last "." of the file-name part, trimmed; "" when there is none.
std::string CFILEEXT(std::string_view path);
// The file-name part without extension, in capitals: the part after the last backslash (else
// after the first colon, else the whole text), trimmed and cut before its first ".", trimmed again.
std::string CFILENOEXT(std::string_view path);
// The file-name part (as CFILENAME), in capitals.
std::string CFILENOPATH(std::string_view path);

} // namespace kit
