// Column letters and column width units.
#pragma once

#include <windows.h>

// Bijective base 26: "A" for 0, "Z" for 25, "AA" for 26; at most 7 letters (out holds 8).
void ColumnToLetters(int index, LPSTR out);
// Up to 11 characters, upper-cased, non-letters passed over; 1 to 6 letters giving a column
// from 0 to the sheet's last column.
BOOL LettersToColumn(LPCSTR text, int* index);
// One character is the dialog base width in twips at the horizontal screen resolution.
double TwipsToCharacters(int twips);
int CharactersToTwips(double characters);
