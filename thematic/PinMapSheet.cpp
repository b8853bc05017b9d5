// The Pin Map sheet: its working state, the checks before OK or Apply, the registry values of the
// classes, the apply that builds the pins and the map type's create; its pages are in PinMapPages.cpp.
#include "PinMapSheet.h"
#include "PinMap.h"
#include "ThemeLifecycle.h"

#include <afxmdi.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/objects/ProgressReport.h"
#include "core/services/HandleGuard.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "core/settings/BundleText.h"
#include "core/settings/defset.h"
#include "data/ColumnPickers.h"
#include "data/LayerDataSource.h"
#include "data/QNWksDoc.h"
#include "document/ConvertProjection.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include "view/CurrentDocGuard.h"
#include "view/PlotView.h"
#include "Legend.h"

// Runs the editing of a pin map on a private copy of the layer's pin block and puts the result on
// the layer. LoadWorkingState fills that copy from the layer or from the stored defaults, and must
// run before B, Classes or ApplyPinMap, which all go through m_pBlock. The checks read the copy
// and the data rows and leave the world extent in the sheet. ApplyPinMap then stores the choices,
// attaches a duplicate of the copy and builds the pins inside the undo step that
// OpenPinMapUndoStep has opened. A stopped build rolls that step back and opens it again.
const char kPinClassesSection[] = "4\\Pin Classes";

namespace {

// The labelling settings that decide whether moved labels keep their places.
BOOL SameLabelling(PlotLayer* layer, const CPinMapSheet& sheet)
{
    // A layer that has no pin classes yet has no label places to keep.
    if (layer->m_wMapType != MAP_PIN || !GetPinClasses(layer->m_pThematic))
        return FALSE;
    const PinBlock* old = layer->m_pThematic->Pin();
    const PinBlock* now = sheet.B();
    // Both the old and the new block must show labels; a change of angle, placement, offset or PID
    // column means the labels have to be placed afresh.
    if (!(old->flags & PINF_LABEL) || !(now->flags & PINF_LABEL) || old->labelAngle != now->labelAngle ||
        old->offsetType != now->offsetType || old->offsetX != now->offsetX || old->offsetY != now->offsetY ||
        layer->m_nPIDColumn != sheet.m_nPIDColumn)
        return FALSE;
    const PinClass* a = GetPinClasses(layer->m_pThematic);
    const PinClass* b = sheet.Classes();
    // Only the classes both sides have are compared: with 6 old and 4 new classes the loop looks
    // at the first 4. The symbol size counts as well as the limits.
    const int n = std::min(GetPinClassCount(layer->m_pThematic), sheet.ClassCount());
    for (int i = 0; i < n; ++i)
        if (a[i].values[0] != b[i].values[0] || a[i].values[1] != b[i].values[1] || a[i].symbol.size != b[i].symbol.size)
            return FALSE;
    return TRUE;
}

} // namespace

// Registry values of the classes.

BOOL ReadPinClassSymbol(int index, zvc::CFontTable& fonts, SymbolSpec* out)
{
    char key[32];
    snprintf(key, sizeof key, "Class%d", index);
    // A missing value comes back as the empty default, which is reported as FALSE so that the
    // caller can fall back to a default symbol.
    const CString text = AfxGetApp()->GetProfileString(kPinClassesSection, key, "");
    return !text.IsEmpty() && SymbolFromString(fonts, text, out);
}

// The key has the same form as in ReadPinClassSymbol, so class 0 is written to and read from
// "Class0"; the two must change together.
void WritePinClassSymbol(int index, const zvc::CFontTable& fonts, const SymbolSpec& symbol)
{
    char key[32], text[256];
    snprintf(key, sizeof key, "Class%d", index);
    SymbolToString(fonts, &symbol, text, sizeof text);
    AfxGetApp()->WriteProfileString(kPinClassesSection, key, text);
}

// Writes min and max only on success, so a caller that ignores the result keeps the values it had
// set before.
BOOL ReadPinClassLimits(int index, double* min, double* max)
{
    char key[32];
    snprintf(key, sizeof key, "Class%dMinMax", index);
    const CString text = AfxGetApp()->GetProfileString(kPinClassesSection, key, "");
    double a, b;
    int used = 0;
    // %n stores how far the scan got and is not counted in the result, so two numbers read give 2,
    // not 3.
    if (sscanf(text, "%lf %lf%n", &a, &b, &used) != 2 || used == 0)
        return FALSE;
    *min = a;
    *max = b;
    return TRUE;
}

