// The worksheet library host.
#include "WorksheetHost.h"

#include "DataFileRead.h"
#include "ObjectDataBar.h"
#include "QNWksDoc.h"
#include "QNWksView.h"

#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include "libs/zvlibw/ZVProgressReporter.h"
#include "libs/zvlibw/zvlibw.h"
#include "view/CurrentDocGuard.h"
#include "worksheet/WksDoc.h"
#include "worksheet/WksProgress.h"
#include "worksheet/WksStartup.h"

#include <cstring>
#include <memory>

namespace {

const UINT IDS_UNDO_MAP = 7328;
const int WKSN_ENGINE_CHANGE_130 = 130;
const int WKSN_ENGINE_CHANGE_133 = 133;

// Zero means the library is not running; start, stop and the running test all rely on that.
int g_handle;
// While no factory is set, progress records are still counted but no gauge appears, so nothing
// here can ask for a stop.
CHostGauge* (*g_makeGauge)(LPCSTR caption, UINT flags, DWORD range);

// depth counts the BEGIN records still waiting for their END; the gauge belongs to the outermost
// operation alone.
struct ProgressState {
    int depth = 0;
    std::unique_ptr<CHostGauge> gauge;
} g_progress;

// An empty description counts as absent, and the result is never NULL.
LPCSTR CaptionOf(const ZVPROGRESS* record)
{
    if (record->description && record->description[0])
        return record->description;
    return record->title ? record->title : "";
}

// A stop requested by the user goes back to the library twice: as cancel in the record and as the
// return value 1. Zero means carry on.
int OnProgress(ZVPROGRESS* record)
{
    if (!record)
        return 0;
    ProgressState& p = g_progress;
    switch (record->kind) {
    case ZVPROGRESS_BEGIN:
        // Nested operations only move the counter. For BEGIN, BEGIN, END, END the depth runs 1, 2,
        // 1, 0: the first record makes the gauge and the last one drops it.
        if (++p.depth != 1)
            return 0;
        if (p.gauge)
            THROW_ERROR(-1);
        if (g_makeGauge) {
            // Gives 3 for an operation the user may interrupt and 2 for one flagged
            // ZVPF_NOINTERRUPT.
            UINT flags = 2 | ((record->flags & ZVPF_NOINTERRUPT) ? 0 : 1);
            p.gauge.reset(g_makeGauge(CaptionOf(record), flags, 100));
        }
        return 0;
    case ZVPROGRESS_RESTART:
        // A restart inside a nested operation must not throw the outer gauge back to zero.
        if (p.depth == 1 && p.gauge) {
            p.gauge->Restart();
            p.gauge->SetCaption(CaptionOf(record));
            // The user may stop here as at any step.
            if (!p.gauge->SetFraction(0)) {
                record->cancel = 1;
                return 1;
            }
        }
        return 0;
    case ZVPROGRESS_ADVANCE:
        if (p.depth == 1 && p.gauge && !p.gauge->SetFraction(record->fraction)) {
            record->cancel = 1;
            return 1;
        }
        return 0;
    case ZVPROGRESS_END:
        // A stray END leaves the depth at 0; a negative depth would keep the next BEGIN from
        // counting as outermost.
        if (p.depth > 0 && --p.depth == 0)
            p.gauge.reset();
        return 0;
    default:
        return 0;
    }
}

BOOL IsDataChange(int code)
{
    switch (code) {
    case WKSN_END_ENTRY:
    case WKSN_ENGINE_CHANGE_130:
    case WKSN_ENGINE_CHANGE_133:
    case WKSN_CELLS_CHANGED:
    case WKSN_DATA_MANAGER_CELL:
    case WKSN_DATA_MERGED:
        return TRUE;
    default:
        return FALSE;
    }
}

// The worksheet shows in the window through one of its map-side views.
BOOL ShowsIn(CWksDoc* sheet, HWND window)
{
    for (POSITION pos = sheet->GetFirstViewPosition(); pos;) {
        CView* view = sheet->GetNextView(pos);
        if (view->IsKindOf(RUNTIME_CLASS(QNWksView)) && view->m_hWnd == window)
            return TRUE;
    }
    return FALSE;
}

// Carries the arguments of RelinkLayersOfWorksheet through the untyped context pointer of
// ForEachMapDocument.
struct Relink {
    CWksDoc* doc;
    HWND window;
};

void RelinkMap(CPlotDoc* map, void* context)
{
    const Relink* r = (const Relink*)context;
    CCurrentDocGuard guard(map, NULL);
    CPlotDocPin pin(map);
    BOOL begun = FALSE;
    // A record already open takes the changes and is left for its opener to close. The state is
    // tested again after BeginUndo, so that EndUndo runs only if a record really opened here.
    if (IsUndoRecordClosed()) {
        BeginUndo(IDS_UNDO_MAP);
        begun = !IsUndoRecordClosed();
    }
    BOOL changed = FALSE;
    try {
        for (POSITION pos = map->m_layers.GetHeadPosition(); pos;) {
            PlotLayer* layer = map->m_layers.GetNextLayer(pos);
            CWksDoc* sheet = layer->m_pWorksheet;
            if (!sheet || (sheet != r->doc && !(r->window && ShowsIn(sheet, r->window))))
                continue;
            if (layer->m_dispatcher.RefreshThematicMap(layer->m_wMapType, layer, layer->m_pThematic, TRUE)) {
                map->UpdateAllViews(NULL);
                changed = TRUE;
            }
        }
    } catch (...) {
        if (begun)
            EndUndo(FALSE);
        throw;
    }
    // The flag tells whether any theme was refreshed in this map.
    if (begun)
        EndUndo(changed);
}

} // namespace

