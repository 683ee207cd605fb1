// What the error log lists about the program itself: the object classes created so far, in order
// of their first creation, and the number of module-level variables.
#pragma once
#include <string>
#include <vector>

namespace rt {

// Adds a class name at its first creation; later calls change nothing.
void note_class(const char *name);
const std::vector<std::string> &classes_in_use();

// A module counts its module-level variables with one namespace-scope StaticsNote.
struct StaticsNote {
    explicit StaticsNote(int n);
};
// The number of module-level variables of the whole program.
int NSTATICS();

} // namespace rt

// In every constructor of an object class: notes the class once, at its first creation.
#define RT_CLASS(name)                                                                                       \
    do {                                                                                                     \
        static const bool rt_class_noted_ = (::rt::note_class(name), true);                                  \
        (void)rt_class_noted_;                                                                               \
    } while (0)
