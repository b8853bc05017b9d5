// The scale of the current document's map for a scale bar: distance units per page logical unit,
// measured through the projection along the latitude where it is true to scale; the round cycle
// spacing of a new bar; the automatic description and the true-scale note.
#pragma once
#include <afx.h>
#include "libs/zvgeom/GeomRecords.h"
#include "core/settings/labfmt.h"

// The measurement. unit is read and may change (14 without a projection, never 14 with one);
// total is the distance across the map in the unit. Internal error 5000 (thrown) when the map
// cannot be measured; TRUE.
BOOL ComputeScaleBarScale(int* unit, double* trueScaleLatitude, double* scale, double* total);
// The same without reporting: FALSE, nothing written, when the map cannot be measured (a
// parallel of the projection at a pole, a distance or page length of 0).
BOOL MeasureScaleBarScale(int* unit, double* trueScaleLatitude, double* scale, double* total);

// Map to page by the document's world and page-reference rectangles, each axis alone; an axis
// without world extent gives 0 and FALSE. No clamping.
BOOL ScaleBarMapToPage(const tagGPOINT* in, tagGPOINT* out, int n);

// The first of 1, 2, 5 times a power of ten that is at least total / parts and at least 400
// logical units long at the scale. Internal error (thrown) for a total <= 0, parts < 1 or a
// scale that is not a positive number.
double ChooseCycleSpacing(double total, int parts, double scale);

// "1 inch on map = 2.50 miles" (page units 1), else per centimetre; lower case.
CString ScaleBarDescription(int pageUnits, double scale, const CString& unitName);
// The dialog's whole-number form of the same.
CString ScaleBarWholeDescription(int pageUnits, double scale, const CString& unitName);
// TRUE when the text is an automatic description (its leading words, case-sensitive).
BOOL IsAutomaticScaleBarDescription(const CString& text);

// Where the current document's projection is true to scale, formatted with the label format.
CString ScaleBarTrueScaleNote(const LabelFormat& format, double trueScaleLatitude);