void SetHostGaugeFactory(CHostGauge* (*make)(LPCSTR caption, UINT flags, DWORD range)) { g_makeGauge = make; }

BOOL IsWorksheetLibraryRunning() { return g_handle != 0; }

BOOL StartWorksheetLibrary()
{
    if (g_handle)
        return TRUE;
    WksInitInfo info;
    InitWksInitInfo(&info);
    char module[MAX_PATH] = "";
    DWORD n = GetModuleFileNameA(NULL, module, sizeof module);
    char* cut = module;
    // Cuts after the last separator, which stays: C:\App\host.exe becomes C:\App\.
    for (char* p = module; p < module + n && *p; p++)
        if (*p == '\\' || *p == '/')
            cut = p + 1;
    *cut = 0;
    // sizeof counts the terminating zero, so the folder needs 11 bytes to spare. A longer folder
    // leaves both help paths as InitWksInitInfo set them.
    if (strlen(module) + sizeof "subsys.hlp" <= sizeof info.engineHelpFile) {
        strcpy(info.engineHelpFile, module);
        strcat(info.engineHelpFile, "subsys.hlp");
        strcpy(info.helpFile, info.engineHelpFile);
    }
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? AfxGetMainWnd() : NULL;
    info.instance = app ? app->m_hInstance : GetModuleHandleA(NULL);
    if (!info.instance)
        info.instance = GetModuleHandleA(NULL);
    info.owner = main ? main->m_hWnd : NULL;
    lstrcpynA(info.title, app && app->m_pszAppName ? app->m_pszAppName : "", sizeof info.title);
    if (const _ZVCALLERINFO* caller = ZVLIBWGetCallerInfo()) {
        lstrcpynA(info.iniFile, caller->iniPath ? caller->iniPath : "", sizeof info.iniFile);
        info.messageProc = caller->messageProc;
        // The caller's window serves only when the application has no main window.
        if (!info.owner)
            info.owner = caller->mainWindow;
    }
    info.notifyProc = WorksheetNotificationCallback;
    g_handle = InitWorksheetLibrary(&info);
    return g_handle != 0;
}

void StopWorksheetLibrary()
{
    if (!g_handle)
        return;
    if (ErrorState::GetLevel() >= MSG_LEVEL_DIAGNOSTIC)
        ReportDiagnostic(7203);
    ExitWorksheetLibrary(g_handle);
    g_handle = 0;
    // Drops a gauge whose END never came, so that a later start counts from depth 0 again.
    g_progress.gauge.reset();
    g_progress.depth = 0;
}

// Progress records are answered here and go no further. Every other code, data changes included,
// ends in AfxSheetNotification, whose result is returned.
int WorksheetNotificationCallback(HWND window, int code, void* data)
{
    if (code == WKSN_PROGRESS || code == WKSN_LIBRARY_PROGRESS)
        return OnProgress((ZVPROGRESS*)data);
    if (IsDataChange(code)) {
        CWksDoc* doc = GetSheetDocument(window, FALSE);
        if (doc && doc->IsKindOf(RUNTIME_CLASS(QNWksDoc))) {
            RelinkLayersOfWorksheet(doc, window);
            TellObjectDataBarWorksheetChanged(doc, FALSE);
        }
    }
    return AfxSheetNotification(window, code, data);
}

// Does nothing while undo is suspended. Error reporting is off during the walk over the maps and
// comes back on both ways out, but only if it was on before.
void RelinkLayersOfWorksheet(CWksDoc* doc, HWND window)
{
    if (IsUndoSuspended())
        return;
    BOOL enabled = ErrorState::IsEnabled();
    ErrorState::Disable();
    Relink r = { doc, window };
    try {
        ForEachMapDocument(RelinkMap, &r);
    } catch (...) {
        if (enabled)
            ErrorState::Enable();
        throw;
    }
    if (enabled)
        ErrorState::Enable();
}
