// Bounds-checked little-endian reading of outside bytes (files, clipboard, import records): every
// read either fits or fails and leaves the reader failed, so damaged input is never read past its
// end. The filters and the worksheet library read through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class CByteReader
{
public:
    CByteReader(const void* bytes, size_t size) : m_bytes((const uint8_t*)bytes), m_size(size), m_pos(0), m_ok(true) {}

    bool Ok() const { return m_ok; }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos == m_size; }

    bool Bytes(void* out, size_t n)
    {
        if (!m_ok || n > Remaining())
            return m_ok = false;
        memcpy(out, m_bytes + m_pos, n);
        m_pos += n;
        return true;
    }
    bool Skip(size_t n)
    {
        if (!m_ok || n > Remaining())
            return m_ok = false;
        m_pos += n;
        return true;
    }
    // Moves to an absolute position within the span.
    bool Seek(size_t pos)
    {
        if (!m_ok || pos > m_size)
            return m_ok = false;
        m_pos = pos;
        return true;
    }
    template <typename T> bool Value(T& out) { return Bytes(&out, sizeof out); }
    bool U8(uint8_t& v) { return Value(v); }
    bool U16(uint16_t& v) { return Value(v); }
    bool I16(int16_t& v) { return Value(v); }
    bool U32(uint32_t& v) { return Value(v); }
    bool I32(int32_t& v) { return Value(v); }
    bool F32(float& v) { return Value(v); }
    bool F64(double& v) { return Value(v); }
    // A string of n bytes without NULs into a buffer of size bytes (n < size), NUL-terminated.
    bool String(char* out, size_t size, size_t n)
    {
        if (n >= size)
            return m_ok = false;
        if (!Bytes(out, n))
            return false;
        out[n] = 0;
        if (memchr(out, 0, n) != NULL)
            return m_ok = false;
        return true;
    }
    // The next n bytes (or fewer at the end) as a reader of their own; this one moves past them.
    CByteReader Sub(size_t n)
    {
        if (n > Remaining())
            n = Remaining();
        CByteReader sub(m_bytes + m_pos, n);
        m_pos += n;
        return sub;
    }
    // The bytes left, as they are; the reader is then at its end.
    std::string Rest()
    {
        std::string s((const char*)m_bytes + m_pos, Remaining());
        m_pos = m_size;
        return s;
    }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_pos;
    bool m_ok;
};

// The little-endian layout above needs a little-endian machine.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian host");
