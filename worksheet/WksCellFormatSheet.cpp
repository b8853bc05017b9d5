// The "Cell Format" property sheet and its pages Number, Alignment and Background.
#include "WksCellFormatSheet.h"

#include "WksCellFormat.h"
#include "WksDialogs.h"
#include "WksErrors.h"
#include "WksHelp.h"
#include "WksStartup.h"
#include "libs/zvlibw/zvlibw.h"

#include "afxprompt.h"

#include <commctrl.h>
#include <cstdlib>
#include <cstring>

namespace {

// Edits a format record and its mixed mask on three pages and hands both back only if the user
// confirms. RunCellFormatSheet gives the pages a copy through one shared PageRecord, and PageProc
// forwards window messages to the page object kept in DWLP_USER. A page fills its controls when
// activated and reads them back when left, so the record carries the state between pages. Changing
// a control clears its mask bit; a mixed field the user leaves alone therefore stays mixed. The
// None button and the palette are subclassed so that the arrow keys lead from one to the other.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

// Has to match the number of entries in WksDefaults().colors: the buffer in the Background page is
// sized by this constant but filled by the size of that array.
const int kTableColors = 46;
const char kOldProcProperty[] = "WksCellFormatOldProc";
// The None button keeps its state in its window text, which is never shown because the page draws
// the button itself.
const char kNonePressed[] = "!", kNoneReleased[] = "_";

// The page the sheet opens on; kept for the library's lifetime.
int g_lastPage = 0;

// What the three pages share.
struct PageRecord {
    // Points to the working copy in RunCellFormatSheet, not to the caller's request, so a cancel
    // needs no undoing.
    WksCellFormatRequest* request;
    // Set while the Number page writes its controls, so that the EN_CHANGE this causes is not
    // taken for typing.
    BOOL filling = FALSE;
    // Set on PSN_APPLY; if it is still FALSE after the sheet closes, the edits are dropped.
    BOOL ok = FALSE;
    BOOL hasExtra = FALSE;
    COLORREF extra = 0;   // a colour of the selection that the palette lacks
    // Index of the page activated last, remembered in g_lastPage when the sheet is confirmed.
    int current = 0;
};

BOOL InternalError()
{
    WKS_HERE();
    return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
}

class CCellFormatPage {
public:
    // The record is held by reference and must outlive the page; both live in RunCellFormatSheet
    // while the modal sheet runs. The index has to be the page's position in the sheet, since it
    // later serves as the start page.
    CCellFormatPage(PageRecord& record, UINT templateId, int index) : m_record(record), m_template(templateId), m_index(index) {}
    virtual ~CCellFormatPage() = default;
    UINT TemplateId() const { return m_template; }
    int Index() const { return m_index; }
    PageRecord& Record() { return m_record; }

    virtual void Init(HWND) {}
    // On activation: the controls from the record.
    virtual void Fill(HWND page) = 0;
    // On leaving: the record from the controls; FALSE keeps the page.
    virtual BOOL Read(HWND page) = 0;
    // TRUE when the notification was handled.
    virtual BOOL Command(HWND page, int id, int code) = 0;
    virtual BOOL Draw(HWND, const DRAWITEMSTRUCT&) { return FALSE; }

protected:
    WksCellFormat& Format() { return m_record.request->format; }
    UINT& Mask() { return m_record.request->mask; }

private:
    PageRecord& m_record;
    UINT m_template;
    int m_index;
};

void CheckChoice(HWND page, int checked)
{
    // Checks one of the four buttons and clears the rest. Callers pass 0 to leave all four clear,
    // which is how a mixed choice is shown.
    for (int id = IDC_FORMAT_GENERAL; id < IDC_FORMAT_GENERAL + 4; id++)
        CheckDlgButton(page, id, id == checked ? BST_CHECKED : BST_UNCHECKED);
}

// The digit count as typed: an integer from 0 to 18, blanks around it allowed.
BOOL ReadDigits(HWND page, int* digits)
{
    char text[32] = "";
    GetDlgItemTextA(page, IDC_DIGITS, text, sizeof text);
    char* end = NULL;
    // strtol skips leading blanks itself; the loop below takes the trailing ones, so " 12 " reads
    // as 12.
    long value = strtol(text, &end, 10);
    while (end && *end == ' ')
        end++;
    // An end equal to the start means no number was found, as in an empty box; a remaining
    // character rejects input such as "3x". A number too large for long comes back as the largest
    // long and fails the upper limit.
    if (end == text || *end != 0 || value < 0 || value > 18) {
        WKS_HERE();
        ReportFieldError(page, IDC_DIGITS, 19024, 0.0, 18.0);
        return FALSE;
    }
    *digits = (int)value;
    return TRUE;
}

class CNumberPage : public CCellFormatPage {
public:
    using CCellFormatPage::CCellFormatPage;

