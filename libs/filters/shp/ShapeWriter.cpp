// Shapefile sets written from an export request.
#include "ShapeWriter.h"

#include "ShapeFiles.h"
#include "libs/filters/common/ExportFiles.h"
#include "libs/filters/common/ExportedObjects.h"
#include "libs/zvdbf/DbfFieldPlan.h"
#include "libs/zvproj/PrjWkt.h"

#include <shapefil.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace {

// Splits an export request by geometry into up to three shapefile sets, since a shapefile holds a
// single shape type. The sets and field names are planned first, then each needed set is created
// under a temporary stem with its tables and projection. Objects are then written in request
// order, each to the set of its kind. Closing the sets flushes them, the shared write error state
// is checked, and only then are the files committed.
const int kShapeTypes[3] = { SHPT_POLYGON, SHPT_ARC, SHPT_POINT };
// All three arrays are indexed by kind, 0 areas, 1 curves and 2 points, so their order must match.
const int32_t kRecordTypes[3] = { ZVI_REC_AREA, ZVI_REC_CURVE, ZVI_REC_POINT };
const char* const kSuffixes[3] = { "_areas", "_curves", "_points" };

// Gives -1 for a null record or another type, which callers skip.
int KindOf(const ImportRecord* record)
{
    for (int k = 0; k < 3; k++)
        if (record != NULL && record->type == kRecordTypes[k])
            return k;
    return -1;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = (char)toupper((unsigned char)c);
    return text;
}

// An identifier field's width: its longest text, at least 1.
int IdWidth(const ExportRequest& request, int kind, bool sid)
{
    size_t width = 1;
    for (uint32_t i = 0; i < request.objectCount; i++) {
        const ImportRecord* r = request.objects[i].record;
        if (KindOf(r) == kind) {
            const ImportIdentified* id = (const ImportIdentified*)r;
            // strnlen stops at ZVI_ID_SIZE, so an identifier that fills its array without a NUL is
            // still measured.
            width = std::max(width, strnlen(sid ? id->sid : id->pid, ZVI_ID_SIZE));
        }
    }
    return (int)width;
}

// One open .shp and .dbf pair of a single kind. Create must succeed before Write; Close may be
// called repeatedly, and the destructor calls it too.
class CShapeSet
{
public:
    explicit CShapeSet(SAHooks* hooks) : m_shp(NULL), m_dbf(NULL), m_hooks(hooks) {}
    ~CShapeSet() { Close(); }

    bool Create(const std::string& stem, int kind, const ExportRequest& request,
                const std::vector<std::string>& names);
    bool Write(const ExportObject& object, int row);
    bool Close();

private:
    bool WriteShape(const ImportRecord* record, int kind);
    bool WriteRow(const ExportObject& object, int row);

    SHPHandle m_shp;
    DBFHandle m_dbf;
    SAHooks* m_hooks;
    int m_kind = 0;
    // Not owned; the request must outlive the writing, as WriteRow reads its column count.
    const ExportRequest* m_request = NULL;
    // Kept between objects so that their storage is reused.
    std::vector<double> m_x, m_y;
    std::vector<int> m_starts;
    std::vector<DbfField> m_fields; // of the linked columns
};

bool CShapeSet::Create(const std::string& stem, int kind, const ExportRequest& request,
                       const std::vector<std::string>& names)
{
    m_kind = kind;
    m_request = &request;
    m_shp = SHPCreateLL((stem + ".shp").c_str(), kShapeTypes[kind], m_hooks);
    m_dbf = DBFCreateLL((stem + ".dbf").c_str(), NULL, m_hooks);
    // If only one of the two was created, Close still releases it.
    if (m_shp == NULL || m_dbf == NULL)
        return false;
    // PID must be field 0 and SID field 1, because WriteRow addresses them by number and puts
    // linked column c in field c + 2.
    if (DBFAddField(m_dbf, names[0].c_str(), FTString, IdWidth(request, kind, false), 0) < 0 ||
        DBFAddField(m_dbf, names[1].c_str(), FTString, IdWidth(request, kind, true), 0) < 0)
        return false;
    m_fields.resize(request.columnCount);
    for (uint32_t c = 0; c < request.columnCount; c++) {
        const ExportColumn& column = request.columns[c];
        DbfField& field = m_fields[c];
        // A type other than N, F or D becomes text, and only N and F keep decimals.
        field.type = column.type == 'N' || column.type == 'F' || column.type == 'D' ? column.type : 'C';
        field.width = column.width;
        field.decimals = field.type == 'N' || field.type == 'F' ? column.decimals : 0;
        if (AddDbfField(m_dbf, names[c + 2].c_str(), field) < 0)
            return false;
    }
    return true;
}

