// Option strings and INI sections; strings of any length.
#include "WksOptions.h"
#include "WksErrors.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool SameKey(const char* a, size_t n, const char* b)
{
    // The first key is a slice of a longer string without its own terminator, so the lengths are
    // compared before the characters.
    size_t m = strlen(b);
    if (m != n)
        return false;
    for (size_t i = 0; i < n; i++)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i]))
            return false;
    return true;
}

// A profile string read whole, growing the buffer until it fits.
std::string ReadProfile(const char* section, const char* key, const char* file, bool list)
{
    std::vector<char> buffer(256);
    for (;;) {
        DWORD n = GetPrivateProfileStringA(section, key, "", buffer.data(), (DWORD)buffer.size(), file);
        // A list that was cut ends in two NULs at size - 2; a value at size - 1.
        DWORD full = list ? (DWORD)buffer.size() - 2 : (DWORD)buffer.size() - 1;
        // A result that reaches the limit may have been cut, so the read is repeated with twice
        // the size: a value of 255 characters in the first 256 bytes leads to a try with 512.
        // Above 16 MB the text is accepted as it is.
        if (n < full || buffer.size() > (1u << 24))
            return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

BOOL GetOptionValue(LPCSTR options, LPCSTR key, LPSTR out, int size)
{
    // Cleared first, so a missing key leaves an empty string. The first matching key wins, and a
    // part without "=" is passed over. In "A=1;Sheet=Data" the key "sheet" gives "Data".
    if (out && size > 0)
        *out = 0;
    if (!options || !key)
        return FALSE;
    const char* p = options;
    while (*p) {
        const char* end = strchr(p, ';');
        if (!end)
            end = p + strlen(p);
        const char* eq = (const char*)memchr(p, '=', end - p);
        if (eq && SameKey(p, eq - p, key)) {
            std::string value(eq + 1, end);
            CopyBounded(out, value.c_str(), size);
            return TRUE;
        }
        p = *end ? end + 1 : end;
    }
    return FALSE;
}

BOOL ReadIniSectionAsOptions(LPCSTR section, LPSTR out, int size)
{
    const char* ini = WksLibrary().iniFile;
    // A NULL key makes the profile call return the section's key names separated by NULs, which
    // the loop takes apart.
    std::string keys = ReadProfile(section, NULL, ini, true);
    std::string options;
    for (size_t at = 0; at < keys.size();) {
        size_t end = keys.find('\0', at);
        if (end == std::string::npos)
            end = keys.size();
        std::string key = keys.substr(at, end - at);
        at = end + 1;
        if (key.empty())
            continue;
        if (!options.empty())
            options += ';';
        options += key + "=" + ReadProfile(section, key.c_str(), ini, false);
    }
    // Copied before the size test, so when FALSE is returned the buffer still holds as much as
    // fits.
    CopyBounded(out, options.c_str(), size);
    if (size <= 0 || options.size() >= (size_t)size) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
        return FALSE;
    }
    return TRUE;
}

BOOL WriteOptionsToIniSection(LPCSTR section, LPCSTR options)
{
    if (!options)
        return TRUE;
    const char* ini = WksLibrary().iniFile;
    BOOL ok = TRUE;
    const char* p = options;
    while (*p) {
        const char* end = strchr(p, ';');
        if (!end)
            end = p + strlen(p);
        const char* eq = (const char*)memchr(p, '=', end - p);
        if (!eq)
            break;
        // The search ends at this pair's ";", so "A=1;B=2=3;C=4" still writes A and C. Skipping B
        // does not change the return value.
        if (memchr(eq + 1, '=', end - eq - 1)) {
            WKS_HERE();
            ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_OPTION_SYNTAX, p);
        } else {
            std::string key(p, eq), value(eq + 1, end);
            // A failed write is remembered in ok, and the remaining pairs are still tried.
            if (!WritePrivateProfileStringA(section, key.c_str(), value.c_str(), ini))
                ok = FALSE;
        }
        p = *end ? end + 1 : end;
    }
    return ok;
}
