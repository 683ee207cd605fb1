// The "SMTP settings" dialog driven as a person would, from a second thread, with the main
// window "Tovix SMTP tests" of this program; and the mailer choice that opens it.
#include <gtest/gtest.h>

#include <thread>

#include "boxes.hpp"
#include "mail/fwmail_settings.hpp"
#include "mail/fwmail_setup.hpp"
#include "proc.hpp"

using namespace testsupport;

namespace {

// Shared by Settings::find and the mailer-choice test, which both wait for a dialog with this
// caption.
const char *const title = "SMTP settings";

// The dialog's controls by what they hold.
struct Settings {
    HWND dlg = nullptr;
    std::vector<HWND> edits; // name, address, server, port, user, password
    HWND auth = nullptr, ssl = nullptr, test = nullptr, ok = nullptr, cancel = nullptr;

    // Collects the Edit children in the order they are listed. The accessors below rely on that
    // order being name, address, server, port, user, password. The result is false unless exactly
    // six edits and all five buttons were found.
    bool find() {
        dlg = drive::wait_dialog(title, GetCurrentProcessId());
        if (!dlg)
            return false;
        for (HWND h : drive::children(dlg))
            if (drive::class_of(h) == "Edit")
                edits.push_back(h);
        auth = drive::child(dlg, "Button", "Authorization required");
        ssl = drive::child(dlg, "Button", "SSL");
        test = drive::child(dlg, "Button", "Test");
        ok = drive::child(dlg, "Button", "OK");
        cancel = drive::child(dlg, "Button", "Cancel");
        return edits.size() == 6 && auth && ssl && test && ok && cancel;
    }
    HWND name() const { return edits[0]; }
    HWND address() const { return edits[1]; }
    HWND server() const { return edits[2]; }
    HWND port() const { return edits[3]; }
    HWND user() const { return edits[4]; }
    HWND password() const { return edits[5]; }
    // The field typed into, as a person does: it takes the focus, gets the text, loses the focus.
    void type(HWND field, const std::string &text) const {
        focus(field);
        drive::set_text(field, text);
        settle();
    }
    void focus(HWND field) const {
        // With lParam TRUE, WM_NEXTDLGCTL takes wParam as the control to focus. Posting it lets
        // the dialog's thread move the focus, so the field left behind gets its focus-loss
        // handling there.
        PostMessageA(dlg, WM_NEXTDLGCTL, WPARAM(field), TRUE);
        settle();
    }
    // Moving the focus to Cancel makes the current field lose it, which runs its leave checks
    // without pressing anything.
    void leave() const { focus(cancel); }
    // Types text key by key into the field, which has the focus.
    void keys(HWND field, const std::string &text) const {
        for (char c : text) {
            // Each character is posted as a WM_CHAR with a repeat count of 1. The unsigned char
            // cast keeps bytes above 127 from turning into huge WPARAMs. Settling after each key
            // lets the per-key handling finish before the next one.
            PostMessageA(field, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
            settle();
        }
    }
    bool checked(HWND box) const { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    void click(HWND button) const {
        drive::click(button);
        settle();
    }
    // Lets the dialog's thread handle what was posted.
    void settle() const {
        DWORD_PTR r;
        // Each WM_NULL returns once the dialog's thread is taking messages again, or after 5 s if
        // it is stuck. The pause between the two gives posted messages time to be handled.
        SendMessageTimeoutA(dlg, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r);
        Sleep(50);
        SendMessageTimeoutA(dlg, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r);
    }
};

// Saves what the dialog shows as build/screens/NAME.bmp.
void screenshot(HWND h, const std::string &name) {
    CreateDirectoryA((build_dir() + "\\screens").c_str(), nullptr);
    RECT r;
    // The pixels are copied from the screen inside the window's rectangle, so anything covering
    // the dialog is saved too.
    GetWindowRect(h, &r);
    int w = r.right - r.left, ht = r.bottom - r.top;
    HDC screen = GetDC(nullptr), mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, ht);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, ht, screen, r.left, r.top, SRCCOPY);
    // The bitmap is taken out of the memory DC before GetDIBits reads it.
    SelectObject(mem, old);
    // A positive height makes the file bottom-up, which is the order GetDIBits returns the rows
    // in.
    BITMAPINFOHEADER bi{sizeof bi, w, ht, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Rows of 24-bit pixels are padded to four bytes: a width of 321 gives 963 bytes, rounded up
    // to 964 per row.
    std::vector<char> bits(size_t(((w * 3 + 3) & ~3) * ht));
    GetDIBits(mem, bmp, 0, UINT(ht), bits.data(), reinterpret_cast<BITMAPINFO *>(&bi), DIB_RGB_COLORS);
    BITMAPFILEHEADER bf{0x4D42, DWORD(sizeof bf + sizeof bi + bits.size()), 0, 0,
                        DWORD(sizeof bf + sizeof bi)};
    if (FILE *f = std::fopen((build_dir() + "\\screens\\" + name + ".bmp").c_str(), "wb")) {
        std::fwrite(&bf, sizeof bf, 1, f);
        std::fwrite(&bi, sizeof bi, 1, f);
        std::fwrite(bits.data(), 1, bits.size(), f);
        std::fclose(f);
    }
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

// Runs SMTPSETTINGS(cSmtp) while user plays the person; the setup string it returned.
template <class User> std::string with_settings(const std::string &cSmtp, User user) {
    // "unset" shows up in a failing comparison if SMTPSETTINGS never returned a value.
    std::string result = "unset";
    std::thread t([&] {
        Settings s;
        // SMTPSETTINGS runs the dialog on the test's thread, so this second thread finds and
        // drives it.
        bool found = s.find();
        EXPECT_TRUE(found) << "no settings dialog";
        if (found)
            user(s);
        else if (s.dlg)
            PostMessageA(s.dlg, WM_CLOSE, 0, 0);
    });
    result = SMTPSETTINGS(cSmtp);
    t.join();
    return result;
}

std::string password_of(const std::string &cSmtp) {
    // Field 6 of the setup string holds the password in encoded form.
    return fwmail::decode_password(fwmail::setup_fields(cSmtp)[6]);
}

} // namespace

// With an empty setup, OK and Test stay disabled while the server field is empty. Cancel returns
// the setup string it was given, here "".
TEST(SettingsDialog, EmptySetupOpensWithTheDefaultsAndCancelKeepsIt) {
    std::string got = with_settings("", [](Settings &s) {
        EXPECT_EQ(drive::text(s.name()), "Tovix SMTP");
        EXPECT_EQ(drive::text(s.address()), "mailer@mail.example");
        EXPECT_EQ(drive::text(s.server()), "");
        EXPECT_EQ(drive::text(s.port()), "25");
        EXPECT_FALSE(s.checked(s.auth));
        EXPECT_FALSE(s.checked(s.ssl));
        EXPECT_FALSE(IsWindowEnabled(s.user()));
        EXPECT_FALSE(IsWindowEnabled(s.password()));
        EXPECT_FALSE(IsWindowEnabled(s.ok));
        EXPECT_FALSE(IsWindowEnabled(s.test));
        EXPECT_TRUE(GetWindowLongA(s.password(), GWL_STYLE) & ES_PASSWORD);
        EXPECT_TRUE(GetWindowLongA(s.port(), GWL_STYLE) & ES_NUMBER);
        EXPECT_EQ(SendMessageA(s.port(), EM_GETLIMITTEXT, 0, 0), 5);
        EXPECT_FALSE(GetWindowLongA(s.dlg, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
        for (HWND b : {s.test, s.ok, s.cancel})
            EXPECT_FALSE(GetWindowLongA(b, GWL_STYLE) & BS_DEFPUSHBUTTON);
        screenshot(s.dlg, "settings-1-empty");
        s.click(s.cancel);
    });
    EXPECT_EQ(got, "");
}

TEST(SettingsDialog, FilledInAndOkWritesTheSetupString) {
    // The incoming "MAPI" string is replaced by an SMTP one once OK is pressed.
    std::string got = with_settings("MAPI", [](Settings &s) {
        s.type(s.server(), "127.0.0.1");
        EXPECT_TRUE(IsWindowEnabled(s.ok));
        EXPECT_TRUE(IsWindowEnabled(s.test));
        s.click(s.auth);
        EXPECT_TRUE(IsWindowEnabled(s.user()));
        EXPECT_TRUE(IsWindowEnabled(s.password()));
        // Turning authentication on fills the user with the sender address.
        EXPECT_EQ(drive::text(s.user()), "mailer@mail.example");
        s.type(s.password(), "pw |1");
        s.type(s.port(), "2525");
        // Checking SSL sets the port to 465, and clearing it sets 25 over the 2525 typed before.
        s.click(s.ssl);
        EXPECT_EQ(drive::text(s.port()), "465");
        s.click(s.ssl);
        EXPECT_EQ(drive::text(s.port()), "25");
        screenshot(s.dlg, "settings-2-filled");
        s.click(s.ok);
    });
    // The string reads the name and address, server, port and .T. for authentication, and it ends
    // with .F. for SSL.
    EXPECT_EQ(got.substr(0, got.find("|.T.|")), "SMTP|Tovix SMTP <mailer@mail.example>|127.0.0.1|25");
    EXPECT_EQ(got.substr(got.size() - 4), "|.F.");
    EXPECT_EQ(password_of(got), "pw |1"); // encoded, a "|" cannot break the setup string
    // Field 7 is the SSL flag.
    EXPECT_EQ(fwmail::setup_fields(got)[7], ".F.");
}

TEST(SettingsDialog, AStoredSetupComesBackUnchangedAndWithoutAuthenticationNoUser) {
    fwmail::SmtpSetup stored{false, "", "smtp.mail.example", 587, true, "jo", "secret", true};
    MailRows sender = {{"Jo Doe", "jo@mail.example"}};
    std::string cSmtp = ASMTPTOCSMTP(stored, &sender);
    std::string same = with_settings(cSmtp, [](Settings &s) {
        EXPECT_EQ(drive::text(s.name()), "Jo Doe");
        EXPECT_EQ(drive::text(s.address()), "jo@mail.example");
        EXPECT_EQ(drive::text(s.server()), "smtp.mail.example");
        EXPECT_EQ(drive::text(s.port()), "587");
        EXPECT_TRUE(s.checked(s.auth));
        EXPECT_TRUE(s.checked(s.ssl));
        EXPECT_EQ(drive::text(s.user()), "jo");
        EXPECT_EQ(drive::text(s.password()), "secret");
        s.click(s.ok);
    });
    // A stored setup that goes through OK unchanged comes back identical.
    EXPECT_EQ(same, cSmtp);
    std::string off = with_settings(cSmtp, [](Settings &s) {
        s.click(s.auth);
        // Turning authentication off disables the user field but keeps its text. The written
        // string still leaves the user and password fields empty.
        EXPECT_FALSE(IsWindowEnabled(s.user()));
        EXPECT_EQ(drive::text(s.user()), "jo");
        s.click(s.ok);
    });
    EXPECT_EQ(off, "SMTP|Jo Doe <jo@mail.example>|smtp.mail.example|587|.F.|||.T.");
}

TEST(SettingsDialog, AWebMailServerTurnsOnAuthenticationAndSsl) {
    std::string got = with_settings("", [](Settings &s) {
        // The server name is matched regardless of case. Leaving the field sets authentication,
        // SSL, port 465 and the user from the address.
        s.type(s.server(), "smtp.GMail.com");
        s.leave();
        EXPECT_TRUE(s.checked(s.auth));
        EXPECT_TRUE(s.checked(s.ssl));
        EXPECT_EQ(drive::text(s.port()), "465");
        EXPECT_EQ(drive::text(s.user()), "mailer@mail.example");
        s.click(s.cancel);
    });
    EXPECT_EQ(got, "");
}

TEST(SettingsDialog, TheSenderAddressIsRepairedWithAnAlert) {
    std::vector<mailtest::Box> boxes;
    std::string got;
    boxes = mailtest::answering_boxes([&] {
        got = with_settings("", [](Settings &s) {
            s.type(s.address(), "jo doe");
            s.leave();
            drive::wait_for([&] { return drive::text(s.address()) == "jodoe@example.com"; }, 5000);
            EXPECT_EQ(drive::text(s.address()), "jodoe@example.com");
            s.click(s.cancel);
        });
    });
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Alert - Fix E-mail address: jodoe@example.com");
    EXPECT_EQ(got, "");
}

// Without a stored sender: a doubtful address longer than the placeholder, typed, then the server
// typed key by key: the address is checked once and its repair stays whole.
TEST(SettingsDialog, ATypedSenderIsCheckedOnceAndKeptWhole) {
    // The typed address has 70 x's in its local part, and the repair cuts them to 64.
    const std::string typed = std::string(70, 'x') + "@mail.example.com";
    const std::string repaired = std::string(64, 'x') + "@mail.example.com";
    std::vector<mailtest::Box> boxes;
    std::string got;
    boxes = mailtest::answering_boxes([&] {
        got = with_settings("", [&](Settings &s) {
            s.focus(s.address());
            drive::set_text(s.address(), "");
            s.keys(s.address(), typed);
            s.focus(s.server());
            // The repair must have landed before the server is typed, so that the later keystrokes
            // are seen not to check the address again.
            drive::wait_for([&] { return drive::text(s.address()) == repaired; }, 5000);
            s.keys(s.server(), "127.0.0.1");
            EXPECT_EQ(drive::text(s.server()), "127.0.0.1");
            EXPECT_EQ(drive::text(s.address()), repaired);
            screenshot(s.dlg, "settings-3-typed-sender");
            s.click(s.ok);
        });
    });
    // A single alert: the address was checked once, not again on each key typed into the server.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Alert - Fix E-mail address: " + repaired);
    EXPECT_EQ(got, "SMTP|Tovix SMTP <" + repaired + ">|127.0.0.1|25|.F.|||.F.");
}

TEST(SettingsDialog, WhatTheSetupStringCannotCarryIsRefused) {
    struct Case {
        // field indexes Settings::edits: 0 name, 2 server, 3 port.
        int field;
        std::string text, alert;
    } cases[] = {
        {2, "smtp|x", "Server: \"|\" and line breaks cannot be stored in the settings"},
        {0, "Jo|Doe", "Name: \"|\" and line breaks cannot be stored in the settings"},
        {2, "smtp\r\nx", "Server: \"|\" and line breaks cannot be stored in the settings"},
        {3, "0", "Port: a number from 1 to 65535"},
        {3, "70000", "Port: a number from 1 to 65535"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<mailtest::Box> boxes;
        std::string got;
        boxes = mailtest::answering_boxes([&] {
            got = with_settings("SMTP|Jo <jo@mail.example>|127.0.0.1|25|.F.|||.F.", [&](Settings &s) {
                // The text is set without moving the focus. Settling first lets the change be
                // handled before OK is clicked.
                drive::set_text(s.edits[size_t(c.field)], c.text);
                s.settle();
                s.click(s.ok);
                // Still open after the alert: the person cancels.
                drive::wait_for([&] { return IsWindowEnabled(s.dlg) && IsWindow(s.dlg); }, 5000);
                Sleep(300);
                EXPECT_TRUE(IsWindow(s.dlg));
                // Closing counts as Cancel, so the string given in comes back unchanged.
                PostMessageA(s.dlg, WM_CLOSE, 0, 0);
            });
        });
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes.back().text, c.alert);
        EXPECT_EQ(got, "SMTP|Jo <jo@mail.example>|127.0.0.1|25|.F.|||.F.");
    }
}

TEST(SettingsDialog, TheTestButtonLeavesTheDialogOpen) {
    std::string got = with_settings("SMTP|Jo <jo@mail.example>|127.0.0.1|25|.F.|||.F.", [](Settings &s) {
        s.click(s.test);
        EXPECT_TRUE(IsWindow(s.dlg));
        s.click(s.cancel);
    });
    // Test does not write the setup, so Cancel returns it as it came.
    EXPECT_EQ(got, "SMTP|Jo <jo@mail.example>|127.0.0.1|25|.F.|||.F.");
}

TEST(MailerSettings, OpensForAFreshSmtpChoiceAndFallsBackAfterCancel) {
    std::string cSmtp;
    int nOption = 3;
    // Only this first call gets a thread to answer the dialog. If any later call opened one,
    // nothing would close it and the test would hang.
    std::thread t([] {
        HWND d = drive::wait_dialog(title, GetCurrentProcessId());
        // An ASSERT inside the lambda only returns from the lambda. The dialog is then left
        // unanswered.
        ASSERT_NE(d, nullptr);
        drive::click(d, "Cancel");
    });
    MAILERSETTINGS(cSmtp, nOption, false, false, true);
    t.join();
    // After Cancel, nOption goes from 3 to 1 and the setup string stays empty.
    EXPECT_EQ(nOption, 1);
    EXPECT_EQ(cSmtp, "");

    // A complete setup string and no force: nothing opens; neither does a call not from a click.
    std::string full = "SMTP|Jo <jo@mail.example>|127.0.0.1|25|.F.|||.F.";
    nOption = 3;
    MAILERSETTINGS(full, nOption, false, false, true);
    EXPECT_EQ(nOption, 3);
    std::string empty;
    MAILERSETTINGS(empty, nOption, false, false, false);
    EXPECT_EQ(nOption, 3);
    nOption = 2;
    // With the first flag true and an empty string, nothing opens and nOption keeps its value of
    // 2.
    MAILERSETTINGS(empty, nOption, true, false, true);
    EXPECT_EQ(nOption, 2);
}
