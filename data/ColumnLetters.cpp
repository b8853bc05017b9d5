// Worksheet column letters.
#include "ColumnLetters.h"

#include "worksheet/WksUnits.h"

#include <cctype>

// Converts 0-based column numbers to letters and back, leaving names past "ZZ" to the worksheet
// engine.
void ColumnIndexToLetters(int column, char out[COLUMN_LETTERS_SIZE])
{
    if (column < 0) {
        out[0] = 0;
    } else if (column < 26) {
        out[0] = (char)('A' + column);
        out[1] = 0;
    } else if (column < 702) {
        // 64 is one below 'A', as column / 26 starts at 1 here: column 28 gives 1 and 2, "AC".
        out[0] = (char)(64 + column / 26);
        out[1] = (char)('A' + column % 26);
        out[2] = 0;
    } else {
        ColumnToLetters(column, out);
    }
}

CString ColumnLetters(int column)
{
    char letters[COLUMN_LETTERS_SIZE];
    ColumnIndexToLetters(column, letters);
    return letters;
}

int LettersToColumnIndex(const char* text)
{
    if (!text || !isalpha((unsigned char)text[0]))
        return -1;
    int first = toupper((unsigned char)text[0]) - 'A';
    if (text[1] == 0)
        return first;
    if (!isalpha((unsigned char)text[1]) || text[2] != 0)
        return -1;
    // "AC" gives (0 + 1) * 26 + 2 = 28.
    return (first + 1) * 26 + (toupper((unsigned char)text[1]) - 'A');
}
