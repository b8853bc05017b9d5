// The Layers dialog's row list.
#include "LayerCheckList.h"
#include "LayerDlg.h"
#include "afxprompt.h"

// Turns mouse actions on the layer rows into edits of the dialog's row vector and keeps the cell
// texts in step. A list index is used directly as an index into m_rows, so both must stay in the
// same order. Nothing here touches the document; the dialog applies the rows on OK.
BEGIN_MESSAGE_MAP(CLayerCheckList, CEditListCtrl)
    ON_WM_LBUTTONDOWN()
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClick)
    ON_NOTIFY_REFLECT(LVN_ENDLABELEDITA, OnEndLabelEdit)
END_MESSAGE_MAP()

void CLayerCheckList::CheckRow(int row)
{
    SetCheckedRow(row);
    if (m_pDialog)
        m_pDialog->UpdateButtons();
}

// The base handler is not called, so the control's own click handling does not run and the focus
// has to be taken here.
void CLayerCheckList::OnLButtonDown(UINT, CPoint point)
{
    if (::GetFocus() != m_hWnd)
        SetFocus();
    int column;
    const int row = HitTestCell(point, &column);
    if (row >= 0)
        CheckRow(row);
}

void CLayerCheckList::OnDblClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 1;
    if (!m_pDialog)
        return;
    LVHITTESTINFO hit = {};
    hit.pt = ((NMITEMACTIVATE*)pNMHDR)->ptAction;
    const int row = SubItemHitTest(&hit);
    std::vector<LayerRow>& rows = m_pDialog->m_rows;
    if (row < 0 || row >= (int)rows.size())
        return;
    switch (hit.iSubItem) {
    case 0:
        if (GetStyle() & LVS_EDITLABELS)
            EditCell(row, 0);
        break;
    case 1: {
        int visible = 0;
        for (const LayerRow& r : rows)
            if (r.flags & LAYER_ROW_VISIBLE)
                ++visible;
        // Only hiding the last visible row is refused; showing a second one passes.
        if (visible == 1 && (rows[row].flags & LAYER_ROW_VISIBLE)) {
            AfxMessageBox("At least one layer must be visible.", MB_OK | MB_ICONSTOP);
            return;
        }
        rows[row].flags ^= LAYER_ROW_VISIBLE;
        SetItemText(row, 1, (rows[row].flags & LAYER_ROW_VISIBLE) ? "Yes" : "No");
        m_pDialog->m_bChanged = TRUE;
        break;
    }
    case 2:
        // The old cell is cleared first, so a double click on the active row itself still ends
        // with "Yes". MoveRow later finds the active row by this text.
        if (m_pDialog->m_activeRow >= 0 && m_pDialog->m_activeRow < GetItemCount())
            SetItemText(m_pDialog->m_activeRow, 2, "No");
        SetItemText(row, 2, "Yes");
        m_pDialog->m_activeRow = row;
        m_pDialog->m_bChanged = TRUE;
        break;
    }
}

// Answering 0 keeps the control from storing the text itself; the cell and the row's name are set
// here together.
void CLayerCheckList::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVDISPINFOA* info = (NMLVDISPINFOA*)pNMHDR;
    *pResult = 0;
    const int row = info->item.iItem;
    // Escape ends the edit without a text.
    if (!info->item.pszText || !m_pDialog || row < 0 || row >= (int)m_pDialog->m_rows.size())
        return;
    SetItemText(row, 0, info->item.pszText);
    m_pDialog->m_rows[row].name = info->item.pszText;
}
