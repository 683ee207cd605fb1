// Connectivity, addresses and the shell's open in the normal prefix. Every name looked up is
// localhost, the machine's own name or one that fails without a name server.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <iphlpapi.h>

#include <regex>

#include "kit/sys/net.hpp"
#include "sysfiles.hpp"
#include "system/fwie.hpp"
#include "system/fwvarie.hpp"

using namespace systest;
using testsupport::helper_exe;
using testsupport::read_file;
using testsupport::wait_until;

namespace {
std::string own_name() {
    kit::WSASTARTUP();
    std::string n = kit::GETHOSTNAME();
    kit::WSACLEANUP();
    return n;
}

// A name no name server is asked about: a label longer than 63 characters.
const std::string k_overlong = std::string(70, 'x') + ".invalid";
} // namespace

TEST(Internetst, ConnectedInTheNormalPrefix) {
    std::uint32_t flags = 0;
    auto st = INTERNETST(&flags);
    ASSERT_TRUE(st.has_value());
    EXPECT_TRUE(*st);
    EXPECT_NE(flags, 0u); // written back through the cell
    EXPECT_EQ(INTERNETST(), std::optional<bool>(true));
}

TEST(Qelinternet, LocalNamesResolveAndBadOnesFailLocally) {
    std::string me = own_name();
    ASSERT_FALSE(me.empty());
    std::string mine = QELMYIP();
    EXPECT_TRUE(std::regex_match(mine, std::regex("[0-9]{1,3}(\\.[0-9]{1,3}){3}"))) << mine;
    EXPECT_NE(mine, "0.0.0.0");
    struct Case {
        std::string host;
        bool want;
        std::string ip;
    };
    const Case cases[] = {
        {"localhost", true, "127.0.0.1"},
        {"127.0.0.1", true, "127.0.0.1"},
        {me, true, mine},
        {"localhost:25", true, "127.0.0.1"}, // the host name alone is looked up
        {"user@localhost", true, "127.0.0.1"},
        {"user@" + me + ":587", true, mine},
        {k_overlong, false, "0.0.0.0"},
        {k_overlong + ":25", false, "0.0.0.0"},
        {":25", false, "0.0.0.0"},
        {"user@", false, "0.0.0.0"},
        {"", false, "0.0.0.0"},
    };
    for (const auto &c : cases) {
        std::string ip = "unset";
        EXPECT_EQ(QELINTERNET(c.host, &ip), c.want) << c.host;
        EXPECT_EQ(ip, c.ip) << c.host;
    }
    EXPECT_TRUE(QELINTERNET("localhost"));
}

TEST(Qelnetcardid, TheAdaptersWindowsLists) {
    std::vector<std::string> direct;
    ULONG size = 0;
    GetAdaptersInfo(nullptr, &size);
    std::vector<unsigned char> buf(size ? size : 1);
    auto *info = reinterpret_cast<IP_ADAPTER_INFO *>(buf.data());
    if (size && GetAdaptersInfo(info, &size) == ERROR_SUCCESS)
        for (auto *a = info; a; a = a->Next) {
            char id[24];
            std::snprintf(id, sizeof id, "%02X-%02X-%02X-%02X-%02X-%02X", a->Address[0], a->Address[1],
                          a->Address[2], a->Address[3], a->Address[4], a->Address[5]);
            direct.push_back(id);
        }
    ASSERT_FALSE(direct.empty());
    EXPECT_EQ(kit::GETNETCARDID(), direct);
    std::string text = QELNETCARDID();
    std::string one = "[0-9A-F]{2}(-[0-9A-F]{2}){5}";
    if (direct.size() == 1)
        EXPECT_TRUE(std::regex_match(text, std::regex(one))) << text;
    else
        EXPECT_TRUE(
            std::regex_match(text, std::regex("(" + one + ";){" + std::to_string(direct.size()) + "}")))
            << text;
}

namespace {
// The shell's command for http addresses, pointed at the recorder for the lifetime of the object.
class HttpOpensRecorder {
public:
    HttpOpensRecorder() {
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, k_key, 0, KEY_ALL_ACCESS, &key_);
        char old[1024] = {};
        DWORD size = sizeof old;
        if (RegQueryValueExA(key_, nullptr, nullptr, nullptr, reinterpret_cast<BYTE *>(old), &size) ==
            ERROR_SUCCESS)
            old_ = old;
        std::string cmd = "\"" + helper_exe("argrec") + "\" \"%1\"";
        // the recorder's output file comes from TVX_ARGREC_OUT: its argument is the address
        RegSetValueExA(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(cmd.c_str()),
                       DWORD(cmd.size() + 1));
    }
    ~HttpOpensRecorder() {
        RegSetValueExA(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(old_.c_str()),
                       DWORD(old_.size() + 1));
        RegCloseKey(key_);
    }
    HttpOpensRecorder(const HttpOpensRecorder &) = delete;
    HttpOpensRecorder &operator=(const HttpOpensRecorder &) = delete;

private:
    static constexpr const char *k_key = "Software\\Classes\\http\\shell\\open\\command";
    HKEY key_ = nullptr;
    std::string old_;
};
} // namespace

TEST(Qelwebsite, OpensAddressesAndShortPaths) {
    ScratchDir s("ws");
    std::string folder = s.dir("a long folder name");
    std::string exe = folder + "\\recorder program.exe";
    ASSERT_TRUE(CopyFileA(helper_exe("argrec").c_str(), exe.c_str(), FALSE));
    std::string out = s.path + "\\rec.txt";
    EnvVar rec("TVX_ARGREC_OUT", out);

    // a file path opens by its short name
    QELWEBSITE(exe);
    ASSERT_TRUE(wait_until([&] { return read_file(out).find("show=") != std::string::npos; }));
    char sp[MAX_PATH];
    std::string shortname(sp, GetShortPathNameA(exe.c_str(), sp, MAX_PATH));
    EXPECT_EQ(shortname.find(' '), std::string::npos) << shortname;
    EXPECT_NE(read_file(out).find(shortname), std::string::npos) << read_file(out) << " / " << shortname;
    EXPECT_NE(read_file(out).find("show=1"), std::string::npos) << read_file(out);
    DeleteFileA(out.c_str());

    // a web address, HTTP in any case, with its blanks written %20
    {
        HttpOpensRecorder http;
        QELWEBSITE("HTTP://127.0.0.1/a page?q=x y");
        ASSERT_TRUE(wait_until([&] { return read_file(out).find("show=") != std::string::npos; }));
        EXPECT_NE(read_file(out).find("HTTP://127.0.0.1/a%20page?q=x%20y"), std::string::npos)
            << read_file(out);
    }
    DeleteFileA(out.c_str());

    // nothing to open: a blank text, a path that does not exist
    QELWEBSITE("  ");
    QELWEBSITE(folder + "\\missing.exe");
    Sleep(500);
    EXPECT_FALSE(testsupport::file_exists(out));
}
