// Reader of Atlas boundary files (.bna), the de-facto text layout:
//
//   "PID","SID",count          one header line: two or more quoted names, then a signed count
//   x,y                        followed by |count| coordinate pairs, one or more pairs a line
//
//   count 1        a point
//   count 2        an ellipse: the centre, then the x and y radii (y radius 0: a circle)
//   count < 0      a line of -count vertices (at least 2)
//   count > 2      a polygon; islands and lakes follow the outer ring in the same vertex list:
//                  each ring closes on its own first vertex, and the list may return to the
//                  polygon's first vertex between rings (that connecting vertex is no ring)
//
// Names longer than 79 characters are cut; names hold no line end. Anything else (no count,
// a count of 0 or -1, fewer pairs than counted, text where a number belongs) is not this format.
#pragma once

#include "libs/filters/common/BoundaryObject.h"

struct BnaRecord
{
    uint32_t filePosition = 0;
    std::vector<std::string> names;
    int32_t count = 0;
    std::vector<tagGPOINT> points;
};

// ZVI_RESULT_OK or ZVI_RESULT_BAD_FORMAT.
int ReadBnaRecords(const uint8_t* bytes, size_t size, std::vector<BnaRecord>& records);
// The records as boundary objects, with the extents.
BoundaryFile ConvertBnaRecords(const std::vector<BnaRecord>& records);
