// The Orrelin boundary file (.zvb), laid out byte by byte in FORMAT.md: its reader and writer.
#pragma once

#include "libs/filters/common/BoundaryObject.h"

enum { ZVB_VERSION = 1, ZVB_HEADER_SIZE = 608, ZVB_MAX_PARTS = 65535 };
extern const uint8_t kZvbMagic[4];

// ZVI_RESULT_OK or ZVI_RESULT_BAD_FORMAT. Points, curves and areas only.
int ReadZvbFile(const uint8_t* bytes, size_t size, BoundaryFile& file);
// The file's bytes; objects of other types are left out.
std::vector<uint8_t> WriteZvbFile(const BoundaryFile& file);
