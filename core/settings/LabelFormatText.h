// The text form of a number format as the default settings and the registry keep it:
//   type decimals flags "prefix" "suffix"
#pragma once
#include "labfmt.h"

void LabelFormatToSettingText(const LabelFormat* f, char* out, int size);
// All three numbers and both quoted texts are required (at most 31 characters are kept of each);
// FALSE leaves the record alone.
BOOL LabelFormatFromSettingText(const char* text, LabelFormat* f);

// The Label Format text form "%d %d %u \"%s\" \"%s\"" (out holds LABEL_FORMAT_TEXT_SIZE).
void LabelFormatToString(const LabelFormat* f, char* out);
// Three numbers, then two texts in double quotes (at most 31 characters are kept of each). A
// missing text makes both empty; fewer than three numbers give FALSE and leave the record alone.
BOOL LabelFormatFromString(const char* text, LabelFormat* f);
