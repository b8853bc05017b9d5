/*
 * Gathers the PID label texts of the layers tied to one worksheet, then tells row by row whether a
 * layer's PID cell matches one of them. The texts and PID columns are copied at construction, so
 * later changes to labels or layers go unseen until a new object is built.
 */
#include "LinkedRows.h"

#include "QNWksDoc.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/TEXTOBJ.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/PlotDoc.h"

namespace {

const int CELL_TEXT_SIZE = 256;

} // namespace

LinkedRows::LinkedRows(QNWksDoc* sheet, PlotLayer* layer) : m_sheet(sheet)
{
    Add(layer);
}

LinkedRows::LinkedRows(QNWksDoc* sheet) : m_sheet(sheet)
{
    ForEachMapDocument(AddLinkedLayers, this);
}

void LinkedRows::AddLinkedLayers(CPlotDoc* map, void* rows)
{
    for (POSITION pos = map->m_layers.GetHeadPosition(); pos;)
        static_cast<LinkedRows*>(rows)->Add(map->m_layers.GetNextLayer(pos));
}

void LinkedRows::Add(PlotLayer* layer)
{
    // A layer showing another sheet adds nothing, so with no matching layer IsLinked is FALSE for
    // every row.
    if (!layer || (CWksDoc*)layer->m_pWorksheet != (CWksDoc*)m_sheet)
        return;
    Layer linked = {(int)layer->m_nPIDColumn, {}};
    DisplayList* objects = layer->GetObjectList();
    for (POSITION pos = objects->GetHeadPosition(); pos;) {
        DisplayObject* object = objects->GetNextObject(pos);
        if (object->IsPIDLabel())
            linked.pids.insert((LPCSTR)((DL_Text*)object)->m_text);
    }
    m_layers.push_back(std::move(linked));
}

BOOL LinkedRows::IsLinked(int row) const
{
    for (const Layer& layer : m_layers) {
        char text[CELL_TEXT_SIZE];
        // The comparison is exact, including case. An empty cell never links, even if some label
        // is empty.
        if (m_sheet->GetFormattedText(row, layer.pidColumn, text, sizeof text) && text[0] && layer.pids.count(text))
            return TRUE;
    }
    return FALSE;
}
