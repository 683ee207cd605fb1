// TSocket against the recording server on loopback: routing, sending in order, files, closes.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "kit/ui/window.hpp"
#include "rt/file.hpp"
#include "rt/text.hpp"
#include "smtp/tsocket.hpp"
#include "smtp_support.hpp"

using smtp::TSocket;
using testsupport::SmtpPeers;
using namespace smtptest;

namespace {

// A listener that answers nothing and keeps every byte.
int sink_port() { return SmtpPeers::open(R"({"stage": "CONNECT", "action": "silent"})"); }

// Connects a new socket to the loopback port and pumps messages for up to 5000 ms until bConnect
// reports; it expects error code 0.
std::shared_ptr<TSocket> connected(int port) {
    auto s = TSocket::New();
    bool done = false;
    int err = -1;
    s->bConnect = [&](TSocket &, int e) {
        done = true;
        err = e;
    };
    s->Connect("127.0.0.1", port);
    EXPECT_TRUE(pump_until([&] { return done; }, 5000));
    EXPECT_EQ(err, 0);
    // The handler captures `done` and `err` by reference, and both die when this function returns.
    // Clearing it keeps a later connect notification from writing into a dead stack frame.
    s->bConnect = nullptr;
    return s;
}

// Builds `n` bytes where byte i is `seed + i % 251`, so the pattern repeats every 251 bytes. For
// example, `pattern(3, 'a')` is "abc".
std::string pattern(size_t n, char seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char(seed + i % 251);
    return s;
}

std::string read_file(const std::string &p) {
    std::string s;
    rt::read_whole_file(p, s);
    return s;
}

// Each test is skipped when no SMTP peers are running. It stops outright if the main window is
// missing.
class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SmtpPeers::available())
            GTEST_SKIP() << "no SMTP peers (run through with_smtp_peers.sh)";
        ASSERT_NE(kit::main_window(), nullptr);
    }
};

} // namespace

// The 50000-byte case expects exactly one Sent line, and that line records 32350 bytes for the
// pass. The 32350-byte and empty cases expect no Sent line at all.
TEST_F(SocketTest, SendDataPiecesLogAndResult) {
    struct Case {
        size_t len;
        int log_lines;
        std::string first_line;
    } cases[] = {
        {50000, 1, "Sent:\t32350\tLen:\t50000\tBuffer Len:\t0\tError:\t0\t"},
        {32350, 0, ""},
        {0, 0, ""},
    };
    for (const auto &c : cases) {
        int port = sink_port();
        auto s = connected(port);
        const std::string log = temp_path("tovix_sock_" + std::to_string(c.len) + ".log");
        // The old log is removed so that only lines from this run are counted.
        DeleteFileA(log.c_str());
        s->lDebug = true;
        s->cLogFile = log;
        const std::string data = pattern(c.len, 'a');
        // SendData returns the whole length and is no longer sending once it is back. The peer
        // must then hold exactly the same bytes.
        EXPECT_EQ(s->SendData(data), c.len);
        EXPECT_FALSE(s->lSending);
        EXPECT_TRUE(server_has_bytes(port, c.len));
        EXPECT_EQ(SmtpPeers::record(port), data);
        s->lDebug = false;
        std::string text = read_file(log);
        // Each log line is a `dd/dd/dd dd:dd:dd: ` stamp followed by text up to CR LF. Group 1
        // keeps only the text, so the comparison does not depend on the clock.
        std::regex sent(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d: (Sent:[^\r]*)\r\n)");
        std::vector<std::string> found;
        for (std::sregex_iterator i(text.begin(), text.end(), sent), e; i != e; ++i)
            found.push_back((*i)[1]);
        EXPECT_EQ(int(found.size()), c.log_lines) << c.len << "\n" << text;
        if (!found.empty()) {
            EXPECT_EQ(found[0], c.first_line);
        }
        s->End();
        SmtpPeers::close(port);
    }
}

