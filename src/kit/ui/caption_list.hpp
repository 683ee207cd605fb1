// The caption list's rule: a caption is added only when no caption already listed begins with
// it (so identical captions are listed once, and "" only as the very first).
#pragma once
#include <set>
#include <string>
#include <vector>

namespace kit {

class CaptionList {
public:
    // True when the caption was added.
    bool add(const std::string &caption);
    const std::vector<std::string> &items() const { return items_; }

private:
    std::vector<std::string> items_;
    std::set<std::string> sorted_;
};

} // namespace kit
