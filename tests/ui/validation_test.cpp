/*
 * Checks the helpers through which dialogs read, show and validate numbers, page lengths, check
 * boxes and lists. The readers are called directly on a bare host window with edit controls, while
 * the exchange routines run inside a real modal dialog whose exchange step each test supplies.
 * Error messages are expected in advance through a prompt script, which also reports unexpected
 * ones. The common rule is that a value the reader refuses leaves the caller's variable as it was.
 * Page lengths are held in thousandths of an inch whatever unit is shown.
 */
#include "UiTestSupport.h"
#include "ui/EditValueDlg.h"
#include "ui/dlgutil.h"

// Mode 0 refuses silently, mode 1 wants any number, 2 and 3 compare with zero, 4 to 9 use min and
// max with open or closed ends, and 10 excludes the single value passed as min. In the modes with
// a range, text that is no number gets the range message instead of the general one.
TEST_CASE("GetDlgItemNumber checks typed numbers by validation mode", "[validation]")
{
    HostWindow host;
    HWND edit = host.AddEdit(100);
    // Holds the focus before each call, so that finding it on the tested field afterwards proves
    // the refusal moved it there.
    HWND other = host.AddEdit(101, "", 10, 40);
    struct Case {
        const char* text;
        int mode;
        double min, max;
        bool accepted;
        const char* message;   // "" for none
    };
    // The longest text accepted is 78 characters; one more is refused even though it is a plain
    // number.
    const std::string long79(79, '1');
    const std::string long78(78, '1');
    // Digits followed by other text are accepted: "  42xyz" reads as 42, the same as atof gives in
    // the check below. An empty field fails even in mode 10, where it gets the excluded-value
    // message.
    const Case cases[] = {
        {"12.5", 0, 0, 0, true, ""},
        {"", 0, 0, 0, false, ""},
        {"abc", 0, 0, 0, false, ""},
        {"", 1, 0, 0, false, "Invalid numeric value"},
        {"  42xyz", 1, 0, 0, true, ""},
        {long78.c_str(), 1, 0, 0, true, ""},
        {long79.c_str(), 1, 0, 0, false, "Invalid numeric value"},
        {"nan", 1, 0, 0, false, "Invalid numeric value"},
        {"-1", 2, 0, 0, false, "Value must be >= 0"},
        {"0", 3, 0, 0, false, "Value must be > 0"},
        {"0", 4, 0, 10, true, ""},
        {"10", 4, 0, 10, true, ""},
        {"-0.5", 4, 0, 10, false, "Value must be >= 0 and <= 10"},
        {"abc", 4, 0, 10, false, "Value must be >= 0 and <= 10"},
        {long79.c_str(), 4, 0, 10, false, "Value must be >= 0 and <= 10"},
        {"10", 5, 0, 10, false, "Value must be >= 0 and < 10"},
        {"0", 6, 0, 10, false, "Value must be > 0 and <= 10"},
        {"10", 7, 0, 10, false, "Value must be > 0 and < 10"},
        {"5", 7, 0, 10, true, ""},
        {"11", 8, 0, 10, false, "Value must be <= 10"},
        {"10", 9, 0, 10, false, "Value must be < 10"},
        {"2.5", 10, 2.5, 0, false, "Value must not be 2.5"},
        {"", 10, 2.5, 0, false, "Value must not be 2.5"},
        {"3", 10, 2.5, 0, true, ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text, c.mode);
        SetWindowTextA(edit, c.text);
        SetFocus(other);
        CPromptScript script;
        std::string shown;
        // Without an expected message, any message that appears is reported through the script's
        // errors.
        if (*c.message)
            ExpectMessage(script, &shown);
        // A value no case produces, so the check for refused input can tell that nothing was
        // written.
        double value = -99;
        CHECK(GetDlgItemNumber(host.wnd, 100, &value, c.mode, c.min, c.max) == (BOOL)c.accepted);
        CHECK(script.GetErrors().empty());
        // Nothing pending means that the expected message really appeared.
        CHECK(script.GetPendingCount() == 0);
        CHECK(shown == c.message);
        if (c.accepted) {
            CHECK(value == atof(c.text));
        } else {
            CHECK(value == -99);
        }
        if (*c.message) {
            // The rejected field has the focus and all of its text selected.
            CHECK(GetFocus() == edit);
            DWORD start = 0, end = 0;
            SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
            CHECK(start == 0);
            CHECK(end == (DWORD)GetWindowTextLengthA(edit));
        }
    }
}

