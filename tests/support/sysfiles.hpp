// Helpers of the system tests: scratch folders, environment variables, the current folder.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "proc.hpp"

namespace systest {

// A fresh folder in the real temp folder, removed with what it holds.
class ScratchDir {
public:
    // The folder is named by unique_token(tag) inside temp_path, so two scratch folders with the
    // same tag do not collide.
    explicit ScratchDir(const char *tag) : path(testsupport::temp_path(testsupport::unique_token(tag))) {
        CreateDirectoryA(path.c_str(), nullptr);
    }
    ~ScratchDir() { remove_tree(path); }
    // Copying is deleted so that no two destructors remove the same tree.
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    // Creates or truncates the file ("wb"), writes content, and returns its full path either way.
    std::string file(const std::string &name, const std::string &content = "") const {
        std::string p = path + "\\" + name;
        if (FILE *f = std::fopen(p.c_str(), "wb")) {
            std::fwrite(content.data(), 1, content.size(), f);
            std::fclose(f);
        }
        return p;
    }
    std::string dir(const std::string &name) const {
        std::string p = path + "\\" + name;
        CreateDirectoryA(p.c_str(), nullptr);
        return p;
    }
    // Depth-first: each entry's attributes are reset to normal so read-only ones can be deleted,
    // subfolders are emptied by recursion, and dir itself goes last, after FindClose.
    static void remove_tree(const std::string &dir) {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::string n = fd.cFileName;
                // Without skipping "." and "..", the recursion would climb into the folder itself
                // and its parent.
                if (n == "." || n == "..")
                    continue;
                std::string p = dir + "\\" + n;
                SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    remove_tree(p);
                else
                    DeleteFileA(p.c_str());
            } while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryA(dir.c_str());
    }
    const std::string path;
};

// An environment variable of this process set (or unset) for the lifetime of the object.
class EnvVar {
public:
    EnvVar(const char *name, std::optional<std::string> value) : name_(name) {
        char buf[32768];
        // Clearing the error first keeps a stale ERROR_ENVVAR_NOT_FOUND from marking a variable
        // set to "" (n is 0) as absent. Only a real not-found leaves old_ empty; any other miss is
        // remembered as an empty string.
        SetLastError(0);
        DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
        if (n > 0 && n < sizeof buf)
            old_ = std::string(buf, n);
        else if (GetLastError() != ERROR_ENVVAR_NOT_FOUND)
            old_ = std::string();
        SetEnvironmentVariableA(name, value ? value->c_str() : nullptr);
    }
    // An earlier value is set back; a variable that did not exist is removed again.
    ~EnvVar() { SetEnvironmentVariableA(name_.c_str(), old_ ? old_->c_str() : nullptr); }
    EnvVar(const EnvVar &) = delete;
    EnvVar &operator=(const EnvVar &) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

inline std::string current_dir() {
    char buf[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(MAX_PATH, buf);
    return std::string(buf, n);
}

// Goes back to the current folder of its creation.
class KeepDir {
public:
    KeepDir() : dir_(current_dir()) {}
    ~KeepDir() { SetCurrentDirectoryA(dir_.c_str()); }
    KeepDir(const KeepDir &) = delete;
    KeepDir &operator=(const KeepDir &) = delete;

private:
    std::string dir_;
};

} // namespace systest
