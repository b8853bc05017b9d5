// The map side's worksheet view: it records itself as the application's active view, shows
// the worksheet context menu and carries the commands that only linked worksheets have.
#pragma once

#include "worksheet/WksView.h"

class QNWksView : public CWksView
{
    DECLARE_DYNCREATE(QNWksView)
public:
    QNWksView();
    ~QNWksView() override;

    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos);
    void OnMerge();
    void OnUpdateMerge(CCmdUI* pCmdUI);
    void OnDeleteUnlinkedRows();
    void OnUpdateDeleteUnlinkedRows(CCmdUI* pCmdUI);

protected:
    DECLARE_MESSAGE_MAP()
};

enum {
    ID_WKS_MERGE = 19100,
    ID_WKS_DELETE_UNLINKED = 19112,
    IDR_WKS_CONTEXT_MENU = 107
};

// The application's active view record; kind 1 a worksheet view, 2 a map view, 0 none.
struct ActiveViewRecord
{
    CView* (*get)();
    int (*getKind)();
    void (*set)(CView* view, int kind);
};
void SetActiveViewRecord(const ActiveViewRecord* record);
const ActiveViewRecord& GetActiveViewRecord();
// The worksheet's Merge command.
void SetWorksheetMergeCommand(void (*merge)(QNWksView* view));
