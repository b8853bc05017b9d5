// The buffer zone dialog: three kind boxes, the width (greater than 0) and its unit's name.
#include "BufferZoneDlg.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "document/Projection.h"
#include "document/UNITS.h"
#include "ui/dlgutil.h"
#include <afxdlgdata.h>

namespace {

// Shows and collects the buffer zone settings. The caller sets m_mask and m_width before DoModal
// and reads them back after IDOK: the width travels through data exchange, while the mask is
// spread over the check boxes in OnInitDialog and gathered again in OnOK.
enum { IDC_WIDTH = 101, IDC_UNIT = 102, IDC_POINTS = 103, IDC_AREAS = 104, IDC_CURVES = 105 };

} // namespace

CBufferZoneDlg::CBufferZoneDlg(CWnd* parent) : CDialog(IDD_BUFFER_ZONE, parent), m_width(0), m_mask(0) {}

BOOL CBufferZoneDlg::OnInitDialog()
{
    // The base call fills the width field through DoDataExchange.
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_POINTS, (m_mask & BUFFER_POINTS) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_AREAS, (m_mask & BUFFER_AREAS) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CURVES, (m_mask & BUFFER_CURVES) ? BST_CHECKED : BST_UNCHECKED);
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    // The document's distance unit is named only when there is a document with a defined
    // projection; otherwise the label shows map units.
    const BOOL projected = doc && IsProjectionDefined(&doc->m_mapSettings.projection.m_params);
    CString unit;
    GetDistanceUnitName(&unit, projected ? doc->GetDistUnits() : DIST_MAP_UNITS);
    SetDlgItemText(IDC_UNIT, unit);
    return TRUE;
}

void CBufferZoneDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Double(pDX, IDC_WIDTH, m_width);
    // Checked only when saving, so the dialog can still open with the constructor's width of 0.
    if (pDX->m_bSaveAndValidate)
        DDV_DoubleRange(pDX, m_width, VALIDATE_ABOVE_MIN, 0.0, 0.0);
}

void CBufferZoneDlg::OnOK()
{
    // Rebuilt from zero, so clearing a box removes its bit. If the base OnOK then rejects the
    // width, the dialog stays open and the next OK rebuilds the mask again.
    m_mask = 0;
    if (IsDlgButtonChecked(IDC_POINTS))
        m_mask |= BUFFER_POINTS;
    if (IsDlgButtonChecked(IDC_AREAS))
        m_mask |= BUFFER_AREAS;
    if (IsDlgButtonChecked(IDC_CURVES))
        m_mask |= BUFFER_CURVES;
    CDialog::OnOK();
}
