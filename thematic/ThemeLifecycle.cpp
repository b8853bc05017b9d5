// The theme life cycle shared by every map kind: create pattern, apply tail, silent rebuild and
// the Base Map command.
#include "ThemeLifecycle.h"
#include "ThemeDataAccess.h"
#include "core/objects/DocumentEvents.h"
#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/Legend.h"
#include "document/PlotDoc.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include "view/CurrentDocGuard.h"
#include "view/PlotView.h"
#include <afxmdi.h>
#include <afxwait.h>
#include <algorithm>
#include <cstring>

namespace {

// Runs a map through its life: creating it from a dialog, applying it to the layer, rebuilding it
// silently and turning it back into a base map. Creation opens an undo step, saves the layer's
// state, makes sure of boundaries and data, shows the dialog and commits only if the theme was
// applied. ApplyThemeTail is where a dialog's working block reaches the layer, as a copy. The undo
// snapshots must be taken before the fields they cover are changed, which fixes the order of calls
// throughout.
void (*s_clearPinMarks)(PlotLayer* layer);

// The layer's extent, bounds and PID column as the record's first snapshots.
void SaveThemeExtent(PlotLayer* layer)
{
    // A layer may have no document; its own bounds and PID column are saved all the same.
    if (CPlotDoc* doc = layer->GetDocument())
        UndoSaveBytes(&doc->m_mapSettings.extent, sizeof doc->m_mapSettings.extent);
    UndoSaveBytes(&layer->m_rcBounds, sizeof layer->m_rcBounds);
    UndoSaveBytes(&layer->m_nPIDColumn, sizeof layer->m_nPIDColumn);
}

// Map type and data columns.
void SaveThemeColumns(PlotLayer* layer)
{
    // The count and the column array are saved together with the type, since ApplyThemeTail
    // replaces all three.
    UndoSaveBytes(&layer->m_wMapType, sizeof layer->m_wMapType);
    UndoSaveBytes(&layer->m_nVariables, sizeof layer->m_nVariables);
    UndoSaveBytes(layer->m_variableColumns, sizeof layer->m_variableColumns);
}

BOOL LayerHasAreas(PlotLayer* layer)
{
    return layer->GetObjectList()->HasAreas();
}

// After an import into another layer, this layer is made current again.
void MakeCurrentAgain(PlotLayer* layer)
{
    LayerList* list = layer->GetLayerList();
    // Nothing is recorded for undo when the layer is already current.
    if (!list || list->m_pCurrent == layer)
        return;
    UndoAddRefreshMarker();
    // Saved before the pointer is replaced, so that undo brings back the layer the import had made
    // current.
    UndoSaveValue((void**)&list->m_pCurrent);
    list->m_pCurrent = layer;
    const DocumentListener& events = GetDocumentEvents();
    if (events.onLayerDisplaysChanged)
        events.onLayerDisplaysChanged(layer->GetDocument());
    if (events.refreshPropertyBar)
        events.refreshPropertyBar(layer->GetDocument());
}

} // namespace

BoundaryCheck CheckBoundaries(PlotLayer* layer, BOOL (*hasBoundaries)(PlotLayer*), UINT missingMessage)
{
    if (hasBoundaries(layer))
        return BOUNDARIES_PRESENT;
    const ThemeServices& services = GetThemeServices();
    // The import gives 1 for a file taken in and -1 for a cancel; anything else, or no import
    // service, counts as missing and is not reported here.
    const int imported = services.importBoundaryFile ? services.importBoundaryFile() : 0;
    if (imported == -1)
        return BOUNDARIES_CANCELLED;
    if (imported != 1)
        return BOUNDARIES_MISSING;
    // Comes before the second test and the later steps, which go on working with this layer.
    MakeCurrentAgain(layer);
    if (hasBoundaries(layer))
        return BOUNDARIES_PRESENT;
    REPORT_ERROR(missingMessage);
    return BOUNDARIES_MISSING;
}

