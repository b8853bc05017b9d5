/*
 * Exercises the spin controls, the colour button and the line button in real windows and checks
 * the text, pixels and notifications that come out. Each case builds a SpinHost, whose parent
 * window records WM_NOTIFY traffic, attaches a control object to a child window, acts on it with
 * sent messages and reads the result back. Since the messages are sent and not posted, their
 * effect is complete when the call returns and no message loop is needed. A case detaches its
 * control object before the host destroys the windows.
 */
#include <afxwin.h>
#include <catch2/catch.hpp>
#include "libs/RuZodOdi3/ColorButton.h"
#include "libs/RuZodOdi3/LineButton.h"
#include "libs/RuZodOdi3/LineStyleTable.h"
#include "libs/RuZodOdi3/SpinCtrl.h"
#include <string>
#include <vector>

namespace {

// Keeps the notifications its children send.
class CNotifyHost : public CWnd
{
public:
    std::vector<std::pair<UINT_PTR, UINT>> notes;   // control id, code
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const NMHDR* header = (const NMHDR*)lParam;
        // The header belongs to the sender and holds good only during the call, so both values are
        // copied.
        notes.push_back({header->idFrom, header->code});
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

struct SpinHost {
    CNotifyHost wnd;
    HWND edit, spin;
    SpinHost(const char* text)
    {
        // MFC wants one application object for the process, while this constructor runs for each
        // host; static builds it with the first and keeps it for the later ones.
        static CWinApp app("OrrelinSpinTests");
        wnd.CreateEx(0, AfxRegisterWndClass(0), "Spins", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL);
        edit = CreateWindowExA(0, "EDIT", text, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 80, 22, wnd.m_hWnd,
                               (HMENU)106, AfxGetInstanceHandle(), NULL);
        // The up-down class has to be registered before CreateWindowExA can find it by name.
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&icc);
        // Without UDS_AUTOBUDDY the control starts with no buddy; the integer case checks that
        // DDX_Spin makes the edit its buddy.
        spin = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, 90, 10, 16, 22, wnd.m_hWnd,
                               (HMENU)107, AfxGetInstanceHandle(), NULL);
    }
    ~SpinHost() { wnd.DestroyWindow(); }
    std::string Text() const
    {
        char text[64] = "";
        GetWindowTextA(edit, text, sizeof text);
        return text;
    }
    // Presses an arrow of the up-down control as the user would.
    void Press(bool up)
    {
        RECT r;
        GetClientRect(spin, &r);
        // The upper half is the up arrow. In the 16 by 22 control the points are (8, 5) for up and
        // (8, 16) for down.
        LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
        SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
        // The release follows at once with no message loop between, so the control's repeat timer
        // cannot add a second step.
        SendMessageA(spin, WM_LBUTTONUP, 0, at);
    }
};

} // namespace

TEST_CASE("The integer spin stops or wraps at both ends", "[spin]")
{
    // The step is 5 in -360 to 360. 355 + 5 lands on the limit and stays there; 360 + 5 passes it,
    // so it wraps to -360 or stops at 360. Text that is no number steps from the lower limit: -360
    // + 5 = -355.
    struct Case {
        const char* start;
        bool up;
        int wrap;
        const char* after;
    } cases[] = {
        {"355", true, zvc::WRAP_AROUND, "360"},   {"360", true, zvc::WRAP_AROUND, "-360"},
        {"-360", false, zvc::WRAP_AROUND, "360"}, {"360", true, zvc::WRAP_STOP, "360"},
        {"-360", false, zvc::WRAP_STOP, "-360"},  {"12", false, zvc::WRAP_STOP, "7"},
        {"x", true, zvc::WRAP_STOP, "-355"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.start, c.up, c.wrap);
        SpinHost host(c.start);
        zvc::CSpinIntCtrl spin;
        CDataExchange dx(&host.wnd, FALSE);
        zvc::DDX_Spin(&dx, 107, spin, -360, 360, 5, c.wrap);
        CHECK(spin.GetBuddy() == host.edit);
        host.Press(c.up);
        CHECK(host.Text() == c.after);
        // The spin object goes out of scope before the host, so it lets go of the window here and
        // leaves it for the host to destroy.
        spin.UnsubclassWindow();
    }
}