bool CShapeSet::WriteShape(const ImportRecord* record, int kind)
{
    const tagGPOINT* points;
    const int32_t* parts;
    size_t pointCount, partCount;
    if (!ExportedGeometry(record, points, pointCount, parts, partCount) || pointCount == 0)
        return true;
    m_x.resize(pointCount);
    m_y.resize(pointCount);
    for (size_t i = 0; i < pointCount; i++) {
        m_x[i] = points[i].x;
        m_y[i] = points[i].y;
    }
    SHPObject* shape;
    if (kind == 0) {
        m_starts.resize(partCount);
        int start = 0;
        for (size_t p = 0; p < partCount; p++) {
            // Turns part counts into start indexes: counts 5 and 4 give starts 0 and 5.
            m_starts[p] = start;
            start += parts[p];
        }
        shape = SHPCreateObject(SHPT_POLYGON, -1, (int)partCount, m_starts.data(), NULL, (int)pointCount, m_x.data(),
                                m_y.data(), NULL, NULL);
        // Outer rings clockwise, islands and lakes inside them counter-clockwise.
        if (shape != NULL)
            SHPRewindObject(m_shp, shape);
    } else {
        shape = SHPCreateSimpleObject(kShapeTypes[kind], kind == 2 ? 1 : (int)pointCount, m_x.data(), m_y.data(),
                                      NULL);
    }
    if (shape == NULL)
        return false;
    // Index -1 appends the shape at the end of the file.
    const int written = SHPWriteObject(m_shp, -1, shape);
    SHPDestroyObject(shape);
    return written >= 0;
}

bool CShapeSet::WriteRow(const ExportObject& object, int row)
{
    const ImportIdentified* id = (const ImportIdentified*)object.record;
    const std::string pid(id->pid, strnlen(id->pid, ZVI_ID_SIZE)), sid(id->sid, strnlen(id->sid, ZVI_ID_SIZE));
    bool ok = DBFWriteStringAttribute(m_dbf, row, 0, pid.c_str()) && DBFWriteStringAttribute(m_dbf, row, 1, sid.c_str());
    for (uint32_t c = 0; c < m_request->columnCount && ok; c++) {
        const ExportValue* v = object.values != NULL ? &object.values[c] : NULL;
        const int field = (int)c + 2;
        const DbfField& plan = m_fields[c];
        const bool number = plan.type == 'N' || plan.type == 'F';
        // A value is written only when its kind fits the field, numbers to N or F and text to the
        // others; a mismatch or a missing value becomes a NULL attribute.
        if (v != NULL && v->kind == ZVX_VALUE_NUMBER && number)
            ok = WriteDbfNumber(m_dbf, row, field, plan, v->number);
        else if (v != NULL && v->kind == ZVX_VALUE_TEXT && v->text != NULL && !number)
            ok = WriteDbfText(m_dbf, row, field, plan, v->text);
        else
            ok = DBFWriteNULLAttribute(m_dbf, row, field) != 0;
    }
    return ok;
}

bool CShapeSet::Write(const ExportObject& object, int row)
{
    return WriteShape(object.record, m_kind) && WriteRow(object, row);
}

bool CShapeSet::Close()
{
    // Both write out what they hold on closing.
    if (m_shp != NULL)
        SHPClose(m_shp);
    if (m_dbf != NULL)
        DBFClose(m_dbf);
    // Cleared so that the destructor's Close does not close the handles again.
    m_shp = NULL;
    m_dbf = NULL;
    return true;
}

// The map's projection beside the set; none when the map has none or the text cannot describe it.
// The system's error code in *error when it cannot be written.
bool WriteProjectionFile(const ExportRequest& request, const std::string& stem, uint32_t* error)
{
    *error = 0;
    const ImportHeaderRecord* h = request.header;
    std::string wkt;
    // Every bit of ZVI_HDR_PROJECTION must be set; without the datum flag, datum type 0 is passed.
    if (h == NULL || (h->headerFlags & ZVI_HDR_PROJECTION) != ZVI_HDR_PROJECTION ||
        !ZVProj::WritePrjWkt(h->projection, (h->headerFlags & ZVI_HDR_DATUM) ? h->datumType : 0, wkt))
        return true;
    return WriteFileBytes(stem + ".prj", std::vector<uint8_t>(wkt.begin(), wkt.end()), NULL, error) == ZVI_RESULT_OK;
}

} // namespace

