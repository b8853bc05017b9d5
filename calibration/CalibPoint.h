// One control point of a point calibration: where it was digitized and what it stands for.
#pragma once
#include <afx.h>
#include "libs/zvgeom/GeomRecords.h"

class CCalibPoint : public CObject
{
    DECLARE_SERIAL(CCalibPoint)
public:
    // All zero, not digitized.
    CCalibPoint();
    CCalibPoint(const CCalibPoint& other);
    CCalibPoint& operator=(const CCalibPoint& other);

    // Source x, y, destination x, y, the digitized flag as a WORD, projected destination x, y.
    void Serialize(CArchive& ar) override;

    tagGPOINT m_source;     // map coordinates of the digitized position
    tagGPOINT m_dest;       // as typed: degrees under a real projection, else map units
    tagGPOINT m_projDest;   // the destination in the calibration projection's coordinates
    BYTE m_digitized;
};
