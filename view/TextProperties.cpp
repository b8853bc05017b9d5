// The Text Properties dialog and page.
#include "TextProperties.h"
#include "GdcVariants.h"
#include "libs/RuZodOdi3/FontTable.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "ui/dlgutil.h"
#include <algorithm>

namespace {

// The order is the file format of the combo boxes: an entry's index is the value held in attribute
// bits 0-1, and ReadControls writes the selected index straight back. Reordering the names would
// change what stored fonts mean.
const char* kHorizontal[] = {"Left", "Center", "Right"};
// Same rule for attribute bits 2-3; all four values have a name, so no clamping is needed here.
const char* kVertical[] = {"Top", "Baseline", "Bottom", "VCenter"};
const char kSampleText[] = "Some sample text";
const double kMinPoints = 1.0, kMaxPoints = 1000.0;

// Ties a check box to its bit in the attribute word and to its bit in the change mask. The two
// differ, bold being 0x10 in the word and 0x4 in the mask, so they must not be interchanged.
struct StyleCheck {
    int id;
    UINT bit;
    UINT mask;
} const kStyleChecks[] = {
    {IDC_TEXT_BOLD, 0x10, FONT_CHANGED_BOLD},
    {IDC_TEXT_ITALIC, 0x20, FONT_CHANGED_ITALIC},
    {IDC_TEXT_STRIKE, 0x40, FONT_CHANGED_STRIKE},
    {IDC_TEXT_UNDERLINE, 0x80, FONT_CHANGED_UNDERLINE},
};

// Called once per font and character set, so the same face can arrive repeatedly and is kept once.
// Names starting with '@' are the vertical-writing variants and are left out.
int CALLBACK CollectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM param)
{
    auto* names = (std::vector<std::string>*)param;
    if (font->lfFaceName[0] != '@' && std::find(names->begin(), names->end(), font->lfFaceName) == names->end())
        names->push_back(font->lfFaceName);
    // Zero would end the enumeration early.
    return 1;
}

} // namespace

// Gathers the attribute bits the mask selects, then merges them in one step. With HALIGN and BOLD
// the bits are 0x13, so a dst word of 0x25 and a src word of 0x12 give 0x24 | 0x12 = 0x36:
// alignment and bold come from src, italic and vertical alignment stay.
void CopyFontBundleFields(FONTBUNDLE* dst, UINT mask, const FONTBUNDLE* src)
{
    UINT bits = 0;
    if (mask & FONT_CHANGED_HALIGN)
        bits |= 0x3;
    if (mask & FONT_CHANGED_VALIGN)
        bits |= 0xC;
    for (const StyleCheck& check : kStyleChecks)
        if (mask & check.mask)
            bits |= check.bit;
    // The four background bits travel together as one switch; the background colour has a mask bit
    // of its own.
    if (mask & FONT_CHANGED_BACKGROUND_ON)
        bits |= FONT_BACKGROUND_BITS;
    dst->attrib = (uint16_t)((dst->attrib & ~bits) | (src->attrib & bits));
    if (mask & FONT_CHANGED_FACE)
        dst->face = src->face;
    if (mask & FONT_CHANGED_HEIGHT)
        dst->height = src->height;
    if (mask & FONT_CHANGED_COLOR)
        dst->color = src->color;
    if (mask & FONT_CHANGED_BACKGROUND)
        dst->bgColor = src->bgColor;
}

CTextForm::CTextForm()
    : m_font(), m_mask(0), m_pFonts(NULL), m_start(), m_bText(FALSE), m_bOpen(FALSE), m_points(0)
{
}

// Must run before Open and Exchange, which read these members. m_start keeps the untouched values
// that Commit later compares against.
void CTextForm::Reset(const FONTBUNDLE& font, zvc::CFontTable* fonts, const CString* text)
{
    m_font = m_start = font;
    m_pFonts = fonts;
    m_bText = text != NULL;
    m_text = text ? *text : CString();
    m_points = font.height;
    m_mask = 0;
}

