// The line page, the fill page and the Line And Fill sheet.
#include "LineFillDlg.h"
#include "FillPatternTable.h"
#include "LineStyleTable.h"

namespace zvc {

namespace {

// The order is fixed by the style values: FillCombo gives entry i the value ZVC_LS_SOLID + i, so
// moving a name changes the style it selects.
const char* const kLineStyleNames[ZVC_LS_BUILTIN_COUNT] = {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot",
                                                           "None"};
// Entry i stands for ZVC_FP_NONE - i, because the fill page fills its list with a step of -1.
const char* const kPatternNames[] = {"None", "Solid", "Horizontal", "Vertical", "Forward Diagonal",
                                     "Backward Diagonal", "Cross", "Diagonal Cross"};
// The position is the stored line-end value, 0 to 3.
const char* const kLineEndNames[] = {"None", "Arrow", "Open Arrow", "Dot"};
const int kLineEndCount = 4;
const double kMaxLineEndSize = 100.0;
const double kMinScale = 0.01;
const double kMaxScale = 100.0;

// DDX_Text works in both directions, but the range is checked only when saving. A starting value
// outside the range is therefore still shown, and is refused only when it is read back; the failed
// check then leaves the exchange by an exception.
void DefaultExchangeLength(CDataExchange* pDX, int id, int& thousandths, int min, int max)
{
    DDX_Text(pDX, id, thousandths);
    if (pDX->m_bSaveAndValidate)
        DDV_MinMaxInt(pDX, thousandths, min, max);
}

void DefaultExchangeNumber(CDataExchange* pDX, int id, double& value, double min, double max)
{
    DDX_Text(pDX, id, value);
    if (pDX->m_bSaveAndValidate)
        DDV_MinMaxDouble(pDX, value, min, max);
}

void DefaultExchangeLengthSpin(CDataExchange* pDX, int id, CSpinDoubleCtrl& spin, int min, int max)
{
    // The default edit holds whole thousandths, so the spin is driven through its integer
    // interface.
    DDX_Spin(pDX, id, static_cast<CSpinIntCtrl&>(spin), min, max, 1, WRAP_STOP);
}

// The default sample knows no dashes, table styles or line ends: any style but ZVC_LS_NULL appears
// as a solid line.
void DefaultLineSample(DRAWITEMSTRUCT* item, const LINEBUNDLE* line, CLineStyleTable*, const LINEENDSTYLE*)
{
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_WINDOW));
    if (line->style == ZVC_LS_NULL)
        return;
    // MulDiv rounds to the nearest pixel: 10 thousandths at 96 pixels an inch is 0.96, so 1. A
    // result of 0 still draws, since GDI makes such a pen one pixel wide.
    int width = MulDiv(line->width, GetDeviceCaps(item->hDC, LOGPIXELSY), 1000);
    // Only the red, green and blue bytes are passed on; the top byte of a COLORREF would change
    // how GDI reads the colour.
    HPEN pen = CreatePen(PS_SOLID, width, line->color & 0x00FFFFFF);
    HGDIOBJ old = SelectObject(item->hDC, pen);
    int y = (item->rcItem.top + item->rcItem.bottom) / 2;
    MoveToEx(item->hDC, item->rcItem.left + 4, y, NULL);
    LineTo(item->hDC, item->rcItem.right - 4, y);
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // DC.
    SelectObject(item->hDC, old);
    DeleteObject(pen);
}

// Any pattern but ZVC_FP_NONE appears as a solid block of the foreground colour; outline,
// background and pattern table are ignored.
void DefaultFillSample(DRAWITEMSTRUCT* item, const LINEBUNDLE*, CLineStyleTable*, const FILLBUNDLE* fill,
                       CFillPatternTable*)
{
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_WINDOW));
    if (fill->pattern == ZVC_FP_NONE)
        return;
    HBRUSH brush = CreateSolidBrush(fill->fgColor & 0x00FFFFFF);
    RECT r = item->rcItem;
    InflateRect(&r, -4, -4);
    FillRect(item->hDC, &r, brush);
    DeleteObject(brush);
}

