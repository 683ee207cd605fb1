// An in-process automation server that records what its client does, for any ProgID a test
// registers it under (autorec.hpp). Every object answers every member: a read or a call gives a
// child recorder named after the member, a write is kept nowhere. Each line goes to the file
// named by TOVIX_AUTOREC_LOG, beginning with the ProgID the root object was created for:
//   PROGID CREATE
//   PROGID CALL PATH(ARG,ARG)      a read or a call (the client asks both ways at once)
//   PROGID PUT PATH=VALUE          a property write
//   PROGID FAIL PATH               the member that TOVIX_AUTOREC_FAIL names, refused
// Texts show CR and LF as "\\r" and "\\n". PATH is the members from the root joined by "."
// ("CreateItem.Recipients.Add"). TOVIX_AUTOREC_FAIL holds one PATH, "PATH#N" for its N-th use only, or
// "CREATE"; the refusal is DISP_E_EXCEPTION with the description "Recorder refuses PATH" (CREATE: E_FAIL from
// the class factory).
#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

std::string env(const char *name) {
    char buf[2048];
    DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
    return n > 0 && n < sizeof buf ? std::string(buf, n) : "";
}

void log_line(const std::string &line) {
    std::string path = env("TOVIX_AUTOREC_LOG");
    if (FILE *f = path.empty() ? nullptr : std::fopen(path.c_str(), "ab")) {
        std::fputs((line + "\n").c_str(), f);
        std::fclose(f);
    }
}

std::string ansi(const wchar_t *w, int n = -1) {
    if (!w)
        return "";
    int len = WideCharToMultiByte(CP_ACP, 0, w, n, nullptr, 0, nullptr, nullptr);
    std::string s(size_t(len > 0 ? len : 0), '\0');
    if (len > 0)
        WideCharToMultiByte(CP_ACP, 0, w, n, s.data(), len, nullptr, nullptr);
    if (n < 0 && !s.empty())
        s.pop_back();
    return s;
}

std::string esc(const std::string &s) {
    std::string out;
    for (char c : s)
        out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
}

std::string text_of(const VARIANT &v) {
    if (V_VT(&v) == VT_DISPATCH || V_VT(&v) == VT_UNKNOWN)
        return "<object>";
    if (V_VT(&v) == VT_BOOL)
        return V_BOOL(&v) ? "true" : "false";
    VARIANT t;
    VariantInit(&t);
    std::string s = "<?>";
    if (SUCCEEDED(VariantChangeType(&t, const_cast<VARIANT *>(&v), 0, VT_BSTR)))
        s = esc(ansi(V_BSTR(&t), int(SysStringLen(V_BSTR(&t)))));
    VariantClear(&t);
    return s;
}

// Names get one DISPID each, shared by every object.
std::map<std::wstring, DISPID> g_ids;
std::vector<std::wstring> g_names;
std::map<std::string, int> g_uses;

// True when this use of the member is the one to refuse.
bool refused(const std::string &path) {
    std::string rule = env("TOVIX_AUTOREC_FAIL");
    if (rule.empty())
        return false;
    int nth = ++g_uses[path];
    size_t hash = rule.find('#');
    if (hash == std::string::npos)
        return rule == path;
    return rule.substr(0, hash) == path && std::atoi(rule.c_str() + hash + 1) == nth;
}

// One COM interface with its reference count; the object goes with its last reference.
template <class I> class ComObject : public I {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **out) override {
        if (riid == IID_IUnknown || riid == iid()) {
            *out = static_cast<I *>(this);
            this->AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG r = InterlockedDecrement(&refs_);
        if (!r)
            delete this;
        return ULONG(r);
    }
    virtual ~ComObject() = default;

private:
    static REFIID iid() { return __uuidof(I); }
    LONG refs_ = 1;
};

class Recorder final : public ComObject<IDispatch> {
public:
    Recorder(std::string prog_id, std::string path) : prog_id_(std::move(prog_id)), path_(std::move(path)) {}
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT n, LCID, DISPID *ids) override {
        for (UINT i = 0; i < n; ++i) {
            auto it = g_ids.find(names[i]);
            if (it == g_ids.end()) {
                g_names.push_back(names[i]);
                it = g_ids.emplace(names[i], DISPID(g_names.size())).first;
            }
            ids[i] = it->second;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *dp, VARIANT *result,
                                     EXCEPINFO *ei, UINT *) override {
        if (id < 1 || size_t(id) > g_names.size())
            return DISP_E_MEMBERNOTFOUND;
        std::string member = ansi(g_names[size_t(id) - 1].c_str());
        std::string path = path_.empty() ? member : path_ + "." + member;
        if (refused(path)) {
            log_line(prog_id_ + " FAIL " + path);
            if (ei) {
                *ei = {};
                ei->scode = E_FAIL;
                std::wstring d = L"Recorder refuses ";
                for (char c : path)
                    d += wchar_t(static_cast<unsigned char>(c));
                ei->bstrDescription = SysAllocString(d.c_str());
            }
            return DISP_E_EXCEPTION;
        }
        // Arguments arrive in reverse order.
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            log_line(prog_id_ + " PUT " + path + "=" + (dp->cArgs ? text_of(dp->rgvarg[0]) : ""));
            return S_OK;
        }
        std::string args;
        for (UINT i = dp->cArgs; i-- > 0;)
            args.append(args.empty() ? "" : ",").append(text_of(dp->rgvarg[i]));
        log_line(prog_id_ + " CALL " + path + "(" + args + ")");
        if (result) {
            VariantInit(result);
            V_VT(result) = VT_DISPATCH;
            V_DISPATCH(result) = new Recorder(prog_id_, path);
        }
        return S_OK;
    }

private:
    std::string prog_id_, path_;
};

class Factory final : public ComObject<IClassFactory> {
public:
    explicit Factory(std::string prog_id) : prog_id_(std::move(prog_id)) {}
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID riid, void **out) override {
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (refused("CREATE")) {
            log_line(prog_id_ + " FAIL CREATE");
            return E_FAIL;
        }
        log_line(prog_id_ + " CREATE");
        g_uses.clear(); // "PATH#N" counts within one root object
        Recorder *r = new Recorder(prog_id_, "");
        HRESULT hr = r->QueryInterface(riid, out);
        r->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    std::string prog_id_;
};

// The ProgID the test wrote beside the class: the name of the root object in the log.
std::string prog_id_of(REFCLSID clsid) {
    wchar_t text[64];
    StringFromGUID2(clsid, text, 64);
    std::string key = "CLSID\\" + ansi(text) + "\\ProgID";
    char buf[256];
    LONG size = sizeof buf;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), buf, &size) == ERROR_SUCCESS && size > 1)
        return std::string(buf, size_t(size - 1));
    return "?";
}

} // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    DllGetClassObject(REFCLSID clsid, REFIID riid, void **out) {
    Factory *f = new Factory(prog_id_of(clsid));
    HRESULT hr = f->QueryInterface(riid, out);
    f->Release();
    return hr;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }
