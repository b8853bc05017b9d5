/*
 * Tests CDialog run modally and modelessly, from a template made in memory and from one in the
 * program's resources. CSettingsDlg moves its members to and from the controls in DoDataExchange.
 * For a modal run a CPromptScript is set up first, because DoModal does not return until the
 * dialog ends; its callback reads and changes the controls while the dialog is open, and the
 * members and the return value are checked afterwards. Further cases cover placement over an owner
 * and nested dialogs.
 */
#include "afxwin.h"
#include "resources/resource.h"
#include "win_test_support.h"
#include <cstdlib>
#include <catch2/catch.hpp>

namespace {

const UINT kDialogId = 7001;
enum { IDC_VALUE = 100, IDC_FLAG, IDC_FIRST_CHOICE, IDC_SECOND_CHOICE, IDC_NAME };

// WS_GROUP on the first choice opens the radio group and WS_GROUP on the name box ends it, so the
// group that DDX_Radio walks holds just "One" and "Two". The order of the items therefore matters.
CMemDialogTemplate SettingsTemplate()
{
    CMemDialogTemplate t("Settings", 200, 120);
    t.Item(0x0081, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, IDC_VALUE, "", 10, 10, 60, 12)
        .Item(0x0080, BS_AUTOCHECKBOX | WS_TABSTOP, IDC_FLAG, "Flag", 10, 30, 60, 12)
        .Item(0x0080, BS_AUTORADIOBUTTON | WS_GROUP, IDC_FIRST_CHOICE, "One", 10, 50, 60, 12)
        .Item(0x0080, BS_AUTORADIOBUTTON, IDC_SECOND_CHOICE, "Two", 80, 50, 60, 12)
        .Item(0x0081, WS_BORDER | WS_GROUP | ES_AUTOHSCROLL, IDC_NAME, "", 10, 70, 100, 12)
        .Item(0x0080, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, "OK", 10, 95, 50, 14)
        .Item(0x0080, BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, "Cancel", 70, 95, 50, 14);
    return t;
}

class CSettingsDlg : public CDialog
{
public:
    explicit CSettingsDlg(const CMemDialogTemplate& t) : CDialog(kDialogId) { InitModalIndirect(t.Get()); }
    int m_nValue = 3;
    int m_nFlag = 0;
    int m_nChoice = 0;
    CString m_name = "start";
    int m_nInit = 0;

    BOOL OnInitDialog() override
    {
        ++m_nInit;
        return CDialog::OnInitDialog();
    }
    // Runs both ways: members to controls at the start, controls to members on OK or
    // UpdateData(TRUE). A failed conversion or check leaves by an exception, so the fields below
    // it are not stored. A DDV line follows the DDX line of its field because it tests the value
    // just stored.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_VALUE, m_nValue);
        DDV_MinMaxInt(pDX, m_nValue, 1, 10);
        DDX_Check(pDX, IDC_FLAG, m_nFlag);
        // Stores the index within the group, from 0: "Two" gives 1.
        DDX_Radio(pDX, IDC_FIRST_CHOICE, m_nChoice);
        DDX_Text(pDX, IDC_NAME, m_name);
        DDV_MaxChars(pDX, m_name, 8);
    }
};

CString ItemText(HWND hDlg, int nID)
{
    char text[100];
    ::GetDlgItemTextA(hDlg, nID, text, sizeof text);
    return text;
}

} // namespace

