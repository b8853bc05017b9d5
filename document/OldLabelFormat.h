// The number format as map files of earlier versions hold it.
#pragma once
#include "core/settings/labfmt.h"

class CBinaryReader;

// Type, decimals and flags, then prefix and suffix: up to file version 0x100 each a fixed field
// of 16 bytes (ending at its first zero byte), later a WORD length and the characters (the first
// 31 are kept). A short file throws the reader's end-of-file exception.
void ReadOldLabelFormat(CBinaryReader& reader, LabelFormat* format);