    void Fill(HWND page) override
    {
        Record().filling = TRUE;
        // The four buttons have consecutive ids in the order of the number types, so the type is
        // simply an offset from the first.
        CheckChoice(page, Mask() & WKS_MIXED_TYPE ? 0 : IDC_FORMAT_GENERAL + Format().numberType);
        SendDlgItemMessageA(page, IDC_DIGITS_SPIN, UDM_SETRANGE32, 0, 18);
        // Stays empty for mixed digits, so that no value is shown that part of the selection does
        // not have.
        char text[8] = "";
        if (!(Mask() & WKS_MIXED_DIGITS))
            snprintf(text, sizeof text, "%d", Format().digits);
        SetDlgItemTextA(page, IDC_DIGITS, text);
        CheckDlgButton(page, IDC_THOUSANDS,
                       Mask() & WKS_MIXED_THOUSANDS ? BST_INDETERMINATE
                                                    : (Format().flags & WKS_FMT_THOUSANDS) ? BST_CHECKED : BST_UNCHECKED);
        EnableDigits(page);
        Record().filling = FALSE;
        // Comes last because the sample is made from what the controls now hold.
        ShowSample(page);
    }

    BOOL Read(HWND page) override
    {
        int checked = FirstCheckedButton(page, IDC_FORMAT_GENERAL, IDC_FORMAT_GENERAL + 3);
        // No checked button is normal as long as the type is mixed; otherwise one must be checked,
        // and its absence is an internal error.
        if (checked >= 0)
            Format().numberType = (uint8_t)(checked - IDC_FORMAT_GENERAL);
        else if (!(Mask() & WKS_MIXED_TYPE))
            return InternalError();
        // Mixed digits are not parsed, as their empty box would be refused.
        if (!(Mask() & WKS_MIXED_DIGITS)) {
            int digits;
            if (!ReadDigits(page, &digits))
                return FALSE;
            Format().digits = (uint8_t)digits;
        }
        if (!(Mask() & WKS_MIXED_THOUSANDS)) {
            if (IsDlgButtonChecked(page, IDC_THOUSANDS) == BST_CHECKED)
                Format().flags |= WKS_FMT_THOUSANDS;
            else
                Format().flags &= ~WKS_FMT_THOUSANDS;
        }
        return TRUE;
    }

    BOOL Command(HWND page, int id, int code) override
    {
        if (id >= IDC_FORMAT_GENERAL && id < IDC_FORMAT_GENERAL + 4 && code == BN_CLICKED) {
            CheckChoice(page, id);
            // The bit is cleared before ShowSample runs, so the sample is merged with the new
            // type.
            Mask() &= ~WKS_MIXED_TYPE;
            EnableDigits(page);
        } else if (id == IDC_DIGITS && code == EN_CHANGE) {
            // Handled without touching the mask, or filling the page would turn mixed digits into
            // edited ones.
            if (Record().filling)
                return TRUE;
            Mask() &= ~WKS_MIXED_DIGITS;
        } else if (id == IDC_THOUSANDS && code == BN_CLICKED) {
            // The box is toggled by hand. Indeterminate counts as not checked, so the first click
            // on a mixed box checks it, the next one clears it, and clicking does not bring the
            // mixed state back.
            BOOL on = IsDlgButtonChecked(page, IDC_THOUSANDS) != BST_CHECKED;
            CheckDlgButton(page, IDC_THOUSANDS, on ? BST_CHECKED : BST_UNCHECKED);
            Mask() &= ~WKS_MIXED_THOUSANDS;
        } else {
            return FALSE;
        }
        ShowSample(page);
        return TRUE;
    }

private:
    void EnableDigits(HWND page)
    {
        // The digit controls are off only while General is checked; with a mixed type, where no
        // button is checked, they stay usable.
        BOOL on = IsDlgButtonChecked(page, IDC_FORMAT_GENERAL) != BST_CHECKED;
        for (int id : { IDC_DIGITS_LABEL, IDC_DIGITS, IDC_DIGITS_SPIN })
            EnableWindow(GetDlgItem(page, id), on);
    }