// Halves move away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3, where truncation
// after adding 0.5 would give -2. Numbers beyond 120000 either way are clamped and still count as
// accepted.
TEST_CASE("Integers are rounded half away from zero and kept in the coordinate limits", "[validation]")
{
    HostWindow host;
    HWND edit = host.AddEdit(100);
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"2.5", 3}, {"-2.5", -3}, {"2.49", 2}, {"1000000000", 120000}, {"-1000000000", -120000}};
    for (const Case& c : cases) {
        CAPTURE(c.text);
        SetWindowTextA(edit, c.text);
        int value = 0;
        CHECK(GetDlgItemInteger(host.wnd, 100, &value, VALIDATE_NUMBER, 0, 0));
        CHECK(value == c.value);
    }
    short s = 0;
    SetWindowTextA(edit, "-7.5");
    CHECK(GetDlgItemShort(host.wnd, 100, &s, VALIDATE_NUMBER, 0, 0));
    CHECK(s == -8);
}

TEST_CASE("Page lengths are typed and shown in the document's page units", "[validation][pagelength]")
{
    HostWindow host;
    HWND edit = host.AddEdit(100);

    SECTION("centimetres")
    {
        // The 2 selects centimetres as the page unit of the current document, which the length
        // helpers consult without being passed it.
        UiDoc doc(2);
        SetWindowTextA(edit, "2.54");
        int thousandths = 0;
        // Limits are passed in thousandths of an inch, not in the unit typed. 2.54 cm is exactly
        // 1000, and VALIDATE_MAX lets the limit itself through.
        CHECK(GetDlgItemPageLength(host.wnd, 100, &thousandths, VALIDATE_MAX, 0, 1000));
        CHECK(thousandths == 1000);
        double exact = 0;
        SetWindowTextA(edit, "1");
        CHECK(GetDlgItemPageLengthDouble(host.wnd, 100, &exact, VALIDATE_NUMBER, 0, 0));
        // One centimetre is 1000 / 2.54 thousandths; the double variant keeps the fraction that
        // the integer one rounds off.
        CHECK(exact == Approx(393.7007874));
        // The message names the limit in centimetres.
        SetWindowTextA(edit, "3");
        // 3 cm is about 1181 thousandths and so exceeds 1000. The limit is converted back for the
        // message, and the earlier result of 1000 survives the refusal.
        CPromptScript script;
        std::string shown;
        ExpectMessage(script, &shown);
        CHECK_FALSE(GetDlgItemPageLength(host.wnd, 100, &thousandths, VALIDATE_MAX, 0, 1000));
        CHECK(shown == "Value must be <= 2.54");
        CHECK(thousandths == 1000);
        // The last argument is the number of decimals, hence 2.540 and not 2.54.
        SetDlgItemPageLength(host.wnd, 100, 1000, 3);
        CHECK(WindowText(edit) == "2.540 cm");
        SetDlgItemLogicalLength(host.wnd, 100, 500);
        CHECK(WindowText(edit) == "1.27 cm");
        // The unit suffix that the setters write is accepted when the field is read back.
        SetWindowTextA(edit, "2.54 cm");
        CHECK(GetDlgItemLogicalLength(host.wnd, 100) == Approx(1000));
    }
    SECTION("inches")
    {
        UiDoc doc(1);
        // A request for 12 decimals ends up as two, as does the -1 below, while 0 is taken
        // literally and gives "1 in".
        SetDlgItemPageLengthDouble(host.wnd, 100, 1234.5, 12);
        CHECK(WindowText(edit) == "1.23 in");
        SetDlgItemPageLengthDouble(host.wnd, 100, 1234.5, 0);
        CHECK(WindowText(edit) == "1 in");
        SetDlgItemPageLength(host.wnd, 100, 1500, -1);
        CHECK(WindowText(edit) == "1.50 in");
        SetWindowTextA(edit, "");
        CHECK(GetDlgItemLogicalLength(host.wnd, 100) == 0.0);
    }
    SECTION("other page units are an internal error")
    {
        UiDoc doc(1);
        doc.doc->SetPageUnits(3);
        // Should the document not accept 3 as its page unit, there is no such state to test and
        // the section checks nothing.
        if (doc.doc->GetPageUnits() == 3) {
            CPromptScript script;
            std::string shown;
            ExpectMessage(script, &shown);
            CHECK(ThrowsUserException([&] { SetDlgItemPageLength(host.wnd, 100, 1000, 2); }));
            CHECK(shown.find("Internal Error") != std::string::npos);
        }
    }
}

