// fwie: connectivity, host addresses, opening addresses with the shell, downloads.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "rt/frame.hpp"

// Whether Windows reports an internet connection; the flags it reports go to *nFlags. No value
// (after an alert) when wininet.dll cannot be loaded.
std::optional<bool> INTERNETST(std::uint32_t *nFlags = nullptr, std::uint32_t nReserved = 0, RT_SITE);
// Connected and the host resolves; *cIP gets its dotted address, "0.0.0.0" otherwise. For
// "host:port" and "user@host" the host name alone is looked up.
bool QELINTERNET(const std::string &cHost, std::string *cIP = nullptr, RT_SITE);
// The dotted address of the computer's own name, "0.0.0.0" when it does not resolve.
std::string QELMYIP(RT_SITE);
// Opens a web address (blanks written %20) or a file (by its short name) with the shell.
void QELWEBSITE(const std::string &cUrl, RT_SITE);
// Downloads cUrl into the temp folder with "wget.exe" from the program's own folder: the length
// the tool reports, 0 when it reports none or cannot run, -1 when an address with "?" left no
// file to rename.
std::int64_t DOWNWGET(const std::string &cUrl, RT_SITE);
