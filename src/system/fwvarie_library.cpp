/*
 * Shows an alert with the handle's number and the DLL's name when the base class's load failed.
 */
#include "system/fwvarie_library.hpp"

#include "kit/ui/msgbox.hpp"

namespace fwvarie {

Library::Library(const std::string &name) : kit::Library(name) {
    if (!loaded())
        kit::MSGALERT("Error code: " + std::to_string(static_cast<std::intptr_t>(handle())) + " loading " +
                      name);
}

} // namespace fwvarie
