// The Prism Map sheet's Color Classes page: the colour variable, class count, binning method and
// overall limits, the class table with its limit and colour edits, the spectrum of class colours
// and the registry values that new classes start from; the Color Spectrum dialog.
#include "PrismMapSheet.h"

#include <afxdlgdata.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/settings/Attrib.h"
#include "data/ColumnPickers.h"
#include "data/QNWksDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "libs/RuZodOdi3/ColorTable.h"
#include "ui/EditValueDlg.h"
#include "ui/dlgutil.h"

// Edits the colour classes of a prism map: their number, limits and colours, and how data values
// are divided among them. The page, the table and the sheet's methods share the sheet's m_classes
// and the overall limits m_classMin and m_classMax. A change of column, method or limits goes
// through Recompute to ComputeClasses and a table repaint, while a new count reallocates the class
// array in ResizeClasses first. Editing a limit in the table switches to User Defined and adjusts
// the neighbouring class. The spectrum's two end colours are blended over the classes, and the
// registry supplies starting values for added ones.
const char kPrismClassesSection[] = "4\\Prism Classes";

namespace {

// The combo index is stored as the binning method, so this order is part of the data's meaning.
const char* const kBinningMethods[] = {"Equal Number", "Equal Intervals", "User Defined"};
// Table cells are numbered row by row: cell 13 is class 2, column 3, both counted from zero.
const int kColumns = 5;

// Stock brushes belong to the system, so nothing has to be deleted here.
void Frame(HDC dc, const RECT& r, int stockBrush)
{
    FrameRect(dc, &r, (HBRUSH)GetStockObject(stockBrush));
}

// Index 3 with "Color" gives "Class3Color". Indexes start at 0, and a 32-byte buffer holds any int
// with the suffixes used here.
void ValueName(char* out, int size, int index, const char* suffix)
{
    snprintf(out, size, "Class%d%s", index, suffix);
}

} // namespace

// Registry values of the classes.

BOOL ReadClassColor(int index, COLORREF* color)
{
    // The longest key, a negative ten-digit index with "MinMax", takes 22 characters and the
    // terminator.
    char key[32];
    ValueName(key, sizeof key, index, "Color");
    const CString text = AfxGetApp()->GetProfileString(kPrismClassesSection, key, "");
    if (text.IsEmpty())
        return FALSE;
    // One name between double quotes; a profile file hands it back without them.
    const char* at = text;
    int length = text.GetLength();
    if (at[0] == '"') {
        // A lone quote is refused: it would otherwise serve as both the opening and the closing
        // one.
        if (length < 2 || at[length - 1] != '"')
            return FALSE;
        ++at;
        // For "Red" in quotes the length drops from 5 to 3; an empty pair drops to 0 and is
        // refused below.
        length -= 2;
    }
    // The length test protects the fixed name buffer. A quote left inside means the value holds
    // more than one name.
    if (length < 1 || length > zvc::ZVC_MAX_COLOR_NAME || memchr(at, '"', length))
        return FALSE;
    char name[zvc::ZVC_MAX_COLOR_NAME + 1];
    memcpy(name, at, length);
    name[length] = '\0';
    // A name missing from the colour table fails as well, so the caller's colour is written only
    // for a known name.
    const COLORREF found = zvc::GetGlobalColorTable().LookupName(name);
    if (found == zvc::ZVC_NO_COLOR)
        return FALSE;
    *color = found;
    return TRUE;
}

BOOL WriteClassColor(int index, COLORREF color)
{
    // The text buffer is two bytes longer than the name buffer, for the quotes that ReadClassColor
    // strips again.
    char key[32], name[zvc::ZVC_MAX_COLOR_NAME + 1], text[zvc::ZVC_MAX_COLOR_NAME + 3];
    ValueName(key, sizeof key, index, "Color");
    zvc::GetGlobalColorTable().LookupRGB(color, name, sizeof name);
    snprintf(text, sizeof text, "\"%s\"", name);
    return AfxGetApp()->WriteProfileString(kPrismClassesSection, key, text);
}

