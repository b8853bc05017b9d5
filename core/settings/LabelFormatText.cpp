#include "LabelFormatText.h"
#include "core/services/utility.h"
#include <cstdio>
#include <cstdlib>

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
        n = strtol(p, &end, 10);
        if (end == p)
            return FALSE;
        p = end;
    }
    LabelFormat read;
    if (AtEnd(p) || !ParseStringToken(p, read.prefix, sizeof(read.prefix), &p) || AtEnd(p) ||
        !ParseStringToken(p, read.suffix, sizeof(read.suffix), &p))
        return FALSE;
    read.type = (BYTE)numbers[0];
    read.decimals = (BYTE)numbers[1];
    read.flags = (WORD)numbers[2];
    *f = read;
    return TRUE;
}