TEST_CASE("A modal dialog shows its members and takes the controls back on OK", "[dialog]")
{
    CMemDialogTemplate t = SettingsTemplate();
    CSettingsDlg dlg(t);
    CPromptScript script;
    CString shownValue, shownName;
    UINT nShownChoice = 0;
    // The values are read before they are overwritten, so the first three lines see what the
    // members put into the controls.
    script.AnswerDialog(kDialogId, [&](HWND hDlg) {
        shownValue = ItemText(hDlg, IDC_VALUE);
        shownName = ItemText(hDlg, IDC_NAME);
        nShownChoice = ::IsDlgButtonChecked(hDlg, IDC_FIRST_CHOICE);
        ::SetDlgItemTextA(hDlg, IDC_VALUE, " 7 ");
        ::CheckDlgButton(hDlg, IDC_FLAG, BST_CHECKED);
        ::CheckRadioButton(hDlg, IDC_FIRST_CHOICE, IDC_SECOND_CHOICE, IDC_SECOND_CHOICE);
        ::SetDlgItemTextA(hDlg, IDC_NAME, "Lakes");
    });
    CHECK(dlg.DoModal() == IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(dlg.m_nInit == 1);
    CHECK(shownValue == "3");
    CHECK(shownName == "start");
    CHECK(nShownChoice == BST_CHECKED);
    CHECK(dlg.m_nValue == 7);
    CHECK(dlg.m_nFlag == 1);
    CHECK(dlg.m_nChoice == 1);
    CHECK(dlg.m_name == "Lakes");
    CHECK(dlg.m_hWnd == NULL);
}

TEST_CASE("Cancel and failed validation keep the dialog from ending with OK", "[dialog]")
{
    struct Case {
        const char* what;
        const char* value;
        const char* name;
        int nEnd;
        INT_PTR nExpected;
        const char* message;   // the validation message, or NULL
        bool bValueKept;       // values are stored before they are validated
    };
    // With "42" the value is stored and then fails the range check, so m_nValue is 42. With "4x"
    // the conversion itself fails and it stays 3. With the long name, 13 characters against 8, the
    // value 5 is already stored when the name is refused.
    Case cases[] = {
        { "cancel", "5", "x", IDCANCEL, IDCANCEL, NULL, true },
        { "value out of range", "42", "x", IDOK, -1, "Please enter an integer between 1 and 10.", false },
        { "value not a number", "4x", "x", IDOK, -1, "Please enter an integer.", true },
        { "name too long", "5", "much too long", IDOK, -1, "Enter no more than 8 characters.", false },
    };
    for (const Case& c : cases) {
        SECTION(c.what)
        {
            CMemDialogTemplate t = SettingsTemplate();
            CSettingsDlg dlg(t);
            CPromptScript script;
            script.AnswerDialog(kDialogId, [&](HWND hDlg) {
                ::SetDlgItemTextA(hDlg, IDC_VALUE, c.value);
                ::SetDlgItemTextA(hDlg, IDC_NAME, c.name);
            }, c.nEnd);
            // The validation message opens while the dialog is still up, so its answer must be
            // queued before DoModal.
            if (c.message != NULL)
                script.AnswerMessageBox(IDOK);
            CHECK(dlg.DoModal() == c.nExpected);
            CHECK((dlg.m_nValue == 3) == c.bValueKept);
            if (c.message != NULL) {
                REQUIRE(script.GetShown().size() == 2);
                CHECK(script.GetShown()[0].strText == c.message);
                CHECK(script.GetErrors().size() == 1); // the dialog stayed open after OK
            } else {
                CHECK(script.GetErrors().empty());
            }
        }
    }
}

TEST_CASE("A modeless dialog exchanges data on request", "[dialog]")
{
    CMemDialogTemplate t = SettingsTemplate();
    CSettingsDlg dlg(t);
    dlg.m_nValue = 9;
    // CreateIndirect returns with the window still open; OnInitDialog has run by then, so 9 is in
    // its control.
    REQUIRE(dlg.CreateIndirect(t.Get()));
    CHECK(dlg.m_nInit == 1);
    CHECK(ItemText(dlg.m_hWnd, IDC_VALUE) == "9");
    ::SetDlgItemTextA(dlg.m_hWnd, IDC_VALUE, "2");
    CHECK(dlg.UpdateData(TRUE));
    CHECK(dlg.m_nValue == 2);
    CHECK(dlg.DestroyWindow());
    CHECK(dlg.m_hWnd == NULL);
}

TEST_CASE("A dialog from the program's resources runs modally", "[dialog]")
{
    CDialog dlg(IDD_ERRORBOX);
    CPromptScript script;
    BOOL bHasText = FALSE;
    script.AnswerDialog(IDD_ERRORBOX, [&](HWND hDlg) { bHasText = ::GetDlgItem(hDlg, IDC_ERRORBOX_TEXT) != NULL; }, IDCANCEL);
    CHECK(dlg.DoModal() == IDCANCEL);
    CHECK(bHasText);
    CHECK(script.GetErrors().empty());

    // No template is found for this id, so DoModal returns -1 without opening a window and needs
    // no scripted answer.
    CDialog missing(64999);
    CHECK(missing.DoModal() == -1);
}

TEST_CASE("A dialog opens centred over its owner unless it placed itself", "[dialog]")
{
    HWND hOwner = ::CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPED | WS_VISIBLE, 300, 200, 600, 400, NULL, NULL,
                                    NULL, NULL);
    REQUIRE(hOwner != NULL);
    CRect rcOwner;
    ::GetWindowRect(hOwner, &rcOwner);
    CMemDialogTemplate t = SettingsTemplate();

    CSettingsDlg centred(t);
    centred.InitModalIndirect(t.Get(), CWnd::FromHandle(hOwner));
    CRect rcShown;
    {
        CPromptScript script;
        script.AnswerDialog(kDialogId, [&](HWND hDlg) { ::GetWindowRect(hDlg, &rcShown); }, IDCANCEL);
        CHECK(centred.DoModal() == IDCANCEL);
    }
    // The owner is asked for at 300,200 with 600 by 400, so its centre is near 600,400; one pixel
    // is allowed for halving odd sizes.
    CHECK(std::abs(rcShown.CenterPoint().x - rcOwner.CenterPoint().x) <= 1);
    CHECK(std::abs(rcShown.CenterPoint().y - rcOwner.CenterPoint().y) <= 1);

    struct CPlacedDlg : CSettingsDlg {
        using CSettingsDlg::CSettingsDlg;
        BOOL OnInitDialog() override
        {
            CSettingsDlg::OnInitDialog();
            // SWP_NOSIZE makes the two zeros for the size ignored. The position set here must win
            // over the centring.
            SetWindowPos(NULL, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            return TRUE;
        }
    } placed(t);
    placed.InitModalIndirect(t.Get(), CWnd::FromHandle(hOwner));
    {
        CPromptScript script;
        script.AnswerDialog(kDialogId, [&](HWND hDlg) { ::GetWindowRect(hDlg, &rcShown); }, IDCANCEL);
        CHECK(placed.DoModal() == IDCANCEL);
    }
    CHECK(rcShown.TopLeft() == CPoint(20, 30));
    ::DestroyWindow(hOwner);
}

TEST_CASE("A dialog opened without a parent from a modal dialog is owned by it", "[dialog]")
{
    CWinApp app("NestedDialogTests");
    CWnd main;
    REQUIRE(main.Attach(::CreateWindowExA(0, "STATIC", "Main", WS_OVERLAPPED | WS_VISIBLE, 100, 100, 600, 400, NULL,
                                          NULL, NULL, NULL)));
    app.m_pMainWnd = &main;
    CMemDialogTemplate t = SettingsTemplate();
    CSettingsDlg outer(t), inner(t);
    HWND hOuter = NULL, hInnerOwner = NULL;
    // Both start as the opposite of what is expected, so the checks fail if the callback does not
    // run.
    BOOL mainEnabledAfterInner = TRUE, outerEnabledAfterInner = FALSE;
    {
        CPromptScript script;
        // The inner dialog is run from inside the outer one's callback, while the outer one is
        // open. Both have the same id, so the answers are used in the order they were queued: this
        // one for the outer dialog, the next for the inner.
        script.AnswerDialog(kDialogId, [&](HWND hDlg) {
            hOuter = hDlg;
            CHECK(inner.DoModal() == IDCANCEL);
            mainEnabledAfterInner = ::IsWindowEnabled(main.m_hWnd);
            outerEnabledAfterInner = ::IsWindowEnabled(hDlg);
        }, IDCANCEL);
        script.AnswerDialog(kDialogId, [&](HWND hDlg) { hInnerOwner = ::GetWindow(hDlg, GW_OWNER); }, IDCANCEL);
        CHECK(outer.DoModal() == IDCANCEL);
        CHECK(script.GetErrors().empty());
    }
    CHECK(hInnerOwner == hOuter);
    // Closing the inner dialog gave input back to the outer one, not to the window under both.
    CHECK_FALSE(mainEnabledAfterInner);
    CHECK(outerEnabledAfterInner);
    CHECK(::IsWindowEnabled(main.m_hWnd));
    // app outlives main, which was declared after it, so the pointer is cleared first.
    app.m_pMainWnd = NULL;
    ::DestroyWindow(main.Detach());
}