// One set of hooks serves all pages. Both pages call through it at each exchange and each drawing,
// so a replacement also takes effect on a page already open.
AttribDialogHooks s_hooks = {DefaultExchangeLength, DefaultExchangeNumber, DefaultExchangeLengthSpin,
                             DefaultLineSample, DefaultFillSample};

// Fills a drop-down list with names carrying their values and selects the value (else the first).
void FillCombo(CWnd* page, int id, const char* const* names, int count, int firstValue, int step)
{
    HWND combo = ::GetDlgItem(page->m_hWnd, id);
    for (int i = 0; i < count; i++) {
        int item = (int)::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)names[i]);
        // The value goes to the index the list answered, which differs from i if the list is
        // sorted. A negative answer means the string was not added.
        if (item >= 0)
            ::SendMessageA(combo, CB_SETITEMDATA, item, (LPARAM)(firstValue + i * step));
    }
}

void SelectComboValue(CWnd* page, int id, int value)
{
    // Entries are found by their value and not by position, so built-in and table entries can
    // share one list. CB_SETCURSEL sends no CBN_SELCHANGE, so OnChange does not run.
    HWND combo = ::GetDlgItem(page->m_hWnd, id);
    int count = (int)::SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        if ((int)::SendMessageA(combo, CB_GETITEMDATA, i, 0) == value) {
            ::SendMessageA(combo, CB_SETCURSEL, i, 0);
            return;
        }
    }
    ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

// The selected entry's value, or fallback when nothing is selected.
int SelectedComboValue(CWnd* page, int id, int fallback)
{
    HWND combo = ::GetDlgItem(page->m_hWnd, id);
    int item = (int)::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return item < 0 ? fallback : (int)::SendMessageA(combo, CB_GETITEMDATA, item, 0);
}

}  // namespace

// A NULL member leaves whatever is installed at that moment, so a later call with NULL does not
// bring back a default that an earlier call replaced.
void SetAttribDialogHooks(const AttribDialogHooks& hooks)
{
    if (hooks.exchangeLength)
        s_hooks.exchangeLength = hooks.exchangeLength;
    if (hooks.exchangeNumber)
        s_hooks.exchangeNumber = hooks.exchangeNumber;
    if (hooks.exchangeLengthSpin)
        s_hooks.exchangeLengthSpin = hooks.exchangeLengthSpin;
    if (hooks.drawLineSample)
        s_hooks.drawLineSample = hooks.drawLineSample;
    if (hooks.drawFillSample)
        s_hooks.drawFillSample = hooks.drawFillSample;
}

// Line page.

BEGIN_MESSAGE_MAP(CLinePropPage, CPropertyPage)
    ON_CBN_SELCHANGE(IDC_LINE_STYLE, OnChange)
    ON_CBN_SELCHANGE(IDC_LINE_START, OnChange)
    ON_CBN_SELCHANGE(IDC_LINE_END, OnChange)
    ON_EN_CHANGE(IDC_LINE_WIDTH, OnChange)
    ON_EN_CHANGE(IDC_LINE_END_SIZE, OnChange)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CLinePropPage::CLinePropPage()
    : CPropertyPage(IDD_LINE_PAGE), m_line(), m_ends(), m_mask(0), m_pStyles(NULL), m_start(), m_startEnds(),
      m_bEnds(FALSE), m_bLoading(FALSE)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
    // This size stands when Setup is given no ends.
    m_ends.size = 1.0;
}

// Must run before the page window is created, since OnInitDialog fills the controls from these
// members. The table is held by pointer and has to outlive the page's use; the bundle and ends are
// copied, with a second copy kept for OnOK to compare with.
void CLinePropPage::Setup(CLineStyleTable* styles, const LINEBUNDLE& line, const LINEENDSTYLE* ends)
{
    m_pStyles = styles;
    m_line = m_start = line;
    m_bEnds = ends != NULL;
    if (ends)
        m_ends = m_startEnds = *ends;
    m_mask = 0;
}

