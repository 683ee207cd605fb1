#include "rt/args.hpp"

#include <windows.h>

namespace rt {

namespace {
std::vector<std::string> g_args;
} // namespace

std::vector<std::string> split_args(std::string_view tail) {
    std::vector<std::string> out;
    size_t i = 0, n = tail.size();
    while (i < n && out.size() < max_args - 1) {
        if (tail[i] == ' ') {
            ++i;
            continue;
        }
        std::string cur;
        bool ended = false;
        while (i < n && !ended) {
            char c = tail[i++];
            if (c == ' ')
                break;
            if (c != '"') {
                cur += c;
                continue;
            }
            size_t close = tail.find('"', i);
            if (close == std::string_view::npos)
                close = n;
            cur.append(tail.substr(i, close - i));
            i = close < n ? close + 1 : n;
            ended = true;
        }
        out.push_back(std::move(cur));
    }
    return out;
}

std::string_view skip_program_token(std::string_view cmdline) {
    size_t i = 0, n = cmdline.size();
    if (i < n && cmdline[i] == '"') {
        size_t close = cmdline.find('"', 1);
        i = close == std::string_view::npos ? n : close + 1;
    }
    while (i < n && cmdline[i] != ' ' && cmdline[i] != '\t')
        ++i;
    while (i < n && (cmdline[i] == ' ' || cmdline[i] == '\t'))
        ++i;
    return cmdline.substr(i);
}

void init_args() {
    char path[MAX_PATH * 2];
    DWORD len = GetModuleFileNameA(nullptr, path, sizeof path);
    std::vector<std::string> args{std::string(path, len)};
    for (auto &a : split_args(skip_program_token(GetCommandLineA())))
        args.push_back(std::move(a));
    g_args = std::move(args);
}

void set_args(std::vector<std::string> args) { g_args = std::move(args); }

const std::string &arg(size_t n) {
    static const std::string empty;
    return n < g_args.size() ? g_args[n] : empty;
}

} // namespace rt
