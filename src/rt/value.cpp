/*
 * Builds Values through their constructors and factories, which set a type letter and one content
 * field. CVALTOCHAR turns them into display text. A secret value is caught before its type is
 * looked at.
 */
#include "rt/value.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rt {

// A null pointer gives empty text.
Value::Value(const char *s) : type_('C'), text_(s ? s : "") {}

Value::Value(std::string s) : type_('C'), text_(std::move(s)) {}

Value::Value(std::vector<Value> items)
    : type_('A'), items_(std::make_shared<const std::vector<Value>>(std::move(items))) {}

Value Value::memo(std::string s) {
    Value v(std::move(s));
    v.type_ = 'M';
    return v;
}

// An object keeps only its class name, in the text field.
Value Value::object(std::string class_name) {
    Value v(std::move(class_name));
    v.type_ = 'O';
    return v;
}

Value Value::block() {
    Value v;
    v.type_ = 'B';
    return v;
}

Value Value::table() {
    Value v;
    v.type_ = 'H';
    return v;
}

// Holds only the type letter and the secret flag, with no content.
Value Value::masked(char type) {
    Value v;
    v.type_ = type;
    v.secret_ = true;
    return v;
}

// A value without items returns a static empty vector, so the reference it gives stays valid.
const std::vector<Value> &Value::items() const {
    static const std::vector<Value> none;
    return items_ ? *items_ : none;
}

std::string number_text(double n) {
    // Whole numbers below 1e15 print as plain digits. Others use to_chars, the shortest form that
    // reads back the same, so 1e20 prints as "1e+20".
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", n == 0 ? 0.0 : n); // no "-0"
        return buf;
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, r.ptr);
}

std::string date_text(Date d) {
    // Year 0 stands for an empty date, shown as blanks around the slashes.
    if (d.year == 0)
        return "  /  /  ";
    char buf[16];
    // Each field keeps its last two digits, so year 123 shows as "23".
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d.month % 100, d.day % 100, d.year % 100);
    return buf;
}

std::string CVALTOCHAR(const Value &v) {
    // This check comes before the type switch, so a secret never shows its content.
    if (v.is_secret())
        return secret_mask;
    switch (v.type()) {
    case 'C':
    case 'M': return v.text();
    case 'D': return date_text(v.date());
    case 'L': return v.logical() ? ".T." : ".F.";
    case 'N': return number_text(v.number());
    case 'B': return "{|| ... }";
    case 'A': return "{ ... }";
    case 'O': return "Object";
    case 'H': return "{=>}";
    default: return "";
    }
}

} // namespace rt
