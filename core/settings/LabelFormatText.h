// The text form of a number format as the default settings and the registry keep it:
//   type decimals flags "prefix" "suffix"
#pragma once
#include "labfmt.h"

void LabelFormatToSettingText(const LabelFormat* f, char* out, int size);
// All three numbers and both quoted texts are required (at most 31 characters are kept of each);
// FALSE leaves the record alone.
BOOL LabelFormatFromSettingText(const char* text, LabelFormat* f);
