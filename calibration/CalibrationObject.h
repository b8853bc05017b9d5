// The state of a point calibration: the page rectangle it began with, the projection the world
// coordinates are meant in, the control points, the fitting method and the fitted system.
#pragma once
#include <afx.h>
#include <afxarray.h>
#include "CalibPoint.h"
#include "GeoEquation.h"
#include "GeoRefSystem.h"
#include "document/ProjDefaults.h"
#include "document/Projection.h"

const int GEOREF_METHODS = 5;
// "Helmert", "Affine", "1st Order Polynomial", "2nd Order Polynomial", "3rd Order Polynomial".
extern const char* const GEOREF_METHOD_NAMES[GEOREF_METHODS];
// The fewest digitized points each method fits: 2, 3, 4, 6, 10.
extern const int GEOREF_METHOD_MINIMUM[GEOREF_METHODS];

class CCalibrationObject : public CObject
{
    DECLARE_SERIAL(CCalibrationObject)
public:
    // Method 1, no points, an empty equation, no system.
    CCalibrationObject();
    // Copies refit their own system (see operator=).
    CCalibrationObject(const CCalibrationObject& other);
    // Copies everything but the system; with three or more points the copy fits its own with
    // the method, reporting as Calibrate does.
    CCalibrationObject& operator=(const CCalibrationObject& other);

    // 5192 when two points share a source or a destination position, digitized or not.
    BOOL CheckDuplicates() const;
    // Fits the digitized points with the method: 5192, 5128 (a destination cannot be projected)
    // or 5190 (the library refuses) and FALSE; fewer than two digitized points is an internal
    // error that throws. Every point's projected destination is written on the way.
    BOOL Calibrate(int method);
    // The total RMS and one residual per fitted point; 5191 when the library cannot.
    void ComputeError(double* total, double* errors);
    // Source positions to destination coordinates in place, through the equation when it is in
    // use and valid, else through the fitted system.
    BOOL Transform(tagGPOINT* points, int n);
    // The method for a list of that many points; 10 or more keep the method set.
    void SetDefaultMethod(int count);

    int GetDigitizedCount() const;
    // The projection is neither unknown nor longitude/latitude.
    BOOL IsProjectionReal() const { return IsProjectionTypeSet(&m_projection.m_params); }

    tagGRECT m_pageRect;
    CProjection m_projection;
    BYTE m_applyDatumConversion;
    CProjDefaults m_defaults;
    BYTE m_allowUnknown;
    CArray<CCalibPoint, const CCalibPoint&> m_points;
    int m_method;
    CGeoEquation m_equation;
    int m_useEquation;
    CGeoRefSystem m_geoRef;
};

// The destination of a point in the coordinates of the projection: projected forward when it
// is real; DBL_MAX in both when it cannot be projected.
tagGPOINT ProjectDestination(CProjection* projection, const tagGPOINT& dest);