BOOL ReadClassMinMax(int index, double* minimum, double* maximum)
{
    char key[32];
    ValueName(key, sizeof key, index, "MinMax");
    const CString text = AfxGetApp()->GetProfileString(kPrismClassesSection, key, "");
    double a, b;
    int used = 0;
    // %n is not counted in the result, so two numbers give 2. Both outputs are written only when
    // both numbers were read; ResizeClasses depends on that to keep its own values otherwise.
    if (sscanf(text, "%lf %lf%n", &a, &b, &used) != 2 || used == 0)
        return FALSE;
    *minimum = a;
    *maximum = b;
    return TRUE;
}

BOOL WriteClassMinMax(int index, double minimum, double maximum)
{
    char key[32], text[64];
    ValueName(key, sizeof key, index, "MinMax");
    // Fourteen significant digits need at most 21 characters a number, so both with the space fit
    // easily. A third is stored as 0.33333333333333, not to the last bit.
    snprintf(text, sizeof text, "%.14G %.14G", minimum, maximum);
    return AfxGetApp()->WriteProfileString(kPrismClassesSection, key, text);
}

// The classes of the sheet.

BOOL CPrismMapSheet::ComputeClasses()
{
    if (!m_classes.classes)
        return FALSE;
    return ComputePrismClasses(m_pLayer, m_source.worksheet, (int)m_nPIDColumn, &m_classes, m_block.prismFlags,
                               m_classMin, m_classMax);
}

// Keeps existing classes by index and starts the added ones from a blend, which readable registry
// values replace. The old array is freed at the end, so pointers into it must not be held across
// this call.
void CPrismMapSheet::ResizeClasses(int count)
{
    if (count <= 0)
        THROW_ERROR(5000);
    // The cap also keeps the count within what the caller's controls allow.
    count = std::min(count, PRISM_MAX_CLASSES);
    PrismClass* old = m_classes.classes;
    const int oldCount = old ? m_classes.count : 0;
    PrismClass* fresh = (PrismClass*)MemAlloc(count * sizeof(PrismClass));
    memset(fresh, 0, count * sizeof(PrismClass));
    for (int k = 0; k < count; ++k) {
        if (k < oldCount) {
            fresh[k] = old[k];
            continue;
        }
        // Going from 3 to 4 classes, class 3 starts at a fraction of 3/4 between the bottom and
        // top colours.
        fresh[k].color = BlendColor(PrismBottomClassColor(&m_block), PrismTopClassColor(&m_block), (double)k / count);
        // Stored limits matter only for User Defined; a class without a registry entry keeps the
        // zeros from memset.
        if (m_classes.method == PRISM_USER_DEFINED)
            ReadClassMinMax(k, &fresh[k].minimum, &fresh[k].maximum);
        ReadClassColor(k, &fresh[k].color);
    }
    // The new array is complete before the old one goes, as the kept classes were copied from it.
    MemFree(old);
    m_classes.classes = fresh;
    m_classes.count = (short)count;
    ComputeClasses();
}

// The last class gets the top colour itself and the others the fraction k/n: for four classes 0,
// 0.25 and 0.5, then the top. A single class therefore takes the top colour.
void CPrismMapSheet::SpreadClassColors()
{
    const int n = m_classes.classes ? m_classes.count : 0;
    for (int k = 0; k < n - 1; ++k)
        m_classes.classes[k].color =
            BlendColor(PrismBottomClassColor(&m_block), PrismTopClassColor(&m_block), (double)k / n);
    if (n > 0)
        m_classes.classes[n - 1].color = PrismTopClassColor(&m_block);
    // The sheet can recolour before the page's window exists, so the table is tested first.
    if (m_classesPage.m_table.m_hWnd)
        m_classesPage.m_table.Invalidate();
}

