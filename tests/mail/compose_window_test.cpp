// The compose window of the SMTP road, opened by QELSENDMAIL and driven from a second thread
// as a person would: typing into the grids and fields, the file dialog, the context menu, the
// button bar and the close box; the mail checked where the server received it.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

#include <commctrl.h>

#include "drive.hpp"
#include "kit/sys/files.hpp"
#include "kit/ui/look.hpp"
#include "kit/ui/pump.hpp"
#include "mail/fwmail.hpp"
#include "mail/fwmail_smtpsend.hpp"
#include "mail_checks.hpp"
#include "proc.hpp"
#include "rt/text.hpp"
#include "smtppeers.hpp"

using namespace testsupport;

namespace {

const std::string mailer = "Compose test";

std::string setup_for(int port) {
    return "SMTP|Me <me@mail.example>|127.0.0.1|" + std::to_string(port) + "|.F.|||.F.";
}

bool themed_run() {
    const char *f = std::getenv("TOVIX_FORM");
    return !f || std::string(f) != "classic";
}

// A screenshot of the whole desktop into build/screens/compose-<form>-<name>.bmp.
void shot(const std::string &name) {
    const char *b = std::getenv("TOVIX_BUILD");
    if (!b)
        return;
    Sleep(400);
    std::string dir = std::string(b) + "/screens";
    for (char &c : dir)
        if (c == '/')
            c = '\\';
    // The build folder is a Unix path; Wine maps it on drive Z:.
    if (dir[0] == '\\')
        dir = "Z:" + dir;
    CreateDirectoryA(dir.c_str(), nullptr);
    HDC screen = GetDC(nullptr);
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    GdiFlush();
    DWORD size = DWORD(((w * 3 + 3) & ~3) * h);
    BITMAPFILEHEADER fh{0x4D42, DWORD(sizeof fh + sizeof bi.bmiHeader + size), 0, 0,
                        DWORD(sizeof fh + sizeof bi.bmiHeader)};
    std::string path = dir + "\\compose-" + (themed_run() ? "themed-" : "classic-") + name + ".bmp";
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&fh, sizeof fh, 1, f);
        std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
        std::fwrite(bits, 1, size, f);
        std::fclose(f);
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

std::vector<HWND> of_class(HWND parent, const char *cls) {
    std::vector<HWND> out;
    for (HWND h : drive::children(parent))
        if (drive::class_of(h) == cls)
            out.push_back(h);
    return out;
}

// The window as the user sees it: found by its title, its pieces by their classes and places.
struct Compose {
    HWND wnd = nullptr, to = nullptr, files = nullptr, bar = nullptr, subject = nullptr, body = nullptr;
    HWND msgbar = nullptr;

    bool find() {
        wnd = drive::wait_dialog(mailer, GetCurrentProcessId());
        if (!wnd)
            return false;
        drive::wait_for([&] { return IsZoomed(wnd) != 0; }, 5000);
        auto grids = of_class(wnd, "TGRID");
        if (grids.size() != 2)
            return false;
        RECT a, b;
        GetWindowRect(grids[0], &a);
        GetWindowRect(grids[1], &b);
        to = a.top < b.top ? grids[0] : grids[1];
        files = a.top < b.top ? grids[1] : grids[0];
        auto edits = of_class(wnd, "Edit");
        for (HWND e : edits)
            (GetWindowLongA(e, GWL_STYLE) & ES_MULTILINE ? body : subject) = e;
        bar = drive::first_child(wnd, "TBUTTONBAR");
        msgbar = GetDlgItem(wnd, fwmail::compose_msgbar_id);
        return to && files && bar && subject && body;
    }

