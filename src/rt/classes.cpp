#include "rt/classes.hpp"

#include <algorithm>

namespace rt {

namespace {
// Function-local: classes may be created while other modules are still being initialised.
std::vector<std::string> &classes() {
    static std::vector<std::string> list;
    return list;
}
int &statics() {
    static int n = 0;
    return n;
}
} // namespace

void note_class(const char *name) {
    auto &list = classes();
    if (std::find(list.begin(), list.end(), name) == list.end())
        list.emplace_back(name);
}

const std::vector<std::string> &classes_in_use() { return classes(); }

StaticsNote::StaticsNote(int n, int) { statics() += n; }

int NSTATICS() { return statics(); }

} // namespace rt
