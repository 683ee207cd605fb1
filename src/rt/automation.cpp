/*
 * Wraps COM automation for the runtime: Variant owns a VARIANT and converts it to text, number,
 * logical or object, and Dispatch holds an IDispatch obtained by ProgID through create or attach.
 * get, put and call all go through invoke, which looks up the member's DISPID, passes the
 * arguments and turns any failure, a server exception included, into one error record raised
 * through automation_error. When the error handler answers with a number, that number becomes the
 * result of the failed operation. for_each walks a collection through its _NewEnum enumerator, one
 * item at a time.
 */
#include "rt/automation.hpp"

#include <oleauto.h>

#include "rt/classes.hpp"
#include "rt/error.hpp"
#include "rt/wide.hpp"

namespace rt {

namespace {

// The one road of every automation failure to the error handler: a record carrying the server's
// description (or the status code's name), the operation that failed ("GET Version",
// "CALL ExecQuery", "CREATE Foo.Bar") and the code. The handler's number stands for the value
// of the failed operation; any other answer gives no value. The raise takes the line of site.
Variant automation_error(const std::string &operation, const std::string &description, long code,
                         Site site = Site::current()) {
    ErrorRecord e;
    e.gencode = EG_OLE;
    e.oscode = int(code);
    e.subsystem = automation_subsystem;
    e.description = description;
    e.operation = operation;
    // can_default lets the handler answer with a value instead of ending the run.
    e.can_default = true;
    Value answer = raise(e, site);
    // Only a numeric answer becomes a value; any other answer leaves the result empty.
    if (answer.is_number())
        return Variant(answer.number());
    return Variant();
}

// Owns the BSTRs of an EXCEPINFO.
struct ExcepInfo {
    EXCEPINFO ei{};
    // SysFreeString ignores null, so fields the server never filled are fine here.
    ~ExcepInfo() {
        SysFreeString(ei.bstrSource);
        SysFreeString(ei.bstrDescription);
        SysFreeString(ei.bstrHelpFile);
    }
    // The server's own description, else the name of its code.
    std::string description(HRESULT hr) {
        // A server may defer filling the record; the fill-in must run before the fields are read.
        if (ei.pfnDeferredFillIn)
            ei.pfnDeferredFillIn(&ei);
        if (ei.bstrDescription && SysStringLen(ei.bstrDescription) > 0)
            return ansi_of(ei.bstrDescription, SysStringLen(ei.bstrDescription));
        // Without a description, the record's failure code is named, and only after that the
        // call's own result.
        if (FAILED(ei.scode))
            return status_name(ei.scode);
        return status_name(hr);
    }
};

Dispatch dispatch_of(IUnknown *unk) {
    IDispatch *d = nullptr;
    // Null or an object without IDispatch gives an empty Dispatch, which attach_object reports as
    // E_NOINTERFACE.
    if (unk && SUCCEEDED(unk->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&d))))
        return Dispatch(d);
    return Dispatch();
}

HRESULT clsid_of(const std::string &prog_id, CLSID &clsid) {
    return CLSIDFromProgID(wide_of(prog_id).c_str(), &clsid);
}

HRESULT create_object(const std::string &prog_id, Dispatch &out) {
    CLSID clsid;
    HRESULT hr = clsid_of(prog_id, clsid);
    if (FAILED(hr))
        return hr;
    IDispatch *d = nullptr;
    // CLSCTX_SERVER accepts an in-process, local or remote server.
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void **>(&d));
    if (SUCCEEDED(hr))
        out = Dispatch(d);
    return hr;
}

HRESULT attach_object(const std::string &prog_id, Dispatch &out) {
    CLSID clsid;
    HRESULT hr = clsid_of(prog_id, clsid);
    if (FAILED(hr))
        return hr;
    ComPtr<IUnknown> unk;
    // GetActiveObject finds an already running instance registered by the server; it never starts
    // a new one.
    hr = GetActiveObject(clsid, nullptr, unk.out());
    if (FAILED(hr))
        return hr;
    out = dispatch_of(unk.get());
    return out ? S_OK : E_NOINTERFACE;
}

using Obtain = HRESULT (*)(const std::string &, Dispatch &);
Dispatch obtain(Obtain how, const char *verb, const std::string &prog_id, bool raise, Site site) {
    Dispatch d;
    HRESULT hr = how(prog_id, d);
    // The try_ forms pass raise false: a failure then just gives an empty Dispatch, with no error
    // raised.
    if (FAILED(hr) && raise)
        automation_error(std::string(verb) + " " + prog_id, status_name(hr), hr, site);
    return d;
}

Variant fail(const std::string &operation, HRESULT hr, Site site = Site::current()) {
    return automation_error(operation, status_name(hr), hr, site);
}

} // namespace

// --- Variant

