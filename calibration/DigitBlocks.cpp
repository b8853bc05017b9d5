// Coordinate lines and their blocks.
#include "DigitBlocks.h"

#include "core/services/utility.h"

#include <stdio.h>
#include <string.h>

int ParseCoordinateLine(const char** text)
{
    const char* p = *text;
    char line[DIGIT_LINE_SCAN_SIZE];
    int n = 0;
    for (; *p != '\0' && *p != '\n'; ++p)
        if (n < DIGIT_LINE_SCAN_SIZE - 1)
            line[n++] = *p;
    line[n] = '\0';
    if (*p == '\n')
        ++p;
    *text = p;
    double x, y;
    return sscanf(line, "%lf,%lf", &x, &y);
}

BOOL WriteBlnBlocks(HANDLE file, const char* text)
{
    const char* p = text;
    for (;;) {
        // Lines before the next coordinate line are skipped.
        const char* start;
        do {
            if (*p == '\0')
                return TRUE;
            start = p;
        } while (ParseCoordinateLine(&p) != 2);
        int count = 1;
        const char* end = p;
        // The first line that is not a coordinate line ends the block and is skipped.
        while (*p != '\0' && ParseCoordinateLine(&p) == 2) {
            ++count;
            end = p;
        }
        char header[32];
        const int length = snprintf(header, sizeof header, "%d 1\r\n", count);
        if (!WriteExact(file, header, (DWORD)length) || !WriteExact(file, start, (DWORD)(end - start)))
            return FALSE;
    }
}
