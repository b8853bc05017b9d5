// Gathering a layer's boundaries for an export.
#include "ExportObjects.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/objects/mapobj.h"
#include "core/objects/point.h"
#include "document/DisplayList.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "libs/zviload/ExportTable.h"
#include <cmath>
#include <cstring>

namespace {

// Turns the areas, curves and points of a layer's list into the records an export filter reads,
// passing over other kinds and objects without vertices. Gather goes through the objects twice:
// first to pick them and count their vertices and parts, then to fill one record for each. The
// header comes last, because its extents are taken from the converted vertices. FillRequest hands
// out pointers into the data held here, so the object must outlive the request.
bool IsExported(DisplayObject* object, BOOL selectedOnly)
{
    const int type = object->GetTypeCode();
    return (type == DO_AREA || type == DO_CURVE || type == DO_POINT) && object->GetVertexCount() > 0 &&
           (!selectedOnly || object->IsSelected());
}

// The label is taken to be a DL_Text. A text longer than the field is cut to ZVI_ID_SIZE - 1
// characters and still ends with a NUL.
void CopyId(char (&field)[ZVI_ID_SIZE], DisplayObject* label)
{
    const CString& text = ((DL_Text*)label)->m_text;
    lstrcpynA(field, text, ZVI_ID_SIZE);
}

// Slots 0 and 2 take the smallest and largest x, slots 1 and 3 the largest and smallest y: the
// points (2, 5) and (4, 1) give 2, 5, 4, 1. With no points, both the extents and the flag stay as
// they were.
void Extend(double (&extents)[4], bool& any, const tagGPOINT* points, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        const tagGPOINT& p = points[i];
        if (!any) {
            extents[0] = extents[2] = p.x;
            extents[1] = extents[3] = p.y;
            any = true;
            continue;
        }
        extents[0] = std::fmin(extents[0], p.x);
        extents[2] = std::fmax(extents[2], p.x);
        extents[1] = std::fmax(extents[1], p.y);
        extents[3] = std::fmin(extents[3], p.y);
    }
}

} // namespace

CExportObjects::CExportObjects() : m_header()
{
}

size_t CExportObjects::Gather(CPlotDoc* doc, DisplayList* list, BOOL selectedOnly)
{
    m_sources.clear();
    size_t vertices = 0, parts = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!IsExported(object, selectedOnly))
            continue;
        m_sources.push_back(object);
        vertices += (size_t)object->GetVertexCount();
        // An area with 3 contours reserves 3 part counts, one with 0 or 1 contour reserves 1.
        // AddObject never uses more than were reserved here.
        if (object->GetTypeCode() == DO_AREA)
            parts += ((DL_Area*)object)->m_nContours > 1 ? ((DL_Area*)object)->m_nContours : 1;
    }
    // Sized once: the records point into both.
    m_vertices.assign(vertices, tagGPOINT());
    m_partCounts.assign(parts, 0);
    size_t point = 0, part = 0;
    for (DisplayObject* object : m_sources)
        AddObject(object, point, part);
    SetHeader(doc);
    return m_sources.size();
}

// Without a label the flag stays clear, which lets a reader tell a missing id from an empty text.
void CExportObjects::SetIds(ImportIdentified& record, DisplayObject* object)
{
    if (DisplayObject* pid = object->GetPIDLabel()) {
        CopyId(record.pid, pid);
        record.attributeFlags |= ZVI_ATTR_PID;
    }
    if (DisplayObject* sid = object->GetSIDLabel()) {
        CopyId(record.sid, sid);
        record.attributeFlags |= ZVI_ATTR_SID;
    }
}

