// The SMTP client's decisions as functions over values: reply assembly, the step of each state,
// the checks on what may go into a command. No socket or window code.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/frame.hpp"

namespace smtp {

enum State {
    ST_INIT = 0,
    ST_CONNECTED = 1,
    ST_RESET = 2,
    ST_MAILFROM = 3,
    ST_RCPTTO = 4,
    ST_DATA = 5,
    ST_SENT = 6,
    ST_QUIT = 7,
    ST_DONE = 8,
    ST_ERROR = 9,
    ST_AUTH0 = 10,
    ST_AUTH = 11,
    ST_USER = 12,
    ST_PASS = 13,
};

// "ST_INIT" ... "ST_PASS"; "" outside 0..13.
const char *state_name(int nStatus);

// A line that ends a reply: a blank after the code, or the three-digit code alone.
bool is_last_reply_line(std::string_view line);
// The longest reply line the client takes, and the longest reply with its line ends and empty
// lines: far above what any server sends, low enough to bound what one dialogue holds.
inline constexpr size_t k_reply_line_max = 4096;
inline constexpr size_t k_reply_max = 65536;
enum class Assembled { partial, complete, too_long };
// What the assembler knows of cReceived between calls.
struct ReplyProgress {
    size_t bytes = 0;      // what the reply in progress has taken, line ends and empty lines included
    size_t scanned = 0;    // the leading bytes of cReceived already read: a piece of a line, no line end
    bool after_cr = false; // the reply before ended with a CR: an LF that comes next completes that
                           // line end, and belongs to no reply
};
// Adds one read's data (or none, to go on with what is kept): every CR or LF ends a line, empty
// lines are dropped. complete when acReply then holds one complete reply: the bytes after its
// last line end stay in cReceived for the next call, and count for the next reply. partial: a
// piece without a line end stays in cReceived. too_long when a line or the reply passed its
// bound (cReceived, acReply and the progress are then to be emptied).
Assembled assemble_reply(std::string &cReceived, std::vector<std::string> &acReply, ReplyProgress &progress,
                         std::string_view data);
// The first three characters of the reply's last line.
std::string reply_code(const std::vector<std::string> &acReply);

// The bare address of an address text: between the first "<" and the first ">", or after the
// "<" when there is no ">", or the whole text; trimmed.
std::string CLEANEMAIL(const std::string &cAddress, RT_SITE);
// True when the text holds a byte below 32 or DEL: it would cut a command short.
bool has_control(std::string_view s);
// An address text that must not be used: a control byte inside it (blanks, TAB, CR and LF at
// its ends aside), or in the bare address that CLEANEMAIL gives. Its name part goes into a
// header line, its address into a command.
bool address_refused(std::string_view cAddress);
// The client name without control bytes.
std::string clean_client(std::string_view cClient);
// True for a name that EHLO and HELO may carry as it stands (and a Message-Id after its "@"): a
// domain of dot-separated labels of letters, digits and inner hyphens (at most 63 bytes each, 255
// in all), or an address literal ("[127.0.0.1]", "[IPv6:...]").
bool is_greeting_name(std::string_view name);
// The name the greeting and the Message-Id carry: cClient when it is such a name; else the
// address literal of local_ip, the address the connection leaves from; else, without one, the
// placeholder.
std::string greeting_name(std::string_view cClient, std::string_view local_ip, std::string_view placeholder);
// True only for four dot-separated decimal numbers 0-255 ("127.0.0.1"); anything else is a name.
bool is_dotted_ipv4(std::string_view s);
// The address of such a text, read as decimal ("010.0.0.1" is 10.0.0.1), in host order; false
// for any other text.
bool dotted_ipv4_value(std::string_view s, std::uint32_t &value);

// Where the dialogue stands as a whole; the state says which reply a talking dialogue awaits.
// The phase decides what a reply, a close and the time-out do.
enum class Phase {
    talking,                // the table of states: each reply gives the next command
    sending,                // the message is going out: no command may go out beside it
    quitting_after_success, // the server has the message: whatever becomes of the QUIT, the
                            // dialogue has succeeded
    quitting_after_failure, // the dialogue has failed; its server heard QUIT, whose reply is
                            // awaited a short while before the failure is reported
    finished,               // the caller has heard the outcome: whatever comes is dropped
};

// What the step of one complete reply needs to know: the dialogue's own state, and the envelope,
// read where the message holds it.
struct Dialogue {
    int nStatus = ST_INIT;
    Phase phase = Phase::talking;
    bool bye_heard = false; // a reply line 221 has come: a close in ST_QUIT ends the dialogue well
    bool lDoAuth = false;
    bool lAuth = false;
    bool lTest = false;
    bool have_credentials = false; // user and password both non-empty
    const std::optional<std::string> *cClient = nullptr;
    const std::string *cFrom = nullptr;
    const std::vector<std::string> *aTo = nullptr, *aCC = nullptr, *aBCC = nullptr;
    int nTo = 0, nCC = 0, nBCC = 0;
};

// One command of a step. The user name and password are filled in by the caller, so no secret
// passes through here.
struct Command {
    enum Kind { text, user, password };
    Kind kind = text;
    std::string line;  // without CR LF
    int log_state = 0; // the state number the SMTP log line carries
    std::string log;   // the SMTP log text
};

struct Step {
    enum Outcome { go_on, fail, done, content };
    Outcome outcome = go_on;
    std::vector<Command> send;
    bool connected = false; // the greeting has been answered: bConnected runs
    bool authenticated = false;
    std::string note; // done: what went wrong with the QUIT, for the SMTP log only ("" nothing)
};

// The step for one complete reply; updates d (state, phase and counters). Outcome content:
// the 354 has come, the message goes out next; done: the dialogue has succeeded. A reply that
// fails leaves state and phase as they were: whether the server hears QUIT is the caller's to
// say, who knows the connection.
Step decide(Dialogue &d, const std::vector<std::string> &acReply);

} // namespace smtp
