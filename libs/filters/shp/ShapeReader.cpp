// Reading the shapes and their identifiers.
#include "ShapeReader.h"

#include "ShapeFiles.h"

#include <cmath>
#include <windows.h>
#include <memory>

namespace {

struct ShapeDeleter
{
    void operator()(SHPObject* shape) const { SHPDestroyObject(shape); }
};

bool Finite(double v)
{
    return std::isfinite(v);
}

std::string Trimmed(const char* text)
{
    std::string s = text != NULL ? text : "";
    size_t a = s.find_first_not_of(' ');
    size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Part starts that begin at 0, rise strictly and stay below the vertex count.
bool PartsValid(const SHPObject* shape)
{
    if (shape->nVertices < 0 || shape->nParts < 0)
        return false;
    for (int i = 0; i < shape->nParts; i++) {
        int start = shape->panPartStart[i];
        int previous = i == 0 ? -1 : shape->panPartStart[i - 1];
        if ((i == 0 && start != 0) || start <= previous || start >= shape->nVertices)
            return false;
    }
    for (int i = 0; i < shape->nVertices; i++)
        if (!Finite(shape->padfX[i]) || !Finite(shape->padfY[i]))
            return false;
    return true;
}

int PartEnd(const SHPObject* shape, int part)
{
    return part + 1 < shape->nParts ? shape->panPartStart[part + 1] : shape->nVertices;
}

std::vector<tagGPOINT> Vertices(const SHPObject* shape, int from, int to)
{
    std::vector<tagGPOINT> points;
    points.reserve(to - from);
    for (int i = from; i < to; i++)
        points.push_back({ shape->padfX[i], shape->padfY[i] });
    return points;
}

// The main file's header: file code 9994 and the file length (16-bit words, big-endian), version
// 1000 and a shape type (little-endian); the length no longer than the file.
bool ShapeHeaderValid(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    unsigned char h[100];
    DWORD read = 0;
    LARGE_INTEGER size = {};
    bool ok = ReadFile(file, h, sizeof h, &read, NULL) && read == sizeof h && GetFileSizeEx(file, &size);
    CloseHandle(file);
    if (!ok)
        return false;
    auto big = [&](int at) { return (uint32_t)h[at] << 24 | (uint32_t)h[at + 1] << 16 | (uint32_t)h[at + 2] << 8 | h[at + 3]; };
    auto little = [&](int at) { return (uint32_t)h[at] | (uint32_t)h[at + 1] << 8 | (uint32_t)h[at + 2] << 16 | (uint32_t)h[at + 3] << 24; };
    static const uint32_t types[] = { SHPT_NULL, SHPT_POINT, SHPT_ARC, SHPT_POLYGON, SHPT_MULTIPOINT,
                                      SHPT_POINTZ, SHPT_ARCZ, SHPT_POLYGONZ, SHPT_MULTIPOINTZ,
                                      SHPT_POINTM, SHPT_ARCM, SHPT_POLYGONM, SHPT_MULTIPOINTM, SHPT_MULTIPATCH };
    bool known = false;
    for (uint32_t t : types)
        known |= little(32) == t;
    return big(0) == 9994 && little(28) == 1000 && known && (uint64_t)big(24) * 2 <= (uint64_t)size.QuadPart;
}

} // namespace

CShapeSource::CShapeSource() : m_shp(NULL), m_dbf(NULL), m_count(0)
{
}

CShapeSource::~CShapeSource()
{
    if (m_shp != NULL)
        SHPClose(m_shp);
    if (m_dbf != NULL)
        DBFClose(m_dbf);
}

int CShapeSource::Open(const char* path)
{
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return ZVI_RESULT_FAILED;
    if (!ShapeHeaderValid(path))
        return ZVI_RESULT_BAD_FORMAT;
    m_shp = SHPOpenLL(path, "rb", Win32ShapeHooks());
    if (m_shp == NULL)
        return ZVI_RESULT_BAD_FORMAT;
    int type = 0;
    double low[4], high[4];
    SHPGetInfo(m_shp, &m_count, &type, low, high);
    if (m_count < 0)
        return ZVI_RESULT_BAD_FORMAT;
    std::string dbf = path;
    size_t dot = dbf.find_last_of(".\\/:");
    if (dot != std::string::npos && dbf[dot] == '.')
        dbf.resize(dot);
    dbf += ".dbf";
    if (GetFileAttributesA(dbf.c_str()) == INVALID_FILE_ATTRIBUTES)
        return ZVI_RESULT_OK;
    m_dbf = DBFOpenLL(dbf.c_str(), "rb", Win32ShapeHooks());
    if (m_dbf == NULL || DBFGetRecordCount(m_dbf) < m_count)
        return ZVI_RESULT_BAD_FORMAT;
    for (int i = 0; i < DBFGetFieldCount(m_dbf); i++) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = "";
        int width = 0, decimals = 0;
        DBFFieldType type = DBFGetFieldInfo(m_dbf, i, name, &width, &decimals);
        m_fieldNames.push_back(name);
        m_textFields.push_back(type == FTString);
    }
    return ZVI_RESULT_OK;
}

