// The Transform command through its dialogs: the starting rows and equation, the three forms,
// the checks on OK, the function list and insertion, the recent equations, the errors dialog
// and the undo step.
#include <catch2/catch.hpp>

#include "SheetCells.h"
#include "StartedLibrary.h"

#include "worksheet/WksStartup.h"
#include "worksheet/WksTransform.h"

#include "afxprompt.h"

#include <string>
#include <vector>

namespace {

// Reads a control's text through the dialog. The buffer starts empty, so a control that is missing
// gives "", and longer text is cut at 511 characters. On the equation combo box this is the text
// of its edit field.
std::string TextOf(HWND dialog, int control)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, control, text, sizeof text);
    return text;
}

// LB_GETTEXT takes no buffer size, so a list item read here must fit in 64 bytes with its
// terminator. An index past the end copies nothing and gives "".
std::string ListText(HWND dialog, int index)
{
    char text[64] = "";
    SendDlgItemMessageA(dialog, IDC_TRANSFORM_FUNCTION_LIST, LB_GETTEXT, index, (LPARAM)text);
    return text;
}

// Sends the dialog the notification a button click would cause. The focus does not move to the
// button, and the call returns after the handler has finished, including any modal dialog the
// handler opens.
void Click(HWND dialog, int control)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), (LPARAM)GetDlgItem(dialog, control));
}

void SelectFunction(HWND dialog, int index)
{
    HWND box = GetDlgItem(dialog, IDC_TRANSFORM_FUNCTION_LIST);
    // LB_SETCURSEL changes the selection without notifying the parent, so LBN_SELCHANGE is sent by
    // hand below. Without it the dialog would not learn of the choice and the name and description
    // would stay as they were.
    SendMessageA(box, LB_SETCURSEL, index, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_TRANSFORM_FUNCTION_LIST, LBN_SELCHANGE), (LPARAM)box);
}

// The equation control is a combo box, so the focus, the caret and the EM_ messages belong to the
// edit window inside it, not to the control that carries the id.
HWND EquationEditOf(HWND dialog)
{
    return FindWindowExA(GetDlgItem(dialog, IDC_TRANSFORM_EQUATION), NULL, "Edit", NULL);
}

// Sets the rows and the equation as typed.
void Fill(HWND dialog, const char* first, const char* last, const char* equation)
{
    SetDlgItemTextA(dialog, IDC_TRANSFORM_FIRST_ROW, first);
    SetDlgItemTextA(dialog, IDC_TRANSFORM_LAST_ROW, last);
    SetDlgItemTextA(dialog, IDC_TRANSFORM_EQUATION, equation);
}

// Writes the setting to the ini file of the started library, so the library must exist first and
// the call must come before TransformCommand opens the dialog.
void SetForm(const StartedLibrary& library, const char* value)
{
    WritePrivateProfileStringA("Worksheet", "TransformDialog", value, library.ini.c_str());
}

// Columns A and B hold row + 1 and 10 over 40 rows.
HWND NumberSheet()
{
    HWND sheet = NewSheet();
    // Row index r gives A + B = r + 11, so index 0 gives 11 and index 29 gives 40. The tests below
    // rely on these sums.
    for (int r = 0; r < 40; r++)
        PutRows(sheet, { { std::to_string(r + 1), "10" } }, r);
    return sheet;
}

std::string UndoLabel(HWND sheet)
{
    char label[40] = "";
    SheetEngine().undoLabel(sheet, label, sizeof label);
    return label;
}

} // namespace

