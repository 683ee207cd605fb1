#include <windows.h>

#include "errors/errsysw.hpp"
#include "kit/sysinfo.hpp"
#include "kit/version.hpp"
#include "kit/tasks.hpp"

namespace {
class RegKey {
public:
    RegKey(HKEY root, const char *path) {
        if (RegOpenKeyExA(root, path, 0, KEY_READ, &h_) != ERROR_SUCCESS)
            h_ = nullptr;
    }
    ~RegKey() {
        if (h_)
            RegCloseKey(h_);
    }
    RegKey(const RegKey &) = delete;
    RegKey &operator=(const RegKey &) = delete;
    HKEY get() const { return h_; }

private:
    HKEY h_ = nullptr;
};

std::string two(int n) {
    char b[8];
    wsprintfA(b, "%02d", n % 100);
    return b;
}
} // namespace

std::string GETCPU() {
    RegKey key(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0");
    if (!key.get())
        return "";
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key.get(), "ProcessorNameString", nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return "";
    std::string text(size, '\0');
    if (RegQueryValueExA(key.get(), "ProcessorNameString", nullptr, &type,
                         reinterpret_cast<BYTE *>(text.data()), &size) != ERROR_SUCCESS)
        return "";
    text.resize(size);
    std::erase(text, '\0');
    return text;
}

namespace errsysw {

MachineFacts real_machine_facts() {
    MachineFacts m;
    m.program_path = kit::GETMODULEFILENAME(kit::GETINSTANCE());
    m.program_size = kit::FSIZE(m.program_path);
    m.time_from_start = kit::TIMEFROMSTART();
    SYSTEMTIME t;
    GetLocalTime(&t);
    m.date = two(t.wMonth) + "/" + two(t.wDay) + "/" + two(t.wYear);
    m.time = two(t.wHour) + ":" + two(t.wMinute) + ":" + two(t.wSecond);
    m.cpu = GETCPU();
    m.cpu_mhz = kit::GETCPUSPEED();
    m.memory = kit::NEXTMEM();
    m.version = kit::GETVERSION();
    m.captions = kit::GETTASKS();
    return m;
}

} // namespace errsysw
