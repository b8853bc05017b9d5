// Start-up and shut-down of the worksheet library.
#include "WksStartup.h"
#include "WksBuiltInFilters.h"
#include "WksClipboard.h"
#include "WksErrors.h"
#include "WksFilterFormats.h"
#include "WksFormatList.h"
#include "WksHelp.h"
#include "WksLibraryModules.h"

#include <commctrl.h>
#include <cstring>

namespace {

// Brings the worksheet library up and takes it down again, keeping the state that spans the two.
// InitWorksheetLibrary copies the caller's settings into the shared library state and the
// structure below, loads the engine module, has it fill a function table, and then uses that table
// to create a hidden sheet and list the clipboard formats. The hidden sheet and the list both call
// through the table, so they must come after the engine's start. If either fails,
// ExitWorksheetLibrary undoes the start, so a failed start-up ends with started FALSE. The
// functions at the end answer other code from this state.
struct StartupState {
    BOOL started = FALSE;
    int result = 0;
    CWksModule engineModule;
    WksFunctionTable table = {};
    char engineLibrary[256] = "";
    char engineHelpFile[256] = "";
    uint32_t flags = 0;
    CWksQuestionGate* questionGate = nullptr;
    char reservedText[2][40] = {};
    uint32_t reservedWords[2][4] = {};
    std::vector<WksClipboardFormat> clipboard;
    UINT privateFormat = 0;
};

// Built on the first call, so it is ready however early another static initialiser asks for it.
StartupState& State()
{
    static StartupState state;
    return state;
}

// The count must match colors in WksLibraryDefaults: ResetDefaults copies the size of that array,
// and a shorter table here would be read past its end.
const COLORREF kDefaultColors[46] = {
    RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
    RGB(255, 0, 255), RGB(0, 255, 255), RGB(128, 0, 0), RGB(0, 128, 0), RGB(0, 0, 128), RGB(128, 128, 0),
    RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 0, 0),
    RGB(153, 153, 255), RGB(153, 51, 102), RGB(255, 255, 204), RGB(204, 255, 255), RGB(102, 0, 102),
    RGB(255, 128, 128), RGB(0, 102, 204), RGB(204, 204, 255), RGB(0, 204, 255), RGB(204, 255, 255),
    RGB(204, 255, 204), RGB(255, 255, 153), RGB(153, 204, 255), RGB(255, 153, 204), RGB(204, 153, 255),
    RGB(227, 227, 227), RGB(51, 102, 255), RGB(51, 204, 204), RGB(153, 204, 0), RGB(255, 204, 0),
    RGB(255, 153, 0), RGB(255, 102, 0), RGB(102, 102, 153), RGB(150, 150, 150), RGB(0, 51, 102),
    RGB(51, 153, 102), RGB(0, 51, 0), RGB(51, 51, 0), RGB(153, 51, 0)
};

// InitWorksheetLibrary registers this lookup under the default engine's name. Names match exactly,
// including case; an unknown one gives null.
FARPROC EngineExport(const char* name)
{
    if (strcmp(name, "wksGetInfo") == 0)
        return (FARPROC)wksGetInfo;
    if (strcmp(name, "wksInitialize") == 0)
        return (FARPROC)wksInitialize;
    return nullptr;
}

void ReadResolution(WksLibraryState& s)
{
    HDC dc = GetDC(NULL);
    if (dc) {
        s.pixelsY = GetDeviceCaps(dc, LOGPIXELSY);
        s.pixelsX = GetDeviceCaps(dc, LOGPIXELSX);
        ReleaseDC(NULL, dc);
    } else {
        // Without a screen DC the resolution is estimated from the dialog font height in the high
        // word: a height of 16 gives 9 * 16 = 144 for both axes.
        s.pixelsX = s.pixelsY = 9 * HIWORD(GetDialogBaseUnits());
    }
    // A device answering 0 must not leave a resolution that cannot be divided by.
    if (s.pixelsX < 1)
        s.pixelsX = 1;
    if (s.pixelsY < 1)
        s.pixelsY = 1;
}

// Runs on each real start, so choices kept here during an earlier run, such as the last statistics
// flags, do not survive a restart.
void ResetDefaults()
{
    WksLibraryDefaults& d = WksDefaults();
    memcpy(d.colors, kDefaultColors, sizeof d.colors);
    // Bits 2, 4, 5, 6, 8 and 17. ComputeStatistics hands them to its dialog and stores the
    // confirmed choice back here.
    d.statisticsFlags = 0x20174;
    memset(d.recentEquations, 0, sizeof d.recentEquations);
    d.recentEquationsSet = FALSE;
    d.transformDialogForm = 0;
    d.transformFirstRow = 0;
    d.transformLastRow = 29;
    d.transformBlanksAsZero = FALSE;
}

