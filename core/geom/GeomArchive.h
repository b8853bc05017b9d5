// Archive forms of the geometry records: little-endian IEEE doubles in member order.
#pragma once

#include "libs/zvgeom/GeomRecords.h"
#include "afx.h"

// left, top, right, bottom: 32 bytes, in whatever orientation the rectangle has.
CArchive& StoreGRect(CArchive& ar, const tagGRECT& r);
CArchive& LoadGRect(CArchive& ar, tagGRECT& r);
// m11, m12, m21, m22, dx, dy.
CArchive& StoreGMat2(CArchive& ar, const tagGMAT2& m);
CArchive& LoadGMat2(CArchive& ar, tagGMAT2& m);
// Sixteen doubles row by row.
CArchive& StoreGMat3(CArchive& ar, const tagGMAT3& m);
CArchive& LoadGMat3(CArchive& ar, tagGMAT3& m);
