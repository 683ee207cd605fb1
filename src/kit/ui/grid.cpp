/*
 * A hand-drawn, scrollable table control over rows held by reference, whose columns each pick a
 * field of a row. nAt and nColAct mark the current cell and top_row_ the first row shown. Keys,
 * clicks and the wheel go through GoTo, which sets the cell; Refresh then clamps it, scrolls it
 * into view and invalidates, and paint draws everything off screen. Editing puts a subclassed EDIT
 * child over the cell. Its edit_proc sends Enter, Tab, Escape, up, down and focus loss to
 * finish_edit, which writes the text back into the row (through bEdited, or padded to the field's
 * old length) and may move on to the next cell.
 */
#include "kit/ui/grid.hpp"

#include <algorithm>

#include "kit/ui/tasks.hpp"
#include "kit/ui/wndproc.hpp"
#include "rt/callback.hpp"
#include "rt/classes.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace kit {

// The columns are set before adopt hands the grid to the dialog, which owns it from then on. The
// returned reference lives as long as the dialog keeps the control.
TGrid &TGrid::New(TDialog &dlg, int top, int left, int width, int height, GridRows &rows,
                  std::vector<GridColumn> columns, HFONT font, rt::Site rt_site) {
    RT_FRAME("TGRID:NEW", top, left, width, height);
    auto *g = new TGrid(dlg, top, left, width, height, font, rows);
    g->columns = std::move(columns);
    adopt(g, 0);
    return *g;
}

void TGrid::create() {
    // The function-local static registers the class once per process, at the first grid made.
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive.
    [[maybe_unused]] static const ATOM cls =
        register_window_class(class_name, &TGrid::proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    make(class_name, "", WS_TABSTOP | WS_VSCROLL | WS_CLIPCHILDREN, WS_EX_CLIENTEDGE);
    if (!hWnd)
        return;
    // The window keeps a pointer to the grid in its user data; WM_NCDESTROY clears it.
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, LONG_PTR(this));
    Refresh();
}

// Out-of-range rows or columns, and rows shorter than the column's field, give ""; trailing blanks
// are trimmed.
std::string TGrid::Cell(int row, int col) const {
    if (row < 0 || size_t(row) >= rows.size() || col < 0 || size_t(col) >= columns.size())
        return "";
    const auto &r = rows[size_t(row)];
    size_t f = columns[size_t(col)].field;
    return f < r.size() ? rt::rtrim(r[f]) : "";
}

// Measured from the grid's font on each call: text height plus 6, so a font 16 pixels high gives
// rows 22 high.
int TGrid::row_height() const {
    HDC dc = GetDC(hWnd);
    HGDIOBJ old = SelectObject(dc, font());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hWnd, dc);
    return tm.tmHeight + 6;
}

int TGrid::header_height() const { return lHeader ? row_height() : 0; }

int TGrid::visible_rows() const {
    RECT c;
    GetClientRect(hWnd, &c);
    // Never below 1, so paging always moves and nPage is never 0. A client area 200 high, with a
    // 22-pixel header and 22-pixel rows, gives (200 - 22) / 22 = 8.
    return std::max(1, int((c.bottom - header_height()) / row_height()));
}

RECT TGrid::cell_rect(int row, int col) const {
    RECT c;
    GetClientRect(hWnd, &c);
    int x = 0;
    for (int i = 0; i < col; ++i)
        x += columns[size_t(i)].width;
    // Only the last column is stretched to the client area's right edge, so no blank strip is left
    // after it; col must be a valid column.
    int right = size_t(col) + 1 == columns.size() ? std::max<int>(c.right, x + columns[size_t(col)].width)
                                                  : x + columns[size_t(col)].width;
    // y is counted from top_row_: rows above it get a negative y.
    int y = header_height() + (row - top_row_) * row_height();
    return {x, y, right, y + row_height()};
}

// False on the header or below the last row. col is the first column whose right edge lies past
// p.x, and the last column otherwise.
bool TGrid::hit(POINT p, int &row, int &col) const {
    if (p.y < header_height())
        return false;
    row = top_row_ + (p.y - header_height()) / row_height();
    if (row >= int(rows.size()))
        return false;
    for (col = 0; col + 1 < int(columns.size()); ++col)
        if (p.x < cell_rect(row, col).right)
            break;
    return true;
}

