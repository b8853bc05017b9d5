// The datum shift rows of each method.
#include "DatumShiftRows.h"
#include "core/services/error.h"
#include "ui/dlgutil.h"

namespace {

// Ties a row's label to the DATUMPARAMS member it edits, so one table serves both FillShiftRows
// and ReadShiftRows and the two keep the same row order.
struct ShiftRow {
    const char* label;
    double DATUMPARAMS::*field;
};

const ShiftRow MOLODENSKY_ROWS[] = {
    {"Delta X(meters)", &DATUMPARAMS::deltaX},
    {"Delta Y(meters)", &DATUMPARAMS::deltaY},
    {"Delta Z(meters)", &DATUMPARAMS::deltaZ},
    {"PM Shift(dec.deg)", &DATUMPARAMS::pmShift},
};

const ShiftRow BURSA_WOLFE_ROWS[] = {
    {"Delta X(meters)", &DATUMPARAMS::deltaX},
    {"Delta Y(meters)", &DATUMPARAMS::deltaY},
    {"Delta Z(meters)", &DATUMPARAMS::deltaZ},
    {"X Rotation(arc sec)", &DATUMPARAMS::rotX},
    {"Y Rotation(arc sec)", &DATUMPARAMS::rotY},
    {"Z Rotation(arc sec)", &DATUMPARAMS::rotZ},
    {"Scale Factor", &DATUMPARAMS::scaleFactor},
    {"PM Shift(dec.deg)", &DATUMPARAMS::pmShift},
};
// Zero-based position of "Scale Factor" in BURSA_WOLFE_ROWS; ReadShiftRows tests it by position,
// so it must follow any reordering of that table.
const int SCALE_FACTOR_ROW = 6;

const char* const METHOD_NAMES[DATUM_METHOD_ENTRIES] = {"Molodensky", "Bursa/Wolfe", "Not Applicable"};
// Parallel to METHOD_NAMES: index 1 is "Bursa/Wolfe" and method 2. RowsOf tests the same indices,
// so a reordering has to touch all three.
const int METHODS[DATUM_METHOD_ENTRIES] = {3, 2, 0};

// The method's rows; count 0 for none.
const ShiftRow* RowsOf(int index, int* count)
{
    *count = 0;
    if (index == 0) {
        *count = 4;
        return MOLODENSKY_ROWS;
    }
    if (index == 1) {
        *count = 8;
        return BURSA_WOLFE_ROWS;
    }
    return NULL;
}

} // namespace

const char* DatumMethodName(int index)
{
    return index >= 0 && index < DATUM_METHOD_ENTRIES ? METHOD_NAMES[index] : "";
}

int DatumMethodOfIndex(int index)
{
    return index >= 0 && index < DATUM_METHOD_ENTRIES ? METHODS[index] : -1;
}

int DatumMethodIndex(int method)
{
    for (int i = 0; i < DATUM_METHOD_ENTRIES; ++i)
        if (METHODS[i] == method)
            return i;
    return -1;
}

std::vector<ParamRowText> FillShiftRows(int index, const DATUMPARAMS& datum, const LabelFormat& format)
{
    std::vector<ParamRowText> texts;
    int count;
    const ShiftRow* rows = RowsOf(index, &count);
    // With no rows the count is 0, so the NULL table is never dereferenced and the result is
    // empty.
    for (int i = 0; i < count; ++i)
        texts.push_back(ParamRowText{CString(rows[i].label), FormatProjNumber(format, datum.*rows[i].field)});
    return texts;
}

ParamReadResult ReadShiftRows(int index, const std::vector<CString>& values, DATUMPARAMS* datum)
{
    ParamReadResult result;
    int count;
    const ShiftRow* rows = RowsOf(index, &count);
    if (!rows)
        return result;
    // Index 0 needs exactly 4 texts and index 1 needs 8; this comes first because the loop indexes
    // values by table row.
    if ((int)values.size() != count)
        THROW_ERROR(-1);
    for (int i = 0; i < count; ++i) {
        double value = ReadLeadingNumber(values[i]);
        // Rows are stored as they are read, so a zero scale factor leaves rows 0 to 5 already
        // written to the record, while the scale factor and the PM shift keep their old values.
        if (index == 1 && i == SCALE_FACTOR_ROW && value == 0) {
            result.ok = false;
            result.row = i;
            result.mode = VALIDATE_NOT_MIN;
            result.messageId = ValidationMessageId(VALIDATE_NOT_MIN);
            return result;
        }
        datum->*rows[i].field = value;
    }
    return result;
}
