// Popup menus built item by item: MENUBEGIN, MENUADDITEM / MENUSEPARATOR, MENUEND.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace kit {

// A popup menu and the action of each item; the menu goes with the object.
class TMenu {
public:
    TMenu();
    ~TMenu();
    TMenu(const TMenu &) = delete;
    TMenu &operator=(const TMenu &) = delete;
    // Shows the menu at the screen point, owned by the window, and runs the chosen item's
    // action once the menu has closed. False when nothing was chosen.
    bool Popup(HWND owner, POINT screen);
    // The item texts in order, "" for a separator.
    std::vector<std::string> Items() const;
    // Runs the action of the item with this text; false when there is none.
    bool Choose(const std::string &text);

    HMENU hMenu = nullptr;

private:
    friend void MENUADDITEM(const std::string &, std::function<void()>);
    friend void MENUSEPARATOR();
    std::vector<std::function<void()>> actions_;
    std::vector<std::string> texts_;
};

// Starts a popup menu; the items added up to MENUEND go into it.
void MENUBEGIN();
void MENUADDITEM(const std::string &cPrompt, std::function<void()> bAction);
void MENUSEPARATOR();
// Ends the menu begun last and hands it over.
std::shared_ptr<TMenu> MENUEND();

} // namespace kit
