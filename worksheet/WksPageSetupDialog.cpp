// The page setup sheet and its three pages.
#include "WksPageSetupDialog.h"
#include "WksDialogs.h"
#include "WksErrors.h"
#include "WksHelp.h"
#include "WksPageSetupValues.h"
#include "libs/zvlibw/zvlibw.h"
#include "WksPrint.h"

#include <afxprint.h>
#include <afxprompt.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Index of the page last activated, kept between calls so that the next sheet opens on the same
// page.
int g_lastPage = 0;

// What the pages share while the sheet is open.
struct SheetState {
    // The copy that the pages edit, with printer handles of its own; it reaches the caller only if
    // applied is true at the end.
    WksPageSetup work;
    bool inches = false;
    // Set by PSN_APPLY and cleared by PSN_RESET; this flag, not the property sheet's return value,
    // decides the result.
    bool applied = false;
    bool printerChanged = true;
    // True while paper and landscapeRotation may be out of date. Code that changes the printer,
    // paper or orientation sets it, and LookUpPaper clears it.
    bool paperLookup = true;
    HBITMAP arrow = NULL;
    HMENU menu = NULL;
    // The edit control that receives an inserted code, 108 for the header or 109 for the footer.
    int target = 108;
    // Results of EM_GETSEL, start in the low word and end in the high word, saved when the edit
    // loses the focus.
    DWORD headerSelection = 0, footerSelection = 0;
    // Zero means portrait; for landscape it is at least 1.
    int landscapeRotation = 0;
    // In tenths of a millimetre, the unit of DC_PAPERSIZE. The initial 215.9 by 279.4 mm stays in
    // use while no printer can be queried.
    WksPaperSize paper = { 2159, 2794 };
};

// The printer's device and port names from the DEVNAMES.
bool PrinterNames(HGLOBAL names, std::string& device, std::string& port)
{
    const DEVNAMES* n = names ? (const DEVNAMES*)GlobalLock(names) : nullptr;
    if (!n)
        return false;
    // The offsets count from the start of the block. One past its end gives an empty name, and
    // strnlen stops at the end if there is no terminator.
    SIZE_T size = GlobalSize(names);
    auto at = [&](WORD offset) {
        return offset < size ? std::string((const char*)n + offset, strnlen((const char*)n + offset, size - offset))
                             : std::string();
    };
    // Copied into strings here because the pointers are good only until GlobalUnlock.
    device = at(n->wDeviceOffset);
    port = at(n->wOutputOffset);
    GlobalUnlock(names);
    return true;
}

// A device capability list of fixed-size items.
template <typename T> std::vector<T> Capability(const std::string& device, const std::string& port, WORD which,
                                                DEVMODEA* mode, size_t itemSize = sizeof(T))
{
    // Without an output buffer the call returns the number of items. Zero, -1 for failure or a
    // count above 1000 gives an empty list.
    int n = DeviceCapabilitiesA(device.c_str(), port.c_str(), which, NULL, mode);
    std::vector<T> items;
    if (n <= 0 || n > 1000)
        return items;
    std::vector<char> bytes((size_t)n * itemSize + itemSize);
    n = DeviceCapabilitiesA(device.c_str(), port.c_str(), which, bytes.data(), mode);
    for (int i = 0; i < n; i++) {
        T item;
        memcpy(&item, bytes.data() + (size_t)i * itemSize, std::min(sizeof(T), itemSize));
        items.push_back(item);
    }
    return items;
}

// A driver's name has no terminating NUL when it fills the whole field, 64 characters for a paper
// and 24 for a bin; FillList adds one.
struct PaperName { char text[64]; };
struct BinName { char text[24]; };

