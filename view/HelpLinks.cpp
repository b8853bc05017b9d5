// The Help menu's links.
#include "HelpLinks.h"
#include "core/services/utility.h"
#include <cstring>

namespace {

const char SITE[] = "https://www.corvane.example";
const char SUPPORT_ADDRESS[] = "support@corvane.example";

// The subject and closing go into the link as they stand, so they must be percent-encoded already;
// a raw space or "&" would break the query.
struct MailTemplate {
    UINT id;
    const char* subject;
    const char* closing;
};
const MailTemplate MAIL_TEMPLATES[] = {
    {ID_HELP_PROBLEM_REPORT, "Problem%20Report", "%0A%0AI've%20encountered%20a%20problem."},
    {ID_HELP_SUGGESTIONS, "Suggestion", "%0A%0AI%20have%20a%20suggestion."},
    {ID_HELP_INFORMATION_REQUEST, "Information%20Request", "%0A%0APlease%20send%20information%20on"},
};

INT_PTR OpenWithShell(HWND owner, LPCSTR address)
{
    return strncmp(address, "mailto:", 7) == 0 ? OpenMailLink(address) : OpenUrlOrFile(owner, address);
}

// Holds a function at all times, because SetHelpLinkOpener turns NULL into OpenWithShell;
// OpenHelpLink therefore calls it unchecked.
HelpLinkOpener s_opener = OpenWithShell;

BOOL IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

CString PercentEncode(const char* text)
{
    static const char HEX[] = "0123456789ABCDEF";
    CString out;
    // Reading the bytes as unsigned keeps those above 127 from becoming negative indexes into HEX.
    // Byte 0xE4 becomes "%E4" and a space "%20".
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
        if (IsUnreserved(*p)) {
            out += (char)*p;
        } else {
            out += '%';
            out += HEX[*p >> 4];
            out += HEX[*p & 0x0F];
        }
    }
    return out;
}

// Tries the fixed pages first, then the mail templates. The system text is read for mail ids
// alone.
CString BuildHelpLink(UINT id, const char* systemText)
{
    switch (id) {
    case ID_HELP_HOME_PAGE:
        return CString(SITE) + "/";
    case ID_HELP_PRODUCT_PAGE:
        return CString(SITE) + "/frames/orrelinframe.htm";
    case ID_HELP_QUESTIONS_PAGE:
        return CString(SITE) + "/frames/orrelinfaqframe.htm";
    }
    for (const MailTemplate& t : MAIL_TEMPLATES)
        if (t.id == id)
            return CString("mailto:") + SUPPORT_ADDRESS + "?subject=" + t.subject + "&body=" +
                   PercentEncode(systemText) + t.closing;
    return CString();
}

void SetHelpLinkOpener(HelpLinkOpener opener)
{
    s_opener = opener ? opener : OpenWithShell;
}

void OpenHelpLink(UINT id, HWND owner)
{
    // The range test relies on the three mail ids being consecutive; for pages the system text is
    // not gathered at all.
    const BOOL mail = id >= ID_HELP_PROBLEM_REPORT && id <= ID_HELP_INFORMATION_REQUEST;
    const CString link = BuildHelpLink(id, mail ? (LPCSTR)BuildSupportMailText() : "");
    // An id without a link opens nothing.
    if (!link.IsEmpty())
        s_opener(owner, link);
}