// Falls back to the main window when it is no MDI frame or has no active child, so the result is
// NULL only without a main window.
CWnd* ActiveChildWindow()
{
    CWnd* main = AfxGetMainWnd();
    CMDIFrameWnd* frame = main ? dynamic_cast<CMDIFrameWnd*>(main) : NULL;
    CWnd* child = frame ? frame->MDIGetActive() : NULL;
    return child ? child : main;
}

BOOL EnsureThemeData(PlotLayer* layer)
{
    // A worksheet counts as filled when no service can tell whether it is empty.
    const ThemeServices& services = GetThemeServices();
    const BOOL empty = !layer->m_pWorksheet ||
                       (services.isWorksheetEmpty && services.isWorksheetEmpty(layer->m_pWorksheet));
    if (!empty)
        return TRUE;
    return services.chooseAndOpenDataFile && services.chooseAndOpenDataFile(ActiveChildWindow());
}

// Takes the worksheet pointer without adding a link, unlike InitThemeDataSource, so the result
// must not be released as if it held one.
void TakeLayerDataSource(PlotLayer* layer, ThemeDataSource* out)
{
    out->worksheet = layer->m_pWorksheet;
    out->handles[0] = layer->m_dbHandles[0];
    out->handles[1] = layer->m_dbHandles[1];
    lstrcpynA(out->source, layer->m_szDataSource, sizeof out->source);
    lstrcpynA(out->path, layer->m_szDataPath, sizeof out->path);
    out->changed = 0;
}

namespace {

void RebuildLegend(PlotLayer* layer)
{
    if (GetThemeTable().rebuildLayerLegend)
        GetThemeTable().rebuildLayerLegend(layer);
}

void MarkCurrentModified()
{
    if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
        doc->SetModifiedFlag(TRUE);
}

} // namespace

BEGIN_MESSAGE_MAP(CThemeDialog, CDialog)
    ON_COMMAND(IDC_THEME_APPLY, OnApply)
END_MESSAGE_MAP()

CThemeDialog::CThemeDialog(UINT templateId, PlotLayer* layer)
    : CDialog(templateId, NULL), m_pLayer(layer), m_nPIDColumn(0)
{
    memset(&m_dataSource, 0, sizeof m_dataSource);
}

void CThemeDialog::OnApply()
{
    // If the fields do not validate or the theme is not applied, the dialog stays open with its
    // undo step unchanged.
    if (!UpdateData(TRUE) || !ApplyTheme())
        return;
    InvalidateDocRect(NULL, NULL);
    // Each Apply commits its own undo step and opens the next while the dialog stays up. A later
    // Cancel therefore ends only the new step, and what was applied remains.
    EndUndo(TRUE);
    BeginUndo(IDS_UNDO_MAP);
    // The new step starts without snapshots, so the same state is saved again for the next Apply
    // or OK.
    SaveThemeExtent(m_pLayer);
    SaveThemeColumns(m_pLayer);
}

