/*
 * Scans quoted texts, numbers and keywords, and supplies the file bytes and lines they can be run
 * over. Each scanner skips leading blanks and moves the caller's pointer only on success, so after
 * a failure another form can be tried at the same place.
 */
#include "zvcText.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace zvc {

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

BOOL ScanQuoted(const char*& p, char* buffer, int size)
{
    const char* s = SkipBlanks(p);
    if (*s != '"' || size < 1)
        return FALSE;
    ++s;
    const char* end = strchr(s, '"');
    // One byte is kept for the terminating zero: a buffer of 8 takes 7 characters.
    if (!end || end - s > size - 1)
        return FALSE;
    memcpy(buffer, s, end - s);
    buffer[end - s] = '\0';
    p = end + 1;
    return TRUE;
}

BOOL ScanInteger(const char*& p, long lo, long hi, long* value)
{
    const char* s = SkipBlanks(p);
    if (!*s || IsBlank(*s))
        return FALSE;
    char* end = nullptr;
    // strtol reports overflow only through errno and returns the nearest limit, which could pass
    // the range check; errno must be cleared first because success does not reset it.
    errno = 0;
    long v = strtol(s, &end, 10);
    if (end == s || errno == ERANGE || v < lo || v > hi)
        return FALSE;
    // "12}" yields 12 and leaves p at the brace for the caller; "12a" fails.
    if (*end && !IsBlank(*end) && *end != '}')
        return FALSE;
    *value = v;
    p = end;
    return TRUE;
}

BOOL ScanDouble(const char*& p, double* value)
{
    const char* s = SkipBlanks(p);
    char* end = nullptr;
    double v = strtod(s, &end);
    if (end == s || (*end && !IsBlank(*end)))
        return FALSE;
    *value = v;
    p = end;
    return TRUE;
}

BOOL ScanKeyword(const char*& p, const char* word)
{
    const char* s = SkipBlanks(p);
    size_t n = strlen(word);
    if (strncasecmp(s, word, n) != 0)
        return FALSE;
    // Only a following letter rejects the match: "Solid" is not found in "Solids", but it is in
    // "Solid2", with p left at the 2.
    char next = s[n];
    if ((next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z'))
        return FALSE;
    p = s + n;
    return TRUE;
}

BOOL AtEnd(const char* p)
{
    return *SkipBlanks(p) == '\0';
}

void FormatDouble(double value, char* out, int size)
{
    // 0.1 is done at 6 digits; one third needs all 17. If no try reads back equal, as with NaN,
    // the last text stays.
    static const int digits[] = {6, 15, 17};
    for (int d : digits) {
        snprintf(out, size, "%.*G", d, value);
        if (strtod(out, nullptr) == value)
            return;
    }
}

BOOL ReadWholeFile(const char* path, std::string& bytes)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    bytes.clear();
    char chunk[4096];
    DWORD got = 0;
    BOOL ok = TRUE;
    // The end of the file is a successful read of 0 bytes. A failed read also ends the loop, but
    // returns FALSE with the part read so far left in bytes.
    while ((ok = ReadFile(h, chunk, sizeof(chunk), &got, nullptr)) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(h);
    return ok;
}

void ForEachTextLine(const std::string& text, BOOL (*onLine)(const char* line, void* context), void* context)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        // A last line without a line feed still counts, and a final line feed adds no empty line.
        size_t stop = nl == std::string::npos ? text.size() : nl;
        std::string line = text.substr(start, stop - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!onLine(line.c_str(), context))
            break;
        start = stop + 1;
    }
}

}  // namespace zvc
