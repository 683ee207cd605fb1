// The kit's dialog pieces in this process: the prompt, the save dialog, GDI objects released.
// A second thread plays the user while this thread runs the modal loops.
#include <gtest/gtest.h>

#include "rt/wide.hpp"

#include <atomic>
#include <optional>
#include <thread>

#include "core/tovix_logo.hpp"
#include "drive.hpp"
#include "kit/sys/filetype.hpp"
#include "kit/sys/shell.hpp"
#include "kit/ui/controls.hpp"
#include "kit/ui/dialog.hpp"
#include "kit/ui/getfile.hpp"
#include "kit/ui/look.hpp"
#include "kit/ui/msgbox.hpp"
#include "kit/ui/pump.hpp"
#include "kit/ui/window.hpp"
#include "proc.hpp"
#include "refuse.hpp"
#include "rt/error.hpp"
#include "rt/text.hpp"
#include "rt/wide.hpp"

using namespace testsupport;

namespace {

// Runs user on a thread beside the modal call on this one.
template <class Modal, class User> void with_user(Modal modal, User user) {
    // The user thread starts before the modal call, so it can find and work the dialog while this
    // thread is inside the modal loop. It is joined only after the modal call returns.
    std::thread t(user);
    modal();
    t.join();
}

struct PromptCase {
    std::string start, typed, button;
    bool result;
    std::string after;
};

// Message boxes of this thread seen on the screen since the count began.
int boxes_shown = 0;
// A WH_CALLWNDPROC hook sees every message sent to this thread's windows. Only non-client paints
// of dialog-class windows whose rectangle meets the virtual screen are counted. That lets a box
// kept off every monitor for measuring pass uncounted. The hook chain must still be continued.
LRESULT CALLBACK note_show(int code, WPARAM w, LPARAM l) {
    const auto *c = reinterpret_cast<const CWPSTRUCT *>(l);
    if (code == HC_ACTION && c->message == WM_NCPAINT && drive::class_of(c->hwnd) == "#32770") {
        const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
        RECT r, both,
            screen{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        GetWindowRect(c->hwnd, &r);
        if (IntersectRect(&both, &r, &screen))
            ++boxes_shown;
    }
    return CallNextHookEx(nullptr, code, w, l);
}

// Measures the text in pixels with the given font on the screen's DC. The old font is selected
// back before the new one is deleted, because a font still selected in a DC must not be deleted.
long width_in(const LOGFONTW &lf, const std::wstring &s) {
    HDC dc = GetDC(nullptr);
    HFONT f = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, f);
    SIZE sz{};
    GetTextExtentPoint32W(dc, s.c_str(), int(s.size()), &sz);
    SelectObject(dc, old);
    DeleteObject(f);
    ReleaseDC(nullptr, dc);
    return sz.cx;
}

} // namespace

