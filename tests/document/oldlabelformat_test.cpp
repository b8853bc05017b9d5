/*
 * Feeds hand-built byte records to ReadOldLabelFormat and checks the LabelFormat it fills, for
 * both layouts of the prefix and suffix texts. ReadFormat also returns how many bytes were left,
 * so a trailing 0x55 byte shows whether the reader stopped exactly at the end of the record.
 */
#include "document/BinaryReader.h"
#include "document/OldLabelFormat.h"
#include <catch2/catch.hpp>
#include <cstring>
#include <string>
#include <vector>

namespace {

typedef std::vector<BYTE> Bytes;

// The length is given explicitly because the text may hold zero bytes or have no terminator.
void Append(Bytes& b, const char* text, size_t n)
{
    b.insert(b.end(), text, text + n);
}

// Reads one format from the bytes as a file of the given version; the bytes left over.
int ReadFormat(const Bytes& bytes, WORD version, LabelFormat* format)
{
    CMemFile file;
    file.Write(bytes.data(), (UINT)bytes.size());
    // Writing leaves the position at the end, so without this the reader would find nothing.
    file.SeekToBegin();
    CBinaryReader reader(&file, 0, 0);
    // The version decides which layout is read, so it is set before the read.
    reader.SetFileVersion(version);
    ReadOldLabelFormat(reader, format);
    return (int)(file.GetLength() - file.GetPosition());
}

} // namespace

TEST_CASE("Earlier files hold the prefix and suffix in fixed 16-byte fields up to version 0x100")
{
    Bytes b = {2, 3, 1, 0};
    // Only the text before the first zero counts, but all 16 bytes are consumed: 4 + 16 + 16 = 36
    // bytes, leaving the one marker byte.
    Append(b, "$\0garbage_after\0", 16);
    Append(b, "0123456789abcdef", 16);   // no terminator in the field
    b.push_back(0x55);
    LabelFormat f;
    for (WORD version : {0x0F0, 0x100}) {
        CAPTURE(version);
        CHECK(ReadFormat(b, version, &f) == 1);
        CHECK(f.type == LABEL_GENERAL);
        CHECK(f.decimals == 3);
        CHECK(f.flags == LABEL_THOUSANDS);
        CHECK(std::string(f.prefix) == "$");
        CHECK(std::string(f.suffix) == "0123456789abcdef");
    }
}

TEST_CASE("Later earlier-version files count their texts; long ones keep 31 characters")
{
    // After the same four leading bytes comes a 16-bit count, low byte first: 3, 0 means three
    // characters, without a terminator.
    Bytes b = {0, 2, 0, 0, 3, 0};
    Append(b, "ab$", 3);
    b.push_back(40);
    b.push_back(0);
    std::string suffix(40, 's');
    Append(b, suffix.data(), suffix.size());
    b.push_back(0x55);
    LabelFormat f;
    // One byte left means all 40 suffix bytes were consumed although only 31 are kept.
    CHECK(ReadFormat(b, 0x101, &f) == 1);
    CHECK(std::string(f.prefix) == "ab$");
    CHECK(std::string(f.suffix) == std::string(31, 's'));

    // A length past the end of the file is the reader's end-of-file exception, the record unchanged.
    Bytes cut = {0, 2, 0, 0, 0xFF, 0x7F, 'x'};
    // A known prefix makes a partly changed record visible. The count in the cut file claims
    // 0x7FFF characters where one follows.
    strcpy(f.prefix, "kept");
    int cause = -1;
    try {
        ReadFormat(cut, 0x102, &f);
    } catch (CFileException* e) {
        cause = e->m_cause;
        // MFC exceptions are thrown by pointer, and the handler that ends them must delete them.
        e->Delete();
    }
    CHECK(cause == CFileException::endOfFile);
    CHECK(std::string(f.prefix) == "kept");
}
