#include "kit/ui/getfile.hpp"

#include <algorithm>
#include <commdlg.h>
#include <vector>

#include "kit/sys/dll.hpp"

namespace kit {

std::string CGETFILE(const std::string &mask, const std::string &title, int filter_index,
                     const std::string &initial_dir, bool save, bool long_names, DWORD flags,
                     const std::string &initial_file, rt::Site rt_site) {
    RT_FRAME("CGETFILE", mask, title, filter_index, initial_dir, save, long_names, flags, initial_file);
    // "a|b|c|d|" becomes "a\0b\0c\0d\0\0".
    std::string filter = mask;
    for (char &c : filter)
        if (c == '|')
            c = '\0';
    filter.append(2, '\0');
    std::vector<char> file(std::max<size_t>(32768, initial_file.size() + 1), '\0');
    initial_file.copy(file.data(), initial_file.size());

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = DWORD(filter_index > 0 ? filter_index : 1);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrInitialDir = initial_dir.empty() ? nullptr : initial_dir.c_str();
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = flags | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                (long_names ? OFN_LONGNAMES : 0);
    static constexpr char lib[] = "comdlg32.dll";
    auto *ask = Library::on_use<lib>().typed<decltype(GetOpenFileNameA)>(save ? "GetSaveFileNameA"
                                                                              : "GetOpenFileNameA");
    BOOL ok = ask && ask(&ofn);
    return ok ? std::string(file.data()) : std::string();
}

} // namespace kit