TEST_F(SocketTest, TextHandedOverDuringABlockedSendFollowsInOrder) {
    // The peer reads 4096 bytes every 5 ms into a 4096-byte buffer. With the small send buffer,
    // this makes the 1,000,000-byte send block, so bWrite fires while SendData is still running.
    int port = SmtpPeers::open(
        R"({"stage": "CONNECT", "action": "silent", "slow": {"rcvbuf": 4096, "chunk": 4096, "delay_ms": 5}})");
    auto s = connected(port);
    small_send_buffer(*s);
    const std::string first = pattern(1000000, 'A'), second = "SECOND-TEXT\r\n";
    size_t nested = 0;
    bool was_sending = false;
    int calls = 0;
    // Runs in the pass of the blocked send: the write notification.
    s->bWrite = [&](TSocket &t) {
        // Only the first notification hands over `second`. The nested SendData must queue it as
        // one entry in aBuffer and report its full length. The outer send then drains the queue
        // behind `first`, so the peer gets `first + second`.
        if (calls++ == 0) {
            was_sending = t.lSending;
            nested = t.SendData(second);
            EXPECT_EQ(t.aBuffer.size(), 1u);
        }
    };
    EXPECT_EQ(s->SendData(first), first.size());
    EXPECT_GE(calls, 1);
    EXPECT_TRUE(was_sending);
    EXPECT_EQ(nested, second.size());
    EXPECT_TRUE(s->aBuffer.empty());
    EXPECT_TRUE(server_has_bytes(port, first.size() + second.size(), 30000));
    std::string rec = SmtpPeers::record(port);
    EXPECT_EQ(rec.size(), first.size() + second.size());
    EXPECT_TRUE(rec == first + second) << "the bytes arrived out of order or damaged";
    s->End();
    SmtpPeers::close(port);
}

TEST_F(SocketTest, FilesGoOutWholeInBlocks) {
    for (size_t size : {size_t(60000), size_t(45000), size_t(0)}) {
        const std::string path = temp_path("tovix_sendfile.bin");
        const std::string content = pattern(size, '0');
        {
            std::ofstream f(path, std::ios::binary);
            f << content;
        }
        int port = sink_port();
        auto s = connected(port);
        // The blocks as SendChunk reads them.
        s->hFile = std::make_unique<rt::InFile>(path);
        std::vector<int> counts;
        // SendChunk is called until it drops hFile. A full 30000-byte block is followed by another
        // read, so 60000 bytes yield 30000, 30000, then 0. With 45000 bytes, the short second
        // block ends the loop. An empty file yields a single 0.
        while (s->hFile)
            counts.push_back(s->SendChunk());
        std::vector<int> want = size == 60000   ? std::vector<int>{30000, 30000, 0}
                                : size == 45000 ? std::vector<int>{30000, 15000}
                                                : std::vector<int>{0};
        EXPECT_EQ(counts, want) << size;
        s->SendFile(path);
        EXPECT_FALSE(s->hFile);
        // The file reaches the peer twice, once from the SendChunk loop and once from SendFile, so
        // the peer holds `2 * size` bytes.
        EXPECT_TRUE(server_has_bytes(port, 2 * size));
        EXPECT_EQ(SmtpPeers::record(port), content + content) << size;
        // Nothing for a missing or unnamed file.
        s->SendFile(temp_path("tovix_no_such_file.bin"));
        s->SendFile("");
        // The pump gives any stray write from a missing or empty path time to arrive before the
        // size is checked again.
        pump_for(100);
        EXPECT_EQ(SmtpPeers::record(port).size(), 2 * size);
        s->End();
        SmtpPeers::close(port);
        DeleteFileA(path.c_str());
    }
}

// The owner learns when a file could not be handed over whole: here it cannot be opened.
TEST_F(SocketTest, AFileThatCannotBeReadIsReported) {
    const std::string path = temp_path("tovix_sendfile_held.bin");
    const std::string content = pattern(100000, '7');
    {
        std::ofstream f(path, std::ios::binary);
        f << content;
    }
    int port = sink_port();
    auto s = connected(port);
    {
        // Share mode 0 holds the file exclusively, so SendFile cannot open it. It must report a
        // nonzero nFileError and leave hFile empty.
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        s->SendFile(path);
        CloseHandle(h);
        EXPECT_NE(s->nFileError, 0u);
        EXPECT_FALSE(s->hFile);
    }
    s->SendFile(temp_path("tovix_no_such_file.bin"));
    EXPECT_EQ(s->nFileError, DWORD(ERROR_FILE_NOT_FOUND));
    pump_for(200);
    EXPECT_EQ(SmtpPeers::record(port).size(), 0u);
    // Once the handle is closed, the same path opens and goes out whole, and nFileError is reset
    // to 0.
    s->SendFile(path);
    EXPECT_EQ(s->nFileError, 0u);
    EXPECT_TRUE(server_has_bytes(port, content.size()));
    EXPECT_TRUE(SmtpPeers::record(port) == content);
    s->End();
    SmtpPeers::close(port);
    DeleteFileA(path.c_str());
}