// Checks that the classes join without gap or overlap: 0-10 and 10-20 pass, 0-10 and 12-20 report
// class 2. A class of zero width is allowed.
BOOL CPrismMapSheet::CheckClassLimits()
{
    const int n = m_classes.classes ? m_classes.count : 0;
    if (n < 1)
        return TRUE;
    const PrismClass* c = m_classes.classes;
    const BOOL limited = (m_classes.flags & PRISM_CLASS_USER_LIMITS) != 0;
    // With overall limits on, the first class must begin and the last must end exactly there;
    // otherwise the chain starts wherever class 0 does.
    double start = limited ? m_classMin : c[0].minimum;
    for (int k = 0; k < n; ++k) {
        // Exact comparison works because a table edit puts the same double into both neighbouring
        // classes.
        if (c[k].minimum != start || c[k].maximum < start)
            return REPORT_ERROR(5071, k + 1);
        start = c[k].maximum;
    }
    if (limited && c[n - 1].maximum != m_classMax)
        return REPORT_ERROR(5071, n);
    return TRUE;
}

// The page.

BEGIN_MESSAGE_MAP(CPrismClassesPage, CPropertyPage)
    ON_EN_CHANGE(IDC_PRISM_CLASS_COUNT, OnClassCount)
    ON_CBN_SELCHANGE(IDC_PRISM_CLASS_METHOD, OnMethod)
    ON_CBN_SELCHANGE(IDC_PRISM_COLOR_COLUMN, OnColorColumn)
    ON_BN_CLICKED(IDC_PRISM_CLASS_LIMITS, OnUserLimits)
    ON_CONTROL(EN_KILLFOCUS, IDC_PRISM_CLASS_MIN, OnKillFocusUserMin)
    ON_CONTROL(EN_KILLFOCUS, IDC_PRISM_CLASS_MAX, OnKillFocusUserMax)
    ON_CONTROL(zvc::TBLN_HEADERCLICK, IDC_PRISM_CLASS_TABLE, OnTableHeader)
END_MESSAGE_MAP()

void CPrismClassesPage::DoDataExchange(CDataExchange* pDX)
{
    CPrismMapSheet& s = *m_pSheet;
    PrismColorClasses& colorClasses = s.m_classes;
    // Done once, on the first load: the combos are filled, and a control can be subclassed only
    // once.
    if (!pDX->m_bSaveAndValidate && !m_bLoaded) {
        CComboBox* column = (CComboBox*)GetDlgItem(IDC_PRISM_COLOR_COLUMN);
        column->ResetContent();
        FillColumnCombo(column, s.m_source.worksheet);
        column->SetCurSel(colorClasses.column);
        CComboBox* methods = (CComboBox*)GetDlgItem(IDC_PRISM_CLASS_METHOD);
        methods->ResetContent();
        for (const char* name : kBinningMethods)
            methods->AddString(name);
        EnableClassControls();
        CheckDlgButton(IDC_PRISM_CLASS_LIMITS, (colorClasses.flags & PRISM_CLASS_USER_LIMITS) ? BST_CHECKED : BST_UNCHECKED);
        ShowClassLimits();
        // Comes after EnableClassControls, which also enables controls 112 to 115 from the colour
        // method alone; this narrows them to the case where overall limits are on.
        EnableUserLimits();
        // The count control and the table need at least one class, so a zeroed one is supplied
        // when there are none.
        if (!colorClasses.classes || colorClasses.count < 1) {
            MemFree(colorClasses.classes);
            colorClasses.classes = (PrismClass*)MemAlloc(sizeof(PrismClass));
            memset(colorClasses.classes, 0, sizeof(PrismClass));
            colorClasses.count = 1;
        }
        m_table.SubclassDlgItem(IDC_PRISM_CLASS_TABLE, this);
        m_undefinedButton.SubclassDlgItem(IDC_PRISM_UNDEFINED_COLOR, this);
    }
    // Exchanged through a local and only validated on saving; OnClassCount has already resized the
    // array while the user typed.
    int count = colorClasses.count;
    DDX_Integer(pDX, IDC_PRISM_CLASS_COUNT, count);
    DDV_IntegerRange(pDX, count, VALIDATE_RANGE, 1, PRISM_MAX_CLASSES);
    zvc::DDX_Spin(pDX, IDC_PRISM_CLASS_COUNT_SPIN, m_countSpin, 1, PRISM_MAX_CLASSES, 1, zvc::WRAP_STOP);
    int method = colorClasses.method;
    DDX_CBIndex(pDX, IDC_PRISM_CLASS_METHOD, method);
    if (!pDX->m_bSaveAndValidate) {
        // Set after the controls are filled, because filling the count edit sends EN_CHANGE and
        // OnClassCount must ignore that one.
        m_bLoaded = TRUE;
        return;
    }
    if (method >= 0)
        colorClasses.method = method;
    // Hand-made limits are checked only when they are in use and there is more than one class.
    // Fail() throws and keeps the user on the page.
    if (s.m_block.colorMethod == PRISM_COLOR_CLASSES && colorClasses.method == PRISM_USER_DEFINED && colorClasses.count > 1 &&
        !s.CheckClassLimits())
        pDX->Fail();
}

