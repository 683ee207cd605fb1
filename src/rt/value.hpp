// Value: a small tagged value with the runtime's type letters, for error-record arguments and
// for the parameters and locals that the error log shows.
#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "rt/date.hpp"

namespace rt {

// The text that stands for a value marked secret, whatever its type.
inline constexpr const char *secret_mask = "********";

class Value {
public:
    Value() = default; // "U": absent
    Value(const char *s);
    Value(std::string s);
    Value(std::string_view s) : Value(std::string(s)) {}
    Value(bool b) : type_('L'), log_(b) {}
    template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) Value(T n) : type_('N'), num_(double(n)) {}
    Value(std::vector<Value> items);
    Value(Date d) : type_('D'), date_(d) {}

    static Value memo(std::string s);
    static Value object(std::string class_name);
    static Value block();
    static Value table();
    // A value that keeps only its type letter: its content is never held, so it cannot leak.
    static Value masked(char type);
    // This value as a secret: a masked value of the same type.
    Value hidden() const { return masked(type_); }

    char type() const { return type_; }
    bool is_secret() const { return secret_; }
    // C and M: the text; O: the class name.
    const std::string &text() const { return text_; }
    double number() const { return num_; }
    bool logical() const { return log_; }
    Date date() const { return date_; }
    const std::vector<Value> &items() const;

    bool is_true() const { return type_ == 'L' && log_; }
    bool is_false() const { return type_ == 'L' && !log_; }
    bool is_number() const { return type_ == 'N'; }

private:
    char type_ = 'U';
    bool secret_ = false;
    bool log_ = false;
    double num_ = 0;
    Date date_;
    std::string text_;
    std::shared_ptr<const std::vector<Value>> items_;
};

// The kit's value text by type letter: C/M the text, D "mm/dd/yy", L ".T."/".F.", N the plain
// number, B "{|| ... }", A "{ ... }", O "Object", H "{=>}", anything else "".
std::string CVALTOCHAR(const Value &v);
// A number's default text: whole numbers as plain digits, others in their shortest form.
std::string number_text(double n);
std::string date_text(Date d);

// Conversion of program values to Value, used by the call chain's typed references. Anything
// without a conversion shows as "U".
template <class T> Value to_value(const T &) { return Value(); }
template <class T>
requires std::is_arithmetic_v<T> Value to_value(const T &v) { return Value(v); }
// Object classes name themselves with a static member class_name.
template <class T>
requires requires { T::class_name; }
Value to_value(const T &) { return Value::object(T::class_name); }
// A pointer to an object shows the object's class (nothing is read through it).
template <class T>
requires requires { T::class_name; }
Value to_value(T *const &p) { return p ? Value::object(T::class_name) : Value(); }
inline Value to_value(const Value &v) { return v; }
inline Value to_value(const std::string &s) { return Value(s); }
inline Value to_value(const std::string_view &s) { return Value(s); }
inline Value to_value(const char *const &s) { return s ? Value(s) : Value(); }
// UTF-16 texts show in their ANSI form, "?" for what the code page lacks (rt/wide.cpp).
Value to_value(const std::wstring &s);
Value to_value(const std::wstring_view &s);
inline Value to_value(const Date &d) { return Value(d); }
template <class T> Value to_value(const std::vector<T> &v) {
    std::vector<Value> items;
    items.reserve(v.size());
    for (const auto &e : v)
        items.push_back(to_value(e));
    return Value(std::move(items));
}
template <class T> Value to_value(const std::optional<T> &v) { return v ? to_value(*v) : Value(); }
template <class T> Value to_value(const std::shared_ptr<T> &p) { return p ? to_value(*p) : Value(); }
template <class T> Value to_value(const std::unique_ptr<T> &p) { return p ? to_value(*p) : Value(); }
template <class S> Value to_value(const std::function<S> &f) { return f ? Value::block() : Value(); }

} // namespace rt
