// The button bar at the top edge of a dialog, in one of two forms: a rebar band holding a
// toolbar with an image list (for visual styles), or a classic bar of raised buttons.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/controls.hpp"
#include "kit/ui/dialog.hpp"
#include "kit/ui/gdi.hpp"
#include "kit/ui/msgbar.hpp"

namespace kit {

class TImageList;

struct TBarButton {
    std::string bitmap;  // the bitmap resource's name; magenta is transparent
    std::string tooltip; // shown when the mouse rests on the button
    std::string message; // shown in the message bar meanwhile ("" for none)
    std::function<void()> action;
    bool separated = false; // a gap before it: it starts a new group
};

class TButtonBar : public TControl {
public:
    static constexpr const char *class_name = "TBUTTONBAR";
    // lThemed picks the rebar and toolbar; buttons of nWidth x nHeight pixels with pictures
    // of nImage x nImage.
    static TButtonBar &New(TDialog &dlg, bool lThemed, int nWidth, int nHeight, int nImage,
                           std::vector<TBarButton> buttons);
    ~TButtonBar() override;
    // The message bar that shows the buttons' messages.
    TMsgBar *oMsgBar = nullptr;
    bool lThemed;
    // The bar's height in pixels once made.
    int Height() const;
    // Follows the dialog's width.
    void Adjust();
    // The window of button i (the toolbar's for every button of the themed form).
    HWND ButtonWindow(size_t i) const;
    void Click(size_t i, RT_SITE);

private:
    TButtonBar(TDialog &dlg, bool themed);
    void create() override;
    void make_themed();
    void make_classic();
    static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l);
    LRESULT handle(UINT m, WPARAM w, LPARAM l);
    LRESULT notify(const NMHDR &n);
    void show_message(int index);

    std::vector<TBarButton> buttons_;
    int bw_ = 30, bh_ = 30, image_ = 24;
    HWND rebar_ = nullptr, toolbar_ = nullptr, tips_ = nullptr;
    std::vector<HWND> classic_;
    std::unique_ptr<TImageList> images_;
    std::vector<GdiObject<HBITMAP>> pictures_;
    std::vector<std::wstring> wide_tips_;
};

} // namespace kit
