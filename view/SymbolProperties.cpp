// The symbol picker and the Symbol Properties dialog and page.
#include "SymbolProperties.h"
#include "GdcVariants.h"
#include "core/services/error.h"
#include "libs/RuZodOdi3/FontTable.h"
#include "ui/dlgutil.h"
#include "core/objects/point.h"
#include <algorithm>
#include <cstdio>

namespace {

// Lets the user edit a symbol's font, glyph, size and colours in a dialog or on a property page,
// both built around one CSymbolForm. The host opens the form in OnInitDialog, passes it commands,
// colour notifications and data exchange, and calls CommitFont before closing. Until CommitFont
// the chosen font exists just as the combo box selection, while glyph and colours go into the
// form's symbol at once. A mask collects which parts were changed; EditSymbolSpec returns it with
// the edited symbol.
const int kGlyphCount = 224;
const int kMaxSize = 4000;   // thousandths of an inch
const char kDefaultSymbols[] = "Default Symbols";

// Faces starting with '@' are the vertical-writing variants and are left out. A face is reported
// once for each character set it supports, hence the search for duplicates. Returning 1 continues
// the enumeration.
int CALLBACK CollectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM param)
{
    auto* names = (std::vector<std::string>*)param;
    if (font->lfFaceName[0] != '@' &&
        std::find(names->begin(), names->end(), font->lfFaceName) == names->end())
        names->push_back(font->lfFaceName);
    return 1;
}

