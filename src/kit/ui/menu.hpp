// Popup menus built item by item: MENUBEGIN, MENUADDITEM / MENUSEPARATOR, MENUEND.
#pragma once
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/classes.hpp"
#include "rt/frame.hpp"

namespace kit {

// A popup menu and the action of each item; the menu goes with the object.
class TMenu {
public:
    RT_OBJECT("TMENU");
    TMenu();
    ~TMenu();
    TMenu(const TMenu &) = delete;
    TMenu &operator=(const TMenu &) = delete;
    // Shows the menu at the screen point, owned by the window, and runs the chosen item's
    // action once the menu has closed. False when nothing was chosen.
    bool Popup(HWND owner, POINT screen, RT_SITE);
    // The item texts in order, "" for a separator.
    std::vector<std::string> Items() const;
    // Runs the action of the item with this text; false when there is none.
    bool Choose(const std::string &text);

    HMENU hMenu = nullptr;

private:
    friend void MENUADDITEM(const std::string &, std::function<void()>, rt::Site);
    friend void MENUSEPARATOR(rt::Site);
    std::vector<std::function<void()>> actions_;
    std::vector<std::string> texts_;
};

// Starts a popup menu; the items added up to MENUEND go into it.
void MENUBEGIN(RT_SITE);
void MENUADDITEM(const std::string &cPrompt, std::function<void()> bAction, RT_SITE);
void MENUSEPARATOR(RT_SITE);
// Ends the menu begun last and hands it over.
std::shared_ptr<TMenu> MENUEND(RT_SITE);

} // namespace kit
