// Digests the benchmarks print beside their times, to compare what two builds made.
#pragma once
#include <cstddef>
#include <cstdint>

namespace bench {

// FNV-1a of the bytes.
inline uint64_t Digest(const void* data, size_t size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

} // namespace bench
