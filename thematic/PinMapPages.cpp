// The Pin Map sheet's pages: General (data source, locating method, coordinate columns, symbol
// angle and frequency), Labels (the value labels' column, angle, placement, font and format) and
// Classes (class column, number, method, limits) with its class table.
#include "PinMapSheet.h"
#include "PinMap.h"

#include <afxdlgdata.h>
#include <algorithm>
#include <cstdio>

#include "core/objects/point.h"
#include "core/services/error.h"
#include "data/ColumnPickers.h"
#include "data/DataFileOpen.h"
#include "data/QNWksDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "ui/EditValueDlg.h"
#include "ui/LabelFormatDlg.h"
#include "ui/dlgutil.h"
#include "view/GdcVariants.h"
#include "view/SymbolProperties.h"
#include "view/TextProperties.h"

namespace {

// The order is a contract: OnInitDialog and DoDataExchange of the General page treat position 1 as
// PINF_ZIP, 2 as PINF_LOCATION_FILE and anything else as plain coordinates.
const char* const kLocatingMethods[] = {"Coordinate", "US 5-Digit ZIP Code", "Other Location File"};
// The position is stored as the block's offsetType; position 5, User Defined, is the one that
// opens the offset controls.
const char* const kPlacements[] = {"Center", "Left", "Right", "Above", "Below", "User Defined"};
// Same order as PIN_EQUAL_NUMBER, PIN_EQUAL_INTERVALS and PIN_USER_DEFINED, because the combo
// index is stored directly as classMethod.
const char* const kMethods[] = {"Equal Number", "Equal Intervals", "User Defined"};

// Brings an angle into 0..359. The remainder keeps the sign of its operand, so -45 stays -45 and
// then becomes 315, while 360 and -360 both give 0.
int NormalisedAngle(int degrees)
{
    degrees %= 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

// Callers read the selected index back as a position in items, so the combo must not have the
// sorting style: AddString would then reorder the entries.
void FillCombo(CWnd* page, int id, const char* const* items, int count, int selected)
{
    CComboBox* combo = (CComboBox*)page->GetDlgItem(id);
    combo->ResetContent();
    for (int i = 0; i < count; ++i)
        combo->AddString(items[i]);
    combo->SetCurSel(selected);
}

// The combo index doubles as the worksheet column index. A column beyond the list leaves nothing
// selected, and the pages then keep the column the block already has.
void FillColumns(CWnd* page, int id, QNWksDoc* sheet, int column)
{
    CComboBox* combo = (CComboBox*)page->GetDlgItem(id);
    combo->ResetContent();
    FillColumnCombo(combo, sheet);
    combo->SetCurSel(column);
}

// FrameRect paints a border one unit wide and leaves the inside alone. The brush is made for each
// call and must be deleted here, or every painted cell would leak GDI objects.
void Frame(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

} // namespace

// The General page.

BEGIN_MESSAGE_MAP(CPinMapGeneralPage, CPropertyPage)
    ON_CBN_SELCHANGE(IDC_PIN_LOCATING, OnLocatingChange)
    ON_CBN_SELCHANGE(IDC_PIN_PID, OnPidChange)
    ON_CONTROL(FNE_NOTIFY_OPEN_FILE, IDC_PIN_SOURCE, OnSourceOpen)
END_MESSAGE_MAP()

BOOL CPinMapGeneralPage::OnInitDialog()
{
    // The base call runs DoDataExchange in the loading direction, which attaches the spins and
    // fills the edits; the combos and the check box are set by hand afterwards.
    CPropertyPage::OnInitDialog();
    CPinMapSheet& s = *m_pSheet;
    PinBlock* b = s.B();
    // ZIP wins if a block carries both locating flags.
    FillCombo(this, IDC_PIN_LOCATING, kLocatingMethods, 3, (b->flags & PINF_ZIP) ? 1 : (b->flags & PINF_LOCATION_FILE) ? 2 : 0);
    FillColumns(this, IDC_PIN_PID, s.m_source.worksheet, (int)s.m_nPIDColumn);
    FillColumns(this, IDC_PIN_X_COLUMN, s.m_source.worksheet, b->xColumn);
    FillColumns(this, IDC_PIN_Y_COLUMN, s.m_source.worksheet, b->yColumn);
    CPlotDoc* doc = s.m_pLayer->GetDocument();
    // Appending needs a map with valid limits to append to. Without one the choice is also cleared
    // in the block, so a stored append of 1 does not survive behind the greyed box.
    if (!doc || !doc->IsLimitsValid()) {
        b->append = 0;
        GetDlgItem(IDC_PIN_APPEND)->EnableWindow(FALSE);
    }
    CheckDlgButton(IDC_PIN_APPEND, b->append ? BST_CHECKED : BST_UNCHECKED);
    ShowLocatingLabels();
    // Apply is offered at once, once the sheet has finished setting up its buttons.
    ::PostMessageA(::GetParent(m_hWnd), PSM_CHANGED, (WPARAM)m_hWnd, 0);
    return TRUE;
}

// The X combo serves two purposes: it holds the X coordinate column, or the location ID column
// when rows are located through a table. Y has no use in the second case and is hidden, though its
// selection is kept and still saved.
void CPinMapGeneralPage::ShowLocatingLabels()
{
    // No selection (-1) counts as coordinates, as it does when the page is saved.
    const BOOL coordinates = ((CComboBox*)GetDlgItem(IDC_PIN_LOCATING))->GetCurSel() <= 0;
    SetDlgItemText(IDC_PIN_X_LABEL, coordinates ? "X c&oordinate:" : "L&ocation ID:");
    GetDlgItem(IDC_PIN_Y_LABEL)->ShowWindow(coordinates ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_PIN_Y_COLUMN)->ShowWindow(coordinates ? SW_SHOW : SW_HIDE);
}

// Only the display follows the combo here; the locating flags are written in DoDataExchange.
void CPinMapGeneralPage::OnLocatingChange()
{
    ShowLocatingLabels();
}

// Stored at once rather than on saving, so OnSourceOpen starts from the current choice. The test
// keeps -1 from turning into a huge DWORD.
void CPinMapGeneralPage::OnPidChange()
{
    const int selected = ((CComboBox*)GetDlgItem(IDC_PIN_PID))->GetCurSel();
    if (selected >= 0)
        m_pSheet->m_nPIDColumn = (DWORD)selected;
}

// Swaps the data source and carries the column choices over to the new worksheet. When no file is
// opened, the page and the block stay as they were.
void CPinMapGeneralPage::OnSourceOpen()
{
    CPinMapSheet& s = *m_pSheet;
    if (!OpenDataFileForPicker(m_hWnd, s.m_source.path, &s.m_source.worksheet, s.m_pLayer->m_dbHandles[0],
                               s.m_source.handles, s.m_source.source))
        return;
    s.m_source.changed = TRUE;
    m_sourceEdit.SetText(s.m_source.path);
    PinBlock* b = s.B();
    int column = (int)s.m_nPIDColumn;
    // The old column number is tried in the new worksheet first; SelectPidColumn then gets the
    // address of the local copy and may replace it before it is stored back.
    FillColumns(this, IDC_PIN_PID, s.m_source.worksheet, column);
    SelectPidColumn((CComboBox*)GetDlgItem(IDC_PIN_PID), s.m_source.worksheet, &column);
    s.m_nPIDColumn = (DWORD)column;
    int x = b->xColumn, y = b->yColumn;
    FillColumns(this, IDC_PIN_X_COLUMN, s.m_source.worksheet, x);
    FillColumns(this, IDC_PIN_Y_COLUMN, s.m_source.worksheet, y);
    SelectNumericColumn((CComboBox*)GetDlgItem(IDC_PIN_X_COLUMN), s.m_source.worksheet, &x);
    SelectNumericColumn((CComboBox*)GetDlgItem(IDC_PIN_Y_COLUMN), s.m_source.worksheet, &y);
    b->xColumn = x;
    b->yColumn = y;
    // Class limits and counts were worked out from the previous worksheet, so they are computed
    // again from this one.
    if (s.Classes())
        ComputePinClasses(s.m_source.worksheet, s.m_pBlock, s.m_userMin, s.m_userMax);
}

// Loading ends at the early return. When saving, angle, frequency and PID are held in locals until
// all three have passed, because Fail throws and leaves the function: a rejected entry therefore
// changes none of the block's fields.
void CPinMapGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CPinMapSheet& s = *m_pSheet;
    PinBlock* b = s.B();
    zvc::DDX_Spin(pDX, IDC_PIN_SYMBOL_ANGLE_SPIN, m_angleSpin, -360, 360, 5, zvc::WRAP_AROUND);
    zvc::DDX_Spin(pDX, IDC_PIN_FREQUENCY_SPIN, m_frequencySpin, 1, 100, 1, zvc::WRAP_STOP);
    DDX_FileNameEdit(pDX, IDC_PIN_SOURCE, m_sourceEdit, s.m_source.path, FNE_OPEN_FILE);
    int angle = b->symbolAngle;
    DDX_Integer(pDX, IDC_PIN_SYMBOL_ANGLE, angle);
    int frequency = b->labelFrequency;
    if (!pDX->m_bSaveAndValidate) {
        SetDlgItemSigned(m_hWnd, IDC_PIN_FREQUENCY, frequency);
        return;
    }
    // Names the edit that Fail returns the focus to, since the frequency is read without a DDX
    // routine.
    pDX->PrepareEditCtrl(IDC_PIN_FREQUENCY);
    if (!GetDlgItemInteger(m_hWnd, IDC_PIN_FREQUENCY, &frequency, VALIDATE_RANGE, 1, 100))
        pDX->Fail();
    int pid = 0;
    if (!GetComboSelection((CComboBox*)GetDlgItem(IDC_PIN_PID), &pid, m_hWnd))
        pDX->Fail();
    b->symbolAngle = NormalisedAngle(angle);
    b->labelFrequency = frequency;
    // Both locating flags are cleared before one is set, so a saved block never holds the two
    // together.
    b->flags &= (uint16_t)~PINF_LOCATING;
    const int method = ((CComboBox*)GetDlgItem(IDC_PIN_LOCATING))->GetCurSel();
    if (method == 1)
        b->flags |= PINF_ZIP;
    else if (method == 2)
        b->flags |= PINF_LOCATION_FILE;
    s.m_nPIDColumn = (DWORD)pid;
    const int x = ((CComboBox*)GetDlgItem(IDC_PIN_X_COLUMN))->GetCurSel();
    const int y = ((CComboBox*)GetDlgItem(IDC_PIN_Y_COLUMN))->GetCurSel();
    // An empty selection keeps the column already in the block instead of storing -1.
    if (x >= 0)
        b->xColumn = x;
    if (y >= 0)
        b->yColumn = y;
    b->append = IsDlgButtonChecked(IDC_PIN_APPEND) == BST_CHECKED ? 1 : 0;
}

// The data source is checked before the base class accepts the page; a FALSE result keeps the
// sheet open.
BOOL CPinMapGeneralPage::OnApply()
{
    return CheckPinDataSource(*m_pSheet) && CPropertyPage::OnApply();
}

// The Labels page.

BEGIN_MESSAGE_MAP(CPinMapLabelsPage, CPropertyPage)
    ON_BN_CLICKED(IDC_PIN_SHOW_LABEL, OnShowLabel)
    ON_CBN_SELCHANGE(IDC_PIN_PLACEMENT, OnPlacement)
    ON_EN_CHANGE(IDC_PIN_OFFSET_X, OnOffsetX)
    ON_EN_CHANGE(IDC_PIN_OFFSET_Y, OnOffsetY)
    ON_BN_CLICKED(IDC_PIN_FONT, OnFont)
    ON_BN_CLICKED(IDC_PIN_FORMAT, OnFormat)
END_MESSAGE_MAP()

BOOL CPinMapLabelsPage::OnInitDialog()
{
    CPinMapSheet& s = *m_pSheet;
    PinBlock* b = s.B();
    // The offsets first: their edits report changes into the block.
    CPropertyPage::OnInitDialog();
    CheckDlgButton(IDC_PIN_SHOW_LABEL, (b->flags & PINF_LABEL) ? BST_CHECKED : BST_UNCHECKED);
    // An offsetType above 5 is shown as User Defined, so the combo always has a valid selection.
    FillCombo(this, IDC_PIN_PLACEMENT, kPlacements, 6, std::min<int>(b->offsetType, 5));
    // Setting the edits' text sends EN_CHANGE, and OnOffsetX and OnOffsetY then store what they
    // parse from the displayed text. The original values are held here and put back below, so
    // merely opening the page cannot shift an offset through rounding.
    const int x = b->offsetX, y = b->offsetY;
    SetDlgItemPageLength(m_hWnd, IDC_PIN_OFFSET_X, x, 2);
    SetDlgItemPageLength(m_hWnd, IDC_PIN_OFFSET_Y, y, 2);
    b->offsetX = x;
    b->offsetY = y;
    EnableLabelControls();
    return TRUE;
}

// Reads the check box from the dialog but the placement from the block, so offsetType must be up
// to date before the call.
void CPinMapLabelsPage::EnableLabelControls()
{
    const BOOL on = IsDlgButtonChecked(IDC_PIN_SHOW_LABEL) == BST_CHECKED;
    for (int id : {101, 102, 103, 104, 105, 106, 107, 108, (int)IDC_PIN_FONT, (int)IDC_PIN_FORMAT})
        GetDlgItem(id)->EnableWindow(on);
    // The offset controls need both conditions: labels switched on and placement 5, User Defined.
    const BOOL offsets = on && m_pSheet->B()->offsetType == 5;
    for (int id = 109; id <= 114; ++id)
        GetDlgItem(id)->EnableWindow(offsets);
}

void CPinMapLabelsPage::OnShowLabel()
{
    EnableLabelControls();
}

// This handler is the only place on the page that stores the placement; DoDataExchange does not
// read the combo.
void CPinMapLabelsPage::OnPlacement()
{
    const int placement = ((CComboBox*)GetDlgItem(IDC_PIN_PLACEMENT))->GetCurSel();
    if (placement >= 0)
        m_pSheet->B()->offsetType = (uint16_t)placement;
    EnableLabelControls();
}

// Runs at every keystroke, so validation is silent: a lone minus sign or an out-of-range number is
// ignored and the block keeps the last good offset. Saving checks the same range again and then
// refuses bad input.
void CPinMapLabelsPage::OnOffsetX()
{
    int value;
    if (GetDlgItemPageLength(m_hWnd, IDC_PIN_OFFSET_X, &value, VALIDATE_NUMBER_SILENT, 0, 0) && value >= -10000 &&
        value <= 10000)
        m_pSheet->B()->offsetX = value;
}

void CPinMapLabelsPage::OnOffsetY()
{
    int value;
    if (GetDlgItemPageLength(m_hWnd, IDC_PIN_OFFSET_Y, &value, VALIDATE_NUMBER_SILENT, 0, 0) && value >= -10000 &&
        value <= 10000)
        m_pSheet->B()->offsetY = value;
}

// The dialog edits a copy, which reaches the block only when it is accepted. Without a font list
// the button does nothing.
void CPinMapLabelsPage::OnFont()
{
    PinBlock* b = m_pSheet->B();
    FONTBUNDLE font = b->font;
    if (m_pSheet->m_pFonts && EditFontBundle(&font, m_pSheet->m_pFonts, NULL))
        b->font = font;
}

void CPinMapLabelsPage::OnFormat()
{
    PinBlock* b = m_pSheet->B();
    LabelFormat format = b->labelFormat;
    if (EditLabelFormat(&format, FALSE))
        b->labelFormat = format;
}

// As on the General page, both offsets must pass before anything is written to the block. The
// label column combo is filled here when loading, not in OnInitDialog.
void CPinMapLabelsPage::DoDataExchange(CDataExchange* pDX)
{
    CPinMapSheet& s = *m_pSheet;
    PinBlock* b = s.B();
    zvc::DDX_Spin(pDX, IDC_PIN_LABEL_ANGLE_SPIN, m_angleSpin, -360, 360, 5, zvc::WRAP_AROUND);
    zvc::DDX_SpinPageUnits(pDX, IDC_PIN_OFFSET_X_SPIN, m_offsetXSpin, -10.0, 10.0, 0.01, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_PIN_OFFSET_Y_SPIN, m_offsetYSpin, -10.0, 10.0, 0.01, 2, zvc::WRAP_STOP);
    int angle = b->labelAngle;
    DDX_Integer(pDX, IDC_PIN_LABEL_ANGLE, angle);
    if (!pDX->m_bSaveAndValidate) {
        FillColumns(this, IDC_PIN_LABEL_COLUMN, s.m_source.worksheet, b->labelColumn);
        return;
    }
    int x, y;
    pDX->PrepareEditCtrl(IDC_PIN_OFFSET_X);
    if (!GetDlgItemPageLength(m_hWnd, IDC_PIN_OFFSET_X, &x, VALIDATE_RANGE, -10000, 10000))
        pDX->Fail();
    pDX->PrepareEditCtrl(IDC_PIN_OFFSET_Y);
    if (!GetDlgItemPageLength(m_hWnd, IDC_PIN_OFFSET_Y, &y, VALIDATE_RANGE, -10000, 10000))
        pDX->Fail();
    b->labelAngle = NormalisedAngle(angle);
    b->offsetX = x;
    b->offsetY = y;
    const int column = ((CComboBox*)GetDlgItem(IDC_PIN_LABEL_COLUMN))->GetCurSel();
    if (column >= 0)
        b->labelColumn = column;
    if (IsDlgButtonChecked(IDC_PIN_SHOW_LABEL) == BST_CHECKED)
        b->flags |= PINF_LABEL;
    else
        b->flags &= (uint16_t)~PINF_LABEL;
    // The low four bits of the font's attribute word are cleared at every save, whatever the font
    // dialog left in them; the other bits stay.
    b->font.attrib &= (uint16_t)~0xF;
}

// The Classes page.

BEGIN_MESSAGE_MAP(CPinMapClassesPage, CPropertyPage)
    ON_BN_CLICKED(IDC_PIN_CLASSED, OnClassed)
    ON_CBN_SELCHANGE(IDC_PIN_CLASS_COLUMN, OnClassColumn)
    ON_CBN_SELCHANGE(IDC_PIN_METHOD, OnMethod)
    ON_EN_CHANGE(IDC_PIN_CLASS_COUNT, OnClassCount)
    ON_BN_CLICKED(IDC_PIN_USER_LIMITS, OnUserLimits)
    ON_CONTROL(EN_KILLFOCUS, IDC_PIN_USER_MIN, OnUserMin)
    ON_CONTROL(EN_KILLFOCUS, IDC_PIN_USER_MAX, OnUserMax)
END_MESSAGE_MAP()

BOOL CPinMapClassesPage::OnInitDialog()
{
    CPinMapSheet& s = *m_pSheet;
    PinBlock* b = s.B();
    // The table is set up before the base call because that call fills the class count edit, and
    // its EN_CHANGE reaches OnClassCount, which works on the table. The number shown equals
    // ClassCount(), so the handler returns without resizing.
    m_table.Setup(this, &s);
    CPropertyPage::OnInitDialog();
    CheckDlgButton(IDC_PIN_CLASSED, (b->flags & PINF_CLASSED) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PIN_USER_LIMITS, (b->flags & PINF_USER_LIMITS) ? BST_CHECKED : BST_UNCHECKED);
    ShowUserLimits();
    FillCombo(this, IDC_PIN_METHOD, kMethods, 3, b->classMethod);
    EnableLimitControls();
    // Comes after the method combo is filled, since for an unclassed block it selects the method
    // again.
    ApplyClassingRule();
    return TRUE;
}

// Fourteen significant digits hide binary noise: 0.1 + 0.2 is shown as 0.3.
void CPinMapClassesPage::ShowUserLimits()
{
    SetDlgItemDouble(m_hWnd, IDC_PIN_USER_MIN, "%.14lG", m_pSheet->m_userMin);
    SetDlgItemDouble(m_hWnd, IDC_PIN_USER_MAX, "%.14lG", m_pSheet->m_userMax);
}

// Needed wherever classMethod changes other than through the combo. SetCurSel sends no
// CBN_SELCHANGE, so OnMethod does not run and nothing is computed again.
void CPinMapClassesPage::ShowMethod()
{
    ((CComboBox*)GetDlgItem(IDC_PIN_METHOD))->SetCurSel(m_pSheet->B()->classMethod);
}

void CPinMapClassesPage::EnableLimitControls()
{
    const BOOL on = (m_pSheet->B()->flags & PINF_USER_LIMITS) != 0;
    for (int id = 111; id <= 114; ++id)
        GetDlgItem(id)->EnableWindow(on);
}

// Makes the block and controls agree with the Classed box. Unclassed pins still need a symbol, so
// switching off shrinks the array to one class rather than to none.
void CPinMapClassesPage::ApplyClassingRule()
{
    CPinMapSheet& s = *m_pSheet;
    PinBlock* b = s.B();
    const BOOL on = IsDlgButtonChecked(IDC_PIN_CLASSED) == BST_CHECKED;
    for (int id : {101, 102, 103, 105, 106, 107, 108, 109})
        GetDlgItem(id)->EnableWindow(on);
    if (on) {
        b->flags |= PINF_CLASSED;
    } else {
        // The flag must be cleared before the count edit is set: the edit's EN_CHANGE runs
        // OnClassCount immediately, and that passes the flag on to ResizePinClasses.
        b->flags &= (uint16_t)~PINF_CLASSED;
        SetDlgItemInt(IDC_PIN_CLASS_COUNT, 1);
        // Repeated here because OnClassCount returns early when the count was already 1.
        ResizePinClasses(s, 1, FALSE);
        ShowMethod();
        m_table.SetCount(6);
    }
    m_table.Invalidate();
}

// An unclassed block is only repainted; its single class has no limits to work out.
void CPinMapClassesPage::Reclassify()
{
    CPinMapSheet& s = *m_pSheet;
    if (s.B()->flags & PINF_CLASSED)
        ComputePinClasses(s.m_source.worksheet, s.m_pBlock, s.m_userMin, s.m_userMax);
    m_table.Invalidate();
}

void CPinMapClassesPage::OnClassed()
{
    CPinMapSheet& s = *m_pSheet;
    // Computes only on the change from off to on. The flag is set first because Reclassify tests
    // it.
    if (IsDlgButtonChecked(IDC_PIN_CLASSED) == BST_CHECKED && !(s.B()->flags & PINF_CLASSED)) {
        s.B()->flags |= PINF_CLASSED;
        Reclassify();
    }
    ApplyClassingRule();
}

void CPinMapClassesPage::OnClassColumn()
{
    const int column = ((CComboBox*)GetDlgItem(IDC_PIN_CLASS_COLUMN))->GetCurSel();
    // Picking the current column again must not trigger another pass over the data.
    if (column < 0 || column == m_pSheet->B()->column)
        return;
    m_pSheet->B()->column = column;
    Reclassify();
}

void CPinMapClassesPage::OnMethod()
{
    const int method = ((CComboBox*)GetDlgItem(IDC_PIN_METHOD))->GetCurSel();
    if (method < 0 || method == m_pSheet->B()->classMethod)
        return;
    // Stored before Reclassify because ComputePinClasses takes the method from the block. Changing
    // to User Defined keeps the present limits as a starting point, as only the other two methods
    // compute theirs.
    m_pSheet->B()->classMethod = method;
    Reclassify();
}

// Acts on each keystroke: typing 12 over a selected 5 resizes to 1 class and then to 12. Empty
// text, 0 and 101 are ignored here and refused when the page is saved.
void CPinMapClassesPage::OnClassCount()
{
    CPinMapSheet& s = *m_pSheet;
    int n;
    if (!GetDlgItemInteger(m_hWnd, IDC_PIN_CLASS_COUNT, &n, VALIDATE_NUMBER_SILENT, 0, 0) || n < 1 ||
        n > PIN_MAX_CLASSES || n == s.ClassCount())
        return;
    ResizePinClasses(s, n, (s.B()->flags & PINF_CLASSED) != 0);
    // Six cells per class. The count is taken from the sheet again, so the table matches what
    // ResizePinClasses left.
    m_table.SetCount(6 * s.ClassCount());
    m_table.Invalidate();
}

void CPinMapClassesPage::OnUserLimits()
{
    CPinMapSheet& s = *m_pSheet;
    PinBlock* b = s.B();
    if (IsDlgButtonChecked(IDC_PIN_USER_LIMITS) == BST_CHECKED)
        b->flags |= PINF_USER_LIMITS;
    else
        b->flags &= (uint16_t)~PINF_USER_LIMITS;
    EnableLimitControls();
    // User-defined limits are not computed, so the outer ends of the first and last class are set
    // by hand; the inner limits stay as the user made them.
    if (b->classMethod == PIN_USER_DEFINED && s.ClassCount() > 0) {
        s.Classes()[0].values[0] = s.m_userMin;
        s.Classes()[s.ClassCount() - 1].values[1] = s.m_userMax;
    }
    ComputePinClasses(s.m_source.worksheet, s.m_pBlock, s.m_userMin, s.m_userMax);
    m_table.Invalidate();
}

// Runs when the edit loses the focus, so a half-typed number never reaches the classes. The value
// goes to the sheet; the layer receives it when the page is saved.
void CPinMapClassesPage::OnUserMin()
{
    CPinMapSheet& s = *m_pSheet;
    double value;
    if (!GetDlgItemNumber(m_hWnd, IDC_PIN_USER_MIN, &value, VALIDATE_NUMBER, 0, 0))
        return;
    s.m_userMin = value;
    if (s.B()->classMethod == PIN_USER_DEFINED && s.ClassCount() > 0)
        s.Classes()[0].values[0] = value;
    ComputePinClasses(s.m_source.worksheet, s.m_pBlock, s.m_userMin, s.m_userMax);
    m_table.Invalidate();
}

// Counterpart of OnUserMin: under the user-defined method the value becomes the upper limit of the
// last class.
void CPinMapClassesPage::OnUserMax()
{
    CPinMapSheet& s = *m_pSheet;
    double value;
    if (!GetDlgItemNumber(m_hWnd, IDC_PIN_USER_MAX, &value, VALIDATE_NUMBER, 0, 0))
        return;
    s.m_userMax = value;
    if (s.B()->classMethod == PIN_USER_DEFINED && s.ClassCount() > 0)
        s.Classes()[s.ClassCount() - 1].values[1] = value;
    ComputePinClasses(s.m_source.worksheet, s.m_pBlock, s.m_userMin, s.m_userMax);
    m_table.Invalidate();
}

void CPinMapClassesPage::DoDataExchange(CDataExchange* pDX)
{
    CPinMapSheet& s = *m_pSheet;
    PinBlock* b = s.B();
    zvc::DDX_Spin(pDX, IDC_PIN_CLASS_COUNT_SPIN, m_countSpin, 1, PIN_MAX_CLASSES, 1, zvc::WRAP_STOP);
    if (!pDX->m_bSaveAndValidate) {
        SetDlgItemSigned(m_hWnd, IDC_PIN_CLASS_COUNT, s.ClassCount());
        FillColumns(this, IDC_PIN_CLASS_COLUMN, s.m_source.worksheet, b->column);
        return;
    }
    const int method = ((CComboBox*)GetDlgItem(IDC_PIN_METHOD))->GetCurSel();
    if (method >= 0)
        b->classMethod = method;
    // Checked but not stored: OnClassCount has already resized the classes for any number in this
    // range.
    int n;
    pDX->PrepareEditCtrl(IDC_PIN_CLASS_COUNT);
    if (!GetDlgItemInteger(m_hWnd, IDC_PIN_CLASS_COUNT, &n, VALIDATE_RANGE, 1, PIN_MAX_CLASSES))
        pDX->Fail();
    // A single class has no neighbour to disagree with, so its limits are not checked. Failing
    // here leaves the layer's user limits unchanged.
    if (b->classMethod == PIN_USER_DEFINED && s.ClassCount() > 1 && !CheckUserClassLimits(s))
        pDX->Fail();
    s.m_pLayer->m_dUserLimitMin = s.m_userMin;
    s.m_pLayer->m_dUserLimitMax = s.m_userMax;
}

BOOL CPinMapClassesPage::OnApply()
{
    return CPropertyPage::OnApply();
}

// The class table.

void CPinClassTable::Setup(CWnd* page, CPinMapSheet* sheet)
{
    m_pSheet = sheet;
    SubclassDlgItem(IDC_PIN_CLASS_TABLE, page);
    // Eight vertical dialog units equal one character height of the page's font, so the table
    // scales with the dialog.
    RECT units = {0, 0, 1, 8};
    ::MapDialogRect(page->m_hWnd, &units);
    Initialize(-units.bottom, 6, 6 * sheet->ClassCount(), 13);
    static const int widths[6] = {50, 50, 30, 30, 34, 34};
    static const char* const titles[6] = {">=Minimum", "<Maximum", "%", "#", "Symbol", "Size"};
    int pixels[6];
    for (int i = 0; i < 6; ++i) {
        // Column widths are in dialog units, four to an average character width: with 6-pixel
        // characters, 50 units become 75 pixels.
        RECT r = {0, 0, widths[i], 0};
        ::MapDialogRect(page->m_hWnd, &r);
        pixels[i] = r.right;
    }
    SetColumns(pixels, titles);
    SetCurSel(0);
}

void CPinClassTable::DrawCell(HDC dc, int cell, const RECT* rect, UINT state)
{
    // Cells run row by row, six to a class: cell 15 is class 2, column 3, the member count.
    const int k = cell / 6, column = cell % 6;
    const BOOL selected = (state & zvc::TCS_SELECTED) != 0;
    RECT inner = {rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
    Frame(dc, *rect, selected ? RGB(0, 0, 0) : RGB(255, 255, 255));
    Frame(dc, inner, RGB(255, 255, 255));
    // One pixel taller than the cell, so its bottom line falls on the top line of the cell below
    // and the rows share a single grid line.
    const RECT grid = {rect->left, rect->top, rect->right, rect->bottom + 1};
    Frame(dc, grid, RGB(192, 192, 192));
    // Cells beyond the last class get their frames but no content.
    if (!m_pSheet || k >= m_pSheet->ClassCount())
        return;
    const PinClass& c = m_pSheet->Classes()[k];
    char text[64] = "";
    switch (column) {
    case 0: snprintf(text, sizeof text, "%.14G", c.values[0]); break;
    case 1: snprintf(text, sizeof text, "%.14G", c.values[1]); break;
    case 2: snprintf(text, sizeof text, "%.1f", c.values[2]); break;
    case 3: snprintf(text, sizeof text, "%d", (int)c.value4); break;
    case 4: {
        // The shorter side limits the symbol, so it fits the cell whatever its real size, which
        // the next column gives as text.
        const int side = std::min(inner.right - inner.left, inner.bottom - inner.top);
        CHdcGDC gdc(dc, 1, 0, 0);
        // The class is const here and ApplySymbolSpec takes a modifiable pointer, hence the copy.
        SymbolSpec symbol = c.symbol;
        ApplySymbolSpec(&gdc, &symbol, m_pSheet->m_pFonts, side);
        const tagGPOINT centre = {(inner.left + inner.right) / 2.0, (inner.top + inner.bottom) / 2.0};
        gdc.PolyMarker(&centre, 1);
        break;
    }
    default: {
        // Sizes are kept in thousandths of an inch: 500 is shown as 0.50 in or 1.27 cm. Without a
        // document inches are used, and any other unit code throws.
        const CPlotDoc* doc = m_pSheet->m_pLayer->GetDocument();
        const WORD units = doc ? doc->GetPageUnits() : 1;
        if (units == 2)
            snprintf(text, sizeof text, "%.2f cm", c.symbol.size * 0.00254);
        else if (units == 1)
            snprintf(text, sizeof text, "%.2f in", c.symbol.size * 0.001);
        else
            THROW_ERROR(-1);
        break;
    }
    }
    if (text[0]) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // The page owns this font, so it is deselected afterwards but not deleted.
        HGDIOBJ old = SelectObject(dc, (HFONT)GetParent()->SendMessage(WM_GETFONT));
        DrawTextA(dc, text, -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
    }
    if (selected && (state & zvc::TCS_FOCUSED))
        DrawFocusRect(dc, &inner);
}

// Edits the class behind the cell: limits through a value prompt, symbol and size together through
// the symbol dialog. Percentage and count are results, so they only report an error.
void CPinClassTable::OnDoubleClick(int cell)
{
    CPinMapSheet& s = *m_pSheet;
    const int k = cell / 6, column = cell % 6, n = s.ClassCount();
    if (k >= n)
        return;
    PinClass* c = s.Classes();
    PinBlock* b = s.B();
    CPinMapClassesPage& page = s.m_classes;
    if (column == 2 || column == 3) {
        REPORT_ERROR(5059);
        return;
    }
    if (column >= 4) {
        if (s.m_pFonts && EditSymbolSpec(&c[k].symbol, s.m_pFonts, TRUE)) {
            // One dialog edits both symbol and size, so both cells are repainted whichever was
            // clicked.
            InvalidateItem(6 * k + 4);
            InvalidateItem(6 * k + 5);
        }
        return;
    }
    const double old = c[k].values[column];
    const double value = PromptForValue("Class Limit", old);
    // An unchanged value stops here, so the classing method is not switched for nothing.
    if (value == old)
        return;
    // A typed limit makes the method user-defined; under the other methods the next
    // ComputePinClasses would overwrite it.
    b->classMethod = PIN_USER_DEFINED;
    page.ShowMethod();
    c[k].values[column] = value;
    const BOOL limited = (b->flags & PINF_USER_LIMITS) != 0;
    // Neighbouring classes share a limit, so both sides move together and no gap opens. With
    // classes 0-10 and 10-20, raising the second minimum to 12 also makes the first maximum 12.
    // The outermost limits have no neighbour and update the user limits instead, when those are in
    // force.
    if (column == 0) {
        if (k == 0 && limited)
            s.m_userMin = value;
        else if (k > 0)
            c[k - 1].values[1] = value;
    } else {
        if (k < n - 1)
            c[k + 1].values[0] = value;
        else if (limited)
            s.m_userMax = value;
    }
    page.ShowUserLimits();
    // Only counts and percentages are redone; the limits must stay as typed.
    CountPinClassMembers(s.m_source.worksheet, s.m_pBlock, s.m_userMin, s.m_userMax);
    Invalidate();
}
