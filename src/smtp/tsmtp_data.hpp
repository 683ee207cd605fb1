// The DATA step: sends the composed message piece by piece through a sink (the socket in
// TSmtp, a recorder in tests), attachments file to file, never whole in memory.
#pragma once
#include <string>

#include "smtp/tsmtp_mime.hpp"

namespace smtp::mime {

// Where the DATA step's pieces go.
class DataSink {
public:
    virtual ~DataSink() = default;
    enum class FileSent {
        whole,    // every byte of the file
        stopped,  // the dialogue has ended meanwhile
        cut_short // the file could not be opened or read to its end
    };
    // False when the dialogue has ended meanwhile; the step then stops.
    virtual bool send_text(std::string cData) = 0;
    virtual FileSent send_file(const std::string &cFileName) = 0;
    // One SMTP log line of this step.
    virtual void log(const std::string &cText) = 0;
};

struct DataOutcome {
    enum What {
        sent,      // the whole message and its end line
        stopped,   // the dialogue ended while it was sending
        unreadable // an attachment could not be read or encoded; the end line was not sent
    } what = sent;
    std::string cPath;   // the attachment, for unreadable
    std::string cReason; // for unreadable: what went wrong, naming the attachment
};

// Sends the message of m (defaults already filled in) with its end line.
DataOutcome send_message(const Mail &m, DataSink &sink);

} // namespace smtp::mime
