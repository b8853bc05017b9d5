#include "MetafilePlay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ima {
namespace {

// The context's logical-to-device mapping in doubles, as the device applies it.
class DeviceMapping {
public:
    explicit DeviceMapping(HDC dc)
    {
        if (!GetWorldTransform(dc, &m_world))
            m_world = XFORM{1, 0, 0, 1, 0, 0};
        GetWindowOrgEx(dc, &m_windowOrg);
        GetViewportOrgEx(dc, &m_viewportOrg);
        GetWindowExtEx(dc, &m_windowExt);
        GetViewportExtEx(dc, &m_viewportExt);
    }
    void Map(double x, double y, double& dx, double& dy) const
    {
        const double px = x * m_world.eM11 + y * m_world.eM21 + m_world.eDx;
        const double py = x * m_world.eM12 + y * m_world.eM22 + m_world.eDy;
        dx = m_windowExt.cx ? (px - m_windowOrg.x) * m_viewportExt.cx / m_windowExt.cx + m_viewportOrg.x : 0;
        dy = m_windowExt.cy ? (py - m_windowOrg.y) * m_viewportExt.cy / m_windowExt.cy + m_viewportOrg.y : 0;
    }

private:
    XFORM m_world;
    POINT m_windowOrg, m_viewportOrg;
    SIZE m_windowExt, m_viewportExt;
};

// The logical points' box, mapped to the device, beyond the far extent.
class ExtentCheck {
public:
    void Add(double x, double y)
    {
        m_left = std::min(m_left, x), m_right = std::max(m_right, x);
        m_top = std::min(m_top, y), m_bottom = std::max(m_bottom, y);
    }
    bool IsFar(HDC dc) const
    {
        if (m_left > m_right)
            return false;
        const DeviceMapping mapping(dc);
        double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
        for (const double x : {m_left, m_right})
            for (const double y : {m_top, m_bottom}) {
                double dx, dy;
                mapping.Map(x, y, dx, dy);
                x0 = std::min(x0, dx), x1 = std::max(x1, dx);
                y0 = std::min(y0, dy), y1 = std::max(y1, dy);
            }
        return !(x1 - x0 <= kFarShapeExtent && y1 - y0 <= kFarShapeExtent);
    }

private:
    double m_left = HUGE_VAL, m_right = -HUGE_VAL, m_top = HUGE_VAL, m_bottom = -HUGE_VAL;
};

template <class T>
T Read(const BYTE* at)
{
    T value;
    memcpy(&value, at, sizeof value);
    return value;
}

void AddCurrentPosition(HDC dc, ExtentCheck& extent)
{
    POINT at;
    if (GetCurrentPositionEx(dc, &at))
        extent.Add(at.x, at.y);
}

// count points of Point (POINTL or POINTS) at offset, within size bytes.
template <class Point>
bool AddPoints(const BYTE* record, uint64_t size, uint64_t offset, uint64_t count, ExtentCheck& extent)
{
    if (offset > size || count > (size - offset) / sizeof(Point))
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        const Point p = Read<Point>(record + offset + i * sizeof(Point));
        extent.Add(p.x, p.y);
    }
    return true;
}

// The points of a record of one run (poly) or several (poly-poly: their counts come first).
template <class Point>
bool AddRecordPoints(const BYTE* record, uint64_t size, bool runs, ExtentCheck& extent)
{
    if (size < (runs ? 32u : 28u))
        return false;
    const uint64_t first = Read<DWORD>(record + 24);
    if (!runs)
        return AddPoints<Point>(record, size, 28, first, extent);
    return AddPoints<Point>(record, size, 32 + 4 * first, Read<DWORD>(record + 28), extent);
}

bool IsFarEnhancedShape(HDC dc, const ENHMETARECORD* record)
{
    const BYTE* r = reinterpret_cast<const BYTE*>(record);
    const uint64_t size = record->nSize;
    ExtentCheck extent;
    switch (record->iType) {
    case EMR_ELLIPSE:
    case EMR_ROUNDRECT:
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO:
        if (size < 24)
            return false;
        extent.Add(Read<LONG>(r + 8), Read<LONG>(r + 12));
        extent.Add(Read<LONG>(r + 16), Read<LONG>(r + 20));
        break;
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE:
        if (!AddRecordPoints<POINTL>(r, size, record->iType >= EMR_POLYPOLYLINE, extent))
            return false;
        break;
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIER16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
    case EMR_POLYPOLYGON16:
    case EMR_POLYPOLYLINE16:
        if (!AddRecordPoints<POINTS>(r, size, record->iType >= EMR_POLYPOLYLINE16, extent))
            return false;
        break;
    case EMR_LINETO:
        if (size < 16)
            return false;
        AddCurrentPosition(dc, extent);
        extent.Add(Read<LONG>(r + 8), Read<LONG>(r + 12));
        break;
    default:
        return false;
    }
    return extent.IsFar(dc);
}

// Windows metafile parameters are 16-bit words.
short Parameter(const METARECORD* record, uint64_t i)
{
    return (short)record->rdParm[i];
}

// n points of x, y words from parameter first on, within the record's words.
bool AddParameterPoints(const METARECORD* record, uint64_t words, uint64_t first, uint64_t n, ExtentCheck& extent)
{
    if (first > words || n > (words - first) / 2)
        return false;
    for (uint64_t i = 0; i < n; ++i)
        extent.Add(Parameter(record, first + 2 * i), Parameter(record, first + 2 * i + 1));
    return true;
}