void CExportObjects::AddObject(DisplayObject* object, size_t& point, size_t& part)
{
    tagGPOINT* page = NULL;
    const UINT n = (UINT)object->GetVertices(&page);
    // IsExported admits only objects with vertices, so this index lies inside the array and a
    // point object has its world[0].
    tagGPOINT* world = &m_vertices[point];
    // Page positions as drawn, then the map's linear page-to-world mapping.
    MapPointsToPage(world, page, object->GetTransform(), n);
    PageToMapGPoints(world, world, (int)n);
    point += n;
    switch (object->GetTypeCode()) {
    case DO_POINT: {
        // m_records keeps the address of each record. A deque leaves its elements in place when it
        // grows at the end; a vector could move them and leave the earlier pointers dangling.
        m_points.emplace_back();
        ImportPointRecord& r = m_points.back();
        r.type = ZVI_REC_POINT;
        SetIds(r, object);
        r.position = world[0];
        m_records.push_back(&r);
        break;
    }
    case DO_CURVE: {
        m_curves.emplace_back();
        ImportCurveRecord& r = m_curves.back();
        r.type = ZVI_REC_CURVE;
        SetIds(r, object);
        r.pointCount = (int32_t)n;
        r.points = world;
        m_records.push_back(&r);
        break;
    }
    case DO_AREA: {
        DL_Area* area = (DL_Area*)object;
        m_areas.emplace_back();
        ImportAreaRecord& r = m_areas.back();
        r.type = ZVI_REC_AREA;
        SetIds(r, object);
        int32_t* counts = &m_partCounts[part];
        // The contour sizes are used only when they add up to the vertex count. Sizes 4 and 3 with
        // n = 7 give two parts; with n = 8 the area is written as one part of 8 vertices.
        size_t sum = 0;
        for (WORD i = 0; area->m_pContourSizes != NULL && i < area->m_nContours; i++)
            sum += area->m_pContourSizes[i];
        if (area->m_nContours > 1 && area->m_pContourSizes != NULL && sum == n) {
            for (WORD i = 0; i < area->m_nContours; i++)
                counts[i] = (int32_t)area->m_pContourSizes[i];
            r.partCount = area->m_nContours;
        } else {
            counts[0] = (int32_t)n;
            r.partCount = 1;
        }
        // After the one-part fallback this moves on by 1 even if more counts were reserved; the
        // spare ones stay unused at the end of the array.
        part += (size_t)r.partCount;
        r.partCounts = counts;
        r.points = world;
        m_records.push_back(&r);
        break;
    }
    }
}

void CExportObjects::SetHeader(CPlotDoc* doc)
{
    // Starting from a fresh record keeps flags of an earlier gathering from surviving.
    m_header = ImportHeaderRecord();
    m_header.type = ZVI_REC_HEADER;
    bool any = false;
    Extend(m_header.extents, any, m_vertices.data(), m_vertices.size());
    if (any)
        m_header.headerFlags |= ZVI_HDR_EXTENTS;
    const CProjection& projection = doc->m_mapSettings.projection;
    // Without a defined projection the datum is left out as well, and both flags stay clear.
    if (IsProjectionDefined(&projection.m_params)) {
        ProjParamsToProjData(&projection.m_params, &m_header.projection);
        m_header.headerFlags |= ZVI_HDR_PROJECTION;
        m_header.datumType = projection.m_datumType;
        DatumParamsToWGS84(&projection.m_datum, &m_header.datum);
        m_header.headerFlags |= ZVI_HDR_DATUM;
    }
}

void CExportObjects::FillRequest(ExportRequest& request, const CExportTable& table)
{
    // Record i and row i belong to the same object, because records are added in the order of
    // m_sources. Another call refills this array, so a request filled earlier must no longer be in
    // use. The table must outlive the request too, which points to its columns.
    m_objects.resize(m_records.size());
    for (size_t i = 0; i < m_records.size(); i++)
        m_objects[i] = ExportObject{ m_records[i], table.RowOf(i) };
    request.header = &m_header;
    request.objects = m_objects.data();
    request.objectCount = (uint32_t)m_objects.size();
    request.columns = table.GetColumns().data();
    request.columnCount = (uint32_t)table.GetColumnCount();
}
