// Reading the shapes and their identifiers.
#include "ShapeReader.h"

#include "ShapeFiles.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <functional>
#include <windows.h>
#include <memory>
#include <string_view>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ShapeDeleter
{
    void operator()(SHPObject* shape) const { SHPDestroyObject(shape); }
};

bool Finite(double v)
{
    return std::isfinite(v);
}

// Part starts that begin at 0, rise strictly and stay below the vertex count. The vertices must
// be finite too: AppendVertices checks those it appends, AllFinite those of other shapes.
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
    return true;
}

bool AllFinite(const SHPObject* shape)
{
    for (int i = 0; i < shape->nVertices; i++)
        if (!Finite(shape->padfX[i]) || !Finite(shape->padfY[i]))
            return false;
    return true;
}

int PartEnd(const SHPObject* shape, int part)
{
    return part + 1 < shape->nParts ? shape->panPartStart[part + 1] : shape->nVertices;
}

// std::fmin and std::fmax for finite values, without their call for every vertex: only a tie
// (where the sign of a zero may differ) is left to them.
double Lesser(double a, double b)
{
    return a < b ? a : b < a ? b : std::fmin(a, b);
}

double Greater(double a, double b)
{
    return a > b ? a : b > a ? b : std::fmax(a, b);
}

// The shape's vertices from..to appended to the file's points, taking them into the extents, in
// one pass that also checks them; false when one is not finite (the file is then rejected).
bool AppendVertices(const SHPObject* shape, int from, int to, ShapeFile& file)
{
    if (from >= to)
        return true;
    BoundaryHeader& h = file.header;
    const double* xs = shape->padfX;
    const double* ys = shape->padfY;
    if (!h.hasExtents) {
        h.extents[0] = h.extents[2] = xs[from];
        h.extents[1] = h.extents[3] = ys[from];
        h.hasExtents = true;
    }
    double left = h.extents[0], top = h.extents[1], right = h.extents[2], bottom = h.extents[3];
    const size_t at = file.points.size();
    file.points.resize(at + (size_t)(to - from));
    tagGPOINT* out = file.points.data() + at;
    // Points as (x, y) pairs: the least x and y and the greatest, kept for the even and the odd
    // vertices apart. Without NaNs (which fail the check) a least or greatest value is the same
    // whichever order finds it, but for the sign of a zero, which is looked at again below.
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
    const __m128d largest = _mm_set1_pd(DBL_MAX);
    __m128d least[2], greatest[2];
    least[0] = least[1] = _mm_set_pd(bottom, left);
    greatest[0] = greatest[1] = _mm_set_pd(top, right);
    __m128d finite = _mm_castsi128_pd(_mm_set1_epi32(-1));
    int i = from;
    for (; i + 1 < to; i += 2) {
        const __m128d x = _mm_loadu_pd(xs + i), y = _mm_loadu_pd(ys + i);
        finite = _mm_and_pd(finite, _mm_cmple_pd(_mm_and_pd(x, magnitude), largest));
        finite = _mm_and_pd(finite, _mm_cmple_pd(_mm_and_pd(y, magnitude), largest));
        const __m128d even = _mm_unpacklo_pd(x, y), odd = _mm_unpackhi_pd(x, y);
        _mm_storeu_pd(&out[i - from].x, even);
        _mm_storeu_pd(&out[i + 1 - from].x, odd);
        least[0] = _mm_min_pd(even, least[0]);
        greatest[0] = _mm_max_pd(even, greatest[0]);
        least[1] = _mm_min_pd(odd, least[1]);
        greatest[1] = _mm_max_pd(odd, greatest[1]);
    }
    if (i < to) {
        const __m128d p = _mm_set_pd(ys[i], xs[i]);
        finite = _mm_and_pd(finite, _mm_cmple_pd(_mm_and_pd(p, magnitude), largest));
        _mm_storeu_pd(&out[i - from].x, p);
        least[0] = _mm_min_pd(p, least[0]);
        greatest[0] = _mm_max_pd(p, greatest[0]);
    }
    if (_mm_movemask_pd(finite) != 3)
        return false;
    const __m128d low = _mm_min_pd(least[0], least[1]), high = _mm_max_pd(greatest[0], greatest[1]);
    left = _mm_cvtsd_f64(low);
    bottom = _mm_cvtsd_f64(_mm_unpackhi_pd(low, low));
    right = _mm_cvtsd_f64(high);
    top = _mm_cvtsd_f64(_mm_unpackhi_pd(high, high));
    // The plain comparisons differ from Lesser and Greater only where a zero meets a zero.
    if (left == 0 || right == 0 || top == 0 || bottom == 0) {
        left = h.extents[0], top = h.extents[1], right = h.extents[2], bottom = h.extents[3];
        for (int i = from; i < to; i++) {
            left = Lesser(left, xs[i]);
            right = Greater(right, xs[i]);
            top = Greater(top, ys[i]);
            bottom = Lesser(bottom, ys[i]);
        }
    }
    h.extents[0] = left;
    h.extents[1] = top;
    h.extents[2] = right;
    h.extents[3] = bottom;
    return true;
}

