// Records exchanged with the projection library: the projection, the datum shift, the datum
// transform request, points and the georeference request. The first three are packed and
// little-endian at fixed offsets.
#pragma once
#include <cstddef>
#include <cstdint>
#include "libs/zvgeom/GeomRecords.h"

namespace ZVProj {

#pragma pack(push, 1)

// The fields of the projection record in their stored order. The program's own PROJPARAMS
// declares the same list, so the two are copied field by field in one place
// (CopyProjectionFields below).
#define ZVPROJ_PROJECTION_FIELDS(FIELD) \
    FIELD(int32_t, type)                \
    FIELD(double, scale)                \
    FIELD(double, falseEasting)         \
    FIELD(double, falseNorthing)        \
    FIELD(double, originLat)            \
    FIELD(double, centralMeridian)      \
    FIELD(double, stdParallel1)         \
    FIELD(double, stdParallel2)         \
    FIELD(double, reserved1)            \
    FIELD(double, lonPoint1)            \
    FIELD(double, lonPoint2)            \
    FIELD(double, reserved2)            \
    FIELD(double, centralScaleFactor)   \
    FIELD(uint8_t, utmSouth)            \
    FIELD(int32_t, stateZone)           \
    FIELD(uint8_t, azimuthalForm)       \
    FIELD(double, azimuth)              \
    FIELD(uint8_t, cartesian)           \
    FIELD(uint8_t, applyOffset)         \
    FIELD(int32_t, ellipsoid)           \
    FIELD(double, majorAxis)            \
    FIELD(double, flattening)

// The fields of the datum shift, likewise shared with the program's DATUMPARAMS: method 0 none,
// 2 Bursa-Wolf, 3 Molodensky; direction 0 the source side, 1 the destination side of a
// transform; pmShift in degrees; deltas in metres to WGS 84; rotations in arc seconds, position
// vector convention; scaleFactor 1 + ppm * 1e-6.
#define ZVPROJ_DATUM_FIELDS(FIELD) \
    FIELD(int32_t, method)         \
    FIELD(uint8_t, direction)      \
    FIELD(int32_t, ellipsoid)      \
    FIELD(double, pmShift)         \
    FIELD(double, deltaX)          \
    FIELD(double, deltaY)          \
    FIELD(double, deltaZ)          \
    FIELD(double, rotX)            \
    FIELD(double, rotY)            \
    FIELD(double, rotZ)            \
    FIELD(double, scaleFactor)     \
    FIELD(double, majorAxis)       \
    FIELD(double, flattening)

#define ZVPROJ_DECLARE_FIELD(type, name) type name;

struct PROJDATA {
    ZVPROJ_PROJECTION_FIELDS(ZVPROJ_DECLARE_FIELD)
    uint8_t reserved3[4];
    uint8_t reserved4;
    uint8_t tail[255];
};

struct DATUM2WGS84 {
    ZVPROJ_DATUM_FIELDS(ZVPROJ_DECLARE_FIELD)
    uint8_t tail[64];
};

struct DATUMXFORM {
    int32_t sourceDatum;        // datum code; 0: the source record below
    int32_t destinationDatum;   // datum code; 0: the destination record below
    uint8_t reserved;
    DATUM2WGS84 source;
    DATUM2WGS84 destination;
    uint8_t tail[64];
};

#pragma pack(pop)

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are little-endian");
static_assert(sizeof(PROJDATA) == 396, "PROJDATA layout");
static_assert(offsetof(PROJDATA, scale) == 4 && offsetof(PROJDATA, centralScaleFactor) == 92, "PROJDATA layout");
static_assert(offsetof(PROJDATA, utmSouth) == 100 && offsetof(PROJDATA, stateZone) == 101, "PROJDATA layout");
static_assert(offsetof(PROJDATA, azimuthalForm) == 105 && offsetof(PROJDATA, azimuth) == 106, "PROJDATA layout");
static_assert(offsetof(PROJDATA, cartesian) == 114 && offsetof(PROJDATA, applyOffset) == 115, "PROJDATA layout");
static_assert(offsetof(PROJDATA, ellipsoid) == 116 && offsetof(PROJDATA, majorAxis) == 120, "PROJDATA layout");
static_assert(offsetof(PROJDATA, flattening) == 128 && offsetof(PROJDATA, reserved4) == 140, "PROJDATA layout");
static_assert(offsetof(PROJDATA, tail) == 141, "PROJDATA layout");
static_assert(sizeof(DATUM2WGS84) == 153, "DATUM2WGS84 layout");
static_assert(offsetof(DATUM2WGS84, direction) == 4 && offsetof(DATUM2WGS84, ellipsoid) == 5, "DATUM2WGS84 layout");
static_assert(offsetof(DATUM2WGS84, pmShift) == 9 && offsetof(DATUM2WGS84, scaleFactor) == 65, "DATUM2WGS84 layout");
static_assert(offsetof(DATUM2WGS84, majorAxis) == 73 && offsetof(DATUM2WGS84, flattening) == 81, "DATUM2WGS84 layout");
static_assert(offsetof(DATUM2WGS84, tail) == 89, "DATUM2WGS84 layout");
static_assert(sizeof(DATUMXFORM) == 379, "DATUMXFORM layout");
static_assert(offsetof(DATUMXFORM, source) == 9 && offsetof(DATUMXFORM, destination) == 162, "DATUMXFORM layout");
static_assert(offsetof(DATUMXFORM, tail) == 315, "DATUMXFORM layout");

// The listed fields of one record into another that declares them; the rest of to stays.
template <class To, class From>
void CopyProjectionFields(const From& from, To* to)
{
#define ZVPROJ_COPY_FIELD(type, name) to->name = from.name;
    ZVPROJ_PROJECTION_FIELDS(ZVPROJ_COPY_FIELD)
#undef ZVPROJ_COPY_FIELD
}

template <class To, class From>
void CopyDatumFields(const From& from, To* to)
{
#define ZVPROJ_COPY_FIELD(type, name) to->name = from.name;
    ZVPROJ_DATUM_FIELDS(ZVPROJ_COPY_FIELD)
#undef ZVPROJ_COPY_FIELD
}

// Longitude then latitude in degrees, or projected x then y; DBL_MAX marks a failed point.
typedef tagGPOINT PROJPOINT;
typedef tagGPOINT DATUMPOINT;
typedef tagGPOINT GEOREFPOINT;

// Georeference fitting methods: least squares from the minimum point count up.
enum {
    GEOREF_HELMERT = 0,       // similarity (scale, rotation, shift): 2 points
    GEOREF_AFFINE = 1,        // 3 points
    GEOREF_POLY1 = 2,         // bilinear a + bx + cy + dxy: 4 points
    GEOREF_POLY2 = 3,         // 6 points
    GEOREF_POLY3 = 4          // 10 points
};
const int GEOREF_METHOD_COUNT = 5;

// A georeference request: source and destination points of the same length and order. It lives
// in memory only, so it holds the platform's pointers.
struct GEOREF {
    int32_t method;
    const GEOREFPOINT* source;
    const GEOREFPOINT* destination;
    int32_t count;
    uint8_t reserved[256];
};

} // namespace ZVProj
