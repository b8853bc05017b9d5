// The number format of map labels, legends, scale bars and position texts.
#pragma once
#include <afx.h>

enum {
    LABEL_FIXED = 0,
    LABEL_EXPONENTIAL = 1,
    LABEL_GENERAL = 2,
    LABEL_TEXT = 3   // the value is a string, copied unchanged
};

// LabelFormat flags.
enum {
    LABEL_THOUSANDS = 0x0001,
    LABEL_ABSOLUTE = 0x0002
};

const int LABEL_AFFIX_SIZE = 32;   // 31 characters and the terminator
// Room for the text form of any format.
const int LABEL_FORMAT_TEXT_SIZE = 96;

struct LabelFormat {
    BYTE type;
    BYTE decimals;
    WORD flags;
    char prefix[LABEL_AFFIX_SIZE];
    char suffix[LABEL_AFFIX_SIZE];

    // The default format.
    LabelFormat();
};

// Fixed, 2 decimals, no flags, no prefix or suffix.
void InitLabelFormat(LabelFormat* format);

// The registry default "4\Settings" "DefNumericFormat" in its text form; without a value the
// default format, with one that does not read 5070 and the default format.
void LoadDefaultNumericFormat(LabelFormat* format);
void StoreDefaultNumericFormat(const LabelFormat* format);

// BYTE type, BYTE decimals, WORD flags, prefix and suffix each a WORD length and the characters.
// Of a stored text longer than 31 characters the first 31 are kept; a text running past the end
// of the archive throws CArchiveException endOfFile.
CArchive& StoreLabelFormat(CArchive& ar, const LabelFormat& format);
CArchive& LoadLabelFormat(CArchive& ar, LabelFormat& format);

// Prefix, value and suffix into out, at most size - 1 characters and always terminated; value
// points to a double, or to a string for LABEL_TEXT. The length written.
int FormatLabelValue(const LabelFormat* format, const void* value, char* out, int size);
// The same into a string; empty when nothing was written.
void FormatLabelString(CString* out, const LabelFormat* format, const void* value);