void WritePinClassLimits(int index, double min, double max)
{
    char key[32], text[64];
    snprintf(key, sizeof key, "Class%dMinMax", index);
    // Limits of 0.5 and 12 are stored as "0.5 12", the two numbers and the space that
    // ReadPinClassLimits scans. Up to 14 significant digits are kept, so a longer fraction is read
    // back rounded.
    snprintf(text, sizeof text, "%.14G %.14G", min, max);
    AfxGetApp()->WriteProfileString(kPinClassesSection, key, text);
}

// The sheet.

CPinMapSheet::CPinMapSheet(PlotLayer* layer)
    : CPropertySheet("Pin Map"), m_pLayer(layer), m_pFonts(NULL), m_nPIDColumn(0), m_pBlock(NULL), m_userMin(0),
      m_userMax(0), m_lastFlags(0), m_world()
{
    memset(&m_source, 0, sizeof m_source);
    m_nIDHelp = IDD_PIN_MAP;
    // The help flag is cleared on the sheet here and on the pages below, which keeps the standard
    // Help button away.
    m_psh.dwFlags &= ~PSH_HASHELP;
    for (CPropertyPage* page : {(CPropertyPage*)&m_general, (CPropertyPage*)&m_labels, (CPropertyPage*)&m_classes}) {
        page->m_psp.dwFlags &= ~PSP_HASHELP;
        AddPage(page);
    }
    // The pages and the class table hold no state of the block themselves; they reach it through
    // these pointers, which must be set before a page is shown.
    m_general.m_pSheet = this;
    m_labels.m_pSheet = this;
    m_classes.m_pSheet = this;
    m_classes.m_table.m_pSheet = this;
    // Without a layer or document m_pFonts stays NULL, and the code that reads or writes class
    // symbols tests for that.
    if (CPlotDoc* doc = layer ? layer->GetDocument() : NULL)
        m_pFonts = &doc->m_fontTable;
}

CPinMapSheet::~CPinMapSheet()
{
    // Gives back the link that LoadWorkingState added to the worksheet; the layer's own link is
    // separate.
    if (m_source.worksheet)
        m_source.worksheet->Release();
    delete m_pBlock;
}

// Valid once LoadWorkingState has created the block; before that m_pBlock is NULL.
PinBlock* CPinMapSheet::B() const
{
    return m_pBlock->Pin();
}

// NULL while the block has no table. The pointer goes stale when ResizePinClasses replaces the
// array, so fetch it again after a resize.
PinClass* CPinMapSheet::Classes() const
{
    return (PinClass*)m_pBlock->m_pTable;
}

// Counts 0 while there is no table, whatever numClasses says, so loops over the classes are
// skipped in that state.
int CPinMapSheet::ClassCount() const
{
    return m_pBlock->m_pTable ? (int16_t)B()->numClasses : 0;
}