bool Exists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// The main file's header: file code 9994 and the file length (16-bit words, big-endian), version
// 1000 and a shape type (little-endian); the length no longer than the file. ZVI_RESULT_FAILED
// when the file is not there, ZVI_RESULT_BAD_FORMAT when it cannot be read or is not valid.
int CheckShapeHeader(const char* path)
{
    const int fd = OpenHostFileToRead(path);
    if (fd < 0)
        return Exists(path) ? ZVI_RESULT_BAD_FORMAT : ZVI_RESULT_FAILED;
    unsigned char h[100];
    struct stat st;
    ssize_t got;
    do
        got = pread(fd, h, sizeof h, 0);
    while (got < 0 && errno == EINTR);
    const bool ok = got == (ssize_t)sizeof h && fstat(fd, &st) == 0;
    close(fd);
    if (!ok)
        return ZVI_RESULT_BAD_FORMAT;
    auto big = [&](int at) { return (uint32_t)h[at] << 24 | (uint32_t)h[at + 1] << 16 | (uint32_t)h[at + 2] << 8 | h[at + 3]; };
    auto little = [&](int at) { return (uint32_t)h[at] | (uint32_t)h[at + 1] << 8 | (uint32_t)h[at + 2] << 16 | (uint32_t)h[at + 3] << 24; };
    static const uint32_t types[] = { SHPT_NULL, SHPT_POINT, SHPT_ARC, SHPT_POLYGON, SHPT_MULTIPOINT,
                                      SHPT_POINTZ, SHPT_ARCZ, SHPT_POLYGONZ, SHPT_MULTIPOINTZ,
                                      SHPT_POINTM, SHPT_ARCM, SHPT_POLYGONM, SHPT_MULTIPOINTM, SHPT_MULTIPATCH };
    bool known = false;
    for (uint32_t t : types)
        known |= little(32) == t;
    const bool valid = big(0) == 9994 && little(28) == 1000 && known && (uint64_t)big(24) * 2 <= (uint64_t)st.st_size;
    return valid ? ZVI_RESULT_OK : ZVI_RESULT_BAD_FORMAT;
}

} // namespace

CShapeSource::CShapeSource() : m_shp(NULL), m_count(0)
{
}

CShapeSource::~CShapeSource()
{
    if (m_shp != NULL)
        SHPClose(m_shp);
}

int CShapeSource::Open(const char* path)
{
    const int header = CheckShapeHeader(path);
    if (header != ZVI_RESULT_OK)
        return header;
    m_shp = SHPOpenLL(path, "rb", ShapeReadHooks());
    if (m_shp == NULL)
        return ZVI_RESULT_BAD_FORMAT;
    // Each shape is read into the handle's own buffers, which the next read reuses.
    SHPSetFastModeReadObject(m_shp, TRUE);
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
    const DbfTable::OpenResult opened = m_table.Open(dbf.c_str(), ShapeReadHooks());
    // Without a .dbf the shapes have no identifiers.
    if (opened == DbfTable::DBF_MISSING && !Exists(dbf.c_str()))
        return ZVI_RESULT_OK;
    // A .dbf cut short is damage even when no field is asked for: the shapes would lose their ids.
    if (opened != DbfTable::DBF_OPENED || m_table.Overstated() || m_table.RecordCount() < m_count)
        return ZVI_RESULT_BAD_FORMAT;
    for (int i = 0; i < m_table.FieldCount(); i++) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = "";
        int width = 0, decimals = 0;
        DBFFieldType type = DBFGetFieldInfo(m_table.Handle(), i, name, &width, &decimals);
        m_fieldNames.push_back(name);
        m_textFields.push_back(type == FTString);
        m_integerFields.push_back(type == FTInteger || (type == FTDouble && decimals == 0));
        m_decimalFields.push_back(type == FTDouble && decimals > 0);
    }
    return ZVI_RESULT_OK;
}

