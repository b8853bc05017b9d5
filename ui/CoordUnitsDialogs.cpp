// The coordinate-unit dialogs.
#include "CoordUnitsDialogs.h"
#include "dlgutil.h"

#include "document/PlotDoc.h"
#include "document/UNITS.h"

namespace {

const int IDC_UNITS_COMBO = 100;
const int IDC_UNITS_LABEL = 101;
const int IDC_BNA_FORM = 102;

// The selected item's unit code; the old code when nothing is selected.
void TakeSelectedUnits(CWnd* dialog, int* units)
{
    HWND combo = ::GetDlgItem(dialog->m_hWnd, IDC_UNITS_COMBO);
    int item = (int)::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // The item data holds the unit code, so the order of the combo's items does not matter.
    if (item != CB_ERR)
        *units = (int)::SendMessageA(combo, CB_GETITEMDATA, item, 0);
}

} // namespace

CChooseCoordUnitsDlg::CChooseCoordUnitsDlg(CPlotDoc* document, CWnd* parent)
    : CDialog(IDD, parent), m_nUnits(COORD_UNITS_MAP), m_pDocument(document)
{
}

// MFC calls this once to fill the controls and again on OK to read them. A caller's preset
// m_nUnits must therefore be in place before DoModal.
void CChooseCoordUnitsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        FillMapUnitCombo(m_pDocument, ::GetDlgItem(m_hWnd, IDC_UNITS_COMBO), m_nUnits);
    else
        TakeSelectedUnits(this, &m_nUnits);
}

CReportCentroidsDlg::CReportCentroidsDlg(CWnd* parent)
    : CDialog(IDD, parent), m_pDocument(NULL), m_nUnits(COORD_UNITS_MAP), m_bBnaForm(0)
{
}

void CReportCentroidsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CheckByte(pDX, IDC_BNA_FORM, m_bBnaForm);
    // The constructor leaves the document NULL, so the caller sets it before DoModal. A NULL
    // document counts as one without a projection.
    const BOOL projected = m_pDocument && IsProjectionDefined(&m_pDocument->m_mapSettings.projection.m_params);
    if (!pDX->m_bSaveAndValidate) {
        if (projected) {
            FillMapUnitCombo(m_pDocument, ::GetDlgItem(m_hWnd, IDC_UNITS_COMBO), m_nUnits);
        } else {
            // Without a projection there is no unit to choose, so the label and the combo are
            // disabled as well as hidden.
            for (int id : { IDC_UNITS_LABEL, IDC_UNITS_COMBO }) {
                ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
                ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
            }
        }
    } else if (projected) {
        // Read only when the combo was filled; otherwise m_nUnits keeps the value it had before
        // the dialog.
        TakeSelectedUnits(this, &m_nUnits);
    }
}
