// The program's command-line arguments as the runtime hands them out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

constexpr size_t max_args = 128; // argument 0 included

// Splits the command line after the program's own token: blanks (spaces only) separate
// arguments; a double quote opens a stretch in which blanks belong to the argument, and the
// next double quote closes it and ends the argument; "" gives an empty argument. At most
// max_args - 1 arguments are returned; the rest of the line is ignored.
std::vector<std::wstring> split_args(std::wstring_view tail);
// The command line with the program's own token (quoted or not) and the blanks after it removed.
std::wstring_view skip_program_token(std::wstring_view cmdline);

// The path of a module's file (0: the program's) as the system holds it, however long.
std::wstring module_file(std::uintptr_t module);
// Argument 0 is the program file's path; the others come from the process command line.
void init_args();
void set_args(std::vector<std::string> args);
// Argument n, "" past the last one. Argument 0 is in a form the A functions take (its short
// form when the code page cannot spell the path).
const std::string &arg(size_t n);
// Argument n as it was typed, in UTF-16: the text of arg(n) before the code page had to stand
// "?" for what it lacks.
const std::wstring &warg(size_t n);

} // namespace rt
