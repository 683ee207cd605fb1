#include "rt/number.hpp"

namespace rt {

double leading_number(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    double value = 0, weight = 1; // weight of the next digit after the point
    bool point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (point) {
                weight /= 10;
                value += (c - '0') * weight;
            } else {
                value = value * 10 + (c - '0');
            }
        } else {
            break;
        }
    }
    return value;
}

} // namespace rt
