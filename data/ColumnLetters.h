// Worksheet column letters: "A" for column 0, "Z" for 25, "AA" for 26, "ZZ" for 701, and the
// engine's longer names past the two-letter range.
#pragma once

#include <afx.h>

// Big enough for every column of the worksheet engine.
const int COLUMN_LETTERS_SIZE = 8;

// A negative column gives "".
void ColumnIndexToLetters(int column, char out[COLUMN_LETTERS_SIZE]);
CString ColumnLetters(int column);
// One or two letters of either case back to the 0-based column; -1 for anything else.
int LettersToColumnIndex(const char* text);
