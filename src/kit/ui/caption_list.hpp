// The caption list's rule: a caption is added only when no caption already listed begins with
// it (so identical captions are listed once, and "" only as the very first).
#pragma once
#include <set>
#include <string>
#include <vector>

namespace kit {

template <class S> class CaptionListOf {
public:
    // True when the caption was added.
    bool add(const S &caption) {
        // Every text that begins with caption sorts at or right after it.
        auto it = sorted_.lower_bound(caption);
        if (it != sorted_.end() && it->compare(0, caption.size(), caption) == 0)
            return false;
        sorted_.insert(it, caption);
        items_.push_back(caption);
        return true;
    }
    const std::vector<S> &items() const { return items_; }

private:
    std::vector<S> items_;
    std::set<S> sorted_;
};

using CaptionList = CaptionListOf<std::string>;
// Over the captions as the windows hold them, in UTF-16.
using WideCaptionList = CaptionListOf<std::wstring>;

} // namespace kit
