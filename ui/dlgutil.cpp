// Numbers in dialog controls: validation modes, page lengths, data exchange, list helpers.
#include "dlgutil.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const int kNumberTextSize = 80;

// The value of a text of 1..78 characters that starts with a finite number.
BOOL ReadNumberText(HWND dialog, int id, double* value)
{
    char text[kNumberTextSize];
    int length = GetDlgItemTextA(dialog, id, text, sizeof text);
    // GetDlgItemText cuts a longer text to 79 characters, so a length of 79 may mean a cut number;
    // allowing at most 78 refuses it.
    if (length < 1 || length > kNumberTextSize - 2)
        return FALSE;
    // sscanf stops after the number, so the unit written by SetPageLengthText is accepted on
    // reading back: "2.50 in" gives 2.5. The isfinite test refuses texts such as "inf" or "nan".
    return sscanf(text, "%lf", value) == 1 && std::isfinite(*value);
}

int CurrentPageUnits()
{
    int units = GetCurrentPlotDoc()->GetPageUnits();
    // Other units are thrown as errors here, so callers can treat everything that is not inches as
    // centimetres.
    if (units != PAGE_UNITS_INCHES && units != PAGE_UNITS_CM)
        THROW_ERROR(-1);
    return units;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. The limits are tested before the
// cast, because converting a double outside the int range is undefined in C++.
int RoundSaturated(double v)
{
    v = v >= 0 ? v + 0.5 : v - 0.5;
    // Written as a negation so that NaN, which fails every ordered comparison, also enters here
    // and yields 0 instead of reaching the cast.
    if (!(v < (double)INT_MAX + 1))
        return v != v ? 0 : INT_MAX;
    if (v <= (double)INT_MIN)
        return INT_MIN;
    return (int)v;
}

// An inch is 1000 thousandths or 2.54 cm, hence the factor 0.00254: with two decimals, 1000 is
// shown as "1.00 in" or "2.54 cm".
void SetPageLengthText(HWND dialog, int id, double thousandths, int decimals)
{
    char text[64];
    if (CurrentPageUnits() == PAGE_UNITS_INCHES)
        snprintf(text, sizeof text, "%.*f in", decimals, thousandths / 1000);
    else
        snprintf(text, sizeof text, "%.*f cm", decimals, thousandths * 0.00254);
    SetDlgItemTextA(dialog, id, text);
}

} // namespace

int ValidationMessageId(int mode)
{
    // Indexed by mode, and the ids do not run in mode order, so a new mode needs its entry at the
    // matching position.
    static const int ids[] = {0, 5042, 5045, 5044, 5051, 5050, 5049, 5048, 5047, 5046, 5043};
    return mode >= 0 && mode <= VALIDATE_NOT_MIN ? ids[mode] : 0;
}

BOOL ValueInRange(double v, int mode, double min, double max)
{
    switch (mode) {
    case VALIDATE_MIN: return v >= min;
    case VALIDATE_ABOVE_MIN: return v > min;
    case VALIDATE_RANGE: return v >= min && v <= max;
    case VALIDATE_RANGE_BELOW_MAX: return v >= min && v < max;
    case VALIDATE_RANGE_ABOVE_MIN: return v > min && v <= max;
    case VALIDATE_RANGE_OPEN: return v > min && v < max;
    case VALIDATE_MAX: return v <= max;
    case VALIDATE_BELOW_MAX: return v < max;
    case VALIDATE_NOT_MIN: return v != min;
    default: return TRUE;
    }
}

void ReportRangeError(HWND dialog, int id, int mode, double min, double max)
{
    int message = ValidationMessageId(mode);
    if (message == 0)
        return;
    // The bounds the message names: both for the range modes, max for 8 and 9, else min.
    BOOL both = mode >= VALIDATE_RANGE && mode <= VALIDATE_RANGE_OPEN;
    double first = mode == VALIDATE_MAX || mode == VALIDATE_BELOW_MAX ? max : min;
    ERROR_SOURCE();
    if (dialog != NULL) {
        if (both)
            ReportDialogFieldError(dialog, id, message, min, max);
        else
            ReportDialogFieldError(dialog, id, message, first);
    } else if (both) {
        ReportError(message, min, max);
    } else {
        ReportError(message, first);
    }
}

BOOL GetDlgItemNumber(HWND dialog, int id, double* out, int mode, double min, double max)
{
    double value;
    BOOL isNumber = ReadNumberText(dialog, id, &value);
    // In silent mode a non-number ends here without a message; a number passes ValueInRange in
    // that mode, so it never reaches the report below.
    if (mode == VALIDATE_NUMBER_SILENT && !isNumber)
        return FALSE;
    if (!isNumber || !ValueInRange(value, mode, min, max)) {
        ReportRangeError(dialog, id, mode, min, max);
        return FALSE;
    }
    *out = value;
    return TRUE;
}