// The paper size and landscape rotation of the working copy's printer.
void LookUpPaper(SheetState& s)
{
    // Collects the driver's paper ids and sizes and the DEVMODE's own choice, and leaves the
    // decision to LookupPaperSize. If the printer cannot be read, the earlier paper and rotation
    // stay.
    std::string device, port;
    DEVMODEA* mode = s.work.devMode ? (DEVMODEA*)GlobalLock(s.work.devMode) : nullptr;
    if (mode && PrinterNames(s.work.devNames, device, port)) {
        std::vector<int> ids;
        for (WORD id : Capability<WORD>(device, port, DC_PAPERS, mode))
            ids.push_back(id);
        std::vector<WksPaperSize> sizes;
        for (POINT p : Capability<POINT>(device, port, DC_PAPERSIZE, mode))
            sizes.push_back({ (int)p.x, (int)p.y });
        // A DEVMODE member is valid only if its dmFields bit is set; 0 is passed for one that is
        // not.
        int paper = mode->dmFields & DM_PAPERSIZE ? mode->dmPaperSize : 0;
        int width = mode->dmFields & DM_PAPERWIDTH ? mode->dmPaperWidth : 0;
        int length = mode->dmFields & DM_PAPERLENGTH ? mode->dmPaperLength : 0;
        s.paper = LookupPaperSize(paper, width, length, ids, sizes);
        bool landscape = (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE;
        // DC_ORIENTATION gives 90 or 270, but also 0 for a driver without landscape and -1 on
        // failure. The minimum of 1 keeps the value true for a landscape DEVMODE.
        s.landscapeRotation =
            landscape ? std::max(1, (int)DeviceCapabilitiesA(device.c_str(), port.c_str(), DC_ORIENTATION, NULL, mode)) : 0;
    }
    if (mode)
        GlobalUnlock(s.work.devMode);
    // Cleared on failure too, so an unreadable printer is not queried again at each refresh until
    // something changes.
    s.paperLookup = false;
}

const char* kPreviewState = "WksPreviewState";
const char* kPreviewProc = "WksPreviewProc";

// The printed page in miniature: the box inside the margins, the header and footer bands and
// a grid of cells.
void DrawPreview(HWND control, HDC dc, const SheetState& s)
{
    RECT client;
    GetClientRect(control, &client);
    FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
    int w = s.paper.width, h = s.paper.height;
    if (s.landscapeRotation)
        std::swap(w, h);
    // The window extent is the paper size, so margins and distances can be drawn in their stored
    // units whatever the size of the control.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, w, h, NULL);
    SetViewportExtEx(dc, client.right, client.bottom, NULL);
    const WksPageSetup& p = s.work;
    int right = w - p.marginRight - 1, bottom = h - p.marginBottom - 1;
    // Margins or bands that leave no room, as can happen halfway through typing, give a blank
    // page. The test comes before the pens and brushes are made, so there is nothing to free.
    if (!(p.marginLeft < right && p.marginTop < bottom && p.headerDistance < h - p.footerDistance - 1))
        return;
    // Width 0 gives a line one pixel wide whatever the mapping; another width would be scaled with
    // the page.
    HPEN dashed = CreatePen(PS_DOT, 0, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, dashed);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, p.marginLeft, p.marginTop, right, bottom);
    HBRUSH grey = CreateSolidBrush(GetSysColor(COLOR_GRAYTEXT));
    RECT band = { p.marginLeft, p.headerDistance, right, p.headerDistance + 35 };
    FillRect(dc, &band, grey);
    band = { p.marginLeft, h - p.footerDistance - 1 - 35, right, h - p.footerDistance - 1 };
    FillRect(dc, &band, grey);
    DeleteObject(grey);
    HPEN solid = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW));
    SelectObject(dc, solid);
    // Cells are 250 by 85 units. On paper of 2159 by 2794 with margins of 254, the box is 1650
    // wide and takes 6 columns; it is 2285 high and would take 26 rows, cut to 18. Centring then
    // shifts the grid by 75 and 377.
    int columns = std::min(6, (right - p.marginLeft) / 250), rows = std::min(18, (bottom - p.marginTop) / 85);
    int x0 = p.marginLeft, y0 = p.marginTop;
    if (p.options & WKS_PS_CENTER_HORZ)
        x0 += ((right - p.marginLeft) - columns * 250) / 2;
    if (p.options & WKS_PS_CENTER_VERT)
        y0 += ((bottom - p.marginTop) - rows * 85) / 2;
    // Runs to columns inclusive, as the grid needs one more line than it has cells.
    for (int c = 0; c <= columns; c++) {
        MoveToEx(dc, x0 + c * 250, y0, NULL);
        LineTo(dc, x0 + c * 250, y0 + rows * 85);
    }
    for (int r = 0; r <= rows; r++) {
        MoveToEx(dc, x0, y0 + r * 85, NULL);
        LineTo(dc, x0 + columns * 250, y0 + r * 85);
    }
    // The old objects go back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(dashed);
    DeleteObject(solid);
}

LRESULT CALLBACK PreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Fetched before the message is handled, since WM_NCDESTROY removes the property and the call
    // at the end still needs the address.
    WNDPROC previous = (WNDPROC)GetPropA(control, kPreviewProc);
    const SheetState* s = (const SheetState*)GetPropA(control, kPreviewState);
    if (message == WM_PAINT && s) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(control, &ps);
        RECT client;
        GetClientRect(control, &client);
        // The page is drawn into a bitmap and copied to the screen in one step, which avoids
        // flicker. The minimum of 1 covers an empty client area.
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
        HGDIOBJ old = SelectObject(memory, bitmap);
        DrawPreview(control, memory, *s);
        // DrawPreview leaves the context in MM_ANISOTROPIC. BitBlt reads its source coordinates in
        // logical units, so without this the wrong part would be copied.
        SetMapMode(memory, MM_TEXT);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        EndPaint(control, &ps);
        return 0;
    }
    // Claims the erase as done, because WM_PAINT fills the whole client area.
    if (message == WM_ERASEBKGND && s)
        return 1;
    if (message == WM_NCDESTROY) {
        // This is the window's last message, so the original procedure is put back and the
        // properties are removed before the handle is gone.
        SetWindowLongPtrA(control, GWLP_WNDPROC, (LONG_PTR)previous);
        RemovePropA(control, kPreviewProc);
        RemovePropA(control, kPreviewState);
    }
    return CallWindowProcA(previous, control, message, wParam, lParam);
}