    // The active cell's value in the edited format, as the engine writes it.
    void ShowSample(HWND page)
    {
        HWND sample = Record().request->sample;
        // Read brings the record up to date with the controls; without a sample sheet or with an
        // unusable entry the old sample text stays.
        if (!sample || !Read(page))
            return;
        WksCellFormat f;
        // Starts again from the untouched format in cell (0, 1), so earlier samples leave no trace
        // and fields still mixed show as the active cell has them.
        if (!Engine()->getCellFormat(sample, 0, 1, &f))
            return;
        f = MergeCellFormat(f, Format(), Mask());
        char text[100] = "";
        // If the engine refuses the format, the text stays empty and the sample is blanked.
        if (Engine()->setCellFormat(sample, 0, 0, &f))
            Engine()->formattedText(sample, 0, 0, text, sizeof text);
        SetDlgItemTextA(page, IDC_NUMBER_SAMPLE, text);
    }
};

class CAlignmentPage : public CCellFormatPage {
public:
    using CCellFormatPage::CCellFormatPage;

    void Fill(HWND page) override
    {
        // Alignment values 0 to 3 follow the order of the button ids, which this page shares with
        // the Number page.
        CheckChoice(page, Mask() & WKS_MIXED_ALIGN ? 0 : IDC_FORMAT_GENERAL + Format().align);
    }

    BOOL Read(HWND page) override
    {
        int checked = FirstCheckedButton(page, IDC_FORMAT_GENERAL, IDC_FORMAT_GENERAL + 3);
        if (checked >= 0)
            Format().align = (uint16_t)(checked - IDC_FORMAT_GENERAL);
        else if (!(Mask() & WKS_MIXED_ALIGN))
            return InternalError();
        return TRUE;
    }

    BOOL Command(HWND page, int id, int code) override
    {
        if (id < IDC_FORMAT_GENERAL || id >= IDC_FORMAT_GENERAL + 4 || code != BN_CLICKED)
            return FALSE;
        CheckChoice(page, id);
        // From here on the chosen alignment goes to all targets instead of each keeping its own.
        Mask() &= ~WKS_MIXED_ALIGN;
        return TRUE;
    }
};

BOOL IsNonePressed(HWND page)
{
    char text[4] = "";
    GetDlgItemTextA(page, IDC_NO_BACKGROUND, text, sizeof text);
    return strcmp(text, kNonePressed) == 0;
}

void SetNonePressed(HWND page, BOOL pressed)
{
    SetDlgItemTextA(page, IDC_NO_BACKGROUND, pressed ? kNonePressed : kNoneReleased);
    // The button is drawn by the page from its text, so a change of state needs a repaint.
    InvalidateRect(GetDlgItem(page, IDC_NO_BACKGROUND), NULL, TRUE);
}

LRESULT CallOldProc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    // Without a stored procedure the message still gets the default handling.
    WNDPROC old = (WNDPROC)GetPropA(window, kOldProcProperty);
    return old ? CallWindowProcA(old, window, message, wp, lp) : DefWindowProcA(window, message, wp, lp);
}

void PressNone(HWND page);

// Down or Page Down on None moves into the palette at its caret entry.
LRESULT CALLBACK NoneButtonProc(HWND button, UINT message, WPARAM wp, LPARAM lp)
{
    // Without this flag the dialog manager would use the arrow keys to move the focus and the
    // button would not see them.
    if (message == WM_GETDLGCODE)
        return CallOldProc(button, message, wp, lp) | DLGC_WANTARROWS;
    if (message == WM_KEYDOWN && (wp == VK_DOWN || wp == VK_NEXT)) {
        SetFocus(GetDlgItem(GetParent(button), IDC_PALETTE));
        return 0;
    }
    return CallOldProc(button, message, wp, lp);
}

