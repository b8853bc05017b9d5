/*
 * Supplies a neutral host, so that objects can be used before a real one is installed: queries
 * find no list, owner or document, and recorders report that nothing was saved. Callers go through
 * GetObjectHost each time, so SetObjectHost takes effect at their next call.
 */
#include "ObjectHost.h"
#include "core/services/error.h"

void CObjectHost::ReleaseObject(DisplayList*, DisplayObject*) {}

void CObjectHost::MarkListStale(DisplayList*, DWORD) {}

DWORD CObjectHost::GetShowMask(const DisplayList*)
{
    return 0xFFFF;
}

WORD CObjectHost::GetOwnerKind(const DisplayList*)
{
    return 0;
}

void* CObjectHost::GetListOwner(const DisplayList*)
{
    return NULL;
}

CPlotDoc* CObjectHost::GetListDocument(const DisplayList*)
{
    return NULL;
}

DisplayObject* CObjectHost::GetPrevObject(const DisplayList*, const DisplayObject*)
{
    // With no lists at all, an object asked about here cannot be in one, which counts as an
    // internal error.
    THROW_ERROR(-1);
}

DisplayList* CObjectHost::GetLegendParts(DisplayObject*)
{
    return NULL;
}

void CObjectHost::SuspendUndo(BOOL) {}

BOOL CObjectHost::SaveObjectFlags(DisplayObject*)
{
    return FALSE;
}

BOOL CObjectHost::SaveHeapBlockCopy(void**)
{
    return FALSE;
}

BOOL CObjectHost::SaveBytes(void*, UINT)
{
    return FALSE;
}

void CObjectHost::MarkCurrentDocModified() {}

BOOL CObjectHost::GetPageTransform(tagGMAT3*)
{
    return FALSE;
}

void CObjectHost::CountObjectWritten(CArchive&) {}

BOOL CObjectHost::GetThemeSymbolExtent(DisplayObject*, PlotLayer*, RECT*)
{
    return FALSE;
}

static CObjectHost s_defaultHost;
static CObjectHost* s_pObjectHost = &s_defaultHost;

CObjectHost& GetObjectHost()
{
    return *s_pObjectHost;
}

void SetObjectHost(CObjectHost* host)
{
    // The host is not copied or owned and must outlive its use; NULL brings back the default.
    s_pObjectHost = host ? host : &s_defaultHost;
}
