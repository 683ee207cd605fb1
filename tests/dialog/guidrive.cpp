// Plays the user for scripts/screens.sh, one step per run:
//   guidrive wait TITLE | gone TITLE | click TITLE BUTTON | type TITLE TEXT | escape TITLE
//            | save TITLE PATH | close PART
// TITLE is the caption of a visible dialog of any program; close asks every visible window whose
// caption holds PART to close. Exit code 0 when the step was done.
#include <string>

#include "drive.hpp"

int main(int argc, char **argv) {
    if (argc < 3)
        return 2;
    std::string step = argv[1], title = argv[2], arg = argc > 3 ? argv[3] : "";
    if (step == "close") {
        bool any = false;
        for (HWND h : drive::top_windows())
            if (drive::text(h).find(title) != std::string::npos)
                any = PostMessageA(h, WM_CLOSE, 0, 0) || any;
        return any ? 0 : 1;
    }
    if (step == "gone")
        return drive::wait_for([&] { return !drive::find_dialog(title); }) ? 0 : 1;
    HWND d = drive::wait_dialog(title);
    if (!d)
        return 1;
    if (step == "click")
        return drive::click(d, arg) ? 0 : 1;
    if (step == "type") {
        HWND edit = drive::first_child(d, "Edit");
        if (!edit)
            return 1;
        drive::set_text(edit, arg);
    } else if (step == "escape") {
        drive::press_escape(d);
    } else if (step == "save") {
        drive::answer_file_dialog(d, arg);
    } else if (step == "rect") {
        RECT r;
        GetWindowRect(d, &r);
        std::printf("%ld %ld %ld %ld\n", long(r.left), long(r.top), long(r.right - r.left),
                    long(r.bottom - r.top));
    } else if (step != "wait") {
        return 2;
    }
    return 0;
}
