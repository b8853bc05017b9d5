// The Cell Format command: the format the selection has in common, the format sheet, and the
// edited format written level by level (sheet, columns, rows, cells).
#pragma once

#include "WksLibraryState.h"

#include <vector>

// Mixed-mask bits: the attribute differs within the selection and each target keeps its own.
enum {
    WKS_MIXED_TYPE = 1,
    WKS_MIXED_DIGITS = 2,
    WKS_MIXED_THOUSANDS = 4,
    WKS_MIXED_FLAG1 = 8,
    WKS_MIXED_ALIGN = 16,
    WKS_MIXED_BACKGROUND = 32,
    WKS_MIXED_RESERVED = 64
};

BOOL FormatCells(HWND sheet, HWND owner);
// The reference record by the widest part of the selection and the fields that differ from it;
// after a second of comparing, warning 19032 and success with what was gathered.
BOOL GatherSelectionFormat(HWND sheet, const RGNDATA* region, WksCellFormat* reference, UINT* mask);
// Merge mode when mask is not 0 (each target keeps its masked fields), else every target set.
BOOL ApplyFormatToRegion(HWND sheet, const RGNDATA* region, const WksCellFormat& format, UINT mask);

// The selection with each part formatted once: runs of whole rows as strips at column -1,
// runs of whole columns as strips at row -1, the whole sheet as the cell (-1, -1), and the
// ordinary parts outside them.
BOOL ReduceFormatRegion(const RGNDATA* region, std::vector<RECT>* parts);
// The target with every unmasked field of the edited record (the flags bit by bit).
WksCellFormat MergeCellFormat(const WksCellFormat& target, const WksCellFormat& edited, UINT mask);
// The mask bits of the fields in which the records differ.
UINT FormatDifferences(const WksCellFormat& a, const WksCellFormat& b);
