// The objects an export writes, gathered from a layer's list: its points, curves and areas (or
// only the selected ones) with their PID and SID texts, in the map's world coordinates, and the
// header with the map's extents, projection and datum.
#pragma once
#include <afx.h>
#include <deque>
#include <vector>
#include "libs/zviload/ExportProtocol.h"

class CExportTable;
class CPlotDoc;
class DisplayList;
class DisplayObject;

class CExportObjects
{
public:
    CExportObjects();

    // The objects of the list (the current document's), only the selected ones when asked; their
    // number. The header's projection and datum are the document's.
    size_t Gather(CPlotDoc* doc, DisplayList* list, BOOL selectedOnly);
    // The exported objects' sources, in list order.
    const std::vector<DisplayObject*>& GetSources() const { return m_sources; }
    const ImportHeaderRecord& GetHeader() const { return m_header; }
    // The request's header and objects, each object with its row of the table.
    void FillRequest(ExportRequest& request, const CExportTable& table);

private:
    void AddObject(DisplayObject* object, size_t& point, size_t& part);
    void SetIds(ImportIdentified& record, DisplayObject* object);
    void SetHeader(CPlotDoc* doc);

    ImportHeaderRecord m_header;
    std::vector<DisplayObject*> m_sources;
    std::vector<const ImportRecord*> m_records;
    std::deque<ImportPointRecord> m_points;
    std::deque<ImportCurveRecord> m_curves;
    std::deque<ImportAreaRecord> m_areas;
    std::vector<tagGPOINT> m_vertices;
    std::vector<int32_t> m_partCounts;
    std::vector<ExportObject> m_objects;

    CExportObjects(const CExportObjects&) = delete;
    CExportObjects& operator=(const CExportObjects&) = delete;
};
