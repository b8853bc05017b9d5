// The layer rows of the Layers dialog: a report list whose click marks a row, whose double click
// renames a layer or toggles its Visible or Active cell.
#pragma once
#include "EditListCtrl.h"

class CLayerDlg;

class CLayerCheckList : public CEditListCtrl
{
public:
    CLayerCheckList() : CEditListCtrl(0), m_pDialog(NULL) {}

    // The row's item gets image and item data 1, the others 0; the dialog's buttons follow.
    void CheckRow(int row);

    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);

    CLayerDlg* m_pDialog;

protected:
    DECLARE_MESSAGE_MAP()
};
