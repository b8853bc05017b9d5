// The one import context of the program.
#include "ImportContext.h"
#include <cstring>

ImportContext::ImportContext()
    : state(0), extents{0, 0, 0, 0}, world{0, 0, 0, 0}, badRingWarningsOff(0), target(NULL), datumShift(NULL),
      reproject(0), layerSearch(NULL), abandoned(FALSE)
{
    path[0] = '\0';
    pidSource[0] = '\0';
    // Zeroing the table makes GetDocument return NULL until a document is put into it.
    memset(&table, 0, sizeof table);
}

ImportContext::~ImportContext()
{
    // The context owns the datum converter; deleting NULL does nothing.
    delete datumShift;
}

ImportContext& GetImportContext()
{
    static ImportContext context;
    return context;
}
