// A DLL loaded for one call and unloaded after it, with the module's alert when it cannot be.
#pragma once
#include <string>

#include "kit/sys/dll.hpp"

namespace fwvarie {

class Library : public kit::Library {
public:
    // When the DLL cannot be loaded, shows the alert "Error code: N loading NAME".
    explicit Library(const std::string &name);
};

} // namespace fwvarie