// Uses two sources: a layer that is already a pin map gives its own block, otherwise the block is
// put together from the stored defaults. Both ways end with a block the sheet owns and with
// m_lastFlags equal to its flags.
void CPinMapSheet::LoadWorkingState()
{
    PlotLayer* layer = m_pLayer;
    TakeLayerDataSource(layer, &m_source);
    if (m_source.worksheet)
        m_source.worksheet->AddLink();
    delete m_pBlock;
    m_pBlock = NULL;
    if (layer->m_wMapType == MAP_PIN && GetPinClasses(layer->m_pThematic)) {
        // The sheet edits a duplicate, so the layer's theme stays as it is until ApplyPinMap
        // replaces it.
        m_pBlock = layer->m_pThematic->Duplicate();
        m_pBlock->Pin()->buildPending = 0;
        if (B()->flags & PINF_USER_LIMITS) {
            // With user limits on, the range is taken from the classes themselves: classes 0 to 10
            // and 10 to 25 give a minimum of 0 and a maximum of 25.
            m_userMin = Classes()[0].values[0];
            m_userMax = Classes()[ClassCount() - 1].values[1];
        } else {
            m_userMin = layer->m_dUserLimitMin;
            m_userMax = layer->m_dUserLimitMax;
        }
    } else {
        m_pBlock = NewPinBlock(1);
        // The table made with the new block is dropped so that ResizePinClasses finds no old
        // records to copy and fills the classes from the registry or the default symbols.
        MemFree(m_pBlock->m_pTable);
        m_pBlock->m_pTable = NULL;
        PinBlock* b = B();
        WORD w;
        int i;
        LONG l;
        short s;
        GetWordSetting(DS_pinFlags, PINF_CLASSED, &w, RANGE_GE_LE, 0, 31);
        b->flags = w;
        GetIntSetting(DS_pinXCol, 1, &i, RANGE_ANY, 0, 0);
        b->xColumn = i;
        GetIntSetting(DS_pinYCol, 2, &i, RANGE_ANY, 0, 0);
        b->yColumn = i;
        GetIntSetting(DS_pinVarCol, 3, &i, RANGE_ANY, 0, 0);
        // The stored column may not suit this worksheet, so it is passed through the check before
        // it becomes the class column.
        ValidateNumericColumn(m_source.worksheet, &i);
        b->column = i;
        GetIntSetting(DS_pinLabCol, 1, &i, RANGE_ANY, 0, 0);
        b->labelColumn = i;
        // A placement past the six kinds is taken as Right.
        GetWordSetting(DS_pinOffsetType, 2, &w, RANGE_GE_LE, 0, 6);
        b->offsetType = w <= 5 ? w : 2;
        GetLongSetting(DS_pinOffsetX, 0, &l, RANGE_ANY, 0, 0);
        b->offsetX = l;
        GetLongSetting(DS_pinOffsetY, 0, &l, RANGE_ANY, 0, 0);
        b->offsetY = l;
        GetIntSetting(DS_pinSymAngle, 0, &i, RANGE_ANY, 0, 0);
        b->symbolAngle = i;
        GetIntSetting(DS_pinLabAngle, 0, &i, RANGE_ANY, 0, 0);
        b->labelAngle = i;
        GetIntSetting(DS_pinFreqency, 1, &i, RANGE_GE_LE, 1, 100);
        b->labelFrequency = i;
        GetWordSetting(DS_pinAppend, 1, &w, RANGE_GE_LE, 0, 1);
        b->append = w ? 1 : 0;
        FONTBUNDLE font = b->font;
        GetFontSetting(DS_pinFont, &font, &b->font);
        b->font.attrib &= (uint16_t)~0xF;
        LabelFormat format;
        GetLabelFormatSetting(DS_pinLabFmt, &format, &b->labelFormat);
        GetIntSetting(DS_pinClassMethod, PIN_EQUAL_NUMBER, &i, RANGE_GE_LE, 0, 2);
        b->classMethod = i;
        // The count goes into s and not into the block, because numClasses must describe the table
        // that exists; ResizePinClasses sets it together with the new table.
        GetShortSetting(DS_pinNumClasses, 6, &s, RANGE_GE_LE, 1, PIN_MAX_CLASSES);
        GetDoubleSetting(DS_pinUserLimMin, layer->m_dUserLimitMin, &m_userMin, RANGE_ANY, 0, 0);
        GetDoubleSetting(DS_pinUserLimMax, layer->m_dUserLimitMax, &m_userMax, RANGE_ANY, 0, 0);
        b->numClasses = 0;
        // Comes last because the classing reads the flags, class column, method and user limits
        // set above.
        ResizePinClasses(*this, s, (b->flags & PINF_CLASSED) != 0);
    }
    m_lastFlags = B()->flags;
}

BOOL CPinMapSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Handles the Apply button here, before the base class sees it, so that a click goes through
    // OnApplyNow.
    if (LOWORD(wParam) == IDC_PIN_APPLY && HIWORD(wParam) == BN_CLICKED) {
        OnApplyNow();
        return TRUE;
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}

