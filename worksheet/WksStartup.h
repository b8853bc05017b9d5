// Start-up and shut-down of the worksheet library, its notification handling, the clipboard
// format list and the constant defaults other parts of the library read.
#pragma once

#include "WksLibraryState.h"

#include <vector>

// Asked before the library puts a question to the user.
class CWksQuestionGate {
public:
    virtual ~CWksQuestionGate() = default;
    virtual BOOL MayAskQuestions() = 0;
};

struct WksInitInfo {
    uint16_t version;
    HINSTANCE instance;
    HWND owner;
    char engineLibrary[256];
    char title[40];
    char helpFile[256];
    char engineHelpFile[256];
    char iniFile[256];
    ZVMESSAGEPROC messageProc;
    WKSNOTIFYPROC notifyProc;
    WKSHELPPROC helpProc;
    uint32_t flags;
    CWksQuestionGate* questionGate;
    char reservedText[2][40];
    uint32_t reservedWords[2][4];
};

#define WKS_DEFAULT_ENGINE "zvwks.dll"
#define WKS_DEFAULT_FLAGS 0x7C00u
#define WKS_PRIVATE_CLIPBOARD "ZVWKS_Internal"

// Notification codes of the library and its host.
enum {
    WKSN_FORMAT_LOSS = 128,       // data: the file type's name; answer 1 proceed, 2 stop
    WKSN_QUERY = 129,
    WKSN_CELLS_CHANGED = 10001
};

void InitWksInitInfo(WksInitInfo* info);
// The engine's start-up result, 0 after a reported failure.
int InitWorksheetLibrary(const WksInitInfo* info);
void ExitWorksheetLibrary(int result);
BOOL IsWorksheetLibraryStarted();

int DefaultSheetNotification(HWND window, int code, void* data);
int SendSheetNotification(HWND window, int code, void* data);
// TRUE unless the host's question gate says no.
BOOL MayAskQuestions();

// One clipboard format the engine reads or writes.
struct WksClipboardFormat {
    UINT clipboardFormat;
    int format;
};
const std::vector<WksClipboardFormat>& WksClipboardFormats();
UINT WksPrivateClipboardFormat();

// Constant defaults reset at start-up.
struct WksLibraryDefaults {
    COLORREF colors[46];
    uint32_t statisticsFlags;
    char recentEquations[500];
    BOOL recentEquationsSet;
    int transformDialogForm;          // 0 until read from the INI file
    int transformFirstRow, transformLastRow;
    BOOL transformBlanksAsZero;
};
WksLibraryDefaults& WksDefaults();

// The engine's own import and export library names, served in-process.
#define WKS_ENGINE_IMPORT_LIBRARY "WSIDAT32.DLL"
#define WKS_ENGINE_EXPORT_LIBRARY "WSWDAT.DLL"

// The free physical memory the undo check compares with; tests put their own in (NULL
// restores the system's).
void SetAvailableMemorySource(uint64_t (*source)());
