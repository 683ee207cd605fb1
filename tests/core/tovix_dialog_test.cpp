// tovix.exe's dialog, driven from outside under Wine: List, Kill, Close and Escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "core/fwmsg.hpp"
#include "drive.hpp"
#include "proc.hpp"
#include "rt/wide.hpp"
#include "winfix.hpp"

using namespace testsupport;

namespace {

const std::string dialog_title = "Tovix - GUI Dialog";
const std::string main_title = "Tovix rel. 1.3";
const std::string label = "Part of the window caption (case sensitive)";
const std::string save_title = "Export Windows Titles to File...";

std::string report_line(HWND h, const std::string &caption) {
    std::string n = std::to_string(reinterpret_cast<std::uintptr_t>(h));
    return "\r\n" + std::string(10 - n.size(), ' ') + n + ": " + caption;
}

std::wstring report_line(HWND h, const std::wstring &caption) {
    std::string lead = report_line(h, std::string());
    return std::wstring(lead.begin(), lead.end()) + caption;
}

// tovix.exe started without an action, its dialog up.
struct Gui {
    Proc proc;
    HWND dlg = nullptr;

    explicit Gui(const std::string &args = "") : proc(quote(tovix_exe()) + (args.empty() ? "" : " " + args)) {
        EXPECT_TRUE(proc.started());
        dlg = drive::wait_dialog(dialog_title, proc.pid());
        EXPECT_NE(dlg, nullptr) << "no dialog";
    }

    HWND wait(const std::string &caption, int ms = 15000) {
        return drive::wait_dialog(caption, proc.pid(), ms);
    }

    // Clicks a button of the dialog and returns the prompt it opens, checked to be in front.
    HWND prompt(const char *button, const std::string &title) {
        EXPECT_TRUE(drive::click(dlg, button));
        HWND p = wait(title);
        EXPECT_NE(p, nullptr) << "no prompt " << title;
        if (p) {
            EXPECT_TRUE(drive::above(p, dlg));
            EXPECT_NE(drive::child(p, "Static", label), nullptr);
            EXPECT_NE(drive::child(p, "Button", "&Ok"), nullptr);
            EXPECT_NE(drive::child(p, "Button", "&Cancel"), nullptr);
        }
        return p;
    }
    static HWND field(HWND prompt) { return drive::first_child(prompt, "Edit"); }

    // Types the text into the prompt and presses the button.
    static void answer(HWND prompt, const std::string &text, const char *button = "&Ok") {
        drive::set_text(field(prompt), text);
        EXPECT_TRUE(drive::click(prompt, button));
    }

    // The program's visible windows besides the dialog and the minimised main window.
    std::vector<HWND> others() {
        std::vector<HWND> out;
        for (HWND h : drive::top_windows(proc.pid()))
            if (h != dlg && drive::text(h) != main_title)
                out.push_back(h);
        return out;
    }

    // Waits until the dialog takes input again with nothing of the program open above it.
    bool back_at_dialog() {
        return drive::wait_for([&] { return IsWindowEnabled(dlg) && others().empty(); });
    }