BOOL CLinePropPage::OnInitDialog()
{
    // Filling the edits sends EN_CHANGE. Without this flag OnChange would read half-filled
    // controls back into m_line and mark the page as modified.
    m_bLoading = TRUE;
    m_color.SubclassDlgItem(IDC_LINE_COLOR, this);
    m_color.Initialize(m_line.color, 0);
    FillCombo(this, IDC_LINE_STYLE, kLineStyleNames, ZVC_LS_BUILTIN_COUNT, ZVC_LS_SOLID, 1);
    if (m_pStyles) {
        HWND combo = ::GetDlgItem(m_hWnd, IDC_LINE_STYLE);
        for (int i = 0; i < m_pStyles->GetCount(); i++) {
            char name[ZVC_MAX_STYLE_NAME + 1];
            if (!m_pStyles->GetName(i, name, sizeof name))
                continue;
            int item = (int)::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name);
            // The value comes from the table index, not the list position: entry 2 gets 1002 even
            // if an entry before it was skipped for want of a name.
            if (item >= 0)
                ::SendMessageA(combo, CB_SETITEMDATA, item, ZVC_FIRST_TABLE_STYLE + i);
        }
    }
    // The selection has to wait until the table's names are in the list, or a style of 1000 and up
    // would not be found.
    SelectComboValue(this, IDC_LINE_STYLE, m_line.style);
    FillCombo(this, IDC_LINE_START, kLineEndNames, kLineEndCount, 0, 1);
    FillCombo(this, IDC_LINE_END, kLineEndNames, kLineEndCount, 0, 1);
    SelectComboValue(this, IDC_LINE_START, m_ends.start);
    SelectComboValue(this, IDC_LINE_END, m_ends.end);
    if (!m_bEnds) {
        // Runs over every id from 1007 to 1013, including those without a constant; GetDlgItem
        // answers NULL for an id the template does not use. The sample, 1014, stays visible.
        for (int id = IDC_LINE_ENDS_GROUP; id <= IDC_LINE_END_SIZE; id++) {
            CWnd* control = GetDlgItem(id);
            if (control)
                control->ShowWindow(SW_HIDE);
        }
    }
    // The base class runs DoDataExchange to fill the edits, so the bundle must be set by now, and
    // m_bLoading is cleared only afterwards.
    BOOL result = CPropertyPage::OnInitDialog();
    m_bLoading = FALSE;
    return result;
}

void CLinePropPage::DoDataExchange(CDataExchange* pDX)
{
    s_hooks.exchangeLengthSpin(pDX, IDC_LINE_WIDTH_SPIN, m_widthSpin, 0, ZVC_MAX_LINE_WIDTH);
    // The hook works on an int, so the width passes through a local. When saving, a refused value
    // leaves by an exception before the assignment; an accepted one is at most 1000 and fits 16
    // bits.
    int width = m_line.width;
    s_hooks.exchangeLength(pDX, IDC_LINE_WIDTH, width, 0, ZVC_MAX_LINE_WIDTH);
    m_line.width = (uint16_t)width;
    if (m_bEnds) {
        double size = m_ends.size;
        s_hooks.exchangeNumber(pDX, IDC_LINE_END_SIZE, size, 0.0, kMaxLineEndSize);
        m_ends.size = size;
    }
    // Colour and lists are only read here; OnInitDialog has already loaded them.
    if (pDX->m_bSaveAndValidate) {
        m_line.color = m_color.GetColor();
        m_line.style = (uint16_t)SelectedComboValue(this, IDC_LINE_STYLE, m_line.style);
        if (m_bEnds) {
            m_ends.start = (uint8_t)SelectedComboValue(this, IDC_LINE_START, m_ends.start);
            m_ends.end = (uint8_t)SelectedComboValue(this, IDC_LINE_END, m_ends.end);
        }
    }
}

void CLinePropPage::OnOK()
{
    // Starting from 0 drops the bits of an earlier run. Comparing with the values given to Setup
    // means a field changed and set back counts as unchanged: a width taken from 10 to 20 and back
    // to 10 sets no bit.
    m_mask = 0;
    if (m_line.color != m_start.color)
        m_mask |= ZVC_LM_COLOR;
    if (m_line.style != m_start.style)
        m_mask |= ZVC_LM_STYLE;
    if (m_line.width != m_start.width)
        m_mask |= ZVC_LM_WIDTH;
    // Start, end and size share one bit, so a caller that sees it should take all three.
    if (m_bEnds && (m_ends.start != m_startEnds.start || m_ends.end != m_startEnds.end ||
                    m_ends.size != m_startEnds.size))
        m_mask |= ZVC_LM_LINEENDS;
}