TEST_CASE("The first transform offers rows 1 to 30 and C = A + B, and is one undo step", "[transform][dialog]")
{
    StartedLibrary library;
    HWND sheet = NumberSheet();
    // Taken after the sheet is filled, so a later comparison shows what the transform itself added
    // to the undo list.
    std::string before = UndoLabel(sheet);
    CPromptScript script;
    // The answer is registered before the command runs, because the dialog is modal and the
    // handler is called while TransformCommand is still waiting in it.
    script.AnswerDialog(IDD_TRANSFORM_EXPANDING, [&](HWND dialog) {
        CHECK(TextOf(dialog, IDC_TRANSFORM_FIRST_ROW) == "1");
        CHECK(TextOf(dialog, IDC_TRANSFORM_LAST_ROW) == "30");
        CHECK(TextOf(dialog, IDC_TRANSFORM_EQUATION) == "C = A + B");
        CHECK(IsDlgButtonChecked(dialog, IDC_TRANSFORM_BLANKS_AS_ZERO) == BST_UNCHECKED);
        CHECK(TextOf(dialog, IDC_TRANSFORM_FUNCTIONS) == "&Functions >>");
        CHECK_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_TRANSFORM_FUNCTION_LIST)));
    });
    REQUIRE(TransformCommand(sheet));
    CHECK(script.GetErrors().empty());
    CHECK(CellAt(sheet, 0, 2) == "11");
    CHECK(CellAt(sheet, 29, 2) == "40");
    // Cell indexes count from 0 and the dialog's rows from 1. Index 30 is row 31, just past the
    // last row asked for, and must stay blank.
    CHECK(CellAt(sheet, 30, 2) == "");
    CHECK(UndoLabel(sheet) == "Transform");
    // A single undo has to clear all 30 results and bring back the earlier label. A transform that
    // recorded a step per row would fail both checks.
    REQUIRE(SheetEngine().undo(sheet));
    CHECK(ColumnAt(sheet, 2, 0, 29) == std::vector<std::string>(30, ""));
    CHECK(UndoLabel(sheet) == before);
    DestroyWindow(sheet);
}

TEST_CASE("A selection gives the starting rows, cut at the last used row", "[transform][dialog]")
{
    StartedLibrary library;
    HWND sheet = NumberSheet();
    std::string before = UndoLabel(sheet);
    struct Case {
        int r1, c1, r2, c2;
        const char* first;
        const char* last;
    };
    // Row -1 to -1 selects whole columns and gives 1 to 40, the used rows. Indexes 5 to 100 become
    // 6 to 101 and are cut to 40. Indexes 2 to 7 lie inside the data and become 3 to 8.
    const Case cases[] = { { -1, 0, -1, 1, "1", "40" }, { 5, 0, 100, 0, "6", "40" }, { 2, 1, 7, 1, "3", "8" } };
    for (const Case& c : cases) {
        // addRange adds to the selection, so the range of the previous case is removed first.
        SheetEngine().clearSelection(sheet);
        SheetEngine().addRange(sheet, c.r1, c.c1, c.r2, c.c2);
        CPromptScript script;
        std::string first, last;
        script.AnswerDialog(IDD_TRANSFORM_EXPANDING, [&](HWND dialog) {
            first = TextOf(dialog, IDC_TRANSFORM_FIRST_ROW);
            last = TextOf(dialog, IDC_TRANSFORM_LAST_ROW);
        }, IDCANCEL);
        CHECK_FALSE(TransformCommand(sheet));
        CHECK(first == c.first);
        CHECK(last == c.last);
    }
    // All three dialogs were cancelled, so the undo label must not have changed.
    CHECK(UndoLabel(sheet) == before);
    DestroyWindow(sheet);
}

