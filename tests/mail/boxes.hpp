// Runs a call of this process's code while a second thread plays the user: it answers every
// message box that opens meanwhile and keeps what each one said.
#pragma once
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "drive.hpp"

namespace mailtest {

struct Box {
    std::string title, text;
};

// Calls f; every message box of this process that shows up before f returns is read and closed
// with its first button (Ok, or Yes).
template <class F> std::vector<Box> answering_boxes(F f) {
    std::vector<Box> seen;
    std::atomic<bool> done{false};
    std::thread user([&] {
        while (!done) {
            for (HWND h : drive::top_windows(GetCurrentProcessId())) {
                if (drive::class_of(h) != "#32770" || !GetDlgItem(h, 0xFFFF))
                    continue;
                seen.push_back({drive::text(h), drive::box_text(h)});
                HWND b = GetDlgItem(h, IDOK);
                if (!b)
                    b = GetDlgItem(h, IDYES);
                if (!b)
                    b = drive::first_child(h, "Button");
                drive::click(b);
                drive::wait_for([&] { return !IsWindow(h) || !IsWindowVisible(h); }, 5000);
            }
            Sleep(20);
        }
    });
    f();
    done = true;
    user.join();
    return seen;
}

} // namespace mailtest
