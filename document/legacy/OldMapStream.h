// The bytes of an earlier-version map file as its readers fetch them: the sequential stream of
// the second generation and the handle table of the first, each read checked against the file.
#pragma once
#include "OldMapRecord.h"

class CBinaryReader;

class OldMapStream
{
public:
    // Measures the file and rewinds it.
    explicit OldMapStream(CBinaryReader& reader);

    CBinaryReader& Reader() { return m_reader; }
    uint64_t Length() const { return m_length; }
    uint64_t Position() const { return m_position; }
    uint64_t Remaining() const { return m_length - m_position; }

    // Corrupt when the file holds fewer than count bytes from here or from offset.
    OldBytes Read(uint64_t count);
    OldBytes ReadAt(uint64_t offset, uint64_t count);
    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    float ReadF32();

    // A u16 length and that many bytes, zero-filled to `capacity`; a length of 0 or above
    // capacity, or a record shorter than `required`, is corrupt.
    OldRecord ReadShortRecord(size_t capacity, size_t required);
    // A u32 size and that many bytes (size 0: an empty record).
    OldRecord ReadSizedBlock();

private:
    CBinaryReader& m_reader;
    uint64_t m_length;
    uint64_t m_position;
};

// The first generation's directory of blocks: 12-byte entries {u16 kind, u16 id, u32 offset,
// u32 size}, each checked against the file when the table is read.
class OldHandleTable
{
public:
    enum { FIXED = 0, MOVABLE = 1 };

    // Count and offset from the header; a table outside the file, or an entry whose block is, is
    // corrupt.
    void Load(OldMapStream& stream, int16_t count, uint32_t offset);
    int Count() const { return (int)m_entries.size(); }
    WORD FirstId() const;
    // The first entry of that id and kind, -1 when none.
    int Find(WORD id, WORD kind) const;
    // The block's bytes; corrupt when there is no such block.
    OldRecord Fetch(OldMapStream& stream, WORD id, WORD kind) const;

private:
    struct Entry {
        WORD kind;
        WORD id;
        uint32_t offset;
        uint32_t size;
    };
    std::vector<Entry> m_entries;
};
