// The installed worksheet reads of the hatch engine.
#include "HatchData.h"

namespace {

const HatchDataAccess kNoData = {};
const HatchDataAccess* s_access = &kNoData;

} // namespace

const HatchDataAccess& GetHatchDataAccess()
{
    return *s_access;
}

void SetHatchDataAccess(const HatchDataAccess* access)
{
    s_access = access ? access : &kNoData;
}

BOOL HatchObjectValue(DisplayObject* object, QNWksDoc* sheet, int pidColumn, int column, double* out,
                      int firstRow, int lastRow)
{
    return s_access->objectValue && sheet &&
           s_access->objectValue(object, sheet, pidColumn, column, out, firstRow, lastRow);
}

BOOL HatchUsedRows(QNWksDoc* sheet, int* firstRow, int* lastRow)
{
    *firstRow = *lastRow = -1;
    return s_access->usedRows && sheet && s_access->usedRows(sheet, firstRow, lastRow);
}

void HatchAddLink(QNWksDoc* sheet)
{
    if (sheet && s_access->addLink)
        s_access->addLink(sheet);
}

void HatchRelease(QNWksDoc* sheet)
{
    if (sheet && s_access->release)
        s_access->release(sheet);
}
