// Modal dialogs built in code, with their controls.
//
// Coordinates everywhere in the kit: top, left, then width, height. The dialog's own position
// and size are in pixels; its controls' are in units of TDialog::unit pixels (1 unless the
// dialog sets it: the program's dialogs are laid out on a grid of 2 x 2 pixels).
#pragma once
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/gdi.hpp"
#include "rt/classes.hpp"
#include "rt/frame.hpp"

namespace kit {

class TDialog;

// A child control. Its window exists while the dialog is open.
class TControl {
public:
    virtual ~TControl() = default;
    HWND hWnd = nullptr;
    int id = 0;
    // Takes input or not; kept for a control whose window is not made yet.
    void Enable(bool on);
    bool enabled() const { return enabled_; }
    // Moves and sizes the control's window, in pixels (the dialog's units do not apply).
    void Move(int top, int left, int width, int height);
    // Gives the control the keyboard focus.
    void SetFocus();

protected:
    friend class TDialog;
    TControl(TDialog &dlg, int top, int left, int width, int height, HFONT font);
    // Hands a new control to its dialog, which owns it from then on.
    static void adopt(TControl *c, int id);
    // Makes the window, at the control's place converted to pixels.
    void make(const char *cls, const std::string &text, DWORD style, DWORD ex_style = 0);
    // The same as a Unicode window, which holds characters the code page lacks.
    void make_w(const wchar_t *cls, const std::wstring &text, DWORD style, DWORD ex_style = 0);
    void made();
    HFONT font() const;
    // The window's text padded to the width of room (an edit field's text with its edit room);
    // room itself while the window is not there.
    std::string padded_text(const std::string &room) const;
    virtual void create() = 0;
    virtual void command(int /*code*/) {}
    virtual void draw(const DRAWITEMSTRUCT &) {}
    virtual bool is_default() const { return false; }
    // The colour of its text, CLR_INVALID for the dialog's own.
    virtual COLORREF text_color() const { return CLR_INVALID; }
    // It has just been given the focus as the dialog's first field.
    virtual void focused_first() {}
    // Where the control's window is made, in pixels.
    RECT place() const;
    TDialog &dlg_;
    int top_, left_, width_, height_;
    HFONT font_;
    bool enabled_ = true;
};

// A dialog window built in code: top, left, width and height of the whole window in pixels
// (of its client area when client_size is set). Without a font of its own, it and its
// controls take the kit's default font. DS_SYSMODAL makes it topmost (Wine does not do that by
// itself).
class TDialog {
public:
    RT_OBJECT("TDIALOG");
    TDialog(int top, int left, int width, int height, const std::string &title, DWORD style,
            HBRUSH brush = nullptr, HFONT font = nullptr, bool transparent = false);
    ~TDialog();
    TDialog(const TDialog &) = delete;
    TDialog &operator=(const TDialog &) = delete;

    // Shows the dialog modally, owned by the thread's active window, and returns when it has
    // ended: by End, Escape, a close request, the end of its owner or the quit message (which
    // stays in the queue for the loop that waits for it). Returns the result given to End.
    // A dialog the system refuses to make is a run-time error (retry, or default: IDCANCEL).
    // Without modal, it is shown unowned and the call returns at once (0); the dialog lives on
    // until it ends.
    int Activate(bool centred, std::function<void()> init = {}, bool modal = true, RT_SITE);
    // Ends the dialog now, unless bValid answers false: its window and controls are destroyed.
    // True when it has ended.
    bool End(int result = IDCANCEL, RT_SITE);
    // Moves the window to a new top and left, keeping its size; repaints it now.
    void Move(int top, int left);
    void Refresh();
    // Every control takes input, or none does.
    void EnableControls(bool on);
    // The mouse cursor over the dialog: a system cursor (IDC_WAIT, IDC_ARROW).
    void SetCursor(LPCSTR idc);

    HWND hWnd = nullptr;
    int unit = 1;             // pixels per unit of the controls' positions and sizes
    bool client_size = false; // width and height are those of the client area
    // Runs at every paint of the dialog's own face, between BeginPaint and EndPaint.
    std::function<void(HDC)> bPainted;
    // Asked by every close (End, the close box, Escape): the dialog stays open when it answers
    // false. Not asked when its owner or the quit message ends it.
    std::function<bool()> bValid;
    std::function<void()> bLClicked; // a left click on the dialog's own face
    std::function<void()> bEnded;    // runs once the window is gone; may free the dialog
    // Runs after every change of the client area's size, with its width and height.
    std::function<void(int, int)> bResized;
    int nShow = SW_SHOWNORMAL; // how Activate shows the window
    // The client area's width and height now.
    SIZE client() const;
    // The background brush for a control's DC, lined up with the dialog's; nullptr when none.
    HBRUSH control_brush(HDC dc, HWND control);

private:
    friend class TControl;
    static INT_PTR CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l);
    INT_PTR handle(UINT m, WPARAM w, LPARAM l);
    void init_dialog(RT_SITE);
    void focus_first();
    void paint(RT_SITE);
    void command(int id, int code, RT_SITE);
    void give_back_owner();
    void close(int result); // End without asking bValid
    TControl *control(HWND h) const;
    TControl *control(int id) const;

    int top_, left_, width_, height_;
    std::string title_;
    DWORD style_;
    HBRUSH brush_;
    HFONT font_;
    bool transparent_;
    bool centred_ = false;
    bool ended_ = false;
    int result_ = IDCANCEL;
    HWND owner_ = nullptr;
    std::function<void()> init_;
    std::vector<std::unique_ptr<TControl>> controls_;
    int next_id_ = 100;
    HCURSOR cursor_ = nullptr;
};

} // namespace kit
