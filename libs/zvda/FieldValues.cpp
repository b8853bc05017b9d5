// Field record filling and the UTF-8 / ANSI conversions.
#include "FieldValues.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Packs values into the fixed-size field records, reads them back as text, and converts between
// the ANSI code page and UTF-8. Each filler sets type, indicator and the whole value buffer, so
// nothing of an earlier record stays behind. The indicator holds a length in bytes, or
// DBFIELD_NULL for no data, which FieldText checks before it looks at the value.
void SetFieldText(DatabaseFieldRecord& record, INT16 type, const std::string& text)
{
    record.type = type;
    record.reserved = 0;
    // The full length, even when the value below is cut to fit.
    record.indicator = (INT32)text.size();
    memset(record.value, 0, sizeof record.value);
    size_t length = 0;
    while (length < text.size()) {
        // A double-byte character is taken in one step, so the cut cannot leave its lead byte
        // alone at the end.
        size_t step = IsDBCSLeadByte((BYTE)text[length]) && length + 1 < text.size() ? 2 : 1;
        if (length + step > sizeof record.value - 1)
            break;
        length += step;
    }
    memcpy(record.value, text.data(), length);
}

void SetFieldNumber(DatabaseFieldRecord& record, double value)
{
    record.type = DBFIELD_NUMBER;
    record.reserved = 0;
    record.indicator = (INT32)sizeof value;
    memset(record.value, 0, sizeof record.value);
    memcpy(record.value, &value, sizeof value);
}

void SetFieldNull(DatabaseFieldRecord& record, INT16 type)
{
    record.type = type;
    record.reserved = 0;
    record.indicator = DBFIELD_NULL;
    memset(record.value, 0, sizeof record.value);
}

std::string FieldText(const DatabaseFieldRecord& record)
{
    if (record.indicator == DBFIELD_NULL)
        return std::string();
    if (record.type == DBFIELD_NUMBER) {
        double value;
        memcpy(&value, record.value, sizeof value);
        char text[64];
        // Fifteen significant digits hide binary rounding: 0.1 prints as "0.1" and 2.0 as "2".
        snprintf(text, sizeof text, "%.15g", value);
        return text;
    }
    return std::string(record.value, strnlen(record.value, sizeof record.value));
}

std::string Utf8ToAnsi(const std::string& text, bool* exact)
{
    if (exact)
        *exact = true;
    if (text.empty())
        return text;
    // The strict flag makes invalid UTF-8 fail here; that text is returned unchanged, with *exact
    // still TRUE.
    int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), (int)text.size(), NULL, 0);
    if (wide <= 0)
        return text;
    std::vector<WCHAR> buffer(wide);
    MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), buffer.data(), wide);
    BOOL lost = FALSE;
    int size = WideCharToMultiByte(CP_ACP, 0, buffer.data(), wide, NULL, 0, NULL, &lost);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_ACP, 0, buffer.data(), wide, &out[0], size, NULL, &lost);
    if (exact)
        *exact = !lost;
    return out;
}

std::string AnsiToUtf8(const std::string& text)
{
    if (text.empty())
        return text;
    int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), NULL, 0);
    std::vector<WCHAR> buffer(wide);
    MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), buffer.data(), wide);
    int size = WideCharToMultiByte(CP_UTF8, 0, buffer.data(), wide, NULL, 0, NULL, NULL);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, buffer.data(), wide, &out[0], size, NULL, NULL);
    return out;
}