// Up or Page Up with the caret on one of the first four entries presses None.
LRESULT CALLBACK PaletteKeysProc(HWND palette, UINT message, WPARAM wp, LPARAM lp)
{
    // Other keys, and these two on later entries, go on to the palette's own procedure.
    if (message == WM_KEYDOWN && (wp == VK_UP || wp == VK_PRIOR) && SendMessageA(palette, ZVPM_GETCARET, 0, 0) < 4) {
        HWND page = GetParent(palette);
        PressNone(page);
        SetFocus(GetDlgItem(page, IDC_NO_BACKGROUND));
        return 0;
    }
    return CallOldProc(palette, message, wp, lp);
}

void Subclass(HWND window, WNDPROC proc)
{
    // Installs the new procedure and keeps the old one as a window property, where CallOldProc and
    // Unsubclass look for it.
    SetPropA(window, kOldProcProperty, (HANDLE)SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)proc));
}

void Unsubclass(HWND window)
{
    // Removing the property also tells whether the window was subclassed; if not, nothing is
    // changed.
    if (HANDLE old = RemovePropA(window, kOldProcProperty))
        SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)old);
}

class CBackgroundPage : public CCellFormatPage {
public:
    using CCellFormatPage::CCellFormatPage;

    void Init(HWND page) override
    {
        HWND palette = GetDlgItem(page, IDC_PALETTE);
        COLORREF colors[kTableColors + 1];
        memcpy(colors, WksDefaults().colors, sizeof WksDefaults().colors);
        // Always placed in the last slot, but the count sent below includes it only when there is
        // an extra colour: 47 entries instead of 46.
        colors[kTableColors] = Record().extra;
        SendMessageA(palette, ZVPM_SETLAYOUT, 0, WKS_PALETTE_LAYOUT);
        SendMessageA(palette, ZVPM_SETCOLORS, kTableColors + (Record().hasExtra ? 1 : 0), (LPARAM)colors);
        Subclass(palette, PaletteKeysProc);
        Subclass(GetDlgItem(page, IDC_NO_BACKGROUND), NoneButtonProc);
    }

    void Fill(HWND page) override
    {
        HWND palette = GetDlgItem(page, IDC_PALETTE);
        int entry = -1;
        BOOL none = FALSE;
        if (!(Mask() & WKS_MIXED_BACKGROUND)) {
            // A background of -1 means no colour at all. A mixed background leaves both None
            // released and the palette without a selection.
            none = Format().background == -1;
            int count = (int)SendMessageA(palette, ZVPM_GETCOUNT, 0, 0);
            for (int i = 0; !none && entry < 0 && i < count; i++)
                if ((COLORREF)SendMessageA(palette, ZVPM_GETCOLOR, i, 0) == (COLORREF)Format().background)
                    entry = i;
        }
        SendMessageA(palette, ZVPM_SETCURSEL, (WPARAM)entry, 0);
        SetNonePressed(page, none);
        InvalidateRect(GetDlgItem(page, IDC_BACKGROUND_SAMPLE), NULL, TRUE);
    }

    BOOL Read(HWND page) override
    {
        HWND palette = GetDlgItem(page, IDC_PALETTE);
        int entry = (int)SendMessageA(palette, ZVPM_GETCURSEL, 0, 0);
        if (entry >= (int)SendMessageA(palette, ZVPM_GETCOUNT, 0, 0))
            return InternalError();
        // With no selection the record gets -1 even if the background is mixed; the mask bit is
        // then still set, so that value is not used for any target.
        Format().background = IsNonePressed(page) || entry < 0 ? -1 : (int32_t)SendMessageA(palette, ZVPM_GETCOLOR, entry, 0);
        return TRUE;
    }

    BOOL Command(HWND page, int id, int code) override
    {
        if (id == IDC_PALETTE && code == ZVPN_SELCHANGE) {
            // None and a palette selection exclude each other, so choosing a colour releases the
            // button.
            SetNonePressed(page, FALSE);
            Changed(page);
            return TRUE;
        }
        if (id == IDC_NO_BACKGROUND && code == BN_CLICKED) {
            PressNone(page);
            return TRUE;
        }
        return FALSE;
    }