    // Presses the message box's Ok and returns its text.
    static std::string dismiss(HWND box) {
        std::string t = drive::box_text(box);
        drive::click(GetDlgItem(box, IDOK));
        return t;
    }
    // The same, the text read as the box holds it.
    static std::wstring dismiss_wide(HWND box) {
        std::wstring t = drive::wide_text(GetDlgItem(box, 0xFFFF));
        drive::click(GetDlgItem(box, IDOK));
        return t;
    }
};

std::string captions() {
    std::string s;
    for (HWND h : drive::top_windows())
        s.append("[").append(drive::class_of(h)).append("] ").append(drive::text(h)).append("\n");
    return s;
}

// The window of the program that opened the list file (its caption holds part); nullptr when none.
HWND viewer(const std::string &part) {
    HWND found = nullptr;
    drive::wait_for([&] {
        for (HWND h : drive::top_windows())
            if (drive::text(h).find(part) != std::string::npos && drive::class_of(h) != "#32770")
                return (found = h) != nullptr;
        return false;
    });
    return found;
}

// The list file was opened, below the topmost dialog; the viewer is closed again.
void expect_opened_below(HWND dlg, const std::string &part) {
    HWND v = viewer(part);
    ASSERT_NE(v, nullptr) << "the list file was not opened; windows: " << captions();
    EXPECT_TRUE(drive::above(dlg, v));
    EXPECT_TRUE(IsWindowVisible(dlg));
    PostMessageA(v, WM_CLOSE, 0, 0);
    drive::wait_for([&] { return !IsWindow(v); });
}

void write_file(const std::string &path, const std::string &text) {
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

} // namespace

TEST(Dialog, ShowsItsButtonsTopmostCentredAndEscapeEndsTheProgram) {
    Gui g;
    ASSERT_NE(g.dlg, nullptr);
    LONG style = GetWindowLongA(g.dlg, GWL_STYLE), ex = GetWindowLongA(g.dlg, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    RECT r;
    GetWindowRect(g.dlg, &r);
    EXPECT_EQ(r.right - r.left, 398);
    EXPECT_EQ(r.bottom - r.top, 253);
    EXPECT_NEAR(r.left + 199, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR(r.top + 126, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    // Every control is there, in the order made: the title picture, the release label and the
    // three buttons. A program bound to the common controls of another architecture has none.
    std::vector<std::string> made;
    for (HWND h : drive::children(g.dlg))
        made.push_back(drive::class_of(h) + " " + drive::text(h));
    EXPECT_EQ(made, (std::vector<std::string>{"Static ", "Static 1.3", "Button &List", "Button &Kill",
                                              "Button &Close"}));
    HWND picture = drive::first_child(g.dlg, "Static");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(GetWindowLongA(picture, GWL_STYLE) & SS_TYPEMASK, SS_OWNERDRAW);
    RECT pr;
    GetWindowRect(picture, &pr);
    EXPECT_EQ(pr.left - r.left, 0);
    EXPECT_EQ(pr.top - r.top, 0);
    EXPECT_EQ(pr.right - pr.left, 340);
    EXPECT_EQ(pr.bottom - pr.top, 80);
    // The keyboard focus goes List, Kill, Close and round again.
    HWND list = drive::child(g.dlg, "Button", "&List"), kill = drive::child(g.dlg, "Button", "&Kill"),
         close = drive::child(g.dlg, "Button", "&Close");
    ASSERT_TRUE(list && kill && close);
    EXPECT_EQ(GetNextDlgTabItem(g.dlg, list, FALSE), kill);
    EXPECT_EQ(GetNextDlgTabItem(g.dlg, kill, FALSE), close);
    EXPECT_EQ(GetNextDlgTabItem(g.dlg, close, FALSE), list);
    for (HWND b : {kill, close})
        EXPECT_FALSE(GetWindowLongA(b, GWL_STYLE) & BS_DEFPUSHBUTTON);
    // The main window stays minimised behind it.
    HWND main = FindWindowA(nullptr, main_title.c_str());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(IsIconic(main));

    drive::press_escape(g.dlg);
    EXPECT_EQ(g.proc.wait(20000), 0);
}

TEST(DialogList, WritesTheChosenFileOpensItAndStartsAgainFromTextAndFile) {
    drive::map_txt_to_notepad();
    std::string t = unique_token("GL"), file = temp_path(t + "out.txt");
    Fixture fx(
        {"close:show:" + t + " first", "close:hide:" + t + " second", "close:show:unrelated " + t.substr(1)});
    Gui g;
    ASSERT_NE(g.dlg, nullptr);

    HWND p = g.prompt("&List", "List Windows");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(drive::text(Gui::field(p)), "");
    Gui::answer(p, t);
    HWND save = g.wait(save_title);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(drive::above(save, g.dlg));
    // At first the save dialog offers the program's path with the extension txt.
    EXPECT_NE(drive::text(drive::file_name_field(save)).find("tovix.txt"), std::string::npos);
    drive::answer_file_dialog(save, file);
    EXPECT_TRUE(drive::wait_for([&] { return read_file(file) == t + " first\r\n" + t + " second\r\n\x1A"; }))
        << read_file(file);
    expect_opened_below(g.dlg, t + "out.txt");
    EXPECT_TRUE(g.back_at_dialog());

    // Again, cancelled at the prompt: the list is made with the text from before, and the
    // save dialog starts from the file chosen first, which is replaced without a question.
    write_file(file, "older content");
    p = g.prompt("&List", "List Windows");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(drive::text(Gui::field(p)), t);
    Gui::answer(p, "changed but cancelled", "&Cancel");
    save = g.wait(save_title);
    ASSERT_NE(save, nullptr);
    EXPECT_NE(drive::text(drive::file_name_field(save)).find(t + "out.txt"), std::string::npos);
    drive::answer_file_dialog(save, "");
    EXPECT_TRUE(drive::wait_for([&] { return read_file(file) == t + " first\r\n" + t + " second\r\n\x1A"; }))
        << read_file(file);
    expect_opened_below(g.dlg, t + "out.txt");
    EXPECT_TRUE(g.back_at_dialog());

    EXPECT_TRUE(drive::click(g.dlg, "&Close"));
    EXPECT_EQ(g.proc.wait(20000), 0);
    DeleteFileA(file.c_str());
}

// Both types open in Notepad and the registry calls both text, but one is served as a page: a
// list saved under it is written and not opened.
TEST(DialogList, OpensTheFileOnlyWhenItsTypeIsShownAsPlainText) {
    drive::FileType page(".tvxpage",
                         {{"", "txtfile"}, {"PerceivedType", "text"}, {"Content Type", "text/html"}});
    drive::FileType note(".tvxnote", {{"", "txtfile"}, {"PerceivedType", "text"}});
    std::string t = unique_token("GT");
    Fixture fx({"close:hide:" + t + " listed"});
    Gui g;
    ASSERT_NE(g.dlg, nullptr);
    const std::string kept = temp_path(t + "page.tvxpage"), opened = temp_path(t + "note.tvxnote");
    for (const std::string &file : {kept, opened}) {
        SCOPED_TRACE(file);
        HWND p = g.prompt("&List", "List Windows");
        ASSERT_NE(p, nullptr);
        Gui::answer(p, t);
        HWND save = g.wait(save_title);
        ASSERT_NE(save, nullptr);
        drive::answer_file_dialog(save, file);
        EXPECT_TRUE(drive::wait_for([&] { return read_file(file) == t + " listed\r\n\x1A"; }))
            << read_file(file);
        EXPECT_TRUE(g.back_at_dialog());
    }
    // The page was saved first: by the time the note is open, a viewer of the page would be too.
    expect_opened_below(g.dlg, t + "note.tvxnote");
    for (HWND h : drive::top_windows())
        EXPECT_EQ(drive::text(h).find(t + "page"), std::string::npos) << captions();

    EXPECT_TRUE(drive::click(g.dlg, "&Close"));
    EXPECT_EQ(g.proc.wait(20000), 0);
    DeleteFileA(kept.c_str());
    DeleteFileA(opened.c_str());
}

// The file chosen in the save dialog is written and opened where the user named it, in a folder
// the code page cannot spell, and not in the folder of its look-alike.
TEST(DialogList, WritesAndOpensTheFileWhereTheUserNamedIt) {
    drive::map_txt_to_notepad();
    std::string t = unique_token("GU");
    const std::wstring base = rt::wide_of(temp_path(t));
    const std::wstring named = base + L"Micha\u0142", twin = base + L"Michal";
    const std::wstring name = rt::wide_of("\\" + t + "list.txt");
    ASSERT_TRUE(CreateDirectoryW(named.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(twin.c_str(), nullptr));
    HANDLE h = CreateFileW((twin + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(h, "twin", 4, &put, nullptr);
    CloseHandle(h);
    Fixture fx({"close:hide:" + t + " saved"});
    Gui g;
    ASSERT_NE(g.dlg, nullptr);
    HWND p = g.prompt("&List", "List Windows");
    ASSERT_NE(p, nullptr);
    Gui::answer(p, t);
    HWND save = g.wait(save_title);
    ASSERT_NE(save, nullptr);
    drive::answer_file_dialog(save, named + name);
    EXPECT_TRUE(drive::wait_for([&] { return read_file(named + name) == t + " saved\r\n\x1A"; }))
        << read_file(named + name);
    expect_opened_below(g.dlg, t + "list.txt");
    EXPECT_TRUE(g.back_at_dialog());
    EXPECT_EQ(read_file(twin + name), "twin");

    // The next save dialog starts from that file, in its folder: taken as offered, it is written
    // there again.
    ASSERT_TRUE(DeleteFileW((named + name).c_str()));
    p = g.prompt("&List", "List Windows");
    ASSERT_NE(p, nullptr);
    Gui::answer(p, t);
    save = g.wait(save_title);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(drive::wide_text(drive::file_name_field(save)), name.substr(1));
    drive::answer_file_dialog(save, "");
    EXPECT_TRUE(drive::wait_for([&] { return read_file(named + name) == t + " saved\r\n\x1A"; }))
        << read_file(named + name);
    expect_opened_below(g.dlg, t + "list.txt");
    EXPECT_TRUE(g.back_at_dialog());
    EXPECT_EQ(read_file(twin + name), "twin");

    EXPECT_TRUE(drive::click(g.dlg, "&Close"));
    EXPECT_EQ(g.proc.wait(20000), 0);
    for (const std::wstring &f : {named, twin}) {
        DeleteFileW((f + name).c_str());
        EXPECT_TRUE(RemoveDirectoryW(f.c_str()));
    }
}

TEST(DialogList, NothingFoundAlertsAndCancelledSaveWritesNothing) {
    std::string t = unique_token("GN"), file = temp_path(t + ".txt");
    Fixture fx({"close:show:" + t + " here"});
    Gui g;
    ASSERT_NE(g.dlg, nullptr);
    HWND p = g.prompt("&List", "List Windows");
    ASSERT_NE(p, nullptr);
    Gui::answer(p, "  nowhere" + t + "  ");
    HWND box = g.wait(LOADMESS(8));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(drive::above(box, g.dlg));
    EXPECT_EQ(Gui::dismiss(box), "Found no window title containing 'nowhere" + t + "'");
    EXPECT_TRUE(g.back_at_dialog());

    // A match, but the save dialog is cancelled: nothing is written or opened.
    p = g.prompt("&List", "List Windows");
    ASSERT_NE(p, nullptr);
    Gui::answer(p, t);
    HWND save = g.wait(save_title);
    ASSERT_NE(save, nullptr);
    drive::set_text(drive::file_name_field(save), file);
    drive::click(GetDlgItem(save, IDCANCEL));
    EXPECT_TRUE(g.back_at_dialog());
    EXPECT_FALSE(file_exists(file));

    drive::press_escape(g.dlg);
    EXPECT_EQ(g.proc.wait(20000), 0);
}

TEST(DialogKill, ReportsExactlyTheWindowsItClosedAndNothingWhenBlankOrCancelled) {
    std::string t = unique_token("GK");
    Fixture fx({"close:show:" + t + " one", "close:hide:" + t + " two", "close:show:stays " + t.substr(1)});
    HWND one = FindWindowA("WinFix", (t + " one").c_str()), two = FindWindowA("WinFix", (t + " two").c_str());
    Gui g;
    ASSERT_NE(g.dlg, nullptr);

    // Cancelled, and a blank text: nothing is closed and nothing is shown.
    HWND p = g.prompt("&Kill", "Kill Windows");
    ASSERT_NE(p, nullptr);
    Gui::answer(p, t, "&Cancel");
    EXPECT_TRUE(g.back_at_dialog());
    p = g.prompt("&Kill", "Kill Windows");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(drive::text(Gui::field(p)), "");
    Gui::answer(p, "   ");
    EXPECT_TRUE(g.back_at_dialog());
    Sleep(500);
    EXPECT_TRUE(g.others().empty());
    EXPECT_TRUE(window_open(t + " one"));

    p = g.prompt("&Kill", "Kill Windows");
    ASSERT_NE(p, nullptr);
    Gui::answer(p, " " + t);
    HWND box = g.wait("Information");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(drive::above(box, g.dlg));
    EXPECT_EQ(Gui::dismiss(box),
              "Killed Windows:" + report_line(one, t + " one") + report_line(two, t + " two"));
    EXPECT_FALSE(window_open(t + " one"));
    EXPECT_FALSE(window_open(t + " two"));
    EXPECT_TRUE(window_open("stays " + t.substr(1)));
    EXPECT_TRUE(g.back_at_dialog());

    // Both prompts start from the last text used.
    p = g.prompt("&List", "List Windows");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(drive::text(Gui::field(p)), t);
    Gui::answer(p, "", "&Cancel");
    box = g.wait(LOADMESS(8)); // nothing holds it any more
    ASSERT_NE(box, nullptr);
    Gui::dismiss(box);
    p = g.prompt("&Kill", "Kill Windows");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(drive::text(Gui::field(p)), t);
    Gui::answer(p, "", "&Cancel");
    EXPECT_TRUE(g.back_at_dialog());

    EXPECT_TRUE(drive::click(g.dlg, "&Close"));
    EXPECT_EQ(g.proc.wait(20000), 0);
}

// The program's own windows are not asked to close: a kill whose text is in their captions
// closes the others and reports them, and the dialog stays.
TEST(DialogKill, LeavesTheProgramsOwnWindowsAndReports) {
    std::string t = unique_token("GO");
    Fixture fx({"close:show:Tovix " + t});
    HWND other = FindWindowA("WinFix", ("Tovix " + t).c_str());
    for (const std::string &text : {dialog_title, main_title, std::string("Tovix")}) {
        SCOPED_TRACE(text);
        Gui g;
        ASSERT_NE(g.dlg, nullptr);
        HWND p = g.prompt("&Kill", "Kill Windows");
        ASSERT_NE(p, nullptr);
        Gui::answer(p, text);
        if (text == "Tovix") {
            HWND box = g.wait("Information");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(Gui::dismiss(box), "Killed Windows:" + report_line(other, "Tovix " + t));
        }
        EXPECT_TRUE(g.back_at_dialog());
        EXPECT_TRUE(IsWindowVisible(g.dlg));
        EXPECT_NE(FindWindowA(nullptr, main_title.c_str()), nullptr);
        EXPECT_TRUE(drive::click(g.dlg, "&Close"));
        EXPECT_EQ(g.proc.wait(20000), 0);
    }
    EXPECT_FALSE(window_open("Tovix " + t));
}

// What is typed into the prompts is matched as typed, against the captions as the windows hold
// them; the report and the "nothing found" alert show the text and the captions as they are, the
// list file in the code page.
TEST(DialogKill, MatchesTypedTextOutsideTheCodePage) {
    drive::map_txt_to_notepad();
    std::string t = unique_token("GW"), file = temp_path(t + "w.txt");
    const std::string note = t + " \\u0411\\u043b\\u043e\\u043a\\u043d\\u043e\\u0442";
    const std::string word = t + " \\u0414\\u043e\\u043a\\u0443\\u043c\\u0435\\u043d\\u0442\\u0031 - Word";
    Fixture fx(
        {"close:wide:" + note + " - Editor", "close:wide:" + word, "close:show:" + t + " ??????? ask"});
    HWND editor = FindWindowW(L"WinFixW", winfix::wide_caption(note + " - Editor").c_str());
    Gui g;
    ASSERT_NE(g.dlg, nullptr);

    HWND p = g.prompt("&Kill", "Kill Windows");
    ASSERT_NE(p, nullptr);
    drive::type(Gui::field(p), winfix::wide_caption(note));
    EXPECT_TRUE(drive::click(p, "&Ok"));
    HWND box = g.wait("Information");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Gui::dismiss_wide(box),
              L"Killed Windows:" + report_line(editor, winfix::wide_caption(note + " - Editor")));
    EXPECT_TRUE(g.back_at_dialog());
    EXPECT_FALSE(window_open(note + " - Editor", true));
    EXPECT_TRUE(window_open(word, true));
    EXPECT_TRUE(window_open(t + " ??????? ask"));

    // The next prompt starts from the text as typed.
    p = g.prompt("&List", "List Windows");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(drive::wide_text(Gui::field(p)), winfix::wide_caption(note));
    drive::set_text(Gui::field(p), "");
    drive::type(Gui::field(p), winfix::wide_caption(t + " \\u0414\\u043e\\u043a"));
    EXPECT_TRUE(drive::click(p, "&Ok"));
    HWND save = g.wait(save_title);
    ASSERT_NE(save, nullptr);
    drive::answer_file_dialog(save, file);
    // Code page 1252 lacks the Cyrillic letters: each is written "?".
    std::string want = t + " ????????1 - Word\r\n\x1A";
    EXPECT_TRUE(drive::wait_for([&] { return read_file(file) == want; })) << read_file(file);
    expect_opened_below(g.dlg, t + "w.txt");
    EXPECT_TRUE(g.back_at_dialog());

    p = g.prompt("&List", "List Windows");
    ASSERT_NE(p, nullptr);
    drive::set_text(Gui::field(p), "");
    const std::wstring missing =
        winfix::wide_caption(t + " \\u0414\\u043e\\u043c \\u05e9\\u05dc\\u05d5\\u05dd");
    drive::type(Gui::field(p), missing);
    EXPECT_TRUE(drive::click(p, "&Ok"));
    box = g.wait(LOADMESS(8));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Gui::dismiss_wide(box), L"Found no window title containing '" + missing + L"'");
    EXPECT_TRUE(g.back_at_dialog());

    EXPECT_TRUE(drive::click(g.dlg, "&Close"));
    EXPECT_EQ(g.proc.wait(20000), 0);
    DeleteFileA(file.c_str());
}

// The display switched to another size for one test, and back.
struct ScreenSize {
    DEVMODEW before{};
    ScreenSize(DWORD w, DWORD h) {
        before.dmSize = sizeof before;
        EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &before);
        DEVMODEW m{};
        m.dmSize = sizeof m;
        m.dmPelsWidth = w;
        m.dmPelsHeight = h;
        m.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
        EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &m, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), int(w));
    }
    ~ScreenSize() {
        before.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
        ChangeDisplaySettingsExW(nullptr, &before, nullptr, 0, nullptr);
    }
};

struct LongReport {
    int windows;
    size_t length; // of each caption
    bool words;    // its filler is words, else one long word
    bool whole;    // the box shows the report as it is
};

// Caption i of a case: the case's token, the window's number, then filler up to the length.
std::string long_caption(const std::string &t, int i, const LongReport &c) {
    char num[8];
    std::snprintf(num, sizeof num, "%04d", i);
    std::string s = t + " " + num;
    if (s.size() < c.length)
        s += " ";
    for (size_t k = 0; s.size() < c.length; ++k)
        s += c.words && k % 7 == 6 ? ' ' : char('a' + k % 26);
    return s;
}

// The report of many windows, or of long captions, fits the work area at every screen size: each
// window on one row, a caption too long for it cut with "...", as many windows as the rows hold,
// then how many more. A report that fits is shown as it is.
TEST(DialogKill, LongReportFitsTheWorkArea) {
    const LongReport cases[] = {
        {120, 0, true, false},   {90, 200, true, false}, {90, 200, false, false},
        {5, 2000, false, false}, {5, 2000, true, false}, {3, 150, true, true},
    };
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{800, 600}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ScreenSize screen(w, h);
        Gui g;
        ASSERT_NE(g.dlg, nullptr);
        for (const LongReport &c : cases) {
            SCOPED_TRACE(std::to_string(c.windows) + " windows of " + std::to_string(c.length));
            std::string t = unique_token("GM");
            std::vector<std::string> caps, wants;
            for (int i = 1; i <= c.windows; ++i) {
                caps.push_back(long_caption(t, i, c));
                wants.push_back("close:hide:" + caps.back());
            }
            Fixture fx(wants);
            std::vector<HWND> hs;
            for (auto &cap : caps)
                hs.push_back(FindWindowA("WinFix", cap.c_str()));
            HWND p = g.prompt("&Kill", "Kill Windows");
            ASSERT_NE(p, nullptr);
            Gui::answer(p, t);
            HWND box = g.wait("Information", 60000);
            ASSERT_NE(box, nullptr);
            RECT r;
            GetWindowRect(box, &r);
            // This process read the work area before the screen changed: the monitor tells it.
            MONITORINFO mi{};
            mi.cbSize = sizeof mi;
            GetMonitorInfoA(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &mi);
            const RECT work = mi.rcWork;
            EXPECT_EQ(work.right - work.left, w);
            EXPECT_EQ(work.bottom - work.top, h);
            EXPECT_GE(r.top, work.top);
            EXPECT_LE(r.bottom, work.bottom);
            EXPECT_GE(r.left, work.left);
            EXPECT_LE(r.right, work.right);
            const std::wstring text = Gui::dismiss_wide(box), head = L"Killed Windows:";
            ASSERT_EQ(text.substr(0, head.size()), head);
            std::wstring whole = head;
            for (int i = 0; i < c.windows; ++i)
                whole += report_line(hs[size_t(i)], rt::wide_of(caps[size_t(i)]));
            if (c.whole) {
                EXPECT_EQ(text, whole);
            }
            // Each line: the window's handle and its caption, whole or its beginning and "...".
            size_t shown = 0, at = head.size();
            bool more = false;
            while (at < text.size() && !more) {
                size_t end = text.find(L"\r\n", at + 2);
                std::wstring line =
                    text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
                at = end == std::wstring::npos ? text.size() : end;
                if (line.compare(0, 9, L"\r\n... and") == 0) {
                    EXPECT_EQ(line, L"\r\n... and " + std::to_wstring(c.windows - int(shown)) + L" more");
                    more = true;
                    break;
                }
                ASSERT_LT(shown, caps.size()) << rt::ansi_of(line);
                const std::wstring cap = rt::wide_of(caps[shown]), lead = report_line(hs[shown], L"");
                ASSERT_EQ(line.substr(0, lead.size()), lead) << shown;
                std::wstring got = line.substr(lead.size());
                if (got != cap) {
                    ASSERT_GE(got.size(), t.size() + 8) << rt::ansi_of(got);
                    EXPECT_EQ(got.substr(got.size() - 3), L"...");
                    EXPECT_EQ(cap.substr(0, got.size() - 3), got.substr(0, got.size() - 3));
                }
                ++shown;
            }
            EXPECT_EQ(at, text.size());
            EXPECT_EQ(more, shown < caps.size());
            EXPECT_GT(shown, 0u);
            // What is left out is left out for want of room.
            if (more) {
                EXPECT_GT(r.bottom - r.top, (work.bottom - work.top) * 3 / 4);
            }
            EXPECT_TRUE(g.back_at_dialog());
            for (auto &cap : caps)
                EXPECT_EQ(fx.closes_of(cap), 1) << cap.substr(0, 40);
        }
        EXPECT_TRUE(drive::click(g.dlg, "&Close"));
        EXPECT_EQ(g.proc.wait(20000), 0);
    }
}
