// File names and attributes.
#pragma once
#include <string>

namespace kit {

// The long form of an existing path, "" when nothing of that name exists.
std::string SFN2LFN(const std::string &cPath);
// SetFileAttributesA (0 clears every attribute).
bool FATTRIB(const std::string &cFile, unsigned nAttr);

} // namespace kit
