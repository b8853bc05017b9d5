// CObjectPropertyBar: the docking "Object Property Manager" bar. Its grid lists the objects of
// the current layer of the shown document; the object and list code tells it of single changes
// through the document notifications, each first checking that the bar shows that object.
#pragma once
#include <afxsizingbar.h>
#include "QNSuperGridCtrl.h"

class CPlotDoc;
class DisplayList;
class DisplayObject;

const UINT IDC_OBJECT_GRID = 173;

class CObjectPropertyBar : public CSizingControlBar
{
public:
    CObjectPropertyBar();
    ~CObjectPropertyBar() override;

    // Command 1020: shows a hidden bar with the current map document, hides a visible one.
    void Show(BOOL show);
    void Refresh(CPlotDoc* doc);
    void Detach(CPlotDoc* doc);
    void Rebuild(CPlotDoc* doc);
    // The grid window hidden while a view that is not a map view is active; Refresh shows it.
    void HideGrid();
    CQNSuperGridCtrl& GetGrid() { return m_grid; }
    CPlotDoc* GetShownDocument() const { return m_pDocument; }

    BOOL IsBarVisible() const;
    BOOL IsShowingObject(CPlotDoc* doc, DisplayObject* object) const;
    void OnObjectChanged(CPlotDoc* doc, DisplayObject* object);
    void OnObjectInserted(CPlotDoc* doc, DisplayObject* object);
    void OnObjectRemoved(CPlotDoc* doc, DisplayObject* object, int row);
    void OnObjectSelectionChanged(CPlotDoc* doc, DisplayObject* object, BOOL select, BOOL ensureVisible);
    void OnObjectVisibilityChanged(CPlotDoc* doc, DisplayObject* object, BOOL flag);
    void ShowObjectRow(CPlotDoc* doc, DisplayObject* object);
    void OnListChanged(CPlotDoc* doc, DisplayList* list);
    void OnDocumentChanged(CPlotDoc* doc);
    void EnableUpdates() { m_bUpdates = TRUE; }
    void DisableUpdates() { m_bUpdates = FALSE; }
    BOOL AreUpdatesEnabled() const { return m_bUpdates; }

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSize(UINT nType, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CQNSuperGridCtrl m_grid;
    CPlotDoc* m_pDocument;
    BOOL m_bUpdates;
};

// The bar the object notifications go to (one per application); NULL stops them.
void InstallObjectPropertyBar(CObjectPropertyBar* bar);
