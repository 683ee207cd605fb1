/*
 * Hosts one ActiveX control in place inside a parent window. TActiveX creates the control from its
 * ProgID and hands it an ActiveXSite, one COM object that serves as client site, in-place site and
 * frame. It then activates the control in place and keeps its IDispatch in oOle. The site borrows
 * the control's in-place object to pass rectangle changes back. End deactivates and closes the
 * control, detaches the site, drops the host's references and records what the control's last
 * Release reported. A file-level counter tracks sites still alive.
 */
#include "kit/ui/activex.hpp"

#include "rt/classes.hpp"
#include "rt/wide.hpp"

namespace kit {

namespace {
// Sites constructed and not yet deleted; read through TActiveX::sites_alive.
int g_sites_alive = 0;

// Another interface of the object, empty when it has none.
template <class I> rt::ComPtr<I> query(IUnknown *o, REFIID iid) {
    rt::ComPtr<I> p;
    // A null object or a failed query leaves the pointer reset, so callers test it as a bool.
    if (!o || FAILED(o->QueryInterface(iid, p.out_void())))
        p.reset();
    return p;
}

} // namespace

// The container's side of the control: one COM object with the client site, the in-place
// site and the frame. It holds no reference to the control, so the control's release of the
// site ends it. Its methods call nothing that can throw.
class ActiveXSite final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
public:
    ActiveXSite(HWND parent, const RECT &rect) : parent_(parent), rect_(rect) { ++g_sites_alive; }
    ~ActiveXSite() { --g_sites_alive; }

    void set_rect(const RECT &r) { rect_ = r; }
    void forget_control() { inplace_ = nullptr; }
    void set_inplace(IOleInPlaceObject *p) { inplace_ = p; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void **out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // IUnknown maps to the client-site base, so every query for IUnknown returns the same
        // pointer. Each other IID is cast to the base whose vtable serves it.
        if (riid == IID_IUnknown || riid == IID_IOleClientSite)
            *out = static_cast<IOleClientSite *>(this);
        else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
            *out = static_cast<IOleInPlaceSite *>(this);
        else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
            *out = static_cast<IOleInPlaceFrame *>(this);
        else
            return E_NOINTERFACE;
        // Each successful query adds a reference for the caller, as QueryInterface must.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG n = --refs_;
        // Deletes itself once both End and the control have released it.
        if (n == 0)
            delete this;
        return n;
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return S_OK; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker **m) override {
        if (m)
            *m = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer **c) override {
        if (c)
            *c = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (shared by the in-place site and the frame)
    STDMETHODIMP GetWindow(HWND *h) override {
        if (!h)
            return E_POINTER;
        *h = parent_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **doc, LPRECT pos,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        // The frame is this same object, so the out-pointer gets its own reference for the caller
        // to release.
        if (frame) {
            *frame = this;
            AddRef();
        }
        if (doc)
            *doc = nullptr;
        // Position and clip are both the host rectangle, so the control shows whole and nothing
        // beyond it.
        if (pos)
            *pos = rect_;
        if (clip)
            *clip = rect_;
        if (info) {
            info->fMDIApp = FALSE;
            info->hwndFrame = parent_;
            info->haccel = nullptr;
            info->cAccelEntries = 0;
        }
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT r) override {
        // Hands the control's requested rectangle straight back to it. After forget_control this
        // does nothing.
        if (r && inplace_)
            inplace_->SetObjectRects(r, r);
        return S_OK;
    }

    // IOleInPlaceUIWindow, IOleInPlaceFrame: no menus, tools or borders to share.
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject *, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
    // Starts at 1 for the reference TActiveX holds from construction, which End drops.
    ULONG refs_ = 1;
    HWND parent_;
    RECT rect_;
    IOleInPlaceObject *inplace_ = nullptr; // not owned: valid while the control is active
};

int TActiveX::sites_alive() { return g_sites_alive; }

TActiveX::TActiveX(HWND parent, const std::string &prog_id, const RECT &rect) {
    RT_CLASS(class_name);
    CLSID clsid;
    status = CLSIDFromProgID(rt::wide_of(prog_id).c_str(), &clsid);
    if (FAILED(status))
        return;
    // In-process servers only. On failure object_ is reset, so operator bool reports false.
    status = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object_.out_void());
    if (FAILED(status)) {
        object_.reset();
        return;
    }
    // The site is made only once the control exists, so after earlier failures site_ stays null
    // and End skips it.
    site_ = new ActiveXSite(parent, rect);
    status = object_->SetClientSite(site_);
    if (SUCCEEDED(status)) {
        RECT r = rect;
        status = object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, parent, &r);
    }
    if (FAILED(status)) {
        // The failing HRESULT is saved and put back around End, so the caller sees which step
        // failed.
        HRESULT why = status;
        End();
        status = why;
        return;
    }
    // The site keeps only a borrowed pointer: the reference the query gave goes back now.
    if (auto ip = query<IOleInPlaceObject>(object_.get(), IID_IOleInPlaceObject))
        site_->set_inplace(ip.get());
    // A control without IDispatch leaves oOle as it was default-constructed.
    IDispatch *d = nullptr;
    if (SUCCEEDED(object_->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&d))))
        oOle = rt::Dispatch(d);
}

void TActiveX::Move(const RECT &rect) {
    // A control that failed to be made is not moved.
    if (!object_)
        return;
    // The site keeps the rectangle for later GetWindowContext calls, and the in-place object is
    // told directly.
    site_->set_rect(rect);
    if (auto ip = query<IOleInPlaceObject>(object_.get(), IID_IOleInPlaceObject))
        ip->SetObjectRects(&rect, &rect);
}

HWND TActiveX::control_window() const {
    HWND h = nullptr;
    if (auto w = query<IOleWindow>(object_.get(), IID_IOleWindow))
        if (FAILED(w->GetWindow(&h)))
            h = nullptr;
    return h;
}

void TActiveX::End() {
    // The automation reference goes first, so it does not count in the final Release below.
    oOle = rt::Dispatch();
    if (object_) {
        // Cleared before deactivation, so OnPosRectChange during teardown no longer reaches the
        // in-place object.
        site_->forget_control();
        if (auto ip = query<IOleInPlaceObject>(object_.get(), IID_IOleInPlaceObject))
            ip->InPlaceDeactivate();
        object_->Close(OLECLOSE_NOSAVE);
        // Detaching the client site lets the control let go of its hold on the site.
        object_->SetClientSite(nullptr);
        // The last reference goes through a raw pointer, for the count it reports.
        IOleObject *last = object_.get();
        // AddRef and then reset leave one reference held through last. Its Release therefore
        // returns what others still hold, and 0 means the control was freed.
        last->AddRef();
        object_.reset();
        released_refs = last->Release();
    }
    if (site_) {
        // Drops the construction reference; the site is deleted here unless the control still
        // holds it.
        site_->Release();
        site_ = nullptr;
    }
}

} // namespace kit
