// The kit's file helpers: the rules of file names (no file-system access), then the file
// system itself: folders, temp names, the short and long forms of a path, size, copy, attributes.
#pragma once
#include <string>
#include <string_view>
#include "rt/frame.hpp"

namespace kit {

// The file-name part: after the last backslash unless the path ends with one, else after the
// first colon, else the whole text.
std::string CFILENAME(std::string_view path, RT_SITE);
// What follows the last "." of the file-name part, trimmed; "" when there is none.
std::string CFILEEXT(std::string_view path, RT_SITE);
std::wstring CFILEEXT(std::wstring_view path, RT_SITE);
// The file-name part without extension, in capitals: the part after the last backslash (else
// after the first colon, else the whole text), trimmed and cut before its first ".", trimmed again.
std::string CFILENOEXT(std::string_view path, RT_SITE);
// The file-name part (as CFILENAME), in capitals.
std::string CFILENOPATH(std::string_view path);

// True when the path, one trailing "\" or "/" ignored, names one existing folder (hidden and
// system folders count). A path with wildcard characters names no folder.
bool LISDIR(const std::string &cPath, RT_SITE);
// The temp folder: TEMP, else TMP when TEMP is blank, without one trailing backslash; "." unless
// that names a folder. A folder whose name the code page cannot spell is taken by its short form.
std::string temp_folder();
// SetCurrentDirectoryA.
bool LCHDIR(const std::string &cPath, RT_SITE);
// A name of a file that does not exist: cDir, a number from the tick count, ".", cExt; never
// the same name twice in a row.
std::string CTEMPFILE(const std::string &cDir, const std::string &cExt, RT_SITE);
// The short 8.3 form of an existing path, "" for a path that does not exist.
std::string LFN2SFN(const std::string &cPath, RT_SITE);
// The long form of an existing path, "" when nothing of that name exists.
std::string SFN2LFN(const std::string &cPath);
// A file's size in bytes, 0 when it cannot be found.
unsigned long long FSIZE(const std::string &path, RT_SITE);
// CopyFileA, overwriting the target.
bool COPYFILE(const std::string &cSource, const std::string &cTarget, RT_SITE);
// SetFileAttributesA (0 clears every attribute).
bool FATTRIB(const std::string &cFile, unsigned nAttr);

} // namespace kit