// A page's dialog procedure works through one of these for each message.
class SetupPage
{
public:
    // PageProc makes one object per message, so whatever must outlast a message belongs in the
    // SheetState or in the controls, not in a member.
    SetupPage(HWND page, SheetState& state) : m_page(page), m_s(state) {}
    virtual ~SetupPage() {}
    virtual const DWORD* HelpIds() const = 0;
    virtual UINT HelpId() const = 0;
    HWND Parent() const { return GetParent(m_page); }
    virtual void Load() = 0;
    // False keeps the user on the page, through the answer that PageProc gives to PSN_KILLACTIVE.
    virtual bool Store() = 0;
    // Runs once, at WM_INITDIALOG, whereas Load runs on each activation and again after a printer
    // change.
    virtual void Open() {}
    // A control's command (or a menu's, without control); true when handled.
    virtual bool Command(int, int, bool) { return false; }
    virtual bool Notify(NMHDR*) { return false; }

    void RefreshPreview()
    {
        if (m_s.paperLookup)
            LookUpPaper(m_s);
        int w = m_s.paper.width, h = m_s.paper.height;
        // PreviewPageRect gets the shorter side first, with the rotation as a separate flag.
        if (w > h)
            std::swap(w, h);
        RECT r = PreviewPageRect(w, h, m_s.landscapeRotation != 0);
        // Converts dialog units to pixels. Controls 1001 and 1002 are then placed as strips 4
        // pixels thick along the right and bottom edges, offset by 4 like a shadow.
        MapDialogRect(m_page, &r);
        SetWindowPos(GetDlgItem(m_page, 1000), NULL, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
        SetWindowPos(GetDlgItem(m_page, 1001), NULL, r.right + 1, r.top + 4, 4, r.bottom - r.top, SWP_NOZORDER);
        SetWindowPos(GetDlgItem(m_page, 1002), NULL, r.left + 4, r.bottom + 1, r.right - r.left, 4, SWP_NOZORDER);
        // The page may have shrunk or turned, so this part of the dialog is erased to remove the
        // old outline.
        RECT area = { 0, 0, 252, 96 };
        MapDialogRect(m_page, &area);
        InvalidateRect(m_page, &area, TRUE);
        InvalidateRect(GetDlgItem(m_page, 1000), NULL, FALSE);
    }
    // Enough when margins or centring change, since the control itself keeps its size.
    void RepaintPreview() { InvalidateRect(GetDlgItem(m_page, 1000), NULL, FALSE); }

protected:
    bool Checked(int id) const { return IsDlgButtonChecked(m_page, id) == BST_CHECKED; }
    void Check(int id, bool on) { CheckDlgButton(m_page, id, on ? BST_CHECKED : BST_UNCHECKED); }
    void SetOption(int bit, bool on) { m_s.work.options = on ? (m_s.work.options | bit) : (m_s.work.options & ~bit); }

    HWND m_page;
    SheetState& m_s;
};

// Pairs of control id and help id shared by the three pages; each table that uses them ends with
// 0, 0.
#define COMMON_HELP 1, 19280, 2, 19281, 9, 19435, 1000, 19436, 1001, 19436, 1002, 19436

class PaperPage : public SetupPage
{
public:
    using SetupPage::SetupPage;
    const DWORD* HelpIds() const override
    {
        static const DWORD ids[] = { COMMON_HELP, 101, 19440, 102, 19441, 103, 19441, 104, 19442, 105, 19442,
                                     106, 19443, 107, 19443, 108, 19443, 100, 19444, 109, 19445, 111, 19445,
                                     112, 19445, 110, 19446, 113, 19446, 114, 19446, 115, 19446, 116, 19446, 0, 0 };
        return ids;
    }
    UINT HelpId() const override { return WKS_PAGE_SETUP_PAGE; }
    void Open() override
    {
        SendDlgItemMessageA(m_page, 112, UDM_SETRANGE32, 10, 400);
        SendDlgItemMessageA(m_page, 114, UDM_SETRANGE32, 1, 32767);
        SendDlgItemMessageA(m_page, 116, UDM_SETRANGE32, 1, 32767);
    }
    void Load() override
    {
        m_loading = true;
        std::string device, port;
        DEVMODEA* mode = m_s.work.devMode ? (DEVMODEA*)GlobalLock(m_s.work.devMode) : nullptr;
        bool locked = mode && PrinterNames(m_s.work.devNames, device, port);
        // Without a readable printer the paper, source and orientation controls are disabled,
        // while scale and page counts are still filled in below.
        if (!locked) {
            for (int id = 101; id <= 108; id++)
                EnableWindow(GetDlgItem(m_page, id), FALSE);
        } else {
            auto papers = Capability<WORD>(device, port, DC_PAPERS, mode);
            auto paperNames = Capability<PaperName>(device, port, DC_PAPERNAMES, mode);
            // A selection of -1 equals no WORD id, so the list stays without a selection when the
            // driver does not set the field.
            FillList(103, papers, paperNames, mode->dmFields & DM_PAPERSIZE ? mode->dmPaperSize : -1);
            auto bins = Capability<WORD>(device, port, DC_BINS, mode);
            auto binNames = Capability<BinName>(device, port, DC_BINNAMES, mode);
            FillList(105, bins, binNames, mode->dmFields & DM_DEFAULTSOURCE ? mode->dmDefaultSource : -1);
            bool hasPapers = !papers.empty() && !paperNames.empty(), hasBins = !bins.empty() && !binNames.empty();
            EnableWindow(GetDlgItem(m_page, 101), hasPapers);
            EnableWindow(GetDlgItem(m_page, 102), hasPapers);
            EnableWindow(GetDlgItem(m_page, 103), hasPapers);
            EnableWindow(GetDlgItem(m_page, 104), hasPapers && hasBins);
            EnableWindow(GetDlgItem(m_page, 105), hasPapers && hasBins);
            for (int id = 106; id <= 108; id++)
                EnableWindow(GetDlgItem(m_page, id), TRUE);
            bool landscape = (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE;
            CheckRadioButton(m_page, 107, 108, landscape ? 108 : 107);
        }
        // Counterpart of Store: a driver that scales holds the percentage in dmScale, otherwise it
        // is in the working copy.
        int scale = locked && (mode->dmFields & DM_SCALE) ? mode->dmScale : m_s.work.scale;
        if (mode)
            GlobalUnlock(m_s.work.devMode);
        if (m_s.paperLookup)
            LookUpPaper(m_s);
        m_s.printerChanged = false;
        SetDlgItemInt(m_page, 111, scale, TRUE);
        SetDlgItemInt(m_page, 113, m_s.work.fitAcross, TRUE);
        SetDlgItemInt(m_page, 115, m_s.work.fitDown, TRUE);
        CheckRadioButton(m_page, 109, 110, m_s.work.options & WKS_PS_FIT_TO_PAGES ? 110 : 109);
        m_loading = false;
    }
    bool Store() override
    {
        bool fit = Checked(110);
        double scale = 100, across = 1, down = 1;
        // Only the chosen mode's fields are checked, and before anything is stored, so a refused
        // page leaves the working copy unchanged.
        if (!fit && !ValidateDlgItemDouble(m_page, 111, &scale, 3, 10, 400))
            return false;
        if (fit && (!ValidateDlgItemDouble(m_page, 113, &across, 1, 1, 0) ||
                    !ValidateDlgItemDouble(m_page, 115, &down, 1, 1, 0)))
            return false;
        int typed = (int)scale;
        if (!fit)
            m_s.work.scale = typed;
        if (DEVMODEA* mode = m_s.work.devMode ? (DEVMODEA*)GlobalLock(m_s.work.devMode) : nullptr) {
            LRESULT paper = SendDlgItemMessageA(m_page, 103, CB_GETCURSEL, 0, 0);
            // An index of -1 means that nothing is selected, as with a paper the driver does not
            // list; the DEVMODE then keeps its own value.
            if ((mode->dmFields & DM_PAPERSIZE) && paper >= 0)
                mode->dmPaperSize = (short)SendDlgItemMessageA(m_page, 103, CB_GETITEMDATA, paper, 0);
            LRESULT source = SendDlgItemMessageA(m_page, 105, CB_GETCURSEL, 0, 0);
            if ((mode->dmFields & DM_DEFAULTSOURCE) && source >= 0)
                mode->dmDefaultSource = (short)SendDlgItemMessageA(m_page, 105, CB_GETITEMDATA, source, 0);
            if (mode->dmFields & DM_ORIENTATION)
                mode->dmOrientation = Checked(108) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            // A driver with DM_SCALE scales by itself. Typing 80 puts 80 in dmScale and 100 in the
            // working copy, so the scale is not applied twice; without DM_SCALE the 80 stays in
            // the working copy. Fitting to pages sets the driver to 100.
            if (mode->dmFields & DM_SCALE) {
                mode->dmScale = (short)(fit ? 100 : typed);
                if (!fit)
                    m_s.work.scale = 100;
            }
            GlobalUnlock(m_s.work.devMode);
        }
        if (fit) {
            m_s.work.fitAcross = (int)across;
            m_s.work.fitDown = (int)down;
        } else {
            // The page counts are not in use in this mode, so an empty or bad entry is passed over
            // without a message and the earlier count stays.
            BOOL ok;
            int a = GetDlgItemInt(m_page, 113, &ok, TRUE);
            if (ok && a >= 1)
                m_s.work.fitAcross = a;
            int d = GetDlgItemInt(m_page, 115, &ok, TRUE);
            if (ok && d >= 1)
                m_s.work.fitDown = d;
        }
        SetOption(WKS_PS_FIT_TO_PAGES, fit);
        // Paper or orientation may have changed, and MarginsPage checks its margins against the
        // size looked up.
        m_s.paperLookup = true;
        return true;
    }
    bool Command(int id, int code, bool) override
    {
        if (m_loading)
            return false;
        // Paper and orientation go into the DEVMODE at the click because the preview takes them
        // from there; scale and page counts wait for Store.
        if ((id == 107 || id == 108) && code == BN_CLICKED) {
            StoreOrientation();
            return true;
        }
        if (id == 103 && code == CBN_SELCHANGE) {
            m_s.paperLookup = true;
            StoreOrientation();
            return true;
        }
        // Choosing a mode moves the focus to its field, and typing in a field chooses its mode.
        // The focus test lets the program set a field without switching the mode.
        if (id == 109 && code == BN_CLICKED)
            SetFocus(GetDlgItem(m_page, 111));
        else if (id == 110 && code == BN_CLICKED)
            SetFocus(GetDlgItem(m_page, 113));
        else if (id == 111 && code == EN_CHANGE && GetFocus() == GetDlgItem(m_page, 111))
            CheckRadioButton(m_page, 109, 110, 109);
        else if ((id == 113 || id == 115) && code == EN_CHANGE && GetFocus() == GetDlgItem(m_page, id))
            CheckRadioButton(m_page, 109, 110, 110);
        else
            return false;
        return true;
    }
    bool Notify(NMHDR* n) override
    {
        if (n->idFrom != 112 || n->code != UDN_DELTAPOS)
            return false;
        NMUPDOWN* ud = (NMUPDOWN*)n;
        BOOL ok;
        int value = GetDlgItemInt(m_page, 111, &ok, TRUE);
        // SpinScale picks the step, and the result is held between 10 and 400. A field without a
        // number counts as 100.
        value = std::max(10, std::min(400, SpinScale(ok ? value : 100, ud->iDelta)));
        SetDlgItemInt(m_page, 111, value, TRUE);
        // Needed because the EN_CHANGE branch of Command acts only while the field has the focus,
        // which a click on the arrows does not ensure.
        CheckRadioButton(m_page, 109, 110, 109);
        // TRUE as the message result stops the up-down control from changing its own position, as
        // the field has already been set.
        SetWindowLongPtrA(m_page, DWLP_MSGRESULT, TRUE);
        return true;
    }

private:
    template <typename Name> void FillList(int id, const std::vector<WORD>& ids, const std::vector<Name>& names, int selected)
    {
        HWND list = GetDlgItem(m_page, id);
        SendMessageA(list, CB_RESETCONTENT, 0, 0);
        // Ids and names come from separate driver calls, so the shorter list sets the number of
        // entries.
        for (size_t i = 0; i < ids.size() && i < names.size(); i++) {
            char text[sizeof(Name) + 1] = "";
            memcpy(text, names[i].text, sizeof(Name));
            LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)text);
            // The list may insert the string at another place than the end, so the id is attached
            // at the index that CB_ADDSTRING returned.
            SendMessageA(list, CB_SETITEMDATA, at, ids[i]);
            if (ids[i] == selected)
                SendMessageA(list, CB_SETCURSEL, at, 0);
        }
    }
    // Paper and orientation into the DEVMODE at once, then the preview.
    void StoreOrientation()
    {
        if (DEVMODEA* mode = m_s.work.devMode ? (DEVMODEA*)GlobalLock(m_s.work.devMode) : nullptr) {
            LRESULT paper = SendDlgItemMessageA(m_page, 103, CB_GETCURSEL, 0, 0);
            if ((mode->dmFields & DM_PAPERSIZE) && paper >= 0)
                mode->dmPaperSize = (short)SendDlgItemMessageA(m_page, 103, CB_GETITEMDATA, paper, 0);
            if (mode->dmFields & DM_ORIENTATION)
                mode->dmOrientation = Checked(108) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            GlobalUnlock(m_s.work.devMode);
        }
        m_s.paperLookup = true;
        RefreshPreview();
    }
    bool m_loading = false;
};

