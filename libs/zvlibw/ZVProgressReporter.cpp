/*
 * Keeps one progress record for an operation and hands it to the derived reporter's Report at each
 * stage. All stages go through Send, which sets the kind and, after Report returns, checks the
 * cancel flag the receiver may have set. Only Begin clears that flag, so a cancelled run stays
 * cancelled until a new one begins.
 */
#include "zvlibw.h"

#include <cstring>

namespace {
void CopyText(char* out, size_t size, LPCSTR text)
{
    out[0] = 0;
    if (text != NULL)
        strncat(out, text, size - 1);
}
} // namespace

ZVProgressReporter::ZVProgressReporter(LPCSTR title, HWND owner, BOOL interruptible) : m_running(FALSE)
{
    memset(&m_record, 0, sizeof m_record);
    CopyText(m_title, sizeof m_title, title);
    m_description[0] = 0;
    // The record points into the object's own buffers, so SetDescription changes the text without
    // touching the record.
    m_record.title = m_title;
    m_record.description = m_description;
    if (owner == NULL && ZVLIBWGetCallerInfo() != NULL)
        owner = ZVLIBWGetCallerInfo()->mainWindow;
    m_record.owner = owner;
    m_record.flags = interruptible ? 0 : ZVPF_NOINTERRUPT;
}

void ZVProgressReporter::SetDescription(LPCSTR description)
{
    CopyText(m_description, sizeof m_description, description);
}

BOOL ZVProgressReporter::Send(short kind)
{
    m_record.kind = kind;
    Report(m_record);
    return !IsCancelled();
}

BOOL ZVProgressReporter::Begin()
{
    m_record.cancel = 0;
    m_record.fraction = 0;
    m_running = TRUE;
    return Send(ZVPROGRESS_BEGIN);
}

BOOL ZVProgressReporter::Restart()
{
    if (!m_running)
        return Begin();
    m_record.fraction = 0;
    return Send(ZVPROGRESS_RESTART);
}

BOOL ZVProgressReporter::Advance(double fraction)
{
    if (!m_running && !Begin())
        return FALSE;
    // Written as a negation so that NaN also becomes 0.
    if (!(fraction >= 0))
        fraction = 0;
    else if (fraction > 1)
        fraction = 1;
    m_record.fraction = fraction;
    return Send(ZVPROGRESS_ADVANCE);
}

void ZVProgressReporter::End()
{
    if (!m_running)
        return;
    m_running = FALSE;
    Send(ZVPROGRESS_END);
}