std::vector<std::string> InstalledFaces()
{
    std::vector<std::string> names;
    HDC dc = GetDC(NULL);
    LOGFONTA query = {};
    // With this character set and an empty face name, the fonts of all character sets are
    // enumerated.
    query.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(dc, &query, CollectFace, (LPARAM)&names, 0);
    ReleaseDC(NULL, dc);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Picker.

CSymbolPickerWnd::CSymbolPickerWnd()
    : m_pParent(NULL), m_labelId(0), m_font(-1), m_fill(RGB(0, 0, 0)), m_line(RGB(0, 0, 0))
{
}

// Font -1 means the built-in symbols. Selections up to 255 are accepted, but there are 224 cells,
// so 240 ends up on cell 223; anything outside 0 to 255 throws.
void CSymbolPickerWnd::Init(CWnd* parent, int rows, int columns, int labelId, int font, const char* face,
                            int selection, UINT flags)
{
    if (rows < 1 || columns < 1 || font < -1 || selection < 0 || selection > 255)
        THROW_ERROR(5000);
    m_pParent = parent;
    m_labelId = labelId;
    Initialize(rows, columns, kGlyphCount, flags & ~2u);
    SetSymbolFont(font, face);
    SetCurSel(std::min(selection, kGlyphCount - 1));
    // Called directly so that the number label is right from the start; it needs the parent and
    // label id stored above.
    OnSelChange(GetCurSel());
}

void CSymbolPickerWnd::SetSymbolFont(int font, const char* face)
{
    m_font = font;
    m_face = face ? face : "";
    // The font may be set before the window exists; there is nothing to repaint then.
    if (m_hWnd)
        Invalidate();
}

void CSymbolPickerWnd::SetColors(COLORREF fill, COLORREF line)
{
    m_fill = fill;
    m_line = line;
    if (m_hWnd)
        Invalidate();
}

void CSymbolPickerWnd::DrawCell(HDC dc, int cell, const RECT* rect, UINT state)
{
    RECT r = *rect;
    FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
    // A selected cell gets a black frame two pixels wide, and the focus rectangle goes inside it.
    // Each step shrinks r, so what is left is the room for the symbol.
    if (state & zvc::TCS_SELECTED) {
        FrameRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
        InflateRect(&r, -1, -1);
        FrameRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
        InflateRect(&r, -1, -1);
        if (state & zvc::TCS_FOCUSED)
            DrawFocusRect(dc, &r);
    } else {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        InflateRect(&r, -1, -1);
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    CHdcGDC gdc(dc, 1, 0, 0);
    gdc.SetMarkerFace(m_font >= 0 ? m_face.c_str() : "");
    gdc.SetMarkerCode(SymbolMarkerCode(m_font, cell));
    // Uses the shorter side of the remaining room, less 2 and at least 1. A selected cell 30
    // pixels square is 26 inside its frame, which gives a size of 24.
    gdc.SetMarkerSize(std::max(1, (int)std::min(r.right - r.left, r.bottom - r.top) - 2));
    gdc.SetMarkerColor(m_fill);
    gdc.SetMarkerLineColor(m_line);
    // Taken from the whole cell and divided by 2.0 to keep half pixels: a cell from 0 to 25 has
    // its centre at 12.5.
    tagGPOINT centre;
    centre.x = (rect->left + rect->right) / 2.0;
    centre.y = (rect->top + rect->bottom) / 2.0;
    gdc.PolyMarker(&centre, 1);
}

// The number shown is the cell index, so the first symbol is 0. Label id 0 means there is no label
// to update.
void CSymbolPickerWnd::OnSelChange(int cell)
{
    if (m_labelId && m_pParent) {
        char text[32];
        snprintf(text, sizeof text, "Number %d", cell);
        m_pParent->SetDlgItemText(m_labelId, text);
    }
}

// The shared form.

CSymbolForm::CSymbolForm(const SymbolSpec& symbol, zvc::CFontTable* fonts, BOOL showSize)
    : m_symbol(symbol), m_mask(0), m_bShowSize(showSize), m_bShowColors(TRUE), m_pFonts(fonts), m_bOpen(FALSE)
{
}

// Replaces the symbol and forgets earlier changes, but does not touch the controls; Open is what
// brings the symbol into them.
void CSymbolForm::Reset(const SymbolSpec& symbol, zvc::CFontTable* fonts, BOOL showSize)
{
    m_symbol = symbol;
    m_pFonts = fonts;
    m_bShowSize = showSize;
    m_mask = 0;
}

void CSymbolForm::Open(CWnd* host)
{
    HWND combo = ::GetDlgItem(host->m_hWnd, IDC_SYMBOL_SET);
    // The item data of the combo box are indices into this vector, so its order must not change
    // once the box is filled.
    m_installed = InstalledFaces();
    for (size_t i = 0; i < m_installed.size(); i++) {
        int item = (int)::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)m_installed[i].c_str());
        // A negative result is an error of the combo box; filling stops there with the faces added
        // so far.
        if (item < 0)
            break;
        ::SendMessageA(combo, CB_SETITEMDATA, item, (LPARAM)i);
    }
    // The built-in set carries -1 as its data, the same value that stands for it in the symbol's
    // font field.
    int builtIn = (int)::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)kDefaultSymbols);
    ::SendMessageA(combo, CB_SETITEMDATA, builtIn, (LPARAM)-1);
    // CB_ADDSTRING sorts: find the entries again by their data.
    zvc::FONTITEM face;
    // The symbol's font is an index into the font table, while the combo box knows faces by name,
    // so the name is fetched for the comparison.
    const BOOL hasFace = m_symbol.font >= 0 && m_pFonts && m_pFonts->Get(m_symbol.font, face);
    // Stays -1 when no entry matches, for instance when the face is not installed; the first entry
    // is then chosen.
    int selection = -1;
    const int count = (int)::SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count && selection < 0; i++) {
        int data = (int)::SendMessageA(combo, CB_GETITEMDATA, i, 0);
        // For a built-in symbol just the entry with -1 matches. Otherwise data >= 0 must be tested
        // before it is used as an index; names are compared without regard to case.
        if (m_symbol.font < 0 ? data == -1 : hasFace && data >= 0 && lstrcmpiA(m_installed[data].c_str(), face.face) == 0)
            selection = i;
    }
    ::SendMessageA(combo, CB_SETCURSEL, selection < 0 ? 0 : selection, 0);

    m_fillButton.SubclassDlgItem(IDC_SYMBOL_FILL, host);
    m_fillButton.Initialize(m_symbol.fill, 0);
    m_lineButton.SubclassDlgItem(IDC_SYMBOL_LINE, host);
    m_lineButton.Initialize(m_symbol.line, 0);
    m_picker.SubclassDlgItem(IDC_SYMBOL_PICKER, host);
    const int font = SelectedFont(host);
    // The number is limited to 0 to 255 because Init throws for anything outside that range.
    m_picker.Init(host, 4, 5, IDC_SYMBOL_NUMBER, font < 0 ? -1 : font, font < 0 ? "" : m_installed[font].c_str(),
                  std::max(0, std::min((int)m_symbol.number, 255)), 0);
    m_picker.SetColors(m_symbol.fill, m_symbol.line);
    // The controls are hidden by a range of ids, so label, edit and spin must keep neighbouring
    // ids with no other control between them.
    if (!m_bShowSize)
        ShowDlgItemRange(host->m_hWnd, IDC_SYMBOL_SIZE_LABEL, IDC_SYMBOL_SIZE_SPIN, SW_HIDE);
    if (!m_bShowColors)
        ShowDlgItemRange(host->m_hWnd, IDC_SYMBOL_FILL_LABEL, IDC_SYMBOL_LINE, SW_HIDE);
    m_mask = 0;
    // Set last, so the notifications raised while the controls are filled are ignored by
    // OnCommand.
    m_bOpen = TRUE;
}