Variant::Variant(const char *text) : Variant(std::string(text)) {}

Variant::Variant(const std::string &text) {
    VariantInit(&v_);
    std::wstring w = wide_of(text);
    V_VT(&v_) = VT_BSTR;
    // The BSTR is built with an explicit length, so the text is copied whole, embedded zero
    // characters included.
    V_BSTR(&v_) = SysAllocStringLen(w.data(), UINT(w.size()));
}

Variant::Variant(int n) : Variant(long(n)) {}

Variant::Variant(long n) {
    VariantInit(&v_);
    V_VT(&v_) = VT_I4;
    V_I4(&v_) = n;
}

Variant::Variant(double n) {
    VariantInit(&v_);
    V_VT(&v_) = VT_R8;
    V_R8(&v_) = n;
}

Variant::Variant(bool b) {
    VariantInit(&v_);
    V_VT(&v_) = VT_BOOL;
    V_BOOL(&v_) = b ? VARIANT_TRUE : VARIANT_FALSE;
}

Variant::Variant(const Dispatch &object) {
    VariantInit(&v_);
    V_VT(&v_) = VT_DISPATCH;
    V_DISPATCH(&v_) = object.get_ptr();
    // The VARIANT takes its own reference, leaving the caller's Dispatch with its reference.
    if (object.get_ptr())
        object.get_ptr()->AddRef();
}

Variant Variant::adopt(VARIANT &v) {
    Variant r;
    r.v_ = v;
    // The source is re-initialised after its contents are taken, so the same BSTR or interface is
    // not released twice.
    VariantInit(&v);
    return r;
}

Variant::Variant(const Variant &o) {
    VariantInit(&v_);
    // VariantCopy duplicates strings and adds references to interfaces, so both Variants can be
    // cleared on their own.
    VariantCopy(&v_, const_cast<VARIANT *>(&o.v_));
}

Variant::Variant(Variant &&o) noexcept {
    v_ = o.v_;
    // The moved-from VARIANT is left empty, so its clearing releases nothing.
    VariantInit(&o.v_);
}

Variant &Variant::operator=(Variant o) noexcept {
    // The parameter is a copy or a moved value; after the swap, the old contents leave with it.
    std::swap(v_, o.v_);
    return *this;
}

std::string Variant::text(Site rt_site) const {
    RT_FRAME("VARIANT:TEXT");
    if (is_empty())
        return "";
    if (type() == VT_BSTR)
        return ansi_of(V_BSTR(&v_), SysStringLen(V_BSTR(&v_)));
    Variant t;
    // VARIANT_ALPHABOOL makes a logical come out as words rather than as -1 or 0.
    HRESULT hr = VariantChangeType(t.out(), const_cast<VARIANT *>(&v_), VARIANT_ALPHABOOL, VT_BSTR);
    if (FAILED(hr)) {
        // After a failed conversion the result is "" whatever the error handler answers.
        fail("TEXT", hr);
        return "";
    }
    return t.text();
}

double Variant::number(Site rt_site) const {
    RT_FRAME("VARIANT:NUMBER");
    if (is_empty())
        return 0;
    Variant t;
    HRESULT hr = VariantChangeType(t.out(), const_cast<VARIANT *>(&v_), 0, VT_R8);
    // An empty Variant is 0 without conversion; a failed conversion raises and then gives 0.
    if (FAILED(hr)) {
        fail("NUMBER", hr);
        return 0;
    }
    return V_R8(&t.raw());
}

bool Variant::logical(Site rt_site) const {
    RT_FRAME("VARIANT:LOGICAL");
    if (is_empty())
        return false;
    Variant t;
    HRESULT hr = VariantChangeType(t.out(), const_cast<VARIANT *>(&v_), 0, VT_BOOL);
    if (FAILED(hr)) {
        fail("LOGICAL", hr);
        return false;
    }
    // Any non-zero VARIANT_BOOL counts as true.
    return V_BOOL(&t.raw()) != VARIANT_FALSE;
}

Dispatch Variant::object(Site rt_site) const {
    RT_FRAME("VARIANT:OBJECT");
    // An IUnknown value is accepted too when it also offers IDispatch; anything else raises a type
    // mismatch.
    if (type() == VT_DISPATCH || type() == VT_UNKNOWN) {
        Dispatch d = dispatch_of(V_UNKNOWN(&v_));
        if (d)
            return d;
    }
    automation_error("OBJECT", status_name(DISP_E_TYPEMISMATCH), DISP_E_TYPEMISMATCH);
    return Dispatch();
}

// --- Dispatch

Dispatch::Dispatch(IDispatch *p) : p_(p) {
    if (p)
        note_class(class_name);
}