TEST_CASE("The TransformDialog setting chooses the form", "[transform][dialog]")
{
    struct Case {
        const char* value;
        UINT templateId;
        const char* button;
        bool checkBox;
    };
    // Form 1 has a template of its own without the check box. Forms 2 and 3 share one and are told
    // apart by the button caption. The value 7 is out of range and falls back to form 3.
    const Case cases[] = {
        { "1", IDD_TRANSFORM, "&Functions...", false },
        { "2", IDD_TRANSFORM_EXPANDING, "&Functions...", true },
        { "3", IDD_TRANSFORM_EXPANDING, "&Functions >>", true },
        { "7", IDD_TRANSFORM_EXPANDING, "&Functions >>", true },
    };
    for (const Case& c : cases) {
        INFO(c.value);
        StartedLibrary library;
        SetForm(library, c.value);
        HWND sheet = NumberSheet();
        CPromptScript script;
        script.AnswerDialog(c.templateId, [&](HWND dialog) {
            CHECK(TextOf(dialog, IDC_TRANSFORM_FUNCTIONS) == c.button);
            CHECK((GetDlgItem(dialog, IDC_TRANSFORM_BLANKS_AS_ZERO) != NULL) == c.checkBox);
            HWND list = GetDlgItem(dialog, IDC_TRANSFORM_FUNCTION_LIST);
            // The list may be absent from the template or present but hidden, and both count as
            // not shown. The inner parentheses are needed because Catch cannot take apart an
            // expression containing ||.
            CHECK((list == NULL || !IsWindowVisible(list)));
        }, IDCANCEL);
        CHECK_FALSE(TransformCommand(sheet));
        CHECK(script.GetErrors().empty());
        CHECK(TransformDialogForm() == (c.value[0] == '7' ? 3 : c.value[0] - '0'));
        DestroyWindow(sheet);
    }
}

TEST_CASE("OK checks the rows and the equation and keeps the dialog open", "[transform][dialog]")
{
    StartedLibrary library;
    HWND sheet = NumberSheet();
    std::string before = UndoLabel(sheet);
    CPromptScript script;
    std::vector<RecordedMessage> shown;
    // Focus and window state exist only while the dialog is open, so the handler stores them here
    // and they are checked after the command returns.
    bool focusOnLast = false, focusOnFirst = false, focusOnEquation = false, open = false;
    script.AnswerDialog(IDD_TRANSFORM_EXPANDING, [&](HWND dialog) {
        // Both rows are valid alone but 5 is greater than 3, so the last row is refused and gets
        // the focus.
        Fill(dialog, "5", "3", "C = A + B");
        Click(dialog, IDOK);
        focusOnLast = GetFocus() == GetDlgItem(dialog, IDC_TRANSFORM_LAST_ROW);
        Fill(dialog, "0", "3", "C = A + B");
        Click(dialog, IDOK);
        focusOnFirst = GetFocus() == GetDlgItem(dialog, IDC_TRANSFORM_FIRST_ROW);
        // One more than 1048576, the highest row accepted. The message prints that limit with six
        // significant digits, as 1.04858e+06.
        Fill(dialog, "1", "1048577", "C = A + B");
        Click(dialog, IDOK);
        // The '+' is the seventh character counting from 1, which is the position named in the
        // message.
        Fill(dialog, "1", "3", "D = A +");
        Click(dialog, IDOK);
        // GetFocus returns the edit window inside the combo box, so its parent is compared with
        // the equation control.
        focusOnEquation = GetParent(GetFocus()) == GetDlgItem(dialog, IDC_TRANSFORM_EQUATION);
        open = IsWindow(dialog) != FALSE;
        shown = MessageLog::Get().shown;
    }, IDCANCEL);
    CHECK_FALSE(TransformCommand(sheet));
    CHECK(script.GetErrors().empty());
    CHECK(focusOnLast);
    CHECK(focusOnFirst);
    CHECK(focusOnEquation);
    CHECK(open);
    // Four refused clicks must give one message each. REQUIRE stops the test here if the count
    // differs, before the indexes below are used.
    REQUIRE(shown.size() == 4);
    CHECK(shown[0].id == 19040);
    CHECK(shown[0].text == "Last row cannot be smaller than first row");
    CHECK(shown[1].id == 19024);
    CHECK(shown[1].text == "Value must be greater than or equal to 1 and less than or equal to 1.04858e+06");
    CHECK(shown[2].id == 19024);
    CHECK(shown[3].id == 19050);
    CHECK(shown[3].text == "Invalid transform equation -- Missing operand after '+' at position 7");
    // Both target columns are checked, because the first three attempts write to C and the last to
    // D.
    CHECK(ColumnAt(sheet, 2, 0, 39) == std::vector<std::string>(40, ""));
    CHECK(ColumnAt(sheet, 3, 0, 39) == std::vector<std::string>(40, ""));
    CHECK(UndoLabel(sheet) == before);
    DestroyWindow(sheet);
}