BOOL LoadEngine(StartupState& st)
{
    const char* name = st.engineLibrary;
    CWksModule::Status status = st.engineModule.Open(name, FALSE);
    if (status == CWksModule::NOT_FOUND) {
        WKS_HERE();
        // The "&& FALSE" makes the answer FALSE whatever the report function returns.
        return ReportLibraryError(WKS_REPORT_ERROR, 19010, name) && FALSE;
    }
    if (status == CWksModule::NOT_LOADED) {
        char system[256] = "";
        // No arguments are passed, so inserts such as %1 in the system's text must be left alone.
        DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                                 st.engineModule.GetLoadError(), 0, system, sizeof system, NULL);
        // System messages usually end in a line break. If nothing but blanks was there, n reaches
        // 0 and the message without a system text is used.
        while (n > 0 && (system[n - 1] == '\n' || system[n - 1] == '\r' || system[n - 1] == ' '))
            system[--n] = 0;
        WKS_HERE();
        if (n > 0)
            ReportLibraryError(WKS_REPORT_ERROR, 19015, name, system);
        else
            ReportLibraryError(WKS_REPORT_ERROR, 19011, name);
        return FALSE;
    }
    return TRUE;
}

// Asks the engine for the host's version and 7, then starts it; the engine's result or 0.
int StartEngine(StartupState& st, uint16_t hostVersion)
{
    const char* name = st.engineLibrary;
    auto getInfo = (int (*)(const WksInfo*))st.engineModule.Export("wksGetInfo");
    auto initialize = (int (*)(const WksEngineRecord*, WksFunctionTable*))st.engineModule.Export("wksInitialize");
    WksInfo host = { hostVersion, 0 }, seven = { WKS_ENGINE_VERSION, 0 };
    // The engine has to accept both the host's version and its own before it is started; a missing
    // export ends in the same report.
    if (!getInfo || !initialize || !getInfo(&host) || !getInfo(&seven)) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, 19013, name);
        return 0;
    }
    const WksLibraryState& s = WksLibrary();
    WksEngineRecord record = {};
    // The lower version wins: a host at 5 runs the engine as 5, a host at 9 runs it as 7.
    record.version = hostVersion < WKS_ENGINE_VERSION ? hostVersion : WKS_ENGINE_VERSION;
    record.instance = s.instance;
    // The strings are passed as pointers into the long-lived state, which must be filled before
    // this call; the record itself ends with it.
    record.title = s.title;
    record.helpFile = st.engineHelpFile;
    record.messageProc = s.messageProc;
    record.notifyProc = s.notifyProc;
    record.flags = st.flags;
    // Entries the engine does not fill stay null, which is what the test of terminate in
    // ExitWorksheetLibrary relies on.
    memset(&st.table, 0, sizeof st.table);
    int result = initialize(&record, &st.table);
    if (result == 0) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, 19012, name);
    }
    return result;
}

BOOL CreateHiddenSheet(WksLibraryState& s)
{
    s.hiddenSheet = CreateWindowExA(0, WKS_GRID_CLASS, NULL, WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS, 0, 0, 0, 0,
                                    NULL, NULL, s.instance, NULL);
    if (!s.hiddenSheet) {
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_CREATE_WINDOW, "clipboard") && FALSE;
    }
    int r1, c1, r2, c2;
    // Adds a range starting at -1 and reads it back; the end the engine answers with is taken as
    // the last row and column of a sheet, counted from 0.
    if (!s.engine->addRange(s.hiddenSheet, -1, -1, 0, 0) || !s.engine->range(s.hiddenSheet, 0, &r1, &c1, &r2, &c2)) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
        DestroyWindow(s.hiddenSheet);
        // Cleared so that ExitWorksheetLibrary does not destroy the window a second time.
        s.hiddenSheet = NULL;
        return FALSE;
    }
    s.lastRow = r2;
    s.lastColumn = c2;
    s.engine->clearSelection(s.hiddenSheet);
    return TRUE;
}

BOOL BuildClipboardList(StartupState& st)
{
    CWksFormatList named(WKS_LIST_CLIPBOARD_NAMED);
    st.clipboard.clear();
    // Reserving the full count here keeps the list's allocation inside the try; the push_back
    // calls below then need no more memory.
    try {
        st.clipboard.reserve(named.GetCount());
    } catch (...) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
        return FALSE;
    }
    st.privateFormat = RegisterClipboardFormatA(WKS_PRIVATE_CLIPBOARD);
    for (int i = 0; i < named.GetCount(); i++) {
        int id = named.GetAt(i);
        WksFormatInfo info;
        if (!WksLibrary().engine->formatInfo(id, &info) || info.exportEntry[0] == 0) {
            WKS_HERE();
            ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
            return FALSE;
        }
        // SYLK and text have fixed Windows numbers. Other formats are registered by their export
        // entry's name, and Windows gives the same number to every program registering that name.
        UINT clipboardFormat = id == WKS_FORMAT_SYLK ? CF_SYLK
                             : id == WKS_FORMAT_TEXT ? CF_TEXT
                                                     : RegisterClipboardFormatA(info.exportEntry);
        // Not reported here; InitWorksheetLibrary reports any failure of the list.
        if (clipboardFormat == 0)
            return FALSE;
        st.clipboard.push_back({ clipboardFormat, id });
    }
    return st.privateFormat != 0;
}

} // namespace

