// Tool bars of a TWindow: an image list, a rebar holding a toolbar, and the classic button bar.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/ui/controls.hpp"
#include "kit/ui/look.hpp"
#include "kit/ui/window.hpp"
#include "rt/owned.hpp"

namespace kit {

namespace detail {
void image_list_release(HIMAGELIST h);
}

// The colour of the bar pictures' transparent pixels.
inline constexpr COLORREF bar_transparent = RGB(255, 0, 255);

// Images of one size; colour mask marks the transparent pixels.
class TImageList {
public:
    TImageList(int width, int height);
    // Adds the bitmap resource; its index, -1 when it cannot be had.
    int Add(const std::string &bitmap_res, COLORREF mask = bar_transparent);
    rt::Owned<HIMAGELIST, &detail::image_list_release> hImageList;
    int width, height;
    // Image lists not yet destroyed.
    static int alive();
};

// The pieces every bar of the kit is made of, for a TWindow's bars and a dialog's TButtonBar.
// The common controls' bar classes, registered once.
void init_bar_classes();
// A rebar along the top of parent; align is CCS_TOP, or CCS_NOPARENTALIGN for a rebar placed
// by its owner (then at width x height).
HWND make_rebar(HWND parent, DWORD align, int width = 0, int height = 0);
// Puts child into a new band of the rebar: height the child's, min_width and width (0: the
// rebar's choice) the band's; style the band's RBBS_ flags.
void insert_band(HWND rebar, HWND child, UINT style, int height, int min_width = 0, int width = 0);
// A flat toolbar with tooltips in parent, reporting to notify, its buttons exactly
// btn_w x btn_h around the images of the list.
HWND make_toolbar(HWND parent, HWND notify, DWORD style, const TImageList &images, int btn_w, int btn_h);
// Appends a button with the image at index image (or a separator) to the toolbar.
void add_tool_button(HWND toolbar, int image, int id);
void add_tool_separator(HWND toolbar);
// Answers a tooltip's request for its text (the ANSI or the wide form); false for any other
// notification.
bool tooltip_text(NMHDR *n, const std::string &tip, const std::wstring &wide);

// The buttons of a toolbar control; what the TToolBar and the TBar share.
class ButtonStrip : public WindowControl {
public:
    ~ButtonStrip() override;
    HWND control_hwnd() const override { return hWnd; }
    bool message(UINT m, WPARAM w, LPARAM l, LRESULT &r) override;
    // A button with the image at index image, its tooltip and its action.
    void AddButton(int image, const std::string &tooltip, std::function<void()> action);
    void AddSeparator();
    HWND hWnd = nullptr;

protected:
    ButtonStrip() = default;
    void make(HWND parent, HWND notify, DWORD style, int btn_w, int btn_h);
    TImageList images_{1, 1};

private:
    struct Button {
        int id;
        std::string tip;
        std::wstring wtip;
        std::function<void()> action;
    };
    std::vector<Button> buttons_;
    int next_id_ = 200;
};

// A rebar along the top of the window; holds one band.
class TReBar : public WindowControl {
public:
    static constexpr const char *class_name = "TREBAR";
    static TReBar &New(TWindow &wnd);
    HWND control_hwnd() const override { return hWnd; }
    bool message(UINT m, WPARAM w, LPARAM l, LRESULT &r) override;
    // Puts child into a band of the given height.
    void InsertBand(HWND child, int height);
    // Height of the bar, 0 when it is not there.
    int height() const;
    HWND hWnd = nullptr;
};

// A toolbar in a rebar, its buttons drawn from an image list.
class TToolBar : public ButtonStrip {
public:
    static constexpr const char *class_name = "TTOOLBAR";
    static TToolBar &New(TWindow &wnd, TReBar &bar, int btn_w, int btn_h, TImageList &&images);
};

// The classic button bar along the top of the window; its buttons show bitmap resources.
class TBar : public ButtonStrip {
public:
    static constexpr const char *class_name = "TBAR";
    static TBar &New(TWindow &wnd, int btn_w, int btn_h, int bmp_w, int bmp_h);
    // A button showing the bitmap resource; group leaves a gap before it.
    void AddBtnBmp(const std::string &bitmap_res, const std::string &tooltip, std::function<void()> action,
                   bool group = false);
    int height() const;
};

} // namespace kit
