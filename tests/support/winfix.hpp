// The fixture program's windows (tests/fixtures/winfix.cpp), opened for one test.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "proc.hpp"

namespace testsupport {

struct Fixture {
    std::string log;
    std::unique_ptr<Proc> proc;
    std::vector<std::string> captions;

    // wants: "reaction:show|hide:caption"; waits until every window exists.
    explicit Fixture(const std::vector<std::string> &wants) {
        log = temp_path(unique_token("log") + ".txt");
        DeleteFileA(log.c_str());
        std::string cl = quote(helper_exe("winfix")) + " " + quote(log);
        for (auto &s : wants) {
            cl += " " + quote(s);
            captions.push_back(s.substr(s.find(':', s.find(':') + 1) + 1));
        }
        proc = std::make_unique<Proc>(cl);
        bool all = wait_until([&] {
            for (auto &c : captions)
                if (!FindWindowA("WinFix", c.c_str()))
                    return false;
            return true;
        });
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

// True while a fixture window with this caption exists.
inline bool window_open(const std::string &caption) {
    return FindWindowA("WinFix", caption.c_str()) != nullptr;
}

} // namespace testsupport
