// Modal dialogs built in code, in pixels, with their fonts, brushes and controls.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace kit {

// GDI objects made by TFont, TBrush and TBitmap that are still held; shows that a dialog's
// objects went with it.
int gdi_objects_alive();

// A font. height < 0 is the character height in pixels (LOGFONT rules).
class TFont {
public:
    TFont(const std::string &face, int width, int height, bool bold);
    // The system's message-box font, for the kit's own prompts.
    static TFont message_font();
    ~TFont() { End(); }
    TFont(TFont &&o) noexcept : hFont(o.hFont) { o.hFont = nullptr; }
    TFont(const TFont &) = delete;
    TFont &operator=(const TFont &) = delete;
    void End();
    HFONT hFont = nullptr;

private:
    explicit TFont(HFONT h);
};

// A bitmap resource of the program file; empty when there is none of that name.
class TBitmapRes {
public:
    explicit TBitmapRes(const std::string &name);
    ~TBitmapRes() { End(); }
    TBitmapRes(const TBitmapRes &) = delete;
    TBitmapRes &operator=(const TBitmapRes &) = delete;
    void End();
    HBITMAP hBitmap = nullptr;
    int width = 0, height = 0;
};

// A pattern brush from a bitmap resource; empty when the resource is missing.
class TBrush {
public:
    explicit TBrush(const std::string &bitmap_res);
    ~TBrush() { End(); }
    TBrush(const TBrush &) = delete;
    TBrush &operator=(const TBrush &) = delete;
    void End();
    HBRUSH hBrush = nullptr;
};

class TDialog;

// A child control. Its window exists while the dialog is open.
class TControl {
public:
    virtual ~TControl() = default;
    HWND hWnd = nullptr;
    int id = 0;

protected:
    friend class TDialog;
    TControl(TDialog &dlg, int top, int left, int width, int height, HFONT font);
    // Hands a new control to its dialog, which owns it from then on.
    static void adopt(TControl *c, int id);
    void make(const char *cls, const std::string &text, DWORD style);
    virtual void create() = 0;
    virtual void command(int /*code*/) {}
    virtual void draw(const DRAWITEMSTRUCT &) {}
    TDialog &dlg_;
    int top_, left_, width_, height_;
    HFONT font_;
};

// A label.
class TSay : public TControl {
public:
    static TSay &New(TDialog &dlg, int top, int left, const std::string &text, int width, int height,
                     HFONT font = nullptr, bool centred = false, COLORREF color = CLR_INVALID);
    COLORREF color;

private:
    TSay(TDialog &dlg, int top, int left, int width, int height, HFONT font)
        : TControl(dlg, top, left, width, height, font) {}
    void create() override;
    std::string text_;
    bool centred_ = false;
};

// A push button; a button with id IDCANCEL also ends the dialog when it has no action.
class TButton : public TControl {
public:
    static TButton &New(TDialog &dlg, int top, int left, const std::string &text, int width, int height,
                        HFONT font, std::function<void()> action, bool is_default = false, int id = 0);

private:
    TButton(TDialog &dlg, int top, int left, int width, int height, HFONT font)
        : TControl(dlg, top, left, width, height, font) {}
    void create() override;
    void command(int code) override;
    std::string text_;
    std::function<void()> action_;
    bool default_ = false;
};

// A picture of a bitmap resource, drawn from the control's top left corner and cut at its
// edges, or stretched to fill it.
class TBitmap : public TControl {
public:
    static TBitmap &New(TDialog &dlg, int top, int left, const std::string &resource, int width, int height,
                        bool stretch = false);

private:
    TBitmap(TDialog &dlg, int top, int left, int width, int height, const std::string &res)
        : TControl(dlg, top, left, width, height, nullptr), bmp_(res) {}
    void create() override;
    void draw(const DRAWITEMSTRUCT &di) override;
    TBitmapRes bmp_;
    bool stretch_ = false;
};

// A one-line edit field over a text of fixed width: it shows the text without its trailing
// blanks, takes at most width characters, and gives back its content padded to that width.
class TGet : public TControl {
public:
    static TGet &New(TDialog &dlg, int top, int left, const std::string &text, int width, int height,
                     HFONT font = nullptr);
    std::string value() const; // the content padded to the text's width (while the window exists)

private:
    TGet(TDialog &dlg, int top, int left, int width, int height, HFONT font)
        : TControl(dlg, top, left, width, height, font) {}
    void create() override;
    std::string text_;
};

// A dialog window built in code. Positions are in pixels: top, left, bottom and right of the
// whole window. DS_SYSMODAL makes it topmost (Wine does not do that by itself).
class TDialog {
public:
    TDialog(int top, int left, int bottom, int right, const std::string &title, DWORD style,
            HBRUSH brush = nullptr, HFONT font = nullptr, bool transparent = false);
    ~TDialog();
    TDialog(const TDialog &) = delete;
    TDialog &operator=(const TDialog &) = delete;

    // Shows the dialog modally, owned by the thread's active window, and returns when it has
    // ended: by End, Escape, a close request, the end of its owner or the quit message (which
    // stays in the queue for the loop that waits for it). Returns the result given to End.
    // Without modal, it is shown unowned and the call returns at once (0); the dialog lives on
    // until it ends.
    int Activate(bool centred, std::function<void()> init = {}, bool modal = true);
    // Ends the dialog now: its window and controls are destroyed.
    void End(int result = IDCANCEL);
    // Moves the window to a new top and left, keeping its size; repaints it now.
    void Move(int top, int left);
    void Refresh();

    HWND hWnd = nullptr;
    std::function<bool()> bValid;    // close permission for a close request and Escape
    std::function<void()> bLClicked; // a left click on the dialog's own face
    std::function<void()> bEnded;    // runs once the window is gone; may free the dialog
    // The background brush for a control's DC, lined up with the dialog's; nullptr when none.
    HBRUSH control_brush(HDC dc, HWND control);

private:
    friend class TControl;
    static INT_PTR CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l);
    INT_PTR handle(UINT m, WPARAM w, LPARAM l);
    void init_dialog();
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
};

} // namespace kit
