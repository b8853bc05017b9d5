// PID linking: a map object and a worksheet row belong together when the text of the object's
// PID label equals the row's cell in the layer's PID column (trimmed, case-blind). Finding the
// row of a PID, fetching an object's data value, the range of a data column and the checks that
// a layer links to numeric data at all.
#pragma once

#include <afx.h>

#include <string>
#include <vector>

class CWksDoc;
class DisplayObject;
class PlotLayer;
class CObList;

// A last row of -1 stands for the sheet's used rows (FindRowByPid only).
int FindRowByPid(const char* pid, int hint, int column, CWksDoc* sheet, int first, int last);
// Binary search, then a linear scan; no hint, no default range.
int FindRowByPidSorted(const char* pid, int column, int first, int last, CWksDoc* sheet);
int FindRowByPidBinary(const char* pid, int hint, int column, CWksDoc* sheet, int first, int last);
int FindRowByPidLinear(const char* pid, int hint, int column, CWksDoc* sheet, int first, int last);

// FindRowByPidSorted for many PIDs in one sheet that does not change meanwhile: the column's
// cells from first to last read once, so that each binary search compares texts in memory.
class PidColumnSearch
{
public:
    PidColumnSearch(CWksDoc* sheet, int column, int first, int last);
    // The row FindRowByPidSorted finds.
    int Find(const char* pid) const;

private:
    CWksDoc* m_sheet;
    int m_column, m_first, m_last;
    std::vector<std::string> m_cells;   // trimmed as compared
    std::vector<bool> m_compared;       // FALSE for an empty cell, which the search steps over
};

// The PID column for a sheet: column while it holds a PID of the list's thematic targets (the
// first 100 are tried), else the used column that holds most of them, among equals the one whose
// rows follow the objects' order, then the first; column when none holds any.
int MatchingPidColumn(CObList* objects, CWksDoc* sheet, int column);

// The object's row, its remembered row tried first; a found row is remembered.
int FindRowOfObject(DisplayObject* object, CWksDoc* sheet, int pidColumn, int first, int last);

// The object's number by the current layer's mode: held in the object, in the layer's value
// table, or in the value column of its linked row.
BOOL GetObjectValue(DisplayObject* object, CWksDoc* sheet, int pidColumn, int valueColumn, double* out, int first,
                    int last);
BOOL GetObjectValueBinary(DisplayObject* object, CWksDoc* sheet, int pidColumn, int valueColumn, double* out,
                          int first, int last);
BOOL GetObjectValueLinear(DisplayObject* object, CWksDoc* sheet, int pidColumn, int valueColumn, double* out,
                          int first, int last);
// TRUE when the linked row's cell is text; out holds 256 bytes.
BOOL GetObjectText(DisplayObject* object, CWksDoc* sheet, int pidColumn, int column, char* out, int first, int last);

// Minimum and maximum of the value column over all its rows or over the layer's linked
// objects, within the limits when asked (the limits are then the result); the count.
int ComputeColumnRange(PlotLayer* layer, CWksDoc* sheet, int pidColumn, int valueColumn, double* minimum,
                       double* maximum, BOOL allRows, BOOL limits, double lower, double upper);
// Exclusion bits: 0x1 no curves, 0x2 no areas (points only when both are clear). Negative
// values: mode 2 takes their absolute value, mode 1 drops them.
int ComputeColumnRangeEx(PlotLayer* layer, CWksDoc* sheet, int pidColumn, int valueColumn, double* minimum,
                         double* maximum, WORD exclude, BOOL allRows, BOOL limits, double lower, double upper,
                         WORD negativeMode);

// Some area, curve or thematic object of the list gives a number in the value column.
BOOL HasLinkedBoundaries(int valueColumn, CObList* objects, CWksDoc* sheet, int pidColumn);
BOOL HasLinkedCurves(int valueColumn, CObList* objects, CWksDoc* sheet, int pidColumn);
BOOL HasLinkedObjects(int valueColumn, CObList* objects, CWksDoc* sheet, int pidColumn);
