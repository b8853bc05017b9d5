// The Modify Projection Settings dialog.
#include "ProjParamDlg.h"
#include "ProjChoices.h"
#include "core/services/error.h"
#include "libs/zvproj/zvproj.h"
#include "ui/dlgutil.h"

namespace {
// In the field order of EllipsoidSectionIds, which differs from numeric order. The message map of
// CProjParamDlg repeats these numbers except 109, so change both together.
const EllipsoidSectionIds PARAM_ELLIPSOID_IDS = {103, 104, 105, 107, 106, 109, 108};
}

// Also used by the datum dialog. Images are 8 pixels wide with white as the transparent colour.
// Each list gets its own image list, which the control destroys with itself unless it has the
// shared image list style. Without the bitmap the rows simply have no marker.
void AttachRowMarkers(CListCtrl* list)
{
    HIMAGELIST images = ImageList_LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_ROW_MARKER), 8, 0,
                                             RGB(255, 255, 255), IMAGE_BITMAP, 0);
    if (images)
        list->SetImageList(images, LVSIL_SMALL);
}

BEGIN_MESSAGE_MAP(CProjParamList, CEditListCtrl)
    ON_WM_LBUTTONDOWN()
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
END_MESSAGE_MAP()

void CProjParamList::OnLButtonDown(UINT nFlags, CPoint point)
{
    int column;
    int row = HitTestCell(point, &column);
    // In a Yes/No cell a click only selects the row; the base handler is skipped, and the value
    // changes by double-click. Whether a row is Yes/No can depend on the text of row 3 as well as
    // on the projection type.
    if (row >= 0 && column == 1 && m_dialog && IsYesNoRow(m_dialog->m_params.type, row, m_dialog->Row3Text())) {
        SetFocus();
        SetCheckedRow(row);
        return;
    }
    CEditListCtrl::OnLButtonDown(nFlags, point);
}

void CProjParamList::OnDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    SetFocus();
    DWORD position = ::GetMessagePos();
    // The position is in screen coordinates, which are negative on a monitor left of or above the
    // primary one. The casts to short keep the sign: 0xFFF6 is -10, not 65526.
    CPoint point((short)LOWORD(position), (short)HIWORD(position));
    ScreenToClient(&point);
    int column;
    int row = HitTestCell(point, &column);
    if (row >= 0 && column == 1 && m_dialog && IsYesNoRow(m_dialog->m_params.type, row, m_dialog->Row3Text()))
        m_dialog->ToggleYesNo(row);
}

BEGIN_MESSAGE_MAP(CProjParamDlg, CDialog)
    ON_BN_CLICKED(IDC_PARAM_DEFAULT, OnDefault)
    ON_CBN_SELCHANGE(103, OnSelChangeEllipsoid)
    ON_EN_KILLFOCUS(104, OnKillFocusMajorAxis)
    ON_EN_KILLFOCUS(106, OnKillFocusMinorAxis)
    ON_EN_KILLFOCUS(108, OnKillFocusInverseFlattening)
    ON_BN_CLICKED(105, OnMinorRadio)
    ON_BN_CLICKED(107, OnInverseRadio)
END_MESSAGE_MAP()

CProjParamDlg::CProjParamDlg(CWnd* parent)
    : CDialog(IDD_PROJ_PARAMS, parent), m_format(ProjDialogNumberFormat()),
      m_ellipsoid(&m_params.ellipsoid, &m_params.majorAxis, &m_params.flattening),
      m_ellipsoidBinding(&m_ellipsoid, PARAM_ELLIPSOID_IDS)
{
    // The list's mouse handlers reach the parameters through this pointer and treat no cell as
    // Yes/No while it is NULL.
    m_list.m_dialog = this;
}

void CProjParamDlg::DoDataExchange(CDataExchange*)
{
    // Called again on each UpdateData, so the list is subclassed only while it has no window.
    if (!m_list.m_hWnd)
        m_list.SubclassDlgItem(IDC_PARAM_LIST, this);
}

