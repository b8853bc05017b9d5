// The shift rows of the Custom Datum Definition list without the list: the methods the list
// offers, the rows each shows, and reading typed texts back.
#pragma once
#include "ProjParamRows.h"

// Method list entries in their order: "Molodensky" (3), "Bursa/Wolfe" (2), "Not Applicable" (0).
const int DATUM_METHOD_ENTRIES = 3;
const char* DatumMethodName(int index);
int DatumMethodOfIndex(int index);   // -1 for no entry
int DatumMethodIndex(int method);    // -1 for a method the list does not offer

// The rows of the entry's method from the record (none for "Not Applicable" or no entry).
std::vector<ParamRowText> FillShiftRows(int index, const DATUMPARAMS& datum, const LabelFormat& format);
// Reads the value texts into the record; a zero Bursa/Wolfe scale factor stops with its row.
// A row count other than the method's is an internal error.
ParamReadResult ReadShiftRows(int index, const std::vector<CString>& values, DATUMPARAMS* datum);