class MarginsPage : public SetupPage
{
public:
    using SetupPage::SetupPage;
    const DWORD* HelpIds() const override
    {
        static const DWORD ids[] = { COMMON_HELP, 101, 19455, 103, 19456, 104, 19456, 105, 19457, 106, 19457,
                                     107, 19458, 108, 19458, 109, 19459, 110, 19459, 102, 19460, 111, 19461,
                                     112, 19461, 113, 19462, 114, 19462, 100, 19463, 115, 19463, 116, 19463, 0, 0 };
        return ids;
    }
    UINT HelpId() const override { return WKS_PAGE_SETUP_MARGINS; }
    void Open() override
    {
        const char* unit = m_s.inches ? " (inches)" : " (millimeters)";
        // Belongs in Open, as a second run would append the unit again. Reading at most 79
        // characters leaves room for the 14 of the longer unit.
        for (int id : { 101, 102 }) {
            char title[100];
            GetDlgItemTextA(m_page, id, title, sizeof title - 20);
            strcat(title, unit);
            SetDlgItemTextA(m_page, id, title);
        }
        // A field's spin button has the next id, from 104 for field 103 to 114 for field 113.
        for (int id : kFields)
            SendDlgItemMessageA(m_page, id + 1, UDM_SETRANGE32, 0, 32767);
    }
    void Load() override
    {
        m_loading = true;
        Check(115, m_s.work.options & WKS_PS_CENTER_HORZ);
        Check(116, m_s.work.options & WKS_PS_CENTER_VERT);
        const WksPageSetup& w = m_s.work;
        // Copied out before any field is written: the EN_CHANGE of one field can make StoreFields
        // write all six into the working copy.
        int values[] = { w.marginLeft, w.marginTop, w.marginRight, w.marginBottom, w.headerDistance, w.footerDistance };
        for (int i = 0; i < 6; i++)
            SetDlgItemTextA(m_page, kFields[i], FormatLength(values[i], m_s.inches).c_str());
        m_loading = false;
    }
    bool Store() override
    {
        // The values reach the working copy even if the check below fails. The page then cannot be
        // left until they fit, and Cancel drops the copy.
        StoreFields();
        int w = m_s.paper.width, h = m_s.paper.height;
        // The same swap as in DrawPreview, so the check and the picture agree on the sides of the
        // page.
        if (m_s.landscapeRotation)
            std::swap(w, h);
        int failing = FirstMarginNotFitting(m_s.work, w, h);
        if (failing) {
            WKS_HERE();
            ReportFieldError(m_page, failing, 19045);
            return false;
        }
        return true;
    }
    bool Command(int id, int code, bool) override
    {
        if (m_loading)
            return false;
        // The odd ids from 103 to 113 are the edit fields, the even ones between them spin
        // buttons. Storing at each change lets the preview follow the typing, before Store has
        // checked the values.
        if (code == EN_CHANGE && id >= 103 && id <= 113 && id % 2) {
            StoreFields();
            RepaintPreview();
            return true;
        }
        if ((id == 115 || id == 116) && code == BN_CLICKED) {
            SetOption(WKS_PS_CENTER_HORZ, Checked(115));
            SetOption(WKS_PS_CENTER_VERT, Checked(116));
            RepaintPreview();
            return true;
        }
        return false;
    }
    bool Notify(NMHDR* n) override
    {
        if (n->code != UDN_DELTAPOS || n->idFrom < 104 || n->idFrom > 114 || n->idFrom % 2)
            return false;
        int field = (int)n->idFrom - 1;
        char text[80];
        GetDlgItemTextA(m_page, field, text, sizeof text);
        // Setting the text raises EN_CHANGE, and Command then stores the value and repaints. Spin
        // button 108, for example, steps field 107, the right margin.
        SetDlgItemTextA(m_page, field, SpinLength(text, m_s.inches, ((NMUPDOWN*)n)->iDelta).c_str());
        SetWindowLongPtrA(m_page, DWLP_MSGRESULT, TRUE);
        return true;
    }

private:
    // The order must match the values in Load and the targets in StoreFields, since the index
    // alone links a field to its member.
    static constexpr int kFields[6] = { 103, 105, 107, 109, 111, 113 };
    void StoreFields()
    {
        int* targets[] = { &m_s.work.marginLeft, &m_s.work.marginTop, &m_s.work.marginRight, &m_s.work.marginBottom,
                           &m_s.work.headerDistance, &m_s.work.footerDistance };
        for (int i = 0; i < 6; i++) {
            char text[80];
            GetDlgItemTextA(m_page, kFields[i], text, sizeof text);
            *targets[i] = ParseLength(text, m_s.inches);
        }
    }
    bool m_loading = false;
};
// Before C++17 a static constexpr array that is indexed at run time needs this definition outside
// the class, or linking can fail.
constexpr int MarginsPage::kFields[6];

