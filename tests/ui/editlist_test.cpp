/*
 * Drives the list with editable cells through real windows and window messages, from hit testing
 * to the ways an edit ends. ListHost builds a filled list in a host window, and a click on it
 * marks the row and may open the editor, a child window found by its control id. The editor goes
 * away as soon as it loses the focus, so tests look it up again or keep only its window handle.
 * Where a message box or dialog will open, its answer has to be scripted before the call, because
 * the call does not return until the box is closed.
 */
#include "UiTestSupport.h"
#include "ui/EditListCtrl.h"
#include "ui/ListCellEdit.h"

namespace {

// Column 1 is 4 pixels wide on purpose, just under the limit of 5 for an editor. CellPoint adds up
// the same widths to find a cell.
const int kWidths[] = {60, 4, 80, 70};

// host is declared before list, so the list is destroyed first and its parent window still exists
// at that time.
struct ListHost {
    HostWindow host;
    CEditListCtrl list;
    explicit ListHost(int firstEditColumn = 1, DWORD extraStyle = LVS_EDITLABELS) : list(firstEditColumn)
    {
        REQUIRE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | extraStyle, CRect(10, 10, 400, 200),
                            &host.wnd, 300));
        for (int c = 0; c < 4; c++) {
            char title[8];
            snprintf(title, sizeof title, "C%d", c);
            // Column 2 is the right-aligned one, which the ES_RIGHT check on its editor relies on.
            list.InsertColumn(c, title, c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT, kWidths[c]);
        }
        for (int r = 0; r < 3; r++) {
            char text[16];
            snprintf(text, sizeof text, "row%d", r);
            list.InsertItem(r, text);
            for (int c = 1; c < 4; c++) {
                // Each number tells its cell: row 2, column 3 holds "23". Tests count on these
                // texts.
                snprintf(text, sizeof text, "%d", r * 10 + c);
                list.SetItemText(r, c, text);
            }
        }
    }
    // A point inside the cell.
    CPoint CellPoint(int row, int column)
    {
        CRect bounds;
        list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        int x = bounds.left;
        for (int c = 0; c < column; c++)
            x += kWidths[c];
        // Goes at most 10 pixels into the cell, or half its width if that is less: 10 for the
        // column of 60, but 2 for the column of 4, which 10 would overshoot. The sum before it
        // takes the columns in index order, whatever order is shown.
        return CPoint(x + std::min(kWidths[column] / 2, 10), (bounds.top + bounds.bottom) / 2);
    }
    void Click(int row, int column)
    {
        CPoint p = CellPoint(row, column);
        // The list's own click handling waits for the button to come up.
        list.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        MSG msg;
        // Empties the queue, so that whatever the click posted has been handled before the test
        // looks at the result.
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    // FromHandlePermanent gives NULL for a window without a C++ object of its own instead of
    // making a temporary one, so the result is either a real editor or NULL.
    CListCellEdit* Editor() { return (CListCellEdit*)CWnd::FromHandlePermanent(::GetDlgItem(list.m_hWnd, IDC_LIST_CELL_EDIT)); }
};

} // namespace

TEST_CASE("Cells are hit in display order and columns narrower than 5 pixels get no editor", "[editlist]")
{
    ListHost h;
    // A value that is no column, so the first check also shows that the hit test wrote its result.
    int column = -9;
    for (int c : {0, 1, 2, 3}) {
        CAPTURE(c);
        CHECK(h.list.HitTestCell(h.CellPoint(1, c), &column) == 1);
        CHECK(column == c);
    }
    // The list is 190 pixels high, so y = 300 lies below it.
    CHECK(h.list.HitTestCell(CPoint(5, 300), &column) == -1);
    int order[] = {0, 3, 1, 2};
    h.list.SetColumnOrderArray(4, order);
    // CellPoint works out x = 60 + 2 = 62 for column 1. In the new order column 3 is shown there,
    // from 60 to 130, so the hit must name column 3.
    CHECK(h.list.HitTestCell(h.CellPoint(2, 1), &column) == 2);   // the second shown column is column 3
    CHECK(column == 3);
    int natural[] = {0, 1, 2, 3};
    h.list.SetColumnOrderArray(4, natural);

    // Column 1 is too narrow for an editor, and column 4 does not exist, as the list has 0 to 3.
    CHECK(h.list.EditCell(0, 1) == NULL);
    CHECK(h.list.EditCell(0, 4) == NULL);
    CListCellEdit* edit = h.list.EditCell(0, 2);
    REQUIRE(edit != NULL);
    CHECK(edit->GetDlgCtrlID() == (int)IDC_LIST_CELL_EDIT);
    CHECK(WindowText(edit->m_hWnd) == "2");
    CHECK(edit->GetStyle() & ES_RIGHT);
    CHECK(GetFocus() == edit->m_hWnd);
    CRect r;
    edit->GetWindowRect(&r);
    h.list.ScreenToClient(&r);
    // The editor is 3 pixels narrower than its column: 80 - 3 = 77.
    CHECK(r.Width() == kWidths[2] - 3);
    h.list.SetFocus();
    CHECK(h.Editor() == NULL);
}