TEST_F(SocketTest, RefusedConnectionReachesBConnect) {
    auto s = TSocket::New();
    int err = -1;
    s->bConnect = [&](TSocket &, int e) { err = e; };
    // Connect returns -1 at once, and the refusal arrives later through bConnect. 10061 is the
    // Winsock code for a refused connection.
    EXPECT_EQ(s->Connect("127.0.0.1", refused_port()), -1);
    EXPECT_TRUE(pump_until([&] { return err != -1; }, 5000));
    EXPECT_EQ(err, 10061);
    s->End();
}

TEST_F(SocketTest, PeerCloseReadsNothingAndCallsBClose) {
    // This peer closes right after accepting. bClose must find no data and an nRetCode of 0.
    int port = SmtpPeers::open(R"({"stage": "CONNECT", "action": "close"})");
    auto s = TSocket::New();
    bool closed = false;
    s->bClose = [&](TSocket &t) {
        closed = true;
        EXPECT_EQ(t.GetData(), "");
        EXPECT_EQ(t.nRetCode, 0);
    };
    s->Connect("127.0.0.1", port);
    EXPECT_TRUE(pump_until([&] { return closed; }, 5000));
    s->End();
    SmtpPeers::close(port);
}

TEST_F(SocketTest, EventsOfEverySocketReachTheirOwnerAndTheInstallersLog) {
    int port = SmtpPeers::open("{}");
    const std::string log = temp_path("tovix_sock_two.log");
    DeleteFileA(log.c_str());
    auto first = TSocket::New();
    // `second` is created last. Events for `first` still reach `first`'s bRead, but they are
    // logged in `second`'s log.
    auto second = TSocket::New(); // its callback is now the window's
    second->lDebug = true;
    second->cLogFile = log;
    std::string greeting;
    first->bRead = [&](TSocket &t) { greeting += t.GetData(); };
    first->Connect("127.0.0.1", port);
    EXPECT_TRUE(pump_until([&] { return greeting.find("\r\n") != std::string::npos; }, 5000));
    EXPECT_EQ(greeting.substr(0, 4), "220 ");
    std::string text = read_file(log);
    // The expected line is "Read", then the socket handle left-padded to 10 characters, a tab, and
    // CR LF.
    EXPECT_NE(text.find("Read\tSocket handle:" + rt::pad_left(std::to_string(first->nSocket), 10) + "\t\r\n"),
              std::string::npos)
        << text;
    first->End();
    second->End();
    SmtpPeers::close(port);
}

TEST_F(SocketTest, QueuedNotificationsOfAnEndedSocketDoNotReachTheNextOwnerOfItsHandle) {
    int port = SmtpPeers::open("{}");
    auto old_socket = connected(port);
    std::intptr_t handle = old_socket->nSocket;
    bool old_read = false;
    old_socket->bRead = [&](TSocket &) { old_read = true; };
    // The wait lets the greeting arrive, so a read notification for the old handle sits in the
    // queue when End runs.
    Sleep(300); // the greeting arrives; its notification waits in the queue
    old_socket->End();
    auto next = TSocket::New();
    // The check only means something if the system reuses the handle number. When it does not, the
    // test is skipped.
    if (next->nSocket != handle) {
        next->End();
        SmtpPeers::close(port);
        GTEST_SKIP() << "the system gave the new socket another handle";
    }
    int events = 0;
    next->bRead = [&](TSocket &) { ++events; };
    next->bClose = [&](TSocket &) { ++events; };
    // Pumping delivers the stale notification. Neither the new owner of the handle nor the ended
    // socket may see it.
    pump_for(500);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(old_read);
    next->End();
    SmtpPeers::close(port);
}

TEST_F(SocketTest, EndFromACallbackDuringTheSendStopsIt) {
    // The slow peer keeps the 8,000,000-byte send blocked. End is then called from the first
    // bWrite.
    int port = SmtpPeers::open(
        R"({"stage": "CONNECT", "action": "silent", "slow": {"rcvbuf": 4096, "chunk": 4096, "delay_ms": 5}})");
    auto s = connected(port);
    small_send_buffer(*s);
    s->bWrite = [&](TSocket &t) { t.End(); };
    const DWORD start = GetTickCount();
    // SendData still reports the full length. It must return within 10 s, with nSocket 0 and
    // lSending false.
    EXPECT_EQ(s->SendData(pattern(8000000, 'x')), 8000000u);
    EXPECT_LT(GetTickCount() - start, 10000u);
    EXPECT_EQ(s->nSocket, 0);
    EXPECT_FALSE(s->lSending);
    SmtpPeers::close(port);
}
