// Makes the system refuse to create some of this thread's windows, for as long as the object
// lives: a real failure of CreateWindowEx, through the computer-based-training hook.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>

namespace testsupport {

class RefuseWindows {
public:
    // The windows of class cls (a name, or "#32770" for dialogs) whose text is caption; any
    // text when caption is empty.
    RefuseWindows(std::string cls, std::string caption) : cls_(std::move(cls)), caption_(std::move(caption)) {
        current() = this;
        hook_ = SetWindowsHookExA(WH_CBT, &RefuseWindows::proc, nullptr, GetCurrentThreadId());
    }
    ~RefuseWindows() {
        if (hook_)
            UnhookWindowsHookEx(hook_);
        current() = nullptr;
    }
    RefuseWindows(const RefuseWindows &) = delete;
    RefuseWindows &operator=(const RefuseWindows &) = delete;
    bool hooked() const { return hook_ != nullptr; }
    int refused = 0;

private:
    static RefuseWindows *&current() {
        static RefuseWindows *r = nullptr;
        return r;
    }
    // A program bound to the common controls 6 asks for their classes by versioned names
    // ("6.0.2600.2982!Static"): the plain name after the "!" is matched.
    static const char *plain(const char *name) {
        const char *bang = std::strrchr(name, '!');
        return bang ? bang + 1 : name;
    }
    bool matches(const CREATESTRUCTA &cs) const {
        const bool atom = IS_INTRESOURCE(cs.lpszClass);
        const bool cls = cls_ == "#32770"
                             ? atom && LOWORD(ULONG_PTR(cs.lpszClass)) == 32770
                             : !atom && cs.lpszClass && _stricmp(plain(cs.lpszClass), cls_.c_str()) == 0;
        return cls && (caption_.empty() || (cs.lpszName && caption_ == cs.lpszName));
    }
    static LRESULT CALLBACK proc(int code, WPARAM w, LPARAM l) {
        RefuseWindows *r = current();
        if (code == HCBT_CREATEWND && r && r->matches(*reinterpret_cast<CBT_CREATEWNDA *>(l)->lpcs)) {
            ++r->refused;
            return 1;
        }
        return CallNextHookEx(nullptr, code, w, l);
    }
    std::string cls_, caption_;
    HHOOK hook_ = nullptr;
};

} // namespace testsupport
