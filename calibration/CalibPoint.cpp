/*
 * Copies and archives one calibration point; the two branches of Serialize must keep the same
 * fields, order and types, or stored points no longer load.
 */
#include "CalibPoint.h"

IMPLEMENT_SERIAL(CCalibPoint, CObject, 0)

CCalibPoint::CCalibPoint() : m_source{0, 0}, m_dest{0, 0}, m_projDest{0, 0}, m_digitized(0)
{
}

// CObject cannot be copied, so the base is built afresh and assignment copies the fields.
CCalibPoint::CCalibPoint(const CCalibPoint& other) : CObject()
{
    *this = other;
}

CCalibPoint& CCalibPoint::operator=(const CCalibPoint& other)
{
    m_source = other.m_source;
    m_dest = other.m_dest;
    m_projDest = other.m_projDest;
    m_digitized = other.m_digitized;
    return *this;
}

void CCalibPoint::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_source.x << m_source.y << m_dest.x << m_dest.y << (WORD)(m_digitized ? 1 : 0)
           << m_projDest.x << m_projDest.y;
    } else {
        // Stored as a WORD; any nonzero value loads as 1.
        WORD digitized;
        ar >> m_source.x >> m_source.y >> m_dest.x >> m_dest.y >> digitized >> m_projDest.x >> m_projDest.y;
        m_digitized = digitized ? 1 : 0;
    }
}