BOOL CPrismClassesPage::OnInitDialog()
{
    // The base call runs DoDataExchange, which subclasses the button and table and makes sure a
    // class exists; both controls are initialised after it.
    CPropertyPage::OnInitDialog();
    m_undefinedButton.Initialize(PrismUndefinedColor(&m_pSheet->m_block), 0);
    m_table.SetClasses(this, m_pSheet);
    return TRUE;
}

void CPrismClassesPage::EnableClassControls()
{
    const BOOL on = m_pSheet->m_block.colorMethod == PRISM_COLOR_CLASSES;
    for (int id : {108, 109, 110, 102, 103, 104, 105, 106, 119, 107, 118, 117, 116, 111, 112, 113, 114, 115})
        GetDlgItem(id)->EnableWindow(on);
}

void CPrismClassesPage::EnableUserLimits()
{
    const BOOL on = (m_pSheet->m_classes.flags & PRISM_CLASS_USER_LIMITS) != 0 &&
                    m_pSheet->m_block.colorMethod == PRISM_COLOR_CLASSES;
    for (int id = 112; id <= 115; ++id)
        GetDlgItem(id)->EnableWindow(on);
}

void CPrismClassesPage::ShowMethod()
{
    ((CComboBox*)GetDlgItem(IDC_PRISM_CLASS_METHOD))->SetCurSel(m_pSheet->m_classes.method);
}

void CPrismClassesPage::ShowClassLimits()
{
    SetDlgItemDouble(m_hWnd, IDC_PRISM_CLASS_MIN, "%.14lG", m_pSheet->m_classMin);
    SetDlgItemDouble(m_hWnd, IDC_PRISM_CLASS_MAX, "%.14lG", m_pSheet->m_classMax);
}

// Call this after changing anything the class computation depends on; the table draws from the
// class array, so a repaint is enough to show the result.
void CPrismClassesPage::Recompute()
{
    m_pSheet->ComputeClasses();
    if (m_table.m_hWnd)
        m_table.Invalidate();
}

void CPrismClassesPage::OnColorColumn()
{
    const int column = ((CComboBox*)GetDlgItem(IDC_PRISM_COLOR_COLUMN))->GetCurSel();
    // Picking the same column again skips the computation, as does an empty selection.
    if (column < 0 || column == m_pSheet->m_classes.column)
        return;
    m_pSheet->m_classes.column = column;
    Recompute();
}

void CPrismClassesPage::OnMethod()
{
    const int method = ((CComboBox*)GetDlgItem(IDC_PRISM_CLASS_METHOD))->GetCurSel();
    if (method < 0 || method == m_pSheet->m_classes.method)
        return;
    m_pSheet->m_classes.method = method;
    Recompute();
}

