// The run-time error handler (module errsysw): error log, error dialog, the log's path.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "errors/errsysw_log.hpp"
#include "rt/frame.hpp"
#include "rt/value.hpp"

// errsysw.cpp: the handler and the log's path.

// Installs the program's error handler; called once at start-up.
void ERRORSYS();

// Returns the log path as it was on entry. Exactly one text argument (an empty one included)
// becomes the new path; no argument, two or more, or one of another type change nothing.
std::string seterrorfile_args(const std::vector<rt::Value> &args, rt::Site rt_site);
inline std::string SETERRORFILE(RT_SITE) { return seterrorfile_args({}, rt_site); }
template <class A> std::string SETERRORFILE(const A &a, RT_SITE) {
    return seterrorfile_args({rt::Value(a)}, rt_site);
}
template <class A, class B> std::string SETERRORFILE(const A &a, const B &b, RT_SITE) {
    return seterrorfile_args({rt::Value(a), rt::Value(b)}, rt_site);
}
template <class A, class B, class C> std::string SETERRORFILE(const A &a, const B &b, const C &c, RT_SITE) {
    return seterrorfile_args({rt::Value(a), rt::Value(b), rt::Value(c)}, rt_site);
}

// Does nothing; nothing calls it.
void ERRORLINK(RT_SITE);

// errsysw_facts.cpp: the machine's values that the log shows.

// The processor's name from the registry, "" when it is not there.
std::string GETCPU(RT_SITE);

namespace errsysw {

// Where the handler takes the machine's values from: the real machine unless a source is set.
using FactsSource = std::function<MachineFacts()>;
// errsysw.cpp: sets the source (an empty one means the real machine) and returns the one it
// replaces.
FactsSource set_facts_source(FactsSource source);
// errsysw_facts.cpp: the values of the machine the program runs on.
MachineFacts real_machine_facts();

} // namespace errsysw
