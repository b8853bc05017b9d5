// The ID column and location column dialogs.
#include "LinkColumnDialogs.h"

#include "ColumnPickers.h"
#include "LayerDataSource.h"
#include "QNWksDoc.h"

#include "core/settings/defset.h"
#include "document/Layer.h"
#include "worksheet/WksSort.h"

#include "afxprompt.h"

namespace {

// Nothing selected: the box the dialog shows, owned by it, before it stays open.
BOOL SelectionOf(CDialog* dialog, CComboBox& combo, int* index)
{
    int selected = combo.GetCurSel();
    // CB_ERR also covers an empty list. *index is written only on success, so callers must test
    // the result before using it.
    if (selected == CB_ERR) {
        AfxPromptMessageBox(dialog->m_hWnd, "Unable to get item from combo box", "Insufficient Data",
                            MB_OK | MB_ICONINFORMATION, 0);
        return FALSE;
    }
    *index = selected;
    return TRUE;
}

int StoredColumn(int setting, int def)
{
    // Preset to the default, so the result is defined even if the call stores nothing.
    int value = def;
    GetIntSetting(setting, def, &value, RANGE_ANY, 0, 0);
    return value;
}

BOOL RunIdColumnDialog(HWND owner, PlotLayer* layer)
{
    CSelectIdColumnDlg dialog(layer, owner ? CWnd::FromHandle(owner) : NULL);
    return dialog.DoModal() == IDOK;
}

BOOL RunLocationColumnsDialog(HWND owner, PlotLayer* layer)
{
    CSelectLocationColumnsDlg dialog(layer, owner ? CWnd::FromHandle(owner) : NULL);
    return dialog.DoModal() == IDOK;
}

// The table must outlive InstallLinkColumnDialogs, which passes only its address.
const DataColumnDialogs kDialogs = { RunIdColumnDialog, RunLocationColumnsDialog };

} // namespace

void InstallLinkColumnDialogs() { SetDataColumnDialogs(&kDialogs); }

CSelectIdColumnDlg::CSelectIdColumnDlg(PlotLayer* layer, CWnd* parent)
    : CDialog(IDD_SELECT_ID_COLUMN, parent), m_pLayer(layer)
{
}

BOOL CSelectIdColumnDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The combo has to be attached to its control before it can be filled.
    m_column.SubclassDlgItem(IDC_ID_COLUMN, this);
    FillColumnCombo(&m_column, m_pLayer->m_pWorksheet);
    // List positions serve as column numbers: item 0 is column 0. A column past the end of the
    // list leaves nothing selected, and OnOK then refuses to close.
    m_column.SetCurSel((int)m_pLayer->m_nPIDColumn);
    return TRUE;
}

void CSelectIdColumnDlg::OnOK()
{
    int index;
    // Returning without EndDialog keeps the dialog open, with the layer and the setting unchanged.
    if (!SelectionOf(this, m_column, &index))
        return;
    m_pLayer->m_nPIDColumn = index;
    // Remembered as well as applied, because Load Data takes the PID column of a newly opened file
    // from this setting.
    SetIntSetting(DS_datPID, index);
    EndDialog(IDOK);
}

CSelectLocationColumnsDlg::CSelectLocationColumnsDlg(PlotLayer* layer, CWnd* parent)
    : CDialog(IDD_SELECT_LOCATION_COLUMNS, parent), m_pLayer(layer)
{
}

BOOL CSelectLocationColumnsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_id.SubclassDlgItem(IDC_LOCATION_ID_COLUMN, this);
    m_x.SubclassDlgItem(IDC_LOCATION_X_COLUMN, this);
    m_y.SubclassDlgItem(IDC_LOCATION_Y_COLUMN, this);
    FillColumnCombos(m_pLayer->m_pLocationWorksheet, &m_id, &m_x, &m_y);
    // The stored columns replace the layer's own as soon as the dialog opens; with nothing stored
    // they are 0, 1 and 2 for ID, X and Y.
    m_pLayer->m_nLocationKeyColumn = StoredColumn(DS_datZIP, 0);
    m_pLayer->m_nLocationXColumn = StoredColumn(DS_datZIPCoordX, 1);
    m_pLayer->m_nLocationYColumn = StoredColumn(DS_datZIPCoordY, 2);
    m_id.SetCurSel((int)m_pLayer->m_nLocationKeyColumn);
    m_x.SetCurSel((int)m_pLayer->m_nLocationXColumn);
    m_y.SetCurSel((int)m_pLayer->m_nLocationYColumn);
    return TRUE;
}

void CSelectLocationColumnsDlg::OnOK()
{
    int id, x, y;
    // All three are read before anything is written, so one missing choice leaves layer and
    // settings as they were. The first failure ends the test, so one message appears at most.
    if (!SelectionOf(this, m_id, &id) || !SelectionOf(this, m_x, &x) || !SelectionOf(this, m_y, &y))
        return;
    m_pLayer->m_nLocationKeyColumn = id;
    m_pLayer->m_nLocationXColumn = x;
    m_pLayer->m_nLocationYColumn = y;
    SetIntSetting(DS_datZIP, id);
    SetIntSetting(DS_datZIPCoordX, x);
    SetIntSetting(DS_datZIPCoordY, y);
    // Must follow the assignments above, because the sort key is read from the layer's
    // m_nLocationKeyColumn.
    SortLocationWorksheet();
    EndDialog(IDOK);
}

void CSelectLocationColumnsDlg::SortLocationWorksheet()
{
    QNWksDoc* sheet = m_pLayer->m_pLocationWorksheet;
    // The start values describe an empty range, with the last row before the first.
    int r1 = 0, c1, r2 = -1, c2;
    if (!sheet || !sheet->GetUsedRange(&r1, &c1, &r2, &c2) || r2 < r1)
        return;
    // A header row stays on top: with rows 0 to 9 in use and a header, rows 1 to 9 are sorted. A
    // sheet holding just a header gives first > r2 and is not sorted.
    int first = sheet->IsHeaderRow(r1, c1, c2) ? r1 + 1 : r1;
    if (first <= r2) {
        CWaitCursor wait;
        SortSheetBlock(sheet->GetSheet(), first, c1, r2, c2, (int)m_pLayer->m_nLocationKeyColumn, -1, -1, 0);
    }
    // Sorting is not to count as an edit of the user's data, so the document is marked unmodified
    // afterwards.
    sheet->SetModifiedFlag(FALSE);
}