WksLibraryDefaults& WksDefaults()
{
    static WksLibraryDefaults defaults;
    return defaults;
}

// Call this first and then change single fields. Start-up replaces an empty engine name and null
// notification or help procedures, but takes version and flags as they stand.
void InitWksInitInfo(WksInitInfo* info)
{
    memset(info, 0, sizeof *info);
    info->version = WKS_ENGINE_VERSION;
    strcpy(info->engineLibrary, WKS_DEFAULT_ENGINE);
    info->notifyProc = DefaultSheetNotification;
    info->helpProc = DefaultWinHelpCallback;
    info->flags = WKS_DEFAULT_FLAGS;
}

BOOL IsWorksheetLibraryStarted() { return State().started; }

int InitWorksheetLibrary(const WksInitInfo* info)
{
    StartupState& st = State();
    // A second start changes nothing and answers with the running engine's result.
    if (st.started) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
        return st.result;
    }
    InitCommonControls();
    RegisterGauge(info->instance);
    RegisterPalette(info->instance);

    WksLibraryState& s = WksLibrary();
    // Drops whatever an earlier run left, before the new settings go in.
    s = WksLibraryState();
    s.instance = info->instance;
    s.owner = info->owner;
    CopyBounded(s.title, info->title, sizeof s.title);
    CopyBounded(s.helpFile, info->helpFile, sizeof s.helpFile);
    CopyBounded(s.iniFile, info->iniFile, sizeof s.iniFile);
    s.messageProc = info->messageProc;
    s.notifyProc = info->notifyProc ? info->notifyProc : DefaultSheetNotification;
    s.helpProc = info->helpProc ? info->helpProc : DefaultWinHelpCallback;
    CopyBounded(st.engineLibrary, info->engineLibrary[0] ? info->engineLibrary : WKS_DEFAULT_ENGINE,
                sizeof st.engineLibrary);
    CopyBounded(st.engineHelpFile, info->engineHelpFile, sizeof st.engineHelpFile);
    st.flags = info->flags;
    st.questionGate = info->questionGate;
    memcpy(st.reservedText, info->reservedText, sizeof st.reservedText);
    memcpy(st.reservedWords, info->reservedWords, sizeof st.reservedWords);

    ReadResolution(s);
    ResetDefaults();

    // The registration outlasts a shut-down, so a restart must not add it twice. It has to precede
    // LoadEngine, which opens the engine by name.
    if (!FindInProcessLibrary(WKS_DEFAULT_ENGINE))
        RegisterInProcessLibrary(WKS_DEFAULT_ENGINE, EngineExport);
    RegisterEngineFilterLibraries();
    if (!LoadEngine(st))
        return 0;
    int result = StartEngine(st, info->version);
    if (result == 0) {
        st.engineModule.Close();
        return 0;
    }
    // Published only after a successful start, so a null engine pointer means that the library is
    // not running.
    s.engine = &st.table;
    // Set before the remaining steps, because ExitWorksheetLibrary calls terminate only when
    // started is TRUE.
    st.started = TRUE;
    st.result = result;

    RegisterFilterFormats(s.iniFile, WKS_FILTER_SECTION);
    BOOL ok = CreateHiddenSheet(s);
    if (ok && !BuildClipboardList(st)) {
        DestroyWindow(s.hiddenSheet);
        s.hiddenSheet = NULL;
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, 19012, "clipboard format list");
        ok = FALSE;
    }
    if (!ok) {
        ExitWorksheetLibrary(result);
        return 0;
    }
    return result;
}

// Also serves a start that stopped halfway, so each handle or pointer is tested before use.
void ExitWorksheetLibrary(int result)
{
    StartupState& st = State();
    WksLibraryState& s = WksLibrary();
    ShutDownSheetClipboard();
    if (s.hiddenSheet)
        DestroyWindow(s.hiddenSheet);
    s.hiddenSheet = NULL;
    st.clipboard.clear();
    // The sheet is already gone and the module still loaded: terminate is reached through the
    // module's table and must run before Close.
    if (st.started && s.engine && s.engine->terminate)
        s.engine->terminate(result);
    s.engine = nullptr;
    st.engineModule.Close();
    st.started = FALSE;
    st.result = 0;
}

BOOL MayAskQuestions()
{
    // Only the pointer is kept, and shut-down does not clear it, so the host's gate must outlive
    // later calls.
    CWksQuestionGate* gate = State().questionGate;
    return gate ? gate->MayAskQuestions() : TRUE;
}

// Refers to the live list, which shut-down empties.
const std::vector<WksClipboardFormat>& WksClipboardFormats() { return State().clipboard; }
UINT WksPrivateClipboardFormat() { return State().privateFormat; }

int SendSheetNotification(HWND window, int code, void* data)
{
    WKSNOTIFYPROC proc = WksLibrary().notifyProc;
    return proc ? proc(window, code, data) : DefaultSheetNotification(window, code, data);
}
