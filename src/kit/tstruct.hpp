// TStruct: the kit's structure buffer, as far as the program uses it.
#pragma once
#include "rt/classes.hpp"
#include <string>

namespace kit {

// A structure's bytes, handed to a function by the address of its buffer.
struct TStruct {
    std::string cBuffer;
    RT_OBJECT("TSTRUCT");
};

} // namespace kit
