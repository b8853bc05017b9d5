// The Prism Map sheet: its working state, the undo steps of the command and of Apply, the apply
// that installs the new block and the map type's create; its pages are in PrismMapPages.cpp and
// PrismClassesPage.cpp.
#include "PrismMapSheet.h"
#include "ThemeLifecycle.h"

#include <algorithm>
#include <cstring>

#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "data/QNWksDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include "view/PlotView.h"
#include "Legend.h"

// The sheet.

CPrismMapSheet::CPrismMapSheet(PlotLayer* layer)
    : CPropertySheet("Prism Map"), m_pLayer(layer), m_nPIDColumn(0), m_block(), m_classes(), m_userMin(0),
      m_userMax(0), m_classMin(0), m_classMax(0)
{
    // The destructor tests the worksheet pointer, so it has to be null even when the sheet goes
    // away before LoadWorkingState has run.
    memset(&m_source, 0, sizeof m_source);
    m_nIDHelp = IDD_PRISM_MAP;
    m_psh.dwFlags &= ~PSH_HASHELP;
    // The pages are members of the sheet, so AddPage gets pointers that live as long as it does.
    // The help flag is cleared on each page as well as on the sheet's own header.
    for (CPropertyPage* page : {(CPropertyPage*)&m_general, (CPropertyPage*)&m_light, (CPropertyPage*)&m_classesPage}) {
        page->m_psp.dwFlags &= ~PSP_HASHELP;
        AddPage(page);
    }
    // The pages and the class table reach the shared working copy only through these pointers,
    // which are null until here.
    m_general.m_pSheet = this;
    m_light.m_pSheet = this;
    m_classesPage.m_pSheet = this;
    m_classesPage.m_table.m_pSheet = this;
}

CPrismMapSheet::~CPrismMapSheet()
{
    // Gives back the link that LoadWorkingState added to the worksheet.
    if (m_source.worksheet)
        m_source.worksheet->Release();
    MemFree(m_classes.classes);
}

void CPrismMapSheet::LoadWorkingState()
{
    // Two routes fill the working copy: an existing prism map is copied from the layer and returns
    // early, while any other layer gets the defaults of a temporary block.
    PlotLayer* layer = m_pLayer;
    TakeLayerDataSource(layer, &m_source);
    if (m_source.worksheet)
        m_source.worksheet->AddLink();
    // The array must be freed before the assignment below drops the only pointer to it.
    MemFree(m_classes.classes);
    m_classes = PrismColorClasses();
    PrismBlock* own = layer->m_wMapType == MAP_PRISM ? GetPrismRecord(layer->m_pThematic) : NULL;
    if (own) {
        m_block = *own;
        // The layer's own variable column wins over the one stored in the record.
        if (layer->m_nVariables > 0)
            m_block.column = layer->m_variableColumns[0];
        // With user limits on, the record's data range is those limits. Otherwise the layer's
        // remembered pair is loaded, so the values survive while the option is off.
        if (own->prismFlags & PRISM_USER_LIMITS) {
            m_userMin = own->dataMin;
            m_userMax = own->dataMax;
        } else {
            m_userMin = layer->m_dUserLimitMin;
            m_userMax = layer->m_dUserLimitMax;
        }
        const PrismColorClasses colorClasses = GetPrismColorClasses(layer->m_pThematic);
        m_classes = colorClasses;
        // The struct copy shares the theme's array. The pointer is cleared before allocating so
        // that the sheet never frees an array belonging to the theme, even if the allocation
        // throws.
        m_classes.classes = NULL;
        if (colorClasses.classes) {
            m_classes.classes = (PrismClass*)MemAlloc(colorClasses.count * sizeof(PrismClass));
            memcpy(m_classes.classes, colorClasses.classes, colorClasses.count * sizeof(PrismClass));
        }
        // The overall limits are the outer ends of the class list: classes 0 to 10, 10 to 25 and
        // 25 to 40 give 0 and 40.
        if ((colorClasses.flags & PRISM_CLASS_USER_LIMITS) && colorClasses.classes) {
            m_classMin = colorClasses.classes[0].minimum;
            m_classMax = colorClasses.classes[colorClasses.count - 1].maximum;
        } else {
            GetDoubleSetting(DS_prmClassUserMin, layer->m_dUserLimitMin, &m_classMin, RANGE_ANY, 0, 0);
            GetDoubleSetting(DS_prmClassUserMax, layer->m_dUserLimitMax, &m_classMax, RANGE_ANY, 0, 0);
        }
        m_block.rerender = 0;
        return;
    }
    // The temporary block only supplies defaults. Its record is copied by value before the delete,
    // and the four limits come back through the pointers.
    ThematicBlock* fresh = NewPrismBlock(layer, m_source.worksheet, &m_userMin, &m_userMax, &m_classMin, &m_classMax);
    m_block = *fresh->Prism();
    delete fresh;
    m_classes.flags = m_block.colorColumnFlags;
    m_classes.column = m_block.colorColumn;
    m_classes.method = m_block.classMethod;
    // The first classes at once, by the stored count.
    ResizeClasses(m_block.numClasses);
}

