/*
 * Fetches the bytes of a map file, either in sequence or through a directory of blocks. The reads
 * end in OldMapStream::Read, which compares the request with the bytes left before it allocates,
 * so a huge count in a damaged file costs no memory. OldHandleTable::Load must run before Fetch,
 * which finds an entry and moves the shared stream position to its block.
 */
#include "OldMapStream.h"
#include "document/BinaryReader.h"

OldMapStream::OldMapStream(CBinaryReader& reader) : m_reader(reader), m_position(0)
{
    const LONG end = reader.Seek(0, CFile::end);
    m_length = end < 0 ? 0 : (uint64_t)end;
    reader.Seek(0, CFile::begin);
}

OldBytes OldMapStream::Read(uint64_t count)
{
    if (count > Remaining())
        ThrowOldFileCorrupt();
    OldBytes bytes((size_t)count);
    m_reader.Read(bytes.data(), (UINT)count);
    m_position += count;
    return bytes;
}

OldBytes OldMapStream::ReadAt(uint64_t offset, uint64_t count)
{
    if (offset > m_length)
        ThrowOldFileCorrupt();
    m_reader.Seek((LONG)offset, CFile::begin);
    // Read measures what is left from m_position, so the position has to move first. It never
    // passes m_length, which keeps the unsigned Remaining from wrapping.
    m_position = offset;
    return Read(count);
}

uint8_t OldMapStream::ReadU8()
{
    return Read(1)[0];
}

uint16_t OldMapStream::ReadU16()
{
    return OldRecord(Read(2)).U16(0);
}

uint32_t OldMapStream::ReadU32()
{
    return OldRecord(Read(4)).U32(0);
}

float OldMapStream::ReadF32()
{
    return OldRecord(Read(4)).F32(0);
}

OldRecord OldMapStream::ReadShortRecord(size_t capacity, size_t required)
{
    const uint16_t length = ReadU16();
    if (length == 0 || length > capacity || length < required)
        ThrowOldFileCorrupt();
    OldBytes bytes = Read(length);
    // Fields beyond the stored length read as zero: with capacity 40 and length 30, bytes 30 to 39
    // are 0.
    bytes.resize(capacity, 0);
    return OldRecord(std::move(bytes));
}

OldRecord OldMapStream::ReadSizedBlock()
{
    const uint32_t size = ReadU32();
    return OldRecord(Read(size));
}

void OldHandleTable::Load(OldMapStream& stream, int16_t count, uint32_t offset)
{
    if (count <= 0)
        ThrowOldFileCorrupt();
    OldRecord table(stream.ReadAt(offset, (uint64_t)count * 12));
    m_entries.resize(count);
    for (int i = 0; i < count; ++i) {
        Entry& e = m_entries[i];
        e.kind = table.U16(12 * i);
        e.id = table.U16(12 * i + 2);
        e.offset = table.U32(12 * i + 4);
        e.size = table.U32(12 * i + 8);
        // The sum is taken in 64 bits; in 32 bits 0xFFFFFFF0 + 0x20 would wrap to 0x10 and pass.
        if ((uint64_t)e.offset + e.size > stream.Length())
            ThrowOldFileCorrupt();
    }
}

WORD OldHandleTable::FirstId() const
{
    return m_entries.empty() ? 0 : m_entries[0].id;
}

int OldHandleTable::Find(WORD id, WORD kind) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == id && m_entries[i].kind == kind)
            return (int)i;
    return -1;
}

OldRecord OldHandleTable::Fetch(OldMapStream& stream, WORD id, WORD kind) const
{
    const int i = Find(id, kind);
    if (i < 0)
        ThrowOldFileCorrupt();
    return OldRecord(stream.ReadAt(m_entries[i].offset, m_entries[i].size));
}
