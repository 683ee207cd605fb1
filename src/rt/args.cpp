/*
 * Keeps the program's command-line arguments in two lists of equal length, one in the ANSI code
 * page and one in UTF-16, filled by init_args or set_args and read by arg and warg. init_args
 * takes argument 0 from the module's file and the rest from one split of the UTF-16 command line,
 * each converted to ANSI.
 */
#include "rt/args.hpp"

#include <windows.h>

#include "rt/grown.hpp"
#include "rt/wide.hpp"

namespace rt {

namespace {

std::vector<std::string> g_args;
std::vector<std::wstring> g_wargs;

// For example `a "b c" d` gives "a", "b c", "d"; `""` gives one empty argument; an unclosed quote
// runs to the end of the line. At most 127 arguments are taken, argument 0 using the last slot.
template <class C> std::vector<std::basic_string<C>> split(std::basic_string_view<C> tail) {
    std::vector<std::basic_string<C>> out;
    size_t i = 0, n = tail.size();
    while (i < n && out.size() < max_args - 1) {
        if (tail[i] == ' ') {
            ++i;
            continue;
        }
        std::basic_string<C> cur;
        bool ended = false;
        while (i < n && !ended) {
            C c = tail[i++];
            if (c == ' ')
                break;
            if (c != '"') {
                cur += c;
                continue;
            }
            size_t close = tail.find(C('"'), i);
            if (close == std::basic_string_view<C>::npos)
                close = n;
            cur.append(tail.substr(i, close - i));
            i = close < n ? close + 1 : n;
            // A closing quote ends the argument even when text follows: `"a"b` gives "a" and then
            // "b".
            ended = true;
        }
        out.push_back(std::move(cur));
    }
    return out;
}

// For example `"C:\My App\t.exe"  -x` gives "-x". Characters glued to the closing quote are
// skipped as part of the program token; tabs count as blanks here, unlike in split.
template <class C> std::basic_string_view<C> skip_program(std::basic_string_view<C> cmdline) {
    size_t i = 0, n = cmdline.size();
    if (i < n && cmdline[i] == '"') {
        size_t close = cmdline.find(C('"'), 1);
        i = close == std::basic_string_view<C>::npos ? n : close + 1;
    }
    while (i < n && cmdline[i] != ' ' && cmdline[i] != '\t')
        ++i;
    while (i < n && (cmdline[i] == ' ' || cmdline[i] == '\t'))
        ++i;
    return cmdline.substr(i);
}

} // namespace

std::vector<std::wstring> split_args(std::wstring_view tail) { return split(tail); }
std::wstring_view skip_program_token(std::wstring_view cmdline) { return skip_program(cmdline); }

std::wstring module_file(std::uintptr_t module) {
    return read_grown<wchar_t>([&](wchar_t *b, size_t n) {
        return GetModuleFileNameW(reinterpret_cast<HMODULE>(module), b, DWORD(n));
    });
}

void init_args() {
    std::wstring wpath = module_file(0);
    // The A functions reach the program's own files by this name.
    std::vector<std::string> args{ansi_path(wpath)};
    std::vector<std::wstring> wargs{std::move(wpath)};
    // One split of the UTF-16 line: the ANSI arguments are its arguments in the code page, so
    // both lists always name the same arguments.
    for (auto &a : split_args(skip_program_token(std::wstring_view(GetCommandLineW())))) {
        // The ANSI argument is the UTF-16 one converted, so a character the code page lacks cannot
        // make the two lists differ in count.
        args.push_back(ansi_of(a.data(), a.size()));
        wargs.push_back(std::move(a));
    }
    g_args = std::move(args);
    g_wargs = std::move(wargs);
}

void set_args(std::vector<std::string> args) {
    // The UTF-16 list is rebuilt from the given ANSI arguments, keeping both lists the same
    // length.
    g_wargs.clear();
    for (auto &a : args)
        g_wargs.push_back(wide_of(a));
    g_args = std::move(args);
}

const std::string &arg(size_t n) {
    // A static empty string lets a reference be returned for an argument past the last.
    static const std::string empty;
    return n < g_args.size() ? g_args[n] : empty;
}

const std::wstring &warg(size_t n) {
    static const std::wstring empty;
    return n < g_wargs.size() ? g_wargs[n] : empty;
}

} // namespace rt
