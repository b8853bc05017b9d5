// Hides the selection handles of the current view for the length of a scope, e.g. around a
// change to many objects, and shows them again (recomputed when asked) at its end.
#pragma once

#include <windows.h>

// The map view's handle operations, installed by the view code.
struct SelectionHandleHooks
{
    // Nested hide (FALSE) and show (TRUE); FALSE when there is no current map view.
    BOOL (*Show)(BOOL show);
    // Recomputes the handles around the current selection.
    void (*Compute)();
};
void SetSelectionHandleHooks(const SelectionHandleHooks* hooks);
// The installed hooks (all NULL when none are).
const SelectionHandleHooks& GetSelectionHandleHooks();

class CSelectionHandlesGuard
{
public:
    explicit CSelectionHandlesGuard(BOOL recompute);
    virtual ~CSelectionHandlesGuard();

private:
    BYTE m_recompute;

    CSelectionHandlesGuard(const CSelectionHandlesGuard&) = delete;
    CSelectionHandlesGuard& operator=(const CSelectionHandlesGuard&) = delete;
};
