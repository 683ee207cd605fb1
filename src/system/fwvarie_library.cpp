#include "system/fwvarie_library.hpp"

#include "kit/dll.hpp"
#include "kit/msgbox.hpp"

namespace fwvarie {

Library::Library(const std::string &name) : handle_(kit::LOADLIBRARY(name)) {
    if (!loaded())
        kit::MSGALERT("Error code: " + std::to_string(static_cast<std::intptr_t>(handle_)) + " loading " +
                      name);
}

Library::~Library() {
    if (loaded())
        kit::FREELIBRARY(handle_);
}

} // namespace fwvarie
