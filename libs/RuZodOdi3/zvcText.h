// Small scanners shared by the library's text forms and palette files. Every reader stops at the
// terminating zero and never stores more than the buffer holds.
#pragma once
#include <windows.h>
#include <string>

namespace zvc {

const char* SkipBlanks(const char* p);

// A double-quoted text without embedded quotes: TRUE when the closing quote was found and the text
// fits in size - 1 characters; p then points behind the closing quote.
BOOL ScanQuoted(const char*& p, char* buffer, int size);

// A decimal integer within [lo, hi], ended by a blank, '}' or the end of the text.
BOOL ScanInteger(const char*& p, long lo, long hi, long* value);

BOOL ScanDouble(const char*& p, double* value);

// A word of letters only, compared without case against word.
BOOL ScanKeyword(const char*& p, const char* word);

// TRUE when only blanks remain.
BOOL AtEnd(const char* p);

// The shortest "%.*G" text (6, then 15, then 17 digits) that reads back as value.
void FormatDouble(double value, char* out, int size);

// A whole file's bytes, read through the Win32 file API. FALSE when it cannot be opened or read.
BOOL ReadWholeFile(const char* path, std::string& bytes);
// Whole lines of a text (CR LF or LF); onLine returns FALSE to stop.
void ForEachTextLine(const std::string& text, BOOL (*onLine)(const char* line, void* context), void* context);

}  // namespace zvc