class OptionsPage : public SetupPage
{
public:
    using SetupPage::SetupPage;
    const DWORD* HelpIds() const override
    {
        static const DWORD ids[] = { COMMON_HELP, 100, 19470, 103, 19471, 104, 19472, 105, 19473, 101, 19474,
                                     106, 19474, 107, 19474, 102, 19475, 108, 19476, 110, 19476, 109, 19477,
                                     111, 19477, 0, 0 };
        return ids;
    }
    UINT HelpId() const override { return WKS_PAGE_SETUP_OPTIONS; }
    void Open() override
    {
        // One less than the buffer size leaves room for the terminator. The limit applies to
        // typing; InsertCode checks the length for itself.
        SendDlgItemMessageA(m_page, 108, EM_LIMITTEXT, WKS_HEADER_SIZE - 1, 0);
        SendDlgItemMessageA(m_page, 109, EM_LIMITTEXT, WKS_HEADER_SIZE - 1, 0);
        SendDlgItemMessageA(m_page, 110, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_s.arrow);
        SendDlgItemMessageA(m_page, 111, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_s.arrow);
    }
    void Load() override
    {
        Check(103, m_s.work.options & WKS_PS_GRIDLINES);
        Check(104, m_s.work.options & WKS_PS_HEADINGS);
        // Check box 105 shows the reverse of the colour bit, both here and in Store.
        Check(105, !(m_s.work.options & WKS_PS_COLOR));
        CheckRadioButton(m_page, 106, 107, m_s.work.options & WKS_PS_DOWN_THEN_ACROSS ? 107 : 106);
        SetDlgItemTextA(m_page, 108, m_s.work.header);
        SetDlgItemTextA(m_page, 109, m_s.work.footer);
    }
    bool Store() override
    {
        SetOption(WKS_PS_GRIDLINES, Checked(103));
        SetOption(WKS_PS_HEADINGS, Checked(104));
        SetOption(WKS_PS_COLOR, !Checked(105));
        SetOption(WKS_PS_DOWN_THEN_ACROSS, Checked(107));
        GetDlgItemTextA(m_page, 108, m_s.work.header, WKS_HEADER_SIZE);
        GetDlgItemTextA(m_page, 109, m_s.work.footer, WKS_HEADER_SIZE);
        return true;
    }
    bool Command(int id, int code, bool menu) override
    {
        // A click on an arrow button takes the focus from the edit, so the selection is saved now
        // for InsertCode to use.
        if ((id == 108 || id == 109) && code == EN_KILLFOCUS) {
            (id == 108 ? m_s.headerSelection : m_s.footerSelection) =
                (DWORD)SendDlgItemMessageA(m_page, id, EM_GETSEL, 0, 0);
            return true;
        }
        if ((id == 110 || id == 111) && code == BN_CLICKED) {
            m_s.target = id == 110 ? 108 : 109;
            RECT r;
            GetWindowRect(GetDlgItem(m_page, id), &r);
            // TPM_RETURNCMD returns the chosen item's id, or 0 if the menu is dismissed. A loaded
            // menu is a menu bar, so its first popup is what gets tracked.
            int chosen = TrackPopupMenu(GetSubMenu(m_s.menu, 0), TPM_RETURNCMD | TPM_LEFTALIGN, r.right, r.top, 0,
                                        m_page, NULL);
            if (chosen)
                InsertCode(chosen);
            return true;
        }
        // Check boxes on this page also use ids in this range, so the menu flag has to tell the
        // two apart.
        if (menu && id >= 100 && id <= 105) {
            InsertCode(id);
            return true;
        }
        return false;
    }
    // Puts the menu item's code at the target's remembered selection.
    void InsertCode(int item)
    {
        // Indexed by item - 100. The codes are three characters long, and both the length check
        // and the final caret position rely on that.
        static const char* codes[] = { "<F>", "<P>", "<C>", "<D>", "<T>", "<&>" };
        if (item < 100 || item > 105)
            return;
        HWND edit = GetDlgItem(m_page, m_s.target);
        DWORD selection = m_s.target == 108 ? m_s.headerSelection : m_s.footerSelection;
        int start = LOWORD(selection), end = HIWORD(selection);
        int length = GetWindowTextLengthA(edit);
        // The text may have become shorter since the selection was saved. If 8 to 12 was
        // remembered and 9 characters are left, it becomes 8 to 9.
        start = std::min(start, length);
        end = std::max(start, std::min(end, length));
        // Selected characters are replaced and so do not count: with 3 of 10 selected the length
        // stays at 10. A code that would not fit is refused whole with a beep.
        if (length - (end - start) + 3 > WKS_HEADER_SIZE - 1) {
            MessageBeep(0);
            return;
        }
        SendMessageA(edit, EM_SETSEL, start, end);
        SendMessageA(edit, EM_REPLACESEL, TRUE, (LPARAM)codes[item - 100]);
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, start + 3, start + 3);
    }
};

