// The boundary text of the digitizing editor: coordinate lines ("x, y") in blocks, each block
// under a header line "<count> 1".
#pragma once
#include <windows.h>

// Longest part of a line that is scanned; the rest of the line is passed over.
const int DIGIT_LINE_SCAN_SIZE = 256;

// Reads one line of the text (up to and with its "\n") and moves the text past it. The number
// of fields "%lf,%lf" scanned from the line: 2 for a coordinate line, EOF (-1) for a line with
// nothing to scan. Only the first 255 characters of a line are scanned.
int ParseCoordinateLine(const char** text);

// Writes each run of coordinate lines of the text as a header "%d 1\r\n" with the run's count,
// then the run's lines as they stand (line ends included); other lines are not written.
// FALSE when the file could not be written.
BOOL WriteBlnBlocks(HANDLE file, const char* text);
