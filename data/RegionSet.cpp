// The region model and the region statistics.
#include "RegionSet.h"
#include "PidLinking.h"
#include "QNWksDoc.h"

#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/DrawableHost.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/mapobj.h"
#include "core/objects/solid.h"
#include "core/services/Memory.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/undo.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Finds which objects of the current layer lie in its region objects, reads the numbers linked to
// them by PID from the worksheet, and reports statistics of one column. ComputeRegionStatistics
// drives this: BuildRegionSet gathers the regions, IsObjectInRegions tests each object's vertices,
// and GetRegionObjectValue goes from PID label to row to cell. The state they share is the
// document's current layer, which the value and PID lookups read afresh on each call. A RegionSet
// holds plain pointers into the display list, so build it again after objects are deleted.
const double NO_ROW = 2147483647.0;
const int STATISTICS_WIDTH = 15;

PlotLayer* CurrentLayer()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return doc ? doc->m_layers.m_pCurrent : NULL;
}

// Walks from tail to head, which gives the set its last-first order. Appends without clearing, so
// the caller empties the set once and can gather several layers.
void AddRegionsOf(RegionSet* out, PlotLayer* layer)
{
    DisplayList* list = layer->GetObjectList();
    for (POSITION pos = list->GetTailPosition(); pos;) {
        DisplayObject* object = list->GetPrevObject(pos);
        if (object->IsRegionObject() && !object->IsHidden() && !object->IsIDLabel())
            out->Add(object);
    }
}

// The text of the object's PID label, empty without one.
CString PidOf(DisplayObject* object)
{
    DisplayObject* label = object->GetPIDLabel();
    return label ? ((DL_Text*)label)->m_text : CString();
}

int RowOf(DisplayObject* object, PlotLayer* layer, const CString& pid)
{
    double cached = object->GetDataRow();
    // The cached row is only a hint for the search by PID. A cached 12 gives hint 12; a value
    // above 2147483647, or a NaN, fails the comparison and gives -1.
    int hint = cached <= NO_ROW ? DoubleToIntSaturated(cached) : -1;
    return FindRowByPid(pid, hint, (int)layer->m_nPIDColumn, layer->m_pWorksheet, 0, -1);
}

CString FormatValue(const LabelFormat& format, double value)
{
    CString text;
    FormatLabelString(&text, &format, &value);
    return text;
}

} // namespace

// With allVisibleLayers set, the layer argument is ignored. Otherwise a null or hidden layer
// leaves the set empty and returns FALSE.
BOOL BuildRegionSet(RegionSet* out, PlotLayer* layer, BOOL allVisibleLayers)
{
    out->RemoveAll();
    if (!allVisibleLayers) {
        if (layer && !layer->IsHidden())
            AddRegionsOf(out, layer);
        return out->GetSize() > 0;
    }
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc)
        return FALSE;
    // The loop makes each visited layer current while its objects are examined. The old one is put
    // back afterwards, so an early return added inside the loop would leave the document on the
    // wrong layer.
    PlotLayer* previous = doc->m_layers.m_pCurrent;
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* visited = doc->m_layers.GetNextLayer(pos);
        if (visited->IsHidden())
            continue;
        doc->m_layers.m_pCurrent = visited;
        AddRegionsOf(out, visited);
    }
    doc->m_layers.m_pCurrent = previous;
    return out->GetSize() > 0;
}

BOOL IsObjectInRegions(const RegionSet* set, DisplayObject* obj, BOOL anyVertex)
{
    if (!set || !obj || !obj->IsBoundaryObject() || obj->IsRegionObject())
        return FALSE;
    tagGPOINT* vertices = NULL;
    int count;
    // A solid's outline points are released with MemFree on every return path. Points from
    // GetVertices are not put in this holder and must not be freed here.
    std::unique_ptr<void, void (*)(void*)> outline(nullptr, MemFree);
    if (obj->IsSolid()) {
        count = ((DL_Solid*)obj)->GetOutlinePoints(&vertices);
        outline.reset(vertices);
    } else {
        count = obj->GetVertices(&vertices);
    }
    if (count <= 0 || !vertices)
        return FALSE;
    const GMAT2* transform = obj->GetTransform();
    // Each region is tested on its own. With anyVertex FALSE, an object with half its vertices in
    // one region and half in its neighbour is therefore in neither.
    for (int i = 0; i < set->GetSize(); i++) {
        DisplayObject* region = (*set)[i];
        if (!RectsOverlap(&region->GetBounds(), &obj->GetBounds()))
            continue;
        BOOL inside = FALSE;
        switch (region->GetTypeCode()) {
        case DO_AREA:
            inside = ((DL_Area*)region)->ContainsPoints(transform, vertices, count, anyVertex, NULL);
            break;
        // A point region has no area, so it matches only when the object's first vertex has
        // exactly its label point's coordinates, whatever anyVertex says. The vertex is mapped
        // into a copy, which leaves the object's own data unchanged.
        case DO_POINT: {
            tagGPOINT first = vertices[0];
            if (transform)
                MapPointsToPage(&first, &vertices[0], transform, 1);
            const tagGPOINT* centre = region->GetLabelPoint();
            inside = centre && centre->x == first.x && centre->y == first.y;
            break;
        }
        case DO_RECTANGLE:
        case DO_SQUARE:
        case DO_CIRCLE:
            inside = ((DL_Solid*)region)->TestPoints(transform, vertices, count, anyVertex);
            break;
        default:
            break;
        }
        if (inside)
            return TRUE;
    }
    return FALSE;
}

