// The kit's ActiveX host: one control, made from its programmatic identifier and active in place
// over a rectangle of a window's client area. The site objects the control talks to are the
// kit's own (client site, in-place site, frame).
#pragma once
#include <windows.h>
#include <ole2.h>

#include <string>

#include "kit/ui/window.hpp"
#include "rt/automation.hpp"
#include "rt/com.hpp"

namespace kit {

class ActiveXSite;

class TActiveX : public WindowControl {
public:
    static constexpr const char *class_name = "TACTIVEX";
    // Creates the control and activates it in place in parent over rect. On failure the object
    // is empty and status says why.
    TActiveX(HWND parent, const std::string &prog_id, const RECT &rect);
    ~TActiveX() override { End(); }
    TActiveX(const TActiveX &) = delete;
    TActiveX &operator=(const TActiveX &) = delete;

    explicit operator bool() const { return bool(object_); }
    // Moves and sizes the control within its window.
    void Move(const RECT &rect);
    // Deactivates the control, closes it and lets it go; its hold on the site goes with it.
    void End();
    // The control's own window, nullptr when it has none.
    HWND control_window() const;
    HWND control_hwnd() const override { return control_window(); }

    // The control's automation object; code may take it off and put it back.
    rt::Dispatch oOle;
    HRESULT status = S_OK;
    // What the control's last Release reported at End: 0 when the control was freed then.
    ULONG released_refs = 0;

    // Sites of the kit's ActiveX hosts not yet let go by their controls.
    static int sites_alive();

private:
    rt::ComPtr<IOleObject> object_;
    ActiveXSite *site_ = nullptr;
};

} // namespace kit
