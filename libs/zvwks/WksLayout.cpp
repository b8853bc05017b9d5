// The default cell format and format comparison.
#include "WksLayout.h"

// Builds the starting format every sheet layout uses and compares two formats field by field,
// reserved fields included.
WksCellFormat WksDefaultCellFormat()
{
    WksCellFormat f = {};
    f.numberType = WKS_NUM_GENERAL;
    f.digits = 2;
    f.align = WKS_ALIGN_GENERAL;
    // Negative means no fill: page drawing paints a background only from 0 up.
    f.background = -1;
    return f;
}

bool WksSameFormat(const WksCellFormat& a, const WksCellFormat& b)
{
    return a.numberType == b.numberType && a.digits == b.digits && a.flags == b.flags && a.align == b.align &&
           a.reserved0 == b.reserved0 && a.reserved1 == b.reserved1 && a.background == b.background &&
           a.reserved2 == b.reserved2;
}
