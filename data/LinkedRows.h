// Which rows of a worksheet the layers linked to it reach by PID: the PID labels' texts of those
// layers gathered once, so that a walk down the sheet asks a set for each row instead of walking
// every object. A row is linked when the text shown in a layer's PID column equals a PID label of
// that layer's objects.
#pragma once

#include <afx.h>

#include <string>
#include <unordered_set>
#include <vector>

class CPlotDoc;
class PlotLayer;
class QNWksDoc;

class LinkedRows
{
public:
    // The layer's own links (none unless the sheet is its worksheet).
    LinkedRows(QNWksDoc* sheet, PlotLayer* layer);
    // The links of every layer of the open maps whose worksheet the sheet is.
    explicit LinkedRows(QNWksDoc* sheet);

    BOOL IsLinked(int row) const;

private:
    struct Layer {
        int pidColumn;
        std::unordered_set<std::string> pids;
    };
    void Add(PlotLayer* layer);
    static void AddLinkedLayers(CPlotDoc* map, void* rows);

    QNWksDoc* m_sheet;
    std::vector<Layer> m_layers;
};