BOOL CLinePropPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = (const NMHDR*)lParam;
    // The colour button reports a pick by WM_NOTIFY, so it is caught here and not in the message
    // map. It then goes the same way as a change in the other controls.
    if (header->idFrom == IDC_LINE_COLOR && header->code == CBN_COLOR_PICKED) {
        m_line.color = m_color.GetColor();
        OnChange();
        *pResult = 0;
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

// Width and end size are left out: they change only through DoDataExchange, whose checks can raise
// a message, which would be in the way while the user is still typing.
void CLinePropPage::ReadQuietly()
{
    m_line.color = m_color.GetColor();
    m_line.style = (uint16_t)SelectedComboValue(this, IDC_LINE_STYLE, m_line.style);
    if (m_bEnds) {
        m_ends.start = (uint8_t)SelectedComboValue(this, IDC_LINE_START, m_ends.start);
        m_ends.end = (uint8_t)SelectedComboValue(this, IDC_LINE_END, m_ends.end);
    }
}

void CLinePropPage::OnChange()
{
    if (m_bLoading)
        return;
    ReadQuietly();
    SetModified(TRUE);
    CWnd* sample = GetDlgItem(IDC_LINE_SAMPLE);
    if (sample)
        sample->Invalidate();
}

LRESULT CLinePropPage::OnDrawItem(WPARAM, LPARAM lParam)
{
    DRAWITEMSTRUCT* item = (DRAWITEMSTRUCT*)lParam;
    if (item->CtlID != IDC_LINE_SAMPLE)
        return FALSE;
    // NULL tells the hook that this page edits no line ends, so a replacement hook has to accept
    // it.
    s_hooks.drawLineSample(item, &m_line, m_pStyles, m_bEnds ? &m_ends : NULL);
    return TRUE;
}

// Fill page.

BEGIN_MESSAGE_MAP(CFillPropPage, CPropertyPage)
    ON_CBN_SELCHANGE(IDC_FILL_PATTERN, OnChange)
    ON_BN_CLICKED(IDC_FILL_OPAQUE, OnChange)
    ON_EN_CHANGE(IDC_FILL_SCALE, OnChange)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CFillPropPage::CFillPropPage()
    : CPropertyPage(IDD_FILL_PAGE), m_fill(), m_mask(0), m_pPatterns(NULL), m_pStyles(NULL), m_outline(), m_start(),
      m_bLoading(FALSE)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void CFillPropPage::Setup(CFillPatternTable* patterns, const FILLBUNDLE& fill, CLineStyleTable* styles,
                          const LINEBUNDLE& outline)
{
    m_pPatterns = patterns;
    m_fill = m_start = fill;
    // Styles and outline are not edited on this page; they are kept only to be handed to the
    // sample hook.
    m_pStyles = styles;
    m_outline = outline;
    m_mask = 0;
}

BOOL CFillPropPage::OnInitDialog()
{
    m_bLoading = TRUE;
    m_foreground.SubclassDlgItem(IDC_FILL_FOREGROUND, this);
    m_foreground.Initialize(m_fill.fgColor, 0);
    m_background.SubclassDlgItem(IDC_FILL_BACKGROUND, this);
    m_background.Initialize(m_fill.bgColor, 0);
    // Built-in values run downwards from ZVC_FP_NONE, away from the table's entries, whose values
    // are their indices from 0 up.
    FillCombo(this, IDC_FILL_PATTERN, kPatternNames, 8, ZVC_FP_NONE, -1);
    if (m_pPatterns) {
        HWND combo = ::GetDlgItem(m_hWnd, IDC_FILL_PATTERN);
        for (int i = 0; i < m_pPatterns->GetCount(0); i++) {
            char name[ZVC_MAX_PATTERN_NAME + 1];
            if (!m_pPatterns->GetName(i, name, sizeof name))
                continue;
            int item = (int)::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name);
            if (item >= 0)
                ::SendMessageA(combo, CB_SETITEMDATA, item, i);
        }
    }
    // Comes after both fills, so that a table pattern can be found as well as a built-in one.
    SelectComboValue(this, IDC_FILL_PATTERN, m_fill.pattern);
    CheckDlgButton(IDC_FILL_OPAQUE, m_fill.mode == ZVC_BK_OPAQUE ? BST_CHECKED : BST_UNCHECKED);
    BOOL result = CPropertyPage::OnInitDialog();
    // Held until now because the base class fills the scale edit through DoDataExchange, and that
    // sends EN_CHANGE.
    m_bLoading = FALSE;
    return result;
}