void CPrismMapSheet::BeginMapUndo()
{
    BeginUndo(IDS_UNDO_MAP);
    if (CPlotDoc* doc = m_pLayer->GetDocument())
        UndoSaveBytes(&doc->m_mapSettings.extent, sizeof doc->m_mapSettings.extent);
    UndoSaveBytes(&m_pLayer->m_rcBounds, sizeof m_pLayer->m_rcBounds);
}

void CPrismMapSheet::SaveLayerState()
{
    // Has to run inside an open undo step and before Apply, which overwrites these layer fields.
    PlotLayer* layer = m_pLayer;
    UndoSaveBytes(&layer->m_nPIDColumn, sizeof layer->m_nPIDColumn);
    UndoSaveBytes(&layer->m_wMapType, sizeof layer->m_wMapType);
    UndoSaveBytes(&layer->m_nVariables, sizeof layer->m_nVariables);
    UndoSaveBytes(layer->m_variableColumns, sizeof layer->m_variableColumns);
    DisplayList* list = layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!object->IsArea())
            continue;
        UndoSaveObjectRect(object);
        UndoSaveBytes(&static_cast<DL_Area*>(object)->m_labelPoint, sizeof(tagGPOINT));
    }
}

BOOL CPrismMapSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Handled before the base class sees it, so the button runs the sheet's single Apply rather
    // than the standard pass over the pages.
    if (LOWORD(wParam) == IDC_PRISM_APPLY && HIWORD(wParam) == BN_CLICKED) {
        OnApplyNow();
        return TRUE;
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}

void CPrismMapSheet::OnApplyNow()
{
    CPropertyPage* page = GetActivePage();
    // UpdateData moves the visible page's edits into the working copy and fails when a value is
    // rejected. On any failure the open undo step stays as it is for the next try.
    if (!page || !page->UpdateData(TRUE) || !Apply())
        return;
    InvalidateDocRect(NULL, NULL);
    // Closes the step of this Apply, then opens another holding the state just installed. Pressing
    // Apply twice therefore gives two separate undo steps, with a third open for what follows.
    EndUndo(TRUE);
    BeginMapUndo();
    SaveLayerState();
    // Keeps the page marked as changed, so Apply stays available.
    page->SetModified(TRUE);
}