// Takes a value already read, so it has no control to put the focus on. A range of 0 to 0 is
// ignored in mode 1, which is why -5 passes there.
TEST_CASE("CheckValueRange knows modes 0 to 9 and reports without moving the focus", "[validation]")
{
    EnsureUiTestApp();
    CHECK(CheckValueRange(-5, VALIDATE_NUMBER, 0, 0));
    CHECK(CheckValueRange(5, VALIDATE_RANGE, 0, 10));
    {
        CPromptScript script;
        std::string shown;
        ExpectMessage(script, &shown);
        CHECK_FALSE(CheckValueRange(10, VALIDATE_BELOW_MAX, 0, 10));
        CHECK(shown == "Value must be < 10");
    }
    // Mode 10 works in GetDlgItemNumber but is an internal error here, just like 11 and -1: a
    // message is shown and a user exception thrown.
    for (int mode : {10, 11, -1}) {
        CAPTURE(mode);
        CPromptScript script;
        std::string shown;
        ExpectMessage(script, &shown);
        CHECK(ThrowsUserException([&] { CheckValueRange(1, mode, 0, 0); }));
        CHECK(shown.find("Internal Error") != std::string::npos);
    }
}

// The result is the typed number only after OK with readable text; "abc" with OK and a good number
// with Cancel both return the 7.5 passed in, without a message.
TEST_CASE("Edit Value keeps the old value unless a number is typed", "[dialog][editvalue]")
{
    EnsureUiTestApp();
    struct Case {
        const char* text;
        int command;
        double result;
    } cases[] = {{"3.25", IDOK, 3.25}, {"abc", IDOK, 7.5}, {"3.25", IDCANCEL, 7.5}};
    for (const Case& c : cases) {
        CAPTURE(c.text, c.command);
        CPromptScript script;
        std::string shownValue, caption;
        script.AnswerDialog(IDD_EDIT_VALUE, [&](HWND dialog) {
            shownValue = WindowText(GetDlgItem(dialog, IDC_EDIT_VALUE));
            caption = WindowText(dialog);
            SetDlgItemTextA(dialog, IDC_EDIT_VALUE, c.text);
        }, c.command);
        CHECK(PromptForValue("Class 2", 7.5) == c.result);
        CHECK(script.GetErrors().empty());
        CHECK(shownValue == "7.5");
        CHECK(caption == "Class 2");
    }
}

namespace {

// The Edit Value template as a dialog exchanging one member through a routine under test.
class CExchangeDlg : public CDialog
{
public:
    // Must be set before DoModal: the exchange already runs when the dialog opens, and calling an
    // empty std::function throws.
    std::function<void(CDataExchange*)> exchange;
    CExchangeDlg() : CDialog(IDD_EDIT_VALUE) {}
    // MFC calls this once to fill the controls on opening and again to read them on OK, with the
    // direction held in pDX.
    void DoDataExchange(CDataExchange* pDX) override { exchange(pDX); }
};

} // namespace

