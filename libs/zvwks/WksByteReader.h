// Bounds-checked little-endian reading of outside bytes: every read answers FALSE instead of
// reading past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class WksByteReader {
public:
    WksByteReader(const char* data, size_t size) : m_data(data), m_size(size) {}

    bool AtEnd() const { return m_pos >= m_size; }
    size_t Left() const { return m_size - m_pos; }

    bool Bytes(void* out, size_t n)
    {
        if (n > Left())
            return false;
        memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    bool U8(uint8_t& v) { return Bytes(&v, 1); }
    bool U16(uint16_t& v)
    {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        v = (uint16_t)(b[0] | (b[1] << 8));
        return true;
    }
    bool I16(int16_t& v)
    {
        uint16_t u;
        if (!U16(u))
            return false;
        v = (int16_t)u;
        return true;
    }
    bool F64(double& v) { return Bytes(&v, 8); }
    // The next n bytes (or fewer at the end) as their own reader; this one moves past them.
    WksByteReader Sub(size_t n)
    {
        if (n > Left())
            n = Left();
        WksByteReader sub(m_data + m_pos, n);
        m_pos += n;
        return sub;
    }
    std::string Rest()
    {
        std::string s(m_data + m_pos, Left());
        m_pos = m_size;
        return s;
    }

private:
    const char* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
