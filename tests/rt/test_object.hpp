// A small automation object for the client's tests, registered as a running object.
//   Name        read only when asked as property and method at once: "tovix"
//   Nothing     VT_NULL; Void: VT_EMPTY; Count: 3
//   Value       read and write
//   Echo(x)     returns x
//   Fail()      raises with the description "The server refuses"
//   FailCode()  raises with E_ACCESSDENIED and no description
//   _NewEnum    the items "a", "b", "c"
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>

#include <string>
#include <vector>

#include "rt/callback.hpp"

namespace testobj {

// {5D6C3E7A-1F2B-4C8D-9E0A-7B6C5D4E3F21}
inline const CLSID clsid = {0x5d6c3e7a, 0x1f2b, 0x4c8d, {0x9e, 0x0a, 0x7b, 0x6c, 0x5d, 0x4e, 0x3f, 0x21}};
inline const char *const prog_id = "Tovix.TestObject";

// Enumerator over a fixed list of strings. Its reference count starts at 1, so the creator holds
// the first reference.
class Enum final : public IEnumVARIANT {
public:
    explicit Enum(std::vector<std::wstring> items) : items_(std::move(items)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **out) override {
        if (riid == IID_IUnknown || riid == IID_IEnumVARIANT) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG r = --refs_;
        if (!r)
            delete this;
        return r;
    }
    // Next fills up to n VARIANTs with BSTR copies starting at pos_, and returns S_FALSE when
    // fewer than n remain. With three items, Next(2) gives a and b with S_OK; a second Next(2)
    // gives c, sets fetched to 1 and returns S_FALSE.
    HRESULT STDMETHODCALLTYPE Next(ULONG n, VARIANT *out, ULONG *fetched) override {
        ULONG got = 0;
        for (; got < n && pos_ < items_.size(); ++got, ++pos_) {
            VariantInit(&out[got]);
            V_VT(&out[got]) = VT_BSTR;
            V_BSTR(&out[got]) = SysAllocString(items_[pos_].c_str());
        }
        if (fetched)
            *fetched = got;
        return got == n ? S_OK : S_FALSE;
    }
    // Skip may move pos_ past the end; it then returns S_FALSE, and later Next calls fetch nothing
    // because pos_ is no longer below the size.
    HRESULT STDMETHODCALLTYPE Skip(ULONG n) override {
        pos_ += n;
        return pos_ <= items_.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        pos_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT **) override { return E_NOTIMPL; }

private:
    std::vector<std::wstring> items_;
    size_t pos_ = 0;
    ULONG refs_ = 1;
};

// An IDispatch with a fixed name table. GetIDsOfNames maps each name to its table index plus one,
// and Invoke switches on those ids.
class Object final : public IDispatch {
public:
    Object() { VariantInit(&value_); }
    ~Object() { VariantClear(&value_); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **out) override {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs_; } // lives on the test's stack
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    // Names match case-insensitively, so Name gets 1 and FailCode gets 8. An unmatched name gets
    // DISPID_UNKNOWN and makes the whole call return DISP_E_UNKNOWNNAME, while the other ids are
    // still filled.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT n, LCID, DISPID *ids) override {
        HRESULT hr = S_OK;
        for (UINT i = 0; i < n; ++i) {
            ids[i] = DISPID_UNKNOWN;
            for (size_t k = 0; k < sizeof k_members / sizeof *k_members; ++k)
                if (!_wcsicmp(names[i], k_members[k]))
                    ids[i] = DISPID(k + 1);
            if (ids[i] == DISPID_UNKNOWN)
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *dp, VARIANT *result,
                                     EXCEPINFO *ei, UINT *) override {
        HRESULT hr = E_UNEXPECTED;
        // The member work runs inside rt::callback_boundary; hr keeps E_UNEXPECTED if invoke does
        // not return normally there.
        rt::callback_boundary([&] { hr = invoke(id, flags, dp, result, ei); });
        return hr;
    }
    ULONG refs() const { return refs_; }
    // The flags of the most recent Invoke, kept so a test can check how the client asked.
    WORD last_flags = 0;

private:
    static constexpr const wchar_t *k_members[] = {L"Name",  L"Nothing", L"Void", L"Count",
                                                   L"Value", L"Echo",    L"Fail", L"FailCode"};
    HRESULT invoke(DISPID id, WORD flags, DISPPARAMS *dp, VARIANT *result, EXCEPINFO *ei) {
        last_flags = flags;
        // get has both flags set, which a caller sends when it cannot tell a property read from a
        // method call; Name answers only that exact pair.
        const WORD get = DISPATCH_PROPERTYGET | DISPATCH_METHOD;
        auto text = [&](const wchar_t *s) {
            V_VT(result) = VT_BSTR;
            V_BSTR(result) = SysAllocString(s);
            return S_OK;
        };
        switch (id) {
        case DISPID_NEWENUM:
            V_VT(result) = VT_UNKNOWN;
            // The new Enum starts with one reference, which passes to the caller through the
            // VARIANT.
            V_UNKNOWN(result) = new Enum({L"a", L"b", L"c"});
            return S_OK;
        case 1: // Name: this server answers only reads asked both ways
            if (flags != get)
                return DISP_E_MEMBERNOTFOUND;
            return text(L"tovix");
        case 2: V_VT(result) = VT_NULL; return S_OK;
        case 3: V_VT(result) = VT_EMPTY; return S_OK;
        case 4:
            V_VT(result) = VT_I4;
            V_I4(result) = 3;
            return S_OK;
        case 5:
            // A property put must carry exactly one argument, named DISPID_PROPERTYPUT, and value_
            // takes a copy of it. Any other call to Value returns a copy of value_.
            if (flags & DISPATCH_PROPERTYPUT) {
                if (dp->cArgs != 1 || dp->cNamedArgs != 1 || dp->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                    return DISP_E_BADPARAMCOUNT;
                return VariantCopy(&value_, &dp->rgvarg[0]);
            }
            return VariantCopy(result, &value_);
        case 6:
            if (dp->cArgs != 1)
                return DISP_E_BADPARAMCOUNT;
            return VariantCopy(result, &dp->rgvarg[0]);
        case 7:
            // Fail fills the EXCEPINFO with a source, a description and E_FAIL. FailCode sets only
            // scode, so no description is given.
            ei->wCode = 0;
            ei->scode = E_FAIL;
            ei->bstrSource = SysAllocString(L"TestObject");
            ei->bstrDescription = SysAllocString(L"The server refuses");
            return DISP_E_EXCEPTION;
        case 8: ei->scode = E_ACCESSDENIED; return DISP_E_EXCEPTION;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    VARIANT value_;
    ULONG refs_ = 1;
};

// Registers the programmatic identifier and the object as running.
class Running {
public:
    // Writes the prog ID's CLSID key under HKLM so the name resolves to clsid, then registers obj
    // as the running object. ok records whether that registration succeeded.
    explicit Running(Object &obj) {
        std::string key = std::string("Software\\Classes\\") + prog_id + "\\CLSID";
        RegSetKeyValueA(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, REG_SZ, k_clsid_text,
                        DWORD(sizeof k_clsid_text));
        ok = SUCCEEDED(RegisterActiveObject(&obj, clsid, ACTIVEOBJECT_STRONG, &cookie_));
    }
    // Revokes the registration only if it succeeded, then removes the whole prog ID key tree.
    ~Running() {
        if (ok)
            RevokeActiveObject(cookie_, nullptr);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string("Software\\Classes\\") + prog_id).c_str());
    }
    // Copying is deleted because two copies would revoke the same cookie and delete the same key.
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;
    bool ok = false;

private:
    static constexpr char k_clsid_text[] = "{5D6C3E7A-1F2B-4C8D-9E0A-7B6C5D4E3F21}";
    DWORD cookie_ = 0;
};

} // namespace testobj
