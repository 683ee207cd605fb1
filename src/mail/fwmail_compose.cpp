// The compose window: a dialog of the kit with the message bar, the button bar, two grids and
// two edit fields over the caller's lists and texts.
#include "mail/fwmail_compose.hpp"
#include "kit/ui/controls.hpp"

#include "core/fwmsg.hpp"
#include "kit/sys/files.hpp"
#include "kit/sys/shell.hpp"
#include "kit/ui/buttonbar.hpp"
#include "kit/ui/getfile.hpp"
#include "kit/ui/grid.hpp"
#include "kit/ui/look.hpp"
#include "kit/ui/memo.hpp"
#include "kit/ui/msgbar.hpp"
#include "kit/ui/window.hpp"
#include "mail/fwmail_check.hpp"
#include "mail/fwmail_smtpsend.hpp"
#include "rt/classes.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace {

// These are compared with the nKey that the grids' bKeyDown passes to BRWROW; the menu's insert
// and delete items send the same codes.
constexpr int key_insert = 45, key_delete = 46;
// Fields start at 110 and are the client width less 130 wide, so at width 600 a field spans 470
// and ends 20 short of the right edge.
constexpr int label_width = 90, label_height = 20, field_left = 110, margin_right = 130;
constexpr int gradient_left = 100;

std::string without_ampersands(std::string s) {
    // Every "&" is removed, not only the first.
    std::erase(s, '&');
    return s;
}

bool same_file(const std::string &a, const std::string &b) {
    std::string sa = kit::LFN2SFN(rt::trim(a)), sb = kit::LFN2SFN(rt::trim(b));
    // Paths are compared by their short names, ignoring case; an empty short name never matches,
    // so two paths that both convert to "" count as different.
    return !sa.empty() && _stricmp(sa.c_str(), sb.c_str()) == 0;
}

void open_file(kit::TGrid &oBrw, const std::string &path) {
    if (!rt::is_blank(path))
        kit::SHELLEXECUTE(GetParent(oBrw.hWnd), "", rt::trim(path), "", "", SW_SHOWNORMAL);
}

std::vector<std::string> blank_row(bool lFiles) {
    // File rows have one column; address rows have two, 50 and 254 wide, as CADDRTOAADDR makes
    // them.
    if (lFiles)
        return {std::string(addr_name_width, ' ')};
    return {std::string(addr_name_width, ' '), std::string(addr_address_width, ' ')};
}

void add_file(kit::TGrid &oBrw) {
    kit::GridRows &rows = oBrw.rows;
    std::string chosen = kit::CGETFILE("", LOADMESS(150), 0, "", false, true);
    if (chosen.empty())
        return;
    // A file already listed, by short-name comparison, is not added a second time.
    for (const auto &r : rows)
        if (!r.empty() && same_file(r[0], chosen))
            return;
    // The blank row that BRWROW keeps after the last delete is filled, rather than left above the
    // new file.
    if (!rows.empty() && !rows.back().empty() && rt::is_blank(rows.back()[0]))
        rows.back()[0] = chosen;
    else if (!rows.empty() && rows.back().empty())
        rows.back() = {chosen};
    else
        rows.push_back({chosen});
}

} // namespace

void BRWROW(int nKey, kit::TGrid &oBrw, bool lFiles, rt::Site rt_site) {
    RT_FRAME("BRWROW", nKey, oBrw, lFiles);
    kit::GridRows &rows = oBrw.rows;
    if (nKey == key_insert) {
        if (lFiles) {
            // The grid's edit is ended before its rows change.
            oBrw.EndEdit();
            add_file(oBrw);
        } else if (rows.empty() || rows.back().size() < 2 || !rt::is_blank(rows.back()[1])) {
            rows.push_back(blank_row(false));
        }
        oBrw.GoBottom();
        oBrw.SetFocus();
        return;
    }
    if (nKey != key_delete || rows.empty())
        return;
    oBrw.Refresh();
    // The last remaining row is blanked, not erased, so the grid always keeps one row; otherwise
    // the grid's current row nAt is removed.
    if (rows.size() == 1)
        rows[0] = blank_row(lFiles);
    else
        rows.erase(rows.begin() + oBrw.nAt);
    oBrw.Refresh();
    oBrw.SetFocus();
}

