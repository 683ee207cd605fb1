#include "kit/ui/caption_list.hpp"

namespace kit {

bool CaptionList::add(const std::string &caption) {
    // Every text that begins with caption sorts at or right after it.
    auto it = sorted_.lower_bound(caption);
    if (it != sorted_.end() && it->compare(0, caption.size(), caption) == 0)
        return false;
    sorted_.insert(it, caption);
    items_.push_back(caption);
    return true;
}

} // namespace kit