bool CShapeSource::UniqueField(int field)
{
    m_column.Clear();
    if (m_count <= 0)
        return false;
    for (int i = 0; i < m_count; i++) {
        uint8_t length = 0;
        if (!ReadId(i, field, m_column.text, length) || length == 0)
            return false;
        m_column.ends.push_back((uint32_t)m_column.text.size());
    }
    // PIDs link without regard to case.
    std::string lower = m_column.text;
    for (char& c : lower)
        c = (char)tolower((unsigned char)c);
    // A table of at least twice as many slots as values, each empty (0) or a value's index + 1.
    size_t slots = 2;
    while (slots < 2 * (size_t)m_count)
        slots *= 2;
    std::vector<uint32_t> table(slots, 0);
    const std::hash<std::string_view> hash;
    auto value = [&](int i) {
        const uint32_t from = i == 0 ? 0 : m_column.ends[i - 1];
        return std::string_view(lower.data() + from, m_column.ends[i] - from);
    };
    for (int i = 0; i < m_count; i++) {
        const std::string_view v = value(i);
        size_t at = hash(v) & (slots - 1);
        for (; table[at] != 0; at = (at + 1) & (slots - 1))
            if (value((int)table[at] - 1) == v)
                return false;
        table[at] = (uint32_t)i + 1;
    }
    m_column.field = field;
    return true;
}

void CShapeSource::IdColumn::Clear()
{
    field = -1;
    text.clear();
    ends.clear();
}

ShapeIdFields CShapeSource::DefaultIdFields()
{
    ShapeIdFields ids;
    for (size_t i = 0; i < m_textFields.size() && ids.pid < 0; i++)
        if ((m_textFields[i] || m_integerFields[i]) && UniqueField((int)i))
            ids.pid = (int)i;
    if (ids.pid < 0)
        m_column.Clear();
    for (size_t i = 0; i < m_textFields.size() && ids.pid < 0; i++)
        if (m_textFields[i])
            ids.pid = (int)i;
    return ids;
}

bool CShapeSource::ReadId(int index, int field, std::string& ids, uint8_t& length) const
{
    length = 0;
    if (field < 0 || m_table.Handle() == NULL)
        return true;
    if (field >= (int)m_fieldNames.size())
        return false;
    const char* value = DBFReadStringAttribute(m_table.Handle(), index, field);
    if (value == NULL)
        return false;
    const char* end = value + strlen(value);
    while (*value == ' ')
        value++;
    while (end > value && end[-1] == ' ')
        end--;
    // A number with decimals is named as the worksheet shows it: 19.000000000000000 as 19, 2.50 as 2.5.
    if (m_decimalFields[field] && std::find(value, end, '.') != end &&
        std::find_if(value, end, [](char c) { return c == 'e' || c == 'E'; }) == end) {
        while (end[-1] == '0')
            end--;
        if (end[-1] == '.')
            end--;
    }
    const size_t n = std::min<size_t>(end - value, ZVI_ID_SIZE - 1);
    ids.append(value, n);
    length = (uint8_t)n;
    return true;
}

