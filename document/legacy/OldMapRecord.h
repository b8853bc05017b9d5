// Bounded little-endian access to one record of an earlier-version map file: every field read
// past the end of the record is a corrupt file.
#pragma once
#include <afx.h>
#include <cstdint>
#include <vector>

typedef std::vector<BYTE> OldBytes;

// Reports 5017 "File is corrupted" and throws the framework's user exception.
[[noreturn]] void ThrowOldFileCorrupt();

class OldRecord
{
public:
    OldRecord() = default;
    explicit OldRecord(OldBytes bytes) : m_bytes(std::move(bytes)) {}
    OldRecord(const BYTE* data, size_t size) : m_bytes(data, data + size) {}

    size_t Size() const { return m_bytes.size(); }
    const BYTE* Data() const { return m_bytes.data(); }
    BYTE* MutableData() { return m_bytes.data(); }
    // Corrupt unless the record holds at least `size` bytes.
    void Require(size_t size) const;
    // Corrupt unless [offset, offset + count) lies in the record.
    void Check(size_t offset, size_t count) const;

    uint8_t U8(size_t offset) const;
    uint16_t U16(size_t offset) const;
    int16_t I16(size_t offset) const { return (int16_t)U16(offset); }
    uint32_t U32(size_t offset) const;
    int32_t I32(size_t offset) const { return (int32_t)U32(offset); }
    float F32(size_t offset) const;
    double F64(size_t offset) const;
    // A float that must be finite.
    double Finite32(size_t offset) const;
    void Copy(size_t offset, void* out, size_t count) const;
    // The text at offset ending at its first zero byte or after `field` bytes, whichever comes
    // first; at most size - 1 characters are copied and out is always terminated.
    void CopyString(size_t offset, size_t field, char* out, size_t size) const;
    OldRecord Sub(size_t offset, size_t count) const;

private:
    OldBytes m_bytes;
};

// Writers of the little-endian fields, for rewriting records in place.
void PutU16(BYTE* p, uint16_t v);
void PutU32(BYTE* p, uint32_t v);
