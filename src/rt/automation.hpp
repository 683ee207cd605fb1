// The late-bound automation client: objects reached through IDispatch by member names.
// Every failure raises a run-time error carrying the server's description.
#pragma once
#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rt/com.hpp"
#include "rt/frame.hpp"
#include "rt/value.hpp"

namespace rt {

// Subsystem of automation errors in their records.
inline constexpr const char *automation_subsystem = "WINOLE";

class Dispatch;

// automation.cpp: the values and objects of the client.
// One VARIANT with one owner.
class Variant {
public:
    Variant() { VariantInit(&v_); }
    Variant(const char *text);
    Variant(const std::string &text);
    Variant(int n);
    Variant(long n);
    Variant(double n);
    Variant(bool b);
    Variant(const Dispatch &object);
    // Takes over the contents of v (left empty).
    static Variant adopt(VARIANT &v);
    Variant(const Variant &o);
    Variant(Variant &&o) noexcept;
    Variant &operator=(Variant o) noexcept;
    ~Variant() { VariantClear(&v_); }

    VARTYPE type() const { return V_VT(&v_); }
    // VT_EMPTY and VT_NULL: no value.
    bool is_empty() const { return type() == VT_EMPTY || type() == VT_NULL; }
    // As ANSI text; no value reads as "".
    std::string text(RT_SITE) const;
    double number(RT_SITE) const;
    bool logical(RT_SITE) const;
    // The object held (VT_DISPATCH, or VT_UNKNOWN that answers IDispatch).
    Dispatch object(RT_SITE) const;

    const VARIANT &raw() const { return v_; }
    VARIANT *out() {
        VariantClear(&v_);
        return &v_;
    }

private:
    VARIANT v_;
};

// An IDispatch reference with one owner.
class Dispatch {
public:
    static constexpr const char *class_name = "DISPATCH";
    Dispatch() = default;
    // Takes over the reference.
    explicit Dispatch(IDispatch *p);

    // A new object of the programmatic identifier, or the running one.
    static Dispatch create(const std::string &prog_id, RT_SITE);
    static Dispatch attach(const std::string &prog_id, RT_SITE);
    // The same without an error: an empty object when it cannot be had.
    static Dispatch try_create(const std::string &prog_id, RT_SITE);
    static Dispatch try_attach(const std::string &prog_id, RT_SITE);

    // Property read; asked as property and method at once, which some servers require.
    Variant get(const std::string &name, const std::vector<Variant> &args = {}, RT_SITE) const;
    void put(const std::string &name, const Variant &value, RT_SITE) const;
    Variant call(const std::string &name, const std::vector<Variant> &args = {}, RT_SITE) const;
    // Visits the items of a collection through its _NewEnum enumerator, in its order.
    void for_each(const std::function<void(const Variant &)> &visit, RT_SITE) const;

    explicit operator bool() const { return bool(p_); }
    IDispatch *get_ptr() const { return p_.get(); }

private:
    Variant invoke(const std::string &what, const std::string &name, WORD flags,
                   const std::vector<Variant> &args, bool put_value) const;
    ComPtr<IDispatch> p_;
};

// automation_names.cpp: the names of status codes.
// The symbolic name of a status code ("DISP_E_UNKNOWNNAME"), or "0x" and its 8 hex digits.
std::string status_name(long code);

} // namespace rt