bool CShapeSource::ReadShape(int index, const ShapeIdFields& ids, ShapeFile& file)
{
    std::unique_ptr<SHPObject, ShapeDeleter> shape(SHPReadObject(m_shp, index));
    if (!shape || !PartsValid(shape.get()))
        return false;
    ShapeObject base = {};
    base.filePosition = m_shp->panRecOffset != NULL ? m_shp->panRecOffset[index] : 0;
    base.ids = file.ids.size();
    if (ids.pid >= 0 && ids.pid == m_column.field && m_table.Handle() != NULL) {
        // The column read when the field was found unique.
        const uint32_t from = index == 0 ? 0 : m_column.ends[index - 1];
        file.ids.append(m_column.text, from, m_column.ends[index] - from);
        base.pidLength = (uint8_t)(m_column.ends[index] - from);
    } else if (!ReadId(index, ids.pid, file.ids, base.pidLength)) {
        return false;
    }
    file.ids += '\0';
    if (!ReadId(index, ids.sid, file.ids, base.sidLength))
        return false;
    file.ids += '\0';
    base.attributeFlags = (ids.pid >= 0 && m_table.Handle() ? ZVI_ATTR_PID : 0) | (ids.sid >= 0 && m_table.Handle() ? ZVI_ATTR_SID : 0);
    const SHPObject* s = shape.get();
    switch (s->nSHPType) {
    case SHPT_POLYGON:
    case SHPT_POLYGONZ:
    case SHPT_POLYGONM: {
        if (s->nVertices == 0)
            return true;
        ShapeObject area = base;
        area.type = ZVI_REC_AREA;
        area.firstPart = file.partCounts.size();
        int parts = s->nParts > 0 ? s->nParts : 1;
        for (int p = 0; p < parts; p++) {
            int from = s->nParts > 0 ? s->panPartStart[p] : 0, to = s->nParts > 0 ? PartEnd(s, p) : s->nVertices;
            file.partCounts.push_back(to - from);
        }
        area.partCount = (uint32_t)parts;
        area.firstPoint = file.points.size();
        area.pointCount = (uint32_t)s->nVertices;
        if (!AppendVertices(s, 0, s->nVertices, file))
            return false;
        file.objects.push_back(area);
        return true;
    }
    case SHPT_ARC:
    case SHPT_ARCZ:
    case SHPT_ARCM: {
        int parts = s->nParts > 0 ? s->nParts : (s->nVertices > 0 ? 1 : 0);
        for (int p = 0; p < parts; p++) {
            ShapeObject curve = base;
            curve.type = ZVI_REC_CURVE;
            const int from = s->nParts > 0 ? s->panPartStart[p] : 0, to = s->nParts > 0 ? PartEnd(s, p) : s->nVertices;
            curve.firstPoint = file.points.size();
            curve.pointCount = (uint32_t)(to - from);
            if (!AppendVertices(s, from, to, file))
                return false;
            file.objects.push_back(curve);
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
            ShapeObject point = base;
            point.type = ZVI_REC_POINT;
            point.firstPoint = file.points.size();
            point.pointCount = 1;
            if (!AppendVertices(s, i, i + 1, file))
                return false;
            file.objects.push_back(point);
        }
        return true;
    }
    // Null shapes and multipatches carry nothing the map can show.
    return AllFinite(s);
}

int CShapeSource::ReadAll(const ShapeIdFields& ids, ShapeFile& file)
{
    file = ShapeFile();
    // A vertex takes 16 bytes of the main file, whose length the header gave and Open checked.
    file.points.reserve(m_shp->nFileSize / 16);
    file.objects.reserve(m_count);
    file.partCounts.reserve(m_count);
    for (int i = 0; i < m_count; i++)
        if (!ReadShape(i, ids, file))
            return ZVI_RESULT_BAD_FORMAT;
    return ZVI_RESULT_OK;
}

BoundaryObjectView ShapeFile::View(const ShapeObject& object) const
{
    static const ImportLineAttr noLine = {};
    static const ImportFillAttr noFill = {};
    const char* pid = ids.data() + object.ids;
    return BoundaryObjectView{ object.type, object.filePosition, object.attributeFlags, pid, object.pidLength,
                               pid + object.pidLength + 1, object.sidLength, &noLine, &noFill,
                               partCounts.data() + object.firstPart, object.partCount,
                               points.data() + object.firstPoint, object.pointCount };
}

int DeliverShapeFile(const ShapeFile& file, ImportRequest* request)
{
    CRecordSink sink(request);
    if (sink.Header(file.header)) {
        const size_t n = file.objects.size();
        for (size_t i = 0; i < n; i++)
            if (!sink.Object(file.View(file.objects[i]), (double)i / (double)n))
                break;
        sink.Finish();
    }
    return sink.Result();
}
