// The rows of the Modify Projection Settings list without the list: which parameters each
// projection type shows, their texts, and reading typed texts back with the type's checks.
#pragma once
#include "document/Projection.h"
#include "core/settings/labfmt.h"
#include <vector>

struct ParamRowText {
    CString label;
    CString value;
};

// Why a read stopped: a cell refused by a validation mode (row >= 0, its editor to reopen), or
// the standard parallels refused together (row -1, messageId 5053 or 5054).
struct ParamReadResult {
    bool ok = true;
    int row = -1;
    int mode = 0;
    double min = 0, max = 0;
    int messageId = 0;
};

// Rows for the record's type (type 12 by its azimuthalForm); types 0, 4, 9 and 10 have none
// (internal error).
std::vector<ParamRowText> FillParameterRows(const PROJPARAMS& record, const LabelFormat& format);
// Reads the value texts into the record in row order; stops at the first refused value. A row
// count other than the type's is an internal error.
ParamReadResult ReadParameterRows(const std::vector<CString>& values, PROJPARAMS* record);
// The value texts after "Default": the type's stored defaults loaded into the record and every
// value rewritten except row 3 of type 12, whose text sets the layout.
void DefaultParameterValues(std::vector<CString>* values, PROJPARAMS* record, const LabelFormat& format);

// Type 12's rows that toggle between "Yes" and "No" instead of opening an editor: row 3, and
// rows 8 and 9 while row 3 reads "Yes".
bool IsYesNoRow(int type, int row, const CString& row3);
// The number at the start of the text (sign, digits, point, exponent); 0 when none.
double ReadLeadingNumber(const char* text);
// The LabelFormat of the projection dialogs' numbers: general, 9 decimals.
LabelFormat ProjDialogNumberFormat();
CString FormatProjNumber(const LabelFormat& format, double value);
