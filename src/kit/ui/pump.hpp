// The kit's one message pump: the main loop, the modal loops and every wait of the program
// serve the thread's window messages through it, and sleep on the queue in between.
#pragma once
#include <windows.h>
#include <functional>
#include <vector>

namespace kit {

// What a wait waits for; every part is optional.
struct Wait {
    std::function<bool()> until; // the wait ends once this is true (asked after every message)
    DWORD timeout_ms = INFINITE; // the wait ends after this long
    std::vector<HANDLE> handles; // the wait ends when one of them is signalled
    HWND dialog = nullptr;       // the keyboard handling of this dialog applies (Tab, Enter, Esc)
    bool through_quit = false;   // the quit message does not end the wait
};
enum class WaitEnd { done, signalled, timeout, quit, failed }; // failed: the system could not wait

// Serves the thread's messages until the wait ends. A quit message that comes meanwhile is
// posted again for the loop that waits for it. A break kept by a callback is rethrown here.
WaitEnd wait(const Wait &w);
// Serves what is queued now and returns.
void drain_messages();
// The main loop: serves messages until the quit message; returns its exit value.
int message_loop();
// The loop of a modal dialog: runs until ended is set, with the dialog's keyboard handling.
// False when the quit message came first (posted again for the loop outside).
bool modal_loop(HWND dialog, const bool &ended);

} // namespace kit
