/*
 * Keeps the installed hook table, through which a guard hides the handles when constructed and
 * shows them when destroyed.
 */
#include "HandleGuard.h"

namespace {

const SelectionHandleHooks* g_hooks;

} // namespace

void SetSelectionHandleHooks(const SelectionHandleHooks* hooks)
{
    // The table is not copied, so it must outlive its use here.
    g_hooks = hooks;
}

CSelectionHandlesGuard::CSelectionHandlesGuard(BOOL recompute)
    : m_recompute(recompute ? 1 : 0), m_view(g_hooks && g_hooks->Hide ? g_hooks->Hide() : NULL)
{
}

CSelectionHandlesGuard::~CSelectionHandlesGuard()
{
    if (m_view && g_hooks && g_hooks->Show)
        g_hooks->Show(m_view, m_recompute);
}

const SelectionHandleHooks& GetSelectionHandleHooks()
{
    static const SelectionHandleHooks none = {};
    return g_hooks ? *g_hooks : none;
}