Dispatch Dispatch::create(const std::string &prog_id, Site rt_site) {
    RT_FRAME("DISPATCH:CREATE", prog_id);
    return obtain(create_object, "CREATE", prog_id, true, Site::current());
}
Dispatch Dispatch::attach(const std::string &prog_id, Site rt_site) {
    RT_FRAME("DISPATCH:ATTACH", prog_id);
    return obtain(attach_object, "ATTACH", prog_id, true, Site::current());
}
Dispatch Dispatch::try_create(const std::string &prog_id, Site rt_site) {
    RT_FRAME("DISPATCH:TRYCREATE", prog_id);
    return obtain(create_object, "CREATE", prog_id, false, Site::current());
}
Dispatch Dispatch::try_attach(const std::string &prog_id, Site rt_site) {
    RT_FRAME("DISPATCH:TRYATTACH", prog_id);
    return obtain(attach_object, "ATTACH", prog_id, false, Site::current());
}

Variant Dispatch::invoke(const std::string &what, const std::string &name, WORD flags,
                         const std::vector<Variant> &args, bool put_value) const {
    std::string operation = what + " " + name;
    if (!p_)
        return automation_error(operation, status_name(E_POINTER), E_POINTER);
    DISPID id = DISPID_UNKNOWN;
    // _NewEnum is taken from its fixed DISPID, with no name lookup.
    if (name == "_NewEnum") {
        id = DISPID_NEWENUM;
    } else {
        std::wstring w = wide_of(name);
        LPOLESTR names[] = {w.data()};
        HRESULT hr = p_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr))
            return fail(operation, hr);
    }
    // Arguments go in reverse order; the VARIANTs stay owned by args.
    std::vector<VARIANTARG> rev;
    rev.reserve(args.size());
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        rev.push_back(it->raw());
    DISPID put_id = DISPID_PROPERTYPUT;
    DISPPARAMS dp{};
    dp.cArgs = UINT(rev.size());
    dp.rgvarg = rev.empty() ? nullptr : rev.data();
    // A property put must name its value argument DISPID_PROPERTYPUT, and no result is requested
    // for it.
    if (put_value) {
        dp.cNamedArgs = 1;
        dp.rgdispidNamedArgs = &put_id;
    }
    Variant result;
    ExcepInfo ei;
    UINT arg_err = 0;
    HRESULT hr = p_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, put_value ? nullptr : result.out(),
                            &ei.ei, &arg_err);
    // DISP_E_EXCEPTION means the server filled the exception record; its own code is raised when
    // it marks a failure, else the call's result.
    if (hr == DISP_E_EXCEPTION)
        return automation_error(operation, ei.description(hr), FAILED(ei.ei.scode) ? ei.ei.scode : hr);
    if (FAILED(hr))
        return fail(operation, hr);
    return result;
}

Variant Dispatch::get(const std::string &name, const std::vector<Variant> &args, Site rt_site) const {
    RT_FRAME("DISPATCH:GET", name);
    // Both flags are passed, so a name that is a method or a property with arguments can be read
    // either way.
    return invoke("GET", name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args, false);
}

void Dispatch::put(const std::string &name, const Variant &value, Site rt_site) const {
    RT_FRAME("DISPATCH:PUT", name);
    invoke("PUT", name, DISPATCH_PROPERTYPUT, {value}, true);
}

Variant Dispatch::call(const std::string &name, const std::vector<Variant> &args, Site rt_site) const {
    RT_FRAME("DISPATCH:CALL", name);
    return invoke("CALL", name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, false);
}

void Dispatch::for_each(const std::function<void(const Variant &)> &visit, Site rt_site) const {
    RT_FRAME("DISPATCH:FOREACH");
    Variant en = get("_NewEnum");
    // The collection's _NewEnum value must be an object; anything else raises a type mismatch and
    // visits nothing.
    if (en.type() != VT_UNKNOWN && en.type() != VT_DISPATCH) {
        automation_error("ENUM", status_name(DISP_E_TYPEMISMATCH), DISP_E_TYPEMISMATCH);
        return;
    }
    ComPtr<IEnumVARIANT> e;
    IUnknown *unk = V_UNKNOWN(&en.raw());
    HRESULT hr = unk ? unk->QueryInterface(IID_IEnumVARIANT, e.out_void()) : E_POINTER;
    if (FAILED(hr)) {
        fail("ENUM", hr);
        return;
    }
    for (;;) {
        VARIANT item;
        VariantInit(&item);
        ULONG fetched = 0;
        hr = e->Next(1, &item, &fetched);
        // S_FALSE or a short fetch ends the walk; only a failure code is raised after the loop.
        if (hr != S_OK || fetched != 1) {
            VariantClear(&item);
            break;
        }
        // adopt hands the fetched item to the visitor without copying it; the temporary Variant
        // then owns and clears it.
        visit(Variant::adopt(item));
    }
    if (FAILED(hr))
        fail("ENUM", hr);
}

} // namespace rt
