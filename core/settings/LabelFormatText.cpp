// The text forms of number formats: the default settings' form and the Label Format form.
#include "LabelFormatText.h"
#include "core/services/utility.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

void LabelFormatToSettingText(const LabelFormat* f, char* out, int size)
{
    snprintf(out, size, "%d %d %d \"%s\" \"%s\"", f->type, f->decimals, f->flags, f->prefix, f->suffix);
}

static bool AtEnd(LPCSTR p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    return *p == '\0';
}

BOOL LabelFormatFromSettingText(const char* text, LabelFormat* f)
{
    long numbers[3];
    LPCSTR p = text;
    for (long& n : numbers) {
        char* end;
        // strtol skips leading blanks itself; end equal to p means that it found no number.
        n = strtol(p, &end, 10);
        if (end == p)
            return FALSE;
        p = end;
    }
    LabelFormat read;
    // ParseStringToken is called only while something is left, so a missing prefix or suffix fails
    // here. Text behind the suffix is not looked at.
    if (AtEnd(p) || !ParseStringToken(p, read.prefix, sizeof(read.prefix), &p) || AtEnd(p) ||
        !ParseStringToken(p, read.suffix, sizeof(read.suffix), &p))
        return FALSE;
    // Checked before the cast to BYTE, which would turn 257 into 1.
    if (numbers[0] < LABEL_FIXED || numbers[0] > LABEL_TEXT)
        return FALSE;
    read.type = (BYTE)numbers[0];
    read.decimals = (BYTE)numbers[1];
    read.flags = (WORD)numbers[2];
    *f = read;
    return TRUE;
}

void LabelFormatToString(const LabelFormat* f, char* out)
{
    // The precision holds each affix to the 31 characters that LabelFormatFromString keeps.
    snprintf(out, LABEL_FORMAT_TEXT_SIZE, "%d %d %u \"%.31s\" \"%.31s\"", f->type, f->decimals, (unsigned)f->flags,
             f->prefix, f->suffix);
}

// The text between the next pair of double quotes; FALSE when there is no closed pair.
static BOOL ReadQuotedText(LPCSTR* p, char* out)
{
    // Anything before the opening quote is skipped. There is no escape, so a quote inside an affix
    // ends it. The caller's pointer moves only when a closed pair was found.
    LPCSTR open = strchr(*p, '"');
    if (open == NULL)
        return FALSE;
    LPCSTR close = strchr(open + 1, '"');
    if (close == NULL)
        return FALSE;
    size_t n = (size_t)(close - open - 1);
    // Only the copy is shortened; the pointer still goes behind the closing quote, so the next
    // call starts at the next text.
    if (n > LABEL_AFFIX_SIZE - 1)
        n = LABEL_AFFIX_SIZE - 1;
    memcpy(out, open + 1, n);
    out[n] = '\0';
    *p = close + 1;
    return TRUE;
}

BOOL LabelFormatFromString(const char* text, LabelFormat* f)
{
    long numbers[3];
    LPCSTR p = text;
    for (long& n : numbers) {
        char* end;
        n = strtol(p, &end, 10);
        if (end == p)
            return FALSE;
        p = end;
    }
    LabelFormat read;
    if (!ReadQuotedText(&p, read.prefix) || !ReadQuotedText(&p, read.suffix)) {
        read.prefix[0] = '\0';
        read.suffix[0] = '\0';
    }
    if (numbers[0] < LABEL_FIXED || numbers[0] > LABEL_TEXT)
        return FALSE;
    read.type = (BYTE)numbers[0];
    read.decimals = (BYTE)(short)numbers[1];
    // 40000 becomes -25536 as a short and 40000 again as a WORD, so flags printed with %u come
    // back unchanged.
    read.flags = (WORD)(short)numbers[2];
    *f = read;
    return TRUE;
}
