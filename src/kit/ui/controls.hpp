// More controls of the kit's dialogs: the check box, the group frame and the progress meter.
#pragma once
#include <functional>
#include <string>

#include "kit/ui/dialog.hpp"

namespace kit {

// A check box holding a logical; bChange runs after every change, by the user or by SetCheck.
class TCheckBox : public TControl {
public:
    static TCheckBox &New(TDialog &dlg, int top, int left, const std::string &text, int width, int height,
                          bool checked, std::function<void()> bChange = {});
    bool Checked() const { return checked_; }
    // Sets the box and runs bChange, also when the value stays.
    void SetCheck(bool on);
    std::function<void()> bChange;

private:
    TCheckBox(TDialog &dlg, int top, int left, int width, int height)
        : TControl(dlg, top, left, width, height, nullptr) {}
    void create() override;
    void command(int code) override;
    std::string text_;
    bool checked_ = false;
};

// A group frame with its caption.
class TGroup : public TControl {
public:
    static TGroup &New(TDialog &dlg, int top, int left, int width, int height, const std::string &text);

private:
    TGroup(TDialog &dlg, int top, int left, int width, int height)
        : TControl(dlg, top, left, width, height, nullptr) {}
    void create() override;
    std::string text_;
};

// A progress meter: a bar filled in proportion to its position within the total.
class TMeter : public TControl {
public:
    RT_OBJECT("TMETER");
    static TMeter &New(TDialog &dlg, int top, int left, int width, int height);
    void SetTotal(int n);
    void Set(int n);
    int total() const { return total_; }
    int position() const { return pos_; }

private:
    TMeter(TDialog &dlg, int top, int left, int width, int height)
        : TControl(dlg, top, left, width, height, nullptr) {}
    void create() override;
    void draw(const DRAWITEMSTRUCT &di) override;
    int total_ = 0, pos_ = 0;
};

} // namespace kit
