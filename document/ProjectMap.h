// The object passes of a map conversion: the extent the converted map will take, the pass that
// converts every object of the current document and refits it, and the reference-point rule
// for objects that move as a whole. Progress goes to the installed progress report.
#pragma once
#include <afx.h>
#include "DatumConverter.h"
#include <utility>
#include <vector>

class DisplayObject;

// The areas and curves that the first pass converted without a loss: they hold their
// destination map points (their transform folded in) until the last pass puts them on the page.
class CConversionCache
{
public:
    void Add(DisplayObject* object, int n);
    // Ends the first pass; Holds answers from then on.
    void Seal();
    // Whether the object was converted with n points.
    bool Holds(DisplayObject* object, int n) const;

private:
    static bool ByObject(const std::pair<DisplayObject*, int>& a, const std::pair<DisplayObject*, int>& b);
    std::vector<std::pair<DisplayObject*, int>> m_converted;
};

// First pass: the longitude/latitude and destination extents of every object but legends and
// scale bars (of the world rectangle's corners when no object converts), the number of objects
// and the largest vertex count; points that do not convert are left out of the extents, and
// the passes that convert the objects tell what they remove. FALSE on a library failure.
// Without a cache no object changes;
// with one, the areas and curves converted without a loss already take their destination
// points, so a FALSE needs the caller's undo record to put them back. With stopped given the pass
// steps the progress report and the user may stop it: FALSE and *stopped true.
BOOL ComputeConvertedExtents(CProjection* src, CProjection* dst, CDatumConverter* converter, tagGRECT* lonLatExtent,
                             tagGRECT* dstExtent, int* objectCount, int* maxVertices,
                             CConversionCache* cache = NULL, bool* stopped = NULL);
// Fits target onto the page, then converts every object, PID and SID label (legends and scale
// bars stay) through p's inverse (toLatLon) or forward, with the shift when a converter is given;
// the world rectangle becomes target. FALSE when the fit or the library fails; objects already
// converted stay so. A cache filled by the first pass for this very conversion stands in for it.
// With stopped given the user may stop the walk at a progress step: FALSE and *stopped true.
// within: the first pass's target, which every point of the map lies in; a point the page gives
// back beyond it (whole page units round its rectangle) is taken back to its edge.
BOOL ProjectMap(CProjection* p, BOOL toLatLon, CDatumConverter* converter, const tagGRECT* target, int objectCount,
                int maxVertices, bool* unprojectable, const CConversionCache* cache = NULL, bool* stopped = NULL,
                const tagGRECT* within = NULL);
// The one-pass form: src inverse, shift, dst forward, fitted onto pageTarget (the page when NULL).
BOOL ProjectLayersIntoRect(CProjection* src, CProjection* dst, CDatumConverter* converter, const tagGRECT* target,
                           const tagGRECT* pageTarget, bool* unprojectable);

// One object: areas and curves vertex by vertex (their transform folded in), every other object
// by its reference points. *buffer is a MemAlloc block that may be replaced by a larger one.
// *deleted tells that the object left the document because nothing of it converted.
BOOL ConvertObjectPoints(CProjection* p, CDatumConverter* converter, DisplayObject* object, tagGPOINT** buffer,
                         int* counter, int total, int step, BOOL doInverse, BOOL doForward, bool* unprojectable,
                         BOOL* deleted = NULL);
// The same from src to dst, working in a copy of the object's own vertices.
BOOL ConvertObjectPointsBetween(CProjection* src, CProjection* dst, CDatumConverter* converter, DisplayObject* object,
                                int* counter, int total, int step, BOOL doInverse, BOOL doForward, bool* unprojectable,
                                BOOL* deleted = NULL);

// The centre of the object's rectangle, and a point one eighth of the width to its left and
// one eighth of the height above it, and the point straight right of that one under the centre.
void GetObjectReferencePoints(DisplayObject* object, tagGPOINT points[3]);
// Moves, scales and turns the object (recorded for undo) so that the old centre and reference
// point land on the new ones: points keep their angle, texts stay readable, fonts scale along.
void ApplyReferenceTransform(DisplayObject* object, const tagGPOINT oldPoints[2], const tagGPOINT newPoints[3]);
class CPlotDoc;
// Every existing object moved from the present fit onto a fit of world, under one geometry undo;
// the coordinates stay in the map's projection. FALSE when the conversion fails.
BOOL RefitExistingObjects(CPlotDoc* doc, const tagGRECT& world, bool* unprojectable);

// Every layer's extent and then the document's measured again after coordinates moved, with
// undo recording suspended.
void RecomputeDocumentExtent(CPlotDoc* doc);