TEST_CASE("Exchange routines show, read and refuse values", "[dialog][ddx]")
{
    UiDoc doc(2);
    SECTION("a page length that is not a number fails the exchange and keeps the dialog open")
    {
        int thousandths = 1000;
        CExchangeDlg dlg;
        // Binds the local variable by reference, so the dialog reads and writes it directly.
        dlg.exchange = [&](CDataExchange* pDX) { DDX_PageLength(pDX, IDC_EDIT_VALUE, thousandths, 2); };
        CPromptScript script;
        std::string shown, first;
        bool stayedOpen = false;
        HWND focus = NULL, field = NULL;
        // One callback plays two attempts: the first OK with "wide" is refused and leaves the
        // dialog up, then 5.08 is filled in and the script's own OK closes it. 5.08 cm is 2000
        // thousandths.
        script.AnswerDialog(IDD_EDIT_VALUE, [&](HWND dialog) {
            first = WindowText(GetDlgItem(dialog, IDC_EDIT_VALUE));
            SetDlgItemTextA(dialog, IDC_EDIT_VALUE, "wide");
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
            focus = GetFocus();
            field = GetDlgItem(dialog, IDC_EDIT_VALUE);
            SetDlgItemTextA(dialog, IDC_EDIT_VALUE, "5.08");
        });
        ExpectMessage(script, &shown);
        CHECK(dlg.DoModal() == IDOK);
        CHECK(script.GetErrors().empty());
        CHECK(first == "2.54 cm");
        CHECK(shown == "Invalid numeric value");
        CHECK(stayedOpen);
        CHECK(focus == field);
        CHECK(thousandths == 2000);
    }
    // Each case opens on the variable's current value, types something refused, and ends by
    // Cancel.
    SECTION("integers, doubles and their ranges")
    {
        struct Case {
            std::function<void(CDataExchange*)> exchange;
            const char* shownText;
            const char* typed;
            const char* message;
        };
        // Shared by the cases, so their order matters. The first case fails while reading and
        // leaves 12 for the second; the second reads 101 into the variable before its range check
        // refuses it, so a later case could no longer expect 12.
        int integer = 12;
        double number = 0.125;
        int length = 500;
        const Case cases[] = {
            {[&](CDataExchange* pDX) { DDX_Integer(pDX, IDC_EDIT_VALUE, integer); }, "12", "x", "Invalid numeric value"},
            {[&](CDataExchange* pDX) {
                 DDX_Integer(pDX, IDC_EDIT_VALUE, integer);
                 // The range check follows its exchange call directly, as MFC requires, because it
                 // tests the value just read and puts the focus back on that same control.
                 DDV_IntegerRange(pDX, integer, VALIDATE_RANGE, 1, 100);
             },
             "12", "101", "Value must be >= 1 and <= 100"},
            {[&](CDataExchange* pDX) {
                 DDX_Double(pDX, IDC_EDIT_VALUE, number);
                 DDV_DoubleRange(pDX, number, VALIDATE_ABOVE_MIN, 0, 0);
             },
             "0.125", "-1", "Value must be > 0"},
            {[&](CDataExchange* pDX) {
                 // Length and limit are in thousandths while the texts are in centimetres: 500
                 // shows as 1.27 cm, and 3 cm is over the 1000 that the message gives as 2.54.
                 DDX_PageLength(pDX, IDC_EDIT_VALUE, length, 2);
                 DDV_PageLengthRange(pDX, length, VALIDATE_MAX, 0, 1000);
             },
             "1.27 cm", "3", "Value must be <= 2.54"},
        };
        for (const Case& c : cases) {
            CAPTURE(c.typed);
            CExchangeDlg dlg;
            dlg.exchange = c.exchange;
            CPromptScript script;
            std::string shown, first;
            script.AnswerDialog(IDD_EDIT_VALUE, [&](HWND dialog) {
                first = WindowText(GetDlgItem(dialog, IDC_EDIT_VALUE));
                SetDlgItemTextA(dialog, IDC_EDIT_VALUE, c.typed);
                SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                // Refused: the dialog is still there; the scripted Cancel ends it.
            }, IDCANCEL);
            ExpectMessage(script, &shown);
            CHECK(dlg.DoModal() == IDCANCEL);
            CHECK(script.GetErrors().empty());
            CHECK(first == c.shownText);
            CHECK(shown == c.message);
        }
    }
    // Any nonzero byte loads as checked, but saving writes 1 or 0, so the 7 does not survive a
    // round trip.
    SECTION("check box bytes")
    {
        HostWindow host;
        host.AddControl("BUTTON", 300, BS_AUTOCHECKBOX, 10, 10, 100, 20, "Flag");
        BYTE flag = 7;
        // FALSE fills the control from the variable; the TRUE used further down reads it back.
        CDataExchange load(&host.wnd, FALSE);
        DDX_CheckByte(&load, 300, flag);
        CHECK(IsDlgButtonChecked(host.wnd, 300) == BST_CHECKED);
        CDataExchange save(&host.wnd, TRUE);
        DDX_CheckByte(&save, 300, flag);
        CHECK(flag == 1);
        CheckDlgButton(host.wnd, 300, BST_UNCHECKED);
        DDX_CheckByte(&save, 300, flag);
        CHECK(flag == 0);
    }
}

