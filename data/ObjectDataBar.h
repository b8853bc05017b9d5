// CObjectDataBar: the Object Data Manager, a docking bar that shows the worksheet row linked
// to the one selected map object of the shown document's current layer.
#pragma once

#include "RecordListCtrl.h"

#include <afxsizingbar.h>

class CPlotDoc;

class CObjectDataBar : public CSizingControlBar
{
public:
    CObjectDataBar();
    ~CObjectDataBar() override;

    // Command 1019: shows a hidden bar with the current document, hides a visible one.
    void ShowBar(BOOL show);
    BOOL IsBarVisible() const;
    void AttachDocument(CPlotDoc* doc, PlotLayer* layer);
    void DetachDocument(CPlotDoc* doc);

    // The document notifications; each acts only for the shown document of a visible bar.
    void OnSelectionChanged(CPlotDoc* doc, DisplayObject* object, BOOL selected);
    void OnListChanged(CPlotDoc* doc, DisplayObject* object);
    void OnLayerChanged(CPlotDoc* doc, PlotLayer* layer);
    void OnWorksheetChanged(CPlotDoc* doc, CWksDoc* worksheet, BOOL closing);
    void SetListRedraw(BOOL redraw);

    CRecordListCtrl& GetList() { return m_list; }
    CPlotDoc* GetShownDocument() const { return m_pDocument; }

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSize(UINT nType, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL Shows(CPlotDoc* doc) const;

    CRecordListCtrl m_list;
    CPlotDoc* m_pDocument;
};

// The bar the document notifications go to (one per application); NULL stops them.
void InstallObjectDataBar(CObjectDataBar* bar);
// A worksheet's data changed or it closes: the installed bar refills or empties its list
// when its layer uses the worksheet.
void TellObjectDataBarWorksheetChanged(CWksDoc* worksheet, BOOL closing);
// The installed bar, NULL when none.
CObjectDataBar* GetObjectDataBar();
