/*
 * Drives a two-page property sheet whose dialog templates are built in memory, with a script
 * acting as the user. DoModal opens the sheet, the callback registered for its id fills in
 * controls and changes pages through window messages, and the script then closes it with OK or
 * Cancel. Pages and sheet append to one global event list, which shows the order of activation and
 * applying. The callback has to be registered before DoModal, because that call does not return
 * until the sheet is closed.
 */
#include "afxwin.h"
#include "win_test_support.h"
#include <catch2/catch.hpp>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

const UINT kSheetId = 7101;
enum { IDC_COUNT = 100, IDC_SHOW };

// Shared by the sheet and both pages. Tests that check its contents clear it first, since entries
// from an earlier test would remain.
std::vector<CString> g_events;

class CCountPage : public CPropertyPage
{
public:
    CMemDialogTemplate m_template{ "Count", 180, 80, WS_CHILD | WS_CAPTION | DS_CONTROL };
    int m_nCount = 4;

    CCountPage() : CPropertyPage(kSheetId + 1)
    {
        // Items are added before Get is called, because Item can make the template's buffer grow
        // and move, which would leave an earlier pointer dangling.
        m_template.Item(0x0081, WS_BORDER | WS_TABSTOP, IDC_COUNT, "", 10, 10, 50, 12);
        SetTemplate(m_template.Get());
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The range check has to follow the transfer of the same control, since a failed check
        // puts the focus on the control handled last.
        DDX_Text(pDX, IDC_COUNT, m_nCount);
        DDV_MinMaxInt(pDX, m_nCount, 1, 9);
    }
    BOOL OnApply() override
    {
        g_events.push_back("count applied");
        return CPropertyPage::OnApply();
    }
};

class CShowPage : public CPropertyPage
{
public:
    CMemDialogTemplate m_template{ "Show", 180, 80, WS_CHILD | WS_CAPTION | DS_CONTROL };
    int m_nShow = 0;

    CShowPage() : CPropertyPage(kSheetId + 2)
    {
        m_template.Item(0x0080, BS_AUTOCHECKBOX | WS_TABSTOP, IDC_SHOW, "Show", 10, 10, 60, 12);
        SetTemplate(m_template.Get());
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, IDC_SHOW, m_nShow); }
    BOOL OnSetActive() override
    {
        g_events.push_back("show active");
        return CPropertyPage::OnSetActive();
    }
};

class CTestSheet : public CPropertySheet
{
public:
    CCountPage count;
    CShowPage show;
    explicit CTestSheet(CWnd* pParent = NULL) : CPropertySheet("Options", pParent)
    {
        m_nIDHelp = kSheetId;
        // Leaves out the Apply button, so OK is what triggers OnApply.
        m_psh.dwFlags |= PSH_NOAPPLYNOW;
        m_psh.dwFlags &= ~PSH_HASHELP;
        AddPage(&count);
        AddPage(&show);
    }
    BOOL OnInitDialog() override
    {
        g_events.push_back("sheet init");
        return CPropertySheet::OnInitDialog();
    }
};

} // namespace

TEST_CASE("A property sheet runs its pages and applies them on OK", "[dialog][sheet]")
{
    g_events.clear();
    CTestSheet sheet;
    CPromptScript script;
    CString shown;
    script.AnswerDialog(kSheetId, [&](HWND hSheet) {
        // Asks the sheet for its current page, because the controls belong to the page's window
        // and not to the sheet.
        HWND hPage = (HWND)::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        char text[16];
        ::GetDlgItemTextA(hPage, IDC_COUNT, text, sizeof text);
        shown = text;
        ::SetDlgItemTextA(hPage, IDC_COUNT, "7");
        ::SendMessageA(hSheet, PSM_SETCURSEL, 1, 0); // the second page, leaving the first
        HWND hShow = (HWND)::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        ::CheckDlgButton(hShow, IDC_SHOW, BST_CHECKED);
    });
    CHECK(sheet.DoModal() == IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(shown == "4");
    CHECK(sheet.count.m_nCount == 7);
    CHECK(sheet.show.m_nShow == 1);
    // The second page becomes active when the script selects it, before OK applies anything.
    // CShowPage logs nothing on applying, so one applied entry is expected.
    CHECK(g_events == std::vector<CString>{ "sheet init", "show active", "count applied" });
    CHECK(sheet.m_hWnd == NULL);
}

TEST_CASE("A page that does not validate keeps the sheet open", "[dialog][sheet]")
{
    g_events.clear();
    CTestSheet sheet;
    CPromptScript script;
    BOOL bStillOpen = FALSE;
    // Starts at -1 so that the later check for 0 also fails if the callback never ran.
    int nAppliedEarly = -1;
    script.AnswerDialog(kSheetId, [&](HWND hSheet) {
        HWND hPage = (HWND)::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        ::SetDlgItemTextA(hPage, IDC_COUNT, "12");
        ::SendMessageA(hSheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hSheet, IDOK));
        bStillOpen = ::IsWindowVisible(hSheet) && (HWND)::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0) == hPage;
        nAppliedEarly = (int)std::count(g_events.begin(), g_events.end(), CString("count applied"));
        ::SetDlgItemTextA(hPage, IDC_COUNT, "5");
    });
    script.AnswerMessageBox(IDOK);
    CHECK(sheet.DoModal() == IDOK);
    CHECK(script.GetErrors().empty());
    REQUIRE(script.GetShown().size() == 2);
    CHECK(script.GetShown()[0].strText == "Please enter an integer between 1 and 9.");
    CHECK(bStillOpen);
    CHECK(nAppliedEarly == 0);
    CHECK(sheet.count.m_nCount == 5);
}

TEST_CASE("Cancel leaves the pages' values", "[dialog][sheet]")
{
    CTestSheet sheet;
    CPromptScript script;
    script.AnswerDialog(kSheetId, [&](HWND hSheet) {
        HWND hPage = (HWND)::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        ::SetDlgItemTextA(hPage, IDC_COUNT, "8");
    }, IDCANCEL);
    CHECK(sheet.DoModal() == IDCANCEL);
    // The 8 typed into the control is never transferred to the member, which keeps its initial 4.
    CHECK(sheet.count.m_nCount == 4);
}

TEST_CASE("A property sheet opens centred over its owner", "[dialog][sheet]")
{
    HWND hOwner = ::CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPED | WS_VISIBLE, 320, 240, 700, 500, NULL, NULL,
                                    NULL, NULL);
    REQUIRE(hOwner != NULL);
    CRect rcOwner, rcShown;
    ::GetWindowRect(hOwner, &rcOwner);
    {
        // The inner block destroys the sheet before its owner window is destroyed below.
        CTestSheet sheet(CWnd::FromHandle(hOwner));
        CPromptScript script;
        script.AnswerDialog(kSheetId, [&](HWND hSheet) { ::GetWindowRect(hSheet, &rcShown); }, IDCANCEL);
        CHECK(sheet.DoModal() == IDCANCEL);
    }
    // One pixel of tolerance covers the rounding when a width or height is odd.
    CHECK(std::abs(rcShown.CenterPoint().x - rcOwner.CenterPoint().x) <= 1);
    CHECK(std::abs(rcShown.CenterPoint().y - rcOwner.CenterPoint().y) <= 1);
    ::DestroyWindow(hOwner);
}
