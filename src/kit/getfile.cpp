/*
 * Shows the system open or save dialog and returns the chosen path, or "" when the user cancels or
 * the call fails.
 */
#include "kit/getfile.hpp"

#include <algorithm>
#include <commdlg.h>
#include <vector>

namespace kit {

std::string CGETFILE(const std::string &mask, const std::string &title, int filter_index,
                     const std::string &initial_dir, bool save, bool long_names, DWORD flags,
                     const std::string &initial_file) {
    // "a|b|c|d|" becomes "a\0b\0c\0d\0\0".
    std::string filter = mask;
    for (char &c : filter)
        if (c == '|')
            c = '\0';
    // These two NULs end the list with a double NUL even when the mask lacks a trailing "|".
    filter.append(2, '\0');
    // Holds at least 32768 characters and always room for the initial name plus its terminator;
    // zero-filling terminates the copied name.
    std::vector<char> file(std::max<size_t>(32768, initial_file.size() + 1), '\0');
    initial_file.copy(file.data(), initial_file.size());

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = filter.c_str();
    // An index of 0 or below becomes 1, the first filter pair.
    ofn.nFilterIndex = DWORD(filter_index > 0 ? filter_index : 1);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrInitialDir = initial_dir.empty() ? nullptr : initial_dir.c_str();
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = flags | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                (long_names ? OFN_LONGNAMES : 0);
    BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    // With OFN_ALLOWMULTISELECT among the flags, only the text up to the first NUL, the folder,
    // comes back.
    return ok ? std::string(file.data()) : std::string();
}

} // namespace kit
