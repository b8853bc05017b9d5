// The Page Setup dialog of map documents.
#include "PageSetupDlg.h"
#include "PageLayout.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include "document/UndoEntries.h"
#include <commctrl.h>
#include <algorithm>
#include <cmath>

namespace {
const UINT IDS_UNDO_PAGE_SETUP = 7357;
const int MIN_PAGE_SIDE = 2000;   // thousandths of an inch
const double SPIN_STEP_INCHES = 0.1;
}  // namespace

BEGIN_MESSAGE_MAP(CPageSetupDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_PAGE_PAPER, OnPaperChange)
    ON_EN_CHANGE(IDC_PAGE_WIDTH, OnSizeChange)
    ON_EN_CHANGE(IDC_PAGE_HEIGHT, OnSizeChange)
    ON_BN_CLICKED(IDC_PAGE_PORTRAIT, OnOrientation)
    ON_BN_CLICKED(IDC_PAGE_LANDSCAPE, OnOrientation)
    ON_NOTIFY(UDN_DELTAPOS, IDC_PAGE_WIDTH_SPIN, OnSpin)
    ON_NOTIFY(UDN_DELTAPOS, IDC_PAGE_HEIGHT_SPIN, OnSpin)
END_MESSAGE_MAP()

CPageSetupDlg::CPageSetupDlg(CWnd* parent) : CDialog(IDD_PAGE_SETUP, parent), m_bFilling(FALSE), m_bLandscape(FALSE)
{
}

BOOL CPageSetupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CPlotDoc* doc = GetCurrentPlotDoc();
    int width = doc->m_rcPage.right - doc->m_rcPage.left;
    int height = doc->m_rcPage.bottom - doc->m_rcPage.top;
    m_bLandscape = doc->m_bLandscape != 0;
    CheckRadioButton(IDC_PAGE_PORTRAIT, IDC_PAGE_LANDSCAPE, m_bLandscape ? IDC_PAGE_LANDSCAPE : IDC_PAGE_PORTRAIT);

    int count;
    const PaperSize* papers = GetPaperSizes(&count);
    HWND combo = ::GetDlgItem(m_hWnd, IDC_PAGE_PAPER);
    for (int i = 0; i < count; ++i)
        ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)papers[i].name);

    int w = LogicalToThousandths(m_bLandscape ? height : width);
    int h = LogicalToThousandths(m_bLandscape ? width : height);
    ::SendMessageA(combo, CB_SETCURSEL, FindPaperSize(w, h), 0);
    ShowSize(LogicalToThousandths(width), LogicalToThousandths(height));
    return TRUE;
}

void CPageSetupDlg::ShowSize(double width, double height)
{
    m_bFilling = TRUE;
    SetDlgItemPageUnits(m_hWnd, IDC_PAGE_WIDTH, width);
    SetDlgItemPageUnits(m_hWnd, IDC_PAGE_HEIGHT, height);
    m_bFilling = FALSE;
}

BOOL CPageSetupDlg::IsLandscapeChecked() const
{
    return ::IsDlgButtonChecked(m_hWnd, IDC_PAGE_LANDSCAPE) == BST_CHECKED;
}

void CPageSetupDlg::OnPaperChange()
{
    int count;
    const PaperSize* papers = GetPaperSizes(&count);
    int index = (int)::SendDlgItemMessageA(m_hWnd, IDC_PAGE_PAPER, CB_GETCURSEL, 0, 0);
    if (index < 0 || index >= count - 1)
        return;
    const PaperSize& p = papers[index];
    if (IsLandscapeChecked())
        ShowSize(p.height, p.width);
    else
        ShowSize(p.width, p.height);
}

void CPageSetupDlg::OnSizeChange()
{
    if (m_bFilling)
        return;
    int count;
    GetPaperSizes(&count);
    ::SendDlgItemMessageA(m_hWnd, IDC_PAGE_PAPER, CB_SETCURSEL, count - 1, 0);
}

void CPageSetupDlg::OnOrientation()
{
    BOOL landscape = IsLandscapeChecked();
    if (landscape == m_bLandscape)
        return;
    m_bLandscape = landscape;
    char width[64], height[64];
    ::GetDlgItemTextA(m_hWnd, IDC_PAGE_WIDTH, width, sizeof width);
    ::GetDlgItemTextA(m_hWnd, IDC_PAGE_HEIGHT, height, sizeof height);
    m_bFilling = TRUE;
    ::SetDlgItemTextA(m_hWnd, IDC_PAGE_WIDTH, height);
    ::SetDlgItemTextA(m_hWnd, IDC_PAGE_HEIGHT, width);
    m_bFilling = FALSE;
}

void CPageSetupDlg::OnSpin(NMHDR* header, LRESULT* result)
{
    const NMUPDOWN* ud = (const NMUPDOWN*)header;
    int edit = header->idFrom == IDC_PAGE_WIDTH_SPIN ? IDC_PAGE_WIDTH : IDC_PAGE_HEIGHT;
    double value;
    if (GetDlgItemPageUnits(m_hWnd, edit, &value)) {
        // Up-down controls count downwards from the top arrow.
        double inches = value / 1000.0 - ud->iDelta * SPIN_STEP_INCHES;
        inches = std::max(MIN_PAGE_SIDE / 1000.0, std::min(inches, GetLargestPageSide() / 1000.0));
        SetDlgItemPageUnits(m_hWnd, edit, inches * 1000.0);
    }
    *result = 1;
}

BOOL CPageSetupDlg::ReadSide(int id, int* thousandths)
{
    int largest = GetLargestPageSide();
    double value;
    BOOL ok = GetDlgItemPageUnits(m_hWnd, id, &value);
    if (ok) {
        value = RoundHalfAway(value);
        ok = value >= MIN_PAGE_SIDE && value <= largest;
    }
    if (!ok) {
        ERROR_SOURCE();
        ReportDialogFieldError(m_hWnd, id, 5040, ThousandthsToPageUnitValue(MIN_PAGE_SIDE),
                               ThousandthsToPageUnitValue(largest));
        return FALSE;
    }
    *thousandths = (int)value;
    return TRUE;
}

void CPageSetupDlg::OnOK()
{
    int width, height;
    if (!ReadSide(IDC_PAGE_WIDTH, &width) || !ReadSide(IDC_PAGE_HEIGHT, &height))
        return;
    CPlotDoc* doc = GetCurrentPlotDoc();
    CUndoScope scope(IDS_UNDO_PAGE_SETUP);
    UndoSaveBytes(&doc->m_rcPage, sizeof doc->m_rcPage);
    UndoSaveBytes(&doc->m_bLandscape, sizeof doc->m_bLandscape);
    PageLayoutRec layout;
    layout.bLandscape = IsLandscapeChecked() ? 1 : 0;
    layout.nWidth = ThousandthsToLogical(width);
    layout.nHeight = ThousandthsToLogical(height);
    ApplyPageLayout(&layout, TRUE);
    scope.End(TRUE);
    EndDialog(IDOK);
}

BOOL RunPageSetup()
{
    CPageSetupDlg dlg;
    return dlg.DoModal() == IDOK;
}
