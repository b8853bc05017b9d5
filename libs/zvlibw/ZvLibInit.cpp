// The utility library's start and end: the caller's record checked and kept for the library's messages.
#include "zvlibw.h"

#include <cstring>

namespace {

BOOL g_started;
_ZVCALLERINFO g_caller;
char g_title[128];
char g_iniPath[MAX_PATH];

// Runs before anything is stored, so it uses the caller's own procedure. The instance passed on
// may be NULL, as that is one of the reasons for refusal.
void ReportInvalidRecord(const _ZVCALLERINFO* caller)
{
    if (caller == NULL || caller->messageProc == NULL)
        return;
    ZVMESSAGE message = {};
    message.style = 0x8001 | 0x4000;
    message.reserved1 = 1;
    message.module = caller->instance;
    message.programName = "zvlibw";
    message.sourceFile = __FILE__;
    message.sourceLine = __LINE__;
    message.text = "zvlibw: the caller record lacks its instance, title or INI path";
    caller->messageProc(&message);
}

} // namespace

BOOL ZVLIBWInitialize(const _ZVCALLERINFO* caller)
{
    // A later record is not even looked at; ZVLIBWTerminate must come first for it to take effect.
    if (g_started)
        return TRUE;
    // Lengths must leave room for the terminating zero: a title may have at most 127 characters.
    if (caller == NULL || caller->instance == NULL || caller->title == NULL || caller->iniPath == NULL ||
        strlen(caller->title) >= sizeof g_title || strlen(caller->iniPath) >= sizeof g_iniPath) {
        ReportInvalidRecord(caller);
        return FALSE;
    }
    g_caller = *caller;
    strcpy(g_title, caller->title);
    strcpy(g_iniPath, caller->iniPath);
    // Points the copy at the library's own strings, so the caller's may go away afterwards.
    g_caller.title = g_title;
    g_caller.iniPath = g_iniPath;
    g_started = TRUE;
    return TRUE;
}

void ZVLIBWTerminate()
{
    g_started = FALSE;
    memset(&g_caller, 0, sizeof g_caller);
}

BOOL ZVLIBWIsStarted()
{
    return g_started;
}

const _ZVCALLERINFO* ZVLIBWGetCallerInfo()
{
    return g_started ? &g_caller : NULL;
}