TEST_CASE("Form 3 shows its function list in place and inserts at the caret", "[transform][dialog]")
{
    StartedLibrary library;
    HWND sheet = NumberSheet();
    CPromptScript script;
    std::string button, row, sum, name, description, equation, selected;
    bool shown = false, hiddenAgain = false, bold = false, editFocused = false;
    script.AnswerDialog(IDD_TRANSFORM_EXPANDING, [&](HWND dialog) {
        Click(dialog, IDC_TRANSFORM_FUNCTIONS);
        button = TextOf(dialog, IDC_TRANSFORM_FUNCTIONS);
        shown = IsWindowVisible(GetDlgItem(dialog, IDC_TRANSFORM_FUNCTION_LIST)) &&
                IsWindowEnabled(GetDlgItem(dialog, IDC_TRANSFORM_INSERT));
        row = ListText(dialog, 0);
        sum = ListText(dialog, 1);
        HFONT font = (HFONT)SendDlgItemMessageA(dialog, IDC_TRANSFORM_FUNCTION_NAME, WM_GETFONT, 0, 0);
        LOGFONTA logFont = {};
        // A null font handle ends the test early as not bold. FW_BOLD is compared exactly, so a
        // heavier or lighter weight fails.
        bold = font && GetObjectA(font, sizeof logFont, &logFont) && logFont.lfWeight == FW_BOLD;

        SetDlgItemTextA(dialog, IDC_TRANSFORM_EQUATION, "D =");
        HWND edit = EquationEditOf(dialog);
        SetFocus(edit);
        // Puts the caret after the third character, at the end of "D =". Moving the focus to the
        // list next makes the insertion depend on the remembered caret.
        SendMessageA(edit, EM_SETSEL, 3, 3);
        SetFocus(GetDlgItem(dialog, IDC_TRANSFORM_FUNCTION_LIST));   // the caret is kept
        SelectFunction(dialog, 1);
        name = TextOf(dialog, IDC_TRANSFORM_FUNCTION_NAME);
        description = TextOf(dialog, IDC_TRANSFORM_FUNCTION_DESCRIPTION);
        // The insertion adds a space between "=" and the function name, turning "D =" into "D =
        // SUM( A..Z )".
        Click(dialog, IDC_TRANSFORM_INSERT);
        equation = TextOf(dialog, IDC_TRANSFORM_EQUATION);
        DWORD start = 0, end = 0;
        SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        // The selection covers the argument hint with its inner spaces: "D = SUM(" has 8
        // characters, so it runs from 8 to 14.
        selected = equation.substr(start, end - start);
        editFocused = GetFocus() == edit;
        // Typing replaces the hint.
        SendMessageA(edit, EM_REPLACESEL, TRUE, (LPARAM) "A..C");
        Click(dialog, IDC_TRANSFORM_FUNCTIONS);
        hiddenAgain = !IsWindowVisible(GetDlgItem(dialog, IDC_TRANSFORM_FUNCTION_LIST));
    });
    REQUIRE(TransformCommand(sheet));
    CHECK(script.GetErrors().empty());
    CHECK(button == "&Functions <<");
    CHECK(shown);
    CHECK(hiddenAgain);
    CHECK(row == "ROW( )");
    CHECK(sum == "SUM( A..Z )");
    CHECK(bold);
    CHECK(name == "SUM( A..Z )");
    CHECK(description == "Sum of an interval of columns");
    CHECK(equation == "D = SUM( A..Z )");
    CHECK(selected == " A..Z ");
    CHECK(editFocused);
    // The equation is now "D = SUM(A..C)" and column C is blank, so the first row gives 1 + 10 =
    // 11 and row 30 gives 30 + 10 = 40.
    CHECK(CellAt(sheet, 0, 3) == "11");
    CHECK(CellAt(sheet, 29, 3) == "40");
    DestroyWindow(sheet);
}

