// Hides the selection handles of the current view for the length of a scope, e.g. around a
// change to many objects, and shows them again (recomputed when asked) at its end, in the view
// they were hidden in, whichever view is current by then.
#pragma once

#include <windows.h>

// The map view's handle operations, installed by the view code.
struct SelectionHandleHooks
{
    // Nested hide in the current map view; its window, NULL when there is none.
    HWND (*Hide)();
    // Nested show in the view of that window, its handles recomputed first when asked; nothing
    // when the window is gone.
    void (*Show)(HWND view, BOOL recompute);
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
    HWND m_view;

    CSelectionHandlesGuard(const CSelectionHandlesGuard&) = delete;
    CSelectionHandlesGuard& operator=(const CSelectionHandlesGuard&) = delete;
};
