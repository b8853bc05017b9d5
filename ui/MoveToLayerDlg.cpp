// The Move/Copy to Layer dialog: the other layers of the current map by name.
#include "MoveToLayerDlg.h"
#include <afxdlgdata.h>
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/LayerTransfer.h"
#include "document/PlotDoc.h"

namespace {

PlotLayer* CurrentLayerOf(CPlotDoc* doc)
{
    return doc ? doc->m_layers.m_pCurrent : NULL;
}

} // namespace

BEGIN_MESSAGE_MAP(CMoveToLayerDlg, CDialog)
    ON_CONTROL(LBN_DBLCLK, IDC_MOVE_TO_LAYER_LIST, OnDblclkList)
END_MESSAGE_MAP()

CMoveToLayerDlg::CMoveToLayerDlg(CWnd* parent)
    : CDialog(IDD_MOVE_TO_LAYER, parent), m_bMove(FALSE), m_pTarget(NULL)
{
}

void CMoveToLayerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // UpdateData can run this more than once, so the list box is subclassed only while m_names has
    // no window yet.
    if (!m_names.m_hWnd)
        m_names.SubclassDlgItem(IDC_MOVE_TO_LAYER_LIST, this);
}

BOOL CMoveToLayerDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_names; filling the list before it would
    // have no window to work on.
    CDialog::OnInitDialog();
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* current = CurrentLayerOf(doc);
    SetWindowText(m_bMove ? "Move to Layer" : "Copy to Layer");
    CString text;
    text.Format("%s selected objects\r\nfrom \"%s\" to:", m_bMove ? "Move" : "Copy",
                current ? (LPCSTR)current->GetName() : "");
    SetDlgItemText(IDC_MOVE_TO_LAYER_TEXT, text);
    if (doc)
        for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
            PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
            if (layer != current)
                m_names.AddString(layer->GetName());
        }
    m_names.SetCurSel(0);
    return TRUE;
}

// The list index is not a layer position, because the current layer is left out: with layers A, B,
// C and B current, C is at index 1. The layer is therefore found again by its name, ignoring case,
// and the dialog closes only on a match.
void CMoveToLayerDlg::OnOK()
{
    const int index = m_names.GetCurSel();
    // GetCurSel gives LB_ERR (-1) with nothing selected; the dialog then stays open.
    if (index < 0)
        return;
    CString name;
    m_names.GetText(index, name);
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* current = CurrentLayerOf(doc);
    if (!doc)
        return;
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
        if (layer != current && layer->GetName().CompareNoCase(name) == 0) {
            m_pTarget = layer;
            EndDialog(IDOK);
            return;
        }
    }
}

void CMoveToLayerDlg::OnDblclkList()
{
    OnOK();
}

BOOL CanMoveSelectionToLayer(CPlotDoc* doc)
{
    PlotLayer* current = CurrentLayerOf(doc);
    DisplayList* list = current ? current->GetObjectList() : NULL;
    // A non-null list implies a non-null doc, so doc can be dereferenced here.
    return list && doc->m_layers.CountLayers() > 1 && list->GetSelectedCount() > 0;
}

BOOL MoveSelectionToLayer(BOOL move)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* current = CurrentLayerOf(doc);
    // CurrentLayerOf returns NULL for a null doc, so testing current first also guards doc.
    if (!current || doc->m_layers.CountLayers() <= 1)
        return FALSE;
    CMoveToLayerDlg dialog(AfxGetMainWnd());
    // Set before DoModal, since OnInitDialog chooses its wording from it.
    dialog.m_bMove = move;
    if (dialog.DoModal() != IDOK || !dialog.m_pTarget)
        return FALSE;
    return TransferSelectionToLayer(current, dialog.m_pTarget, move);
}
