/*
 * Answers two drawing questions from the context's type code alone and keeps no state.
 */
#include "ContextRules.h"
#include "libs/dozizur2/GDC.h"

bool ClipsToDrawRect(const CGDC& gdc)
{
    const int type = gdc.GetGDCType();
    return type != IMA_GDC_VECTOR && type != IMA_GDC_EXPORT && type != IMA_GDC_VECTOR2;
}

bool TakesExportMetadata(const CGDC& gdc)
{
    return gdc.GetGDCType() == IMA_GDC_EXPORT;
}
