// The map's print dialog and the print job's abort procedure.
#include "OrrelinPrintDialog.h"
#include "PageLayout.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include <commctrl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const int DEFAULT_OVERLAP = 250;
const int SCALE_STEP = 5;
const double OVERLAP_STEP_INCHES = 0.01;

int ReadOverlapSetting(int index)
{
    double value;
    if (!GetNumberSetting(index, &value, RANGE_ANY, 0, 0))
        return DEFAULT_OVERLAP;
    double t = PageUnitValueToThousandths(value);
    return (int)std::max(0.0, std::min(std::floor(t + 0.5), (double)PRINT_OVERLAP_MAX));
}

// Integer fields; a text that is not a number reports 5042 and fails the exchange.
void ExchangeInt(CDataExchange* pDX, int id, int& value, int min, int max)
{
    HWND edit = pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        ::SetDlgItemInt(pDX->m_pDlgWnd->m_hWnd, id, value, TRUE);
        return;
    }
    char text[64];
    ::GetWindowTextA(edit, text, sizeof text);
    char* end;
    long v = std::strtol(text, &end, 10);
    while (*end == ' ')
        ++end;
    if (end == text || *end) {
        ERROR_SOURCE();
        ReportDialogFieldError(pDX->m_pDlgWnd->m_hWnd, id, 5042);
        pDX->Fail();
    }
    if (v < min || v > max) {
        ERROR_SOURCE();
        ReportDialogFieldError(pDX->m_pDlgWnd->m_hWnd, id, 5040, (double)min, (double)max);
        pDX->Fail();
    }
    value = (int)v;
}

// Page lengths in page units with two decimals, kept as thousandths.
void ExchangePageLength(CDataExchange* pDX, int id, int& thousandths, int max)
{
    HWND dialog = pDX->m_pDlgWnd->m_hWnd;
    pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        SetDlgItemPageUnits(dialog, id, thousandths);
        return;
    }
    double t;
    if (!GetDlgItemPageUnits(dialog, id, &t)) {
        ERROR_SOURCE();
        ReportDialogFieldError(dialog, id, 5042);
        pDX->Fail();
    }
    t = std::floor(t + 0.5);
    if (t < 0 || t > max) {
        ERROR_SOURCE();
        ReportDialogFieldError(dialog, id, 5040, 0.0, ThousandthsToPageUnitValue(max));
        pDX->Fail();
    }
    thousandths = (int)t;
}

}  // namespace

BEGIN_MESSAGE_MAP(COrrelinPrintDialog, CPrintDialog)
    ON_BN_CLICKED(IDC_PRINT_TRUNCATE, OnMethod)
    ON_BN_CLICKED(IDC_PRINT_FIT, OnMethod)
    ON_BN_CLICKED(IDC_PRINT_TILE, OnMethod)
    ON_NOTIFY(UDN_DELTAPOS, IDC_PRINT_SCALE_SPIN, OnSpin)
    ON_NOTIFY(UDN_DELTAPOS, IDC_PRINT_XOVER_SPIN, OnSpin)
    ON_NOTIFY(UDN_DELTAPOS, IDC_PRINT_YOVER_SPIN, OnSpin)
END_MESSAGE_MAP()

COrrelinPrintDialog::COrrelinPrintDialog(CWnd* parent) : CPrintDialog(FALSE)
{
    m_pParentWnd = parent;
    m_nIDHelp = IDD_ORRELIN_PRINT;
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
    if (m_pd.hDC != NULL)
        ::DeleteDC(m_pd.hDC);
}

BOOL COrrelinPrintDialog::OnInitDialog()
{
    CPrintDialog::OnInitDialog();
    HWND spacer = ::GetDlgItem(m_hWnd, IDC_PRINT_SPACER);
    if (spacer != NULL) {
        RECT r = {0, 0, 76, 24};
        ::MapDialogRect(m_hWnd, &r);
        ::SetWindowPos(spacer, NULL, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EnableOverlap();
    return TRUE;
}

void COrrelinPrintDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_PRINT_TRUNCATE, m_nMethod);
    ExchangeInt(pDX, IDC_PRINT_SCALE, m_nScale, PRINT_SCALE_MIN, PRINT_SCALE_MAX);
    ExchangePageLength(pDX, IDC_PRINT_XOVER, m_nXOverlap, PRINT_OVERLAP_MAX);
    ExchangePageLength(pDX, IDC_PRINT_YOVER, m_nYOverlap, PRINT_OVERLAP_MAX);
}

void COrrelinPrintDialog::OnMethod()
{
    EnableOverlap();
}

void COrrelinPrintDialog::EnableOverlap()
{
    BOOL tile = ::IsDlgButtonChecked(m_hWnd, IDC_PRINT_TILE) == BST_CHECKED;
    for (int id = IDC_PRINT_OVERLAP_GROUP; id <= IDC_PRINT_YOVER_SPIN; ++id)
        if (HWND item = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(item, tile);
}

void COrrelinPrintDialog::OnSpin(NMHDR* header, LRESULT* result)
{
    const NMUPDOWN* ud = (const NMUPDOWN*)header;
    *result = 1;
    if (header->idFrom == IDC_PRINT_SCALE_SPIN) {
        BOOL ok;
        int v = (int)::GetDlgItemInt(m_hWnd, IDC_PRINT_SCALE, &ok, TRUE);
        if (ok)
            ::SetDlgItemInt(m_hWnd, IDC_PRINT_SCALE,
                            std::max(PRINT_SCALE_MIN, std::min(v - ud->iDelta * SCALE_STEP, PRINT_SCALE_MAX)), TRUE);
        return;
    }
    int edit = header->idFrom == IDC_PRINT_XOVER_SPIN ? IDC_PRINT_XOVER : IDC_PRINT_YOVER;
    double t;
    if (GetDlgItemPageUnits(m_hWnd, edit, &t)) {
        double inches = std::max(0.0, std::min(t / 1000.0 - ud->iDelta * OVERLAP_STEP_INCHES, 32.75));
        SetDlgItemPageUnits(m_hWnd, edit, std::min(inches * 1000.0, (double)PRINT_OVERLAP_MAX));
    }
}

void COrrelinPrintDialog::SaveSettings()
{
    SetIntSetting(DS_prReduce, m_nMethod);
    SetIntSetting(DS_prScale, m_nScale);
    SetDoubleSetting(DS_prXover, ThousandthsToPageUnitValue(m_nXOverlap));
    SetDoubleSetting(DS_prYover, ThousandthsToPageUnitValue(m_nYOverlap));
}

BOOL CALLBACK PrintAbortPump(HDC, int)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    MSG msg;
    while (doc != NULL && !doc->m_bPrintAbort && ::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        CWinThread* thread = AfxGetThread();
        if (thread == NULL || !thread->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return doc == NULL || !doc->m_bPrintAbort;
}
