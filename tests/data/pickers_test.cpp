// Column pickers over real list and combo boxes, and the ID and location column dialogs driven
// through their controls.
#include <catch2/catch.hpp>

#include "DataFixture.h"
#include "tests/document/DocTestSupport.h"

#include "core/settings/defset.h"
#include "data/ColumnPickers.h"
#include "data/LinkColumnDialogs.h"

#include <afxctrl.h>

namespace {

// These are real windows, children of the parent passed in, and stay hidden because WS_VISIBLE is
// not set. The tests declare them after the DataFixture, so they are destroyed before it.
struct Controls {
    CListBox list, multi;
    CComboBox combo;
    explicit Controls(CWnd* parent)
    {
        RECT r = { 0, 0, 200, 200 };
        REQUIRE(list.Create(WS_CHILD | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY, r, parent, 9001));
        // LBS_EXTENDEDSEL makes this the multiple-selection box that SetSel needs; the plain list
        // above has a single current item, which GetCurSel reads.
        REQUIRE(multi.Create(WS_CHILD | LBS_EXTENDEDSEL, r, parent, 9002));
        REQUIRE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, r, parent, 9003));
    }
};

std::vector<std::string> Items(CListBox& list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); i++) {
        CString text;
        list.GetText(i, text);
        items.push_back((LPCSTR)text);
    }
    return items;
}

std::vector<std::string> Items(CComboBox& combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo.GetCount(); i++) {
        CString text;
        combo.GetLBText(i, text);
        items.push_back((LPCSTR)text);
    }
    return items;
}

// The link columns' settings loaded from a scratch settings file; cleared again afterwards.
struct LinkSettings {
    LinkSettings()
    {
        // The three kinds of column get different numbers, 0, 1 and 2, so a dialog that opens a
        // combo on the wrong setting shows up. The file can go as soon as it is loaded, before a
        // dialog asks for a setting.
        std::string path = WriteScratch("data_pickers.set", "datPID*         = 0\r\ndatZIP*         = 0\r\n"
                                                            "datZIPCoordX*   = 1\r\ndatZIPCoordY*   = 2\r\n");
        REQUIRE(LoadSettingsFile(path.c_str()));
        DeleteFileA(path.c_str());
    }
    ~LinkSettings()
    {
        // The loop goes through the whole default table and not just the four names loaded above,
        // so a setting stored by a dialog during the test is covered too.
        for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
            StoreSettingLine(GetSettingEntry(i).name, FALSE);
    }
};

// The pickers take WORD arrays; the cast here lets the tests write plain integers.
std::vector<WORD> Columns(std::initializer_list<int> columns)
{
    std::vector<WORD> out;
    for (int c : columns)
        out.push_back((WORD)c);
    return out;
}

} // namespace

TEST_CASE("Column items carry the title row's text", "[pickers]")
{
    DataFixture f;
    Controls c(f.main);
    QNWksDoc* sheet = f.NewSheet({ { "ID", "NAME", "1990" }, { "a", "North", "5" } });
    REQUIRE(FillColumnCombo(&c.combo, sheet));
    // The title follows the letter after a colon. "1990" is a number and does not count as a
    // title, so the third item is the bare "Column C".
    CHECK(Items(c.combo) == std::vector<std::string>{ "Column A: ID", "Column B: NAME", "Column C" });
    CComboBox a, b;
    RECT r = { 0, 0, 100, 100 };
    a.Create(WS_CHILD | CBS_DROPDOWNLIST, r, f.main, 9004);
    b.Create(WS_CHILD | CBS_DROPDOWNLIST, r, f.main, 9005);
    REQUIRE(FillColumnCombos(sheet, &c.combo, &a, &b));
    CHECK(Items(b) == Items(c.combo));
    CHECK_FALSE(FillColumnCombo(&c.combo, NULL));
    CHECK_FALSE(FillColumnCombo(&c.combo, f.NewSheet({})));

    // The last argument asks for a "None" item after the three columns, which puts it at index 3.
    FillColumnChoiceCombo(&a, sheet, 1, TRUE);
    CHECK(Items(a).back() == "None");
    CHECK(GetColumnChoice(&a, sheet) == 1);
    // Column 7 is not on the three-column sheet, so the choice falls to "None" at index 3, and
    // that reads back as -1 and not as a column number.
    FillColumnChoiceCombo(&a, sheet, 7, TRUE);
    CHECK(a.GetCurSel() == 3);
    CHECK(GetColumnChoice(&a, sheet) == -1);

    // Row 1 is listed as name, tab, value. A column without a title uses its letter name here as
    // well.
    REQUIRE(FillRowValueList(sheet, &c.list, 1));
    CHECK(Items(c.list) == std::vector<std::string>{ "ID\ta", "NAME\tNorth", "Column C\t5" });
}

