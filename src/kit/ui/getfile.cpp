/*
 * Shows the system's open or save dialog through GetOpenFileNameW or GetSaveFileNameW, looked up
 * by name in comdlg32.dll when first used. Both CGETFILE overloads call ask_file, which builds the
 * filter, the file buffer and the flags in UTF-16. The narrow overload widens the initial file
 * name and turns the result back into a path with rt::ansi_path. A cancelled dialog, or a function
 * that cannot be found, gives an empty string.
 */
#include "kit/ui/getfile.hpp"

#include <algorithm>
#include <commdlg.h>
#include <vector>

#include "kit/sys/dll.hpp"
#include "rt/wide.hpp"

namespace kit {

namespace {

// The dialog in UTF-16: the path chosen reaches the caller as the user saw it.
std::wstring ask_file(const std::string &mask, const std::string &title, int filter_index,
                      const std::string &initial_dir, bool save, bool long_names, DWORD flags,
                      const std::wstring &initial_file) {
    // "a|b|c|d|" becomes "a\0b\0c\0d\0\0".
    std::wstring filter = rt::wide_of(mask);
    // Each '|' becomes a null, and the two nulls appended end the list: "Text|*.txt" becomes
    // "Text\0*.txt\0\0".
    for (wchar_t &c : filter)
        if (c == L'|')
            c = L'\0';
    filter.append(2, L'\0');
    const std::wstring dir = rt::wide_of(initial_dir), caption = rt::wide_of(title);
    // The buffer holds 32768 wide characters, or more when the initial name is longer; it is
    // zero-filled, so the copied name needs no terminator of its own.
    std::vector<wchar_t> file(std::max<size_t>(32768, initial_file.size() + 1), L'\0');
    initial_file.copy(file.data(), initial_file.size());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = filter.c_str();
    // A filter_index of 0 or below selects the first pair.
    ofn.nFilterIndex = DWORD(filter_index > 0 ? filter_index : 1);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    // An empty folder is passed as nullptr, which leaves the starting folder to the system.
    ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
    ofn.lpstrTitle = caption.c_str();
    ofn.Flags = flags | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                (long_names ? OFN_LONGNAMES : 0);
    static constexpr char lib[] = "comdlg32.dll";
    // Both functions have the same signature, so one pointer type serves either; lib has static
    // storage because it is a template argument.
    auto *ask = Library::on_use<lib>().typed<decltype(GetOpenFileNameW)>(save ? "GetSaveFileNameW"
                                                                              : "GetOpenFileNameW");
    // A function that could not be found counts as a cancel.
    BOOL ok = ask && ask(&ofn);
    return ok ? std::wstring(file.data()) : std::wstring();
}

} // namespace

std::wstring CGETFILE(const std::string &mask, const std::string &title, int filter_index,
                      const std::string &initial_dir, bool save, bool long_names, DWORD flags,
                      const std::wstring &initial_file, rt::Site rt_site) {
    RT_FRAME("CGETFILE", mask, title, filter_index, initial_dir, save, long_names, flags, initial_file);
    return ask_file(mask, title, filter_index, initial_dir, save, long_names, flags, initial_file);
}

std::string CGETFILE(const std::string &mask, const std::string &title, int filter_index,
                     const std::string &initial_dir, bool save, bool long_names, DWORD flags,
                     const std::string &initial_file, rt::Site rt_site) {
    RT_FRAME("CGETFILE", mask, title, filter_index, initial_dir, save, long_names, flags, initial_file);
    return rt::ansi_path(
        ask_file(mask, title, filter_index, initial_dir, save, long_names, flags, rt::wide_of(initial_file)));
}

} // namespace kit
