// The runtime's calendar date.
#pragma once

namespace rt {

// A calendar date; year 0 is the empty date.
struct Date {
    int year = 0, month = 0, day = 0;
    bool empty() const { return year == 0; }
    bool operator==(const Date &) const = default;
};

// The local date of today.
Date today();

} // namespace rt