// Applies without closing the sheet. The active page's controls are moved into the working state
// first, then the rows are checked, then the map is built; a failure at one of these steps leaves
// the undo step open for the next try.
void CPinMapSheet::OnApplyNow()
{
    CPropertyPage* page = GetActivePage();
    if (!page || !page->UpdateData(TRUE) || !CheckPinDataSource(*this) || !ApplyPinMap(*this))
        return;
    InvalidateDocRect(NULL, NULL);
    // Closes the step of this Apply and opens a new one, so that each successful Apply can be
    // undone by itself and OK or Cancel still finds an open step.
    EndUndo(TRUE);
    OpenPinMapUndoStep(*this);
    // CheckPinDataSource compares with these flags to tell whether the location file option was
    // switched on since the last Apply.
    m_lastFlags = B()->flags;
    // Keeps the Apply button enabled, so the same settings can be applied again.
    page->SetModified(TRUE);
}

// Saves the layer fields that an apply may change. It must run before the change, since the
// rollback puts back the bytes as they stand here.
void OpenPinMapUndoStep(CPinMapSheet& sheet)
{
    PlotLayer* layer = sheet.m_pLayer;
    BeginUndo(IDS_UNDO_MAP);
    UndoSaveBytes(&layer->m_rcBounds, sizeof layer->m_rcBounds);
    UndoSaveBytes(&layer->m_nPIDColumn, sizeof layer->m_nPIDColumn);
    UndoSaveBytes(&layer->m_wMapType, sizeof layer->m_wMapType);
    UndoSaveBytes(&layer->m_nVariables, sizeof layer->m_nVariables);
    UndoSaveBytes(layer->m_variableColumns, sizeof layer->m_variableColumns);
}

// Builds a new array, takes over the old records that fit and hands the array to the block. Going
// from 4 to 6 classes copies records 0 to 3 and makes 4 and 5 new; going from 6 to 4 drops the
// last two.
void ResizePinClasses(CPinMapSheet& sheet, int n, BOOL classed)
{
    PinBlock* b = sheet.B();
    if (!classed) {
        n = 1;
        b->classMethod = PIN_USER_DEFINED;
    }
    // Zero or a negative count is thrown as an error, while a count above PIN_MAX_CLASSES is cut
    // down to it.
    if (n <= 0)
        THROW_ERROR(-1);
    n = std::min(n, PIN_MAX_CLASSES);
    PinClass* old = sheet.Classes();
    const int oldCount = sheet.ClassCount();
    PinClass* fresh = (PinClass*)MemAlloc(n * sizeof(PinClass));
    memset(fresh, 0, n * sizeof(PinClass));
    for (int i = 0; i < n; ++i) {
        if (old && i < oldCount) {
            fresh[i] = old[i];
            continue;
        }
        // Stored limits matter only for user-defined classes. If none are stored, the zeros from
        // the memset stay.
        if (b->classMethod == PIN_USER_DEFINED)
            ReadPinClassLimits(i, &fresh[i].values[0], &fresh[i].values[1]);
        if (!sheet.m_pFonts || !ReadPinClassSymbol(i, *sheet.m_pFonts, &fresh[i].symbol))
            fresh[i].symbol = DefaultPinSymbol(i);
    }
    // The old array is freed only after its records are copied, and the block gets the new pointer
    // and count before the classes are computed on it.
    MemFree(old);
    sheet.m_pBlock->m_pTable = fresh;
    b->numClasses = (uint16_t)n;
    if (classed) {
        ComputePinClasses(sheet.m_source.worksheet, sheet.m_pBlock, sheet.m_userMin, sheet.m_userMax);
    } else {
        // A single class without classing has no range; WalkPinRows does not look up a class for
        // it and uses index 0.
        fresh[0].values[0] = fresh[0].values[1] = fresh[0].values[2] = 0;
        fresh[0].value4 = 0;
    }
}

// Walks the classes with the end of the one before as the start expected next. Classes 0 to 10 and
// 10 to 25 pass; 0 to 10 and 12 to 25 report class 2. The comparison is exact, so limits that
// differ in the last digit count as a gap.
BOOL CheckUserClassLimits(CPinMapSheet& sheet)
{
    const int n = sheet.ClassCount();
    if (n < 2)
        return TRUE;
    const PinClass* c = sheet.Classes();
    const BOOL limited = (sheet.B()->flags & PINF_USER_LIMITS) != 0;
    // Without user limits the first class is compared with its own minimum, so it can fail only by
    // ending below its start.
    double previous = limited ? sheet.m_userMin : c[0].values[0];
    for (int i = 0; i < n; ++i) {
        if (c[i].values[0] != previous || c[i].values[1] < previous)
            return REPORT_ERROR(5071, i + 1);
        previous = c[i].values[1];
    }
    // With a user maximum of 30 and a last class ending at 25, the last class is the one reported.
    if (limited && c[n - 1].values[1] != sheet.m_userMax)
        return REPORT_ERROR(5071, n);
    return TRUE;
}

