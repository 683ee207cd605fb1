/*
 * Builds a Simple MAPI message from TMail's fields and sends it with MAPISendMail from MAPI32.DLL,
 * loaded for this one call. The recipient and file rows become MAPI descriptors whose text
 * pointers point into TMail's own strings, so those strings must stay unchanged until the send
 * returns. KeepFolder saves the current folder before the send, and its destructor puts it back.
 */
#include "kit/sys/tmail.hpp"

#include <windows.h>

#include <mapi.h>

#include <cstdio>

#include "kit/sys/dll.hpp"
#include "rt/classes.hpp"
#include "rt/grown.hpp"

namespace kit {

namespace {

// The client may change the current folder (an attachment picker): it is put back.
class KeepFolder {
public:
    KeepFolder()
        : path_(rt::read_grown<wchar_t>(
              [](wchar_t *b, size_t n) { return GetCurrentDirectoryW(DWORD(n), b); })) {}
    ~KeepFolder() {
        if (!path_.empty())
            SetCurrentDirectoryW(path_.c_str());
    }
    KeepFolder(const KeepFolder &) = delete;
    KeepFolder &operator=(const KeepFolder &) = delete;

private:
    std::wstring path_;
};

// The row's column, "" when the row is shorter.
const std::string &col(const std::vector<std::string> &row, size_t i) {
    // A static empty string, so the reference returned for a short row stays valid after the call.
    static const std::string none;
    return i < row.size() ? row[i] : none;
}

// The MAPI structures take char pointers that are not const; this cast lets the strings' texts be
// passed as they are.
char *text_arg(const std::string &s) { return const_cast<char *>(s.c_str()); }

} // namespace

TMail::TMail() { RT_CLASS(class_name); }

std::string mapi_date_now() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04u%02u%02u %02u:%02u:%02u", unsigned(t.wYear), unsigned(t.wMonth),
                  unsigned(t.wDay), unsigned(t.wHour), unsigned(t.wMinute), unsigned(t.wSecond));
    return buf;
}

long TMail::Activate(bool lShowDlg) {
    Library lib("MAPI32.DLL");
    if (!lib.loaded())
        return -1;
    auto *send = lib.typed<decltype(MAPISendMail)>("MAPISendMail");
    if (!send)
        return -1;

    std::vector<MapiRecipDesc> recips(aRecipients.size());
    for (size_t i = 0; i < aRecipients.size(); ++i) {
        recips[i] = {};
        recips[i].ulRecipClass = i == 0 ? MAPI_TO : MAPI_CC;
        recips[i].lpszName = text_arg(col(aRecipients[i], 0));
        recips[i].lpszAddress = text_arg(col(aRecipients[i], 1));
    }
    std::vector<MapiFileDesc> files(aFiles.size());
    for (size_t i = 0; i < aFiles.size(); ++i) {
        files[i] = {};
        // ULONG(-1) places the attachment at no character position in the note text.
        files[i].nPosition = ULONG(-1);
        files[i].lpszPathName = text_arg(col(aFiles[i], 0));
        files[i].lpszFileName = text_arg(col(aFiles[i], 1));
    }
    // A named local, so its text stays alive while msg points to it.
    std::string date = mapi_date_now();
    MapiMessage msg{};
    msg.lpszSubject = text_arg(cSubject);
    msg.lpszNoteText = text_arg(cNoteText);
    msg.lpszDateReceived = text_arg(date);
    msg.flFlags = lReceipt ? MAPI_RECEIPT_REQUESTED : 0;
    msg.nRecipCount = ULONG(recips.size());
    msg.lpRecips = recips.empty() ? nullptr : recips.data();
    msg.nFileCount = ULONG(files.size());
    msg.lpFiles = files.empty() ? nullptr : files.data();

    // Created just before the send, so its destructor restores the folder after the send, whatever
    // the client did.
    KeepFolder keep;
    // MAPI_LOGON_UI lets the client ask for a logon when needed.
    FLAGS flags = MAPI_LOGON_UI | (lShowDlg ? MAPI_DIALOG : 0);
    // Session 0 asks for a session for this call only, and the active window becomes the parent of
    // any dialog.
    ULONG r = send(0, reinterpret_cast<ULONG_PTR>(GetActiveWindow()), &msg, flags, 0);
    return long(r);
}

} // namespace kit
