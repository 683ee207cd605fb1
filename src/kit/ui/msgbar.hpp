// The message bar at the bottom edge of a dialog: a text, and the keyboard's lock states.
#pragma once
#include <memory>
#include <string>

#include "kit/ui/dialog.hpp"
#include "kit/ui/timer.hpp"

namespace kit {

class TMsgBar : public TControl {
public:
    RT_OBJECT("TMSGBAR");
    // cMsgDef is the text shown when no other is; with lKeybrd the Num, Caps and Ins states
    // are shown beside it.
    static TMsgBar &New(TDialog &dlg, const std::string &cMsgDef, bool lKeybrd, int id = 0, RT_SITE);
    // Shows cText; "" shows the default text again.
    void SetMsg(const std::string &cText);
    std::string Msg() const;
    // Follows the dialog's width.
    void Adjust();
    std::string cMsgDef;
    bool lKeybrd = false;

private:
    TMsgBar(TDialog &dlg) : TControl(dlg, 0, 0, 0, 0, nullptr) {}
    void create() override;
    void show_keys();
    std::unique_ptr<TTimer> key_timer_; // the lock keys' states, looked at now and then
};

} // namespace kit
