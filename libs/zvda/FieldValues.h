// Filling delivered field records, and the text encodings between the program (the ANSI code
// page) and ODBC sources (UTF-8).
#pragma once

#include "zvda.h"

#include <string>

// The record's text, cut at a character boundary to fit with its terminator.
void SetFieldText(DatabaseFieldRecord& record, INT16 type, const std::string& text);
void SetFieldNumber(DatabaseFieldRecord& record, double value);
void SetFieldNull(DatabaseFieldRecord& record, INT16 type);
// The record's value as text: numbers as "%g", no data as "".
std::string FieldText(const DatabaseFieldRecord& record);

// UTF-8 to the ANSI code page; text that is not UTF-8 is kept as it is. *exact is FALSE when
// a character has no ANSI form.
std::string Utf8ToAnsi(const std::string& text, bool* exact = nullptr);
std::string AnsiToUtf8(const std::string& text);
