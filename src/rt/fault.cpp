/*
 * Turns structured exceptions and std::terminate into catastrophic error records. init_faults
 * turns the thread into a fiber, creates a 1 MiB rescue fiber, adds a vectored handler for stack
 * overflow, and installs the unhandled-exception filter and the terminate handler. enter_rescue
 * copies the fault's code, access kind and address into g_fault and switches to the rescue fiber,
 * so the message is built on a fresh stack. report raises the record, sets exit code 1 and quits;
 * a fault during handling goes to fatal instead.
 */
#include "rt/fault.hpp"

#include <windows.h>

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "rt/error.hpp"
#include "rt/exit.hpp"

namespace rt {

namespace {
constexpr DWORD gcc_throw_magic = 0x20474343; // "GCC": a C++ throw on the SEH unwinder

// Filled in the filter without allocating: the stack may have run out.
struct Fault {
    DWORD code;
    ULONG_PTR access; // 0 read, 1 write, 8 execute
    ULONG_PTR address;
    bool has_address;
} g_fault;

void *g_rescue_fiber = nullptr;
bool g_rescuing = false;

std::string hex(ULONG_PTR v) {
    char buf[32];
    // Zero-padded to two hex digits per pointer byte: 16 digits on a 64-bit build, 8 on a 32-bit
    // one.
    std::snprintf(buf, sizeof buf, "0x%0*llX", int(sizeof(void *) * 2), static_cast<unsigned long long>(v));
    return buf;
}

ErrorRecord fault_record(int gencode, std::string description, std::string operation) {
    ErrorRecord e;
    e.gencode = gencode;
    e.severity = ES_CATASTROPHIC;
    e.subsystem = "BASE";
    e.description = std::move(description);
    e.operation = std::move(operation);
    return e;
}

[[noreturn]] void report(const ErrorRecord &e) {
    // When a run-time error handler is already running (handler_depth above zero), the fault goes
    // to fatal instead of a second raise.
    if (handler_depth() > 0)
        fatal("A fault while a run-time error was being handled:\n" + e.description.value_or("") + " " +
              e.operation);
    raise(e);
    set_exit_code(1);
    quit_request();
}

[[noreturn]] void report_structured() {
    const Fault f = g_fault;
    std::string what, detail;
    switch (f.code) {
    case EXCEPTION_ACCESS_VIOLATION:
        what = "Access violation";
        // The access kind and address come from ExceptionInformation. For example, a write at 0x10
        // on a 64-bit build reads "writing at 0x0000000000000010".
        if (f.has_address)
            detail = (f.access == 1   ? "writing at "
                      : f.access == 8 ? "executing at "
                                      : "reading at ") +
                     hex(f.address);
        break;
    case EXCEPTION_STACK_OVERFLOW: what = "Stack overflow"; break;
    case EXCEPTION_ILLEGAL_INSTRUCTION: what = "Illegal instruction"; break;
    case EXCEPTION_PRIV_INSTRUCTION: what = "Privileged instruction"; break;
    case EXCEPTION_INT_DIVIDE_BY_ZERO: what = "Integer division by zero"; break;
    case EXCEPTION_IN_PAGE_ERROR: what = "In-page error"; break;
    default: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "Exception 0x%08lX", static_cast<unsigned long>(f.code));
        what = buf;
    }
    }
    report(fault_record(EG_FAULT, what, detail));
}

void CALLBACK rescue(void *) { report_structured(); }

// Runs the report on the rescue fiber's stack; never returns.
[[noreturn]] void enter_rescue(const EXCEPTION_RECORD *r) {
    // g_rescuing is never reset, so any second fault after the first ends through fatal.
    if (g_rescuing)
        fatal("A fault while a fault was being handled.");
    g_rescuing = true;
    g_fault.code = r->ExceptionCode;
    g_fault.has_address = r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r->NumberParameters >= 2;
    g_fault.access = g_fault.has_address ? r->ExceptionInformation[0] : 0;
    g_fault.address = g_fault.has_address ? r->ExceptionInformation[1] : 0;
    // With no rescue fiber, the report runs on the faulting thread's own stack, which after a
    // stack overflow has little room left.
    if (g_rescue_fiber)
        SwitchToFiber(g_rescue_fiber);
    report_structured();
}

LONG WINAPI on_unhandled(EXCEPTION_POINTERS *ep) {
    const EXCEPTION_RECORD *r = ep->ExceptionRecord;
    // A C++ throw that found no handler: continuing lets the C++ runtime call std::terminate.
    if ((r->ExceptionCode & 0x20FFFFFF) == gcc_throw_magic && !(r->ExceptionFlags & EXCEPTION_NONCONTINUABLE))
        return EXCEPTION_CONTINUE_EXECUTION;
    // enter_rescue does not return: every other exception is reported and the process ends.
    enter_rescue(r);
}

// A stack overflow is taken before any frame-based handler runs: those need stack it lacks.
LONG WINAPI on_vectored(EXCEPTION_POINTERS *ep) {
    if (ep->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW)
        enter_rescue(ep->ExceptionRecord);
    return EXCEPTION_CONTINUE_SEARCH;
}

[[noreturn]] void on_terminate() {
    std::string what = "std::terminate";
    // current_exception is empty when terminate was called with no active exception; the text then
    // stays "std::terminate".
    if (auto p = std::current_exception()) {
        try {
            std::rethrow_exception(p);
        } catch (const std::exception &x) {
            what = x.what();
        } catch (const GuardBreak &) {
            what = "break outside a guarded stretch";
        } catch (...) {
            what = "unknown exception";
        }
    }
    report(fault_record(EG_EXCEPTION, "Unhandled exception", what));
}
} // namespace

void init_faults() {
    // Only the first call creates the fiber and adds the vectored handler; later calls only
    // reinstall the filter and the terminate handler.
    if (!g_rescue_fiber) {
        // CreateFiber and SwitchToFiber need the calling thread to be a fiber; if the conversion
        // fails, g_rescue_fiber stays null.
        if (IsThreadAFiber() || ConvertThreadToFiber(nullptr))
            g_rescue_fiber = CreateFiber(1 << 20, rescue, nullptr);
        AddVectoredExceptionHandler(1, on_vectored);
    }
    SetUnhandledExceptionFilter(on_unhandled);
    std::set_terminate(on_terminate);
}

} // namespace rt
