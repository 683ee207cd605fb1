// The pieces of the error dialog: a modal dialog built in code with its labels, list and
// buttons at pixel positions of the client area, and the kit's built-in 32 x 32 picture.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include <windows.h>

namespace kit {

// A handle of the kit's built-in 32 x 32 picture in 256 colours; 0 when it cannot be made.
HBITMAP FWBITMAP();
// Draws a bitmap with its top-left corner at pixel row, column of the device context.
void DRAWBITMAP(HDC dc, HBITMAP bmp, int row, int col);
void DELETEOBJECT(HGDIOBJ obj);

// The one owner of a bitmap handle.
class BitmapOwner {
public:
    explicit BitmapOwner(HBITMAP h = nullptr) : h_(h) {}
    ~BitmapOwner() { reset(); }
    BitmapOwner(const BitmapOwner &) = delete;
    BitmapOwner &operator=(const BitmapOwner &) = delete;
    HBITMAP get() const { return h_; }
    void reset() {
        if (h_)
            DELETEOBJECT(h_);
        h_ = nullptr;
    }

private:
    HBITMAP h_;
};

enum SayFlags : unsigned { SAY_CENTER = 1, SAY_NOPREFIX = 2, SAY_FIT_TEXT = 4 };

class ErrDlg {
public:
    ErrDlg(std::string caption, int client_width, int client_height);
    ~ErrDlg();
    ErrDlg(const ErrDlg &) = delete;
    ErrDlg &operator=(const ErrDlg &) = delete;

    // Controls, in creation and tab order. With SAY_FIT_TEXT the label takes its text's size.
    void say(int x, int y, int w, int h, const std::string &text, unsigned flags);
    void listbox(int x, int y, int w, int h, const std::vector<std::string> &lines, int selected);
    void button(int x, int y, int w, int h, const std::string &text, bool is_default,
                std::function<void()> action);

    std::function<void(HDC)> bPainted;

    // Shows the dialog modal and centred and returns once it has closed; false when the system
    // refused to make it. Esc and the close box close it without an action.
    bool Activate();
    void End();

    HWND hWnd = nullptr;

private:
    struct Control {
        const char *cls;
        DWORD style;
        int x, y, w, h;
        std::string text;
        unsigned flags;
        std::vector<std::string> lines;
        int selected;
        std::function<void()> action;
        HWND hwnd;
    };
    static INT_PTR CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l);
    INT_PTR handle(UINT m, WPARAM w, LPARAM l);
    void create_controls();
    void paint();
    void command(int id);

    std::string caption_;
    int width_, height_;
    std::vector<Control> controls_;
    int default_id_ = 0;
    bool ended_ = false;
};

} // namespace kit
