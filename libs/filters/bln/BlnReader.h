// Reader of boundary text files (.bln) as the digitizing editor writes them: blocks of a header
// line "count flag" (blank or comma separated; the flag and anything after it are not used)
// followed by count coordinate lines "x, y" (comma or blanks between the numbers, anything after
// the second number ignored).
//
// A block of at least 4 vertices whose last vertex equals its first is an area, a block of one
// vertex a point, any other block a curve. A count below 1, fewer coordinate lines than counted
// or a line that is no coordinate pair is not this format.
#pragma once

#include "libs/filters/common/BoundaryObject.h"

// ZVI_RESULT_OK or ZVI_RESULT_BAD_FORMAT.
int ReadBlnFile(const uint8_t* bytes, size_t size, BoundaryFile& file);
