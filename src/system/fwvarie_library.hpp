// A DLL loaded for one call and unloaded after it.
#pragma once
#include <cstdint>
#include <string>

namespace fwvarie {

class Library {
public:
    // When the DLL cannot be loaded, shows the alert "Error code: N loading NAME".
    explicit Library(const std::string &name);
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;
    // A handle above 32 means loaded.
    bool loaded() const { return handle_ > 32; }
    std::uintptr_t handle() const { return handle_; }

private:
    std::uintptr_t handle_;
};

} // namespace fwvarie
