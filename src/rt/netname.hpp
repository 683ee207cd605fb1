// The computer's name as the runtime reports it.
#pragma once
#include <string>

namespace rt {

// The computer's NetBIOS name, "" when the system gives none.
std::string NETNAME();

} // namespace rt