// Fills the controls from m_font. It runs before the base class OnInitDialog, whose
// UpdateData(FALSE) then calls Exchange for the size, its spin control and the text.
void CTextForm::Open(CWnd* host)
{
    HWND dialog = host->m_hWnd;
    HDC dc = GetDC(NULL);
    LOGFONTA query = {};
    query.lfCharSet = DEFAULT_CHARSET;
    m_faces.clear();
    EnumFontFamiliesExA(dc, &query, CollectFace, (LPARAM)&m_faces, 0);
    ReleaseDC(NULL, dc);
    zvc::FONTITEM current;
    const BOOL hasFace = m_pFonts && m_pFonts->Get(m_font.face, current);
    // A face the record names but the system lacks is still listed, so that opening and closing
    // the dialog does not silently switch to another font.
    if (hasFace && std::find(m_faces.begin(), m_faces.end(), current.face) == m_faces.end())
        m_faces.push_back(current.face);
    std::sort(m_faces.begin(), m_faces.end());
    HWND combo = ::GetDlgItem(dialog, IDC_TEXT_FACE);
    for (const std::string& face : m_faces)
        ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)face.c_str());
    // Falls back to the first entry when the record's face is unknown to the table or not found in
    // the list.
    int selection = hasFace ? (int)::SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)current.face) : 0;
    ::SendMessageA(combo, CB_SETCURSEL, selection < 0 ? 0 : selection, 0);
    // Two bits can hold 3 but there are only three names, so 3 is shown as Right.
    FillComboBox(::GetDlgItem(dialog, IDC_TEXT_HALIGN), kHorizontal, 3, std::min(m_font.attrib & 0x3, 2));
    FillComboBox(::GetDlgItem(dialog, IDC_TEXT_VALIGN), kVertical, 4, (m_font.attrib >> 2) & 0x3);
    for (const StyleCheck& check : kStyleChecks)
        ::CheckDlgButton(dialog, check.id, (m_font.attrib & check.bit) ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(dialog, IDC_TEXT_BACKGROUND_ON, (m_font.attrib & FONT_BACKGROUND_BITS) ? BST_CHECKED : BST_UNCHECKED);
    m_colorButton.SubclassDlgItem(IDC_TEXT_COLOR, host);
    m_colorButton.Initialize(m_font.color, 0);
    m_backgroundButton.SubclassDlgItem(IDC_TEXT_BACKGROUND, host);
    m_backgroundButton.Initialize(m_font.bgColor, 0);
    if (!m_bText)
        ShowDlgItemRange(dialog, IDC_TEXT_TEXT, IDC_TEXT_TEXT, SW_HIDE);
    // Set last, so that notifications sent while the controls are being filled are ignored by
    // OnCommand.
    m_bOpen = TRUE;
}

void CTextForm::Exchange(CDataExchange* pDX)
{
    zvc::DDX_SpinPageUnits(pDX, IDC_TEXT_POINTS_SPIN, m_pointsSpin, kMinPoints, kMaxPoints, 1.0, 1, zvc::WRAP_STOP);
    DDX_Double(pDX, IDC_TEXT_POINTS, m_points);
    // The range is checked only when saving. A failed check throws out of the exchange and
    // UpdateData returns FALSE, but m_points has already taken the typed value.
    if (pDX->m_bSaveAndValidate)
        DDV_DoubleRange(pDX, m_points, VALIDATE_RANGE, kMinPoints, kMaxPoints);
    if (m_bText)
        DDX_Text(pDX, IDC_TEXT_TEXT, m_text);
}

// Rebuilds the low byte of the attribute word from the controls and keeps the high byte, where
// OnCommand maintains the background bits. Center, Bottom and bold give 0x1 | 0x8 | 0x10 = 0x19.
void CTextForm::ReadControls(CWnd* host)
{
    HWND dialog = host->m_hWnd;
    UINT attrib = m_font.attrib & ~0xFFu;
    int h = (int)::SendDlgItemMessageA(dialog, IDC_TEXT_HALIGN, CB_GETCURSEL, 0, 0);
    int v = (int)::SendDlgItemMessageA(dialog, IDC_TEXT_VALIGN, CB_GETCURSEL, 0, 0);
    // An empty selection is reported as -1; taking it as 0 keeps it from setting every bit of the
    // word.
    attrib |= (UINT)std::max(h, 0) | ((UINT)std::max(v, 0) << 2);
    for (const StyleCheck& check : kStyleChecks)
        if (::IsDlgButtonChecked(dialog, check.id) == BST_CHECKED)
            attrib |= check.bit;
    m_font.attrib = (uint16_t)attrib;
    m_font.color = m_colorButton.GetColor();
}

// Brings m_font up to date for the sample. FALSE means the notification is not one of the form's,
// and the caller passes it to its base class.
BOOL CTextForm::OnCommand(CWnd* host, int id, int code)
{
    if (!m_bOpen)
        return FALSE;
    // Sets or clears all four background bits at once, although Open shows the box as checked when
    // any of them is set. The change is recorded at the click, not by comparison in Commit.
    if (id == IDC_TEXT_BACKGROUND_ON && code == BN_CLICKED) {
        if (::IsDlgButtonChecked(host->m_hWnd, id) == BST_CHECKED)
            m_font.attrib |= FONT_BACKGROUND_BITS;
        else
            m_font.attrib &= ~FONT_BACKGROUND_BITS;
        m_mask |= FONT_CHANGED_BACKGROUND_ON;
    } else if ((id >= IDC_TEXT_BOLD && id <= IDC_TEXT_UNDERLINE && code == BN_CLICKED) ||
               ((id == IDC_TEXT_HALIGN || id == IDC_TEXT_VALIGN || id == IDC_TEXT_FACE) && code == CBN_SELCHANGE)) {
        // The style range test before this relies on the ids from bold to underline being
        // consecutive.
        ReadControls(host);
    } else if (id != IDC_TEXT_POINTS || code != EN_CHANGE) {
        // A size edit gets past this test and only repaints; its value reaches m_points through
        // Exchange.
        return FALSE;
    }
    host->GetDlgItem(IDC_TEXT_SAMPLE)->Invalidate();
    return TRUE;
}

