// The map's print dialog and the print job's abort procedure.
#include "OrrelinPrintDialog.h"
#include "PrintingDlg.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "ui/dlgutil.h"
#include <algorithm>

namespace {

// In thousandths of an inch, so a quarter of an inch.
const int DEFAULT_OVERLAP = 250;
const int SCALE_STEP = 5;
const int OVERLAP_DECIMALS = 2;

// The setting is held in page units and the dialog works in thousandths, so the value is converted
// first and then clamped to 0..2000.
int ReadOverlapSetting(int index)
{
    double value;
    if (!GetNumberSetting(index, &value, RANGE_ANY, 0, 0))
        return DEFAULT_OVERLAP;
    return std::max(0, std::min(PageUnitsToThousandths(value), PRINT_OVERLAP_MAX));
}

// After the field's exchange (a number that does not read gave 5042): 5040 on the field.
void CheckRange(CDataExchange* pDX, int id, double value, double min, double max)
{
    // Written as a negated range test so that a value that is not a number fails as well. Fail
    // throws, so the fields after this one are not read.
    if (pDX->m_bSaveAndValidate && !(value >= min && value <= max)) {
        ERROR_SOURCE();
        ReportDialogFieldError(pDX->m_pDlgWnd->m_hWnd, id, 5040, min, max);
        pDX->Fail();
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(COrrelinPrintDialog, CPrintDialog)
    ON_BN_CLICKED(IDC_PRINT_TRUNCATE, OnMethod)
    ON_BN_CLICKED(IDC_PRINT_FIT, OnMethod)
    ON_BN_CLICKED(IDC_PRINT_TILE, OnMethod)
END_MESSAGE_MAP()

COrrelinPrintDialog::COrrelinPrintDialog(CWnd* parent) : CPrintDialog(FALSE)
{
    // The base constructor is called without the parent, so it is set here, before DoModal needs
    // it.
    m_pParentWnd = parent;
    m_nIDHelp = IDD_ORRELIN_PRINT;
    // The flag makes the system dialog load the template named below from hInstance; without it
    // the extra controls would not exist.
    m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
    m_pd.lpPrintTemplateName = MAKEINTRESOURCEA(IDD_ORRELIN_PRINT);
    m_pd.hInstance = AfxGetResourceHandle();
    GetChoiceSetting(DS_prReduce, PRINT_TRUNCATE, &m_nMethod, 0);
    GetIntSetting(DS_prScale, 100, &m_nScale, RANGE_GE_LE, PRINT_SCALE_MIN, PRINT_SCALE_MAX);
    m_nXOverlap = ReadOverlapSetting(DS_prXover);
    m_nYOverlap = ReadOverlapSetting(DS_prYover);
}

COrrelinPrintDialog::~COrrelinPrintDialog()
{
    // The DC lives as long as this object, so a print job that uses it must be finished before the
    // dialog is destroyed.
    if (m_pd.hDC != NULL)
        ::DeleteDC(m_pd.hDC);
}

BOOL COrrelinPrintDialog::OnInitDialog()
{
    CPrintDialog::OnInitDialog();
    HWND spacer = ::GetDlgItem(m_hWnd, IDC_PRINT_SPACER);
    if (spacer != NULL) {
        // The size is in dialog units; MapDialogRect turns it into pixels for the dialog's font.
        RECT r = {0, 0, 76, 24};
        ::MapDialogRect(m_hWnd, &r);
        ::SetWindowPos(spacer, NULL, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EnableOverlap();
    return TRUE;
}

void COrrelinPrintDialog::DoDataExchange(CDataExchange* pDX)
{
    // The radio index is stored directly, so the order of the buttons in their group must match
    // PRINT_TRUNCATE, PRINT_FIT and PRINT_TILE.
    DDX_Radio(pDX, IDC_PRINT_TRUNCATE, m_nMethod);
    zvc::DDX_Spin(pDX, IDC_PRINT_SCALE_SPIN, m_scaleSpin, PRINT_SCALE_MIN, PRINT_SCALE_MAX, SCALE_STEP, zvc::WRAP_STOP);
    DDX_Integer(pDX, IDC_PRINT_SCALE, m_nScale);
    CheckRange(pDX, IDC_PRINT_SCALE, m_nScale, PRINT_SCALE_MIN, PRINT_SCALE_MAX);
    // Overlaps: 0 to 2000 thousandths, the spins from 0 to 32.75 in steps of 0.01.
    const double maxOverlap = ThousandthsToPageUnits(PRINT_OVERLAP_MAX);
    zvc::DDX_SpinPageUnits(pDX, IDC_PRINT_XOVER_SPIN, m_xOverlapSpin, 0, 32.75, 0.01, OVERLAP_DECIMALS, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_PRINT_YOVER_SPIN, m_yOverlapSpin, 0, 32.75, 0.01, OVERLAP_DECIMALS, zvc::WRAP_STOP);
    DDX_PageLength(pDX, IDC_PRINT_XOVER, m_nXOverlap, OVERLAP_DECIMALS);
    // Compared in page units, so that the limits in the message are in the unit the user types.
    CheckRange(pDX, IDC_PRINT_XOVER, ThousandthsToPageUnits(m_nXOverlap), 0, maxOverlap);
    DDX_PageLength(pDX, IDC_PRINT_YOVER, m_nYOverlap, OVERLAP_DECIMALS);
    CheckRange(pDX, IDC_PRINT_YOVER, ThousandthsToPageUnits(m_nYOverlap), 0, maxOverlap);
}

void COrrelinPrintDialog::OnMethod()
{
    EnableOverlap();
}

void COrrelinPrintDialog::EnableOverlap()
{
    // Asks the button itself, because m_nMethod changes only at the next data exchange and is out
    // of date right after a click.
    BOOL tile = ::IsDlgButtonChecked(m_hWnd, IDC_PRINT_TILE) == BST_CHECKED;
    // Relies on the control ids 3730 to 3735 being consecutive; ids missing from the template are
    // skipped.
    for (int id = IDC_PRINT_OVERLAP_GROUP; id <= IDC_PRINT_YOVER_SPIN; ++id)
        if (HWND item = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(item, tile);
    // The label of the horizontal overlap goes with its field.
    if (HWND label = ::GetWindow(::GetDlgItem(m_hWnd, IDC_PRINT_XOVER), GW_HWNDPREV))
        ::EnableWindow(label, tile);
}

// Writes the members as they stand, so call it after an exchange has validated them. The overlaps
// go back to page units, the form ReadOverlapSetting expects.
void COrrelinPrintDialog::SaveSettings()
{
    SetIntSetting(DS_prReduce, m_nMethod);
    SetIntSetting(DS_prScale, m_nScale);
    SetDoubleSetting(DS_prXover, ThousandthsToPageUnits(m_nXOverlap));
    SetDoubleSetting(DS_prYover, ThousandthsToPageUnits(m_nYOverlap));
}

BOOL CALLBACK PrintAbortPump(HDC, int)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    MSG msg;
    // Ends when the queue is empty or as soon as a dispatched message, such as a click on Cancel,
    // sets the abort byte.
    while (doc != NULL && !doc->m_bPrintAbort && ::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        // PeekMessage has already removed the quit message, so it is posted again for the outer
        // message loop to see.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        // Looked up again for each message, since the message before may have closed the dialog. A
        // message that the dialog takes as keyboard input must not be dispatched a second time.
        CPrintingDlg* printing = CPrintingDlg::GetRunning();
        if (printing != NULL && printing->m_hWnd != NULL && ::IsDialogMessageA(printing->m_hWnd, &msg))
            continue;
        CWinThread* thread = AfxGetThread();
        if (thread == NULL || !thread->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    // Without a current document there is nothing to abort, and the job goes on.
    return doc == NULL || !doc->m_bPrintAbort;
}
