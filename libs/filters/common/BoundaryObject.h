// What the boundary filters read from their files before handing it to the record callback:
// the file's header and its points, curves, areas and ellipses.
#pragma once

#include <string>
#include <vector>

#include "libs/zviload/ImportProtocol.h"

struct BoundaryHeader
{
    bool hasExtents = false;
    double extents[4] = {};            // left, top, right, bottom
    bool hasProjection = false;
    ZVProj::PROJDATA projection = {};
    bool hasDatum = false;
    int32_t datumType = 0;
    ZVProj::DATUM2WGS84 datum = {};
    std::string pidSource;             // the field the PIDs come from, when the format has fields
};

struct BoundaryObject
{
    int32_t type = ZVI_REC_POINT;      // point, curve, area or ellipse
    uint32_t filePosition = 0;
    uint16_t attributeFlags = 0;       // ZVI_ATTR_...
    std::string pid, sid;              // at most ZVI_ID_SIZE - 1 characters
    ImportLineAttr line = {};
    ImportFillAttr fill = {};
    std::vector<int32_t> partCounts;   // areas: one count per part
    std::vector<tagGPOINT> points;     // ellipses: the two corners
};

struct BoundaryFile
{
    BoundaryHeader header;
    std::vector<BoundaryObject> objects;
};

// Grows the extents to take in the points; returns false when a coordinate is not finite.
bool ExtendExtents(BoundaryHeader& header, const std::vector<tagGPOINT>& points);

// Text cut to at most ZVI_ID_SIZE - 1 characters.
std::string BoundedId(const std::string& text);