TEST_CASE("A click marks its row and opens the editor in the columns that edit", "[editlist]")
{
    SECTION("the plain list edits from the second column")
    {
        ListHost h;
        CHECK(h.list.GetCheckedRow() == -1);
        h.Click(1, 0);
        CHECK(h.list.GetCheckedRow() == 1);
        CHECK(h.list.GetItemImage(1) == 1);
        CHECK(h.list.GetItemImage(0) == 0);
        CHECK(h.Editor() == NULL);
        h.Click(2, 2);
        CHECK(h.list.GetCheckedRow() == 2);
        // Only one row is marked at a time, so the click on row 2 must leave row 1 with item data
        // 0.
        CHECK(h.list.GetItemData(1) == 0);
        CListCellEdit* edit = h.Editor();
        REQUIRE(edit != NULL);
        CHECK(edit->GetRow() == 2);
        CHECK(edit->GetColumn() == 2);
    }
    SECTION("the calibration form edits from the fourth column")
    {
        ListHost h(3);
        // Columns below the first editing column still mark the row; they just get no editor.
        for (int c : {0, 2}) {
            h.Click(0, c);
            CHECK(h.list.GetCheckedRow() == 0);
            CHECK(h.Editor() == NULL);
        }
        h.Click(1, 3);
        CHECK(h.list.GetCheckedRow() == 1);
        REQUIRE(h.Editor() != NULL);
        CHECK(h.Editor()->GetColumn() == 3);
    }
    SECTION("without LVS_EDITLABELS no editor opens")
    {
        ListHost h(1, 0);
        h.Click(0, 2);
        CHECK(h.list.GetCheckedRow() == 0);
        CHECK(h.Editor() == NULL);
    }
}

TEST_CASE("Enter or leaving the cell stores the text; Escape leaves it", "[editlist]")
{
    ListHost h;
    // text is what the cell must hold afterwards. For Escape the editor is given "99" instead, and
    // the "23" already in the cell has to survive.
    struct Case {
        UINT key;   // 0: the focus moves elsewhere
        const char* text;
    } cases[] = {{VK_RETURN, "77"}, {0, "88"}, {VK_ESCAPE, "23"}};
    for (const Case& c : cases) {
        CAPTURE(c.key);
        h.list.SetItemText(2, 3, "23");
        CListCellEdit* edit = h.list.EditCell(2, 3);
        REQUIRE(edit != NULL);
        // The handle is kept because the end of the edit destroys the window, and IsWindow can
        // still be asked about it then.
        HWND editWnd = edit->m_hWnd;
        SetWindowTextA(editWnd, c.key == VK_ESCAPE ? "99" : c.text);
        if (c.key)
            SendMessageA(editWnd, WM_CHAR, c.key, 0);
        else
            h.host.wnd.SetFocus();
        CHECK_FALSE(IsWindow(editWnd));
        CHECK(std::string(h.list.GetItemText(2, 3)) == c.text);
    }
}

TEST_CASE("GetCellNumber refuses a value out of range and reopens the editor on the cell", "[editlist]")
{
    ListHost h;
    h.list.SetItemText(1, 2, "150");
    // A start value outside the range, which shows that a refused number leaves the caller's
    // variable alone.
    double value = -1;
    CPromptScript script;
    std::string shown;
    ExpectMessage(script, &shown);
    CHECK_FALSE(h.list.GetCellNumber(1, 2, &value, 4, 0, 100));
    CHECK(script.GetErrors().empty());
    CHECK(shown == "Value must be >= 0 and <= 100");
    CHECK(value == -1);
    REQUIRE(h.Editor() != NULL);
    CHECK(h.Editor()->GetRow() == 1);
    CHECK(h.Editor()->GetColumn() == 2);
    // Leaving the cell stores the editor's text, so the reopened editor is closed before the cell
    // gets its next value.
    h.host.wnd.SetFocus();

    h.list.SetItemText(1, 2, "42.5");
    CHECK(h.list.GetCellNumber(1, 2, &value, 4, 0, 100));
    CHECK(value == 42.5);
    // Modes 0 and 1 take any value; a text that is no number counts as 0.
    h.list.SetItemText(1, 2, "abc");
    CHECK(h.list.GetCellNumber(1, 2, &value, 1, 0, 0));
    CHECK(value == 0);
}