// The result holds PID, SID and then one name per column, the order in which Create adds the
// fields.
std::vector<std::string> ShapeFieldNames(const ExportColumn* columns, size_t count)
{
    std::vector<std::string> names = { "PID", "SID" };
    std::set<std::string> used = { "PID", "SID" };
    for (size_t c = 0; c < count; c++) {
        std::string name;
        // Each byte that is not a letter or digit becomes an underscore, so "Area (km2)" gives
        // "Area__km2_".
        for (const char* p = columns[c].title; *p && name.size() < XBASE_FLDNAME_LEN_WRITE; p++)
            name += isalnum((unsigned char)*p) ? *p : '_';
        if (name.empty())
            name = "FIELD" + IntegerText((long long)c + 1);
        std::string unique = name;
        // Names are compared without case, and PID and SID are already taken, so a column titled
        // "pid" becomes "pid1".
        for (int n = 1; used.count(Upper(unique)); n++) {
            const std::string suffix = IntegerText(n);
            // The name is shortened to make room for the number: a second "POPULATION" becomes
            // "POPULATIO1", within the ten characters allowed.
            unique = name.substr(0, XBASE_FLDNAME_LEN_WRITE - suffix.size()) + suffix;
        }
        used.insert(Upper(unique));
        names.push_back(unique);
    }
    return names;
}

// Stems of absent kinds stay empty. The first kind present takes the plain stem and later ones a
// suffix: curves and points exported to roads give roads and roads_points.
ShapeFileSets PlanShapeFileSets(const ExportRequest& request)
{
    bool present[3] = {};
    for (uint32_t i = 0; i < request.objectCount; i++) {
        const int kind = KindOf(request.objects[i].record);
        if (kind >= 0)
            present[kind] = true;
    }
    ShapeFileSets sets;
    const std::string stem = PathStem(request.path);
    bool first = true;
    for (int k = 0; k < 3; k++)
        if (present[k]) {
            sets.stems[k] = first ? stem : stem + kSuffixes[k];
            first = false;
        }
    return sets;
}

int ExportShapeFiles(ExportRequest* request)
{
    const ShapeFileSets plan = PlanShapeFileSets(*request);
    const std::vector<std::string> names = ShapeFieldNames(request->columns, request->columnCount);
    CExportReporter reporter(request, "Writing shapes");
    CExportFiles files(request);
    SAHooks* hooks = Win32ShapeWriteHooks();
    // Declared after files, so on an early return the sets are destroyed, and their handles
    // closed, first.
    CShapeSet sets[3] = { CShapeSet(hooks), CShapeSet(hooks), CShapeSet(hooks) };
    int rows[3] = {};
    for (int k = 0; k < 3; k++) {
        if (plan.stems[k].empty())
            continue;
        std::string temporary;
        if (!files.AddSet(plan.stems[k], { ".shp", ".shx", ".dbf", ".prj" }, temporary))
            return ZVI_RESULT_FAILED;
        uint32_t error;
        // Data goes to the temporary stem, while errors name the planned file.
        if (!sets[k].Create(temporary, k, *request, names))
            return files.Failed(ShapeWriteError(), plan.stems[k] + ".shp");
        if (!WriteProjectionFile(*request, temporary, &error))
            return files.Failed(error, plan.stems[k] + ".prj");
    }
    for (uint32_t i = 0; i < request->objectCount; i++) {
        const int kind = KindOf(request->objects[i].record);
        if (kind < 0)
            continue;
        // Rows count separately for each kind: an area, a curve and an area get rows 0, 0 and 1.
        if (!sets[kind].Write(request->objects[i], rows[kind]++))
            return files.Failed(ShapeWriteError(), plan.stems[kind] + ".shp");
        if (!reporter.Progress((double)(i + 1) / request->objectCount, 0))
            return ZVI_RESULT_STOPPED;
    }
    // Closing writes out buffered data, so it must come before the error check and the commit, or
    // a late write failure would be missed.
    for (CShapeSet& set : sets)
        set.Close();
    if (ShapeWritesFailed())
        return files.Failed(ShapeWriteError());
    return files.Commit() ? ZVI_RESULT_OK : ZVI_RESULT_FAILED;
}
