// System cursors by name.
#pragma once
#include <string>
#include <windows.h>

#include "rt/classes.hpp"

namespace kit {

// "WAIT" is the hourglass, anything else the arrow. System cursors are shared: nothing to free.
class TCursor {
public:
    explicit TCursor(const std::string &name)
        : hCursor(LoadCursorA(nullptr, name == "WAIT" ? IDC_WAIT : IDC_ARROW)) {
        RT_CLASS("TCURSOR");
    }
    HCURSOR hCursor;
};

} // namespace kit
