// Numbers as the grid shows them under a cell format, and numbers written to text files.
#pragma once

#include "zvwks.h"

#include <string>

// General: up to 11 significant digits, exponent form for very large or small numbers;
// Fixed, Exponential and Currency with the format's digits; thousands separators on request.
std::string WksFormatNumber(double value, const WksCellFormat& format);
// The shortest text that reads back as the same double (C locale).
std::string WksNumberToText(double value);
// Appends the shortest round-trip text of the value.
void WksAppendNumber(std::string& out, double value);
// A whole field read as a number in the C locale (leading and trailing blanks allowed).
bool WksParseNumber(const char* begin, const char* end, double& value);