    static void Changed(HWND page)
    {
        InvalidateRect(GetDlgItem(page, IDC_BACKGROUND_SAMPLE), NULL, TRUE);
        // Static, with the page object fetched from the window, because PressNone is also reached
        // from the palette's key handler, which knows only the window.
        CBackgroundPage* self = (CBackgroundPage*)GetWindowLongPtrA(page, DWLP_USER);
        if (self)
            self->Mask() &= ~WKS_MIXED_BACKGROUND;
    }

    BOOL Draw(HWND page, const DRAWITEMSTRUCT& d) override
    {
        if (d.CtlID == IDC_NO_BACKGROUND) {
            RECT r = d.rcItem;
            FillRect(d.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
            // The edge alone tells pressed from released; the caption is the same in both states.
            DrawEdge(d.hDC, &r, IsNonePressed(page) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
            SetBkMode(d.hDC, TRANSPARENT);
            SetTextColor(d.hDC, GetSysColor(COLOR_BTNTEXT));
            DrawTextA(d.hDC, "None", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            if (d.itemState & ODS_FOCUS) {
                InflateRect(&r, -3, -3);
                DrawFocusRect(d.hDC, &r);
            }
            return TRUE;
        }
        if (d.CtlID == IDC_BACKGROUND_SAMPLE) {
            HWND palette = GetDlgItem(page, IDC_PALETTE);
            int entry = (int)SendMessageA(palette, ZVPM_GETCURSEL, 0, 0);
            // With None pressed or nothing selected, the sample takes the dialog's face colour and
            // so looks empty.
            COLORREF color = !IsNonePressed(page) && entry >= 0 ? (COLORREF)SendMessageA(palette, ZVPM_GETCOLOR, entry, 0)
                                                                 : GetSysColor(COLOR_BTNFACE);
            HBRUSH brush = CreateSolidBrush(color);
            FillRect(d.hDC, &d.rcItem, brush);
            DeleteObject(brush);
            return TRUE;
        }
        return FALSE;
    }
};

void PressNone(HWND page)
{
    SetNonePressed(page, TRUE);
    // Taking the selection away keeps the palette from showing a colour next to a pressed None.
    SendDlgItemMessageA(page, IDC_PALETTE, ZVPM_SETCURSEL, (WPARAM)-1, 0);
    CBackgroundPage::Changed(page);
}

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wp, LPARAM lp)
{
    // NULL until WM_INITDIALOG has stored the object, which is why the later cases test it first.
    CCellFormatPage* self = (CCellFormatPage*)GetWindowLongPtrA(page, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        // At this message lParam points to the page's PROPSHEETPAGEA, whose own lParam is the
        // object set in RunCellFormatSheet.
        self = (CCellFormatPage*)((const PROPSHEETPAGEA*)lp)->lParam;
        SetWindowLongPtrA(page, DWLP_USER, (LONG_PTR)self);
        self->Init(page);
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* n = (const NMHDR*)lp;
        if (!self)
            return FALSE;
        switch (n->code) {
        case PSN_SETACTIVE:
            self->Record().current = self->Index();
            self->Fill(page);
            SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
            return TRUE;
        case PSN_KILLACTIVE:
            // A result of TRUE keeps the page active, so a refused entry stops both a change of
            // page and OK. The property sheet sends this to the active page before PSN_APPLY, so
            // applying does not have to read the controls again.
            SetWindowLongPtrA(page, DWLP_MSGRESULT, self->Read(page) ? FALSE : TRUE);
            return TRUE;
        case PSN_APPLY:
            self->Record().ok = TRUE;
            // PSN_APPLY goes to more than the visible page, so the shared index is used and not
            // the receiving page's own.
            g_lastPage = self->Record().current;
            SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_COMMAND:
        return self && self->Command(page, LOWORD(wp), HIWORD(wp));
    case WM_DRAWITEM:
        return self && self->Draw(page, *(const DRAWITEMSTRUCT*)lp);
    case WM_DESTROY:
        // The child windows still exist at this point. On the pages without these controls nothing
        // is found to restore.
        Unsubclass(GetDlgItem(page, IDC_PALETTE));
        Unsubclass(GetDlgItem(page, IDC_NO_BACKGROUND));
        return FALSE;
    case WM_HELP:
    case WM_CONTEXTMENU:
        return self && HandleDialogCancelAndHelp(page, message, wp, lp, self->TemplateId());
    default:
        return FALSE;
    }
}

// Help asked on OK, Cancel or the tabs goes to the current page.
LRESULT CALLBACK SheetProc(HWND sheet, UINT message, WPARAM wp, LPARAM lp)
{
    if (message == WM_HELP || message == WM_CONTEXTMENU) {
        if (HWND page = PropSheet_GetCurrentPageHwnd(sheet))
            return SendMessageA(page, message, wp, lp);
    }
    if (message == WM_NCDESTROY) {
        // The old procedure runs first because it is looked up through the property, which can go
        // only after this last message.
        LRESULT result = CallOldProc(sheet, message, wp, lp);
        RemovePropA(sheet, kOldProcProperty);
        return result;
    }
    return CallOldProc(sheet, message, wp, lp);
}

int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM)
{
    if (message == PSCB_INITIALIZED) {
        // Done once the sheet window exists; it is also placed relative to its owner here.
        Subclass(sheet, SheetProc);
        PositionChildWindow(sheet, GetWindow(sheet, GW_OWNER));
    }
    return 0;
}

bool InTable(COLORREF color)
{
    for (int i = 0; i < kTableColors; i++)
        if (WksDefaults().colors[i] == color)
            return true;
    return false;
}

} // namespace

BOOL RunCellFormatSheet(HWND owner, WksCellFormatRequest* request)
{
    if (!Engine() || !request)
        return FALSE;
    WksCellFormatRequest edited = *request;
    PageRecord record;
    record.request = &edited;
    // A colour outside the table gets an entry of its own. Otherwise the Background page would
    // find nothing to select and, on being left, would turn the colour into no background.
    if (!(edited.mask & WKS_MIXED_BACKGROUND) && edited.format.background != -1 &&
        !InTable((COLORREF)edited.format.background)) {
        record.hasExtra = TRUE;
        record.extra = (COLORREF)edited.format.background;
    }
    CNumberPage number(record, WKS_NUMBER_PAGE, 0);
    CAlignmentPage alignment(record, WKS_ALIGNMENT_PAGE, 1);
    CBackgroundPage background(record, WKS_BACKGROUND_PAGE, 2);
    CCellFormatPage* pages[] = { &number, &alignment, &background };
    PROPSHEETPAGEA sheets[3] = {};
    for (int i = 0; i < 3; i++) {
        sheets[i].dwSize = sizeof sheets[i];
        sheets[i].hInstance = WksLibrary().instance;
        sheets[i].pszTemplate = MAKEINTRESOURCEA(pages[i]->TemplateId());
        sheets[i].pfnDlgProc = PageProc;
        sheets[i].lParam = (LPARAM)pages[i];
    }
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    // Leaves out the Apply button, so the edits are taken over by OK alone; PSH_USECALLBACK is
    // what makes the callback below count.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK;
    header.hwndParent = owner;
    header.hInstance = WksLibrary().instance;
    header.pszCaption = "Cell Format";
    header.nPages = 3;
    // The order of the pages array gives the indexes, so the remembered page is checked against
    // its three entries.
    header.nStartPage = g_lastPage >= 0 && g_lastPage < 3 ? g_lastPage : 0;
    header.ppsp = sheets;
    header.pfnCallback = SheetCallback;
    INT_PTR result = AfxRunModalDialog(WKS_CELL_FORMAT_SHEET, [&] { return PropertySheetA(&header); });
    // A negative result means the sheet could not be run, which is reported; a cancel passes on
    // silently to the test of ok.
    if (result < 0) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_CREATE_WINDOW, "dialog");
        return FALSE;
    }
    if (!record.ok)
        return FALSE;
    // Record and mask go back together, since the mask decides which fields of the record are
    // valid for all targets.
    request->format = edited.format;
    request->mask = edited.mask;
    return TRUE;
}
