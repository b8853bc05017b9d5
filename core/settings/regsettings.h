// Numbered values in the application's profile: key prefix + number, one text each, for the class
// ranges and per-variable settings of the thematic dialogs ("4\Bar Vars", "4\Hatch Ranges", ...).
// Readers give the default when the key is missing or does not read; none reports a message.
#pragma once
#include <afx.h>
#include "Attrib.h"
#include "LabelFormatText.h"

BOOL WriteProfileIndexedWord(LPCSTR section, LPCSTR prefix, int n, WORD value);
BOOL WriteProfileIndexedLong(LPCSTR section, LPCSTR prefix, int n, LONG value);
// "Fill<n>", "MinMax<n>", "Font<n>" and "LabFmt<n>"; bundles in their text forms with the current
// map document's tables.
BOOL WriteProfileFill(LPCSTR section, int n, const FILLBUNDLE* fill);
BOOL WriteProfileMinMax(LPCSTR section, int n, double min, double max);
BOOL WriteProfileFont(LPCSTR section, int n, const FONTBUNDLE* font);
BOOL WriteProfileLabelFormat(LPCSTR section, int n, const LabelFormat* format);

void GetProfileIndexedLong(LPCSTR section, LPCSTR prefix, int n, LONG def, LONG* out);
void GetProfileIndexedInt(LPCSTR section, LPCSTR prefix, int n, int def, int* out);
void GetProfileIndexedWord(LPCSTR section, LPCSTR prefix, int n, WORD def, WORD* out);
// TRUE, with both outputs set, only when two numbers were read.
BOOL GetProfileMinMax(LPCSTR section, int n, double* min, double* max);
void GetProfileFill(LPCSTR section, int n, const FILLBUNDLE* def, FILLBUNDLE* out);
void GetProfileFont(LPCSTR section, int n, const FONTBUNDLE* def, FONTBUNDLE* out);
void GetProfileLabelFormat(LPCSTR section, int n, const LabelFormat* def, LabelFormat* out);