TEST_CASE("Columns are sized in characters of the list's font", "[editlist]")
{
    HostWindow host;
    CEditListCtrl list;
    REQUIRE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 100), &host.wnd, 301));
    const char* titles[] = {"Name", "X"};
    const int widths[] = {10, 3};
    list.InsertColumns(titles, widths, 2);
    CHECK(list.GetColumnCount() == 2);
    int w0 = list.GetColumnWidth(0), w1 = list.GetColumnWidth(1);
    CHECK(w0 > 0);
    // Each column gets room for two characters more than asked: 10 + 2 = 12 against 3 + 2 = 5. The
    // widths must therefore be as 12 to 5, whatever the font. Two zero widths would pass too,
    // hence the check above.
    CHECK(w0 * 5 == w1 * 12);
}

namespace {

// The Edit Value template with an editable list in place of nothing else.
class CListDialog : public CDialog
{
public:
    CEditListCtrl list;
    CListDialog() : CDialog(516) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_EDITLABELS, CRect(5, 60, 250, 150), this, 300);
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 60);
        list.InsertColumn(1, "Value", LVCFMT_LEFT, 60);
        list.InsertItem(0, "a");
        list.SetItemText(0, 1, "1");
        return TRUE;
    }
};

// What the dialog manager does with the messages waiting for the dialog.
void RunDialogKeys(HWND dialog)
{
    MSG msg;
    // The dialog gets each message first, as in a modal loop. This is the point where Enter would
    // become OK and Escape Cancel if the editor did not claim the keys.
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
}

} // namespace

TEST_CASE("In a dialog, Enter and Escape in the cell editor end the edit, not the dialog", "[editlist]")
{
    EnsureUiTestApp();
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        CAPTURE(key);
        CListDialog dlg;
        CPromptScript script;
        bool stillOpen = false;
        std::string cell;
        script.AnswerDialog(516, [&](HWND dialog) {
            CListCellEdit* edit = dlg.list.EditCell(0, 1);
            REQUIRE(edit != NULL);
            SetWindowTextA(edit->m_hWnd, "2");
            // Posted, because only messages taken from the queue pass through IsDialogMessage; a
            // sent key would go straight to the editor and prove nothing.
            PostMessageA(edit->m_hWnd, WM_KEYDOWN, key, 0);
            PostMessageA(edit->m_hWnd, WM_KEYUP, key, 0xC0000000);
            RunDialogKeys(dialog);
            // A dialog that has been ended is hidden, so its visibility tells whether the key
            // closed it. The cell is read here too, as the list's window is gone once DoModal
            // returns.
            stillOpen = IsWindowVisible(dialog) != FALSE;
            cell = dlg.list.GetItemText(0, 1);
        }, IDCANCEL);
        CHECK(dlg.DoModal() == IDCANCEL);
        CHECK(script.GetErrors().empty());
        CHECK(stillOpen);
        CHECK(cell == (key == VK_RETURN ? "2" : "1"));
    }
}

TEST_CASE("The cell editor widens to its text up to the list's width; a subclassed list draws grid lines",
          "[editlist]")
{
    ListHost h;
    CListCellEdit* edit = h.list.EditCell(0, 3);
    REQUIRE(edit != NULL);
    CRect before;
    edit->GetWindowRect(&before);
    // Forty wide letters need more room than the list has, so the editor must stop growing at the
    // right edge of the client area.
    for (int i = 0; i < 40; i++)
        edit->SendMessage(WM_CHAR, 'W', 1);
    CRect after, client;
    edit->GetWindowRect(&after);
    h.list.GetClientRect(&client);
    h.list.ScreenToClient(&after);
    CHECK(after.Width() > before.Width());
    CHECK(after.right == client.right);
    h.host.wnd.SetFocus();

    HWND plain = h.host.AddControl(WC_LISTVIEWA, 310, LVS_REPORT, 10, 210, 200, 50);
    CEditListCtrl list;
    REQUIRE(list.SubclassDlgItem(310, &h.host.wnd));
    CHECK(list.GetExtendedStyle() & LVS_EX_GRIDLINES);
    CHECK(list.m_hWnd == plain);
    // Lets go of the window before list is destroyed, so that its destructor leaves it alone and
    // it goes with its parent.
    list.UnsubclassWindow();
}
