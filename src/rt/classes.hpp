// What the error log lists about the program itself: the object classes created so far, in order
// of their first creation, and the number of module-level variables.
#pragma once
#include <string>
#include <vector>

namespace rt {

// Adds a class name at its first creation; later calls change nothing.
void note_class(const char *name);
const std::vector<std::string> &classes_in_use();

// A member that notes its class whenever an object is made, by any constructor.
struct ClassNote {
    explicit ClassNote(const char *name) { note_class(name); }
};

// A module counts its module-level variables with one namespace-scope StaticsNote that names
// them: static const rt::StaticsNote module_statics(cListFile, cSearchText). The count is the
// number of names, so it cannot drift from the list.
struct StaticsNote {
    template <class... V> explicit StaticsNote(const V &...) : StaticsNote(int(sizeof...(V)), 0) {}

private:
    StaticsNote(int n, int);
};
// The number of module-level variables of the whole program.
int NSTATICS();

} // namespace rt

// The one line in the body of every object class of the kit and the program:
//     class TDialog {
//     public:
//         RT_OBJECT("TDIALOG");
// It names the class (an object shows its class_name in the error log) and notes the class at
// its first creation, whichever constructor makes the object.
#define RT_OBJECT(name)                                                                                      \
    static constexpr const char *class_name = name;                                                          \
    [[no_unique_address]] ::rt::ClassNote rt_class_note_ { class_name }

// For a class that cannot carry the member: in each of its constructors.
#define RT_CLASS(name)                                                                                       \
    do {                                                                                                     \
        static const bool rt_class_noted_ = (::rt::note_class(name), true);                                  \
        (void)rt_class_noted_;                                                                               \
    } while (0)
