// What one drawing of the graticule shares with its line drawers and their labels.
#pragma once
#include "Graticule.h"

struct GraticuleDrawing {
    CGDC* gdc;
    CPlotDoc* doc;
    GraticuleParams params;      // the private copy: clamped latitudes, working label fonts
    CProjection* projection;     // NULL for straight lines
    const RECT* update;
    BOOL measureOnly;
    double lonLabelOffset, latLabelOffset;   // page units
    double lonFontHeight, latFontHeight;     // page units
    // Projected lines only.
    tagGPOINT* buffer;
    int capacity;
    double stepX, stepY;         // degrees along parallels and along meridians
    tagGPOINT cornerA, cornerB;  // page positions of (longitude start, latitude start / end)
};

// Each returns FALSE only when the drawing is to stop.
// A straight meridian at value (meridian TRUE) or parallel.
BOOL DrawStraightLine(GraticuleDrawing& d, BOOL meridian, double value, int index);
BOOL DrawProjectedMeridian(GraticuleDrawing& d, double lon, int index);
BOOL DrawProjectedParallel(GraticuleDrawing& d, double lat, int index);

// The labels of one line; k the count of its page points in d.buffer.
void LabelStraightLine(GraticuleDrawing& d, BOOL isLon, double value, const POINT& p0, const POINT& p1);
void LabelProjectedMeridian(GraticuleDrawing& d, double lon, int k);
void LabelProjectedParallel(GraticuleDrawing& d, double lat, int k);