TEST_CASE("The double spin steps in its decimals and keeps the unit after the number", "[spin]")
{
    SpinHost host("1.00 in");
    zvc::CSpinDoubleCtrl spin;
    CDataExchange dx(&host.wnd, FALSE);
    zvc::DDX_SpinPageUnits(&dx, 107, spin, 0.0, 1.1, 0.05, 2, zvc::WRAP_AROUND);
    host.Press(true);
    CHECK(host.Text() == "1.05 in");
    host.Press(true);
    CHECK(host.Text() == "1.10 in");
    // 1.10 + 0.05 would pass the top of 1.1, so the value wraps to the bottom, and the next press
    // down wraps back.
    host.Press(true);
    CHECK(host.Text() == "0.00 in");
    host.Press(false);
    CHECK(host.Text() == "1.10 in");
    // Ten steps of 0.1 land on 1.0 exactly.
    zvc::DDX_SpinPageUnits(&dx, 107, spin, 0.0, 4.0, 0.1, 3, zvc::WRAP_STOP);
    SetWindowTextA(host.edit, "0");
    for (int i = 0; i < 10; i++)
        host.Press(true);
    CHECK(host.Text() == "1.000");
    double v = 0;
    CHECK(spin.GetValue(&v));
    // Ten additions of 0.1 in doubles give 0.9999999999999999, so this exact comparison holds only
    // if the value is brought back to its decimals on the way.
    CHECK(v == 1.0);
    // 3.97 + 0.1 passes 4.0; the step is cut to the limit, not refused.
    SetWindowTextA(host.edit, "3.97");
    host.Press(true);
    CHECK(host.Text() == "4.000");
    spin.UnsubclassWindow();
}

TEST_CASE("The colour button shows its colour and tells its parent of a pick", "[colorbutton]")
{
    SpinHost host("");
    HWND button = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 50, 40, 20,
                                  host.wnd.m_hWnd, (HMENU)117, AfxGetInstanceHandle(), NULL);
    zvc::CColorButton colour;
    REQUIRE(colour.SubclassWindow(button));
    colour.Initialize(RGB(0, 128, 255), 0);
    CHECK(colour.GetColor() == RGB(0, 128, 255));
    // The button type is one number in the low bits and not a set of flags, so it is compared
    // whole under the mask.
    CHECK((colour.GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW);
    // Paints at once, so that the pixel read below, the centre of the 40 by 20 button, is already
    // drawn.
    colour.UpdateWindow();
    HDC dc = GetDC(button);
    COLORREF middle = GetPixel(dc, 20, 10);
    ReleaseDC(button, dc);
    CHECK(middle == RGB(0, 128, 255));

    {
        CPromptScript script;
        script.AnswerDialog(zvc::IDD_COLOR_SELECT, nullptr, IDCANCEL);
        host.wnd.notes.clear();
        SendMessageA(button, BM_CLICK, 0, 0);
        CHECK(script.GetErrors().empty());
        // Nothing pending means the chooser did open; otherwise a click that did nothing would
        // pass the two checks below.
        CHECK(script.GetPendingCount() == 0);
        CHECK(colour.GetColor() == RGB(0, 128, 255));
        CHECK(host.wnd.notes.empty());
    }
    {
        CPromptScript script;
        HWND owner = NULL;
        script.AnswerDialog(zvc::IDD_COLOR_SELECT, [&owner](HWND d) {
            owner = GetWindow(d, GW_OWNER);
            // The chooser's red, green and blue fields.
            SetDlgItemInt(d, 706, 10, FALSE);
            SetDlgItemInt(d, 707, 20, FALSE);
            SetDlgItemInt(d, 708, 30, FALSE);
        }, IDOK);
        host.wnd.notes.clear();
        SendMessageA(button, BM_CLICK, 0, 0);
        CHECK(script.GetErrors().empty());
        CHECK(colour.GetColor() == RGB(10, 20, 30));
        // The window the button is on owns the chooser, so that it stays in front afterwards.
        CHECK(owner == host.wnd.m_hWnd);
        REQUIRE(host.wnd.notes.size() == 1);
        CHECK(host.wnd.notes[0].first == 117);
        CHECK(host.wnd.notes[0].second == zvc::CBN_COLOR_PICKED);
    }
    colour.UnsubclassWindow();
}

TEST_CASE("The line button shows its line across the middle of its face", "[linebutton]")
{
    SpinHost host("");
    HWND button = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 50, 80, 21,
                                  host.wnd.m_hWnd, (HMENU)118, AfxGetInstanceHandle(), NULL);
    zvc::CLineButton line;
    REQUIRE(line.SubclassWindow(button));
    zvc::CLineStyleTable styles;
    line.SetLine({RGB(255, 0, 0), zvc::ZVC_LS_SOLID, 30, 0}, &styles);
    CHECK((line.GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW);
    line.UpdateWindow();
    HDC dc = GetDC(button);
    // Row 10 is the exact middle of the 21 rows; row 3 lies above the line and has to keep the
    // face colour.
    const COLORREF middle = GetPixel(dc, 40, 10);
    const COLORREF top = GetPixel(dc, 40, 3);
    ReleaseDC(button, dc);
    CHECK(middle == RGB(255, 0, 0));
    CHECK(top != RGB(255, 0, 0));
    // No line: only the face.
    line.SetLine({RGB(255, 0, 0), zvc::ZVC_LS_NULL, 30, 0}, &styles);
    // UpdateWindow paints only what is marked for repainting, so this relies on SetLine to
    // invalidate the button.
    line.UpdateWindow();
    dc = GetDC(button);
    CHECK(GetPixel(dc, 40, 10) != RGB(255, 0, 0));
    ReleaseDC(button, dc);
    line.UnsubclassWindow();
}
