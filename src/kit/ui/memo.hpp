// A multi-line edit field over a text of fixed width, as TGet is for one line.
#pragma once
#include <functional>
#include <string>

#include "kit/ui/controls.hpp"
#include "kit/ui/dialog.hpp"

namespace kit {

class TMultiGet : public TControl {
public:
    RT_OBJECT("TMULTIGET");
    // Shows text without its trailing blanks and takes at most as many characters as it has.
    static TMultiGet &New(TDialog &dlg, int top, int left, const std::string &text, int width, int height,
                          HFONT font = nullptr, RT_SITE);
    std::string value() const;        // the content padded to the text's width (while the window exists)
    std::function<void()> bLostFocus; // the focus has left the field

private:
    TMultiGet(TDialog &dlg, int top, int left, int width, int height, HFONT font)
        : TControl(dlg, top, left, width, height, font) {}
    void create() override;
    void command(int code) override;
    std::string text_;
};

} // namespace kit