std::shared_ptr<kit::TMenu> BRWMENU(kit::TGrid &oBrw, int oCol, bool lFiles, rt::Site rt_site) {
    RT_FRAME("BRWMENU", oCol, lFiles);
    // The menu items keep a pointer to the grid and a copy of the cell, so they can run after this
    // function returns, as long as the grid lives.
    kit::TGrid *grid = &oBrw;
    kit::MENUBEGIN();
    std::string cell = oBrw.Cell(oBrw.nAt, oCol);
    // A blank file row's cell holds spaces, not "", so Open is offered there too and open_file
    // then ignores it.
    if (lFiles && !cell.empty()) {
        kit::MENUADDITEM(LOADMESS(151), [grid, cell] {
            RT_BLOCK("(b)BRWMENU");
            open_file(*grid, cell);
        });
        kit::MENUSEPARATOR();
    }
    kit::MENUADDITEM(LOADMESS(152), [grid, lFiles] {
        RT_BLOCK("(b)BRWMENU");
        BRWROW(key_insert, *grid, lFiles);
    });
    kit::MENUADDITEM(LOADMESS(153), [grid, lFiles] {
        RT_BLOCK("(b)BRWMENU");
        BRWROW(key_delete, *grid, lFiles);
    });
    return kit::MENUEND();
}

