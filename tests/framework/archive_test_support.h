// Helpers of the archive tests: archives over memory files and byte comparison.
#pragma once
#include "afx.h"
#include "tests/support/ArchiveBytes.h"
#include <cstring>

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Bytes TextBytes(const char* text)
{
    return Bytes(text, text + strlen(text));
}