void CPrismClassesPage::OnClassCount()
{
    if (!m_bLoaded)
        return;
    CPrismMapSheet& s = *m_pSheet;
    int n;
    // Runs at each keystroke, so empty, unreadable or out-of-range text is passed over silently
    // instead of raising a message.
    if (!GetDlgItemInteger(m_hWnd, IDC_PRISM_CLASS_COUNT, &n, VALIDATE_NUMBER_SILENT, 0, 0) || n < 1 ||
        n > PRISM_MAX_CLASSES || n == s.m_classes.count)
        return;
    s.ResizeClasses(n);
    // The table keeps its own cell count, five per class, and has to learn the new size after the
    // array is replaced.
    m_table.SetClassArray();
    s.SpreadClassColors();
}

void CPrismClassesPage::OnUserLimits()
{
    CPrismMapSheet& s = *m_pSheet;
    PrismColorClasses& colorClasses = s.m_classes;
    colorClasses.flags = IsDlgButtonChecked(IDC_PRISM_CLASS_LIMITS) == BST_CHECKED
                     ? (WORD)(colorClasses.flags | PRISM_CLASS_USER_LIMITS)
                     : (WORD)(colorClasses.flags & ~PRISM_CLASS_USER_LIMITS);
    EnableUserLimits();
    // With User Defined the outer ends of the first and last class take the overall limits,
    // because CheckClassLimits demands equality when the flag is on.
    if (colorClasses.method == PRISM_USER_DEFINED && colorClasses.classes && colorClasses.count > 0) {
        colorClasses.classes[0].minimum = s.m_classMin;
        colorClasses.classes[colorClasses.count - 1].maximum = s.m_classMax;
    }
    Recompute();
}

// Acts on leaving the field, not while typing. An unreadable number changes nothing, and a good
// one also moves the first class of a User Defined set so that the two stay equal.
void CPrismClassesPage::OnKillFocusUserMin()
{
    CPrismMapSheet& s = *m_pSheet;
    double value;
    if (!GetDlgItemNumber(m_hWnd, IDC_PRISM_CLASS_MIN, &value, VALIDATE_NUMBER, 0, 0))
        return;
    s.m_classMin = value;
    if (s.m_classes.method == PRISM_USER_DEFINED && s.m_classes.classes)
        s.m_classes.classes[0].minimum = value;
    Recompute();
}

void CPrismClassesPage::OnKillFocusUserMax()
{
    CPrismMapSheet& s = *m_pSheet;
    double value;
    if (!GetDlgItemNumber(m_hWnd, IDC_PRISM_CLASS_MAX, &value, VALIDATE_NUMBER, 0, 0))
        return;
    s.m_classMax = value;
    if (s.m_classes.method == PRISM_USER_DEFINED && s.m_classes.classes)
        s.m_classes.classes[s.m_classes.count - 1].maximum = value;
    Recompute();
}

void CPrismClassesPage::OnTableHeader()
{
    CPrismMapSheet& s = *m_pSheet;
    const int column = m_table.GetHeaderColumn();
    // The limit, percent and count headers do nothing; only the Color header opens the spectrum.
    if (column >= 0 && column < 4)
        return;
    if (column != 4)
        THROW_ERROR(5000);
    CPlotDoc* doc = s.m_pLayer->GetDocument();
    // Without a document both tables are NULL, which CColorSpectrumDlg::OnInitDialog refuses by
    // throwing.
    CColorSpectrumDlg dialog(PrismBottomClassColor(&s.m_block), PrismTopClassColor(&s.m_block),
                             doc ? &doc->m_fillPatternTable : NULL, doc ? &doc->m_lineStyleTable : NULL);
    if (dialog.DoModal() != IDOK)
        return;
    // These accessors return references into the sheet's block, so the assignment stores the new
    // end colours that SpreadClassColors then blends.
    PrismBottomClassColor(&s.m_block) = dialog.m_start;
    PrismTopClassColor(&s.m_block) = dialog.m_end;
    s.SpreadClassColors();
}