TEST_CASE("Forms 1 and 2 insert from the Functions dialog", "[transform][dialog]")
{
    struct Case {
        const char* value;
        UINT templateId;
        // The expected text differs by form: form 1 leaves a space before the inserted function,
        // form 2 joins it directly to the B.
        const char* equation;
    };
    // The caret was saved at the end when the equation lost the focus to the button.
    const Case cases[] = { { "1", IDD_TRANSFORM, "C = A + B AVG( A..Z )" },
                           { "2", IDD_TRANSFORM_EXPANDING, "C = A + BAVG( A..Z )" } };
    for (const Case& c : cases) {
        INFO(c.value);
        StartedLibrary library;
        SetForm(library, c.value);
        HWND sheet = NumberSheet();
        CPromptScript script;
        std::string equation, first, name, description;
        script.AnswerDialog(c.templateId, [&](HWND dialog) {
            // This click opens the Functions dialog and returns once that has closed, so the
            // equation read next already holds the inserted function. The answer for the inner
            // dialog is registered below, before the command starts.
            Click(dialog, IDC_TRANSFORM_FUNCTIONS);
            equation = TextOf(dialog, IDC_TRANSFORM_EQUATION);
        }, IDCANCEL);
        script.AnswerDialog(IDD_TRANSFORM_FUNCTIONS, [&](HWND dialog) {
            first = ListText(dialog, 0);
            // Read before any selection is made, to show that the dialog opens with the first
            // function already chosen.
            name = TextOf(dialog, IDC_TRANSFORM_FUNCTION_NAME);
            SelectFunction(dialog, 2);
            description = TextOf(dialog, IDC_TRANSFORM_FUNCTION_DESCRIPTION);
        });
        CHECK_FALSE(TransformCommand(sheet));
        CHECK(script.GetErrors().empty());
        CHECK(first == "ROW( )");
        CHECK(name == "ROW( )");
        CHECK(description == "Average of an interval of columns");
        CHECK(equation == c.equation);
        DestroyWindow(sheet);
    }
}

TEST_CASE("Recent equations fill the list, newest first; the blank switch is remembered", "[transform][dialog]")
{
    StartedLibrary library;
    HWND sheet = NumberSheet();
    auto run = [&](const char* equation, bool blanksAsZero) {
        CPromptScript script;
        script.AnswerDialog(IDD_TRANSFORM_EXPANDING, [&](HWND dialog) {
            Fill(dialog, "1", "2", equation);
            CheckDlgButton(dialog, IDC_TRANSFORM_BLANKS_AS_ZERO, blanksAsZero ? BST_CHECKED : BST_UNCHECKED);
        });
        REQUIRE(TransformCommand(sheet));
        CHECK(script.GetErrors().empty());
    };
    run("C = A + B", false);
    run("D = A * 2", true);
    // Blanks A in row 1, so that the next run shows the effect of the switch: the blank counts as
    // 0 and C becomes 0 + 10 = 10.
    PutCell(sheet, 0, 0, "");
    // Repeats the first equation. It must move to the front of the recent list instead of
    // appearing twice, which leaves two items after three runs.
    run("C = A + B", true);
    CHECK(CellAt(sheet, 0, 2) == "10");

    CPromptScript script;
    std::vector<std::string> items;
    std::string text, first, last;
    bool checked = false;
    script.AnswerDialog(IDD_TRANSFORM_EXPANDING, [&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, IDC_TRANSFORM_EQUATION);
        for (int i = 0; i < (int)SendMessageA(combo, CB_GETCOUNT, 0, 0); i++) {
            // CB_GETLBTEXT takes no buffer size either, so an item must fit in 300 bytes.
            char item[300] = "";
            SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)item);
            items.push_back(item);
        }
        text = TextOf(dialog, IDC_TRANSFORM_EQUATION);
        first = TextOf(dialog, IDC_TRANSFORM_FIRST_ROW);
        last = TextOf(dialog, IDC_TRANSFORM_LAST_ROW);
        checked = IsDlgButtonChecked(dialog, IDC_TRANSFORM_BLANKS_AS_ZERO) == BST_CHECKED;
    }, IDCANCEL);
    CHECK_FALSE(TransformCommand(sheet));
    CHECK(items == std::vector<std::string>{ "C = A + B", "D = A * 2" });
    CHECK(text == "C = A + B");
    CHECK(first == "1");
    // The rows of the last run come back, 1 to 2, in place of the 1 to 30 offered at the first
    // transform.
    CHECK(last == "2");
    CHECK(checked);
    DestroyWindow(sheet);
}