    static void key(HWND h, int vk) {
        PostMessageA(h, WM_KEYDOWN, WPARAM(vk), 1);
        PostMessageA(h, WM_KEYUP, WPARAM(vk), 0xC0000001);
    }
    // Waits until the window's thread has handled everything posted so far.
    void settle() const {
        DWORD_PTR r;
        SendMessageTimeoutA(wnd, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r);
        Sleep(50);
        SendMessageTimeoutA(wnd, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r);
    }
    // Types text into the current cell of the grid with Enter before and after.
    bool type_cell(HWND grid, const std::string &text) const {
        key(grid, VK_RETURN);
        HWND edit = nullptr;
        if (!drive::wait_for([&] { return (edit = drive::first_child(grid, "Edit")) != nullptr; }, 5000))
            return false;
        drive::set_text(edit, text);
        key(edit, VK_RETURN);
        bool gone = drive::wait_for([&] { return !IsWindow(edit); }, 5000);
        settle();
        return gone;
    }
    // Insert on the attachments grid and the file chosen in the dialog ("" cancels).
    bool add_file(const std::string &path) const {
        key(files, VK_INSERT);
        HWND dlg = drive::wait_dialog("Attachments", GetCurrentProcessId());
        if (!dlg)
            return false;
        if (path.empty())
            drive::click(GetDlgItem(dlg, IDCANCEL));
        else
            drive::answer_file_dialog(dlg, path);
        bool gone = drive::wait_for([&] { return !IsWindow(dlg); }, 5000);
        settle();
        return gone;
    }
    // Clicks button i of the bar (0 send, 1 close) as the mouse would.
    void press(int i) const {
        if (HWND tb = drive::first_child(drive::first_child(bar, "ReBarWindow32"), "ToolbarWindow32")) {
            RECT r{};
            int index = i == 0 ? 0 : 2; // a separator stands between them
            SendMessageA(tb, TB_GETITEMRECT, WPARAM(index), LPARAM(&r));
            LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            PostMessageA(tb, WM_MOUSEMOVE, 0, at);
            PostMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageA(tb, WM_LBUTTONUP, 0, at);
        } else {
            drive::click(GetDlgItem(bar, i + 1));
        }
    }
    // Right-clicks the grid's first row and returns the menu's items; the menu is closed again.
    std::vector<std::string> context_menu(HWND grid, const std::string &screen = "") const {
        RECT c;
        GetClientRect(grid, &c);
        int y = grid == to ? 30 : 8;
        LPARAM at = MAKELPARAM(40, y);
        PostMessageA(grid, WM_RBUTTONDOWN, MK_RBUTTON, at);
        PostMessageA(grid, WM_RBUTTONUP, 0, at);
        HWND menu = nullptr;
        drive::wait_for(
            [&] {
                for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
                    if (drive::class_of(h) == "#32768" && IsWindowVisible(h))
                        return (menu = h) != nullptr;
                return false;
            },
            5000);
        std::vector<std::string> items;
        if (!menu)
            return items;
        DWORD_PTR hm = 0;
        SendMessageTimeoutA(menu, MN_GETHMENU, 0, 0, SMTO_NORMAL, 5000, &hm);
        for (int i = 0; hm && i < GetMenuItemCount(HMENU(hm)); ++i) {
            char t[128] = "";
            GetMenuStringA(HMENU(hm), UINT(i), t, sizeof t, MF_BYPOSITION);
            items.push_back(t);
        }
        if (!screen.empty())
            shot(screen);
        PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 1);
        drive::wait_for([&] { return !IsWindowVisible(menu); }, 5000);
        settle();
        return items;
    }
};

// The message box of this process now open, nullptr when none.
HWND open_box() {
    for (HWND h : drive::top_windows(GetCurrentProcessId()))
        if (drive::class_of(h) == "#32770" && GetDlgItem(h, 0xFFFF))
            return h;
    return nullptr;
}

struct BoxSeen {
    std::string title, text;
};
// Waits for a message box, keeps its title and text, and presses Ok.
BoxSeen answer_box(const std::string &screen = "", int ms = 30000) {
    HWND box = nullptr;
    drive::wait_for([&] { return (box = open_box()) != nullptr; }, ms);
    if (!box)
        return {};
    BoxSeen s{drive::text(box), drive::box_text(box)};
    if (!screen.empty())
        shot(screen);
    drive::click(GetDlgItem(box, IDOK));
    drive::wait_for([&] { return !IsWindow(box); }, 5000);
    return s;
}

// Runs QELSENDMAIL on this thread with the compose window while user plays on another.
void with_window(const std::string &cSmtp, MailRows &aTo, MailRows &aFiles, std::function<bool()> bValid,
                 const std::function<void(Compose &)> &user, const std::string &subject = "",
                 const std::string &body = "") {
    std::thread t([&] {
        Compose c;
        bool found = c.find();
        EXPECT_TRUE(found) << "no compose window";
        if (found)
            user(c);
        if (c.wnd && IsWindow(c.wnd)) {
            ADD_FAILURE() << "the window is still open";
            PostMessageA(c.wnd, WM_CLOSE, 0, 0);
        }
    });
    QELSENDMAIL(subject, body, aTo, aFiles, true, cSmtp, mailer, std::move(bValid), false);
    t.join();
}

