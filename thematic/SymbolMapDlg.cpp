// The Symbol Map dialog: the working block, its data range checked on every change that affects
// it, the symbol and its origin, the size and offset checks of OK and the store into the layer.
#include "SymbolMapDlg.h"
#include "SymbolMap.h"
#include "SymbolOriginDlg.h"
#include "HatchData.h"

#include <afxdlgdata.h>
#include <cfloat>
#include <utility>

#include "core/objects/DisplayObject.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "core/settings/labfmt.h"
#include "data/ColumnLetters.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "ui/dlgutil.h"
#include "view/AttribSample.h"
#include "view/SymbolProperties.h"

namespace {

const int kDefaultMinSize = 250;
const int kDefaultMaxSize = 1000;
const int kMinOffset = -9999;
const int kMaxOffset = 10000;

BOOL IsTarget(DisplayObject* object)
{
    return object->IsThematicTarget();
}

} // namespace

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
    HatchRelease(m_dataSource.worksheet);
}

BOOL CSymbolMapDlg::OnInitDialog()
{
    if (!m_pFontTable || !m_pLayer) {
        REPORT_ERROR(5000);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    ThemeDataSource& source = m_dataSource;
    source.changed = FALSE;
    source.worksheet = m_pLayer->m_pWorksheet;
    HatchAddLink(source.worksheet);
    source.handles[0] = m_pLayer->m_dbHandles[0];
    source.handles[1] = m_pLayer->m_dbHandles[1];
    lstrcpynA(source.source, m_pLayer->m_szDataSource, sizeof source.source);
    lstrcpynA(source.path, m_pLayer->m_szDataPath, sizeof source.path);
    CDialog::OnInitDialog();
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
    Recheck();
    return TRUE;
}

void CSymbolMapDlg::InitSymbolBlock()
{
    SymbolBlock* b = B();
    const SymbolBlock* own = m_pLayer->m_wMapType == MAP_SYMBOL ? GetSymbolRecord(m_pLayer->m_pThematic) : NULL;
    if (own) {
        *b = *own;
        if (b->h.flags & SYMF_USER_LIMITS) {
            m_dLower = b->dataMin;
            m_dUpper = b->dataMax;
        } else {
            m_dLower = m_pLayer->m_dUserLimitMin;
            m_dUpper = m_pLayer->m_dUserLimitMax;
        }
        return;
    }
    b->h.tag = ThematicTag(MAP_SYMBOL);
    // Without a variable yet, the first column that is not the PID column.
    if (m_pLayer->m_nVariables > 0)
        b->h.column = m_pLayer->m_variableColumns[0];
    else
        b->h.column = m_nPIDColumn == 0 ? 1 : 0;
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
    if (doc)
        symbol = doc->m_defSymbol;
    GetSymbolSetting(DS_symSymbol, &symbol, &b->symbol);
    GetDoubleSetting(DS_symUserLimMin, m_pLayer->m_dUserLimitMin, &m_dLower, RANGE_GE_LE, -DBL_MAX, DBL_MAX);
    GetDoubleSetting(DS_symUserLimMax, m_pLayer->m_dUserLimitMax, &m_dUpper, RANGE_GE_LE, -DBL_MAX, DBL_MAX);
}

BOOL CSymbolMapDlg::ValidateRange()
{
    SymbolBlock* b = B();
    const int count = ComputeSymbolRange(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, b->h.column,
                                         b->h.flags, m_dLower, m_dUpper, &b->dataMin, &b->dataMax);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(count > 0);
    if (count > 0)
        return TRUE;
    char letters[COLUMN_LETTERS_SIZE];
    ColumnIndexToLetters(b->h.column, letters);
    return REPORT_ERROR(5098, letters);
}

void CSymbolMapDlg::ShowDataRange()
{
    LabelFormat format;
    format.type = LABEL_GENERAL;
    format.decimals = 9;
    format.flags = 0;
    format.prefix[0] = format.suffix[0] = 0;
    char text[80];
    FormatLabelValue(&format, &B()->dataMin, text, sizeof text);
    SetDlgItemText(IDC_SYMBOL_MIN_VALUE, text);
    FormatLabelValue(&format, &B()->dataMax, text, sizeof text);
    SetDlgItemText(IDC_SYMBOL_MAX_VALUE, text);
}

BOOL CSymbolMapDlg::Recheck()
{
    const BOOL usable = ValidateRange();
    ShowDataRange();
    return usable;
}

void CSymbolMapDlg::EnableLimits()
{
    EnableDlgItemRange(m_hWnd, IDC_SYMBOL_MINIMUM_LABEL, IDC_SYMBOL_MAXIMUM, (B()->h.flags & SYMF_USER_LIMITS) != 0);
}

BOOL CSymbolMapDlg::ReadLimits()
{
    double lower, upper;
    if (!GetDlgItemNumber(m_hWnd, IDC_SYMBOL_MINIMUM, &lower, VALIDATE_NUMBER_SILENT, 0, 0) ||
        !GetDlgItemNumber(m_hWnd, IDC_SYMBOL_MAXIMUM, &upper, VALIDATE_NUMBER_SILENT, 0, 0) ||
        (lower == m_dLower && upper == m_dUpper))
        return FALSE;
    m_dLower = lower;
    m_dUpper = upper;
    return TRUE;
}

void CSymbolMapDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_FileNameEdit(pDX, IDC_SYMBOL_SOURCE, m_sourceEdit, m_dataSource.path, FNE_OPEN_FILE);
    zvc::DDX_SpinPageUnits(pDX, IDC_SYMBOL_MIN_SPIN, m_minSpin, 0.0, 32.0, 0.01, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_SYMBOL_MAX_SPIN, m_maxSpin, 0.0, 32.0, 0.01, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_SYMBOL_OFFSET_X_SPIN, m_offsetXSpin, -32.0, 32.0, 0.01, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_SYMBOL_OFFSET_Y_SPIN, m_offsetYSpin, -32.0, 32.0, 0.01, 2, zvc::WRAP_STOP);
    if (!pDX->m_bSaveAndValidate)
        return;
    SetFlag(SYMF_SQUARE_ROOT, IsDlgButtonChecked(IDC_SYMBOL_LINEAR) != BST_CHECKED);
    if (B()->h.flags & SYMF_GLOBAL_DATA) {
        CWaitCursor wait;
        if (!HasLinkedThemeObjects(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, B()->h.column, IsTarget)) {
            char letters[COLUMN_LETTERS_SIZE];
            ColumnIndexToLetters(B()->h.column, letters);
            REPORT_ERROR(5098, letters);
            pDX->Fail();
        }
    }
    if (!ReadSizes())
        pDX->Fail();
}

