// The Page Setup dialog of map documents.
#include "PageSetupDlg.h"
#include "PageLayout.h"
#include "core/services/error.h"
#include "ui/dlgutil.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include "document/UndoEntries.h"

namespace {
const UINT IDS_UNDO_PAGE_SETUP = 7357;
// The same lower limit that GetDefaultPageLayout uses when it reads the stored size.
const int MIN_PAGE_SIDE = 2000;   // thousandths of an inch
const int PAGE_DECIMALS = 2;
}  // namespace

BEGIN_MESSAGE_MAP(CPageSetupDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_PAGE_PAPER, OnPaperChange)
    ON_EN_CHANGE(IDC_PAGE_WIDTH, OnSizeChange)
    ON_EN_CHANGE(IDC_PAGE_HEIGHT, OnSizeChange)
    ON_BN_CLICKED(IDC_PAGE_PORTRAIT, OnOrientation)
    ON_BN_CLICKED(IDC_PAGE_LANDSCAPE, OnOrientation)
END_MESSAGE_MAP()

CPageSetupDlg::CPageSetupDlg(CWnd* parent) : CDialog(IDD_PAGE_SETUP, parent), m_bFilling(FALSE), m_bLandscape(FALSE)
{
}

BOOL CPageSetupDlg::OnInitDialog()
{
    // The base class runs DoDataExchange, so the spins are bound before ShowSize fills the fields.
    CDialog::OnInitDialog();
    CPlotDoc* doc = GetCurrentPlotDoc();
    int width = doc->m_rcPage.right - doc->m_rcPage.left;
    int height = doc->m_rcPage.bottom - doc->m_rcPage.top;
    m_bLandscape = doc->m_bLandscape != 0;
    CheckRadioButton(IDC_PAGE_PORTRAIT, IDC_PAGE_LANDSCAPE, m_bLandscape ? IDC_PAGE_LANDSCAPE : IDC_PAGE_PORTRAIT);

    int count;
    const PaperSize* papers = GetPaperSizes(&count);
    HWND combo = ::GetDlgItem(m_hWnd, IDC_PAGE_PAPER);
    // The combo index is later used directly as an index into the paper table, so the list must
    // keep the table's order and not be sorted.
    for (int i = 0; i < count; ++i)
        ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)papers[i].name);

    // The page rectangle is stored as it is oriented, while the papers are looked up in portrait.
    // A landscape page of 11000 x 8500 is therefore searched as 8500 x 11000 and found as Letter.
    int w = LogicalToThousandths(m_bLandscape ? height : width);
    int h = LogicalToThousandths(m_bLandscape ? width : height);
    ::SendMessageA(combo, CB_SETCURSEL, FindPaperSize(w, h), 0);
    ShowSize(LogicalToThousandths(width), LogicalToThousandths(height));
    return TRUE;
}

void CPageSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    // Steps of 0.1 page units between 2 in and the largest side.
    const double min = ThousandthsToPageUnits(MIN_PAGE_SIDE), max = ThousandthsToPageUnits(GetLargestPageSide());
    zvc::DDX_SpinPageUnits(pDX, IDC_PAGE_WIDTH_SPIN, m_widthSpin, min, max, 0.1, PAGE_DECIMALS, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_PAGE_HEIGHT_SPIN, m_heightSpin, min, max, 0.1, PAGE_DECIMALS, zvc::WRAP_STOP);
}

void CPageSetupDlg::ShowSize(double width, double height)
{
    // Setting the text of an edit field sends EN_CHANGE at once. The flag keeps OnSizeChange from
    // taking this for typing and switching the paper to "Other".
    m_bFilling = TRUE;
    SetDlgItemPageLengthDouble(m_hWnd, IDC_PAGE_WIDTH, width, PAGE_DECIMALS);
    SetDlgItemPageLengthDouble(m_hWnd, IDC_PAGE_HEIGHT, height, PAGE_DECIMALS);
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
    // No selection gives -1, and the last entry is "Other"; neither has a size to show, so the
    // fields stay as they are.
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
    // A typed size selects "Other", the last entry. Selecting by message sends no CBN_SELCHANGE,
    // so OnPaperChange does not run in turn.
    int count;
    GetPaperSizes(&count);
    ::SendDlgItemMessageA(m_hWnd, IDC_PAGE_PAPER, CB_SETCURSEL, count - 1, 0);
}

void CPageSetupDlg::OnOrientation()
{
    BOOL landscape = IsLandscapeChecked();
    // Clicking the button that is already checked also notifies; without this test it would swap
    // the sides again.
    if (landscape == m_bLandscape)
        return;
    m_bLandscape = landscape;
    // The sides are swapped as text, so nothing is rounded and an unfinished entry survives. The
    // paper stays selected, because only its orientation changes.
    char width[64], height[64];
    ::GetDlgItemTextA(m_hWnd, IDC_PAGE_WIDTH, width, sizeof width);
    ::GetDlgItemTextA(m_hWnd, IDC_PAGE_HEIGHT, height, sizeof height);
    m_bFilling = TRUE;
    ::SetDlgItemTextA(m_hWnd, IDC_PAGE_WIDTH, height);
    ::SetDlgItemTextA(m_hWnd, IDC_PAGE_HEIGHT, width);
    m_bFilling = FALSE;
}

// Writes *thousandths only for a value from 2000 to the largest side. The number is read silently,
// so that text that does not read and a value out of range both give the one message 5040, with
// the limits in page units.
BOOL CPageSetupDlg::ReadSide(int id, int* thousandths)
{
    const int largest = GetLargestPageSide();
    int value;
    if (GetDlgItemPageLength(m_hWnd, id, &value, VALIDATE_NUMBER_SILENT, 0, 0) && value >= MIN_PAGE_SIDE &&
        value <= largest) {
        *thousandths = value;
        return TRUE;
    }
    ERROR_SOURCE();
    return ReportDialogFieldError(m_hWnd, id, 5040, ThousandthsToPageUnits(MIN_PAGE_SIDE),
                                  ThousandthsToPageUnits(largest));
}

void CPageSetupDlg::OnOK()
{
    int width, height;
    // The second field is not read when the first is bad, so one message appears at a time. The
    // document is untouched until both sides have passed.
    if (!ReadSide(IDC_PAGE_WIDTH, &width) || !ReadSide(IDC_PAGE_HEIGHT, &height))
        return;
    CPlotDoc* doc = GetCurrentPlotDoc();
    CUndoScope scope(IDS_UNDO_PAGE_SETUP);
    // The old page and orientation must be saved before ApplyPageLayout overwrites them, or undo
    // would have nothing to go back to.
    UndoSaveBytes(&doc->m_rcPage, sizeof doc->m_rcPage);
    UndoSaveBytes(&doc->m_bLandscape, sizeof doc->m_bLandscape);
    PageLayoutRec layout;
    layout.bLandscape = IsLandscapeChecked() ? 1 : 0;
    // The fields already show the sides as oriented, so they are not swapped for landscape.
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
