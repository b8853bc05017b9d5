// The Paste Documents dialog: every selected document merged into the target inside one undo
// record that also restores the target's settings, projection, graticule and current layer.
#include "PasteDocumentsDlg.h"
#include "core/objects/DocumentEvents.h"
#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/DocumentMerge.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include <afxdoctempl.h>
#include <afxwait.h>
#include <vector>

namespace {

const UINT IDS_UNDO_PASTE_DOCUMENT = 7359;

// The callback is optional, hence the test before the call.
void EnablePropertyUpdates(BOOL enable)
{
    if (GetDocumentEvents().enablePropertyUpdates)
        GetDocumentEvents().enablePropertyUpdates(enable);
}

} // namespace

BEGIN_MESSAGE_MAP(CPasteDocumentsDlg, CDialog)
    ON_CONTROL(LBN_DBLCLK, IDC_PASTE_DOCUMENTS_LIST, OnDblclkDocumentList)
END_MESSAGE_MAP()

CPasteDocumentsDlg::CPasteDocumentsDlg(CWnd* parent, CDocTemplate* mapTemplate)
    : CDialog(IDD_PASTE_DOCUMENTS, parent), m_pTarget(GetCurrentPlotDoc(TRUE)), m_bAppend(1), m_pTemplate(mapTemplate)
{
}

CPasteDocumentsDlg::~CPasteDocumentsDlg() = default;

// Each row carries its document pointer as item data, so MergeSelected finds the document whatever
// the row order or title. The target is left out, so it can't be merged into itself.
BOOL CPasteDocumentsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_PASTE_DOCUMENTS_LIST, this);
    for (POSITION pos = m_pTemplate ? m_pTemplate->GetFirstDocPosition() : NULL; pos;) {
        CPlotDoc* doc = dynamic_cast<CPlotDoc*>(m_pTemplate->GetNextDoc(pos));
        if (!doc)
            THROW_ERROR(-1);
        if (doc == m_pTarget)
            continue;
        const CString title = doc->GetTitle();
        const int index = m_list.AddString(title.IsEmpty() ? "Untitled" : (LPCSTR)title);
        m_list.SetItemData(index, (DWORD_PTR)doc);
    }
    CheckDlgButton(IDC_PASTE_DOCUMENTS_APPEND, m_bAppend ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CPasteDocumentsDlg::OnDblclkDocumentList()
{
    OnOK();
}

// Stops at the first merge that returns 0; earlier merges stay in the target. *done becomes TRUE
// once one merge succeeds, while the returned flag is filled in by MergeMapDocument, so a failed
// first merge can still give done FALSE and changed TRUE.
BOOL CPasteDocumentsDlg::MergeSelected(BOOL* done)
{
    BOOL changed = FALSE;
    const int n = m_list.GetCount();
    for (int i = 0; i < n; ++i) {
        if (m_list.GetSel(i) <= 0)
            continue;
        CPlotDoc* source = (CPlotDoc*)m_list.GetItemData(i);
        const int result = MergeMapDocument(m_pTarget, source, m_bAppend, &changed);
        if (result == 0)
            break;
        *done = TRUE;
    }
    return changed;
}

void CPasteDocumentsDlg::OnOK()
{
    m_bAppend = IsDlgButtonChecked(IDC_PASTE_DOCUMENTS_APPEND) == BST_CHECKED ? 1 : 0;
    // With no documents listed or no target the dialog stays open.
    if (m_list.GetCount() <= 0 || !m_pTarget)
        return;
    CWaitCursor wait;
    CPlotDocPin pin(m_pTarget);
    // Turned off for the whole merge and back on along both exits: in the catch block before
    // rethrowing, and after the inner block has ended the undo scope.
    EnablePropertyUpdates(FALSE);
    BOOL done = FALSE;
    {
        CSelectionHandlesGuard handles(TRUE);
        // Copied before the merge, because OnPageChanged below is given the extent from before it.
        const RECT extent = m_pTarget->m_mapSettings.extent;
        CUndoScope scope(IDS_UNDO_PASTE_DOCUMENT);
        LayerList& layers = m_pTarget->m_layers;
        // The undo state and both layer pointers are saved before MergeSelected can change them;
        // saved later, Undo would bring back the merged values.
        SavePasteUndoState(m_pTarget);
        UndoSaveBytes(&layers.m_pGraticule, sizeof layers.m_pGraticule);
        UndoSaveBytes(&layers.m_pCurrent, sizeof layers.m_pCurrent);
        PlotLayer* current = layers.m_pCurrent;
        BOOL changed = FALSE;
        try {
            changed = MergeSelected(&done);
        } catch (...) {
            EnablePropertyUpdates(TRUE);
            throw;
        }
        m_pTarget->OnPageChanged(extent);
        // The merge may leave another layer current. The old pointer is put back just for
        // UndoSaveValue, so the field holds the earlier layer during that call, and then the new
        // one returns.
        if (layers.m_pCurrent != current) {
            UndoAddRefreshMarker();
            PlotLayer* now = layers.m_pCurrent;
            layers.m_pCurrent = current;
            UndoSaveValue((void**)&layers.m_pCurrent);
            layers.m_pCurrent = now;
        }
        if (done)
            UndoAddFreezeMarker();
        // A failed merge after the target changed is kept so that Undo can take it back.
        scope.End(done || changed);
    }
    EnablePropertyUpdates(TRUE);
    const DocumentListener& events = GetDocumentEvents();
    if (events.rebuildPropertyBar)
        events.rebuildPropertyBar(m_pTarget);
    if (events.onLayerDisplaysChanged)
        events.onLayerDisplaysChanged(m_pTarget);
    if (done) {
        m_pTarget->SetModifiedFlag(TRUE);
        for (POSITION pos = m_pTarget->GetFirstViewPosition(); pos;)
            m_pTarget->GetNextView(pos)->Invalidate(TRUE);
    }
    EndDialog(IDOK);
}
