// The fixture program's windows (tests/support/fixtures/winfix.cpp), opened for one test.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "proc.hpp"
#include "winfix_caption.hpp"

namespace testsupport {

// True while a fixture window with exactly this caption exists (wide: one of its Unicode
// windows). The system's search by caption ignores case: each window it finds is read back.
inline bool window_open(const std::string &caption, bool wide = false) {
    if (wide)
        return FindWindowW(L"WinFixW", winfix::wide_caption(caption).c_str()) != nullptr;
    for (HWND h = nullptr; (h = FindWindowExA(nullptr, h, "WinFix", caption.c_str()));) {
        std::string buf(caption.size() + 2, '\0');
        buf.resize(size_t(std::max(0, GetWindowTextA(h, buf.data(), int(buf.size())))));
        if (caption == buf)
            return true;
    }
    return false;
}

struct Fixture {
    std::string log;
    std::unique_ptr<Proc> proc;
    std::vector<std::string> captions;

    // wants: "reaction:show|hide|wide:caption"; waits until every window exists (the churn's
    // windows come and go).
    explicit Fixture(const std::vector<std::string> &wants) {
        log = temp_path(unique_token("log") + ".txt");
        DeleteFileA(log.c_str());
        std::string cl = quote(helper_exe("winfix")) + " " + quote(log);
        std::vector<std::string> awaited;
        for (auto &s : wants) {
            cl.append(" ").append(quote(s));
            size_t c1 = s.find(':'), c2 = s.find(':', c1 + 1);
            captions.push_back(s.substr(c2 + 1));
            if (s.compare(0, c1, "churn") != 0)
                awaited.push_back(s.substr(c1 + 1));
        }
        proc = std::make_unique<Proc>(cl);
        bool all = wait_until(
            [&] {
                for (auto &a : awaited) {
                    size_t colon = a.find(':');
                    if (!window_open(a.substr(colon + 1), a.compare(0, colon, "wide") == 0))
                        return false;
                }
                return true;
            },
            60000);
        EXPECT_TRUE(all) << "fixture windows did not appear";
    }
    ~Fixture() { DeleteFileA(log.c_str()); }

    std::vector<std::string> closes() const {
        std::vector<std::string> lines;
        std::istringstream in(read_file(log));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    int closes_of(const std::string &caption) const {
        int n = 0;
        for (auto &l : closes())
            n += l == caption;
        return n;
    }
};

} // namespace testsupport