std::string make_file(const std::string &name, const std::string &text) {
    std::string p = temp_path(name);
    if (FILE *f = std::fopen(p.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return p;
}

bool closes(HWND w, int ms = 5000) {
    return drive::wait_for([&] { return !IsWindow(w); }, ms);
}

} // namespace

TEST(Compose, AMailTypedInArrivesWithCopiesAndBlindCopies) {
    int port = SmtpPeers::open("{}");
    ASSERT_NE(port, 0);
    std::string a = make_file(unique_token("A") + " first attachment.txt", "first file\r\n");
    // The second file spans several of the socket's blocks, with every byte value.
    std::string big(100000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char((i * 7 + i / 256) & 0xFF);
    std::string b = make_file(unique_token("B") + " second attachment.dat", big);
    MailRows aTo, aFiles;
    BoxSeen outcome;
    with_window(setup_for(port), aTo, aFiles, nullptr, [&](Compose &c) {
        EXPECT_EQ(drive::text(c.wnd), mailer);
        EXPECT_NE(drive::child(c.wnd, "Static", "To:"), nullptr);
        EXPECT_NE(drive::child(c.wnd, "Static", "Subject:"), nullptr);
        EXPECT_NE(drive::child(c.wnd, "Static", "Body:"), nullptr);
        EXPECT_NE(drive::child(c.wnd, "Static", "Attachments"), nullptr);
        EXPECT_EQ(drive::text(c.msgbar), mailer);
        // The layout follows the maximised window.
        RECT cl, body;
        GetClientRect(c.wnd, &cl);
        GetWindowRect(c.body, &body);
        MapWindowPoints(nullptr, c.wnd, reinterpret_cast<POINT *>(&body), 2);
        EXPECT_EQ(body.right - body.left, cl.right - 130);
        EXPECT_EQ(body.bottom - body.top, cl.bottom - 295);
        EXPECT_EQ(body.top, 165);
        // The bar's form follows the visual styles.
        EXPECT_EQ(kit::ISAPPTHEMED(), themed_run());
        EXPECT_EQ(drive::first_child(c.bar, "ReBarWindow32") != nullptr, themed_run());
        EXPECT_EQ(of_class(c.bar, "Button").size(), themed_run() ? 0u : 2u);
        // Its buttons are 30 x 30 pixels in either form.
        if (HWND tb = drive::first_child(drive::first_child(c.bar, "ReBarWindow32"), "ToolbarWindow32")) {
            for (int i : {0, 2}) {
                RECT r{};
                SendMessageA(tb, TB_GETITEMRECT, WPARAM(i), LPARAM(&r));
                EXPECT_EQ(r.right - r.left, 30) << "button " << i;
                EXPECT_EQ(r.bottom - r.top, 30) << "button " << i;
            }
        }
        for (HWND b : of_class(c.bar, "Button")) {
            RECT r{};
            GetWindowRect(b, &r);
            EXPECT_EQ(r.right - r.left, 30);
            EXPECT_EQ(r.bottom - r.top, 30);
        }

        EXPECT_TRUE(c.type_cell(c.to, "Ann Example"));
        EXPECT_TRUE(c.type_cell(c.to, "ann@a.example"));
        EXPECT_TRUE(c.type_cell(c.to, ""));
        EXPECT_TRUE(c.type_cell(c.to, "CC:bob@b.example"));
        EXPECT_TRUE(c.type_cell(c.to, "Cy"));
        EXPECT_TRUE(c.type_cell(c.to, "BCC: cy@c.example"));
        // A line break pasted into the subject goes as blanks.
        drive::set_text(c.subject, "Typed\r\nsubject");
        drive::set_text(c.body, "First line\r\nSecond line\r\n\r\nFourth line\r\n");
        EXPECT_TRUE(c.add_file(a));
        EXPECT_TRUE(c.add_file(b));
        shot("typed");
        c.settle();
        EXPECT_EQ(aFiles, (MailRows{{a, ""}, {b}}));
        c.press(0);
        outcome = answer_box("sent");
        if (outcome.text.empty())
            ADD_FAILURE() << "no outcome; server: " << SmtpPeers::status(port)
                          << " bar: " << drive::text(c.msgbar);
        EXPECT_TRUE(closes(c.wnd));
    });
    EXPECT_EQ(outcome.title, mailer);
    EXPECT_EQ(outcome.text, "Message sent successfully");
    EXPECT_TRUE(mailtest::envelope_to_ann_bob_and_cy(SmtpPeers::status(port)));
    // The body and both files, under their own names and with their bytes.
    mailtest::Parsed m = mailtest::described(SmtpPeers::parse(port, 0));
    EXPECT_TRUE(m.multipart);
    EXPECT_EQ(m.defects, 0);
    ASSERT_EQ(m.parts.size(), 3u) << SmtpPeers::message(port, 0);
    // The text part ends with the line break the message adds after the body.
    EXPECT_EQ(m.parts[0].payload, "First line\r\nSecond line\r\n\r\nFourth line\r\n\r\n");
    const std::string files[2][2] = {{a, "first file\r\n"}, {b, big}};
    for (int i = 0; i < 2; ++i) {
        const mailtest::Part &p = m.parts[size_t(i) + 1];
        EXPECT_EQ(p.f.at("FILENAME"), kit::CFILENAME(files[i][0]));
        EXPECT_EQ(p.f.at("DISPOSITION"), "attachment");
        EXPECT_TRUE(p.payload == files[i][1]) << p.payload.size() << " bytes";
    }
    for (const std::string &h : m.headers)
        EXPECT_EQ(h.find("cy@c.example"), std::string::npos) << h;
    EXPECT_NE(std::find(m.headers.begin(), m.headers.end(), "Subject: Typed  subject"), m.headers.end());
    // The caller's lists hold what the window left: the rows typed (the unnamed one named
    // after its address), the empty row that waits at the end, and the two files.
    ASSERT_EQ(aTo.size(), 4u);
    EXPECT_EQ(rt::trim(aTo[0][0]), "Ann Example");
    EXPECT_EQ(rt::trim(aTo[0][1]), "ann@a.example");
    EXPECT_EQ(aTo[0][1].size(), 254u);
    EXPECT_EQ(rt::trim(aTo[1][0]), "bob@b.example");
    EXPECT_EQ(rt::trim(aTo[1][1]), "CC:bob@b.example");
    EXPECT_EQ(rt::trim(aTo[2][1]), "BCC:cy@c.example");
    EXPECT_TRUE(rt::is_blank(aTo[3][1]));
    EXPECT_EQ(aFiles, (MailRows{{a, ""}, {b}}));
    SmtpPeers::close(port);
}

TEST(Compose, RowsMenusAndTheCloseThatIsNotValid) {
    std::string a = make_file(unique_token("C") + " attachment with a long name.txt", "c\r\n");
    std::string b = make_file(unique_token("D") + " another long named file.txt", "d\r\n");
    std::string b_short = kit::LFN2SFN(b);
    ASSERT_FALSE(b_short.empty());
    MailRows aTo, aFiles;
    std::atomic<bool> may_close{false};
    int asked = 0;
    with_window(
        setup_for(9), aTo, aFiles,
        [&] {
            ++asked;
            return may_close.load();
        },
        [&](Compose &c) {
            // No recipient: the send is refused with the alert.
            c.press(0);
            BoxSeen refused = answer_box("no-recipient");
            EXPECT_EQ(refused.title, mailer);
            EXPECT_EQ(refused.text, "Alert - Fix E-mail address");
            // Insert twice on an empty last row: still one row.
            Compose::key(c.to, VK_INSERT);
            Compose::key(c.to, VK_INSERT);
            c.settle();
            EXPECT_EQ(aTo.size(), 1u);
            // Two typed rows, and the empty one after them; Delete on the first takes the row.
            EXPECT_TRUE(c.type_cell(c.to, "First"));
            EXPECT_TRUE(c.type_cell(c.to, "first@a.example"));
            EXPECT_TRUE(c.type_cell(c.to, "Second"));
            EXPECT_TRUE(c.type_cell(c.to, "second@b.example"));
            EXPECT_EQ(aTo.size(), 3u);
            Compose::key(c.to, VK_HOME);
            Compose::key(c.to, VK_DELETE);
            c.settle();
            ASSERT_EQ(aTo.size(), 2u);
            EXPECT_EQ(rt::trim(aTo[0][0]), "Second");
            EXPECT_EQ(rt::trim(aTo[0][1]), "second@b.example");

            // The empty attachment cell offers only the two row items.
            EXPECT_EQ(c.context_menu(c.files, "context-menu-empty"),
                      (std::vector<std::string>{"Add a new row", "Delete the selected row"}));
            EXPECT_TRUE(c.add_file(""));
            EXPECT_EQ(aFiles, (MailRows{{"", ""}}));
            EXPECT_TRUE(c.add_file(a));
            EXPECT_EQ(c.context_menu(c.files, "context-menu"),
                      (std::vector<std::string>{"Open", "", "Add a new row", "Delete the selected row"}));
            // Delete on the only row leaves a blank row, which the next Insert fills.
            Compose::key(c.files, VK_DELETE);
            c.settle();
            ASSERT_EQ(aFiles.size(), 1u);
            EXPECT_TRUE(rt::is_blank(aFiles[0][0]));
            EXPECT_TRUE(c.add_file(b));
            EXPECT_EQ(aFiles, (MailRows{{b}}));
            // The same file in its short form is not added again.
            EXPECT_TRUE(c.add_file(b_short));
            EXPECT_EQ(aFiles, (MailRows{{b}}));

            // Not valid: neither the close button nor the close box closes it.
            c.press(1);
            c.settle();
            PostMessageA(c.wnd, WM_CLOSE, 0, 0);
            c.settle();
            EXPECT_FALSE(closes(c.wnd, 1000));
            EXPECT_GE(asked, 2);
            may_close = true;
            PostMessageA(c.wnd, WM_CLOSE, 0, 0);
            EXPECT_TRUE(closes(c.wnd));
        });
}

TEST(Compose, AFailureIsShownAndTheWindowGivenBack) {
    int port = SmtpPeers::open(R"({"stage": "RCPT", "action": "reply", "text": "550 5.1.1 No such user"})");
    MailRows aTo{{"Ann", "ann@a.example"}}, aFiles;
    BoxSeen failed;
    with_window(setup_for(port), aTo, aFiles, nullptr, [&](Compose &c) {
        c.press(0);
        failed = answer_box("failure");
        EXPECT_TRUE(drive::wait_for([&] { return IsWindowEnabled(c.subject) != 0; }, 5000));
        EXPECT_TRUE(IsWindow(c.wnd));
        c.press(1);
        EXPECT_TRUE(closes(c.wnd));
    });
    EXPECT_EQ(failed.title, mailer);
    EXPECT_EQ(failed.text.rfind("Error sending message\r\n", 0), 0u) << failed.text;
    EXPECT_NE(failed.text.find("550 5.1.1 No such user"), std::string::npos) << failed.text;
    SmtpPeers::close(port);
}

TEST(Compose, ASuccessfulSendDoesNotCloseAWindowThatIsNotValid) {
    int port = SmtpPeers::open("{}");
    MailRows aTo{{"Ann", "ann@a.example"}}, aFiles;
    std::atomic<bool> may_close{false};
    BoxSeen sent;
    with_window(
        setup_for(port), aTo, aFiles, [&] { return may_close.load(); },
        [&](Compose &c) {
            c.press(0);
            sent = answer_box();
            EXPECT_FALSE(closes(c.wnd, 1500));
            may_close = true;
            PostMessageA(c.wnd, WM_CLOSE, 0, 0);
            EXPECT_TRUE(closes(c.wnd));
        });
    EXPECT_EQ(sent.text, "Message sent successfully");
    SmtpPeers::close(port);
}

TEST(Compose, ClosingWhileTheMessageGoesEndsTheDialogue) {
    int port = SmtpPeers::open(R"({"stage": "MESSAGE", "after_bytes": 20, "action": "silent"})");
    MailRows aTo{{"Ann", "ann@a.example"}}, aFiles;
    bool box = false;
    with_window(setup_for(port), aTo, aFiles, nullptr, [&](Compose &c) {
        c.press(0);
        EXPECT_TRUE(
            drive::wait_for([&] { return SmtpPeers::status(port).find("\"DATA\"") != std::string::npos; }));
        Sleep(300);
        PostMessageA(c.wnd, WM_CLOSE, 0, 0);
        EXPECT_TRUE(closes(c.wnd));
    });
    // What the socket still reports finds no window: nothing is shown, and the server sees the
    // connection closed.
    std::thread watch([&] { box = drive::wait_for([] { return open_box() != nullptr; }, 2000); });
    kit::Wait w;
    w.timeout_ms = 2000;
    kit::wait(w);
    watch.join();
    EXPECT_FALSE(box);
    SmtpPeers::close(port);
}
