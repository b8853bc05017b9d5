// The number format of earlier-version map files.
#include "OldLabelFormat.h"
#include "BinaryReader.h"
#include <cstring>

namespace {

const WORD kLastFixedTextVersion = 0x100;
const int kFixedTextSize = 16;

// A field with no zero byte uses its full 16 characters and the end mark makes 17, so text needs
// room for that many.
void ReadFixedText(CBinaryReader& reader, char* text)
{
    char field[kFixedTextSize];
    reader.Read(field, sizeof field);
    size_t n = strnlen(field, sizeof field);
    memcpy(text, field, n);
    text[n] = '\0';
}

void ReadCountedText(CBinaryReader& reader, char* text)
{
    WORD length;
    reader.ReadWord(length);
    char chunk[256];
    UINT kept = 0;
    // The whole counted length is read even when most of it is dropped, or the next field would
    // start in the middle of this text. A length of 300 is read as 256 and 44 bytes, of which the
    // first 31 are kept.
    for (UINT left = length; left > 0;) {
        UINT n = left < sizeof chunk ? left : (UINT)sizeof chunk;
        reader.Read(chunk, n);
        for (UINT i = 0; i < n && kept < LABEL_AFFIX_SIZE - 1; i++)
            text[kept++] = chunk[i];
        left -= n;
    }
    text[kept] = '\0';
}

} // namespace

void ReadOldLabelFormat(CBinaryReader& reader, LabelFormat* format)
{
    // Filled separately and copied at the end, so a reader exception on a short file leaves the
    // caller's format as it was.
    LabelFormat read;
    reader.ReadByte(read.type);
    reader.ReadByte(read.decimals);
    reader.ReadWord(read.flags);
    if (reader.GetFileVersion() <= kLastFixedTextVersion) {
        ReadFixedText(reader, read.prefix);
        ReadFixedText(reader, read.suffix);
    } else {
        ReadCountedText(reader, read.prefix);
        ReadCountedText(reader, read.suffix);
    }
    *format = read;
}