TEST_CASE("List and combo boxes are filled, searched and ranges of controls switched", "[lists]")
{
    HostWindow host;
    // Created without a sort style, so the items keep the order of the array and the selected
    // index can be compared with it.
    HWND list = host.AddControl("LISTBOX", 200, LBS_NOTIFY, 10, 10, 100, 80);
    HWND combo = host.AddControl("COMBOBOX", 201, CBS_DROPDOWNLIST, 120, 10, 100, 120);
    const char* items[] = {"Miles", "Kilometres", "Metres"};
    CHECK(FillListBox(list, items, 3, 1));
    CHECK(SendMessageA(list, LB_GETCOUNT, 0, 0) == 3);
    CHECK(SendMessageA(list, LB_GETCURSEL, 0, 0) == 1);
    // An old entry that filling has to clear; otherwise the count would be 4.
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)"old");
    CHECK(FillComboBox(combo, items, 3, 2));
    CHECK(SendMessageA(combo, CB_GETCOUNT, 0, 0) == 3);
    CHECK(SendMessageA(combo, CB_GETCURSEL, 0, 0) == 2);
    // The search ignores case but needs the whole text, so "metres" is found at 2 and the
    // beginning "Metre" is not.
    CHECK(FindComboStringExact(combo, "metres") == 2);
    CHECK(FindComboStringExact(combo, "Metre") == CB_ERR);

    CListBox box;
    box.Attach(list);
    // Redrawing is switched off first because EndListBoxUpdate is meant to end such a period; the
    // contents must come through unchanged.
    box.SendMessage(WM_SETREDRAW, FALSE);
    EndListBoxUpdate(&box);
    CHECK(box.GetCount() == 3);
    CString first;
    box.GetText(0, first);
    CHECK(first == "Miles");
    // The window belongs to the host. Left attached, it would be destroyed by the CListBox
    // destructor.
    box.Detach();

    for (int id = 300; id <= 303; id++)
        host.AddEdit(id, "", 10, 100 + 20 * (id - 300));
    // Both ends of the range are included: 301 and 302 are disabled while the neighbours 300 and
    // 303 stay enabled.
    EnableDlgItemRange(host.wnd, 301, 302, FALSE);
    CHECK(IsWindowEnabled(GetDlgItem(host.wnd, 300)));
    CHECK_FALSE(IsWindowEnabled(GetDlgItem(host.wnd, 301)));
    CHECK_FALSE(IsWindowEnabled(GetDlgItem(host.wnd, 302)));
    CHECK(IsWindowEnabled(GetDlgItem(host.wnd, 303)));
    // Hiding also includes both ends, and 302 just past them stays visible although it is
    // disabled.
    ShowDlgItemRange(host.wnd, 300, 301, SW_HIDE);
    CHECK_FALSE(IsWindowVisible(GetDlgItem(host.wnd, 300)));
    CHECK_FALSE(IsWindowVisible(GetDlgItem(host.wnd, 301)));
    CHECK(IsWindowVisible(GetDlgItem(host.wnd, 302)));
}