namespace fwmail {

// The window of QELSENDMAIL's SMTP road: steps of that routine, its code blocks named after it.
void compose_window(std::string cSubject, std::string cBody, MailRows &aTo, MailRows &aFiles,
                    const SmtpSetup &aSmtp, const std::string &cMailer, const std::function<bool()> &bValid,
                    bool lLogFile) {
    // Opened before the program has its main window, the window serves as one: the SMTP
    // client's socket reports to the main window.
    kit::MainStandIn main_window(cMailer);
    // One brush serves as the dialog background and fills the client in bPainted; GdiObject holds
    // it until the function returns.
    kit::GdiObject<HBRUSH> back(CreateSolidBrush(compose_back));
    const DWORD style =
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
    kit::TDialog oWnd(0, 0, 600, 400, cMailer, style, back, nullptr, true);
    // The dialog is created 600 by 400 but opens maximised.
    oWnd.nShow = SW_SHOWMAXIMIZED;

    kit::TMsgBar &oMsgBar = kit::TMsgBar::New(oWnd, cMailer, true, compose_msgbar_id);
    const bool lThemed = kit::ISAPPTHEMED();
    // The Send button captures send by reference, so send can be given its body at the end, once
    // every control exists.
    std::function<void()> send;
    std::vector<kit::TBarButton> buttons{
        {"mail", LOADMESS(155), lThemed ? LOADMESS(155) : "",
         [&] {
             RT_BLOCK("(b)QELSENDMAIL");
             RT_CALL(send());
         },
         false},
        {"quit", LOADMESS(7), LOADMESS(7),
         [&] {
             RT_BLOCK("(b)QELSENDMAIL");
             oWnd.End();
         },
         true},
    };
    kit::TButtonBar &oBar = kit::TButtonBar::New(oWnd, lThemed, 30, 30, 24, std::move(buttons));
    oBar.oMsgBar = &oMsgBar;

    // The edit fields work on cSubject and cBody, which are given subject_room and body_room extra
    // blanks.
    cSubject += std::string(subject_room, ' ');
    cBody += std::string(body_room, ' ');

    kit::TSay::New(oWnd, 40, 10, without_ampersands(LOADMESS(79)), label_width, label_height);
    kit::TSay::New(oWnd, 140, 10, LOADMESS(148), label_width, label_height);
    kit::TSay::New(oWnd, 165, 10, LOADMESS(149), label_width, label_height);
    kit::TSay &oSayFiles = kit::TSay::New(oWnd, 400 - 125, 10, LOADMESS(150), label_width, label_height);

    const int W = 600, H = 400;
    kit::TGrid &oBrwFiles =
        kit::TGrid::New(oWnd, H - 125, field_left, W - margin_right, 60, aFiles, {{0, "", 100, false}});
    oBrwFiles.lHeader = false;
    // Both grids edit the caller's rows in place, so the caller sees the final lists.
    kit::TGrid &oBrwTo = kit::TGrid::New(oWnd, 40, field_left, W - margin_right, 95, aTo,
                                         {{0, LOADMESS(140), 100, true}, {1, LOADMESS(141), 100, true}});
    for (kit::TGrid *g : {&oBrwFiles, &oBrwTo}) {
        g->clrSelText = grid_sel_text;
        g->clrSelBack = grid_sel_back;
    }
    kit::TGet &oGetSub = kit::TGet::New(oWnd, 140, field_left, cSubject, W - margin_right, 20);
    kit::TMultiGet &oGetBody = kit::TMultiGet::New(oWnd, 165, field_left, cBody, W - margin_right, 50);
    RT_CALLER_LOCALS(oWnd, oMsgBar, oBar, oBrwTo, oBrwFiles, oGetSub, oGetBody, cSubject, cBody, lThemed);

    oGetSub.bLostFocus = [&] {
        RT_BLOCK("(b)QELSENDMAIL");
        // The subject is stored as one line.
        cSubject = rt::one_line(oGetSub.value());
    };
    oGetBody.bLostFocus = [&] {
        RT_BLOCK("(b)QELSENDMAIL");
        cBody = oGetBody.value();
    };

    oBrwTo.bKeyDown = [&](int nKey) {
        RT_BLOCK("(b)QELSENDMAIL", nKey);
        BRWROW(nKey, oBrwTo, false);
    };
    oBrwTo.bPastBottom = [&] {
        RT_BLOCK("(b)QELSENDMAIL");
        BRWROW(key_insert, oBrwTo, false);
    };
    oBrwTo.bRClicked = [&](int nCol) {
        RT_BLOCK("(b)QELSENDMAIL", nCol);
        return BRWMENU(oBrwTo, nCol, false);
    };
    oBrwTo.bEdited = [&](int row, int col, const std::string &typed) {
        RT_BLOCK("(b)QELSENDMAIL", row, col, typed);
        const std::string &before = aTo[size_t(row)][size_t(col)];
        // The name column is padded to at least 50 or to its old width, so "Ann" becomes "Ann" and
        // 47 blanks. The address column goes through CHECKEMAIL, which may show an alert and pads
        // to 254.
        return col == 1 ? CHECKEMAIL(typed) : rt::pad_right(typed, std::max(before.size(), addr_name_width));
    };
    oBrwFiles.bKeyDown = [&](int nKey) {
        RT_BLOCK("(b)QELSENDMAIL", nKey);
        BRWROW(nKey, oBrwFiles, true);
    };
    oBrwFiles.bRClicked = [&](int nCol) {
        RT_BLOCK("(b)QELSENDMAIL", nCol);
        return BRWMENU(oBrwFiles, nCol, true);
    };
    oBrwFiles.bLDblClick = [&](int row, int col) {
        RT_BLOCK("(b)QELSENDMAIL", row, col);
        open_file(oBrwFiles, oBrwFiles.Cell(row, col));
    };

    send = [&] {
        // Leaving each field hands its text back.
        oGetBody.SetFocus();
        // Focusing the body and then the subject makes whichever field had focus lose it, with the
        // body losing it last, so both texts are written back before QELSMTPSEND reads cSubject
        // and cBody.
        oGetSub.SetFocus();
        // AADDRTOCADDR normalises aTo in place and splits its text at ";"; SMTPATTACH takes the
        // path column.
        QELSMTPSEND(&oWnd, cMailer, aSmtp, AADDRTOCADDR(aTo, true), cBody, cSubject, SMTPATTACH(aFiles),
                    lLogFile);
    };

    oWnd.bPainted = [&](HDC dc) {
        RT_BLOCK("(b)QELSENDMAIL");
        SIZE c = oWnd.client();
        RECT all{0, 0, c.cx, c.cy};
        // The whole client is filled first, then the gradient from x 100 to the right edge is
        // drawn, and the grids are redrawn over it.
        FillRect(dc, &all, back);
        kit::GRADIENTFILL(dc, {gradient_left, 0, c.cx, c.cy}, {{0.5, compose_back, compose_gradient_to}});
        oBrwFiles.Refresh();
        oBrwTo.Refresh();
    };
    oWnd.bResized = [&](int w, int h) {
        RT_BLOCK("(b)QELSENDMAIL", w, h);
        oMsgBar.Adjust();
        oBar.Adjust();
        // The body takes the height between its top at 165 and the files area, so at height 700 it
        // is 405 high.
        oGetBody.Move(165, field_left, w - margin_right, h - 295);
        oGetSub.Move(140, field_left, w - margin_right, 20);
        // The files label and grid stay 125 above the bottom.
        oSayFiles.Move(h - 125, 10, label_width, label_height);
        oBrwFiles.Move(h - 125, field_left, w - margin_right, 60);
        oBrwTo.Move(40, field_left, w - margin_right, 95);
        oBrwTo.SetFocus();
    };
    oWnd.bValid = [&] {
        RT_BLOCK("(b)QELSENDMAIL");
        // Without a caller check, the window may always close.
        return !bValid || RT_CALL(bValid());
    };

    oWnd.Activate(false, [&] {
        RT_BLOCK("(b)QELSENDMAIL");
        // In front of every window, then back among the others.
        kit::SETWINDOWPOS(oWnd.hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        kit::SETWINDOWPOS(oWnd.hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    });
    // Reached once Activate returns; main_window, the MainStandIn, lives until the function ends
    // after this call.
    abandon_dialogues(&oWnd);
}

} // namespace fwmail
