// The Symbol Map dialog: the working block, its data range checked on every change that affects
// it, the symbol and its origin, the size and offset checks of OK and the store into the layer;
// the map type's create, silent or through the dialog.
#include "SymbolMapDlg.h"
#include "SymbolMap.h"
#include "PieMap.h"
#include "SymbolOriginDlg.h"
#include "ThemeDataAccess.h"
#include "ThemeDlgCommon.h"

#include <afxdlgdata.h>
#include <cfloat>
#include <utility>

#include "core/objects/DisplayObject.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "ui/dlgutil.h"
#include "view/AttribSample.h"
#include "view/SymbolProperties.h"

namespace {

// Collects the choices for a symbol map in the working block and leaves the layer's own block
// alone until StoreSymbolMap. Column, flag and limit handlers write their change at once and call
// Recheck, which computes the data range again and enables or disables OK. Sizes, offsets and the
// linear or square root choice stay in their controls until the saving pass of DoDataExchange
// reads them. CreateSymbolMap sets the font table before the dialog runs and can also create the
// map without a dialog.
const int kDefaultMinSize = 250;
const int kDefaultMaxSize = 1000;
// Offsets are in thousandths of an inch, like the sizes, but may be negative.
const int kMinOffset = -9999;
const int kMaxOffset = 10000;

BOOL IsTarget(DisplayObject* object)
{
    return object->IsThematicTarget();
}

} // namespace

// Both limit fields share one handler, because ReadLimits takes the two limits together.
BEGIN_MESSAGE_MAP(CSymbolMapDlg, CThemeDialog)
    ON_CBN_SELCHANGE(IDC_SYMBOL_VARIABLE, OnVariableChange)
    ON_CBN_SELCHANGE(IDC_SYMBOL_PID, OnPidChange)
    ON_BN_CLICKED(IDC_SYMBOL_GLOBAL, OnGlobal)
    ON_BN_CLICKED(IDC_SYMBOL_USER_LIMITS, OnUserLimits)
    ON_CONTROL(EN_KILLFOCUS, IDC_SYMBOL_MINIMUM, OnLimitKillFocus)
    ON_CONTROL(EN_KILLFOCUS, IDC_SYMBOL_MAXIMUM, OnLimitKillFocus)
    ON_BN_CLICKED(IDC_SYMBOL_SAMPLE, OnSymbol)
    ON_BN_CLICKED(IDC_SYMBOL_ORIGIN, OnOrigin)
    ON_CONTROL(FNE_NOTIFY_OPEN_FILE, IDC_SYMBOL_SOURCE, OnSourceOpen)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CSymbolMapDlg::CSymbolMapDlg(PlotLayer* layer)
    : CThemeDialog(IDD_SYMBOL_MAP, layer), m_pFontTable(NULL), m_block(MAP_SYMBOL, sizeof(SymbolBlock)), m_dLower(0),
      m_dUpper(0)
{
    B()->h.tag = ThematicTag(MAP_SYMBOL);
}

CSymbolMapDlg::~CSymbolMapDlg()
{
    ThemeRelease(m_dataSource.worksheet);
}