// Gives the index into m_installed, or -1 both for the built-in set and for no selection at all.
int CSymbolForm::SelectedFont(CWnd* host) const
{
    HWND combo = ::GetDlgItem(host->m_hWnd, IDC_SYMBOL_SET);
    int item = (int)::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return item < 0 ? -1 : (int)::SendMessageA(combo, CB_GETITEMDATA, item, 0);
}

void CSymbolForm::Exchange(CDataExchange* pDX)
{
    // With the size hidden its controls are not exchanged, and the symbol keeps the size it came
    // with.
    if (!m_bShowSize)
        return;
    zvc::DDX_SpinPageUnits(pDX, IDC_SYMBOL_SIZE_SPIN, m_sizeSpin, 0.01, 4.0, 0.01, 2, zvc::WRAP_STOP);
    // Adding 0.5 before the cut rounds to whole thousandths of an inch: 125.4 gives 125 and 125.5
    // gives 126.
    int size = (int)(m_symbol.size + 0.5);
    DDX_PageLength(pDX, IDC_SYMBOL_SIZE, size, 2);
    if (pDX->m_bSaveAndValidate) {
        // The range is checked before the size is stored; 4.00 inches is the upper limit of 4000.
        DDV_PageLengthRange(pDX, size, VALIDATE_RANGE, 0, kMaxSize);
        m_symbol.size = size;
    }
}