TEST_CASE("Rows that fail are listed in the Transform Errors dialog, which copies its text", "[transform][dialog]")
{
    StartedLibrary library;
    HWND sheet = NumberSheet();
    // Zero divisors at indexes 1 and 3 make rows 2 and 4 fail, between rows that succeed.
    PutCell(sheet, 1, 1, "0");
    PutCell(sheet, 3, 1, "0");
    CPromptScript script;
    script.AnswerDialog(IDD_TRANSFORM_EXPANDING, [&](HWND dialog) { Fill(dialog, "1", "5", "C = A / B"); });
    std::string log, clipboard;
    // Each flag starts at the opposite of the expected value, so a handler that did not run cannot
    // pass the checks.
    bool copyEnabled = true, closeFocused = false, nothingSelected = false;
    script.AnswerDialog(IDD_TRANSFORM_ERRORS, [&](HWND dialog) {
        log = TextOf(dialog, IDC_TRANSFORM_ERRORS_TEXT);
        // The two start unequal, so an EM_GETSEL that wrote nothing would not look like an empty
        // selection.
        DWORD start = 1, end = 2;
        SendDlgItemMessageA(dialog, IDC_TRANSFORM_ERRORS_TEXT, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        nothingSelected = start == end && GetFocus() == GetDlgItem(dialog, IDC_TRANSFORM_ERRORS_TEXT);
        // Copying also disables the Copy button and moves the focus to the closing button, which
        // the next two lines record.
        Click(dialog, IDC_TRANSFORM_ERRORS_COPY);
        copyEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_TRANSFORM_ERRORS_COPY)) != FALSE;
        closeFocused = GetFocus() == GetDlgItem(dialog, IDOK);
        if (OpenClipboard(dialog)) {
            // The data belongs to the clipboard, so the text is copied into the string before
            // CloseClipboard.
            if (const char* text = (const char*)GetClipboardData(CF_TEXT))
                clipboard = text;
            CloseClipboard();
        }
    });
    // The command still reports success when some rows fail; the good rows are written and the
    // dialog lists the others.
    REQUIRE(TransformCommand(sheet));
    CHECK(script.GetErrors().empty());
    // One line per failed row, with a tab after the row number and CR LF at the end. The '/' is
    // the seventh character of "C = A / B".
    const std::string expected = "Row 2:\tDivision by zero in '/' at position 7\r\n"
                                 "Row 4:\tDivision by zero in '/' at position 7\r\n";
    CHECK(log == expected);
    CHECK(clipboard == expected);
    CHECK(nothingSelected);
    CHECK_FALSE(copyEnabled);
    CHECK(closeFocused);
    // Results are compared with up to 17 significant digits, so 1 / 10 reads 0.10000000000000001,
    // while 5 / 10 is exact in binary and stays 0.5. Failed rows hold the error value instead of a
    // blank.
    CHECK(ColumnAt(sheet, 2, 0, 4) ==
          std::vector<std::string>{ "0.10000000000000001", "#DIV/0!", "0.29999999999999999", "#DIV/0!", "0.5" });
    DestroyWindow(sheet);
}