BOOL CSymbolMapDlg::OnInitDialog()
{
    // Without a font table or a layer the dialog reports 5000 and ends as cancelled before any
    // control is filled.
    if (!m_pFontTable || !m_pLayer) {
        REPORT_ERROR(5000);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The data source must be set before the base call, whose loading pass of DoDataExchange puts
    // its path into the file field.
    InitThemeDataSource(*this);
    CDialog::OnInitDialog();
    // The block may be filled after the base call, since the loading pass returns before it
    // touches the block.
    InitSymbolBlock();
    FillColumnCombos();
    const SymbolBlock* b = B();
    SetDlgItemPageLength(m_hWnd, IDC_SYMBOL_MIN_SIZE, b->minSize, 2);
    SetDlgItemPageLength(m_hWnd, IDC_SYMBOL_MAX_SIZE, b->maxSize, 2);
    GetDlgItem(IDC_SYMBOL_SAMPLE)->Invalidate();
    SetDlgItemPageLength(m_hWnd, IDC_SYMBOL_OFFSET_X, b->offsetX, 2);
    SetDlgItemPageLength(m_hWnd, IDC_SYMBOL_OFFSET_Y, b->offsetY, 2);
    CheckRadioButton(IDC_SYMBOL_LINEAR, IDC_SYMBOL_SQUARE_ROOT,
                     (b->h.flags & SYMF_SQUARE_ROOT) ? IDC_SYMBOL_SQUARE_ROOT : IDC_SYMBOL_LINEAR);
    CheckDlgButton(IDC_SYMBOL_GLOBAL, (b->h.flags & SYMF_GLOBAL_DATA) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SYMBOL_USER_LIMITS, (b->h.flags & SYMF_USER_LIMITS) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemDouble(m_hWnd, IDC_SYMBOL_MINIMUM, "%.14lG", m_dLower);
    SetDlgItemDouble(m_hWnd, IDC_SYMBOL_MAXIMUM, "%.14lG", m_dUpper);
    EnableLimits();
    // The first check needs the columns, flags and limits in place; it also sets the initial state
    // of OK.
    Recheck();
    return TRUE;
}

void CSymbolMapDlg::InitSymbolBlock()
{
    SymbolBlock* b = B();
    // The layer's block is taken over when both the layer's map type and the block itself say
    // symbol map; otherwise the settings supply a new one.
    const SymbolBlock* own = m_pLayer->m_wMapType == MAP_SYMBOL ? GetSymbolRecord(m_pLayer->m_pThematic) : NULL;
    if (own) {
        *b = *own;
        // With user limits on, the stored data range is the limits themselves, so it can serve to
        // fill the limit fields again.
        InitialUserLimits(m_pLayer, (b->h.flags & SYMF_USER_LIMITS) != 0, b->dataMin, b->dataMax, &m_dLower, &m_dUpper);
        return;
    }
    b->h.tag = ThematicTag(MAP_SYMBOL);
    b->h.column = NewThemeColumn(*this);
    // The setting is read into an int and then narrowed to the block's 8-bit flags; 0 to 7 covers
    // the combinations of the three SYMF flags.
    int flags;
    GetIntSetting(DS_symFlags, SYMF_SQUARE_ROOT, &flags, RANGE_GE_LE, 0, 7);
    b->h.flags = (uint8_t)flags;
    GetIntSetting(DS_symMinSize, kDefaultMinSize, &b->minSize, RANGE_GE_LE, 0, SYMBOL_MAX_SIZE);
    GetIntSetting(DS_symMaxSize, kDefaultMaxSize, &b->maxSize, RANGE_GE_LE, 0, SYMBOL_MAX_SIZE);
    GetIntSetting(DS_symOrgX, 50, &b->originX, RANGE_GE_LE, 0, 100);
    GetIntSetting(DS_symOrgY, 50, &b->originY, RANGE_GE_LE, 0, 100);
    GetIntSetting(DS_symOffsetX, 0, &b->offsetX, RANGE_ANY, 0, 0);
    GetIntSetting(DS_symOffsetY, 0, &b->offsetY, RANGE_ANY, 0, 0);
    CPlotDoc* doc = m_pLayer->GetDocument();
    SymbolSpec symbol = {};
    // The document's default symbol is the fallback for the setting; without a document a zeroed
    // symbol takes its place.
    if (doc)
        symbol = doc->m_defSymbol;
    GetSymbolSetting(DS_symSymbol, &symbol, &b->symbol);
    GetDoubleSetting(DS_symUserLimMin, m_pLayer->m_dUserLimitMin, &m_dLower, RANGE_GE_LE, -DBL_MAX, DBL_MAX);
    GetDoubleSetting(DS_symUserLimMax, m_pLayer->m_dUserLimitMax, &m_dUpper, RANGE_GE_LE, -DBL_MAX, DBL_MAX);
}

BOOL CSymbolMapDlg::ValidateRange()
{
    SymbolBlock* b = B();
    // The range goes straight into the working block. When no value counts, the block holds
    // DBL_MAX and -DBL_MAX, and OK is disabled so that this range is not accepted.
    const int count = ComputeSymbolRange(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, b->h.column,
                                         b->h.flags, m_dLower, m_dUpper, &b->dataMin, &b->dataMax);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(count > 0);
    return count > 0 || ReportThemeColumn(5098, b->h.column);
}

void CSymbolMapDlg::ShowDataRange()
{
    ShowThemeValue(m_hWnd, IDC_SYMBOL_MIN_VALUE, B()->dataMin);
    ShowThemeValue(m_hWnd, IDC_SYMBOL_MAX_VALUE, B()->dataMax);
}

BOOL CSymbolMapDlg::Recheck()
{
    const BOOL usable = ValidateRange();
    // The range is shown after a failed check too, so the fields do not keep the numbers of the
    // previous choice.
    ShowDataRange();
    return usable;
}

void CSymbolMapDlg::EnableLimits()
{
    // This relies on consecutive control IDs: 117 to 120 are the two limit labels and their
    // fields.
    EnableDlgItemRange(m_hWnd, IDC_SYMBOL_MINIMUM_LABEL, IDC_SYMBOL_MAXIMUM, (B()->h.flags & SYMF_USER_LIMITS) != 0);
}

BOOL CSymbolMapDlg::ReadLimits()
{
    return ReadUserLimits(m_hWnd, IDC_SYMBOL_MINIMUM, IDC_SYMBOL_MAXIMUM, &m_dLower, &m_dUpper);
}

void CSymbolMapDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_FileNameEdit(pDX, IDC_SYMBOL_SOURCE, m_sourceEdit, m_dataSource.path, FNE_OPEN_FILE);
    zvc::DDX_SpinPageUnits(pDX, IDC_SYMBOL_MIN_SPIN, m_minSpin, 0.0, 32.0, 0.01, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_SYMBOL_MAX_SPIN, m_maxSpin, 0.0, 32.0, 0.01, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_SYMBOL_OFFSET_X_SPIN, m_offsetXSpin, -32.0, 32.0, 0.01, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_SYMBOL_OFFSET_Y_SPIN, m_offsetYSpin, -32.0, 32.0, 0.01, 2, zvc::WRAP_STOP);
    // The loading pass only attaches the file field and the spins; OnInitDialog fills the other
    // controls.
    if (!pDX->m_bSaveAndValidate)
        return;
    SetThemeFlag(B()->h, SYMF_SQUARE_ROOT, IsDlgButtonChecked(IDC_SYMBOL_LINEAR) != BST_CHECKED);
    // With global data the range counts every row of the sheet, so it can be usable although no
    // row belongs to an object of this layer. This search makes sure that at least one does.
    if (B()->h.flags & SYMF_GLOBAL_DATA) {
        CWaitCursor wait;
        if (!HasLinkedThemeObjects(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, B()->h.column, IsTarget)) {
            ReportThemeColumn(5098, B()->h.column);
            // Fail throws, so the sizes below are not read and the dialog stays open.
            pDX->Fail();
        }
    }
    if (!ReadSizes())
        pDX->Fail();
}

BOOL CSymbolMapDlg::ReadSizes()
{
    int minimum, maximum, x, y;
    // The four fields are read into locals first, so a refused entry leaves the block's sizes and
    // offsets as they were.
    const struct {
        int id;
        int* out;
        int min, max;
    } fields[] = {
        {IDC_SYMBOL_MIN_SIZE, &minimum, 0, SYMBOL_MAX_SIZE},
        {IDC_SYMBOL_MAX_SIZE, &maximum, 0, SYMBOL_MAX_SIZE},
        {IDC_SYMBOL_OFFSET_X, &x, kMinOffset, kMaxOffset},
        {IDC_SYMBOL_OFFSET_Y, &y, kMinOffset, kMaxOffset},
    };
    for (const auto& f : fields) {
        if (!GetDlgItemPageLength(m_hWnd, f.id, f.out, VALIDATE_RANGE, f.min, f.max)) {
            GotoDlgCtrl(GetDlgItem(f.id));
            return FALSE;
        }
    }
    // Sizes entered the wrong way round are accepted: 800 and 300 are stored as 300 and 800, which
    // keeps the size span from being negative.
    if (minimum > maximum)
        std::swap(minimum, maximum);
    SymbolBlock* b = B();
    b->minSize = minimum;
    b->maxSize = maximum;
    b->offsetX = x;
    b->offsetY = y;
    return TRUE;
}

// Enter can trigger OK while a limit field still has the focus, so its kill-focus handler has not
// run and the limits are read here. The base call then runs the saving pass of DoDataExchange and
// closes the dialog if that succeeds.
void CSymbolMapDlg::OnOK()
{
    // Limits typed last that hold no value keep the dialog open (5098 told).
    if (ReadLimits() && !Recheck())
        return;
    CDialog::OnOK();
}

void CSymbolMapDlg::StoreDefaults()
{
    const SymbolBlock* b = B();
    SetSymbolSetting(DS_symSymbol, &b->symbol);
    SetIntSetting(DS_symFlags, b->h.flags);
    SetIntSetting(DS_symMinSize, b->minSize);
    SetIntSetting(DS_symMaxSize, b->maxSize);
    SetIntSetting(DS_symOrgX, b->originX);
    SetIntSetting(DS_symOrgY, b->originY);
    SetIntSetting(DS_symOffsetX, b->offsetX);
    SetIntSetting(DS_symOffsetY, b->offsetY);
    // The limits are kept in the layer as well as in the settings, because InitSymbolBlock uses
    // the layer's pair as the fallback for the settings.
    m_pLayer->m_dUserLimitMin = m_dLower;
    m_pLayer->m_dUserLimitMax = m_dUpper;
    SetDoubleSetting(DS_symUserLimMin, m_dLower);
    SetDoubleSetting(DS_symUserLimMax, m_dUpper);
}

BOOL CSymbolMapDlg::StoreSymbolMap()
{
    CWaitCursor wait;
    StoreDefaults();
    // ApplyThemeTail takes a pointer to WORD columns and their count; a symbol map has one.
    const WORD column = (WORD)B()->h.column;
    return ApplyThemeTail(*this, MAP_SYMBOL, m_block, 1, &column);
}

void CSymbolMapDlg::FillColumnCombos()
{
    FillThemeColumnCombos(*this, IDC_SYMBOL_PID, IDC_SYMBOL_VARIABLE, B()->h.column);
}

void CSymbolMapDlg::OnVariableChange()
{
    if (TakeComboColumn(m_hWnd, IDC_SYMBOL_VARIABLE, &B()->h.column))
        Recheck();
}

void CSymbolMapDlg::OnPidChange()
{
    if (TakePidColumn(*this, IDC_SYMBOL_PID))
        Recheck();
}

void CSymbolMapDlg::OnGlobal()
{
    if (TakeThemeFlag(m_hWnd, IDC_SYMBOL_GLOBAL, B()->h, SYMF_GLOBAL_DATA))
        Recheck();
}

void CSymbolMapDlg::OnUserLimits()
{
    if (!TakeThemeFlag(m_hWnd, IDC_SYMBOL_USER_LIMITS, B()->h, SYMF_USER_LIMITS))
        return;
    EnableLimits();
    Recheck();
}

void CSymbolMapDlg::OnLimitKillFocus()
{
    // ReadLimits is TRUE only after a change, so tabbing through the fields does not scan the data
    // again.
    if (ReadLimits())
        Recheck();
}

void CSymbolMapDlg::OnSymbol()
{
    // The map gives the symbol its size; the picker shows face, glyph and colours. It is owned
    // by this dialog, which stays open behind it.
    CSymbolPropDlg picker(B()->symbol, m_pFontTable, FALSE, this);
    if (picker.DoModal() != IDOK)
        return;
    B()->symbol = picker.m_form.m_symbol;
    GetDlgItem(IDC_SYMBOL_SAMPLE)->Invalidate();
}

void CSymbolMapDlg::OnOrigin()
{
    CSymbolOriginDlg dialog(this);
    dialog.m_pFontTable = m_pFontTable;
    *dialog.m_block.Symbol() = *B();
    // The origin dialog edits its own copy of the block, so Cancel leaves this one unchanged.
    if (dialog.DoModal() == IDOK)
        *B() = *dialog.m_block.Symbol();
}

void CSymbolMapDlg::OnSourceOpen()
{
    if (!OpenThemeDataSource(*this, m_sourceEdit, &B()->h.column))
        return;
    // A newly opened source can have other columns, so the combos are filled again before the
    // range is checked.
    FillColumnCombos();
    Recheck();
}

LRESULT CSymbolMapDlg::OnDrawItem(WPARAM id, LPARAM item)
{
    if (id != IDC_SYMBOL_SAMPLE)
        return Default();
    DrawSymbolSample((DRAWITEMSTRUCT*)item, &B()->symbol, m_pFontTable);
    return TRUE;
}

BOOL CreateSymbolMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder)
{
    // The silent way has no dialog to ask for choices, so it needs a symbol record already in the
    // layer.
    if (silent)
        return GetSymbolRecord(layer->m_pThematic) && SilentThemeCreate(layer, MAP_SYMBOL, mapFolder, TRUE);
    CPlotDoc* doc = layer->GetDocument();
    CSymbolMapDlg dialog(layer);
    // A layer without a document passes NULL here, and OnInitDialog then refuses to open.
    dialog.m_pFontTable = doc ? &doc->GetFontTable() : NULL;
    return RunThemeCreate(layer, dialog, LayerHasBoundaryObjects);
}
