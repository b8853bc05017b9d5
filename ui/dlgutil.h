// Dialog utilities: numbers typed into dialog controls checked by validation mode, page lengths in
// the current map document's page units, data exchange routines, list and combo box helpers.
#pragma once
#include <afxwin.h>

// Validation modes: which bounds a typed number must respect.
enum {
    VALIDATE_NUMBER_SILENT = 0,   // a number; no message
    VALIDATE_NUMBER = 1,          // a number; 5042
    VALIDATE_MIN = 2,             // >= min
    VALIDATE_ABOVE_MIN = 3,       // > min
    VALIDATE_RANGE = 4,           // min <= v <= max
    VALIDATE_RANGE_BELOW_MAX = 5, // min <= v < max
    VALIDATE_RANGE_ABOVE_MIN = 6, // min < v <= max
    VALIDATE_RANGE_OPEN = 7,      // min < v < max
    VALIDATE_MAX = 8,             // <= max
    VALIDATE_BELOW_MAX = 9,       // < max
    VALIDATE_NOT_MIN = 10         // != min
};

// The message of a rejected value in mode 1..10 (0 for mode 0 and unknown modes).
int ValidationMessageId(int mode);
// TRUE when the value passes the mode's bounds (modes 0 and 1 accept every value).
BOOL ValueInRange(double value, int mode, double min, double max);
// Reports the mode's message with its bounds; a rejected field gets the focus when dialog is set.
void ReportRangeError(HWND dialog, int id, int mode, double min, double max);

// Reading numbers. A rejected text reports the mode's message on the field (focus, text
// selected), returns FALSE and leaves *out unchanged.
BOOL GetDlgItemNumber(HWND dialog, int id, double* out, int mode, double min, double max);
// Rounded half away from zero and clamped to the logical coordinate limits.
BOOL GetDlgItemInteger(HWND dialog, int id, int* out, int mode, int min, int max);
BOOL GetDlgItemShort(HWND dialog, int id, short* out, int mode, int min, int max);
// min, max and the result in thousandths of an inch; the text in page units.
BOOL GetDlgItemPageLength(HWND dialog, int id, int* out, int mode, int min, int max);
BOOL GetDlgItemPageLengthDouble(HWND dialog, int id, double* out, int mode, int min, int max);
// The text in page units as logical units; no check, an empty text is 0.
double GetDlgItemLogicalLength(HWND dialog, int id);

// Showing numbers. decimals 0..9, any other value means 2.
void SetDlgItemPageLength(HWND dialog, int id, int thousandths, int decimals);
void SetDlgItemPageLengthDouble(HWND dialog, int id, double thousandths, int decimals);
void SetDlgItemLogicalLength(HWND dialog, int id, double logical);
void SetDlgItemSigned(HWND dialog, int id, int value);
// format NULL: "%.14lG".
void SetDlgItemDouble(HWND dialog, int id, const char* format, double value);

// Page units of the current map document: thousandths of an inch to page units and back
// (rounded half away from zero, saturated). Units other than 1 or 2 are internal errors.
double ThousandthsToPageUnits(double thousandths);
int PageUnitsToThousandths(double pageUnits);

// Data exchange.
void DDX_Integer(CDataExchange* pDX, int id, int& value);
void DDX_CheckByte(CDataExchange* pDX, int id, BYTE& value);
void DDX_PageLength(CDataExchange* pDX, int id, int& thousandths, int decimals);
void DDX_PageLengthShort(CDataExchange* pDX, int id, short& thousandths, int decimals);
void DDX_Double(CDataExchange* pDX, int id, double& value);
// Modes 0..9 only: mode 10 and unknown modes are internal errors (thrown).
BOOL CheckValueRange(double value, int mode, double min, double max);
void DDV_DoubleRange(CDataExchange* pDX, double& value, int mode, double min, double max);
void DDV_IntegerRange(CDataExchange* pDX, int& value, int mode, int min, int max);
void DDV_PageLengthRange(CDataExchange* pDX, int& thousandths, int mode, int min, int max);

// Lists and controls.
// A list filled with redrawing off repaints completely.
void EndListBoxUpdate(CListBox* list);
// The first item refused ends the call with FALSE (no selection set).
BOOL FillListBox(HWND list, const char** items, int count, int selection);
BOOL FillComboBox(HWND combo, const char** items, int count, int selection);
// The exact match without regard to case, or CB_ERR.
int FindComboStringExact(HWND combo, const char* text);
void EnableDlgItemRange(HWND dialog, int first, int last, BOOL enable);
void ShowDlgItemRange(HWND dialog, int first, int last, int showCommand);
