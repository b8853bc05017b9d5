/*
 * Saves and loads map settings through an MFC archive, built up from rectangles, projection and
 * datum parameters and graticule axes. Each Store function has a Load twin that handles the same
 * fields in the same order. No tags or lengths are written between the fields here, so a field
 * added, dropped or moved on one side alone shifts everything after it. StoreMapSettings and
 * LoadMapSettings drive the other functions, which return the archive so that calls can be
 * chained.
 */
#include "mapdat.h"

namespace {

CArchive& WriteRect(CArchive& ar, const RECT& r)
{
    return ar << (LONG)r.left << (LONG)r.top << (LONG)r.right << (LONG)r.bottom;
}

CArchive& ReadRect(CArchive& ar, RECT& r)
{
    LONG left, top, right, bottom;
    ar >> left >> top >> right >> bottom;
    SetRect(&r, left, top, right, bottom);
    return ar;
}

CArchive& WriteGRect(CArchive& ar, const tagGRECT& r)
{
    return ar << r.left << r.top << r.right << r.bottom;
}

CArchive& ReadGRect(CArchive& ar, tagGRECT& r)
{
    return ar >> r.left >> r.top >> r.right >> r.bottom;
}

// Counterpart of the (DWORD) casts on the storing side: -1 goes out as 0xFFFFFFFF and comes back
// as -1. CArchive throws when the data runs out, and value then keeps what it had.
CArchive& LoadInt32(CArchive& ar, int32_t& value)
{
    DWORD v;
    ar >> v;
    value = (int32_t)v;
    return ar;
}

} // namespace

CArchive& StoreProjParams(CArchive& ar, const PROJPARAMS& p)
{
    ar << (DWORD)p.type;
    ar << p.scale << p.falseEasting << p.falseNorthing << p.originLat << p.centralMeridian << p.stdParallel1
       << p.stdParallel2 << p.reserved1 << p.lonPoint1 << p.lonPoint2 << p.reserved2 << p.centralScaleFactor;
    // The casts fix the stored width: one byte for a flag, four for stateZone. LoadProjParams
    // reads the flags straight into their fields, so those fields must stay one byte wide.
    ar << (BYTE)p.utmSouth << (DWORD)p.stateZone << (BYTE)p.azimuthalForm << p.azimuth;
    ar << (BYTE)p.cartesian << (BYTE)p.applyOffset << (DWORD)p.ellipsoid << p.majorAxis << p.flattening;
    return ar;
}

CArchive& LoadProjParams(CArchive& ar, PROJPARAMS& p)
{
    LoadInt32(ar, p.type);
    ar >> p.scale >> p.falseEasting >> p.falseNorthing >> p.originLat >> p.centralMeridian >> p.stdParallel1 >>
        p.stdParallel2 >> p.reserved1 >> p.lonPoint1 >> p.lonPoint2 >> p.reserved2 >> p.centralScaleFactor;
    ar >> p.utmSouth;
    LoadInt32(ar, p.stateZone);
    ar >> p.azimuthalForm >> p.azimuth >> p.cartesian >> p.applyOffset;
    LoadInt32(ar, p.ellipsoid);
    ar >> p.majorAxis >> p.flattening;
    return ar;
}

CArchive& StoreDatumParams(CArchive& ar, const DATUMPARAMS& d)
{
    ar << (DWORD)d.method << (BYTE)d.direction << (DWORD)d.ellipsoid;
    ar << d.majorAxis << d.flattening << d.pmShift << d.deltaX << d.deltaY << d.deltaZ << d.rotX << d.rotY << d.rotZ
       << d.scaleFactor;
    return ar;
}

CArchive& LoadDatumParams(CArchive& ar, DATUMPARAMS& d)
{
    LoadInt32(ar, d.method);
    ar >> d.direction;
    LoadInt32(ar, d.ellipsoid);
    ar >> d.majorAxis >> d.flattening >> d.pmShift >> d.deltaX >> d.deltaY >> d.deltaZ >> d.rotX >> d.rotY >> d.rotZ >>
        d.scaleFactor;
    return ar;
}

CArchive& StoreProjectionSetting(CArchive& ar, const CProjection& projection)
{
    StoreProjParams(ar, projection.m_params);
    ar << (DWORD)projection.m_datumType;
    StoreDatumParams(ar, projection.m_datum);
    return ar << (DWORD)projection.m_reserved;
}

// The fields are overwritten one after another, so a read that throws midway leaves the projection
// partly old and partly new.
CArchive& LoadProjectionSetting(CArchive& ar, CProjection& projection)
{
    LoadProjParams(ar, projection.m_params);
    LoadInt32(ar, projection.m_datumType);
    LoadDatumParams(ar, projection.m_datum);
    DWORD reserved;
    ar >> reserved;
    projection.m_reserved = reserved;
    return ar;
}

CArchive& StoreGraticuleAxis(CArchive& ar, const GraticuleAxis& axis)
{
    ar << axis.labelFlags << axis.start << axis.end << axis.increment;
    ar << (DWORD)axis.labelFrequency << (DWORD)axis.labelOffset;
    StoreLineBundle(ar, axis.line);
    StoreFontBundle(ar, axis.font);
    return StoreLabelFormat(ar, axis.format);
}

CArchive& LoadGraticuleAxis(CArchive& ar, GraticuleAxis& axis)
{
    ar >> axis.labelFlags >> axis.start >> axis.end >> axis.increment;
    LoadInt32(ar, axis.labelFrequency);
    LoadInt32(ar, axis.labelOffset);
    LoadLineBundle(ar, axis.line);
    LoadFontBundle(ar, axis.font);
    return LoadLabelFormat(ar, axis.format);
}

CArchive& StoreGraticule(CArchive& ar, const GraticuleParams& g)
{
    ar << g.flags;
    WriteRect(ar, g.extent);
    // Both axes have the same layout, so only this order, longitude before latitude, tells them
    // apart on loading.
    StoreGraticuleAxis(ar, g.lon);
    return StoreGraticuleAxis(ar, g.lat);
}

CArchive& LoadGraticule(CArchive& ar, GraticuleParams& g)
{
    ar >> g.flags;
    ReadRect(ar, g.extent);
    LoadGraticuleAxis(ar, g.lon);
    return LoadGraticuleAxis(ar, g.lat);
}

// pageRef, world and customLimits are told apart by position alone: swapping two of them on one
// side would load without an error and exchange their values.
CArchive& StoreMapSettings(CArchive& ar, const MapSettings& settings)
{
    ar << settings.flags;
    WriteRect(ar, settings.extent);
    WriteGRect(ar, settings.pageRef);
    WriteGRect(ar, settings.world);
    WriteGRect(ar, settings.customLimits);
    StoreProjectionSetting(ar, settings.projection);
    return StoreGraticule(ar, settings.graticule);
}

CArchive& LoadMapSettings(CArchive& ar, MapSettings& settings)
{
    ar >> settings.flags;
    ReadRect(ar, settings.extent);
    ReadGRect(ar, settings.pageRef);
    ReadGRect(ar, settings.world);
    ReadGRect(ar, settings.customLimits);
    LoadProjectionSetting(ar, settings.projection);
    return LoadGraticule(ar, settings.graticule);
}