BOOL GetDlgItemInteger(HWND dialog, int id, int* out, int mode, int min, int max)
{
    double value;
    // The bounds are checked before rounding: with 10 to 200, 9.6 is refused although it would
    // round to 10, and 10.4 is accepted as 10.
    if (!GetDlgItemNumber(dialog, id, &value, mode, min, max))
        return FALSE;
    *out = RoundToCoord(value);
    return TRUE;
}

BOOL GetDlgItemShort(HWND dialog, int id, short* out, int mode, int min, int max)
{
    int value;
    if (!GetDlgItemInteger(dialog, id, &value, mode, min, max))
        return FALSE;
    *out = (short)value;
    return TRUE;
}

BOOL GetDlgItemPageLengthDouble(HWND dialog, int id, double* out, int mode, int min, int max)
{
    double value;
    // The bounds are converted to page units, because the text is in those units and an error
    // message names the bounds: a max of 1000 is checked as 2.54 in a cm document.
    if (!GetDlgItemNumber(dialog, id, &value, mode, ThousandthsToPageUnits(min), ThousandthsToPageUnits(max)))
        return FALSE;
    *out = CurrentPageUnits() == PAGE_UNITS_INCHES ? value * 1000 : value / 0.00254;
    return TRUE;
}

BOOL GetDlgItemPageLength(HWND dialog, int id, int* out, int mode, int min, int max)
{
    double value;
    if (!GetDlgItemNumber(dialog, id, &value, mode, ThousandthsToPageUnits(min), ThousandthsToPageUnits(max)))
        return FALSE;
    *out = PageUnitsToThousandths(value);
    return TRUE;
}

double GetDlgItemLogicalLength(HWND dialog, int id)
{
    char text[kNumberTextSize];
    if (GetDlgItemTextA(dialog, id, text, sizeof text) < 1)
        return 0.0;
    double value = atof(text);
    if (CurrentPageUnits() == PAGE_UNITS_CM)
        value /= 2.54;
    return value * CAppSettings::GetLogPerInch();
}

void SetDlgItemPageLength(HWND dialog, int id, int thousandths, int decimals)
{
    SetDlgItemPageLengthDouble(dialog, id, thousandths, decimals);
}

void SetDlgItemPageLengthDouble(HWND dialog, int id, double thousandths, int decimals)
{
    SetPageLengthText(dialog, id, thousandths, decimals >= 0 && decimals <= 9 ? decimals : 2);
}

void SetDlgItemLogicalLength(HWND dialog, int id, double logical)
{
    // Logical units become thousandths of an inch: half of GetLogPerInch gives 500, shown as "0.50
    // in" or "1.27 cm".
    SetPageLengthText(dialog, id, logical * 1000 / CAppSettings::GetLogPerInch(), 2);
}

void SetDlgItemSigned(HWND dialog, int id, int value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    SetDlgItemTextA(dialog, id, text);
}

void SetDlgItemDouble(HWND dialog, int id, const char* format, double value)
{
    char text[256];
    snprintf(text, sizeof text, format != NULL ? format : "%.14lG", value);
    SetDlgItemTextA(dialog, id, text);
}

double ThousandthsToPageUnits(double thousandths)
{
    return CurrentPageUnits() == PAGE_UNITS_INCHES ? thousandths * 0.001 : thousandths * 0.00254;
}

int PageUnitsToThousandths(double pageUnits)
{
    return RoundSaturated(CurrentPageUnits() == PAGE_UNITS_INCHES ? pageUnits * 1000 : pageUnits / 0.00254);
}

// In mode 1 the bounds are not used, so zeros are passed. GetDlgItemInteger has reported a bad
// text itself before Fail throws.
void DDX_Integer(CDataExchange* pDX, int id, int& value)
{
    pDX->PrepareEditCtrl(id);
    HWND dialog = pDX->m_pDlgWnd->m_hWnd;
    if (!pDX->m_bSaveAndValidate)
        SetDlgItemSigned(dialog, id, value);
    else if (!GetDlgItemInteger(dialog, id, &value, VALIDATE_NUMBER, 0, 0))
        pDX->Fail();
}