// Only the background colour is marked in the mask here; a changed text colour is found by
// Commit's comparison with m_start.
BOOL CTextForm::OnColorPicked(CWnd* host, int id)
{
    if (id == IDC_TEXT_BACKGROUND) {
        m_font.bgColor = m_backgroundButton.GetColor();
        m_mask |= FONT_CHANGED_BACKGROUND;
    } else if (id == IDC_TEXT_COLOR) {
        m_font.color = m_colorButton.GetColor();
    } else {
        return FALSE;
    }
    host->GetDlgItem(IDC_TEXT_SAMPLE)->Invalidate();
    return TRUE;
}

// Paints the sample from m_font and the face selected in the combo box, which enters the font
// table only at Commit. Chosen size and alignment are not shown: the text is fitted to the
// control's height and starts at its top left corner.
void CTextForm::DrawSample(CWnd* host, DRAWITEMSTRUCT* item)
{
    RECT r;
    ::GetClientRect(item->hwndItem, &r);
    FillRect(item->hDC, &r, GetSysColorBrush(COLOR_WINDOW));
    HWND combo = ::GetDlgItem(host->m_hWnd, IDC_TEXT_FACE);
    char face[LF_FACESIZE] = "";
    int selection = (int)::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (selection >= 0)
        ::SendMessageA(combo, CB_GETLBTEXT, selection, (LPARAM)face);
    CHdcGDC gdc(item->hDC, 1, 0, 0);
    tagGRECT clip = {(double)r.left, (double)r.top, (double)r.right, (double)r.bottom};
    gdc.SetClipRect(&clip);
    gdc.SetTextFace(face);
    gdc.SetTextAttributes(zvc::FontStyleWord(m_font.attrib, 0));
    gdc.SetTextAlignment(zvc::FontAlignment(0));
    gdc.SetTextColor(m_font.color);
    const double h = r.bottom - r.top;
    gdc.SetTextHeight(h);
    tagGPOINT size = {0, 0};
    // The measured height need not equal the requested one, so the request is scaled by their
    // ratio: in a control 40 high, text measuring 50 is asked for again at 40 * 40 / 50 = 32. The
    // test on size.y avoids dividing by zero.
    if (gdc.GetTextExtent(kSampleText, size) && size.y > 0)
        gdc.SetTextHeight(h * h / size.y);
    if (m_font.attrib & FONT_BACKGROUND_BITS) {
        // Measured again because the height was changed above; adding 0.999 before truncation
        // rounds a partial pixel up.
        gdc.GetTextExtent(kSampleText, size);
        RECT box = {r.left, r.top, r.left + (LONG)(size.x + 0.999), r.top + (LONG)(size.y + 0.999)};
        // The high byte of a COLORREF selects palette forms, so it is cleared to leave a plain RGB
        // colour.
        HBRUSH brush = CreateSolidBrush(m_font.bgColor & 0x00FFFFFF);
        FillRect(item->hDC, &box, brush);
        DeleteObject(brush);
    }
    tagGPOINT at = {(double)r.left, (double)r.top};
    gdc.TextOutA(at, kSampleText);
}

// Needs a successful UpdateData(TRUE) first, since the height is taken from m_points. It can run
// more than once, because the mask is worked out anew from m_start each time.
BOOL CTextForm::Commit(CWnd* host)
{
    ReadControls(host);
    HWND combo = ::GetDlgItem(host->m_hWnd, IDC_TEXT_FACE);
    int selection = (int)::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (selection >= 0 && m_pFonts) {
        char face[LF_FACESIZE] = "";
        ::SendMessageA(combo, CB_GETLBTEXT, selection, (LPARAM)face);
        int index = m_pFonts->AddFace(face);
        // Leaves before the height and mask are touched, though ReadControls has already updated
        // the attributes and text colour.
        if (index < 0)
            return FALSE;
        m_font.face = (uint16_t)index;
    }
    m_font.height = m_points;
    // Only the two background flags survive from the handlers; the others are derived below.
    UINT mask = m_mask & (FONT_CHANGED_BACKGROUND | FONT_CHANGED_BACKGROUND_ON);
    // A set bit marks a difference: 0x01 at the start and 0x12 now give 0x13, which reports
    // horizontal alignment and bold.
    const UINT diff = m_font.attrib ^ m_start.attrib;
    if (diff & 0x3)
        mask |= FONT_CHANGED_HALIGN;
    if (diff & 0xC)
        mask |= FONT_CHANGED_VALIGN;
    for (const StyleCheck& check : kStyleChecks)
        if (diff & check.bit)
            mask |= check.mask;
    if (m_font.face != m_start.face)
        mask |= FONT_CHANGED_FACE;
    if (m_font.height != m_start.height)
        mask |= FONT_CHANGED_HEIGHT;
    if (m_font.color != m_start.color)
        mask |= FONT_CHANGED_COLOR;
    m_mask = mask;
    return TRUE;
}