// Writes *value only when it returns 1; on 0 the caller's variable keeps what it had. The column
// is read from the current layer's worksheet, so obj should belong to that layer.
int GetRegionObjectValue(DisplayObject* obj, int column, double* value)
{
    PlotLayer* layer = CurrentLayer();
    if (!obj || obj->IsHidden() || !layer || !layer->m_pWorksheet)
        return 0;
    CString pid = PidOf(obj);
    if (pid.IsEmpty())
        return 0;
    int row = RowOf(obj, layer, pid);
    if (row == -1)
        return 0;
    double number;
    if (layer->m_pWorksheet->GetCell(row, column, &number, sizeof number) != 1)
        return 0;
    *value = number;
    return 1;
}

// Searches from the head, so among duplicate PIDs the object nearest the head wins. The comparison
// is case-sensitive.
DisplayObject* FindObjectByPid(const char* pid)
{
    PlotLayer* layer = CurrentLayer();
    if (!layer || !pid)
        return NULL;
    DisplayList* list = layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        DisplayObject* label = object->GetPIDLabel();
        if (label && ((DL_Text*)label)->m_text == pid)
            return object;
    }
    return NULL;
}

int ComputeRegionStatistics(int column, const char* name, CString* text, int* width)
{
    *width = STATISTICS_WIDTH;
    text->Empty();
    PlotLayer* layer = CurrentLayer();
    RegionSet regions;
    int n = 0;
    // Minimum and maximum start at the opposite extremes, so the first finite value read replaces
    // both.
    double sum = 0, sumsq = 0, minimum = DBL_MAX, maximum = -DBL_MAX;
    CString records = "Record List:\r\n";
    if (layer && BuildRegionSet(&regions, layer, FALSE)) {
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            double x;
            // One vertex inside is enough here. An object lying in several regions still counts
            // once, but two objects with the same PID each add their value. The && also keeps x
            // from being used unless it was set.
            if (!IsObjectInRegions(&regions, object, TRUE) || GetRegionObjectValue(object, column, &x) != 1)
                continue;
            n++;
            sum += x;
            sumsq += x * x;
            if (x < minimum)
                minimum = x;
            if (x > maximum)
                maximum = x;
            records += "\r\n" + PidOf(object);
        }
    }
    if (n < 1) {
        text->Format("Unable to compute (%s)", name);
        return 0;
    }
    const double mean = sum / n;
    // Sum of squared deviations without a second pass. For 2, 4 and 9: sum 15, sumsq 101, mean 5,
    // so v = 101 - 75 = 26 and the deviation is sqrt(26 / 2), about 3.61.
    const double v = sumsq - mean * sum;
    // Divides by n - 1, so a single value gives 0 instead of a division by zero. Rounding can push
    // v slightly below zero for nearly equal values, which sqrt must not receive.
    const double deviation = n > 1 && v > 0 ? sqrt(v / (n - 1)) : 0;
    // This is a copy, so replacing a text format with the general one leaves the document's
    // default as it was. A document exists here, because n > 0 needs a current layer.
    LabelFormat format = GetCurrentPlotDoc(TRUE)->m_defNumberFormat;
    if (format.type == LABEL_TEXT)
        format.type = LABEL_GENERAL;
    CString line;
    line.Format("Column\t%s\r\n", name);
    *text += line;
    line.Format("Number of records\t%d\r\n", n);
    *text += line;
    *text += "Min\t" + FormatValue(format, minimum) + "\r\n";
    *text += "Max\t" + FormatValue(format, maximum) + "\r\n";
    *text += "Sum\t" + FormatValue(format, sum) + "\r\n";
    *text += "Average\t" + FormatValue(format, mean) + "\r\n";
    *text += "Standard Deviation\t" + FormatValue(format, deviation) + "\r\n";
    *text += "\r\n" + records;
    return n;
}

void DeleteCurrentLayerRegions()
{
    PlotLayer* layer = CurrentLayer();
    if (!layer)
        return;
    // Regions are collected first and deleted afterwards, so the list is not changed while a
    // position in it is in use. Hidden regions are included, unlike in BuildRegionSet.
    std::vector<DisplayObject*> regions;
    DisplayList* list = layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (object->IsRegionObject() && !object->IsIDLabel())
            regions.push_back(object);
    }
    CDrawableHost& host = GetDrawableHost();
    for (DisplayObject* region : regions)
        host.DeleteWithUndo(region, NULL);
}

void ClearDataRegions()
{
    PlotLayer* layer = CurrentLayer();
    if (!layer || !layer->GetObjectList()->GetLastRegionObject())
        return;
    // Opened only once a region is known to exist, so an empty layer adds no undo step. The scope
    // must surround the deletions for them to form one record.
    CUndoScope scope(IDS_UNDO_DELETION);
    DeleteCurrentLayerRegions();
    scope.End(TRUE);
}
