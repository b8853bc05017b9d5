// Every dialog template of the program, made hidden with the font it really gets: the texts of its
// statics, buttons, check boxes, radio buttons and group boxes fit their controls, so do the
// lengths the program writes in its size edits, and no two controls lie over each other.
#include <catch2/catch.hpp>

#include "libs/RuZodOdi3/TableCtl.h"
#include "libs/zvlibw/zvlibw.h"
#include "libs/zvwks/zvwks.h"

#include <windows.h>
#include <commctrl.h>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Room the button painter keeps around a label: the focused push button's border, frame and focus
// rectangle, the group box's frame inset, and the focus rectangle beside a check box's text.
const int kPushLabelInsetX = 4;
const int kPushLabelInsetY = 3;
const int kGroupLabelInset = 8;
const int kCheckLabelMargin = 2;

// Edits the program fills with a length and its unit (or a percentage), with the longest value they
// typically show.
struct LengthEdit {
    int dialog;
    int control;
    const char* text;
};
const char kSize[] = "10.00 cm";
const char kOffset[] = "-2.54 cm";
const LengthEdit kLengthEdits[] = {
    {503, 102, kSize}, {503, 104, kSize}, {503, 114, kSize}, {503, 111, kOffset}, {503, 113, kOffset},
    {513, 103, "2.540 cm"},
    {519, 102, kSize}, {519, 103, kSize},
    {521, 103, kOffset}, {521, 107, kOffset},
    {522, 112, kSize},
    {523, 110, kSize}, {523, 111, kSize}, {523, 114, kSize}, {523, 106, kOffset}, {523, 108, kOffset},
    {531, 1063, kSize}, {532, 1063, kSize},
    {535, 100, "27.94 cm"}, {535, 102, "27.94 cm"},
    {539, 102, kSize}, {539, 104, kSize}, {539, 111, kOffset}, {539, 113, kOffset},
    {541, 110, kOffset}, {541, 113, kOffset},
    {543, 109, kOffset}, {543, 111, kOffset},
    {544, 2665, kSize}, {544, 2667, kSize},
    {548, 3731, kSize}, {548, 3734, kSize},
    {550, 101, kSize}, {550, 102, kSize},
    {559, 102, "27.94 cm"}, {559, 106, "27.94 cm"},
    {566, 101, kSize}, {566, 102, kSize}, {566, 107, kOffset}, {566, 108, kOffset},
    {19167, 111, "100"},
    {19168, 103, "25 mm"}, {19168, 105, "25 mm"}, {19168, 107, "25 mm"}, {19168, 109, "25 mm"},
    {19168, 111, "25 mm"}, {19168, 113, "25 mm"},
    {20536, 1005, kSize},
};

// Controls of the program's own classes have no text here; a plain window stands in for a class
// not registered yet, for the length of the walk.
class StandInClasses
{
public:
    explicit StandInClasses(HINSTANCE instance) : m_instance(instance)
    {
        for (const char* name : {WKS_GRID_CLASS, ZV_PALETTE_CLASS, zvc::TABLECTL_CLASS}) {
            WNDCLASSA existing;
            if (GetClassInfoA(instance, name, &existing) || GetClassInfoA(NULL, name, &existing))
                continue;
            WNDCLASSA wc = {};
            wc.lpfnWndProc = DefWindowProcA;
            wc.hInstance = instance;
            wc.lpszClassName = name;
            if (RegisterClassA(&wc))
                m_registered.push_back(name);
        }
    }
    ~StandInClasses()
    {
        for (const char* name : m_registered)
            UnregisterClassA(name, m_instance);
    }

private:
    HINSTANCE m_instance;
    std::vector<const char*> m_registered;
};

struct Template {
    std::string name;
    int id;
    std::vector<BYTE> bytes;
};

BOOL CALLBACK CollectTemplate(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param)
{
    HRSRC resource = FindResourceA(module, name, type);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : NULL;
    const BYTE* data = loaded ? (const BYTE*)LockResource(loaded) : NULL;
    if (data == NULL)
        return TRUE;
    Template t;
    t.id = IS_INTRESOURCE(name) ? (int)(UINT_PTR)name : 0;
    t.name = IS_INTRESOURCE(name) ? std::to_string(t.id) : std::string(name);
    t.bytes.assign(data, data + SizeofResource(module, resource));
    ((std::vector<Template>*)param)->push_back(t);
    return TRUE;
}