// The page object for a message to one of the pages.
SetupPage* MakePage(HWND page, SheetState& s, int index)
{
    // The caller owns the object and deletes it after use.
    switch (index) {
    case 0: return new PaperPage(page, s);
    case 1: return new MarginsPage(page, s);
    default: return new OptionsPage(page, s);
    }
}

// "Printer...": print setup over the working copy's printer.
void ChoosePrinter(HWND page, SheetState& s, int index)
{
    CPrintDialog dialog(TRUE, PD_PRINTSETUP, CWnd::FromHandle(GetParent(page)));
    // The dialog works on duplicates, because print setup may change or replace the handles it is
    // given and the working copy must stay usable after Cancel.
    dialog.m_pd.hDevMode = DuplicateGlobal(s.work.devMode);
    dialog.m_pd.hDevNames = DuplicateGlobal(s.work.devNames);
    dialog.m_pd.Flags &= ~PD_RETURNDC;
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_pd.hDC)
        DeleteDC(dialog.m_pd.hDC);
    // The working copy's old handles are freed before the dialog's are taken over; from here the
    // working copy owns the new ones.
    FreePageSetupHandles(s.work);
    s.work.devMode = dialog.m_pd.hDevMode;
    s.work.devNames = dialog.m_pd.hDevNames;
    dialog.m_pd.hDevMode = dialog.m_pd.hDevNames = NULL;
    s.printerChanged = s.paperLookup = true;
    // The new printer has its own papers, bins and orientation, so the visible page is filled
    // again; the other pages load when they are activated.
    SetupPage* p = MakePage(page, s, index);
    p->Load();
    p->RefreshPreview();
    delete p;
}

