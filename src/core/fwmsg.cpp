#include "core/fwmsg.hpp"

#include <string_view>

#include "core/qelpassw.hpp"
#include "core/tovix_base.hpp"
#include "kit/sys/files.hpp"
#include "kit/sys/strings.hpp"
#include "rt/args.hpp"
#include "rt/file.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace {

struct MsgRow {
    int id;
    const char *text;
};

// The rows this program shows. The table's other ids (up to 183) belong to another product of
// the same maker and carry no text here.
constexpr MsgRow msg_rows[] = {
    {7, "Close"},
    {8, "Alert"},
    {9, "Error"},
    {10, "Cancel"},
    {11, "Information"},
    {51, "&Print"},
    {79, "&To:"},
    {85, "Contact Support"},
    {100, "Fix"},
    {138, "SMTP settings"},
    {139, "Sender"},
    {140, "Name"},
    {141, "E-mail address"},
    {142, "Server"},
    {143, "Port"},
    {144, "Authorization required"},
    {145, "User name"},
    {146, "Password"},
    {147, "SSL authentication is not supported in Windows 9x"},
    {148, "Subject:"},
    {149, "Body:"},
    {150, "Attachments"},
    {151, "Open"},
    {152, "Add a new row"},
    {153, "Delete the selected row"},
    {155, "Send the e-mail message"},
    {156, "Connecting to"},
    {157, "Connected to"},
    {158, "Message sent successfully"},
    {159, "Error sending message"},
    {160, "Can not be resolved"},
    {161, "Can not find mail exchanger"},
    {162, "Can not verify"},
    {168, "Make sure you're connected to the internet and check the firewall settings if applicable"},
};

// Line nId of the message file, "" when there is none (no file, too few lines, the line too long).
std::string message_file_line(int nId) {
    std::string cLine;
    if (nId <= 0)
        return cLine;
    rt::InFile file(cMsgPath + "messages.dat");
    // Large reads: the lines before nId are passed over at the speed of the disk, however long.
    rt::LineReader lines([&file](char *buf, size_t n) { return file.read(buf, n); }, fwmsg::max_line_bytes,
                         size_t(1) << 20);
    for (int i = 1; i <= nId; ++i)
        if (lines.next(i == nId ? &cLine : nullptr) != rt::LineReader::line)
            break;
    return cLine;
}

std::string display_name() { return kit::STRCAPFIRST(kit::CFILENOEXT(rt::arg(0))); }

} // namespace

std::string DEFAULTMSG(int nId, rt::Site rt_site) {
    RT_FRAME("DEFAULTMSG", nId);
    for (const auto &row : msg_rows)
        if (row.id == nId)
            return row.text;
    return "";
}

std::string LOADMESS(int nId, rt::Site rt_site) {
    RT_FRAME("LOADMESS", nId);
    // The line is the scrambled text and its check text; the check is not verified here.
    std::string cText = PWDDECRIPT(message_file_line(nId));
    cText.resize(cText.size() > 6 ? cText.size() - 6 : 0);
    if (rt::is_blank(cText))
        cText = DEFAULTMSG(nId);
    size_t at = rt::upper(cText).find("VORNADEL");
    if (at != std::string::npos)
        cText.replace(at, 8, display_name());
    return cText;
}
