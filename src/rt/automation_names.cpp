/*
 * Maps an automation status code to its symbolic name by a linear search of a fixed table. When
 * the table lacks the code, the hexadecimal form is returned instead.
 */
#include <cstdio>

#include "rt/automation.hpp"

namespace rt {

namespace {
// One table row: a status code as an unsigned 32-bit pattern, and its symbolic name.
struct Name {
    unsigned long code;
    const char *name;
};

// The codes an automation client meets, by their symbolic names.
const Name k_names[] = {
    {0x80004001, "E_NOTIMPL"},
    {0x80004002, "E_NOINTERFACE"},
    {0x80004003, "E_POINTER"},
    {0x80004004, "E_ABORT"},
    {0x80004005, "E_FAIL"},
    {0x8000FFFF, "E_UNEXPECTED"},
    {0x80070005, "E_ACCESSDENIED"},
    {0x80070006, "E_HANDLE"},
    {0x8007000E, "E_OUTOFMEMORY"},
    {0x80070057, "E_INVALIDARG"},
    {0x80020001, "DISP_E_UNKNOWNINTERFACE"},
    {0x80020003, "DISP_E_MEMBERNOTFOUND"},
    {0x80020004, "DISP_E_PARAMNOTFOUND"},
    {0x80020005, "DISP_E_TYPEMISMATCH"},
    {0x80020006, "DISP_E_UNKNOWNNAME"},
    {0x80020007, "DISP_E_NONAMEDARGS"},
    {0x80020008, "DISP_E_BADVARTYPE"},
    {0x80020009, "DISP_E_EXCEPTION"},
    {0x8002000A, "DISP_E_OVERFLOW"},
    {0x8002000B, "DISP_E_BADINDEX"},
    {0x8002000C, "DISP_E_UNKNOWNLCID"},
    {0x8002000D, "DISP_E_ARRAYISLOCKED"},
    {0x8002000E, "DISP_E_BADPARAMCOUNT"},
    {0x8002000F, "DISP_E_PARAMNOTOPTIONAL"},
    {0x80020010, "DISP_E_BADCALLEE"},
    {0x80020011, "DISP_E_NOTACOLLECTION"},
    {0x80020012, "DISP_E_DIVBYZERO"},
    {0x8002802B, "TYPE_E_ELEMENTNOTFOUND"},
    {0x800401E3, "MK_E_UNAVAILABLE"},
    {0x800401F0, "CO_E_NOTINITIALIZED"},
    {0x800401F3, "CO_E_CLASSSTRING"},
    {0x80040111, "CLASS_E_CLASSNOTAVAILABLE"},
    {0x80040110, "CLASS_E_NOAGGREGATION"},
    {0x80040154, "REGDB_E_CLASSNOTREG"},
    {0x80080005, "CO_E_SERVER_EXEC_FAILURE"},
    {0x80010001, "RPC_E_CALL_REJECTED"},
    {0x80010105, "RPC_E_SERVERFAULT"},
    {0x80010108, "RPC_E_DISCONNECTED"},
    {0x8001010E, "RPC_E_WRONG_THREAD"},
    {0x800706BA, "RPC_S_SERVER_UNAVAILABLE"},
    {0x80041001, "WBEM_E_FAILED"},
    {0x80041002, "WBEM_E_NOT_FOUND"},
    {0x80041003, "WBEM_E_ACCESS_DENIED"},
    {0x80041008, "WBEM_E_INVALID_PARAMETER"},
    {0x8004100E, "WBEM_E_INVALID_NAMESPACE"},
    {0x80041010, "WBEM_E_INVALID_CLASS"},
    {0x80041017, "WBEM_E_INVALID_QUERY"},
};
} // namespace

std::string status_name(long code) {
    // Only the low 32 bits are compared, so a negative long whose bit pattern is 0x80020006
    // matches that row. A sign-extended long where long is wider matches it too.
    unsigned long u = static_cast<unsigned long>(code) & 0xFFFFFFFFul;
    for (const auto &n : k_names)
        if (n.code == u)
            return n.name;
    // A code not in the table is written as 0x and eight upper-case hex digits: 0x1234 reads as
    // "0x00001234". Sixteen bytes hold those ten characters and the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08lX", u);
    return buf;
}

} // namespace rt