// The trial box stands where the real box then stands, with its size and its text field, and is
// never shown; the real box shows the UTF-16 text as it is.
TEST(KitMsgBox, TheTrialBoxIsMeasuredAsTheRealOneStandsAndIsNeverShown) {
    // One short line; a line mixing Cyrillic, Hebrew and a character outside the BMP, which takes
    // two UTF-16 units; a 2000-character line with no breaks; a long run of leading spaces; and
    // many rows. Together they exercise wrapping, height and the work-area limit.
    const std::wstring texts[] = {
        L"One line",
        L"Killed Windows:\r\n      1234: \u0411\u043b\u043e\u043a\u043d\u043e\u0442 \u05e9\u05dc\u05d5\u05dd "
        L"\U0001F600",
        std::wstring(2000, L'w'),
        rt::pad_right(L"", 600) + L"x",
        L"Many\r\nrows\r\nof\r\ntext\r\nhere\r\n.\r\n.\r\n.\r\n.\r\n.\r\n.\r\n.\r\n.\r\n.\r\n.\r\n.",
    };
    // Hooked to this thread only, since both the trial box and the real box run here.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, note_show, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    for (const auto &text : texts) {
        SCOPED_TRACE(rt::ansi_of(text.substr(0, 20)));
        boxes_shown = 0;
        // Measuring alone must neither paint a visible box nor leave a window with that title
        // behind.
        auto m = kit::info_box_layout(text, "Measured here");
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(boxes_shown, 0);
        EXPECT_EQ(FindWindowA("#32770", "Measured here"), nullptr);
        RECT box{}, field{};
        std::wstring shown;
        with_user([&] { kit::MSGINFO(text, "Measured here"); },
                  [&] {
                      HWND b = drive::wait_dialog("Measured here", GetCurrentProcessId());
                      ASSERT_NE(b, nullptr);
                      GetWindowRect(b, &box);
                      // The message text field is looked up by its control id, both to measure it
                      // and to read its text.
                      GetWindowRect(GetDlgItem(b, 0xFFFF), &field);
                      shown = drive::wide_text(GetDlgItem(b, 0xFFFF));
                      drive::click(GetDlgItem(b, IDOK));
                  });
        EXPECT_GT(boxes_shown, 0); // the real one is seen
        EXPECT_EQ(shown, text);
        EXPECT_EQ(m->box.left, box.left);
        EXPECT_EQ(m->box.top, box.top);
        EXPECT_EQ(m->box.right, box.right);
        EXPECT_EQ(m->box.bottom, box.bottom);
        EXPECT_EQ(m->field.cx, field.right - field.left);
        EXPECT_EQ(m->field.cy, field.bottom - field.top);
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        EXPECT_EQ(m->work.right - m->work.left, work.right - work.left);
        // inside() must agree with where the real box actually landed relative to the work area.
        EXPECT_EQ(m->inside(), box.left >= work.left && box.top >= work.top && box.right <= work.right &&
                                   box.bottom <= work.bottom);
    }
    UnhookWindowsHookEx(hook);
}

struct CutCase {
    std::wstring lead, text;
    long width;
    // cut tells whether "..." is expected after want.
    std::wstring want; // what is kept before "...", or the text itself when it fits
    bool cut;
};

