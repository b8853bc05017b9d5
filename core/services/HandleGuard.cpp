#include "HandleGuard.h"

namespace {

const SelectionHandleHooks* g_hooks;

BOOL ShowHandles(BOOL show)
{
    return g_hooks && g_hooks->Show ? g_hooks->Show(show) : FALSE;
}

} // namespace

void SetSelectionHandleHooks(const SelectionHandleHooks* hooks)
{
    g_hooks = hooks;
}

CSelectionHandlesGuard::CSelectionHandlesGuard(BOOL recompute) : m_recompute(recompute ? 1 : 0)
{
    if (!ShowHandles(FALSE))
        m_recompute = 0;
}

CSelectionHandlesGuard::~CSelectionHandlesGuard()
{
    if (m_recompute && g_hooks && g_hooks->Compute)
        g_hooks->Compute();
    ShowHandles(TRUE);
}

const SelectionHandleHooks& GetSelectionHandleHooks()
{
    static const SelectionHandleHooks none = {};
    return g_hooks ? *g_hooks : none;
}
