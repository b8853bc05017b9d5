// Column letters and width units.
#include "WksUnits.h"
#include "WksLibraryState.h"

#include <cctype>
#include <cmath>
#include <cstring>

// Converts between column indexes and letters, and between twips and character widths. Both width
// conversions share CharacterTwips, so they use the same scale; only the way back rounds. A
// negative index gives an empty string.
void ColumnToLetters(int index, LPSTR out)
{
    char letters[8];
    int n = 0;
    long long value = (long long)index + 1;
    while (value > 0 && n < 7) {
        // Taking 1 off before each division makes Z a digit without a zero: index 27 starts as 28,
        // gives B, then A, so "AB".
        letters[n++] = (char)('A' + (value - 1) % 26);
        value = (value - 1) / 26;
    }
    for (int i = 0; i < n; i++)
        out[i] = letters[n - 1 - i];
    out[n] = 0;
}

BOOL LettersToColumn(LPCSTR text, int* index)
{
    if (!text || !index)
        return FALSE;
    long long value = 0;
    int letters = 0;
    for (int i = 0; text[i] && i < 11; i++) {
        char c = (char)toupper((unsigned char)text[i]);
        if (c < 'A' || c > 'Z')
            continue;
        // Six letters stay below the int range, so the later cast cannot overflow.
        if (++letters > 6)
            return FALSE;
        value = value * 26 + (c - 'A' + 1);
    }
    if (letters == 0 || value - 1 > WksLibrary().lastColumn)
        return FALSE;
    *index = (int)(value - 1);
    return TRUE;
}

namespace {

double CharacterTwips()
{
    int base = LOWORD(GetDialogBaseUnits());
    if (base < 1)
        base = 1;
    int pixels = WksLibrary().pixelsX > 0 ? WksLibrary().pixelsX : 96;
    // A base of 8 pixels at 96 pixels per inch gives 120 twips.
    return base * 1440.0 / pixels;
}

} // namespace

double TwipsToCharacters(int twips) { return twips / CharacterTwips(); }

int CharactersToTwips(double characters) { return (int)std::lround(characters * CharacterTwips()); }
