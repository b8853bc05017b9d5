/*
 * Tells drawing code whether to give up, from waiting input or from abort flags, depending on the
 * type of context. The application's state is reached through a table of callbacks, and a missing
 * table or callback counts as no reason to stop. Only the table's pointer is kept, so it must stay
 * valid while installed.
 */
#include "DrawingInterruption.h"
#include "core/services/AppSettings.h"
#include "libs/dozizur2/GDC.h"
#include "core/services/error.h"

namespace {

const DrawingAbortSource* g_source = nullptr;

bool InputWaiting()
{
    // One look at the queue's state costs a sixth of the four peeks: they are made only when
    // the queue holds keys, buttons, posted messages or sent ones to be handled.
    if (!(HIWORD(GetQueueStatus(QS_KEY | QS_MOUSEBUTTON | QS_POSTMESSAGE | QS_SENDMESSAGE)) &
          (QS_KEY | QS_MOUSEBUTTON | QS_POSTMESSAGE | QS_SENDMESSAGE)))
        return false;
    // The messages are looked at but not removed, so the press that stops a drawing is still
    // handled normally.
    static const UINT kinds[] = {WM_LBUTTONDOWN, WM_NCLBUTTONDOWN, WM_KEYDOWN, WM_SYSKEYDOWN};
    MSG msg;
    for (UINT kind : kinds)
        if (PeekMessageA(&msg, nullptr, kind, kind, PM_NOREMOVE))
            return true;
    return false;
}

BOOL Ask(BOOL (*query)())
{
    return query ? query() : FALSE;
}

}  // namespace

void SetDrawingAbortSource(const DrawingAbortSource* source)
{
    g_source = source;
}

BOOL ShouldAbortDrawing(const CGDC* gdc)
{
    if (CAppSettings::GetStateFlags() & PAINT_DRAWING)
        return FALSE;
    if (g_source && Ask(g_source->isQuietMode))
        return FALSE;
    switch (gdc ? gdc->GetGDCType() : 0) {
    case IMA_GDC_WINDOW:
    case IMA_GDC_MEMORY: {
        BOOL* flag = g_source && g_source->paintInterruptedFlag ? g_source->paintInterruptedFlag() : nullptr;
        const bool waiting = InputWaiting();
        if (!flag)
            return waiting;
        // The flag is only set here, never cleared: once input was seen, later calls keep
        // answering TRUE even with an empty queue, until the view resets it.
        if (waiting)
            *flag = TRUE;
        return *flag;
    }
    case IMA_GDC_PRINTER:
        return g_source ? Ask(g_source->printAborted) : FALSE;
    case IMA_GDC_EXPORT:
        return g_source ? Ask(g_source->exportAborted) : FALSE;
    case IMA_GDC_VECTOR:
    case IMA_GDC_VECTOR2:
        return FALSE;
    default:
        THROW_ERROR(-1);
    }
}

const DrawingAbortSource& GetDrawingAbortSource()
{
    static const DrawingAbortSource none = {};
    return g_source ? *g_source : none;
}