// The row keeps as much of the text as the width holds; a cut never ends inside a character.
TEST(KitMsgBox, EllipsizedKeepsTheRowWithinTheWidth) {
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof ncm;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
    // The message font is the one the box's text uses, so the widths measured here match the
    // row's.
    const LOGFONTW &font = ncm.lfMessageFont;
    const std::wstring lead = L"      1234: ", dots = L"...";
    const long lead_w = width_in(font, lead), dots_w = width_in(font, dots);
    const std::wstring letters = L"abcdefghijklmnopqrstuvwxyz";
    const long w10 = width_in(font, letters.substr(0, 10));
    // In order: the whole text fits and is kept unchanged; exactly ten letters plus the dots fit;
    // one pixel less keeps nine; a width that holds only the lead keeps no letters; and width 0
    // still gives just the dots.
    const CutCase cases[] = {
        {lead, letters, lead_w + width_in(font, letters), letters, false},
        {lead, letters, lead_w + w10 + dots_w, letters.substr(0, 10), true},
        {lead, letters, lead_w + w10 + dots_w - 1, letters.substr(0, 9), true},
        {lead, letters, lead_w, L"", true},
        {lead, letters, 0, L"", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(kit::ellipsized(font, c.lead, c.text, c.width), c.cut ? c.want + dots : c.want);
    }
    // Characters of two units, and a letter with its accent: whatever their widths in the font,
    // what is kept is whole ones.
    for (const std::wstring unit : {L"\U0001F600", L"e\u0301", L"\u0915\u093f"}) {
        SCOPED_TRACE(unit.size() == 2 ? std::to_string(unit[0]) + " " + std::to_string(unit[1]) : "");
        std::wstring text;
        for (int i = 0; i < 40; ++i)
            text += unit;
        // Widths step by 3 pixels from just the dots up to the full text, so every cut point is
        // reached whatever the glyph widths are.
        for (long width = dots_w; width < width_in(font, text); width += 3) {
            std::wstring got = kit::ellipsized(font, L"", text, width);
            ASSERT_GE(got.size(), dots.size());
            EXPECT_EQ(got.substr(got.size() - 3), dots);
            std::wstring kept = got.substr(0, got.size() - 3);
            EXPECT_EQ(kept.size() % unit.size(), 0u) << width;
            EXPECT_EQ(text.substr(0, kept.size()), kept);
            EXPECT_LE(width_in(font, got), width);
        }
    }
}

// Ok stores the typed text padded with spaces to the starting length, so "" over "abc" becomes
// three spaces. Cancel and closing the window leave the variable as it was. The field shows the
// start with its trailing spaces trimmed, and input is limited to the start's length.
TEST(KitPrompt, OkStoresTheFieldAtItsWidthOtherwiseTheTextStays) {
    const PromptCase cases[] = {
        {"old text  ", "new", "&Ok", true, "new       "},
        {"old text  ", "new", "&Cancel", false, "old text  "},
        {"old text  ", "new", "close", false, "old text  "},
        {"abc", "", "&Ok", true, "   "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button + " on " + c.start);
        std::string var = c.start;
        // Starts as the opposite of the expected result, so a call that never sets it cannot pass.
        bool result = !c.result;
        std::string shown;
        LRESULT limit = 0;
        with_user([&] { result = kit::MSGGET("Title here", "A label", var, "Tovix"); },
                  [&] {
                      HWND p = drive::wait_dialog("Title here", GetCurrentProcessId());
                      ASSERT_NE(p, nullptr);
                      HWND edit = drive::first_child(p, "Edit");
                      shown = drive::text(edit);
                      limit = SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
                      EXPECT_NE(drive::child(p, "Static", "A label"), nullptr);
                      // Ok must be the default push button, so Enter confirms.
                      EXPECT_TRUE(GetWindowLongA(drive::child(p, "Button", "&Ok"), GWL_STYLE) &
                                  BS_DEFPUSHBUTTON);
                      drive::set_text(edit, c.typed);
                      if (c.button == "close")
                          PostMessageA(p, WM_CLOSE, 0, 0);
                      else
                          drive::click(p, c.button);
                  });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(var, c.after);
        EXPECT_EQ(shown, rt::rtrim(c.start));
        EXPECT_EQ(limit, LRESULT(c.start.size()));
    }
}

TEST(KitGetFile, SaveDialogReturnsTheChosenPathOrNothing) {
    std::string path = temp_path(unique_token("F") + ".txt");
    for (bool ok : {true, false}) {
        std::string got = "unset";
        with_user(
            [&] {
                // Cancel must give an empty string, and the file name field must show the initial
                // name that was passed in.
                got = kit::CGETFILE("Text File (txt)|*.txt|", "Save it", 0, "", true, true, 0, "start.txt");
            },
            [&] {
                HWND d = drive::wait_dialog("Save it", GetCurrentProcessId());
                ASSERT_NE(d, nullptr);
                EXPECT_EQ(drive::text(drive::file_name_field(d)), "start.txt");
                if (ok)
                    drive::answer_file_dialog(d, path);
                else
                    drive::click(GetDlgItem(d, IDCANCEL));
            });
        EXPECT_EQ(got, ok ? path : "");
    }
}

// The wide form hands back the path as typed, in a script the code page lacks, and offers the
// initial file as it was given.
TEST(KitGetFile, SaveDialogReturnsAPathInAnyScriptAsTyped) {
    // The name mixes Cyrillic, a fullwidth reverse solidus and a Polish letter. An ANSI round trip
    // would lose these, so the wide overload must return the typed units unchanged.
    const std::wstring path =
        rt::wide_of(temp_path(unique_token("W"))) + L"\u0441\u043F\u0438\uFF3C\u0142.txt";
    std::wstring got = L"unset";
    with_user(
        [&] {
            got = kit::CGETFILE("Text File (txt)|*.txt|", "Save it", 0, "", true, true, 0,
                                std::wstring(L"\u0434\u043E\u043C.txt"));
        },
        [&] {
            HWND d = drive::wait_dialog("Save it", GetCurrentProcessId());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(drive::wide_text(drive::file_name_field(d)), L"\u0434\u043E\u043C.txt");
            drive::answer_file_dialog(d, path);
        });
    EXPECT_EQ(got, path);
}

TEST(KitGdi, FontsBrushesAndBitmapsAreReleasedByTheirOwners) {
    // The count of live kit-owned GDI objects; each check below is relative to it, so objects left
    // by other tests do not matter.
    int before = kit::gdi_objects_alive();
    {
        kit::TFont f("MS Sans Serif", 0, -16, true);
        kit::TBrush b("LogSShot");
        kit::TBitmapRes bmp("wiztit"); // resource names ignore case
        EXPECT_NE(f.hFont.get(), nullptr);
        EXPECT_NE(b.hBrush.get(), nullptr);
        EXPECT_EQ(bmp.width, 367);
        EXPECT_EQ(bmp.height, 54);
        EXPECT_EQ(kit::gdi_objects_alive(), before + 3);
        // End releases the font before its owner goes, and the count drops at once. The destructor
        // then has nothing left to free for it.
        f.End();
        EXPECT_EQ(kit::gdi_objects_alive(), before + 2);
    }
    EXPECT_EQ(kit::gdi_objects_alive(), before);
    // A brush whose bitmap resource is missing holds no handle and adds nothing to the count.
    kit::TBrush missing("NoSuchBitmap");
    EXPECT_EQ(missing.hBrush.get(), nullptr);
    EXPECT_EQ(kit::gdi_objects_alive(), before);
    // An owner given another object counts it, and releases the one it held.
    {
        kit::GdiObject<HBRUSH> b(CreateSolidBrush(RGB(1, 2, 3)));
        // reset frees the first brush and takes the second, so only one is counted.
        b.reset(CreateSolidBrush(RGB(4, 5, 6)));
        EXPECT_EQ(kit::gdi_objects_alive(), before + 1);
    }
    EXPECT_EQ(kit::gdi_objects_alive(), before);
}

TEST(KitGdi, BitmapsHaveTheirSizesAndDepths) {
    struct Res {
        const char *name;
        int w, h, bits;
    };
    for (const Res &r : {Res{"LogSShot", 400, 255, 24}, Res{"WizTit", 367, 54, 24}, Res{"Tovix", 32, 32, 8},
                         Res{"print", 24, 24, 24}, Res{"quit", 24, 24, 24}}) {
        SCOPED_TRACE(r.name);
        HRSRC res = FindResourceA(nullptr, r.name, MAKEINTRESOURCEA(2)); // RT_BITMAP
        ASSERT_NE(res, nullptr);
        auto *bi = static_cast<const BITMAPINFOHEADER *>(LockResource(LoadResource(nullptr, res)));
        ASSERT_NE(bi, nullptr);
        EXPECT_EQ(bi->biWidth, r.w);
        // A bitmap header stores a negative height for top-down bitmaps, so the absolute value is
        // compared.
        EXPECT_EQ(std::abs(bi->biHeight), r.h);
        EXPECT_EQ(bi->biBitCount, r.bits);
    }
}

TEST(KitGdi, TheDialogReleasesItsFontsAndBrushWhenItCloses) {
    // The dialog's fonts and brush must all be released when it closes, whether or not its
    // background bitmap is found.
    for (const char *brush : {"LogSShot", "NoSuchBitmap"}) {
        SCOPED_TRACE(brush);
        int before = kit::gdi_objects_alive();
        std::atomic<bool> seen{false};
        with_user([&] { QELLOGO(brush); },
                  [&] {
                      HWND d = drive::wait_dialog("Tovix - GUI Dialog", GetCurrentProcessId());
                      ASSERT_NE(d, nullptr);
                      // Set once the dialog has been found, so a run where the user thread gave up
                      // cannot pass on the GDI count alone.
                      seen = true;
                      drive::click(d, "&Close");
                  });
        EXPECT_TRUE(seen);
        EXPECT_EQ(kit::gdi_objects_alive(), before);
    }
}

namespace {

// What the error handler was handed for a window the system refused, and where.
struct Refusal {
    int gencode = 0;
    std::string subsystem, description, operation, raised_in;
    bool can_retry = false, can_default = false;
};

// Installs a handler that notes each error and answers retry (letting the refusal end first)
// or default; the previous handler is back when the object goes.
class NoteRefusals {
public:
    // The lambda holds references to refuse and to this object, so both must outlive the handler;
    // the destructor reinstalls the previous one. raised_in is the innermost frame at the moment
    // of the error. On retry, the refusal is ended before true is returned, so the retried
    // creation succeeds. A false answer takes the default.
    NoteRefusals(std::optional<RefuseWindows> &refuse, bool retry) {
        old_ = rt::set_error_handler([&refuse, retry, this](const rt::ErrorRecord &e) {
            seen.push_back({e.gencode, e.subsystem.value_or(""), e.description.value_or(""), e.operation,
                            rt::call_chain().at(0).name, e.can_retry, e.can_default});
            if (retry)
                refuse.reset();
            return rt::Value(retry);
        });
    }
    ~NoteRefusals() { rt::set_error_handler(std::move(old_)); }
    std::vector<Refusal> seen;

private:
    rt::Handler old_;
};

} // namespace

// A control the system refuses is a run-time error named after its window class: retried, it is
// made; by default the dialog opens without it.
TEST(KitRefused, AControlGoesToTheErrorHandlerAndIsMadeOnRetryOrLeftOut) {
    struct Case {
        const char *cls, *text;
        bool retry;
        std::vector<std::string> made;
    };
    // Children as "class text": the picture is a Static with no text, followed by the label, the
    // button, the two edits and the list box.
    const std::vector<std::string> all = {"Static ",    "Static A label", "Button &Go",
                                          "Edit typed", "Edit wide",      "ListBox "};
    const Case cases[] = {
        {"STATIC", "", true, all},
        {"STATIC", "", false, {"Button &Go", "Edit typed", "Edit wide", "ListBox "}},
        {"STATIC", "A label", false, {"Static ", "Button &Go", "Edit typed", "Edit wide", "ListBox "}},
        {"BUTTON", "&Go", true, all},
        {"BUTTON", "&Go", false, {"Static ", "Static A label", "Edit typed", "Edit wide", "ListBox "}},
        {"EDIT", "wide", false, {"Static ", "Static A label", "Button &Go", "Edit typed", "ListBox "}},
        {"LISTBOX", "", false, {"Static ", "Static A label", "Button &Go", "Edit typed", "Edit wide"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " '" + c.text + "'" + (c.retry ? " retried" : " by default"));
        // Constructed in place so that the handler can end it early through reset.
        std::optional<RefuseWindows> refuse(std::in_place, c.cls, c.text);
        ASSERT_TRUE(refuse->hooked());
        NoteRefusals handler(refuse, c.retry);
        kit::TDialog dlg(0, 0, 300, 200, "Refusals", WS_POPUP | WS_CAPTION);
        kit::TBitmap::New(dlg, 0, 0, "WizTit", 100, 20);
        kit::TSay::New(dlg, 25, 5, "A label", 80, 12);
        kit::TButton::New(dlg, 40, 5, "&Go", 40, 14, nullptr, {});
        kit::TGet::New(dlg, 60, 5, std::string("typed"), 80, 14);
        kit::TGet::New(dlg, 80, 5, std::wstring(L"wide"), 80, 14);
        kit::TListBox::New(dlg, 100, 5, {"one line"}, 80, 40);
        dlg.Activate(false, {}, false);
        ASSERT_NE(dlg.hWnd, nullptr);
        std::vector<std::string> made;
        for (HWND h : drive::children(dlg.hWnd))
            made.push_back(drive::class_of(h) + " " + drive::text(h));
        EXPECT_EQ(made, c.made);
        // One refusal each time: the picture's and the label's window are both of class STATIC.
        const size_t refusals = std::string(c.cls) == "STATIC" && !*c.text && !c.retry ? 2 : 1;
        ASSERT_EQ(handler.seen.size(), refusals);
        for (const Refusal &r : handler.seen) {
            EXPECT_EQ(r.gencode, 92);
            EXPECT_EQ(r.subsystem, "KIT");
            EXPECT_EQ(r.description, "Cannot create window");
            EXPECT_EQ(r.operation, c.cls);
            EXPECT_EQ(r.raised_in, "TDIALOG:INITDIALOG");
            EXPECT_TRUE(r.can_retry);
            EXPECT_TRUE(r.can_default);
        }
    }
}

// So is a window: retried it is made; by default the object has none, and Activate returns.
TEST(KitRefused, AWindowGoesToTheErrorHandlerAndIsMadeOnRetryOrLeftOut) {
    for (bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "retried" : "by default");
        std::optional<RefuseWindows> refuse(std::in_place, "TovixWindow", "refused window");
        ASSERT_TRUE(refuse->hooked());
        NoteRefusals handler(refuse, retry);
        // The error names TWINDOW:NEW both as the operation and as the routine it was raised in.
        auto w = kit::TWindow::New("refused window", WS_OVERLAPPEDWINDOW);
        ASSERT_EQ(handler.seen.size(), 1u);
        const Refusal &r = handler.seen[0];
        EXPECT_EQ(r.gencode, 92);
        EXPECT_EQ(r.subsystem, "KIT");
        EXPECT_EQ(r.description, "Cannot create window");
        EXPECT_EQ(r.operation, "TWINDOW:NEW");
        EXPECT_EQ(r.raised_in, "TWINDOW:NEW");
        EXPECT_TRUE(r.can_retry && r.can_default);
        // Retrying makes the window; the default leaves hWnd null.
        EXPECT_EQ(w->hWnd != nullptr, retry);
        if (w->hWnd)
            DestroyWindow(w->hWnd);
        else
            w->Activate("NORMAL"); // returns at once: no loop for a window that is not there
    }
}

// The classes and titles of the top-level windows, used as the failure text when no viewer
// appears.
std::string windows_now() {
    std::string s;
    for (HWND h : drive::top_windows())
        s.append("[").append(drive::class_of(h)).append("] ").append(drive::text(h)).append("\n");
    return s;
}

// Where a gradient's parts meet: the share of the width rounded half up, the same in every
// build (0.35 of 10 pixels lies just below 3.5 as a double).
TEST(KitLook, GradientPartsMeetAtTheRoundedShare) {
    struct Case {
        double share;
        int width, first_of_second;
    } cases[] = {{0.5, 10, 5}, {0.35, 10, 4}, {0.25, 10, 3}, {0.1, 7, 1}, {1.0, 9, 9}, {0.0, 9, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.share) + " of " + std::to_string(c.width));
        BITMAPINFO bi{};
        // A 32-bit DIB one row high, so pixel x is simply bits[x] whatever the row order.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), c.width, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void *bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bmp);
        const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
        kit::GRADIENTFILL(dc, {0, 0, c.width, 1}, {{c.share, red, red}, {1.0 - c.share, blue, blue}});
        // GDI may batch drawing calls, so it is flushed before the pixels are read straight from
        // memory.
        GdiFlush();
        const auto *px = static_cast<const DWORD *>(bits);
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(px[x] & 0xFFFFFF, x < c.first_of_second ? 0xFF0000u : 0x0000FFu) << "pixel " << x;
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
}

TEST(KitShell, OpensAFileWithItsProgram) {
    // .txt is mapped to a known viewer, so the window it opens can be found by title.
    drive::map_txt_to_notepad();
    std::string name = unique_token("S") + ".txt", path = temp_path(name);
    FILE *f = std::fopen(path.c_str(), "wb");
    std::fputs("hello", f);
    std::fclose(f);
    std::uintptr_t r = kit::SHELLEXECUTE(nullptr, "", path, "", "", SW_SHOWNORMAL);
    // Shell execution returns a value above 32 on success.
    EXPECT_GT(r, 32u);
    HWND viewer = nullptr;
    EXPECT_TRUE(drive::wait_for([&] {
        for (HWND h : drive::top_windows())
            if (drive::text(h).find(name) != std::string::npos)
                return (viewer = h) != nullptr;
        return false;
    })) << windows_now();
    if (viewer)
        PostMessageA(viewer, WM_CLOSE, 0, 0);
    DeleteFileA(path.c_str());
}

TEST(KitShell, FilesThatWouldRunAreKnown) {
    // Extensions match in any case, and trailing dots and spaces are ignored. A path whose folder
    // is named like a .bat does not count, and a Cyrillic file name still ends in .bat.
    for (const wchar_t *f :
         {L"C:\\x\\list.bat", L"list.CMD", L"a.exe", L"b.vbs", L"c.js", L"d.lnk", L"e.bat.", L"f.bat .",
          L"g.cmd ", L"C:\\\u0434\\\u0441\u043F\u0438\u0441\u043E\u043A.bat"})
        EXPECT_TRUE(kit::is_dangerous_type(f)) << rt::ansi_of(f);
    for (const wchar_t *f : {L"C:\\x\\list.txt", L"out.csv", L"C:\\my.bat\\list", L"noext"})
        EXPECT_FALSE(kit::is_dangerous_type(f)) << rt::ansi_of(f);
}

// Only types shown as plain text are opened: the fixed ones, and those that the registry calls
// text and serves as plain text; markup, scripts and programs never.
TEST(KitShell, OnlyPlainTextTypesAreOpened) {
    // Temporary registry file types cover every combination: text with no content type, text with
    // a plain charset, text served as HTML, an image served as text/plain, and a text type that
    // PATHEXT lists as runnable.
    drive::FileType plain(".tvxplain", {{"PerceivedType", "text"}});
    drive::FileType charset(".tvxcharset",
                            {{"PerceivedType", "Text"}, {"Content Type", "text/plain; charset=utf-8"}});
    drive::FileType markup(".tvxmarkup", {{"PerceivedType", "text"}, {"Content Type", "text/html"}});
    drive::FileType picture(".tvxpicture", {{"PerceivedType", "image"}, {"Content Type", "text/plain"}});
    drive::FileType runs(".tvxruns", {{"PerceivedType", "text"}});
    char old_ext[4096];
    DWORD n = GetEnvironmentVariableA("PATHEXT", old_ext, sizeof old_ext);
    // .TVXRUNS is added to PATHEXT so that type is runnable even though the registry calls it
    // text.
    SetEnvironmentVariableA("PATHEXT", ".COM;.EXE;.TVXRUNS");
    for (const wchar_t *f :
         {L"C:\\x\\list.txt", L"LIST.TXT", L"a.log", L"b.lst", L"c.tsv", L"d.text", L"e.txt.", L"f.tvxplain",
          L"g.TVXCHARSET", L"C:\\\u0434\\\u0441\u043F\u0438\u0441\u043E\u043A.txt"})
        EXPECT_TRUE(kit::opens_as_plain_text(f)) << rt::ansi_of(f);
    // A spreadsheet runs a cell of a .csv file that begins with "=", "+", "-" or "@".
    for (const wchar_t *f : {L"p.htm",
                             L"p.html",
                             L"p.mht",
                             L"p.svg",
                             L"p.chm",
                             L"p.xml",
                             L"p.hta",
                             L"p.bat",
                             L"p.exe",
                             L"p.js",
                             L"p.tvxmarkup",
                             L"p.tvxpicture",
                             L"p.tvxruns",
                             L"p.tvxnone",
                             L"noext",
                             L"C:\\my.txt\\list",
                             L"list.",
                             L"c.csv",
                             L"C.CSV",
                             L"c.csv.",
                             L"p.\u0442\u0445\u0442"})
        EXPECT_FALSE(kit::opens_as_plain_text(f)) << rt::ansi_of(f);
    // If the old value could not be read or did not fit, the variable is deleted instead of being
    // set to a partial value.
    SetEnvironmentVariableA("PATHEXT", n > 0 && n < sizeof old_ext ? old_ext : nullptr);
}

namespace {
// Timers of the thread's own queue: they run only while its messages are served.
bool g_ticked = false;
// The timer kills itself, so it fires only once. With no window, SetTimer picks the id and passes
// it here.
void CALLBACK note_tick(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_ticked = true;
}
void CALLBACK post_quit_on_tick(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PostQuitMessage(7);
}
} // namespace

TEST(KitPump, AWaitEndsByItsConditionItsTimeOrAHandle) {
    // The condition is asked after each message: a timer that sets it ends the wait.
    g_ticked = false;
    // The timer is served only by the wait's own message loop, so the wait ending as done shows
    // that messages were dispatched and the condition checked.
    SetTimer(nullptr, 0, 50, note_tick);
    kit::Wait until;
    until.until = [] { return g_ticked; };
    until.timeout_ms = 10000;
    EXPECT_EQ(kit::wait(until), kit::WaitEnd::done);

    kit::Wait timed;
    timed.timeout_ms = 200;
    ULONGLONG t0 = GetTickCount64();
    EXPECT_EQ(kit::wait(timed), kit::WaitEnd::timeout);
    // The bound is kept below 200 to allow for tick-count granularity.
    EXPECT_GE(GetTickCount64() - t0, 150u);

    HANDLE ev = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Signals the event after 100 ms, while this thread is waiting on it.
    std::thread signal([ev] {
        Sleep(100);
        SetEvent(ev);
    });
    kit::Wait on_handle;
    on_handle.handles = {ev};
    on_handle.timeout_ms = 10000;
    EXPECT_EQ(kit::wait(on_handle), kit::WaitEnd::signalled);
    signal.join();
    CloseHandle(ev);
}

TEST(KitPump, TheQuitMessageEndsAWaitAndStaysForTheLoopOutside) {
    SetTimer(nullptr, 0, 50, post_quit_on_tick);
    kit::Wait w;
    w.timeout_ms = 10000;
    EXPECT_EQ(kit::wait(w), kit::WaitEnd::quit);
    // wait puts the quit back in the queue, so the outer loop still ends, returning the code 7
    // posted with it.
    EXPECT_EQ(kit::message_loop(), 7); // posted again: the main loop still sees it

    // A wait through the quit message goes on to its end and then posts the quit again.
    SetTimer(nullptr, 0, 50, post_quit_on_tick);
    kit::Wait through;
    through.timeout_ms = 300;
    // The quit is held back until the wait reaches its timeout, then posted again for the outer
    // loop.
    through.through_quit = true;
    EXPECT_EQ(kit::wait(through), kit::WaitEnd::timeout);
    EXPECT_EQ(kit::message_loop(), 7);
}