bool IsExtended(const std::vector<BYTE>& bytes)
{
    return bytes.size() >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF;
}

DWORD* TemplateStyle(std::vector<BYTE>& bytes)
{
    return (DWORD*)(bytes.data() + (IsExtended(bytes) ? 12 : 0));
}

// Skips a name-or-ordinal field of the template header.
const WORD* SkipNameOrOrdinal(const WORD* p)
{
    if (*p == 0xFFFF)
        return p + 2;
    while (*p)
        ++p;
    return p + 1;
}

// The face the template asks for, "" without DS_SETFONT.
std::string TemplateFace(std::vector<BYTE>& bytes)
{
    const bool extended = IsExtended(bytes);
    if (!(*TemplateStyle(bytes) & DS_SETFONT))
        return "";
    const WORD* p = (const WORD*)(bytes.data() + (extended ? 26 : 18));
    p = SkipNameOrOrdinal(p); // menu
    p = SkipNameOrOrdinal(p); // class
    while (*p++) {            // caption
    }
    p += extended ? 3 : 1; // point size; weight, italic and charset
    std::string face;
    while (*p)
        face += (char)*p++;
    return face;
}

std::string WindowText(HWND window)
{
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The family of the font file the window's font comes from, past any substitution.
std::string FontFamily(HWND window)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(window, WM_GETFONT, 0, 0));
    std::string family;
    if (UINT size = GetOutlineTextMetricsA(dc, 0, NULL)) {
        std::vector<char> buffer(size);
        OUTLINETEXTMETRICA* metrics = (OUTLINETEXTMETRICA*)buffer.data();
        if (GetOutlineTextMetricsA(dc, size, metrics))
            family = buffer.data() + (UINT_PTR)metrics->otmpFamilyName;
    }
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return family;
}

// The size DrawText gives the text in the window's font, wrapped at width where the format wraps.
SIZE TextSize(HWND window, const std::string& text, UINT format, int width)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(window, WM_GETFONT, 0, 0));
    RECT r = {0, 0, width, 0};
    DrawTextA(dc, text.c_str(), -1, &r, format | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return {r.right - r.left, r.bottom - r.top};
}

int HalfDigitWidth(HWND window)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(window, WM_GETFONT, 0, 0));
    INT width = 0;
    GetCharWidthA(dc, '0', '0', &width);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return width / 2;
}

// Where a control's text is drawn and how it wraps, as the static and button painters lay it out;
// false for a control without a text of its own to measure.
bool TextBox(HWND control, RECT* box, UINT* format)
{
    const std::string cls = ClassOf(control);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    GetClientRect(control, box);
    if (lstrcmpiA(cls.c_str(), "Static") == 0) {
        switch (style & SS_TYPEMASK) {
        case SS_LEFT: *format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK; break;
        case SS_CENTER: *format = DT_CENTER | DT_EXPANDTABS | DT_WORDBREAK; break;
        case SS_RIGHT: *format = DT_RIGHT | DT_EXPANDTABS | DT_WORDBREAK; break;
        case SS_SIMPLE: *format = DT_LEFT | DT_SINGLELINE; break;
        case SS_LEFTNOWORDWRAP: *format = DT_LEFT | DT_EXPANDTABS; break;
        default: return false;
        }
        // Ellipses shorten a long text on purpose.
        if (style & SS_ELLIPSISMASK)
            return false;
        if (style & SS_CENTERIMAGE)
            *format |= DT_SINGLELINE;
        if (style & SS_NOPREFIX)
            *format |= DT_NOPREFIX;
        return true;
    }
    if (lstrcmpiA(cls.c_str(), "Button") != 0 || (style & (BS_BITMAP | BS_ICON)))
        return false;
    *format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    LONG type = style & BS_TYPEMASK;
    if (style & BS_PUSHLIKE)
        type = BS_PUSHBUTTON;
    switch (type) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
    case BS_PUSHBOX:
        InflateRect(box, -kPushLabelInsetX, -kPushLabelInsetY);
        return true;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        const int boxWidth = 12 * (int)GetDpiForWindow(control) / 96 + 1;
        const int room = boxWidth + HalfDigitWidth(control) + kCheckLabelMargin;
        if (style & BS_LEFTTEXT)
            box->right -= room;
        else
            box->left += room;
        return true;
    }
    case BS_GROUPBOX:
        InflateRect(box, -kGroupLabelInset, 0);
        return true;
    default:
        return false;
    }
}

