/*
 * Decodes little-endian fields out of a byte vector that each OldRecord owns. The field readers go
 * through Check before they touch a byte, directly or by way of another reader as F32 does with
 * U32, so an offset computed from file data can be passed in as it is. PutU16 and PutU32 do the
 * reverse and check nothing: the caller must have two or four writable bytes at p.
 */
#include "OldMapRecord.h"
#include "core/services/error.h"
#include <cmath>
#include <cstring>

void ThrowOldFileCorrupt()
{
    THROW_ERROR(5017);
}

void OldRecord::Require(size_t size) const
{
    if (m_bytes.size() < size)
        ThrowOldFileCorrupt();
}

void OldRecord::Check(size_t offset, size_t count) const
{
    // The subtraction cannot wrap after the first test, whereas offset + count could. With 10
    // bytes, offset 8 and count 4, 4 > 2 is corrupt.
    if (offset > m_bytes.size() || count > m_bytes.size() - offset)
        ThrowOldFileCorrupt();
}

uint8_t OldRecord::U8(size_t offset) const
{
    Check(offset, 1);
    return m_bytes[offset];
}

uint16_t OldRecord::U16(size_t offset) const
{
    Check(offset, 2);
    return (uint16_t)(m_bytes[offset] | m_bytes[offset + 1] << 8);
}

uint32_t OldRecord::U32(size_t offset) const
{
    Check(offset, 4);
    const BYTE* p = &m_bytes[offset];
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

float OldRecord::F32(size_t offset) const
{
    uint32_t bits = U32(offset);
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

double OldRecord::F64(size_t offset) const
{
    Check(offset, 8);
    double d;
    memcpy(&d, &m_bytes[offset], 8);
    return d;
}

double OldRecord::Finite32(size_t offset) const
{
    const float f = F32(offset);
    if (!std::isfinite(f))
        ThrowOldFileCorrupt();
    return f;
}

void OldRecord::Copy(size_t offset, void* out, size_t count) const
{
    Check(offset, count);
    if (count)
        memcpy(out, &m_bytes[offset], count);
}

// size must be at least 1, as the terminator is always written. A full 24-byte field copied to a
// 24-byte buffer gives 23 characters.
void OldRecord::CopyString(size_t offset, size_t field, char* out, size_t size) const
{
    Check(offset, field);
    size_t n = 0;
    while (n < field && n + 1 < size && m_bytes[offset + n] != 0) {
        out[n] = (char)m_bytes[offset + n];
        ++n;
    }
    out[n] = '\0';
}

OldRecord OldRecord::Sub(size_t offset, size_t count) const
{
    Check(offset, count);
    return OldRecord(m_bytes.data() + offset, count);
}

void PutU16(BYTE* p, uint16_t v)
{
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
}

void PutU32(BYTE* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (BYTE)(v >> (8 * i));
}
