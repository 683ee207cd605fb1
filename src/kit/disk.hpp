// The kit's file-system helpers.
#pragma once
#include <string>

namespace kit {

// True when the path, one trailing "\" or "/" ignored, names one existing folder (hidden and
// system folders count). A path with wildcard characters names no folder.
bool LISDIR(const std::string &cPath);
// SetCurrentDirectoryA.
bool LCHDIR(const std::string &cPath);
// A name of a file that does not exist: cDir, a number from the tick count, ".", cExt; never
// the same name twice in a row.
std::string CTEMPFILE(const std::string &cDir, const std::string &cExt);
// The short 8.3 form of an existing path, "" for a path that does not exist.
std::string LFN2SFN(const std::string &cPath);
// A file's size in bytes, 0 when it cannot be found.
unsigned long long FSIZE(const std::string &path);
// CopyFileA, overwriting the target.
bool COPYFILE(const std::string &cSource, const std::string &cTarget);

} // namespace kit