TEST_CASE("A variable list takes at most ten columns", "[pickers]")
{
    DataFixture f;
    Controls c(f.main);
    std::vector<std::string> title, values;
    // Twelve titled columns are two more than a list accepts, so the cut falls after T9, column J.
    for (int i = 0; i < 12; i++) {
        title.push_back("T" + std::to_string(i));
        values.push_back(std::to_string(i));
    }
    QNWksDoc* sheet = f.NewSheet({ title, values });
    ReportCapture reports;
    std::vector<WORD> all = Columns({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
    AddColumnsToList(&c.multi, sheet, (int)all.size(), all.data());
    CHECK(c.multi.GetCount() == 10);
    CHECK(Items(c.multi).back() == "Column J: T9");
    // The item data holds the column number; the tests read the columns back through
    // GetListItemColumns, for which an array of ten is enough because of the limit.
    CHECK(c.multi.GetItemData(9) == 9);
    CHECK(reports.Contains("Number of variables exceeded the limit of 10"));
    WORD count = 0, columns[10];
    GetListItemColumns(&c.multi, &count, columns);
    CHECK(count == 10);
    CHECK(columns[3] == 3);

    // A second capture keeps the report about the limit out of this part. Column 2 is asked for
    // twice but gives one selected item, and a duplicate is dropped without a report.
    ReportCapture again;
    CListBox& list = c.list;
    std::vector<WORD> two = Columns({ 2, 2 });
    AddColumnsToList(&list, sheet, 2, two.data());
    CHECK(list.GetCount() == 1);
    CHECK(list.GetCurSel() == 0);
    CHECK(again.Text().empty());

    c.multi.SetSel(1, TRUE);
    c.multi.SetSel(4, TRUE);
    WORD n = 0, indexes[10];
    GetSelectedListIndexes(&c.multi, &n, indexes);
    // Two items were selected by hand. The check is a lower bound, so it also holds if filling the
    // list left others selected.
    REQUIRE(n >= 2);
}

TEST_CASE("Variable lists and numeric columns are repaired against the sheet", "[pickers]")
{
    DataFixture f;
    Controls c(f.main);
    QNWksDoc* sheet =
        f.NewSheet({ { "ID", "N", "A", "B", "C", "D" }, { "x", "y", "z", "4", "5", "6" }, { "w", "1", "", "", "", "" } });
    // Columns run from 0 to 5. In the first case 7 is dropped and 2 stays, although it holds text;
    // in the second nothing valid is left, so the first numeric column, 3, steps in. The count
    // goes in and comes out changed, while the list shows all six columns either way.
    struct Case {
        std::vector<WORD> in;
        std::vector<WORD> out;
    } cases[] = { { Columns({ 2, 7 }), Columns({ 2 }) }, { Columns({ 7 }), Columns({ 3 }) } };
    for (const Case& k : cases) {
        WORD count = (WORD)k.in.size(), columns[10];
        std::copy(k.in.begin(), k.in.end(), columns);
        FillColumnList(&c.list, sheet, &count, columns);
        CHECK(std::vector<WORD>(columns, columns + count) == k.out);
        CHECK(c.list.GetCount() == 6);
    }
    // Column 1 is passed over here, since it has "y" in row 1 and its number only in row 2.
    // ValidateNumericColumn below is more lenient and keeps it.
    CHECK(FirstNumericColumn(sheet) == 3);
    int column = 1;   // "1" below the title in row 2
    ValidateNumericColumn(sheet, &column);
    CHECK(column == 1);
    // Column 0 holds no number at all, so it is replaced by 3, both in the variable and in the
    // combo's selection.
    column = 0;
    FillColumnCombo(&c.combo, sheet);
    SelectNumericColumn(&c.combo, sheet, &column);
    CHECK(column == 3);
    CHECK(c.combo.GetCurSel() == 3);
    // An ID column may hold text, so only the range matters: 9 is off the sheet and becomes 0.
    column = 9;
    SelectPidColumn(&c.combo, sheet, &column);
    CHECK(column == 0);
    CHECK(c.combo.GetCurSel() == 0);

    // With no number anywhere there is no first numeric column, yet the repairs still have to give
    // a usable one. Both fall back to column 1, next to the IDs.
    QNWksDoc* texts = f.NewSheet({ { "ID", "N" }, { "a", "b" } });
    CHECK(FirstNumericColumn(texts) == -1);
    column = 0;
    ValidateNumericColumn(texts, &column);
    CHECK(column == 1);
    WORD count = 1, columns[10] = { 9 };
    FillColumnList(&c.list, texts, &count, columns);
    CHECK(count == 1);
    CHECK(columns[0] == 1);

    CPromptScript script;
    script.AnswerMessageBox(IDOK);
    // Index -1 clears the selection. The call then shows a box, returns false and leaves the
    // caller's index at 5.
    c.combo.SetCurSel(-1);
    int index = 5;
    CHECK_FALSE(GetComboSelection(&c.combo, &index));
    CHECK(index == 5);
    REQUIRE(script.GetShown().size() == 1);
    CHECK(script.GetShown()[0].strText == "Unable to get item from combo box");
    CHECK(script.GetShown()[0].strCaption == "Insufficient Data");
    c.combo.SetCurSel(2);
    CHECK(GetComboSelection(&c.combo, &index));
    CHECK(index == 2);
}

TEST_CASE("Dialog 537 sets the layer's PID column and remembers it", "[pickers]")
{
    DataFixture f;
    LinkSettings settings;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    QNWksDoc* sheet = f.NewSheet({ { "ID", "NAME", "POP", "KEY" }, { "a", "b", "1", "k" } });
    DataFixture::Link(layer, sheet);
    layer->m_nPIDColumn = 3;
    CPromptScript script;
    int opened = -1;
    // The callback runs inside DoModal, notes which item the dialog opened on and picks another.
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the dialog must read the combo itself on OK.
    script.AnswerDialog(IDD_SELECT_ID_COLUMN, [&](HWND dlg) {
        opened = (int)SendDlgItemMessageA(dlg, IDC_ID_COLUMN, CB_GETCURSEL, 0, 0);
        SendDlgItemMessageA(dlg, IDC_ID_COLUMN, CB_SETCURSEL, 0, 0);
    });
    CSelectIdColumnDlg dialog(layer, f.main);
    CHECK(dialog.DoModal() == IDOK);
    CHECK(opened == 3);
    CHECK(layer->m_nPIDColumn == 0);
    int stored = -1;
    GetIntSetting(DS_datPID, -1, &stored, RANGE_ANY, 0, 0);
    CHECK(stored == 0);
    CHECK(script.GetErrors().empty());
}

TEST_CASE("Dialog 538 sets the location columns and sorts the location worksheet by ID", "[pickers]")
{
    DataFixture f;
    LinkSettings settings;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    // "ZIP", "X", "Y" has no number and stays on top as a title, while "30" and "10" swap below
    // it. Without such a row the sort starts at row 0.
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        std::vector<std::string> ids;
    } cases[] = {
        { "a title row stays above the sorted rows", { { "ZIP", "X", "Y" }, { "30", "1", "2" }, { "10", "3", "4" } },
          { "ZIP", "10", "30" } },
        { "a first row with a number sorts with the rest", { { "30", "1", "2" }, { "10", "3", "4" } }, { "10", "30" } },
    };
    for (const Case& c : cases) {
        INFO(c.name);
        QNWksDoc* sheet = f.NewSheet(c.rows);
        layer->m_pLocationWorksheet = sheet;
        sheet->AddLink();
        // The flag is raised first so that finding it down after the dialog means something.
        sheet->SetModifiedFlag(TRUE);
        CPromptScript script;
        int selected[3] = { -1, -1, -1 };
        script.AnswerDialog(IDD_SELECT_LOCATION_COLUMNS, [&](HWND dlg) {
            // The loop counts on the ID, X and Y combos having consecutive control numbers in that
            // order.
            for (int i = 0; i < 3; i++)
                selected[i] = (int)SendDlgItemMessageA(dlg, IDC_LOCATION_ID_COLUMN + i, CB_GETCURSEL, 0, 0);
            // X and Y are swapped against what the dialog opened with, so both results differ from
            // their starting values.
            SendDlgItemMessageA(dlg, IDC_LOCATION_X_COLUMN, CB_SETCURSEL, 2, 0);
            SendDlgItemMessageA(dlg, IDC_LOCATION_Y_COLUMN, CB_SETCURSEL, 1, 0);
        });
        CSelectLocationColumnsDlg dialog(layer, f.main);
        CHECK(dialog.DoModal() == IDOK);
        CHECK(script.GetErrors().empty());
        CHECK(selected[0] == 0);
        CHECK(selected[1] == 1);
        CHECK(selected[2] == 2);
        CHECK(layer->m_nLocationKeyColumn == 0);
        CHECK(layer->m_nLocationXColumn == 2);
        CHECK(layer->m_nLocationYColumn == 1);
        int x = -1;
        GetIntSetting(DS_datZIPCoordX, -1, &x, RANGE_ANY, 0, 0);
        CHECK(x == 2);
        std::vector<std::string> ids;
        for (size_t row = 0; row < c.ids.size(); row++) {
            char text[64];
            sheet->GetFormattedText((int)row, 0, text, sizeof text);
            ids.push_back(text);
        }
        CHECK(ids == c.ids);
        CHECK_FALSE(sheet->IsModified());
        // The dialog stored 2 and 1. Putting 1 and 2 back lets the second case open on the same
        // columns as the first.
        SetIntSetting(DS_datZIPCoordX, 1);
        SetIntSetting(DS_datZIPCoordY, 2);
    }
}

TEST_CASE("Dialog 537 with nothing chosen says so and stays open", "[pickers]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    QNWksDoc* sheet = f.NewSheet({ { "ID" }, { "a" } });
    DataFixture::Link(layer, sheet);
    layer->m_nPIDColumn = 0;
    CPromptScript script;
    // SendMessage returns only when the OK handler is done, so the box has been shown and answered
    // before the valid choice is made. The dialog can then close with IDOK.
    script.AnswerDialog(IDD_SELECT_ID_COLUMN, [&](HWND dlg) {
        SendDlgItemMessageA(dlg, IDC_ID_COLUMN, CB_SETCURSEL, (WPARAM)-1, 0);
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);   // the box below, and the dialog stays
        SendDlgItemMessageA(dlg, IDC_ID_COLUMN, CB_SETCURSEL, 0, 0);
    });
    script.AnswerMessageBox(IDOK);
    CSelectIdColumnDlg dialog(layer, f.main);
    CHECK(dialog.DoModal() == IDOK);
    CHECK(script.GetErrors().empty());
    REQUIRE(script.GetShown().size() == 2);
    // The box is the first entry although it was raised from within the dialog.
    CHECK(script.GetShown()[0].strCaption == "Insufficient Data");
}
