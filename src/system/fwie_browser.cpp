// The browser window: the system's web-browser control in a window of the kit, the request with
// its form data, the wait for the page and its body.
#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <memory>

#include "core/fwmsg.hpp"
#include "kit/ui/activex.hpp"
#include "kit/ui/bars.hpp"
#include "kit/ui/gdi.hpp"
#include "kit/ui/look.hpp"
#include "kit/ui/msgbox.hpp"
#include "kit/ui/running.hpp"
#include "kit/ui/tasks.hpp"
#include "kit/ui/timer.hpp"
#include "kit/ui/window.hpp"
#include "rt/error.hpp"
#include "rt/frame.hpp"
#include "rt/number.hpp"
#include "rt/text.hpp"
#include "system/fwie.hpp"
#include "system/fwie_format.hpp"

namespace {

// The bytes as they are, in a byte array; empty when it cannot be made.
rt::Variant byte_array(const char *bytes, size_t n) {
    SAFEARRAY *sa = SafeArrayCreateVector(VT_UI1, 0, ULONG(n));
    if (!sa)
        return rt::Variant();
    void *data = nullptr;
    if (n && SUCCEEDED(SafeArrayAccessData(sa, &data))) {
        memcpy(data, bytes, n);
        SafeArrayUnaccessData(sa);
    } else if (n) {
        SafeArrayDestroy(sa);
        return rt::Variant();
    }
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_ARRAY | VT_UI1;
    V_ARRAY(&v) = sa;
    return rt::Variant::adopt(v);
}

rt::Variant out_of_memory() { return rt::Variant(long(E_OUTOFMEMORY)); }

bool is_byte_array(const rt::Variant &v) { return v.type() == (VT_ARRAY | VT_UI1); }

long element_count(const rt::Variant &v) {
    SAFEARRAY *sa = V_ARRAY(&v.raw());
    LONG lo = 0, hi = -1;
    if (!sa || FAILED(SafeArrayGetLBound(sa, 1, &lo)) || FAILED(SafeArrayGetUBound(sa, 1, &hi)))
        return 0;
    return hi - lo + 1;
}

// What the window's parts share. It holds no reference to the window, which holds it.
struct BrowserState {
    std::weak_ptr<kit::TWindow> wnd;
    kit::TActiveX *oActiveX = nullptr; // owned by the window
    kit::TReBar *rebar = nullptr;
    kit::ButtonStrip *bar = nullptr;
    rt::Dispatch oOldOle;
    bool lWaiting = false;
};

// The bar on top, the control in the rest of the client area.
void layout(BrowserState &st) {
    auto w = st.wnd.lock();
    if (!w || !w->hWnd)
        return;
    RECT rc;
    GetClientRect(w->hWnd, &rc);
    int top = 0;
    if (st.rebar && st.rebar->hWnd) {
        SendMessageA(st.rebar->hWnd, WM_SIZE, 0, 0);
        top = st.rebar->height();
    } else if (st.bar && st.bar->hWnd) {
        SendMessageA(st.bar->hWnd, TB_AUTOSIZE, 0, 0);
        RECT b;
        GetWindowRect(st.bar->hWnd, &b);
        top = b.bottom - b.top;
    }
    rc.top = top;
    if (st.oActiveX)
        st.oActiveX->Move(rc);
}

void make_bar(kit::TWindow &w, const std::shared_ptr<BrowserState> &st) {
    std::weak_ptr<BrowserState> weak = st;
    auto print = [weak] {
        RT_BLOCK("(b)IENAVIGATE");
        if (auto s = weak.lock(); s && s->oActiveX)
            ACTIVEPRINT(*s->oActiveX, s->oOldOle);
    };
    std::weak_ptr<kit::TWindow> wk = st->wnd;
    auto close = [wk] {
        RT_BLOCK("(b)IENAVIGATE");
        if (auto p = wk.lock())
            p->End();
    };
    if (kit::ISAPPTHEMED()) {
        kit::TImageList images(24, 24);
        int print_image = images.Add("print");
        int quit_image = images.Add("quit");
        kit::TReBar &rebar = kit::TReBar::New(w);
        kit::TToolBar &tb = kit::TToolBar::New(w, rebar, 30, 30, std::move(images));
        tb.AddButton(print_image, LOADMESS(51), print);
        tb.AddSeparator();
        tb.AddButton(quit_image, LOADMESS(7), close);
        int h = HIWORD(SendMessageA(tb.hWnd, TB_GETBUTTONSIZE, 0, 0));
        rebar.InsertBand(tb.hWnd, h - 2);
        st->rebar = &rebar;
        st->bar = &tb;
    } else {
        kit::TBar &bar = kit::TBar::New(w, 30, 30, 24, 24);
        bar.AddBtnBmp("print", LOADMESS(51), print);
        bar.AddBtnBmp("quit", LOADMESS(7), close, true);
        st->bar = &bar;
    }
}

// Every control of the window: its child windows, which hold the bar's buttons and the page.
void enable_controls(kit::TWindow &w, bool on) {
    for (HWND h = GetWindow(w.hWnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        EnableWindow(h, on);
}

bool has_object(const rt::Variant &v) {
    return (v.type() == VT_DISPATCH || v.type() == VT_UNKNOWN) && V_UNKNOWN(&v.raw()) != nullptr;
}

// One call of the control's own automation: nothing when it failed. Only these failures end the
// page wait; an error of anything else served meanwhile meets the error handler.
template <class F> auto control_call(F f) -> std::optional<decltype(f())> {
    std::optional<decltype(f())> r;
    if (!rt::guard_errors([&] { r = f(); }))
        r.reset();
    return r;
}

// The page wait's hold on the window, given back on every way out: the hourglass, the controls
// taking no input, the close refused.
class WaitingWindow {
public:
    WaitingWindow(kit::TWindow &w, BrowserState &st) : w_(w), st_(st) {
        st_.lWaiting = true;
        w_.hCursor = kit::TCursor("WAIT").hCursor;
        SetCursor(w_.hCursor);
        enable_controls(w_, false);
    }
    ~WaitingWindow() {
        if (w_.hWnd) {
            w_.hCursor = nullptr;
            SetCursor(kit::TCursor("ARROW").hCursor);
            enable_controls(w_, true);
        }
        st_.lWaiting = false;
    }
    WaitingWindow(const WaitingWindow &) = delete;
    WaitingWindow &operator=(const WaitingWindow &) = delete;

private:
    kit::TWindow &w_;
    BrowserState &st_;
};

// Until it is shown, the window goes with the call that made it, whichever way the call is
// left: it holds itself, and nobody else would ever close it.
class UnlessShown {
public:
    explicit UnlessShown(const std::shared_ptr<kit::TWindow> &w) : w_(w) {}
    ~UnlessShown() {
        if (!shown && w_ && w_->hWnd)
            DestroyWindow(w_->hWnd);
    }
    UnlessShown(const UnlessShown &) = delete;
    UnlessShown &operator=(const UnlessShown &) = delete;
    bool shown = false;

private:
    const std::shared_ptr<kit::TWindow> &w_;
};

} // namespace

namespace fwie {

PostData::PostData(const std::string &t) : blank(rt::is_blank(t)), text(t) {
    if (!blank) {
        value = byte_array(t.data(), t.size());
        if (value.is_empty())
            value = out_of_memory();
    }
}

PostData::PostData(const rt::Variant &v) : value(v) {
    if (v.is_empty())
        blank = true;
    else if (v.type() == VT_BSTR)
        blank = rt::is_blank(v.text());
    else if (is_byte_array(v))
        blank = element_count(v) == 0;
    else
        blank = false;
}

rt::Value to_value(const PostData &p) {
    if (p.text)
        return *p.text;
    if (is_byte_array(p.value)) {
        std::vector<rt::Value> bytes;
        SAFEARRAY *sa = V_ARRAY(&p.value.raw());
        void *data = nullptr;
        if (SUCCEEDED(SafeArrayAccessData(sa, &data))) {
            for (long i = 0, n = element_count(p.value); i < n; ++i)
                bytes.push_back(int(static_cast<const unsigned char *>(data)[i]));
            SafeArrayUnaccessData(sa);
        }
        return bytes;
    }
    if (p.value.type() == VT_I4)
        return rt::Value(double(V_I4(&p.value.raw())));
    return rt::Value();
}

} // namespace fwie

rt::Variant STRTOBYTEARRAY(const std::string &cText, rt::Site rt_site) {
    RT_FRAME("STRTOBYTEARRAY");
    RT_PARAMS(cText);
    const size_t nLen = std::min(cText.find('\0'), cText.size());
    RT_LOCALS(nLen);
    rt::Variant v = byte_array(cText.data(), nLen);
    return v.is_empty() ? out_of_memory() : v;
}

void ACTIVEPRINT(kit::TActiveX &oActiveX, const rt::Dispatch &oOldOle, rt::Site rt_site) {
    RT_FRAME("ACTIVEPRINT");
    RT_PARAMS(oActiveX, oOldOle);
    oActiveX.oOle = oOldOle;
    rt::guard_errors([&] { oActiveX.oOle.call("ExecWB", {rt::Variant(6), rt::Variant(1)}); });
    oActiveX.oOle = rt::Dispatch();
}

// Without a running loop of the kit, a window opened with no wait runs its own loop until it
// closes; with a wait, the wait itself keeps it alive, and the function returns after it with
// the window open, for the program's loop to serve. A time-out of 0, like none, asks for no wait.
std::optional<std::string> IENAVIGATE(const std::string &cUrl, const std::string &cTitle,
                                      const fwie::PostData &cPostData, std::optional<double> nTimeOut,
                                      std::optional<double> nExtraWait, std::function<bool()> bValid,
                                      std::function<void(const std::string &, int)> bOnDone,
                                      rt::Site rt_site) {
    RT_FRAME("IENAVIGATE");
    RT_PARAMS(cUrl, cTitle, cPostData, nTimeOut, nExtraWait, bValid, bOnDone);
    if (rt::is_blank(cUrl))
        return std::nullopt;
    const bool lWait = nTimeOut && *nTimeOut != 0;
    std::string cCaption = cTitle;
    const std::string cHeader = cPostData.blank ? "" : fwie::form_header;
    std::shared_ptr<kit::TWindow> oWnd;
    auto st = std::make_shared<BrowserState>();
    int nStage = 0;
    long nSteps = 0;
    std::string cResult;
    RT_LOCALS(cCaption, cHeader, oWnd, st->oActiveX, st->lWaiting, nStage, nSteps, cResult, st->oOldOle);
    if (rt::is_blank(cCaption)) {
        kit::TWindow *main = kit::main_window();
        cCaption = main && main->hWnd ? kit::window_caption(main->hWnd) : cUrl;
    }
    if (auto host = fwie::tested_host(cUrl); host && !QELINTERNET(*host))
        kit::MSGINFO(fwie::unreachable_text(LOADMESS(156), *host, LOADMESS(168)), cCaption);
    if (!bValid)
        bValid = [] { return true; };
    rt::Variant header = cHeader.empty() ? rt::Variant() : rt::Variant(cHeader);
    rt::Variant post = cPostData.blank ? rt::Variant() : cPostData.value;

    oWnd = kit::TWindow::New(cCaption, WS_OVERLAPPED | WS_BORDER | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX |
                                           WS_MAXIMIZEBOX | WS_CLIPCHILDREN);
    UnlessShown unless_shown(oWnd);
    st->wnd = oWnd;
    make_bar(*oWnd, st);
    RECT rc{0, 0, 0, 0};
    if (oWnd->hWnd)
        GetClientRect(oWnd->hWnd, &rc);
    kit::TActiveX &oActiveX = oWnd->add(std::make_unique<kit::TActiveX>(oWnd->hWnd, "Shell.Explorer", rc));
    st->oActiveX = &oActiveX;
    layout(*st);
    oWnd->bResized = [weak = std::weak_ptr<BrowserState>(st)] {
        RT_BLOCK("(b)IENAVIGATE");
        if (auto s = weak.lock())
            layout(*s);
    };

    oActiveX.oOle.call("Navigate2", {rt::Variant(cUrl), rt::Variant(), rt::Variant(), post, header});

    // The window holds the state through its close permission; the state does not hold it.
    oWnd->bValid = [st, bValid] {
        RT_BLOCK("(b)IENAVIGATE");
        if (st->lWaiting || !RT_CALL(bValid()))
            return false;
        if (st->oActiveX)
            st->oActiveX->End();
        return true;
    };
    HWND h = oWnd->hWnd;
    oWnd->bInit = [h] {
        RT_BLOCK("(b)IENAVIGATE");
        kit::SETWINDOWPOS(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        kit::SETWINDOWPOS(h, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    };
    unless_shown.shown = true;
    {
        // The wait that follows serves the window: its activation returns. Only the activation:
        // after it, a loop runs only where one really runs.
        std::optional<kit::LoopScope> served_by_wait;
        if (lWait)
            served_by_wait.emplace();
        oWnd->Activate("MAXIMIZED");
    }

    if (lWait) {
        {
            WaitingWindow waiting(*oWnd, *st);
            // Held for the wait whatever becomes of the window.
            rt::Dispatch ole = oActiveX.oOle;
            rt::Dispatch doc, body;
            fwie::PageSource src;
            src.complete = [&] {
                return control_call(
                    [&] { return rt::to_integer<long>(ole.get("ReadyState").number()) == 4; });
            };
            src.read_document = [&] {
                return control_call([&] {
                    rt::Variant d = ole.get("Document");
                    if (!has_object(d))
                        return false;
                    doc = d.object();
                    return bool(doc);
                });
            };
            src.read_body = [&] {
                return control_call([&] {
                    rt::Variant b = doc.get("body");
                    if (!has_object(b))
                        return false;
                    body = b.object();
                    return bool(body);
                });
            };
            src.html = [&] { return control_call([&] { return body.get("innerHTML").text(); }); };
            src.wait = [](double secs) { RT_CALL(kit::SYSWAIT(secs)); };
            cResult = RT_CALL(fwie::page_wait(src, *nTimeOut, nExtraWait, nStage, nSteps));
        }
        if (bOnDone)
            RT_CALL(bOnDone(cResult, nStage));
    }
    if (oWnd->hWnd)
        st->oOldOle = std::move(oActiveX.oOle);
    if (!lWait)
        return std::nullopt;
    return cResult;
}
