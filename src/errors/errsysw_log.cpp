/*
 * Composes the error log's text and the error's one-line description from plain values.
 * compose_head writes the Application, Stack Calls and System sections and keeps the stack lines
 * and the description line for the dialog. compose_tail writes the sections from Variables in use
 * to Memory Analysis. Both walk the same depths of the call chain, so the stack list and the
 * variables come in the same order. Every line ends in CR LF, and each title is underlined with
 * '=' and preceded by a blank line, except the first.
 */
#include "errors/errsysw_log.hpp"

#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace {
constexpr const char *crlf = "\r\n";
// Depth 2 is the routine where the error arose; depth 73 caps the walk at 72 frames.
constexpr size_t first_depth = 2, last_depth = 73;

std::string num(unsigned long long n) { return std::to_string(n); }
std::string num_in(unsigned long long n, size_t width) { return rt::pad_left(num(n), width); }

void line(std::string &out, const std::string &text) {
    out += text;
    out += crlf;
}

void title(std::string &out, const std::string &name, bool first = false) {
    if (!first)
        line(out, "");
    line(out, name);
    // The underline matches the title: "Application" gets 11 '='.
    line(out, std::string(name.size(), '='));
}

template <class F> void for_each_depth(const std::vector<rt::FrameInfo> &chain, F f) {
    // The chain's end also stops the walk: a chain of 5 frames gives depths 2, 3 and 4, and one of
    // 2 frames gives none.
    for (size_t d = first_depth; d <= last_depth && d < chain.size(); ++d)
        f(chain[d]);
}
} // namespace

std::string ERRORMESSAGE(const rt::ErrorRecord &e, rt::Site rt_site) {
    RT_FRAME("ERRORMESSAGE", e);
    std::string s;
    RT_LOCALS(s);
    // With no OS code, severity above 1 reads "Error" and anything else "Warning"; a code of 3
    // reads "(DOS Error 3) ".
    if (e.oscode == 0)
        s = e.severity > 1 ? "Error " : "Warning ";
    else
        s = "(DOS Error " + std::to_string(e.oscode) + ") ";
    s += e.subsystem ? *e.subsystem : "???";
    s += '/';
    s += e.subcode ? rt::number_text(*e.subcode) : "???";
    if (e.description)
        s += "  " + *e.description;
    // A file name takes precedence; the operation shows only when there is no file name.
    if (!e.filename.empty())
        s += ": " + e.filename;
    else if (!e.operation.empty())
        s += ": " + e.operation;
    return s;
}

std::string CGETINFO(const rt::Value &v, rt::Site rt_site) {
    RT_FRAME("CGETINFO", v);
    // Secret values are masked before their type is looked at, so no branch shows their content.
    if (v.is_secret())
        return rt::secret_mask;
    switch (v.type()) {
    case 'C': return "\"" + v.text() + "\"";
    case 'O': return "Class: " + v.text();
    // Arrays show only their length, padded to 4: three items give "Len:    3".
    case 'A': return "Len: " + num_in(v.items().size(), 4);
    default: return rt::CVALTOCHAR(v);
    }
}

namespace errsysw {

std::string size_field(unsigned long long size) {
    // More than seven digits cannot fit with commas in nine characters.
    if (size > 9999999)
        return std::string(9, '*');
    std::string digits = num(size), grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each group of three digits counted from the right: 1234567 gets
        // commas before indexes 1 and 4, giving "1,234,567", and 1234 gives "    1,234".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return rt::pad_left(grouped, 9);
}

LogHead compose_head(const MachineFacts &m, const rt::ErrorRecord &e,
                     const std::vector<rt::FrameInfo> &chain) {
    LogHead h;
    std::string &o = h.text;
    title(o, "Application", true);
    line(o, "   Path and name: " + m.program_path + " (" + std::to_string(m.program_bits) + " bits)");
    line(o, "   Size: " + size_field(m.program_size) + " bytes");
    line(o, "   Time from start: " + m.time_from_start);
    line(o, "   Error occurred at: " + m.date + ", " + m.time);
    // The dialog shows this same line, so it is kept with its CR LF.
    h.message = "   Error description: " + ERRORMESSAGE(e) + crlf;
    o += h.message;
    if (e.args) {
        line(o, "   Args:");
        for (size_t i = 0; i < e.args->size(); ++i) {
            const rt::Value &a = (*e.args)[i];
            line(o, "     [" + num_in(i + 1, 4) + "] = " + a.type() + "   " + rt::CVALTOCHAR(a));
        }
    }

    title(o, "Stack Calls");
    for_each_depth(chain, [&](const rt::FrameInfo &f) {
        h.stack_lines.push_back("   Called from: " + f.file + " => " + rt::rtrim(f.name) + "(" + num(f.line) +
                                ")");
        line(o, h.stack_lines.back());
    });

    title(o, "System");
    line(o, "   CPU type: " + m.cpu + " " + num(m.cpu_mhz) + " Mhz");
    // Whole mebibytes plus one: 8589934592 bytes give 8193 and 0 bytes give 1.
    line(o, "   Hardware memory: " + num(m.memory / 1048576 + 1) + " megs");
    line(o, "");
    line(o, "   Free System resources: " + num(m.free_system) + " %");
    line(o, "        GDI    resources: " + num(m.free_gdi) + " %");
    line(o, "        User   resources: " + num(m.free_user) + " %");
    line(o, "");
    line(o, "   Windows version: " + num(m.version.major) + "." + num(m.version.minor) + ", Build " +
                num(m.version.build) + " " + m.version.csd);
    line(o, "");
    line(o, "   Windows total applications running: " + num(m.captions.size()));
    for (size_t i = 0; i < m.captions.size(); ++i)
        line(o, "    " + num_in(i + 1, 3) + " " + m.captions[i]);
    return h;
}

std::string compose_tail(const std::vector<rt::FrameInfo> &chain, const ProgramFacts &p) {
    std::string o;
    title(o, "Variables in use");
    line(o, "   Procedure     Type   Value");
    line(o, "   " + std::string(26, '='));
    // Each frame lists its parameters and then its locals, each numbered from 1 within its own
    // kind.
    for_each_depth(chain, [&](const rt::FrameInfo &f) {
        line(o, "   " + rt::rtrim(f.name));
        auto vars = [&](const std::vector<rt::Value> &vs, const char *kind) {
            for (size_t j = 0; j < vs.size(); ++j)
                line(o, std::string(kind) + num_in(j + 1, 3) + ":    " + vs[j].type() + "    " +
                            CGETINFO(vs[j]));
        };
        vars(f.params, "     Param ");
        vars(f.locals, "     Local ");
    });

    title(o, "Linked RDDs");
    title(o, "DataBases in use");

    title(o, "Classes in use:");
    for (size_t n = 0; n < p.classes.size(); ++n)
        line(o, "   " + num_in(n + 1, 3) + " " + p.classes[n]);

    title(o, "Memory Analysis");
    line(o, "      " + std::to_string(p.statics) + " Static variables");
    line(o, "");
    line(o, "   Dynamic memory consume:");
    // Padded on the left to 10 characters so both values line up.
    line(o, "      Actual  Value: " + rt::pad_left(std::to_string(p.mem_used), 10) + " bytes");
    line(o, "      Highest Value: " + rt::pad_left(std::to_string(p.mem_max), 10) + " bytes");
    return o;
}

} // namespace errsysw
