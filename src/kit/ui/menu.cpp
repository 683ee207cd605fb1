/*
 * MENUBEGIN pushes a new popup menu on a stack of menus being built, MENUADDITEM and MENUSEPARATOR
 * append to the innermost one, and MENUEND pops it and hands it over. An item's command id is its
 * 1-based position in actions_, and Popup maps that id back to the action. A separator takes a
 * position too, with no action and the text "".
 */
#include "kit/ui/menu.hpp"

namespace kit {

namespace {
// Menus begun and not yet ended, the innermost last.
std::vector<std::shared_ptr<TMenu>> &building() {
    static std::vector<std::shared_ptr<TMenu>> v;
    return v;
}
} // namespace

TMenu::TMenu() : hMenu(CreatePopupMenu()) {}

TMenu::~TMenu() {
    if (hMenu)
        DestroyMenu(hMenu);
}

bool TMenu::Popup(HWND owner, POINT p, rt::Site rt_site) {
    RT_FRAME("TMENU:POPUP");
    // The owner must be in front, or the menu does not close when the user clicks elsewhere.
    SetForegroundWindow(owner);
    UINT id = UINT(RT_CALL(TrackPopupMenu(
        hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, p.x, p.y, 0, owner, nullptr)));
    PostMessageA(owner, WM_NULL, 0, 0);
    // Id 0 means the menu closed without a choice; a separator's slot holds no action, so it is
    // never run.
    if (id == 0 || id > actions_.size() || !actions_[id - 1])
        return false;
    RT_CALL(actions_[id - 1]());
    return true;
}

std::vector<std::string> TMenu::Items() const { return texts_; }

bool TMenu::Choose(const std::string &text) {
    for (size_t i = 0; i < texts_.size(); ++i)
        if (!text.empty() && texts_[i] == text && actions_[i]) {
            actions_[i]();
            return true;
        }
    return false;
}

void MENUBEGIN(rt::Site rt_site) {
    RT_FRAME("MENUBEGIN");
    building().push_back(std::make_shared<TMenu>());
}

void MENUADDITEM(const std::string &cPrompt, std::function<void()> bAction, rt::Site rt_site) {
    RT_FRAME("MENUADDITEM", cPrompt, bAction);
    // Items added when no menu has been begun are dropped.
    if (building().empty())
        return;
    TMenu &m = *building().back();
    m.actions_.push_back(std::move(bAction));
    m.texts_.push_back(cPrompt);
    AppendMenuA(m.hMenu, MF_STRING, UINT_PTR(m.actions_.size()), cPrompt.c_str());
}

void MENUSEPARATOR(rt::Site rt_site) {
    RT_FRAME("MENUSEPARATOR");
    if (building().empty())
        return;
    TMenu &m = *building().back();
    m.actions_.push_back(nullptr);
    m.texts_.push_back("");
    AppendMenuA(m.hMenu, MF_SEPARATOR, UINT_PTR(m.actions_.size()), nullptr);
}

std::shared_ptr<TMenu> MENUEND(rt::Site rt_site) {
    RT_FRAME("MENUEND");
    if (building().empty())
        return nullptr;
    auto m = building().back();
    building().pop_back();
    return m;
}

} // namespace kit