BOOL CSymbolMapDlg::ReadSizes()
{
    int minimum, maximum, x, y;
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
    if (minimum > maximum)
        std::swap(minimum, maximum);
    SymbolBlock* b = B();
    b->minSize = minimum;
    b->maxSize = maximum;
    b->offsetX = x;
    b->offsetY = y;
    return TRUE;
}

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
    m_pLayer->m_dUserLimitMin = m_dLower;
    m_pLayer->m_dUserLimitMax = m_dUpper;
    SetDoubleSetting(DS_symUserLimMin, m_dLower);
    SetDoubleSetting(DS_symUserLimMax, m_dUpper);
}

BOOL CSymbolMapDlg::StoreSymbolMap()
{
    CWaitCursor wait;
    StoreDefaults();
    const WORD column = (WORD)B()->h.column;
    return ApplyThemeTail(*this, MAP_SYMBOL, m_block, 1, &column);
}

void CSymbolMapDlg::FillColumnCombos()
{
    const HatchDataAccess& data = GetHatchDataAccess();
    HWND pid = GetDlgItem(IDC_SYMBOL_PID)->m_hWnd, variable = GetDlgItem(IDC_SYMBOL_VARIABLE)->m_hWnd;
    ::SendMessageA(pid, CB_RESETCONTENT, 0, 0);
    ::SendMessageA(variable, CB_RESETCONTENT, 0, 0);
    if (data.fillColumnCombo && m_dataSource.worksheet) {
        data.fillColumnCombo(pid, m_dataSource.worksheet);
        data.fillColumnCombo(variable, m_dataSource.worksheet);
    }
    ::SendMessageA(pid, CB_SETCURSEL, (WPARAM)m_nPIDColumn, 0);
    ::SendMessageA(variable, CB_SETCURSEL, (WPARAM)B()->h.column, 0);
}

void CSymbolMapDlg::SetFlag(int flag, BOOL on)
{
    if (on)
        B()->h.flags |= flag;
    else
        B()->h.flags &= ~flag;
}

void CSymbolMapDlg::OnVariableChange()
{
    const int column = (int)SendDlgItemMessage(IDC_SYMBOL_VARIABLE, CB_GETCURSEL);
    if (column < 0 || column == B()->h.column)
        return;
    B()->h.column = column;
    Recheck();
}

void CSymbolMapDlg::OnPidChange()
{
    const int column = (int)SendDlgItemMessage(IDC_SYMBOL_PID, CB_GETCURSEL);
    if (column < 0 || column == (int)m_nPIDColumn)
        return;
    m_nPIDColumn = column;
    Recheck();
}

void CSymbolMapDlg::OnGlobal()
{
    const BOOL on = IsDlgButtonChecked(IDC_SYMBOL_GLOBAL) == BST_CHECKED;
    if (on == ((B()->h.flags & SYMF_GLOBAL_DATA) != 0))
        return;
    SetFlag(SYMF_GLOBAL_DATA, on);
    Recheck();
}

void CSymbolMapDlg::OnUserLimits()
{
    const BOOL on = IsDlgButtonChecked(IDC_SYMBOL_USER_LIMITS) == BST_CHECKED;
    if (on == ((B()->h.flags & SYMF_USER_LIMITS) != 0))
        return;
    SetFlag(SYMF_USER_LIMITS, on);
    EnableLimits();
    Recheck();
}

void CSymbolMapDlg::OnLimitKillFocus()
{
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
    if (dialog.DoModal() == IDOK)
        *B() = *dialog.m_block.Symbol();
}

void CSymbolMapDlg::OnSourceOpen()
{
    const HatchDataAccess& data = GetHatchDataAccess();
    if (!data.openDataFile || !data.openDataFile(m_hWnd, m_dataSource.path, &m_dataSource.worksheet,
                                                 m_pLayer->m_dbHandles[0], m_dataSource.handles, m_dataSource.source))
        return;
    m_dataSource.changed = TRUE;
    m_sourceEdit.SetText(m_dataSource.path);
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
