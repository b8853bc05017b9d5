// CLayerManagerBar: the docking "Layer Manager" bar, which holds the layer tree of the map
// document whose view was activated last.
#pragma once
#include <afxsizingbar.h>
#include "LayerTreeCtrl.h"

class CPlotDoc;

const UINT IDC_LAYER_TREE = 171;

class CLayerManagerBar : public CSizingControlBar
{
public:
    CLayerManagerBar();
    ~CLayerManagerBar() override;

    // Command 1021: shows a hidden bar with the current map document, hides a visible one.
    void ShowBar(BOOL show);
    BOOL IsBarVisible() const;
    // The bar shows the document's layers (NULL: none).
    void SetDocument(CPlotDoc* doc);
    // A document that goes away: nothing is shown when it was the shown one.
    void ClearDocument(CPlotDoc* doc);
    CPlotDoc* GetShownDocument() const { return m_pDocument; }
    CLayerTreeCtrl& GetTree() { return m_tree; }
    const CLayerTreeCtrl& GetTree() const { return m_tree; }

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSize(UINT nType, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CLayerTreeCtrl m_tree;
    CPlotDoc* m_pDocument;
    CFont m_font;
};

// The bar the layer notifications go to (one per application); NULL stops them.
void InstallLayerManagerBar(CLayerManagerBar* bar);
// The map document the managers follow: the pinned one, else the active map view's.
CPlotDoc* GetManagedPlotDoc();