// The steps saveExtent, hasBoundaries and saveState may be left empty; openStep, prepare,
// showModal and apply are called without a test and must be set. The result is TRUE also when the
// user cancels the import or the dialog, and FALSE when boundaries or data are missing or the
// theme could not be applied.
BOOL RunThemeCreateSteps(PlotLayer* layer, const ThemeCreateSteps& steps)
{
    CCurrentDocGuard guard(layer->GetDocument(), GetCurrentPlotView(TRUE));
    BOOL result = FALSE, commit = FALSE;
    // Outside the try block, so the handler ends only a step that was really opened.
    steps.openStep();
    try {
        if (steps.saveExtent)
            steps.saveExtent();
        UndoAddRefreshMarker();
        const BoundaryCheck boundaries = steps.hasBoundaries
                                             ? CheckBoundaries(layer, steps.hasBoundaries, steps.missingMessage)
                                             : BOUNDARIES_PRESENT;
        // A cancel is no failure, but commit stays FALSE, so the undo step is dropped.
        if (boundaries == BOUNDARIES_CANCELLED) {
            result = TRUE;
        } else if (boundaries == BOUNDARIES_PRESENT) {
            if (steps.saveState)
                steps.saveState();
            if (EnsureThemeData(layer)) {
                // The layer's PID column is read only here, after the boundaries and the data are
                // settled.
                steps.prepare(layer->m_nPIDColumn);
                if (steps.showModal() == IDOK)
                    result = commit = steps.apply();
                else
                    result = TRUE;
            }
        }
    } catch (...) {
        // The undo step must be closed before the exception leaves, or it would stay open for
        // whatever follows.
        EndUndo(FALSE);
        throw;
    }
    EndUndo(commit);
    InvalidateDocRect(NULL, NULL);
    return result;
}

BOOL RunThemeCreate(PlotLayer* layer, CThemeDialog& dialog, BOOL (*hasBoundaries)(PlotLayer*), UINT missingMessage)
{
    // The steps capture the dialog by reference, which holds because they are all run before this
    // function returns.
    ThemeCreateSteps steps;
    steps.openStep = [] { BeginUndo(IDS_UNDO_MAP); };
    steps.saveExtent = [layer] { SaveThemeExtent(layer); };
    steps.hasBoundaries = hasBoundaries ? hasBoundaries : LayerHasAreas;
    steps.missingMessage = missingMessage;
    steps.saveState = [layer] { SaveThemeColumns(layer); };
    steps.prepare = [layer, &dialog](DWORD pidColumn) {
        dialog.m_nPIDColumn = pidColumn;
        // A source the dialog already has is kept, so one set up by InitThemeDataSource is not
        // overwritten and its link not lost.
        if (!dialog.m_dataSource.worksheet)
            TakeLayerDataSource(layer, &dialog.m_dataSource);
    };
    steps.showModal = [&dialog] { return dialog.DoModal(); };
    steps.apply = [&dialog] { return dialog.ApplyTheme(); };
    return RunThemeCreateSteps(layer, steps);
}

BOOL ApplyThemeTail(CThemeDialog& dialog, WORD mapType, ThematicBlock& working, WORD columnCount, const WORD* columns)
{
    CWaitCursor wait;
    PlotLayer* layer = dialog.m_pLayer;
    ((ThemeHeader*)working.GetData())->tag = ThematicTag(mapType);
    // The copy is made before the layer is touched, so running out of memory leaves the layer as
    // it was. The dialog keeps its working block and can apply it again.
    ThematicBlock* copy;
    try {
        copy = working.Duplicate();
    } catch (CMemoryException* e) {
        e->Delete();
        return REPORT_ERROR(5001);
    }
    layer->m_nPIDColumn = dialog.m_nPIDColumn;
    // The PID column is also stored as a setting, beside the layer's own field.
    SetIntSetting(DS_datPID, (int)dialog.m_nPIDColumn);
    // The count is cut to what the layer's array holds, and the copy below uses the cut count.
    // With two columns the first two entries are set and the rest are zero.
    layer->m_nVariables = std::min<WORD>(columnCount, LAYER_MAX_VARIABLES);
    memset(layer->m_variableColumns, 0, sizeof layer->m_variableColumns);
    memcpy(layer->m_variableColumns, columns, layer->m_nVariables * sizeof(WORD));
    if (GetThemeServices().linkDataSource)
        GetThemeServices().linkDataSource(layer, dialog.m_dataSource);
    {
        CSelectionHandlesGuard handles(TRUE);
        // Must be read before the type is replaced; RecalcAnnotations needs to know what the map
        // was.
        const BOOL wasPrism = layer->m_wMapType == MAP_PRISM;
        // The old theme goes before the new one is attached. The copy is not freed here once it
        // has been attached.
        RemoveThematicMap(layer);
        AttachThematicMap(layer, copy);
        layer->m_wMapType = mapType;
        layer->RecalcAnnotations(wasPrism);
    }
    // The legend is rebuilt only now, when the layer has its new block, type and columns.
    RebuildLegend(layer);
    MarkCurrentModified();
    return TRUE;
}

