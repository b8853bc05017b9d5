#include "SiblingLibraries.h"

#include "core/services/error.h"

namespace {
void TraceNotAvailable(LPCSTR what)
{
    if (ErrorState::GetLevel() > 3)
        ReportDiagnostic(0, "%s not available", what);
}
} // namespace

HINSTANCE LoadDataAccessDll()
{
    TraceNotAvailable("ZV Data Access system");
    return NULL;
}

void UnloadDataAccessDll(HINSTANCE library)
{
    if (library != NULL)
        ::FreeLibrary(library);
}
