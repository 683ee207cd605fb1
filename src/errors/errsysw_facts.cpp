/*
 * Gathers the running machine's values for the error log: the program file's path, size and width,
 * the time since start, the local date and time, the processor's name and speed, memory, free
 * resources, the Windows version and the captions of running tasks.
 */
#include <windows.h>

#include "errors/errsysw.hpp"
#include "kit/sys/files.hpp"
#include "kit/sys/machine.hpp"
#include "kit/sys/program.hpp"
#include "kit/sys/treg32.hpp"
#include "kit/sys/version.hpp"
#include "kit/ui/tasks.hpp"
#include "rt/frame.hpp"

namespace {
std::string two(int n) {
    char b[8];
    // Keeps only the last two digits and pads with a zero: 7 gives "07" and a four-digit year its
    // last two digits.
    wsprintfA(b, "%02d", n % 100);
    return b;
}
} // namespace

std::string GETCPU(rt::Site rt_site) {
    RT_FRAME("GETCPU");
    kit::TReg32 key(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0");
    std::string text;
    RT_LOCALS(key, text);
    // nError 0 means the key opened; otherwise the name is empty.
    text = key.nError == 0 ? key.Get("ProcessorNameString") : "";
    // Registry strings may carry trailing NULs, which would otherwise end up inside the log line.
    std::erase(text, '\0');
    return text;
}

namespace errsysw {

MachineFacts real_machine_facts() {
    MachineFacts m;
    m.program_path = kit::GETMODULEFILENAME(kit::GETINSTANCE());
    m.program_size = kit::FSIZE(m.program_path);
    // Pointer width in bits: 8 bytes give 64.
    m.program_bits = int(sizeof(void *) * 8);
    m.time_from_start = kit::TIMEFROMSTART();
    SYSTEMTIME t;
    GetLocalTime(&t);
    m.date = two(t.wMonth) + "/" + two(t.wDay) + "/" + two(t.wYear);
    m.time = two(t.wHour) + ":" + two(t.wMinute) + ":" + two(t.wSecond);
    m.cpu = GETCPU();
    m.cpu_mhz = kit::GETCPUSPEED();
    m.memory = kit::NEXTMEM();
    m.free_system = kit::GETFREESYSTEMRESOURCES(0);
    m.free_gdi = kit::GETFREESYSTEMRESOURCES(1);
    m.free_user = kit::GETFREESYSTEMRESOURCES(2);
    m.version = kit::GETVERSION();
    m.captions = kit::GETTASKS();
    return m;
}

} // namespace errsysw
