// The map frame of a document: flags, the extent of its contents, the rectangles that relate
// page and map coordinates, custom limits, projection and graticule; with its archive form.
#pragma once
#include <afx.h>
#include "core/geom/GeomRect.h"
#include "GraticuleParams.h"
#include "Projection.h"

// MapSettings flags.
enum {
    MAPSET_LIMITS_VALID = 0x0001,   // map limits and world rectangle established
    MAPSET_CUSTOM_LIMITS = 0x0002   // the custom map limits are in force
};

struct MapSettings {
    WORD flags;
    RECT extent;           // union of the layers' bounds, page units
    GRECT pageRef;         // page rectangle the world rectangle maps onto
    GRECT world;           // map rectangle of the page reference (top >= bottom)
    GRECT customLimits;
    CProjection projection;
    GraticuleParams graticule;
};

// Archive form (no padding): flags WORD; extent 4 x i32; page reference, world, custom limits as
// 4 doubles each; the projection setting (233 bytes); the graticule. Each returns the archive.
CArchive& StoreMapSettings(CArchive& ar, const MapSettings& settings);
CArchive& LoadMapSettings(CArchive& ar, MapSettings& settings);

// PROJPARAMS (136 bytes), datum type DWORD, DATUMPARAMS (89 bytes), the further DWORD.
CArchive& StoreProjectionSetting(CArchive& ar, const CProjection& projection);
CArchive& LoadProjectionSetting(CArchive& ar, CProjection& projection);
CArchive& StoreProjParams(CArchive& ar, const PROJPARAMS& p);
CArchive& LoadProjParams(CArchive& ar, PROJPARAMS& p);
CArchive& StoreDatumParams(CArchive& ar, const DATUMPARAMS& d);
CArchive& LoadDatumParams(CArchive& ar, DATUMPARAMS& d);

// Flags WORD, extent 4 x i32, then the longitude and the latitude axis.
CArchive& StoreGraticule(CArchive& ar, const GraticuleParams& g);
CArchive& LoadGraticule(CArchive& ar, GraticuleParams& g);
// Flags WORD, start, end, increment, frequency and offset DWORDs, line, font, label format.
CArchive& StoreGraticuleAxis(CArchive& ar, const GraticuleAxis& axis);
CArchive& LoadGraticuleAxis(CArchive& ar, GraticuleAxis& axis);
