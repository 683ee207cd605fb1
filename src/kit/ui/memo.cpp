/*
 * Creates a multi-line EDIT over a fixed-width text and hands out its value padded back to that
 * width.
 */
#include "kit/ui/memo.hpp"

#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace kit {

TMultiGet &TMultiGet::New(TDialog &dlg, int top, int left, const std::string &text, int width, int height,
                          HFONT font, rt::Site rt_site) {
    RT_FRAME("TMULTIGET:NEW", top, left, text, width, height);
    auto *g = new TMultiGet(dlg, top, left, width, height, font);
    g->text_ = text;
    adopt(g, 0);
    return *g;
}

void TMultiGet::create() {
    make("EDIT", rt::rtrim(text_), WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
         WS_EX_CLIENTEDGE);
    // The limit is the full width, trailing blanks included, so a 10-character text showing "ab"
    // still takes 10 characters; an empty text keeps the control's own limit.
    if (hWnd && !text_.empty())
        SendMessageA(hWnd, EM_LIMITTEXT, text_.size(), 0);
}

std::string TMultiGet::value() const { return padded_text(text_); }

void TMultiGet::command(int code) {
    if (code == EN_KILLFOCUS && bLostFocus)
        RT_CALL(bLostFocus());
}

} // namespace kit