RECT RectIn(HWND dialog, HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(NULL, dialog, (POINT*)&r, 2);
    return r;
}

// Frames and boxes drawn around other controls.
bool IsFrame(HWND control)
{
    const std::string cls = ClassOf(control);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    if (lstrcmpiA(cls.c_str(), "Button") == 0)
        return (style & BS_TYPEMASK) == BS_GROUPBOX;
    if (lstrcmpiA(cls.c_str(), "Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        return (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || type == SS_ETCHEDHORZ ||
               type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME;
    }
    return false;
}

// An up-down control sits on the edge of the edit it steps.
bool IsBuddyPair(HWND a, HWND b)
{
    auto buddyOf = [](HWND w) {
        return lstrcmpiA(ClassOf(w).c_str(), UPDOWN_CLASSA) == 0 ? (HWND)SendMessageA(w, UDM_GETBUDDY, 0, 0)
                                                                 : (HWND)NULL;
    };
    return buddyOf(a) == b || buddyOf(b) == a;
}

std::string Describe(const Template& t, HWND control)
{
    return "dialog " + t.name + ", control " + std::to_string(GetDlgCtrlID(control)) + " (" + ClassOf(control) +
           " \"" + WindowText(control) + "\")";
}

std::string Sizes(SIZE need, const RECT& box)
{
    return "needs " + std::to_string(need.cx) + "x" + std::to_string(need.cy) + " px, has " +
           std::to_string(box.right - box.left) + "x" + std::to_string(box.bottom - box.top);
}

bool Fits(SIZE need, const RECT& box)
{
    return need.cx <= box.right - box.left && need.cy <= box.bottom - box.top;
}

struct Findings {
    std::vector<std::string> cut;
    std::vector<std::string> overlapping;
    std::vector<std::string> wrongFont;
};

void CheckTexts(const Template& t, const std::vector<HWND>& controls, Findings* found)
{
    for (HWND control : controls) {
        const std::string text = WindowText(control);
        RECT box;
        UINT format;
        if (text.empty() || !TextBox(control, &box, &format))
            continue;
        const SIZE need = TextSize(control, text, format, box.right - box.left);
        if (Fits(need, box))
            continue;
        std::string line;
        if (format & DT_WORDBREAK)
            line = " (" + std::to_string(TextSize(control, text, format & ~DT_WORDBREAK, 0).cx) + " px on one line)";
        found->cut.push_back(Describe(t, control) + ": " + Sizes(need, box) + line);
    }
}

void CheckLengthEdits(const Template& t, HWND dialog, Findings* found)
{
    for (const LengthEdit& e : kLengthEdits) {
        if (e.dialog != t.id)
            continue;
        HWND edit = GetDlgItem(dialog, e.control);
        if (edit == NULL || lstrcmpiA(ClassOf(edit).c_str(), "Edit") != 0) {
            found->cut.push_back("dialog " + t.name + " has no length edit " + std::to_string(e.control));
            continue;
        }
        SetWindowTextA(edit, e.text);
        RECT box;
        SendMessageA(edit, EM_GETRECT, 0, (LPARAM)&box);
        const SIZE need = TextSize(edit, e.text, DT_SINGLELINE | DT_NOPREFIX, 0);
        if (!Fits(need, box))
            found->cut.push_back(Describe(t, edit) + ": " + Sizes(need, box));
    }
}

void CheckPlaces(const Template& t, HWND dialog, const std::vector<HWND>& controls, Findings* found)
{
    RECT client;
    GetClientRect(dialog, &client);
    for (size_t i = 0; i < controls.size(); ++i) {
        const RECT a = RectIn(dialog, controls[i]);
        RECT inside;
        IntersectRect(&inside, &a, &client);
        if (!EqualRect(&inside, &a))
            found->overlapping.push_back(Describe(t, controls[i]) + " reaches out of the dialog");
        if (IsFrame(controls[i]))
            continue;
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const RECT b = RectIn(dialog, controls[j]);
            RECT common;
            if (!IsFrame(controls[j]) && !IsBuddyPair(controls[i], controls[j]) && IntersectRect(&common, &a, &b))
                found->overlapping.push_back(Describe(t, controls[i]) + " overlaps " + Describe(t, controls[j]));
        }
    }
}

INT_PTR CALLBACK QuietDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

} // namespace