bool IsFarWindowsShape(HDC dc, const METARECORD* record)
{
    const uint64_t words = record->rdSize - 3;
    ExtentCheck extent;
    // Where the box's four words start among the parameters.
    uint64_t box = 0;
    switch (record->rdFunction) {
    case META_ELLIPSE:
        box = 0;
        break;
    case META_ROUNDRECT:
        box = 2;
        break;
    case META_ARC:
    case META_PIE:
    case META_CHORD:
        box = 4;
        break;
    case META_POLYGON:
    case META_POLYLINE:
        return words >= 1 && AddParameterPoints(record, words, 1, (uint16_t)Parameter(record, 0), extent) &&
               extent.IsFar(dc);
    case META_POLYPOLYGON: {
        if (words < 1)
            return false;
        const uint64_t polygons = (uint16_t)Parameter(record, 0);
        if (polygons > words - 1)
            return false;
        uint64_t n = 0;
        for (uint64_t i = 0; i < polygons; ++i)
            n += (uint16_t)Parameter(record, 1 + i);
        return AddParameterPoints(record, words, 1 + polygons, n, extent) && extent.IsFar(dc);
    }
    case META_LINETO:
        if (words < 2)
            return false;
        AddCurrentPosition(dc, extent);
        extent.Add(Parameter(record, 1), Parameter(record, 0));
        return extent.IsFar(dc);
    default:
        return false;
    }
    if (words < box + 4)
        return false;
    extent.Add(Parameter(record, box + 3), Parameter(record, box + 2));
    extent.Add(Parameter(record, box + 1), Parameter(record, box));
    return extent.IsFar(dc);
}

// How many records, from the first, lie whole within the picture.
size_t SoundEnhancedRecords(HENHMETAFILE metafile)
{
    const UINT size = GetEnhMetaFileBits(metafile, 0, NULL);
    std::vector<BYTE> bits(size);
    if (size < sizeof(ENHMETAHEADER) || GetEnhMetaFileBits(metafile, size, bits.data()) != size)
        return 0;
    const uint64_t end = std::min<uint64_t>(size, Read<DWORD>(bits.data() + offsetof(ENHMETAHEADER, nBytes)));
    size_t count = 0;
    for (uint64_t at = 0; at < end; ++count) {
        if (end - at < 8)
            break;
        const uint64_t n = Read<DWORD>(bits.data() + at + 4);
        if (n < 8 || n % 4 || n > end - at)
            break;
        at += n;
    }
    return count;
}

// How many records, from the first after the header, lie whole within the picture before its end.
size_t SoundWindowsRecords(HMETAFILE metafile)
{
    const UINT size = GetMetaFileBitsEx(metafile, 0, NULL);
    std::vector<BYTE> bits(size);
    if (size < sizeof(METAHEADER) || GetMetaFileBitsEx(metafile, size, bits.data()) != size)
        return 0;
    const BYTE* b = bits.data();
    const uint64_t end = std::min<uint64_t>(size, 2 * (uint64_t)Read<DWORD>(b + offsetof(METAHEADER, mtSize)));
    size_t count = 0;
    for (uint64_t at = 2 * (uint64_t)Read<WORD>(b + offsetof(METAHEADER, mtHeaderSize)); at < end; ++count) {
        if (end - at < 6 || Read<WORD>(b + at + 4) == 0)
            break;
        const uint64_t n = 2 * (uint64_t)Read<DWORD>(b + at);
        if (n < 6 || n > end - at)
            break;
        at += n;
    }
    return count;
}

struct Play {
    size_t played;
    size_t sound;
};

int CALLBACK PlayEnhancedRecord(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int handles, LPARAM data)
{
    Play& p = *reinterpret_cast<Play*>(data);
    if (p.played++ >= p.sound)
        return FALSE;
    if (dc && IsFarEnhancedShape(dc, record))
        return TRUE;
    return PlayEnhMetaFileRecord(dc, table, record, (UINT)handles);
}

int CALLBACK PlayWindowsRecord(HDC dc, HANDLETABLE* table, METARECORD* record, int handles, LPARAM data)
{
    Play& p = *reinterpret_cast<Play*>(data);
    if (p.played++ >= p.sound)
        return FALSE;
    if (IsFarWindowsShape(dc, record))
        return TRUE;
    PlayMetaFileRecord(dc, table, record, (UINT)handles);
    return TRUE;
}

} // namespace

BOOL PlayEnhancedMetafile(HDC dc, HENHMETAFILE metafile, const RECT* target)
{
    if (!metafile)
        return FALSE;
    Play p = {0, SoundEnhancedRecords(metafile)};
    return EnumEnhMetaFile(dc, metafile, PlayEnhancedRecord, &p, target);
}

BOOL PlayWindowsMetafile(HDC dc, HMETAFILE metafile)
{
    if (!dc || !metafile)
        return FALSE;
    Play p = {0, SoundWindowsRecords(metafile)};
    // The pen, brush, palette and clip region are given back afterwards, as the system's player does.
    const HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN), brush = GetCurrentObject(dc, OBJ_BRUSH);
    const HPALETTE palette = (HPALETTE)GetCurrentObject(dc, OBJ_PAL);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    if (clip && GetClipRgn(dc, clip) != 1) {
        DeleteObject(clip);
        clip = NULL;
    }
    EnumMetaFile(dc, metafile, PlayWindowsRecord, (LPARAM)&p);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    SelectPalette(dc, palette, FALSE);
    ExtSelectClipRgn(dc, clip, RGN_COPY);
    if (clip)
        DeleteObject(clip);
    return TRUE;
}

} // namespace ima
