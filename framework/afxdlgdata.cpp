/*
 * Moves values between dialog controls and variables, and checks them when the user's input is
 * saved. A CDataExchange carries the direction and the control prepared last. The DDX_ functions
 * prepare their control, which records it there, and then read or write according to
 * m_bSaveAndValidate. A DDV_ check takes no control id, so it has to follow directly after the
 * DDX_ call for the same value. On bad input a message is shown, the focus returns to the recorded
 * control and a CUserException ends the exchange.
 */
#include "afxdlgdata.h"
#include "afxexcept.h"
#include "afxprompt.h"
#include "afxwnd.h"
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

CString ControlText(HWND hWnd)
{
    CString text;
    int n = ::GetWindowTextLengthA(hWnd);
    char* p = text.GetBuffer(n);
    // The length excludes the terminator, hence n + 1 in the call. The count really copied sets
    // the final length, since GetWindowTextLengthA may report more than the text needs.
    text.ReleaseBuffer(::GetWindowTextA(hWnd, p, n + 1));
    text.TrimLeft();
    text.TrimRight();
    return text;
}

[[noreturn]] void FailWith(CDataExchange* pDX, LPCSTR lpszText)
{
    // The box comes first so that Fail sets the focus after it has closed. As Fail throws, callers
    // need no return after this call.
    AfxMessageBox(lpszText, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// The whole text as a number of the range, or FALSE.
BOOL ParseLong(LPCSTR psz, long long nMin, long long nMax, long long* pValue)
{
    if (*psz == 0)
        return FALSE;
    char* pEnd = NULL;
    // strtoll sets errno only on failure, so an old value has to be cleared first. "12x" is
    // refused because pEnd stops at the x, and "3000000000" parses but exceeds INT_MAX when the
    // target is an int.
    errno = 0;
    long long n = strtoll(psz, &pEnd, 10);
    if (errno != 0 || *pEnd != 0 || n < nMin || n > nMax)
        return FALSE;
    *pValue = n;
    return TRUE;
}

} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(NULL), m_bEditLastControl(FALSE)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWnd = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (hWnd == NULL)
        AfxThrowNotSupportedException();
    m_hWndLastControl = hWnd;
    // Cleared for every control, so PrepareEditCtrl must set it after this call.
    m_bEditLastControl = FALSE;
    return hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWnd = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWnd;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl != NULL) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int n = ::GetWindowTextLengthA(hWnd);
        char* p = value.GetBuffer(n);
        value.ReleaseBuffer(::GetWindowTextA(hWnd, p, n + 1));
    } else {
        ::SetWindowTextA(hWnd, value);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long n = 0;
        if (!ParseLong(ControlText(hWnd), INT_MIN, INT_MAX, &n))
            FailWith(pDX, "Please enter an integer.");
        value = (int)n;
    } else {
        CString text;
        text.Format("%d", value);
        ::SetWindowTextA(hWnd, text);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long n = 0;
        if (!ParseLong(ControlText(hWnd), 0, UINT_MAX, &n))
            FailWith(pDX, "Please enter a positive integer.");
        value = (UINT)n;
    } else {
        CString text;
        text.Format("%u", value);
        ::SetWindowTextA(hWnd, text);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString text = ControlText(hWnd);
        char* pEnd = NULL;
        errno = 0;
        // Empty text never reaches strtod and leaves pEnd NULL, so the IsEmpty test below must
        // stay ahead of *pEnd.
        double d = text.IsEmpty() ? 0.0 : strtod(text, &pEnd);
        if (text.IsEmpty() || errno == ERANGE || *pEnd != 0)
            FailWith(pDX, "Please enter a number.");
        value = d;
    } else {
        CString text;
        text.Format("%.15g", value);
        ::SetWindowTextA(hWnd, text);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessageA(hWnd, BM_GETCHECK, 0, 0);
    else
        ::SendMessageA(hWnd, BM_SETCHECK, (WPARAM)value, 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    // Stays -1 when no button in the group is checked.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int iButton = 0;
    // The first button normally carries WS_GROUP itself, so the style is tested only after
    // stepping to the next window. Other controls within the group are passed over without using
    // an index: for radio, label, radio the buttons are 0 and 1.
    do {
        if (::SendMessageA(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    value = iButton;
            } else {
                ::SendMessageA(hWnd, BM_SETCHECK, iButton == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            ++iButton;
        }
        hWnd = ::GetWindow(hWnd, GW_HWNDNEXT);
    } while (hWnd != NULL && !(::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_GROUP));
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    // CB_GETCURSEL gives -1 when nothing is selected, and setting -1 clears the selection.
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWnd, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWnd, CB_SETCURSEL, (WPARAM)index, 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWnd, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWnd, LB_SETCURSEL, (WPARAM)index, 0);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    // When loading, the limit is instead handed to the edit control, which then stops longer
    // typing.
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString text;
            text.Format("Enter no more than %d characters.", nChars);
            FailWith(pDX, text);
        }
    } else if (pDX->m_hWndLastControl != NULL && pDX->m_bEditLastControl) {
        ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // The DDX_ call has already stored the value by now, so a refused number remains in the
    // member.
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
        CString text;
        text.Format("Please enter an integer between %d and %d.", minVal, maxVal);
        FailWith(pDX, text);
    }
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
        CString text;
        text.Format("Please enter an integer between %u and %u.", minVal, maxVal);
        FailWith(pDX, text);
    }
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
        CString text;
        text.Format("Please enter a number between %g and %g.", minVal, maxVal);
        FailWith(pDX, text);
    }
}
