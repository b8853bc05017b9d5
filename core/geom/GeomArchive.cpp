/*
 * Streams geometry records member by member with no header or count, so each Load must read in
 * exactly the order its Store writes. A stream that ends early throws and leaves the record partly
 * filled.
 */
#include "GeomArchive.h"

CArchive& StoreGRect(CArchive& ar, const tagGRECT& r)
{
    return ar << r.left << r.top << r.right << r.bottom;
}

CArchive& LoadGRect(CArchive& ar, tagGRECT& r)
{
    return ar >> r.left >> r.top >> r.right >> r.bottom;
}

CArchive& StoreGMat2(CArchive& ar, const tagGMAT2& m)
{
    return ar << m.m11 << m.m12 << m.m21 << m.m22 << m.dx << m.dy;
}

CArchive& LoadGMat2(CArchive& ar, tagGMAT2& m)
{
    return ar >> m.m11 >> m.m12 >> m.m21 >> m.m22 >> m.dx >> m.dy;
}

CArchive& StoreGMat3(CArchive& ar, const tagGMAT3& m)
{
    for (const auto& row : m.m)
        for (double v : row)
            ar << v;
    return ar;
}

CArchive& LoadGMat3(CArchive& ar, tagGMAT3& m)
{
    for (auto& row : m.m)
        for (double& v : row)
            ar >> v;
    return ar;
}
