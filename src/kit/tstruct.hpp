// TStruct: the kit's structure buffer, as far as the program uses it.
#pragma once
#include <string>

namespace kit {

// A structure's bytes, handed to a function by the address of its buffer.
struct TStruct {
    std::string cBuffer;
};

} // namespace kit