void TGrid::update_scroll() {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // With 30 rows and 8 visible, the thumb ranges over positions 0 to 22; SIF_DISABLENOSCROLL
    // keeps the bar shown, greyed, when all the rows fit.
    si.nMax = std::max(0, int(rows.size()) - 1);
    si.nPage = UINT(visible_rows());
    si.nPos = top_row_;
    SetScrollInfo(hWnd, SB_VERT, &si, TRUE);
}

// top_row_ moves only as far as needed to show nAt, then is clamped so the last page stays full:
// with 8 visible rows, top_row_ 0 and nAt 10, top_row_ becomes 3.
void TGrid::scroll_to_current() {
    int n = visible_rows();
    if (nAt < top_row_)
        top_row_ = nAt;
    else if (nAt >= top_row_ + n)
        top_row_ = nAt - n + 1;
    top_row_ = std::max(0, std::min(top_row_, std::max(0, int(rows.size()) - n)));
}

void TGrid::Refresh() {
    // With no rows, the upper bound is -1 and the max makes nAt 0 anyway, so nAt can name a row
    // that does not exist; begin_edit checks rows.empty() for that reason.
    nAt = std::max(0, std::min(nAt, int(rows.size()) - 1));
    nColAct = std::max(0, std::min(nColAct, int(columns.size()) - 1));
    // The clamping is done even before the window exists, so a GoTo made before the dialog opens
    // is kept.
    if (!hWnd)
        return;
    scroll_to_current();
    update_scroll();
    // FALSE means no erase: paint covers the whole client area itself.
    InvalidateRect(hWnd, nullptr, FALSE);
}

void TGrid::GoBottom() { GoTo(int(rows.size()) - 1, nColAct); }

// Any values are accepted, because Refresh clamps them: up at row 0 stays at 0, and Page Down near
// the end lands on the last row.
void TGrid::GoTo(int row, int col) {
    nAt = row;
    nColAct = col;
    Refresh();
}

