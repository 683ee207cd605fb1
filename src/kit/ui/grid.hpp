// A grid over rows of texts: a cell cursor, divider lines, a header, cells edited in place.
#pragma once
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/dialog.hpp"
#include "kit/ui/menu.hpp"

namespace kit {

using GridRows = std::vector<std::vector<std::string>>;

struct GridColumn {
    size_t field;       // the row's element shown in the column
    std::string header; // its header text
    int width;          // pixels; the last column stretches to the grid's width
    bool editable = false;
};

// The grid shows the caller's rows themselves: what it edits is in them at once. Texts show
// without their trailing blanks; an edit takes as many characters as the cell's text has
// (its edit room), and CR and LF never get in.
class TGrid : public TControl {
public:
    RT_OBJECT("TGRID");
    static TGrid &New(TDialog &dlg, int top, int left, int width, int height, GridRows &rows,
                      std::vector<GridColumn> columns, HFONT font = nullptr, RT_SITE);

    GridRows &rows;
    std::vector<GridColumn> columns;
    int nAt = 0;         // the current row
    int nColAct = 0;     // the current column
    bool lHeader = true; // without it the header has no height
    COLORREF clrSelText = GetSysColor(COLOR_HIGHLIGHTTEXT), clrSelBack = GetSysColor(COLOR_HIGHLIGHT);

    std::function<void(int)> bKeyDown;                    // every key pressed outside an edit
    std::function<std::shared_ptr<TMenu>(int)> bRClicked; // the menu for a right click on a column
    std::function<void(int, int)> bLDblClick;             // row, column of a double click
    std::function<void()> bPastBottom;                    // moving down from the last row
    // The text an edit of row, column leaves in the cell; without it the typed text padded
    // to the cell's former width.
    std::function<std::string(int, int, const std::string &)> bEdited;

    // The current row within the rows, drawn again.
    void Refresh();
    void GoBottom();
    void GoTo(int row, int col);
    // The cell's text without trailing blanks ("" outside the rows).
    std::string Cell(int row, int col) const;
    bool Editing() const { return edit_ != nullptr; }
    // Ends an edit in progress, keeping what was typed.
    void EndEdit();

private:
    TGrid(TDialog &dlg, int top, int left, int width, int height, HFONT font, GridRows &r)
        : TControl(dlg, top, left, width, height, font), rows(r) {}
    void create() override;
    static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l);
    static LRESULT CALLBACK edit_proc(HWND h, UINT m, WPARAM w, LPARAM l);
    LRESULT handle(UINT m, WPARAM w, LPARAM l);
    void paint();
    int row_height() const;
    int header_height() const;
    int visible_rows() const;
    RECT cell_rect(int row, int col) const;
    bool hit(POINT p, int &row, int &col) const;
    void key(int vk);
    void move_down();
    void begin_edit(const std::string *typed);
    void finish_edit(bool save, bool advance);
    void scroll_to_current();
    void update_scroll();

    HWND edit_ = nullptr;
    WNDPROC edit_default_ = nullptr;
    int top_row_ = 0;
    bool finishing_ = false;
};

} // namespace kit