BOOL SilentThemeCreate(PlotLayer* layer, WORD mapType, LPCSTR mapFolder, BOOL oneVariable)
{
    if (!layer->m_pThematic)
        return FALSE;
    // Points into the layer's own block, so the tag is changed in place, and it stays changed if
    // the data source cannot be had.
    ThemeHeader* head = (ThemeHeader*)layer->m_pThematic->GetData();
    head->tag = ThematicTag(mapType);
    const ThemeServices& services = GetThemeServices();
    if (!services.ensureLayerDataSource || !services.ensureLayerDataSource(mapFolder))
        return FALSE;
    // Kinds with one variable restore the layer's column list from the block's header; for the
    // others the list is left alone.
    if (oneVariable) {
        layer->m_nVariables = 1;
        layer->m_variableColumns[0] = (WORD)(head->column & 0xFFFF);
    }
    return TRUE;
}

BOOL ConvertToBaseMap(BOOL silent, PlotLayer* layer)
{
    // A silent call changes nothing and counts as done.
    if (silent)
        return TRUE;
    CCurrentDocGuard guard(layer->GetDocument(), GetCurrentPlotView(TRUE));
    CUndoScope scope(IDS_UNDO_MAP);
    UndoAddRefreshMarker();
    // Both snapshots come before the theme is removed and the type changed.
    SaveThemeExtent(layer);
    SaveThemeColumns(layer);
    {
        CWaitCursor wait;
        RemoveThematicMap(layer);
        DeleteLayerLegend(layer);
        if (s_clearPinMarks)
            s_clearPinMarks(layer);
    }
    BOOL result;
    // For a layer that is a base map already, the command imports a boundary file instead, and
    // only a completed import commits the undo step.
    if (layer->m_wMapType == MAP_BASE) {
        const ThemeServices& services = GetThemeServices();
        result = services.importBoundaryFile && services.importBoundaryFile() == 1;
    } else {
        const BOOL wasPrism = layer->m_wMapType == MAP_PRISM;
        layer->m_wMapType = MAP_BASE;
        layer->RecalcAnnotations(wasPrism);
        result = TRUE;
    }
    scope.End(result);
    {
        CSelectionHandlesGuard handles(TRUE);
    }
    InvalidateDocRect(NULL, NULL);
    return result;
}

void SetPinMarkClearer(void (*clearPinMarks)(PlotLayer* layer))
{
    // The pointer may be NULL, and ConvertToBaseMap then skips the call.
    s_clearPinMarks = clearPinMarks;
}

BOOL RefreshThemeRange(PlotLayer* layer, ThematicBlock* block, int column, int flags, double* dataMin,
                       double* dataMax, ThemeRangeFunction computeRange)
{
    CWaitCursor wait;
    // The whole block is saved before the new range is written and before a possible reset to the
    // base map.
    UndoSaveBytes(block->GetData(), block->GetSize());
    double minimum, maximum;
    // The old ends go in as the limits and the new ones come back in locals, so they are stored
    // only when at least one value was counted.
    if (computeRange(layer, layer->m_pWorksheet, (int)layer->m_nPIDColumn, column, flags, *dataMin, *dataMax, &minimum,
                     &maximum) == 0) {
        ReportColumnError(5098, column);
        // Without any value the theme cannot stand, so the column is reported and the layer goes
        // back to the base map; the caller must stop on FALSE.
        layer->ResetToBaseMap();
        return FALSE;
    }
    *dataMin = minimum;
    *dataMax = maximum;
    return TRUE;
}