template <int Index> INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // For a property page lParam points to its PROPSHEETPAGE, whose own lParam is the state
        // set by RunPageSetupSheet.
        SheetState* s = (SheetState*)((PROPSHEETPAGEA*)lParam)->lParam;
        SetWindowLongPtrA(page, GWLP_USERDATA, (LONG_PTR)s);
        HWND preview = GetDlgItem(page, 1000);
        SetPropA(preview, kPreviewState, (HANDLE)s);
        SetPropA(preview, kPreviewProc, (HANDLE)SetWindowLongPtrA(preview, GWLP_WNDPROC, (LONG_PTR)PreviewProc));
        SetupPage* p = MakePage(page, *s, Index);
        // The values are not loaded here: PSN_SETACTIVE does that, and it is also sent for the
        // first page shown.
        p->Open();
        delete p;
        return TRUE;
    }
    SheetState* s = (SheetState*)GetWindowLongPtrA(page, GWLP_USERDATA);
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when the page has no state yet.
    if (!s)
        return FALSE;
    SetupPage* p = MakePage(page, *s, Index);
    INT_PTR handled = FALSE;
    switch (message) {
    case WM_COMMAND:
        // BN_CLICKED is 0 too, so a null lParam is what marks a menu command.
        handled = p->Command(LOWORD(wParam), HIWORD(wParam), lParam == 0 && HIWORD(wParam) == 0);
        break;
    case WM_HELP:
        handled = OnDialogHelp(page, p->HelpId(), (const HELPINFO*)lParam);
        break;
    case WM_CONTEXTMENU:
        handled = OnDialogContextMenu(page, p->HelpId(), (HWND)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
    case WM_NOTIFY: {
        NMHDR* n = (NMHDR*)lParam;
        switch (n->code) {
        case PSN_SETACTIVE:
            g_lastPage = Index;
            p->Load();
            p->RefreshPreview();
            SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
            handled = TRUE;
            break;
        case PSN_KILLACTIVE:
            // TRUE as the message result refuses to leave the page. On OK this notification comes
            // before PSN_APPLY, so the active page is checked and stored before applied is set.
            SetWindowLongPtrA(page, DWLP_MSGRESULT, p->Store() ? FALSE : TRUE);
            handled = TRUE;
            break;
        case PSN_APPLY:
            s->applied = true;
            SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
            handled = TRUE;
            break;
        case PSN_RESET:
            s->applied = false;
            handled = TRUE;
            break;
        // SheetCallback turns the Help button into "Printer...", so its notification opens the
        // printer setup. Help itself comes through WM_HELP and WM_CONTEXTMENU.
        case PSN_HELP:
            ChoosePrinter(page, *s, Index);
            handled = TRUE;
            break;
        default:
            handled = p->Notify(n);
            break;
        }
        break;
    }
    default:
        break;
    }
    delete p;
    return handled;
}

