// The Custom Datum Definition dialog.
#include "ProjDatumDlg.h"
#include "ProjParamDlg.h"
#include "ui/dlgutil.h"

namespace {
// Control IDs in the field order of EllipsoidSectionIds. The message map below repeats the combo
// box, edit field and radio button IDs as plain numbers, so a changed ID must be changed in both
// places.
const EllipsoidSectionIds DATUM_ELLIPSOID_IDS = {1048, 1014, 1049, 1050, 1015, 1182, 1016};
}

BEGIN_MESSAGE_MAP(CProjDatumDlg, CDialog)
    ON_WM_SHOWWINDOW()
    ON_CBN_SELCHANGE(IDC_DATUM_METHOD, OnSelChangeMethod)
    ON_CBN_SELCHANGE(1048, OnSelChangeEllipsoid)
    ON_EN_KILLFOCUS(1014, OnKillFocusMajorAxis)
    ON_EN_KILLFOCUS(1015, OnKillFocusMinorAxis)
    ON_EN_KILLFOCUS(1016, OnKillFocusInverseFlattening)
    ON_BN_CLICKED(1049, OnMinorRadio)
    ON_BN_CLICKED(1050, OnInverseRadio)
END_MESSAGE_MAP()

CProjDatumDlg::CProjDatumDlg(CWnd* parent)
    : CDialog(IDD_CUSTOM_DATUM, parent), m_datum(), m_format(ProjDialogNumberFormat()),
      m_ellipsoid(&m_datum.ellipsoid, &m_datum.majorAxis, &m_datum.flattening),
      m_ellipsoidBinding(&m_ellipsoid, DATUM_ELLIPSOID_IDS), m_shown(false)
{
}

void CProjDatumDlg::DoDataExchange(CDataExchange*)
{
    // MFC calls this from CDialog::OnInitDialog and again on every later UpdateData, while a
    // control may be subclassed only once; hence the window test. No values are exchanged here.
    if (!m_list.m_hWnd) {
        m_list.SubclassDlgItem(IDC_DATUM_SHIFTS, this);
        m_methodList.SubclassDlgItem(IDC_DATUM_METHOD, this);
    }
}

BOOL CProjDatumDlg::OnInitDialog()
{
    // Must come first: the base call runs DoDataExchange, which attaches the two lists used below.
    CDialog::OnInitDialog();
    const char* titles[] = {"Setting", "Value"};
    const int widths[] = {18, 18};
    m_list.InsertColumns(titles, widths, 2);
    AttachRowMarkers(&m_list);
    // The position in the box is later passed to DatumMethodOfIndex, so the names go in by index.
    m_methodList.ResetContent();
    for (int i = 0; i < DATUM_METHOD_ENTRIES; ++i)
        m_methodList.AddString(DatumMethodName(i));
    return TRUE;
}

void CProjDatumDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    // The controls are filled on the first showing only; a later one must not overwrite what the
    // user has entered.
    if (!bShow || m_shown)
        return;
    m_shown = true;
    m_methodList.SetCurSel(DatumMethodIndex(m_datum.method));
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called by hand to fill the shift rows.
    OnSelChangeMethod();
    m_ellipsoidBinding.Init(this, m_datum.ellipsoid);
}

void CProjDatumDlg::OnSelChangeMethod()
{
    int index = m_methodList.GetCurSel();
    if (index != CB_ERR)
        m_datum.method = DatumMethodOfIndex(index);
    FillShiftRows(index);
}

void CProjDatumDlg::FillShiftRows(int index)
{
    m_list.DeleteAllItems();
    // The :: is needed because the member of the same name hides the free function that builds the
    // row texts.
    std::vector<ParamRowText> rows = ::FillShiftRows(index, m_datum, m_format);
    for (size_t i = 0; i < rows.size(); ++i) {
        int row = m_list.InsertItem((int)i, rows[i].label);
        m_list.SetItemText(row, 1, rows[i].value);
        m_list.SetItemImage(row, 0);
        m_list.SetItemData(row, 0);
    }
}

// Passes the texts of the value column to the free function, which reads them into m_datum. When
// it refuses one, the range is reported and that cell opened for editing, and OnOK leaves the
// dialog open.
BOOL CProjDatumDlg::ReadShiftRows(int index)
{
    std::vector<CString> values;
    for (int i = 0, n = m_list.GetItemCount(); i < n; ++i)
        values.push_back(m_list.GetItemText(i, 1));
    ParamReadResult result = ::ReadShiftRows(index, values, &m_datum);
    if (result.ok)
        return TRUE;
    ReportRangeError(NULL, 0, result.mode, result.min, result.max);
    m_list.EditCell(result.row, 1);
    return FALSE;
}

void CProjDatumDlg::OnOK()
{
    if (ReadShiftRows(m_methodList.GetCurSel()))
        EndDialog(IDOK);
}
