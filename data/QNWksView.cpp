// The map side's worksheet view.
#include "QNWksView.h"

#include "QNWksDoc.h"

#include "core/services/error.h"

IMPLEMENT_DYNCREATE(QNWksView, CWksView)

BEGIN_MESSAGE_MAP(QNWksView, CWksView)
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_WKS_MERGE, OnMerge)
    ON_UPDATE_COMMAND_UI(ID_WKS_MERGE, OnUpdateMerge)
    ON_COMMAND(ID_WKS_DELETE_UNLINKED, OnDeleteUnlinkedRows)
    ON_UPDATE_COMMAND_UI(ID_WKS_DELETE_UNLINKED, OnUpdateDeleteUnlinkedRows)
END_MESSAGE_MAP()

namespace {

const int ACTIVE_VIEW_KIND_WORKSHEET = 1;

// Its function pointers are all null. g_record can therefore be dereferenced at any time, and
// callers test the members before calling them.
const ActiveViewRecord kNoRecord = {};
const ActiveViewRecord* g_record = &kNoRecord;
void (*g_merge)(QNWksView* view);

} // namespace

// Keeps the pointer rather than a copy, so the record must stay alive while it is set. NULL
// returns to the empty record.
void SetActiveViewRecord(const ActiveViewRecord* record) { g_record = record ? record : &kNoRecord; }
const ActiveViewRecord& GetActiveViewRecord() { return *g_record; }

void SetWorksheetMergeCommand(void (*merge)(QNWksView* view)) { g_merge = merge; }

QNWksView::QNWksView() {}

QNWksView::~QNWksView()
{
    // A destroyed view must not stay behind as the active one; a record that names another view is
    // left alone.
    if (g_record->get && g_record->set && g_record->get() == this)
        g_record->set(NULL, 0);
}

void QNWksView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (g_record->get && g_record->set) {
        CView* active = g_record->get();
        int kind = g_record->getKind ? g_record->getKind() : ACTIVE_VIEW_KIND_WORKSHEET;
        if (bActivate) {
            if (active != this || kind != ACTIVE_VIEW_KIND_WORKSHEET)
                g_record->set(this, ACTIVE_VIEW_KIND_WORKSHEET);
        } else if (active == this) {
            // Reached only while the record still names this view, so a late deactivation cannot
            // wipe out a view recorded since.
            g_record->set(NULL, 0);
        }
    }
    CWksView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void QNWksView::OnContextMenu(CWnd*, CPoint pos)
{
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_WKS_CONTEXT_MENU));
    HMENU popup = menu ? ::GetSubMenu(menu, 0) : NULL;
    if (!popup) {
        // THROW_ERROR leaves the method, so a menu that loaded without a submenu is freed first.
        if (menu)
            ::DestroyMenu(menu);
        THROW_ERROR(-1);
    }
    // A context menu opened from the keyboard arrives as (-1, -1); it is then placed 5 pixels
    // inside the client area.
    if (pos.x == -1 && pos.y == -1) {
        pos = CPoint(5, 5);
        ClientToScreen(&pos);
    }
    // The top-level window owns the popup, so the chosen command enters the normal MFC command
    // routing there.
    HWND owner = ::GetAncestor(m_hWnd, GA_ROOT);
    ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pos.x, pos.y, 0, owner ? owner : m_hWnd, NULL);
    ::DestroyMenu(menu);
}

void QNWksView::OnMerge()
{
    if (g_merge)
        g_merge(this);
}

void QNWksView::OnUpdateMerge(CCmdUI* pCmdUI) { pCmdUI->Enable(g_merge != NULL); }

void QNWksView::OnDeleteUnlinkedRows()
{
    QNWksDoc* doc = dynamic_cast<QNWksDoc*>(GetDocument());
    if (!doc)
        THROW_ERROR(-1);
    doc->DeleteUnlinkedRows();
}

void QNWksView::OnUpdateDeleteUnlinkedRows(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