int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM)
{
    // By this message the sheet and its buttons exist, so the button can be relabelled and the
    // window placed against its owner.
    if (message == PSCB_INITIALIZED) {
        SetDlgItemTextA(sheet, IDHELP, "Printer...");
        PositionChildWindow(sheet, GetWindow(sheet, GW_OWNER));
    }
    return 0;
}

// A 4 x 7 arrow pointing right: black (0 bits) on white, rows padded to 16 bits.
HBITMAP MakeArrow()
{
    BYTE bits[14];
    for (int row = 0; row < 7; row++) {
        int width = row < 4 ? row + 1 : 7 - row;
        // The shift clears the leftmost width bits: row 0 gives 0x7F, one black pixel, and row 3
        // gives 0x0F, four. Rows 4 to 6 narrow to 3, 2 and 1. The second byte is padding.
        bits[row * 2] = (BYTE)(0xFF >> width);
        bits[row * 2 + 1] = 0xFF;
    }
    return CreateBitmap(4, 7, 1, 1, bits);
}

} // namespace

BOOL RunPageSetupSheet(HWND owner, WksPageSetup& setup)
{
    // The sheet needs both printer handles; without them it is refused before anything is
    // allocated.
    if (!setup.devMode || !setup.devNames)
        return ReportLibraryError(WKS_REPORT_ERROR, 19048);
    SheetState s;
    if (!CopyPageSetup(s.work, setup))
        return FALSE;
    s.inches = PageSetupInInches(setup.options);
    s.arrow = MakeArrow();
    s.menu = LoadMenuA(WksLibrary().instance, MAKEINTRESOURCEA(WKS_INSERT_CODE_MENU));

    PROPSHEETPAGEA pages[3] = {};
    UINT templates[3] = { WKS_PAGE_SETUP_PAGE, WKS_PAGE_SETUP_MARGINS, WKS_PAGE_SETUP_OPTIONS };
    DLGPROC procs[3] = { PageProc<0>, PageProc<1>, PageProc<2> };
    for (int i = 0; i < 3; i++) {
        pages[i].dwSize = sizeof pages[i];
        pages[i].dwFlags = PSP_HASHELP;
        pages[i].hInstance = WksLibrary().instance;
        pages[i].pszTemplate = MAKEINTRESOURCEA(templates[i]);
        pages[i].pfnDlgProc = procs[i];
        // The pages keep this address, which holds because the sheet is modal and closes before s
        // goes out of scope.
        pages[i].lParam = (LPARAM)&s;
    }
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    // PSH_PROPSHEETPAGE says that ppsp is an array of page structures. PSH_NOAPPLYNOW removes the
    // Apply button, so the sheet is accepted or dropped as a whole.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP | PSH_USECALLBACK;
    header.hwndParent = owner ? owner : GetOwnerWindow();
    header.hInstance = WksLibrary().instance;
    header.pszCaption = "Page Setup";
    header.nPages = 3;
    header.nStartPage = (UINT)g_lastPage;
    header.ppsp = pages;
    header.pfnCallback = SheetCallback;
    AfxRunModalDialog(WKS_PAGE_SETUP_SHEET, [&]() -> INT_PTR { return PropertySheetA(&header) > 0 ? IDOK : IDCANCEL; });

    BOOL result = FALSE;
    // The caller's old handles are freed and the edited ones move into setup. Clearing them in the
    // working copy keeps the free below from releasing what the caller now owns.
    if (s.applied) {
        FreePageSetupHandles(setup);
        setup = s.work;
        s.work.devMode = s.work.devNames = NULL;
        result = TRUE;
    }
    FreePageSetupHandles(s.work);
    if (s.menu)
        DestroyMenu(s.menu);
    // Freed after the sheet has closed, as the arrow buttons display this bitmap and BM_SETIMAGE
    // does not hand over its ownership.
    if (s.arrow)
        DeleteObject(s.arrow);
    return result;
}

BOOL RunWorksheetPageSetup(HWND owner, WksPageSetup* setup)
{
    // With a null setup the sheet edits what DefaultPageSetup gives, so the accepted changes go
    // there.
    return RunPageSetupSheet(owner, setup ? *setup : DefaultPageSetup());
}