ShapeIdFields CShapeSource::DefaultIdFields() const
{
    ShapeIdFields ids;
    for (size_t i = 0; i < m_textFields.size() && ids.pid < 0; i++)
        if (m_textFields[i])
            ids.pid = (int)i;
    return ids;
}

bool CShapeSource::ReadId(int index, int field, std::string& text)
{
    text.clear();
    if (field < 0 || m_dbf == NULL)
        return true;
    if (field >= (int)m_fieldNames.size())
        return false;
    const char* value = DBFReadStringAttribute(m_dbf, index, field);
    if (value == NULL)
        return false;
    text = BoundedId(Trimmed(value));
    return true;
}

bool CShapeSource::ReadShape(int index, const ShapeIdFields& ids, std::vector<BoundaryObject>& objects)
{
    std::unique_ptr<SHPObject, ShapeDeleter> shape(SHPReadObject(m_shp, index));
    if (!shape || !PartsValid(shape.get()))
        return false;
    BoundaryObject base;
    base.filePosition = m_shp->panRecOffset != NULL ? m_shp->panRecOffset[index] : 0;
    if (!ReadId(index, ids.pid, base.pid) || !ReadId(index, ids.sid, base.sid))
        return false;
    base.attributeFlags = (ids.pid >= 0 && m_dbf ? ZVI_ATTR_PID : 0) | (ids.sid >= 0 && m_dbf ? ZVI_ATTR_SID : 0);
    const SHPObject* s = shape.get();
    switch (s->nSHPType) {
    case SHPT_POLYGON:
    case SHPT_POLYGONZ:
    case SHPT_POLYGONM: {
        if (s->nVertices == 0)
            return true;
        BoundaryObject area = base;
        area.type = ZVI_REC_AREA;
        int parts = s->nParts > 0 ? s->nParts : 1;
        for (int p = 0; p < parts; p++) {
            int from = s->nParts > 0 ? s->panPartStart[p] : 0, to = s->nParts > 0 ? PartEnd(s, p) : s->nVertices;
            area.partCounts.push_back(to - from);
        }
        area.points = Vertices(s, 0, s->nVertices);
        objects.push_back(std::move(area));
        return true;
    }
    case SHPT_ARC:
    case SHPT_ARCZ:
    case SHPT_ARCM: {
        int parts = s->nParts > 0 ? s->nParts : (s->nVertices > 0 ? 1 : 0);
        for (int p = 0; p < parts; p++) {
            BoundaryObject curve = base;
            curve.type = ZVI_REC_CURVE;
            curve.points = s->nParts > 0 ? Vertices(s, s->panPartStart[p], PartEnd(s, p)) : Vertices(s, 0, s->nVertices);
            objects.push_back(std::move(curve));
        }
        return true;
    }
    case SHPT_POINT:
    case SHPT_POINTZ:
    case SHPT_POINTM:
    case SHPT_MULTIPOINT:
    case SHPT_MULTIPOINTZ:
    case SHPT_MULTIPOINTM:
        for (int i = 0; i < s->nVertices; i++) {
            BoundaryObject point = base;
            point.type = ZVI_REC_POINT;
            point.points = Vertices(s, i, i + 1);
            objects.push_back(std::move(point));
        }
        return true;
    }
    // Null shapes and multipatches carry nothing the map can show.
    return true;
}

int CShapeSource::ReadAll(const ShapeIdFields& ids, BoundaryFile& file)
{
    file = BoundaryFile();
    for (int i = 0; i < m_count; i++)
        if (!ReadShape(i, ids, file.objects))
            return ZVI_RESULT_BAD_FORMAT;
    // From the shapes themselves: a damaged header cannot misplace them.
    for (const BoundaryObject& o : file.objects)
        ExtendExtents(file.header, o.points);
    return ZVI_RESULT_OK;
}