void CFillPropPage::DoDataExchange(CDataExchange* pDX)
{
    double scale = m_fill.scale;
    s_hooks.exchangeNumber(pDX, IDC_FILL_SCALE, scale, kMinScale, kMaxScale);
    m_fill.scale = (float)scale;
    // Reached when saving only if the scale was accepted, so a refused scale leaves the other
    // fields as they were.
    if (pDX->m_bSaveAndValidate)
        ReadQuietly();
}

// The scale is missing here because only DoDataExchange reads and checks it.
void CFillPropPage::ReadQuietly()
{
    m_fill.fgColor = m_foreground.GetColor();
    m_fill.bgColor = m_background.GetColor();
    m_fill.pattern = (int16_t)SelectedComboValue(this, IDC_FILL_PATTERN, m_fill.pattern);
    m_fill.mode = IsDlgButtonChecked(IDC_FILL_OPAQUE) == BST_CHECKED ? ZVC_BK_OPAQUE : ZVC_BK_TRANSPARENT;
}

void CFillPropPage::OnOK()
{
    m_mask = 0;
    if (m_fill.fgColor != m_start.fgColor)
        m_mask |= ZVC_FM_FGCOLOR;
    if (m_fill.bgColor != m_start.bgColor)
        m_mask |= ZVC_FM_BGCOLOR;
    if (m_fill.mode != m_start.mode)
        m_mask |= ZVC_FM_MODE;
    if (m_fill.pattern != m_start.pattern)
        m_mask |= ZVC_FM_PATTERN;
    // An exact comparison of floats: the smallest difference after the trip through the edit
    // counts as a change.
    if (m_fill.scale != m_start.scale)
        m_mask |= ZVC_FM_SCALE;
}

BOOL CFillPropPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = (const NMHDR*)lParam;
    if ((header->idFrom == IDC_FILL_FOREGROUND || header->idFrom == IDC_FILL_BACKGROUND) &&
        header->code == CBN_COLOR_PICKED) {
        // Both buttons can share this branch, since OnChange reads both colours again.
        OnChange();
        *pResult = 0;
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

void CFillPropPage::OnChange()
{
    if (m_bLoading)
        return;
    ReadQuietly();
    SetModified(TRUE);
    CWnd* sample = GetDlgItem(IDC_FILL_SAMPLE);
    if (sample)
        sample->Invalidate();
}

LRESULT CFillPropPage::OnDrawItem(WPARAM, LPARAM lParam)
{
    DRAWITEMSTRUCT* item = (DRAWITEMSTRUCT*)lParam;
    if (item->CtlID != IDC_FILL_SAMPLE)
        return FALSE;
    // The outline is the copy made in Setup, so changes made on the line page do not show in this
    // sample.
    s_hooks.drawFillSample(item, &m_outline, m_pStyles, &m_fill, m_pPatterns);
    return TRUE;
}

// The sheet.

CLineFillDlg::CLineFillDlg(const char* caption, CLineStyleTable* styles, const LINEBUNDLE& line,
                           const LINEENDSTYLE* ends, CFillPatternTable* patterns, const FILLBUNDLE* fill,
                           CWnd* parent)
    : CPropertySheet(caption, parent)
{
    m_nIDHelp = IDD_LINE_FILL;
    // Without an Apply button the edits are taken over only by OK; the caller then reads the
    // bundles and masks from the two page members.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    // Each page is set up before it is added. A page the user never opens gets no window and no
    // OnOK, so its mask stays at the 0 that Setup gave it.
    m_linePage.Setup(styles, line, ends);
    AddPage(&m_linePage);
    if (fill) {
        m_fillPage.Setup(patterns, *fill, styles, line);
        AddPage(&m_fillPage);
    }
}

}  // namespace zvc
