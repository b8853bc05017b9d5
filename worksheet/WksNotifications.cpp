// The library's default handling of the engine's and its own notifications.
#include "WksDialogs.h"
#include "WksErrors.h"
#include "WksProgress.h"
#include "WksProgressGauge.h"
#include "WksStartup.h"

#include <cstdio>
#include <cstring>

namespace {

// Gives the library's own answers to sheet notifications. DefaultSheetNotification sorts them by
// code: edits are bracketed as undoable commands, the undo size is checked against free memory,
// progress goes to the gauge and a format loss is put to the user. Answers travel back as the
// return value, except for the undo check, which writes them into the caller's record.
uint64_t SystemAvailableMemory()
{
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
}

uint64_t (*g_memorySource)() = SystemAvailableMemory;

void BeginCommand(HWND window, int code)
{
    char label[64];
    // The distance from WKSN_BEGIN_COLUMN_WIDTH picks the string, that code itself giving 19210;
    // without a string the label is "Changes".
    if (!WksLibrary().instance || LoadStringA(WksLibrary().instance, 19210 + (code - WKSN_BEGIN_COLUMN_WIDTH), label,
                                              sizeof label) <= 0)
        strcpy(label, "Changes");
    if (WksLibrary().engine)
        WksLibrary().engine->beginCommand(window, label);
}

// Keeps undo when the need is below a quarter of the free memory, else asks.
void CheckUndoMemory(WksUndoSizeRecord* r)
{
    // An end below the start counts as 0, as the unsigned difference would wrap to a huge size.
    uint64_t span = r->end > r->start ? r->end - r->start : 0;
    uint64_t need = span > r->estimate ? span : r->estimate;
    uint64_t available = g_memorySource();
    // With 1000 bytes free the limit is 999 / 4 = 249, so 249 passes and 250 does not. Testing for
    // 0 first keeps the subtraction from wrapping when the memory is unknown.
    if (available > 0 && need <= (available - 1) / 4) {
        r->answer = 1;
        r->size = need;
        return;
    }
    // When no question may be asked, the answer is the same as for Yes: go on without undo.
    if (!MayAskQuestions()) {
        r->answer = 2;
        return;
    }
    int answer = LibraryMessageBox(NULL, "The selection is too large.  Continue without undo?", NULL,
                                   MB_YESNO | MB_ICONEXCLAMATION, 19262);
    r->answer = answer == IDYES ? 2 : 3;
}

int AskFormatLoss(const char* typeName)
{
    if (!MayAskQuestions())
        return 1;
    char text[300];
    snprintf(text, sizeof text, "Formatting may be lost by using the %s file type.\r\n\r\nProceed?",
             typeName ? typeName : "");
    // Cancel is the default button, so pressing Enter at once does not accept the loss.
    int answer = LibraryMessageBox(NULL, text, NULL, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2, 19264);
    return answer == IDOK ? 1 : 2;
}

} // namespace

void SetAvailableMemorySource(uint64_t (*source)()) { g_memorySource = source ? source : SystemAvailableMemory; }

int DefaultSheetNotification(HWND window, int code, void* data)
{
    if (code > WKSN_LIBRARY_PROGRESS)
        return 0;
    switch (code) {
    case WKSN_BEGIN_COLUMN_WIDTH:
    case WKSN_BEGIN_ROW_HEIGHT:
    case WKSN_BEGIN_ENTRY:
        BeginCommand(window, code);
        return 0;
    case WKSN_END_COLUMN_WIDTH:
    case WKSN_END_ROW_HEIGHT:
    case WKSN_END_ENTRY:
        // The data points to the command's success flag; without it the command ends with 0.
        if (WksLibrary().engine)
            WksLibrary().engine->endCommand(window, data ? *(const int*)data : 0);
        return 0;
    case WKSN_UNDO_SIZE:
        if (data)
            CheckUndoMemory((WksUndoSizeRecord*)data);
        return 0;
    case WKSN_PROGRESS:
    case WKSN_LIBRARY_PROGRESS: {
        ZVPROGRESS* record = (ZVPROGRESS*)data;
        if (!record)
            return 1;
        record->owner = WksLibrary().owner;
        // A gauge that cannot be shown gives the same answer as a cancel.
        if (!ShowProgressGauge(record))
            return 1;
        return record->cancel ? 1 : 0;
    }
    case WKSN_FORMAT_LOSS:
        return AskFormatLoss((const char*)data);
    case WKSN_QUERY:
        return 1;
    case WKSN_CREATED:
        // Only a child window can supply a missing owner, and an owner already set is kept.
        if (!WksLibrary().owner && window && GetParent(window))
            WksLibrary().owner = GetAncestor(window, GA_ROOT);
        return 0;
    default:
        return 0;
    }
}
