// Tests that talk to the SMTP peers run from the main window's start-up block, so socket
// notifications reach them.
#include <gtest/gtest.h>

#include "kit/ui/window.hpp"

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    int rc = 1;
    auto w = kit::TWindow::New("Tovix SMTP tests", WS_OVERLAPPEDWINDOW);
    w->bInit = [&] {
        rc = RUN_ALL_TESTS();
        w->End();
    };
    w->Activate("ICONIZED");
    return rc;
}