BOOL CProjParamDlg::OnInitDialog()
{
    // Attaches m_list through DoDataExchange, so it must precede all use of the list.
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PARAM_TYPE_NAME, ProjectionDisplayName(m_params.type));
    const char* titles[] = {"Setting", "Value"};
    const int widths[] = {20, 16};
    m_list.InsertColumns(titles, widths, 2);
    AttachRowMarkers(&m_list);
    FillParameterRows();
    m_ellipsoidBinding.Init(this, m_params.ellipsoid);
    return TRUE;
}

void CProjParamDlg::FillParameterRows()
{
    // Rebuilds the list from m_params alone; texts edited but not yet read into m_params are lost.
    // ToggleYesNo therefore reads them first.
    m_list.DeleteAllItems();
    std::vector<ParamRowText> rows = ::FillParameterRows(m_params, m_format);
    for (size_t i = 0; i < rows.size(); ++i) {
        int row = m_list.InsertItem((int)i, rows[i].label);
        m_list.SetItemText(row, 1, rows[i].value);
        m_list.SetItemImage(row, 0);
        m_list.SetItemData(row, 0);
    }
}

std::vector<CString> CProjParamDlg::ValueTexts()
{
    std::vector<CString> values;
    for (int i = 0, n = m_list.GetItemCount(); i < n; ++i)
        values.push_back(m_list.GetItemText(i, 1));
    return values;
}

CString CProjParamDlg::Row3Text()
{
    // Empty when the projection has fewer than four rows.
    return m_list.GetItemCount() > 3 ? m_list.GetItemText(3, 1) : CString();
}

// A failure with a row number belongs to one cell: its range is reported and the cell opened for
// editing. A negative row means the values fail without a single cell to blame, so just the
// message is shown. With report false, failures stay silent.
BOOL CProjParamDlg::ReadParameterRows(bool report)
{
    ParamReadResult result = ::ReadParameterRows(ValueTexts(), &m_params);
    if (result.ok)
        return TRUE;
    if (report) {
        if (result.row >= 0) {
            ReportRangeError(NULL, 0, result.mode, result.min, result.max);
            m_list.EditCell(result.row, 1);
        } else {
            REPORT_ERROR(result.messageId);
        }
    }
    return FALSE;
}

void CProjParamDlg::OnOK()
{
    if (!ReadParameterRows())
        return;
    PROJDATA data;
    // The rows are read one by one above; here the converted set is checked as a whole by the
    // projection library, and any nonzero result keeps the dialog open.
    ProjParamsToProjData(&m_params, &data);
    if (ZVProj::ProjCheckParams(&data, NULL, true) != 0)
        return;
    // Stored only after both checks, so refused values do not become the defaults of this
    // projection type.
    m_params.SaveDefaults(m_params.type);
    EndDialog(IDOK);
}

void CProjParamDlg::OnDefault()
{
    // Starts from the texts now shown and writes the results back row by row, without rebuilding
    // the list.
    std::vector<CString> values = ValueTexts();
    DefaultParameterValues(&values, &m_params, m_format);
    for (size_t i = 0; i < values.size(); ++i)
        m_list.SetItemText((int)i, 1, values[i]);
}

void CProjParamDlg::ToggleYesNo(int row)
{
    // Any text other than "Yes" turns into "Yes".
    CString toggled = m_list.GetItemText(row, 1) == "Yes" ? "No" : "Yes";
    // For other rows only the text changes; m_params receives it when the rows are next read.
    if (row != 3) {
        m_list.SetItemText(row, 1, toggled);
        return;
    }
    // Changing row 3 rebuilds the whole list, so the entered values are first taken into m_params,
    // silently because the user has not finished. The new form is set after that read, which still
    // sees the old text of row 3, and before the refill that shows it.
    ReadParameterRows(false);
    m_params.azimuthalForm = toggled == "Yes";
    FillParameterRows();
}