void TGrid::paint() {
    PAINTSTRUCT ps;
    HDC screen = BeginPaint(hWnd, &ps);
    RECT c;
    GetClientRect(hWnd, &c);
    // Drawn off screen, then copied at once: no flicker while rows are added or removed.
    GdiObject<HBITMAP> bmp(
        CreateCompatibleBitmap(screen, std::max<LONG>(1, c.right), std::max<LONG>(1, c.bottom)));
    GdiObject<HPEN> line(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    // Declared after what it selects: it goes first.
    MemoryDC mem(CreateCompatibleDC(screen));
    HDC dc = mem;
    HGDIOBJ old_bmp = SelectObject(dc, bmp);
    HGDIOBJ old_font = SelectObject(dc, font());
    FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old_pen = SelectObject(dc, line);
    // Focus in the grid or in its edit both count; this decides whether the cell cursor is black
    // or grey.
    const bool focused = GetFocus() == hWnd || (edit_ && GetFocus() == edit_);
    if (lHeader) {
        for (size_t i = 0; i < columns.size(); ++i) {
            // Only the x range of cell_rect is used here; top and bottom are replaced with the
            // header's.
            RECT h = cell_rect(top_row_, int(i));
            h.top = 0;
            h.bottom = header_height();
            FillRect(dc, &h, GetSysColorBrush(COLOR_BTNFACE));
            DrawEdge(dc, &h, EDGE_RAISED, BF_RECT);
            RECT t = h;
            t.left += 4;
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            DrawTextA(dc, columns[i].header.c_str(), -1, &t,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    // The + 1 draws the row that is only partly visible at the bottom.
    const int last = std::min(int(rows.size()), top_row_ + visible_rows() + 1);
    for (int r = top_row_; r < last; ++r) {
        for (size_t i = 0; i < columns.size(); ++i) {
            RECT cell = cell_rect(r, int(i));
            const bool sel = r == nAt;
            if (sel) {
                // A brush is made for each selected cell and freed at the end of its scope.
                GdiObject<HBRUSH> b(CreateSolidBrush(clrSelBack));
                FillRect(dc, &cell, b);
            }
            SetTextColor(dc, sel ? clrSelText : GetSysColor(COLOR_WINDOWTEXT));
            RECT t = cell;
            t.left += 4;
            t.right -= 2;
            std::string s = Cell(r, int(i));
            DrawTextA(dc, s.c_str(), int(s.size()), &t,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            // The dividers: the cell's right and bottom edges.
            MoveToEx(dc, cell.right - 1, cell.top, nullptr);
            LineTo(dc, cell.right - 1, cell.bottom - 1);
            // LineTo leaves out its end point, so running to left - 1 draws through the cell's
            // first column of pixels.
            LineTo(dc, cell.left - 1, cell.bottom - 1);
            if (sel && int(i) == nColAct) {
                // The cell cursor.
                RECT f = cell;
                // The cursor sits inside the dividers and is two pixels thick: the second
                // FrameRect is drawn one pixel further in.
                f.right -= 1;
                f.bottom -= 1;
                GdiObject<HBRUSH> frame(
                    CreateSolidBrush(focused ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNSHADOW)));
                FrameRect(dc, &f, frame);
                InflateRect(&f, -1, -1);
                FrameRect(dc, &f, frame);
            }
        }
    }
    // The old objects are put back before the scope ends, because mem is destroyed first and must
    // not delete a DC with bmp still selected in it.
    SelectObject(dc, old_pen);
    BitBlt(screen, 0, 0, c.right, c.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old_font);
    SelectObject(dc, old_bmp);
    EndPaint(hWnd, &ps);
}

// On the last row, bPastBottom may append rows, and the cursor moves to the new last row only if
// the count grew; otherwise it stays where it is.
void TGrid::move_down() {
    if (nAt + 1 < int(rows.size())) {
        GoTo(nAt + 1, nColAct);
    } else if (bPastBottom) {
        size_t before = rows.size();
        RT_CALL(bPastBottom());
        if (rows.size() > before)
            GoTo(int(rows.size()) - 1, nColAct);
    }
}

void TGrid::key(int vk) {
    RT_FRAME("TGRID:KEYDOWN", vk);
    // bKeyDown sees every key before the grid acts on it. hWnd is checked afterwards in case the
    // callback closed the dialog.
    if (bKeyDown)
        RT_CALL(bKeyDown(vk));
    if (!hWnd)
        return;
    switch (vk) {
    case VK_UP: GoTo(nAt - 1, nColAct); break;
    case VK_DOWN: move_down(); break;
    case VK_LEFT: GoTo(nAt, nColAct - 1); break;
    case VK_RIGHT: GoTo(nAt, nColAct + 1); break;
    case VK_HOME: GoTo(0, nColAct); break;
    case VK_END: GoBottom(); break;
    case VK_PRIOR: GoTo(nAt - visible_rows(), nColAct); break;
    case VK_NEXT: GoTo(nAt + visible_rows(), nColAct); break;
    case VK_RETURN:
    case VK_F2: begin_edit(nullptr); break;
    }
}

// Starts editing the current cell: with the typed character in place of its text, or with
// its text.
void TGrid::begin_edit(const std::string *typed) {
    // Nothing happens while an edit is open, when there are no rows, or when the current column is
    // not editable.
    if (edit_ || rows.empty() || !columns[size_t(nColAct)].editable)
        return;
    auto &row = rows[size_t(nAt)];
    size_t f = columns[size_t(nColAct)].field;
    // A short row is extended with empty fields, so the field exists when the text is written
    // back.
    if (row.size() <= f)
        row.resize(f + 1);
    // The row is scrolled into view first, because cell_rect places the edit relative to top_row_.
    scroll_to_current();
    RECT r = cell_rect(nAt, nColAct);
    edit_ =
        CreateWindowExA(0, "EDIT", typed ? typed->c_str() : rt::rtrim(row[f]).c_str(),
                        WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, hWnd, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!edit_)
        return;
    SendMessageA(edit_, WM_SETFONT, WPARAM(font()), FALSE);
    // The cell's edit room is the limit of what can be typed.
    if (!row[f].empty())
        SendMessageA(edit_, EM_LIMITTEXT, row[f].size(), 0);
    SetWindowLongPtrA(edit_, GWLP_USERDATA, LONG_PTR(this));
    // The user data is set before the subclass, so edit_proc finds the grid from the first message
    // it handles.
    edit_default_ = WNDPROC(SetWindowLongPtrA(edit_, GWLP_WNDPROC, LONG_PTR(&TGrid::edit_proc)));
    ::SetFocus(edit_);
    int n = GetWindowTextLengthA(edit_);
    // A typed character leaves the caret after it; otherwise all of the text is selected, so
    // typing replaces it.
    SendMessageA(edit_, EM_SETSEL, typed ? n : 0, n);
}

void TGrid::EndEdit() { finish_edit(true, false); }

// DestroyWindow and SetFocus send WM_KILLFOCUS to the edit, which calls finish_edit again.
// Clearing edit_ first and setting finishing_ make that nested call return at once.
void TGrid::finish_edit(bool save, bool advance) {
    if (!edit_ || finishing_)
        return;
    RT_FRAME("TGRID:EDIT");
    finishing_ = true;
    HWND e = edit_;
    // The text has to be read before the window is destroyed.
    std::string typed = rt::one_line(window_caption(e)); // a CR or LF that came in by pasting becomes a blank
    const bool had_focus = GetFocus() == e;
    edit_ = nullptr;
    DestroyWindow(e);
    finishing_ = false;
    // Focus comes back to the grid only if the edit held it; a click that took focus elsewhere
    // keeps it there.
    if (had_focus && hWnd)
        ::SetFocus(hWnd);
    // Without bEdited, the text is padded to the field's old length: a field "abc  " (5
    // characters) edited to "xy" becomes "xy   ".
    if (save && nAt < int(rows.size())) {
        size_t f = columns[size_t(nColAct)].field;
        std::string &cell = rows[size_t(nAt)][f];
        cell = bEdited ? RT_CALL(bEdited(nAt, nColAct, typed)) : rt::pad_right(typed, cell.size());
    }
    // A callback may have closed the dialog, and with it the grid's window.
    if (!hWnd)
        return;
    // From the last column, the cursor goes to column 0 of the next row through move_down, which
    // may call bPastBottom.
    if (advance) {
        if (nColAct + 1 < int(columns.size()))
            GoTo(nAt, nColAct + 1);
        else {
            nColAct = 0;
            move_down();
        }
    }
    Refresh();
}

LRESULT CALLBACK TGrid::edit_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto *self = reinterpret_cast<TGrid *>(GetWindowLongPtrA(h, GWLP_USERDATA));
    // Messages that arrive before the subclass is set up, or after the link is cleared, get the
    // default window procedure.
    if (!self || !self->edit_default_)
        return DefWindowProcA(h, m, w, l);
    // A local copy keeps the procedure this edit was subclassed from for the final call, whatever
    // the handlers do to edit_default_.
    WNDPROC def = self->edit_default_;
    LRESULT r = 0;
    bool done = false;
    rt::callback_boundary([&] {
        switch (m) {
        case WM_GETDLGCODE:
            // DLGC_WANTALLKEYS stops the dialog from taking Enter, Tab and Escape for its own
            // default button, focus moves and closing.
            r = CallWindowProcA(def, h, m, w, l) | DLGC_WANTALLKEYS;
            done = true;
            break;
        case WM_KEYDOWN:
            if (w == VK_RETURN || w == VK_TAB) {
                self->finish_edit(true, true);
                done = true;
            } else if (w == VK_ESCAPE) {
                self->finish_edit(false, false);
                done = true;
            } else if (w == VK_UP || w == VK_DOWN) {
                // Up and down save the edit, then move the cursor through key, so bKeyDown sees
                // them as well.
                self->finish_edit(true, false);
                self->key(int(w));
                done = true;
            }
            break;
        case WM_CHAR:
            // Enter, Tab and Escape end the edit; they must not beep or be typed.
            if (w == '\r' || w == '\t' || w == 27)
                done = true;
            break;
        case WM_KILLFOCUS:
            // The default handling runs first; then a loss of focus to anything else saves the
            // edit.
            r = CallWindowProcA(def, h, m, w, l);
            self->finish_edit(true, false);
            done = true;
            break;
        }
    });
    // Messages handled above are not passed on to the edit.
    return done ? r : CallWindowProcA(def, h, m, w, l);
}

LRESULT CALLBACK TGrid::proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return object_proc(h, m, w, l, &TGrid::handle);
}

LRESULT TGrid::handle(UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE:
        // The grid asks for Enter only for a WM_KEYDOWN, so Enter opens an edit instead of
        // pressing the dialog's default button. Tab and Escape are left to the dialog.
        return DLGC_WANTARROWS | DLGC_WANTCHARS |
               (l && reinterpret_cast<const MSG *>(l)->message == WM_KEYDOWN &&
                        reinterpret_cast<const MSG *>(l)->wParam == VK_RETURN
                    ? DLGC_WANTMESSAGE
                    : 0);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hWnd, nullptr, FALSE); return 0;
    case WM_SIZE:
        // The edit is placed over a cell at a fixed position, so it is saved and closed before the
        // layout changes.
        if (edit_)
            finish_edit(true, false);
        Refresh();
        return 0;
    case WM_KEYDOWN: key(int(w)); return 0;
    case WM_CHAR:
        // Printable characters start an edit that replaces the cell's text; control characters and
        // DEL are ignored.
        if (w >= 32 && w != 127) {
            std::string typed(1, char(w));
            begin_edit(&typed);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        if (edit_)
            finish_edit(true, false);
        ::SetFocus(hWnd);
        int row, col;
        // The short casts keep negative coordinates negative. hWnd is checked again because
        // finish_edit's callback may have closed the dialog.
        if (hWnd && hit({short(LOWORD(l)), short(HIWORD(l))}, row, col))
            GoTo(row, col);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        RT_FRAME("TGRID:LDBLCLICK");
        int row, col;
        if (hit({short(LOWORD(l)), short(HIWORD(l))}, row, col)) {
            GoTo(row, col);
            if (bLDblClick)
                RT_CALL(bLDblClick(row, col));
        }
        return 0;
    }
    case WM_RBUTTONUP: {
        RT_FRAME("TGRID:RCLICK");
        if (!bRClicked)
            return 0;
        // The button-down before this has already moved the cursor to the clicked cell, so
        // bRClicked gets its column and may return no menu.
        auto menu = RT_CALL(bRClicked(nColAct));
        if (menu && hWnd) {
            POINT p{short(LOWORD(l)), short(HIWORD(l))};
            ClientToScreen(hWnd, &p);
            RT_CALL(menu->Popup(hWnd, p));
        }
        return 0;
    }
    // A notch of WHEEL_DELTA moves the cursor one row, upward for a positive delta. This moves the
    // cursor itself, not only the view.
    case WM_MOUSEWHEEL: GoTo(nAt - GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA, nColAct); return 0;
    case WM_VSCROLL: {
        int n = visible_rows();
        switch (LOWORD(w)) {
        case SB_LINEUP: top_row_ -= 1; break;
        case SB_LINEDOWN: top_row_ += 1; break;
        case SB_PAGEUP: top_row_ -= n; break;
        case SB_PAGEDOWN: top_row_ += n; break;
        case SB_THUMBTRACK:
        // The thumb position comes from the message's 16-bit high word.
        case SB_THUMBPOSITION: top_row_ = HIWORD(w); break;
        }
        // Scrolling moves only the view, so the current row may go out of sight; clamping keeps
        // the last page full, as in scroll_to_current.
        top_row_ = std::max(0, std::min(top_row_, std::max(0, int(rows.size()) - n)));
        update_scroll();
        InvalidateRect(hWnd, nullptr, FALSE);
        return 0;
    }
    // edit_ is dropped before the child edit is destroyed, so its loss of focus finds no edit to
    // finish and nothing is saved.
    case WM_DESTROY: edit_ = nullptr; return 0;
    // At the window's last message, the link to the grid object is cleared.
    case WM_NCDESTROY: SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0); return 0;
    }
    return DefWindowProcA(hWnd, m, w, l);
}

} // namespace kit
