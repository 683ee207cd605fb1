/*
 * A multi-line edit control of a TDialog: New builds it and passes it to adopt, create makes the
 * EDIT window, and value reads the text back.
 */
#include "kit/memo.hpp"

#include "rt/classes.hpp"
#include "rt/text.hpp"

namespace kit {

TMultiGet &TMultiGet::New(TDialog &dlg, int top, int left, const std::string &text, int width, int height,
                          HFONT font) {
    RT_CLASS("TMULTIGET");
    auto *g = new TMultiGet(dlg, top, left, width, height, font);
    g->text_ = text;
    adopt(g, 0);
    return *g;
}

void TMultiGet::create() {
    make("EDIT", rt::rtrim(text_),
         WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE);
    // The limit is the original text's length, so typing cannot go past it; empty text keeps the
    // control's default limit.
    if (hWnd && !text_.empty())
        SendMessageA(hWnd, EM_LIMITTEXT, text_.size(), 0);
}

std::string TMultiGet::value() const {
    // Before the window exists, the stored text comes back unchanged.
    if (!hWnd)
        return text_;
    int n = GetWindowTextLengthA(hWnd);
    std::string s(size_t(n) + 1, '\0');
    n = GetWindowTextA(hWnd, s.data(), n + 1);
    s.resize(n > 0 ? size_t(n) : 0);
    // Padded back to the original text's length, since create showed the text right-trimmed.
    return rt::pad_right(s, text_.size());
}

void TMultiGet::command(int code) {
    if (code == EN_KILLFOCUS && bLostFocus)
        bLostFocus();
}

} // namespace kit