BOOL CPrismMapSheet::Apply()
{
    CWaitCursor wait;
    PlotLayer* layer = m_pLayer;
    ThematicBlock* block;
    try {
        block = new ThematicBlock(MAP_PRISM, sizeof(PrismBlock));
        // Allocation comes before any change to the layer or the defaults, so running out of
        // memory leaves the old theme in place. The block gets its own copy of the classes because
        // the sheet keeps and later frees its array.
        if (m_classes.classes && m_classes.count > 0) {
            block->m_pTable = MemAlloc(m_classes.count * sizeof(PrismClass));
            memcpy(block->m_pTable, m_classes.classes, m_classes.count * sizeof(PrismClass));
        }
    } catch (CMemoryException* e) {
        e->Delete();
        return REPORT_ERROR(5001);
    }
    PrismBlock* b = block->Prism();
    *b = m_block;

    layer->m_nPIDColumn = m_nPIDColumn;
    layer->m_nVariables = 1;
    // Clears columns left by an earlier map that used more than one variable.
    memset(layer->m_variableColumns, 0, sizeof layer->m_variableColumns);
    layer->m_variableColumns[0] = (WORD)b->column;
    if (GetThemeServices().linkDataSource)
        GetThemeServices().linkDataSource(layer, m_source);

    SetIntSetting(DS_datPID, (int)m_nPIDColumn);
    SetIntSetting(DS_prmZMin, b->zMin);
    SetIntSetting(DS_prmZMax, b->zMax);
    SetIntSetting(DS_prmRot, b->rotation);
    SetIntSetting(DS_prmTilt, b->tilt);
    SetIntSetting(DS_prmDist, b->distance);
    // Flags are stored as 0 or 1, not as the value of their bit in the record.
    SetIntSetting(DS_prmMiscFlags, (b->prismFlags & PRISM_GLOBAL_DATA) ? 1 : 0);
    SetIntSetting(DS_prmPerspective, (b->prismFlags & PRISM_PERSPECTIVE) ? 1 : 0);
    SetIntSetting(DS_prmUserLim, (b->prismFlags & PRISM_USER_LIMITS) ? 1 : 0);
    // Stored even when user limits are off, since LoadWorkingState reads them back from the layer
    // in that case.
    layer->m_dUserLimitMin = m_userMin;
    layer->m_dUserLimitMax = m_userMax;
    SetDoubleSetting(DS_prmUserLimMin, m_userMin);
    SetDoubleSetting(DS_prmUserLimMax, m_userMax);
    SetDoubleSetting(DS_prmHorzLight, b->lightH);
    SetDoubleSetting(DS_prmVertLight, b->lightV);
    SetIntSetting(DS_prmMatColorMethod, b->colorMethod);
    SetIntSetting(DS_prmMatFlags, b->materialFlags);
    SetColorSetting(DS_prmMatTopDiffuse, PrismTopColor(b));
    SetColorSetting(DS_prmMatBotDiffuse, PrismBottomColor(b));
    SetColorSetting(DS_prmMatEdgeColor, PrismEdgeColor(b));
    SetIntSetting(DS_prmColorColFlags, m_classes.flags);
    SetIntSetting(DS_prmColorCol, m_classes.column);
    SetIntSetting(DS_prmClassMethod, m_classes.method);
    SetIntSetting(DS_prmNClasses, m_classes.count);
    SetColorSetting(DS_prmBotClassColor, PrismBottomClassColor(b));
    SetColorSetting(DS_prmTopClassColor, PrismTopClassColor(b));
    SetColorSetting(DS_prmUndefinedColor, PrismUndefinedColor(b));
    SetDoubleSetting(DS_prmClassUserMin, m_classMin);
    SetDoubleSetting(DS_prmClassUserMax, m_classMax);

    // The class settings in m_classes replace whatever m_block carried in the same fields.
    b->colorColumnFlags = m_classes.flags;
    b->colorColumn = m_classes.column;
    b->classMethod = m_classes.method;
    // The count follows the table: with no class array it is 0 even if m_classes.count is 5, which
    // also keeps the loop below from indexing a null array.
    b->numClasses = block->m_pTable ? m_classes.count : 0;
    for (int k = 0; k < b->numClasses; ++k) {
        WriteClassColor(k, m_classes.classes[k].color);
        WriteClassMinMax(k, m_classes.classes[k].minimum, m_classes.classes[k].maximum);
    }
    b->value5 = b->value6 = 0;
    // The working copy may stem from an installed record, so its palette flag and rectangle are
    // reset instead of being carried into the new block.
    PrismPaletteFlag(b) = 0;
    b->rect[0] = b->rect[1] = b->rect[2] = b->rect[3] = 0;
    b->h.tag = PRISM_TAG;

    layer->GetObjectList()->DeselectAll(TRUE);
    // The old theme can go now because the new block holds copies of everything it needs.
    RemoveThematicMap(layer);
    // The data pass and the next rendering move the labels.
    DisplayList* list = layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!object->IsIDLabel())
            continue;
        DL_Text* label = static_cast<DL_Text*>(object);
        // Saved before the new block is attached, while the labels still have their old places.
        UndoSaveBytes(&label->m_rect, sizeof label->m_rect);
        UndoSaveBytes(&label->m_anchor, sizeof label->m_anchor);
        if (label->m_pTransform)
            UndoSaveBytes(label->m_pTransform, sizeof(tagGMAT2));
    }
    AttachThematicMap(layer, block);
    CheckPrismAreas(layer, block, TRUE);
    b->rerender = 0;
    layer->m_wMapType = MAP_PRISM;
    RebuildLayerLegend(layer);
    if (CPlotDoc* doc = layer->GetDocument())
        doc->SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL RunPrismMapSheet(PlotLayer* layer)
{
    CPrismMapSheet sheet(layer);
    ThemeCreateSteps steps = {};
    // The steps capture the sheet by reference, so they may be called only while this function is
    // running.
    steps.openStep = [&sheet] { sheet.BeginMapUndo(); };
    steps.hasBoundaries = [](PlotLayer* l) { return l->GetObjectList()->HasAreas(); };
    steps.missingMessage = 5097;
    steps.saveState = [&sheet] { sheet.SaveLayerState(); };
    // The PID column is set first because loading can compute the classes over the sheet's data.
    steps.prepare = [&sheet](DWORD pidColumn) {
        sheet.m_nPIDColumn = pidColumn;
        sheet.LoadWorkingState();
    };
    steps.showModal = [&sheet] { return sheet.DoModal(); };
    steps.apply = [&sheet] { return sheet.Apply(); };
    return RunThemeCreateSteps(layer, steps);
}

BOOL CreatePrismMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder)
{
    if (!silent)
        return RunPrismMapSheet(layer);
    // The silent route needs a prism record already on the layer. It keeps using this pointer
    // after SilentThemeCreate, so that call must leave the record in place.
    PrismBlock* b = layer ? GetPrismRecord(layer->m_pThematic) : NULL;
    if (!b || !SilentThemeCreate(layer, MAP_PRISM, mapFolder, FALSE))
        return FALSE;
    layer->m_nVariables = 1;
    memset(layer->m_variableColumns, 0, sizeof layer->m_variableColumns);
    layer->m_variableColumns[0] = (WORD)b->column;
    // The data range is computed after the layer's column is set and before the areas are checked.
    if (!RecomputePrismDataRange(layer, b))
        return FALSE;
    CheckPrismAreas(layer, layer->m_pThematic, TRUE);
    b->rerender = 0;
    return TRUE;
}
