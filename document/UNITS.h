// Units and page/map coordinates: the linear mapping between page and map through the current
// document's map settings, page lengths, position and distance texts, the distance, area and
// coordinate unit tables, great-circle distances and metres.
#pragma once
#include <afx.h>
#include "libs/zvgeom/GeomRecords.h"
#include "core/settings/labfmt.h"
#include "Projection.h"

class CPlotDoc;

enum {
    PAGE_UNITS_INCHES = 1,
    PAGE_UNITS_CM = 2
};

// Coordinate display units.
enum {
    COORD_UNITS_INCHES = 1,
    COORD_UNITS_CM = 2,
    COORD_UNITS_MAP = 3,
    COORD_UNITS_METRES = 4
};

// Distance units 1..14 (14: degrees of great-circle arc) and area units 1..16.
enum {
    DIST_MILES = 1,
    DIST_KILOMETRES = 2,
    DIST_METRES = 3,
    DIST_MAP_UNITS = 14,
    AREA_MAP_UNITS = 16
};

// Texts written by FormatPageLength and FormatDistanceText fit in this many characters.
const int UNIT_TEXT_SIZE = 264;

const double EARTH_RADIUS = 6370997.0;
const double METRES_PER_DEGREE_LAT = 110567.0;
const double METRES_PER_DEGREE_LON = 111322.8969;
const double DEGREES_PER_METRE_LAT = 9.044289887579e-06;
const double DEGREES_PER_RADIAN = 57.29577951308232;
const double RADIANS_PER_DEGREE = 0.017453292519943295;

// Page and map coordinates of the current document. FALSE when a value had to be replaced
// (degenerate rectangles give 0, map-to-page results are clamped to the coordinate limits).
BOOL MapToPagePoints(const tagGPOINT* in, POINT* out, int n);
BOOL MapToPageGPoints(const tagGPOINT* in, tagGPOINT* out, int n);
BOOL PageToMapPoints(const POINT* in, tagGPOINT* out, int n);
BOOL PageToMapGPoints(const tagGPOINT* in, tagGPOINT* out, int n);
double MapLengthToPage(double length);

// Page lengths in the current document's page units and thousandths of an inch.
int PageUnitsToLogical(double v);
double LogicalToPageUnits(int v);
// units 1 inches, 2 centimetres; out holds UNIT_TEXT_SIZE characters.
void FormatPageLength(char* out, int length, int units);
double GetDlgPageLength(HWND dialog, int id);

// One coordinate of a page position as text in the document's coordinate display unit; value
// is the map coordinate shown for unit 3. format NULL or of the text kind: printf forms.
void FormatCoordinateText(char* out, int size, double value, tagGPOINT position, BOOL isX,
                          const LabelFormat* format);
void FormatPagePointText(char* out, int size, double value, POINT position, BOOL isX, const LabelFormat* format);
BOOL CoordinateToPagePoint(double x, double y, tagGPOINT* out, WORD unit);

// Distances and areas.
double ConvertFromMetres(int unit, double metres);
double ConvertToMetres(int unit, double value);
double ConvertAreaFromSquareMetres(int unit, double squareMetres);
// out holds UNIT_TEXT_SIZE characters.
void FormatDistanceText(int unit, double value, char* out);
BOOL GetGreatCircleDistance(tagGPOINT a, tagGPOINT b, double* out, int unit);
double GetPolylineGreatCircleLength(const tagGPOINT* points, int n, int unit);
double DistanceToDegrees(double distance, int unit);
BOOL GetLongitudeAtDistance(double distance, double lon, double lat1, double lat2, double* out, int unit);
double DistanceToPageLength(const tagGPOINT* position, double distance);

// Metres, in place.
void LatLonToMetres(tagGPOINT* points, int n);
void MetresToLatLon(tagGPOINT* points, int n);
void MapToMetres(tagGPOINT* points, int n, const CProjection* projection);
void MetresToMap(tagGPOINT* points, int n, const CProjection* projection);
void PageToMetres(const tagGPOINT* page, tagGPOINT* out, int n);
void PageToMapOrMetres(const tagGPOINT* page, tagGPOINT* out, int n);
// Page points to longitude/latitude, through the projection's inverse on projected maps; an
// internal error (thrown) without a projection; FALSE when a point cannot be unprojected.
BOOL PageToLonLatChecked(const tagGPOINT* page, tagGPOINT* out, int n);
// Map coordinates of the current document to longitude/latitude in place; FALSE without a
// projection or when a point cannot be unprojected.
BOOL MapToLonLat(tagGPOINT* points, int n);
inline double GetEarthRadius()
{
    return EARTH_RADIUS;
}

// Names; an unknown code gives an empty string.
void GetDistanceUnitName(CString* out, int unit);
void GetAreaUnitName(CString* out, int unit);
void GetCoordinateUnitName(CString* out, int unit);
void GetMapUnitName(CString* out, CPlotDoc* doc, int unit);
void GetProjectionUnitText(CString* out, const PROJPARAMS* p);

// Combo boxes, with the unit code as item data.
void FillDistanceUnitCombo(HWND combo, int selected, BOOL bRestrict, BOOL bProjection);
void FillAreaUnitCombo(HWND combo, int selected, BOOL bRestrict, BOOL bProjection);
void FillCoordinateUnitCombo(HWND combo, int selected);
void FillPageLengthUnitCombo(HWND combo, int selected);
void FillMapUnitCombo(CPlotDoc* doc, HWND combo, int selected);