BOOL CPrismClassesPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = (const NMHDR*)lParam;
    if (header && header->code == zvc::CBN_COLOR_PICKED && header->idFrom == IDC_PRISM_UNDEFINED_COLOR) {
        PrismUndefinedColor(&m_pSheet->m_block) = m_undefinedButton.GetColor();
        // The button's choice reaches the sheet at once, so the page has to be marked changed for
        // the sheet's Apply button.
        SetModified(TRUE);
        *result = 0;
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

// The class table.

void CPrismClassTable::SetClasses(CWnd* page, CPrismMapSheet* sheet)
{
    m_pSheet = sheet;
    // Dialog units are turned into pixels, so the row height and the column widths below follow
    // the dialog's font.
    RECT units = {0, 0, 8, 8};
    ::MapDialogRect(page->m_hWnd, &units);
    Initialize(-units.bottom, kColumns, kColumns * sheet->m_classes.count, 13);
    static const int widths[kColumns] = {70, 70, 30, 30, 30};
    static const char* const titles[kColumns] = {">=Minimum", "<Maximum", "%", "#", "Color"};
    int pixels[kColumns];
    for (int i = 0; i < kColumns; ++i) {
        RECT r = {0, 0, widths[i], 0};
        ::MapDialogRect(page->m_hWnd, &r);
        pixels[i] = r.right;
    }
    SetColumns(pixels, titles);
    SetCurSel(0);
}

void CPrismClassTable::SetClassArray()
{
    SetCount(kColumns * m_pSheet->m_classes.count);
    Invalidate();
}

void CPrismClassTable::DrawCell(HDC dc, int cell, const RECT* rect, UINT state)
{
    if (!m_pSheet || !m_pSheet->m_classes.classes)
        return;
    // Cell 7 is class 1, column 2. The class index is tested further down, so a cell past the last
    // class still gets its frames but no content.
    const int k = cell / kColumns, column = cell % kColumns;
    const BOOL selected = (state & zvc::TCS_SELECTED) != 0;
    RECT inner = {rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
    Frame(dc, *rect, selected ? BLACK_BRUSH : WHITE_BRUSH);
    Frame(dc, inner, WHITE_BRUSH);
    const RECT grid = {rect->left, rect->top, rect->right, rect->bottom + 1};
    Frame(dc, grid, LTGRAY_BRUSH);
    if (k >= m_pSheet->m_classes.count)
        return;
    const PrismClass& c = m_pSheet->m_classes.classes[k];
    char text[64] = "";
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    switch (column) {
    case 0: snprintf(text, sizeof text, "%.14G", c.minimum); break;
    case 1: snprintf(text, sizeof text, "%.14G", c.maximum); break;
    case 2: snprintf(text, sizeof text, "%.1f", c.percent); flags |= DT_CENTER; break;
    case 3: snprintf(text, sizeof text, "%d", (int)c.count); flags |= DT_CENTER; break;
    default: {
        RECT swatch = {inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
        // The top byte of a COLORREF tells GDI how to interpret the rest, so it is masked off to
        // get a plain RGB brush.
        HBRUSH brush = CreateSolidBrush(c.color & 0xFFFFFF);
        FillRect(dc, &swatch, brush);
        DeleteObject(brush);
        FrameRect(dc, &swatch, (HBRUSH)GetStockObject(BLACK_BRUSH));
        break;
    }
    }
    // The colour column leaves the text empty and has drawn its swatch already.
    if (text[0]) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // Uses the dialog's font; the previous one is selected back below, since the context
        // belongs to the caller.
        HGDIOBJ old = SelectObject(dc, (HFONT)GetParent()->SendMessage(WM_GETFONT));
        DrawTextA(dc, text, -1, &inner, flags);
        SelectObject(dc, old);
    }
    if (selected && (state & zvc::TCS_FOCUSED))
        DrawFocusRect(dc, &inner);
}

void CPrismClassTable::OnDoubleClick(int cell)
{
    CPrismMapSheet& s = *m_pSheet;
    PrismColorClasses& colorClasses = s.m_classes;
    const int k = cell / kColumns, column = cell % kColumns, n = colorClasses.classes ? colorClasses.count : 0;
    if (k >= n)
        return;
    PrismClass* c = colorClasses.classes;
    // Percent and count are results of the classification and cannot be typed in.
    if (column == 2 || column == 3) {
        REPORT_ERROR(5059);
        return;
    }
    if (column == 4) {
        zvc::CColorSelectDlg dialog(-1, NULL);
        dialog.m_color = c[k].color;
        if (dialog.DoModal() == IDOK) {
            c[k].color = dialog.m_color;
            // A colour has no effect on limits or counts, so one cell is redrawn and the method
            // stays as it is.
            InvalidateItem(cell);
        }
        return;
    }
    // A reference into the class array, so the assignment below changes the class itself.
    double& limit = column == 0 ? c[k].minimum : c[k].maximum;
    const double value = PromptForValue("Class Limit", limit);
    // An unchanged value must not switch the method to User Defined.
    if (value == limit)
        return;
    limit = value;
    colorClasses.method = PRISM_USER_DEFINED;
    // Setting a combo's selection from code sends no CBN_SELCHANGE, so OnMethod does not run and
    // recompute.
    s.m_classesPage.ShowMethod();
    const BOOL limited = (colorClasses.flags & PRISM_CLASS_USER_LIMITS) != 0;
    // Keeps neighbours joined: with 0-10, 10-20 and 20-30, changing the middle maximum to 25 makes
    // the last class 25-30. A value of 35 would give 35-30, which CheckClassLimits refuses when
    // the page is saved. At either end the overall limit follows, if it is in use.
    if (column == 0) {
        if (k > 0)
            c[k - 1].maximum = value;
        else if (limited)
            s.m_classMin = value;
    } else {
        if (k < n - 1)
            c[k + 1].minimum = value;
        else if (limited)
            s.m_classMax = value;
    }
    s.m_classesPage.ShowClassLimits();
    // Percent and count are out of date once a limit moves, so the members are counted again
    // before the table is repainted.
    CountClassMembers(s.m_pLayer, s.m_source.worksheet, (int)s.m_nPIDColumn, &colorClasses);
    Invalidate();
}

// The Color Spectrum dialog.

CColorSpectrumDlg::CColorSpectrumDlg(COLORREF start, COLORREF end, void* fillTable, void* lineTable)
    : CDialog(IDD_COLOR_SPECTRUM, NULL), m_start(start), m_end(end), m_pFillTable(fillTable), m_pLineTable(lineTable)
{
}

void CColorSpectrumDlg::DoDataExchange(CDataExchange* pDX)
{
    // Subclasses the two buttons on the first load. Nothing is exchanged on saving, because
    // OnNotify keeps m_start and m_end current.
    if (!pDX->m_bSaveAndValidate && !m_startButton.m_hWnd) {
        m_startButton.SubclassDlgItem(IDC_SPECTRUM_START, this);
        m_endButton.SubclassDlgItem(IDC_SPECTRUM_END, this);
    }
}

BOOL CColorSpectrumDlg::OnInitDialog()
{
    // Both tables are required, and the test comes before any control is set up.
    if (!m_pFillTable || !m_pLineTable)
        THROW_ERROR(5000);
    CDialog::OnInitDialog();
    // Must follow the base call, whose data exchange attaches the button objects to their windows.
    m_startButton.Initialize(m_start, 0);
    m_endButton.Initialize(m_end, 0);
    return TRUE;
}

BOOL CColorSpectrumDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = (const NMHDR*)lParam;
    // Each pick is stored at once, but the caller reads the two colours only after IDOK, so Cancel
    // discards them.
    if (header && header->code == zvc::CBN_COLOR_PICKED) {
        if (header->idFrom == IDC_SPECTRUM_START)
            m_start = m_startButton.GetColor();
        else if (header->idFrom == IDC_SPECTRUM_END)
            m_end = m_endButton.GetColor();
        *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