// Dialog.

CTextPropertiesDlg::CTextPropertiesDlg(const FONTBUNDLE& font, zvc::CFontTable* fonts, const CString* text,
                                       CWnd* parent)
    : CDialog(IDD_TEXT_PROPERTIES, parent)
{
    m_form.Reset(font, fonts, text);
}

BOOL CTextPropertiesDlg::OnInitDialog()
{
    m_form.Open(this);
    return CDialog::OnInitDialog();
}

void CTextPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    m_form.Exchange(pDX);
}

void CTextPropertiesDlg::OnOK()
{
    // The order matters: UpdateData validates and stores the size that Commit then copies. Either
    // failure leaves the dialog open.
    if (!UpdateData(TRUE) || !m_form.Commit(this))
        return;
    EndDialog(IDOK);
}

BOOL CTextPropertiesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // lParam is the control's window handle; it is zero for menu and accelerator commands, which
    // go to the base class.
    if (lParam && m_form.OnCommand(this, LOWORD(wParam), HIWORD(wParam)))
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CTextPropertiesDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = (const NMHDR*)lParam;
    if (header->code == zvc::CBN_COLOR_PICKED && m_form.OnColorPicked(this, (int)header->idFrom)) {
        *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CTextPropertiesDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Draws the owner-drawn sample here, so that the control needs no window class of its own.
    if (message == WM_DRAWITEM && wParam == IDC_TEXT_SAMPLE) {
        m_form.DrawSample(this, (DRAWITEMSTRUCT*)lParam);
        *pResult = TRUE;
        return TRUE;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}

// Page.

CQNFontPropPage::CQNFontPropPage(UINT templateId)
    : CPropertyPage(templateId == (UINT)-1 ? IDD_TEXT_PAGE : templateId)
{
    // Without this flag the sheet's Help button is disabled while the page is active.
    m_psp.dwFlags &= ~PSP_HASHELP;
}

// Call before the page is first shown, as Open fills the controls from this record. The NULL text
// hides the text edit.
void CQNFontPropPage::Setup(zvc::CFontTable* fonts, const FONTBUNDLE& font)
{
    m_form.Reset(font, fonts, NULL);
}

BOOL CQNFontPropPage::OnInitDialog()
{
    m_form.Open(this);
    return CPropertyPage::OnInitDialog();
}

void CQNFontPropPage::DoDataExchange(CDataExchange* pDX)
{
    m_form.Exchange(pDX);
}

BOOL CQNFontPropPage::OnKillActive()
{
    // The base class runs UpdateData first, so m_points is valid when Commit reads it; FALSE keeps
    // the user on this page.
    return CPropertyPage::OnKillActive() && m_form.Commit(this);
}

void CQNFontPropPage::OnOK()
{
    m_form.Commit(this);
}

BOOL CQNFontPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (lParam && m_form.OnCommand(this, LOWORD(wParam), HIWORD(wParam))) {
        // Enables the sheet's Apply button.
        SetModified(TRUE);
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CQNFontPropPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = (const NMHDR*)lParam;
    if (header->code == zvc::CBN_COLOR_PICKED && m_form.OnColorPicked(this, (int)header->idFrom)) {
        SetModified(TRUE);
        *pResult = 0;
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

BOOL CQNFontPropPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM && wParam == IDC_TEXT_SAMPLE) {
        m_form.DrawSample(this, (DRAWITEMSTRUCT*)lParam);
        *pResult = TRUE;
        return TRUE;
    }
    return CPropertyPage::OnWndMsg(message, wParam, lParam, pResult);
}

// The caller's font and text stay untouched unless OK is chosen. OK without a change also returns
// 0, so the result does not tell it from Cancel.
UINT EditFontBundle(FONTBUNDLE* font, zvc::CFontTable* fonts, CString* text)
{
    CTextPropertiesDlg dlg(*font, fonts, text);
    if (dlg.DoModal() != IDOK)
        return 0;
    *font = dlg.m_form.m_font;
    if (text)
        *text = dlg.m_form.m_text;
    return dlg.m_form.m_mask;
}