// Any nonzero byte shows a check mark; reading back gives only 0 or 1, so an indeterminate box
// counts as 0.
void DDX_CheckByte(CDataExchange* pDX, int id, BYTE& value)
{
    HWND control = pDX->PrepareCtrl(id);
    if (!pDX->m_bSaveAndValidate)
        ::SendMessageA(control, BM_SETCHECK, value > 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    else
        value = ::SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void DDX_PageLength(CDataExchange* pDX, int id, int& thousandths, int decimals)
{
    pDX->PrepareEditCtrl(id);
    HWND dialog = pDX->m_pDlgWnd->m_hWnd;
    if (!pDX->m_bSaveAndValidate) {
        SetDlgItemPageLength(dialog, id, thousandths, decimals);
        return;
    }
    double value;
    // The silent mode is used because the message is sent here without a field. Fail then puts the
    // focus on the prepared control and throws, so thousandths keeps its value and the conversion
    // below sees only a number.
    if (!GetDlgItemNumber(dialog, id, &value, VALIDATE_NUMBER_SILENT, 0, 0)) {
        REPORT_ERROR(5042);
        pDX->Fail();
    }
    thousandths = PageUnitsToThousandths(value);
}

// Goes through an int because DDX_PageLength needs one; when it throws, thousandths stays as it
// was.
void DDX_PageLengthShort(CDataExchange* pDX, int id, short& thousandths, int decimals)
{
    int value = thousandths;
    DDX_PageLength(pDX, id, value, decimals);
    thousandths = (short)value;
}

void DDX_Double(CDataExchange* pDX, int id, double& value)
{
    pDX->PrepareEditCtrl(id);
    HWND dialog = pDX->m_pDlgWnd->m_hWnd;
    if (!pDX->m_bSaveAndValidate) {
        SetDlgItemDouble(dialog, id, NULL, value);
        return;
    }
    double read;
    if (!GetDlgItemNumber(dialog, id, &read, VALIDATE_NUMBER_SILENT, 0, 0)) {
        REPORT_ERROR(5042);
        pDX->Fail();
    }
    value = read;
}

BOOL CheckValueRange(double value, int mode, double min, double max)
{
    if (mode < VALIDATE_NUMBER_SILENT || mode > VALIDATE_BELOW_MAX)
        THROW_ERROR(-1);
    if (ValueInRange(value, mode, min, max))
        return TRUE;
    ReportRangeError(NULL, 0, mode, min, max);
    return FALSE;
}

// Fail returns the focus to the control prepared last and throws, so a DDV call belongs directly
// after the DDX call of its field.
void DDV_DoubleRange(CDataExchange* pDX, double& value, int mode, double min, double max)
{
    if (pDX->m_bSaveAndValidate && !CheckValueRange(value, mode, min, max))
        pDX->Fail();
}

void DDV_IntegerRange(CDataExchange* pDX, int& value, int mode, int min, int max)
{
    double v = value;
    DDV_DoubleRange(pDX, v, mode, min, max);
}

void DDV_PageLengthRange(CDataExchange* pDX, int& thousandths, int mode, int min, int max)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    // Value and bounds go through the same conversion, so a value equal to a bound stays equal to
    // it.
    double v = ThousandthsToPageUnits(thousandths);
    DDV_DoubleRange(pDX, v, mode, ThousandthsToPageUnits(min), ThousandthsToPageUnits(max));
}

void EndListBoxUpdate(CListBox* list)
{
    // The dummy row goes in while redrawing is still off and comes out once it is on, so the
    // removal makes the box repaint. InsertString does not sort, so the row is surely at 0.
    list->InsertString(0, "");
    list->SendMessage(WM_SETREDRAW, TRUE);
    list->DeleteString(0);
}

// Adds to the rows already there, unlike FillComboBox, which empties the box first. Rows added
// before a refusal stay.
BOOL FillListBox(HWND list, const char** items, int count, int selection)
{
    for (int i = 0; i < count; i++) {
        LRESULT r = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)items[i]);
        if (r == LB_ERR || r == LB_ERRSPACE)
            return FALSE;
    }
    SendMessageA(list, LB_SETCURSEL, (WPARAM)selection, 0);
    return TRUE;
}

BOOL FillComboBox(HWND combo, const char** items, int count, int selection)
{
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; i++) {
        LRESULT r = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)items[i]);
        if (r == CB_ERR || r == CB_ERRSPACE)
            return FALSE;
    }
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)selection, 0);
    return TRUE;
}

int FindComboStringExact(HWND combo, const char* text)
{
    return (int)SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
}

// Both ends are included, and ids without a control are skipped, so a range may have gaps.
void EnableDlgItemRange(HWND dialog, int first, int last, BOOL enable)
{
    for (int id = first; id <= last; id++) {
        HWND control = GetDlgItem(dialog, id);
        if (control != NULL)
            EnableWindow(control, enable);
    }
}

// Walks the ids as EnableDlgItemRange does; showCommand goes unchanged to ShowWindow.
void ShowDlgItemRange(HWND dialog, int first, int last, int showCommand)
{
    for (int id = first; id <= last; id++) {
        HWND control = GetDlgItem(dialog, id);
        if (control != NULL)
            ShowWindow(control, showCommand);
    }
}
