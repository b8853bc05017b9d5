// The graticule: lines of constant longitude and latitude (X and Y on maps without a projection)
// drawn with the document's graticule layer, straight or through the map's projection, their
// automatic range rounded to a nice increment, and the labels at their ends.
#pragma once
#include <afxwin.h>
#include "core/settings/Attrib.h"
#include "document/GraticuleParams.h"
#include "libs/zvgeom/GeomRecords.h"

class CGDC;
class CPlotDoc;
class CProjection;

// The range min..max rounded outward to a step of p x {0.05, 0.1, 0.2, 0.4, 0.5, 1} (p the power
// of ten below the range) giving fewer than 22 steps; the end lies one step above the multiple at
// or below max. A range of (nearly) no width keeps its ends with increment 1.
void NiceIncrement(double min, double max, double* start, double* end, double* increment);

// Sixteen points once around the rectangle, each side in four equal parts, from (left, top).
void GetRectBoundaryPoints(const tagGRECT* rect, tagGPOINT out[16]);

// The longitude/latitude rectangle of the visible objects' vertices of the current document
// (only those inside pageClip when given); FALSE when nothing could be unprojected.
BOOL ComputeVertexLonLatExtent(const tagGRECT* pageClip, tagGRECT* out);

// Start, end and increment of both axes from the current document's map extent (or custom
// limits, or page) in longitude/latitude or map units; nothing else is written.
void ComputeAutoGraticule(GraticuleParams* params);
// The same on the document's own record, the document made current for the time.
void ComputeDocumentAutoGraticule(CPlotDoc* doc);

// The latitudes the current document's projection cannot reach moved inside.
void ClampGraticuleLatitudes(GraticuleParams* params);
// Longitude/latitude through the projection to page; FALSE unless the projection took it.
BOOL ProjectToPage(CProjection* projection, tagGPOINT lonLat, tagGPOINT* out);
// Page to longitude/latitude in place; TRUE only when the inverse succeeded.
BOOL PageToLonLat(CProjection* projection, tagGPOINT* point);

// The current document's graticule drawn on the context, or with measureOnly only its page
// rectangle rebuilt in the record's extent. FALSE when the drawing was interrupted or its point
// buffer could not be had.
BOOL DrawGraticule(CGDC* gdc, const RECT* update, BOOL measureOnly);
// The graticule measured on a screen context of the document's current view.
void MeasureGraticule(CPlotDoc* doc);

// Labels: one text written along the segment a -> b at the anchor (nothing when a coordinate is
// DBL_MAX); its rotated box is added to the graticule's extent whether or not it is drawn.
void DrawLabelAlongLine(CGDC* gdc, const tagGPOINT* a, const tagGPOINT* b, const tagGPOINT* anchor, const char* text,
                        const FONTBUNDLE* font, const RECT* update, BOOL measureOnly);
void DrawRotatedLabel(CGDC* gdc, const tagGPOINT* anchor, const tagGPOINT* normal, const char* text,
                      const FONTBUNDLE* font, const tagGRECT* textBox, const RECT* update, BOOL measureOnly);
// The page box of the text placed at the anchor by the font's alignment (font set on gdc).
void ComputeLabelBox(CGDC* gdc, const char* text, const tagGPOINT* anchor, const FONTBUNDLE* font, tagGRECT* box);
// The text's width with the font set on gdc; bounds relative to the baseline, y upwards.
double GetLabelTextWidth(CGDC* gdc, const char* text, const FONTBUNDLE* font, tagGRECT* bounds);