TEST_CASE("Every dialog's texts fit their controls and its controls lie apart", "[dialogs]")
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    HINSTANCE module = GetModuleHandleA(NULL);
    StandInClasses standIns(module);
    std::vector<Template> templates;
    EnumResourceNamesA(module, (LPCSTR)RT_DIALOG, CollectTemplate, (LONG_PTR)&templates);
    REQUIRE(templates.size() >= 100);

    HWND owner = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 100, NULL, NULL, module, NULL);
    REQUIRE(owner != NULL);
    Findings found;
    std::set<int> walked;
    for (Template& t : templates) {
        walked.insert(t.id);
        *TemplateStyle(t.bytes) &= ~WS_VISIBLE;
        const std::string face = TemplateFace(t.bytes);
        HWND dialog = CreateDialogIndirectParamA(module, (LPCDLGTEMPLATEA)t.bytes.data(), owner, QuietDialogProc, 0);
        INFO("dialog " << t.name);
        REQUIRE(dialog != NULL);
        // The measures hold for the faces the program really draws with.
        if (face == "MS Shell Dlg" && FontFamily(dialog) != "Liberation Sans")
            found.wrongFont.push_back("dialog " + t.name + " draws in \"" + FontFamily(dialog) + "\"");
        // Controls the program shows later are measured too; only those shown at first are placed.
        std::vector<HWND> controls, shown;
        for (HWND c = GetWindow(dialog, GW_CHILD); c != NULL; c = GetWindow(c, GW_HWNDNEXT)) {
            controls.push_back(c);
            if (GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE)
                shown.push_back(c);
        }
        // The program's spin controls step the edit before them.
        for (HWND c : controls)
            if (lstrcmpiA(ClassOf(c).c_str(), UPDOWN_CLASSA) == 0 && SendMessageA(c, UDM_GETBUDDY, 0, 0) == 0)
                SendMessageA(c, UDM_SETBUDDY, (WPARAM)GetWindow(c, GW_HWNDPREV), 0);
        CheckTexts(t, controls, &found);
        CheckLengthEdits(t, dialog, &found);
        CheckPlaces(t, dialog, shown, &found);
        DestroyWindow(dialog);
    }
    DestroyWindow(owner);
    for (const LengthEdit& e : kLengthEdits)
        if (!walked.count(e.dialog))
            found.cut.push_back("no dialog " + std::to_string(e.dialog) + " for edit " + std::to_string(e.control));

    auto lines = [](const std::vector<std::string>& list) {
        std::string all;
        for (const std::string& s : list)
            all += "\n  " + s;
        return all;
    };
    {
        INFO("faces:" << lines(found.wrongFont));
        CHECK(found.wrongFont.empty());
    }
    {
        INFO("cut texts:" << lines(found.cut));
        CHECK(found.cut.empty());
    }
    {
        INFO("controls out of place:" << lines(found.overlapping));
        CHECK(found.overlapping.empty());
    }
}

// The button and static painters place a mnemonic's underline by the measured width of the text
// before it: the dialog face must draw its text as wide as it measures, or the underline lands
// a letter or more after its letter ("Default scale bar si&ze" underlined past its "e").
TEST_CASE("The dialog face draws its texts as wide as they measure", "[dialogs]")
{
    HWND dialog = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(560), NULL, QuietDialogProc, 0);
    REQUIRE(dialog != NULL);
    HFONT font = (HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0);
    REQUIRE(font != NULL);

    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 400, -40, 1, 32, BI_RGB};
    void* bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    for (const char* text : {"Default scale bar size", "Above scale bar", "Unit type", "Number of cycles"}) {
        INFO(text);
        RECT all = {0, 0, 400, 40};
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        DrawTextA(dc, text, -1, &all, DT_SINGLELINE | DT_NOPREFIX);
        GdiFlush();
        int right = -1;
        const DWORD* pixels = (const DWORD*)bits;
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 400; x++)
                if ((pixels[y * 400 + x] & 0xFFFFFF) != 0xFFFFFF && x > right)
                    right = x;
        SIZE measured = {};
        GetTextExtentPoint32A(dc, text, (int)strlen(text), &measured);
        // The last glyph's ink ends within its advance, at most a pixel or two short of it.
        CHECK(right + 1 <= measured.cx + 1);
        CHECK(right + 1 >= measured.cx - 2);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyWindow(dialog);
}