// TRUE tells the host that the command is dealt with and must not go on to its base class.
BOOL CSymbolForm::OnCommand(CWnd* host, int id, int code)
{
    if (!m_bOpen)
        return FALSE;
    if (id == IDC_SYMBOL_SET && code == CBN_SELCHANGE) {
        m_mask |= SYM_CHANGED_FONT;
        const int font = SelectedFont(host);
        // The picker shows the new face at once, but the symbol's font field waits for CommitFont,
        // so browsing through faces adds none to the font table.
        m_picker.SetSymbolFont(font, font < 0 ? "" : m_installed[font].c_str());
        return TRUE;
    }
    if (id == IDC_SYMBOL_SIZE && code == EN_CHANGE) {
        m_mask |= SYM_CHANGED_SIZE;
        return TRUE;
    }
    if (id == IDC_SYMBOL_PICKER && code == zvc::TBLN_SELCHANGE) {
        m_symbol.number = (int16_t)m_picker.GetCurSel();
        m_mask |= SYM_CHANGED_INDEX;
        return TRUE;
    }
    if (id == IDC_SYMBOL_PICKER && code == zvc::TBLN_DBLCLK) {
        // Posted rather than sent, so the picker finishes its notification before the host handles
        // it. Its lParam of 0 takes it past the form to the host's own command handling.
        host->PostMessage(WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    return FALSE;
}

// FALSE for an id that is neither colour button, so the host passes the notification on.
BOOL CSymbolForm::OnColorPicked(int id)
{
    if (id == IDC_SYMBOL_FILL) {
        m_symbol.fill = m_fillButton.GetColor();
        m_mask |= SYM_CHANGED_FILL;
    } else if (id == IDC_SYMBOL_LINE) {
        m_symbol.line = m_lineButton.GetColor();
        m_mask |= SYM_CHANGED_LINE;
    } else {
        return FALSE;
    }
    m_picker.SetColors(m_symbol.fill, m_symbol.line);
    return TRUE;
}

// Turns the chosen face into an index of the font table. Without a table an installed face becomes
// 0; the built-in set is -1 in either case.
BOOL CSymbolForm::CommitFont(CWnd* host)
{
    const int font = SelectedFont(host);
    if (font < 0) {
        m_symbol.font = -1;
        return TRUE;
    }
    if (!m_pFonts) {
        m_symbol.font = 0;
        return TRUE;
    }
    const int index = m_pFonts->AddFace(m_installed[font].c_str());
    // When the table does not take the face, the symbol keeps its old font index and the host is
    // told to stay open.
    if (index < 0)
        return FALSE;
    m_symbol.font = (int16_t)index;
    return TRUE;
}

// Dialog.

CSymbolPropDlg::CSymbolPropDlg(const SymbolSpec& symbol, zvc::CFontTable* fonts, BOOL showSize, CWnd* parent)
    : CDialog(IDD_SYMBOL_PROPERTIES, parent), m_form(symbol, fonts, showSize)
{
}

BOOL CSymbolPropDlg::OnInitDialog()
{
    m_form.Open(this);
    BOOL result = CDialog::OnInitDialog();
    // The form is already open when the base class writes the size into its edit box, and the
    // EN_CHANGE from that sets the size bit. Clearing the mask here leaves just the user's own
    // changes to be counted.
    m_form.m_mask = 0;
    return result;
}

void CSymbolPropDlg::DoDataExchange(CDataExchange* pDX)
{
    m_form.Exchange(pDX);
}

void CSymbolPropDlg::OnOK()
{
    // The font comes first because the base class closes the dialog; a refused face returns here
    // and keeps it open.
    if (!m_form.CommitFont(this))
        return;
    CDialog::OnOK();
}

BOOL CSymbolPropDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Commands from controls carry the window handle in lParam. Those without one, such as the
    // IDOK posted on a double click, go straight to the base class.
    if (lParam && m_form.OnCommand(this, LOWORD(wParam), HIWORD(wParam)))
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CSymbolPropDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = (const NMHDR*)lParam;
    if (header->code == zvc::CBN_COLOR_PICKED && m_form.OnColorPicked((int)header->idFrom)) {
        *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

// Page.

CQNMarkerPropPage::CQNMarkerPropPage(UINT templateId)
    : CPropertyPage(templateId == (UINT)-1 ? IDD_SYMBOL_PAGE : templateId), m_form(SymbolSpec(), NULL, TRUE)
{
    // Takes away the flag that would enable the sheet's Help button for this page.
    m_psp.dwFlags &= ~PSP_HASHELP;
}

// Has to be called before the page is created, because Open reads the symbol and the font table to
// fill the controls.
void CQNMarkerPropPage::Setup(zvc::CFontTable* fonts, const SymbolSpec& symbol)
{
    m_form.Reset(symbol, fonts, TRUE);
}

BOOL CQNMarkerPropPage::OnInitDialog()
{
    m_form.Open(this);
    BOOL result = CPropertyPage::OnInitDialog();
    // Cleared for the same reason as in the dialog: the initial data exchange itself raises a size
    // change.
    m_form.m_mask = 0;
    return result;
}

void CQNMarkerPropPage::DoDataExchange(CDataExchange* pDX)
{
    m_form.Exchange(pDX);
}

BOOL CQNMarkerPropPage::OnKillActive()
{
    // The base class exchanges and validates the data first, and the font is committed if that
    // succeeded. FALSE keeps this page active.
    return CPropertyPage::OnKillActive() && m_form.CommitFont(this);
}

// There is no result to return, so a refused face can stop the user in OnKillActive but not here.
void CQNMarkerPropPage::OnOK()
{
    m_form.CommitFont(this);
}

BOOL CQNMarkerPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (lParam && m_form.OnCommand(this, LOWORD(wParam), HIWORD(wParam))) {
        // Every command the form handles enables Apply, the double click on a symbol included.
        SetModified(TRUE);
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CQNMarkerPropPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = (const NMHDR*)lParam;
    if (header->code == zvc::CBN_COLOR_PICKED && m_form.OnColorPicked((int)header->idFrom)) {
        SetModified(TRUE);
        *pResult = 0;
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

// The dialog edits a copy, so Cancel leaves the caller's symbol untouched. Zero is also returned
// for OK without changes, but the symbol is written back then, with a shown size rounded to whole
// thousandths.
UINT EditSymbolSpec(SymbolSpec* symbol, zvc::CFontTable* fonts, BOOL showSize)
{
    CSymbolPropDlg dlg(*symbol, fonts, showSize);
    if (dlg.DoModal() != IDOK)
        return 0;
    *symbol = dlg.m_form.m_symbol;
    return dlg.m_form.m_mask;
}