// Opens the location table when the flags ask for one, and then checks the rows. The order
// matters, because the walk over located rows reads the layer's location worksheet.
BOOL CheckPinDataSource(CPinMapSheet& sheet)
{
    CWaitCursor wait;
    PlotLayer* layer = sheet.m_pLayer;
    const WORD flags = sheet.B()->flags;
    if (flags & PINF_ZIP) {
        char path[MAX_PATH] = "";
        // The message shows the path that was tried, or the bare table name when no path was
        // found.
        if (!LocateProgramFile(kPinZipTable, path, sizeof path))
            return REPORT_ERROR(5015, path[0] ? path : kPinZipTable);
        CWnd* owner = ActiveChildWindow();
        if (!OpenDataSource(layer, owner ? owner->m_hWnd : NULL, path, NULL, NULL, TRUE))
            return FALSE;
    } else if (flags & PINF_LOCATION_FILE) {
        // The user is asked for a file when the option is newly switched on or no location
        // worksheet is open; otherwise the open one is used again.
        if ((!(sheet.m_lastFlags & PINF_LOCATION_FILE) || !layer->m_pLocationWorksheet) && !ChooseLocationFile(sheet.m_hWnd))
            return FALSE;
    }
    return CheckPinRecords(layer, sheet.m_source.worksheet, sheet.m_pBlock,
                           &layer->GetDocument()->m_mapSettings.projection, &sheet.m_world);
}

namespace {

// The layer's selection and the document's modified flag as they stand, given back after the
// user stopped a build and its step was taken back.
class CPinApplyState
{
public:
    explicit CPinApplyState(PlotLayer* layer)
        : m_pLayer(layer), m_bModified(layer->GetDocument()->IsModified()),
          m_selected(layer->GetObjectList()->GetSelectedObjects())
    {
    }
    void Restore() const
    {
        DisplayList* list = m_pLayer->GetObjectList();
        {
            // The guard lives only in this inner block, so it ends before the modified flag is set
            // back.
            CSelectionHandlesGuard handles(TRUE);
            for (DisplayObject* object : m_selected)
                object->m_flags |= DOF_SELECTED;
            list->MarkStale(DLS_SELECTION_STALE);
        }
        // Set after the selection, so that the document ends with the saved flag whatever the
        // rollback did to it.
        m_pLayer->GetDocument()->SetModifiedFlag(m_bModified);
        if (GetProgressReport().updateSelectionText)
            GetProgressReport().updateSelectionText();
    }

private:
    PlotLayer* m_pLayer;
    BOOL m_bModified;
    std::vector<DisplayObject*> m_selected;
};

} // namespace

// Stores the defaults, moves the data source and a duplicate of the working block to the layer,
// and builds the pins. It needs the step from OpenPinMapUndoStep open, because a stopped build is
// taken back by rolling that step back.
BOOL ApplyPinMap(CPinMapSheet& sheet)
{
    CWaitCursor wait;
    PlotLayer* layer = sheet.m_pLayer;
    CPlotDoc* doc = layer->GetDocument();
    // Taken before the layer changes; after the rollback it would be too late to learn the
    // selection and the modified flag.
    const CPinApplyState before(layer);
    SetDoubleSetting(DS_pinUserLimMin, layer->m_dUserLimitMin);
    SetDoubleSetting(DS_pinUserLimMax, layer->m_dUserLimitMax);
    for (int i = 0; i < sheet.ClassCount(); ++i) {
        if (sheet.m_pFonts)
            WritePinClassSymbol(i, *sheet.m_pFonts, sheet.Classes()[i].symbol);
        WritePinClassLimits(i, sheet.Classes()[i].values[0], sheet.Classes()[i].values[1]);
    }
    // Must be asked while the layer still has its old theme and PID column; both are replaced
    // below.
    const BOOL keep = SameLabelling(layer, sheet);
    ThematicBlock* block;
    try {
        // The layer gets its own copy, so the sheet can go on editing its block after Apply. If
        // memory runs out here, the layer has not been changed yet.
        block = sheet.m_pBlock->Duplicate();
    } catch (CMemoryException* e) {
        e->Delete();
        return REPORT_ERROR(5001);
    }
    // The layer's own link: one more only when the worksheet is a new one.
    if (sheet.m_source.worksheet && sheet.m_source.worksheet != layer->m_pWorksheet)
        sheet.m_source.worksheet->AddLink();
    layer->SetDataSource(sheet.m_source.worksheet, sheet.m_source.handles[0], sheet.m_source.handles[1],
                         sheet.m_source.source, sheet.m_source.path, sheet.m_source.changed);
    const PinBlock* b = block->Pin();
    SetIntSetting(DS_pinXCol, b->xColumn);
    SetIntSetting(DS_pinYCol, b->yColumn);
    SetIntSetting(DS_pinVarCol, b->column);
    SetIntSetting(DS_pinFlags, b->flags);
    SetIntSetting(DS_pinOffsetType, b->offsetType);
    SetIntSetting(DS_pinOffsetX, b->offsetX);
    SetIntSetting(DS_pinOffsetY, b->offsetY);
    SetIntSetting(DS_pinLabAngle, b->labelAngle);
    SetIntSetting(DS_pinSymAngle, b->symbolAngle);
    SetIntSetting(DS_pinFreqency, b->labelFrequency);
    SetIntSetting(DS_pinAppend, b->append);
    SetFontSetting(DS_pinFont, &b->font);
    SetLabelFormatSetting(DS_pinLabFmt, &b->labelFormat);
    SetIntSetting(DS_pinLabCol, b->labelColumn);
    SetIntSetting(DS_pinClassMethod, b->classMethod);
    SetIntSetting(DS_pinNumClasses, (int16_t)b->numClasses);
    layer->m_nPIDColumn = sheet.m_nPIDColumn;
    SetIntSetting(DS_datPID, (int)sheet.m_nPIDColumn);
    // The old theme goes before the new block is attached, and the map type is set before the
    // build runs.
    RemoveThematicMap(layer);
    block->Pin()->tag = ThematicTag(MAP_PIN);
    AttachThematicMap(layer, block);
    layer->m_wMapType = MAP_PIN;
    BOOL stopped = FALSE;
    const BOOL result = BuildPinMap(layer, &doc->m_mapSettings.projection, &sheet.m_world, keep, &stopped);
    if (stopped) {
        // Stopped by the user: everything this apply did (the fit, the theme, the link) goes
        // back, and the sheet's step stands open again as it was.
        {
            // The depth is raised only for the rollback; the inner block ends it before a new step
            // is opened.
            CUndoDepthRaise depth;
            RollBackOpenUndoRecord();
        }
        OpenPinMapUndoStep(sheet);
        before.Restore();
        return FALSE;
    }
    // The legend is rebuilt even if the build returned FALSE, as long as the user did not stop it.
    RebuildLayerLegend(layer);
    return result;
}

// The steps hold the sheet by reference, so they may run only while this function does. The
// prepare step has to come before the dialog or the apply, since it creates the working block.
BOOL RunPinMapSheet(PlotLayer* layer)
{
    CPinMapSheet sheet(layer);
    ThemeCreateSteps steps = {};
    steps.openStep = [&sheet] { OpenPinMapUndoStep(sheet); };
    steps.prepare = [&sheet](DWORD pidColumn) {
        sheet.m_nPIDColumn = pidColumn;
        sheet.LoadWorkingState();
    };
    steps.showModal = [&sheet] { return sheet.DoModal(); };
    steps.apply = [&sheet] { return ApplyPinMap(sheet); };
    return RunThemeCreateSteps(layer, steps);
}

// The silent way shows no sheet and needs a layer that already has a pin block; without one it
// returns FALSE.
BOOL CreatePinMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder)
{
    if (silent)
        return HasPinBlock(layer) && SilentThemeCreate(layer, MAP_PIN, mapFolder, FALSE);
    return RunPinMapSheet(layer);
}
