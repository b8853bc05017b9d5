// The Query, database query, SQL and Query within Range dialogs driven through their controls:
// what they show, insert and refuse, the run that reopens them, and the settings they keep.
#include <catch2/catch.hpp>

#include "DataFixture.h"
#include "DatabaseFixture.h"
#include "QueryTestSupport.h"

#include "core/settings/defset.h"
#include "data/DataCommands.h"
#include "data/DatabaseQuery.h"
#include "data/QueryDlg.h"
#include "data/QueryEngine.h"
#include "data/QueryWithinRange.h"
#include "data/SqlDlg.h"
#include "document/ThematicBlock.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

// Reads at most 1023 characters; longer text is cut. The buffer starts empty, so a control that is
// missing or blank gives an empty string rather than an error.
std::string Text(HWND dlg, int id)
{
    char text[1024] = "";
    GetDlgItemTextA(dlg, id, text, sizeof text);
    return text;
}

// Returns the entries in list order, so comparing the result with a vector checks their order as
// well as their text. LB_GETTEXT takes no buffer size, so an entry must stay below 256 characters.
// A missing list counts as empty.
std::vector<std::string> Items(HWND dlg, int id)
{
    std::vector<std::string> out;
    HWND list = GetDlgItem(dlg, id);
    int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
        out.push_back(text);
    }
    return out;
}

// Windows sends no notification when a program changes a selection by message, so the tests post
// the one a user's click would cause: the id in the low word, the code in the high word and the
// control's handle as lParam.
void Notify(HWND dlg, int id, int code)
{
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(dlg, id));
}

// Picks the item with the text and double-clicks it.
void DoubleClick(HWND dlg, int id, const char* text)
{
    HWND list = GetDlgItem(dlg, id);
    // A start index of -1 searches from the top for the whole entry, ignoring case. LB_ERR is -1,
    // so a missing entry ends the test here instead of double-clicking nothing.
    int index = (int)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    REQUIRE(index >= 0);
    SendMessageA(list, LB_SETCURSEL, index, 0);
    // A real double-click first selects and then activates, so the selection change goes out
    // before LBN_DBLCLK; handlers that refresh a help line or a field list on selection run in
    // their usual order.
    Notify(dlg, id, LBN_SELCHANGE);
    Notify(dlg, id, LBN_DBLCLK);
}

// Gives the end of the selection, which is the caret position when nothing is selected. Positions
// count characters from 0.
DWORD Caret(HWND dlg, int id)
{
    DWORD start = 0, end = 0;
    SendDlgItemMessageA(dlg, id, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    return end;
}

// CB_SETCURSEL changes the choice silently; without the notification sent after it the dialog
// would not show or hide the options that depend on it. The index counts from 0.
void SelectCombo(HWND dlg, int id, int index)
{
    SendDlgItemMessageA(dlg, id, CB_SETCURSEL, index, 0);
    Notify(dlg, id, CBN_SELCHANGE);
}

// IsWindowVisible also looks at the parents, so this answers TRUE only while the dialog itself is
// on the screen, which holds inside an AnswerDialog callback.
BOOL Visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)); }

// A map layer linked to a three-row sheet, with areas A0 to A2 whose PID labels match the PID
// column. The member order matters: layer is read from map, so map has to be declared before it.
struct QueryDialogFixture : DataFixture {
    CPlotDoc* map = NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    std::vector<DL_Area*> areas;
    QueryDialogFixture()
    {
        StartImaging();
        // The header "7" over an empty column is there for the column list, which is expected to
        // show "Column C" for it. The populations 500, 2000 and 3000 let a limit of 1000 split the
        // areas.
        QNWksDoc* sheet = NewSheet({ { "PID", "POP", "7", "NAME" }, { "A0", "500", "", "Boston" },
                                     { "A1", "2000", "", "Bolivar" }, { "A2", "3000", "", "Miami" } });
        Link(layer, sheet);
        for (int i = 0; i < 3; i++)
            areas.push_back(AddArea(layer, ("A" + std::to_string(i)).c_str(), i));
        // Both dialogs open with stored settings, so known values are written first; otherwise
        // what an earlier test kept could change which options are shown. The "wq" group is read
        // back by the Query tests, the "dfs" group by Query within Range.
        StoreSettings({ "wqFlags* = 0", "wqBndFlags* = 2", "wqVerb* = 0", "wqRegion* = 3", "wqExpr* =",
                        "wqLine* =", "wqFill* =", "wqSymbol* =", "dfsFlags* = 2", "dfsMiscFlags* =",
                        "dfsAction* = 0", "dfsDist* = 10", "dfsLine* =", "dfsFill* =", "dfsSymbol* =" });
    }
};

} // namespace

TEST_CASE("The Query dialog lists columns, operators and functions and inserts them", "[query][dialog]")
{
    QueryDialogFixture f;
    CPromptScript script;
    // The callback is only queued here. It runs while QueryCommand has the dialog open, and
    // IDCANCEL then closes the dialog, so this test looks at the controls without running a query.
    script.AnswerDialog(IDD_QUERY, [&](HWND dlg) {
        CHECK(Items(dlg, 103) == std::vector<std::string>{ "PID", "POP", "Column C", "NAME" });
        CHECK(Items(dlg, 105) == std::vector<std::string>{ "=", "<>", ">", "<", ">=", "<=", "+", "-", "*", "/",
                                                           "AND", "OR", "NOT" });
        CHECK(Items(dlg, 107).size() == 32);
        // Nothing has been picked in the function list yet, so this is the help line the dialog
        // opens with.
        CHECK(Text(dlg, 121) == "acos(X):  Arc cosine of X");
        CHECK(Items(dlg, 120) == std::vector<std::string>{ "Points", "Areas", "Curves", "Rectangles",
                                                           "Rounded Rectangles", "Squares", "Ellipses", "Circles" });
        // The seeded zone Map hides the partial-touch option; Select hides the all-layers one.
        CHECK_FALSE(Visible(dlg, 113));
        CHECK_FALSE(Visible(dlg, 114));
        CHECK_FALSE(Visible(dlg, 117));
        // Leaving the zone Map brings up the partial-touch option. The two action changes that
        // follow show that the all-layers option comes with action 1, while the controls 117 and
        // 119 are shown for action 2.
        SelectCombo(dlg, 102, 2);
        CHECK(Visible(dlg, 113));
        SelectCombo(dlg, 101, 1);
        CHECK(Visible(dlg, 114));
        CHECK_FALSE(Visible(dlg, 117));
        SelectCombo(dlg, 101, 2);
        CHECK(Visible(dlg, 117));
        CHECK(Visible(dlg, 119));
        CHECK(IsWindowEnabled(GetDlgItem(dlg, 117)));
        // No type chosen: OK is disabled until one is.
        SendDlgItemMessageA(dlg, 120, LB_SETSEL, FALSE, -1);
        // LB_SETSEL with index -1 clears every entry at once but sends no notification, so the
        // dialog would not re-check its OK button without this call.
        Notify(dlg, 120, LBN_SELCHANGE);
        CHECK_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        SendDlgItemMessageA(dlg, 120, LB_SETSEL, TRUE, 0);
        Notify(dlg, 120, LBN_SELCHANGE);
        CHECK(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        // Insertions go into the Where box at its caret.
        SetDlgItemTextA(dlg, 112, "");
        DoubleClick(dlg, 107, "atan2()");
        CHECK(Text(dlg, 121) == "atan2(X,Y):  Arc tangent of X divided by Y");
        CHECK(Text(dlg, 112) == "atan2()");
        // "atan2()" is 7 characters long, and position 6 lies between the parentheses, so the next
        // insertion becomes the argument.
        CHECK(Caret(dlg, 112) == 6);
        DoubleClick(dlg, 103, "Column C");
        DoubleClick(dlg, 105, ">");
        // Each insertion brings a trailing blank and leaves the caret behind it: at 6 "[Column C]
        // " goes in, then "> ", which gives "atan2([Column C] > )" with the closing parenthesis
        // still last.
        CHECK(Text(dlg, 112) == "atan2([Column C] > )");
        SendMessageA(dlg, WM_COMMAND, 122, 0);
        CHECK(Text(dlg, 112).empty());
    }, IDCANCEL);
    QueryCommand(f.main);
    // CHECK reports only that the list is not empty, so the texts are put out first as warnings to
    // make a failure readable.
    for (const CString& e : script.GetErrors())
        WARN((const char*)e);
    CHECK(script.GetErrors().empty());
    // An answer still pending would mean the dialog never opened and none of the checks in its
    // callback ran.
    CHECK(script.GetPendingCount() == 0);
}

TEST_CASE("A failing Where brings the Query dialog back; a run stores the settings", "[query][dialog]")
{
    QueryDialogFixture f;
    CPromptScript script;
    // The answers are used in the order they are queued: this dialog with an unfinished condition,
    // the message about it, then the dialog again. Given no button, the script closes the dialog
    // so that the query runs.
    script.AnswerDialog(IDD_QUERY, [&](HWND dlg) { SetDlgItemTextA(dlg, 112, "[POP] >"); });
    std::vector<std::string> shown;
    ExpectMessage(script, &shown);
    script.AnswerDialog(IDD_QUERY, [&](HWND dlg) {
        // The reopened dialog has to keep the rejected text, so that the user can correct it
        // instead of typing it again.
        CHECK(Text(dlg, 112) == "[POP] >");
        SetDlgItemTextA(dlg, 112, "[POP] > 1000 AND [NAME] = \"B*\"");
    });
    QueryCommand(f.main);
    CHECK(script.GetErrors().empty());
    REQUIRE(shown.size() == 1);
    // rfind with position 0 is a prefix test; the details after the first sentence are left open.
    CHECK(shown[0].rfind("Expression parsing failed.", 0) == 0);
    // Only A1 meets both parts: 2000 is above 1000 and "Bolivar" fits B*. A0 has the name "Boston"
    // but a population of 500, and A2 has 3000 but is called "Miami".
    CHECK(f.areas[1]->IsSelected());
    CHECK_FALSE(f.areas[0]->IsSelected());
    CHECK_FALSE(f.areas[2]->IsSelected());
    CString where;
    GetCStringSetting(DS_wqExpr, "", &where);
    CHECK(where == "[POP] > 1000 AND [NAME] = \"B*\"");
    int zone = -1;
    GetIntSetting(DS_wqRegion, -1, &zone, RANGE_ANY, 0, 0);
    CHECK(zone == 3);
}

TEST_CASE("Apply runs the query and keeps the dialog open", "[query][dialog]")
{
    QueryDialogFixture f;
    CPromptScript script;
    script.AnswerDialog(IDD_QUERY, [&](HWND dlg) {
        SetDlgItemTextA(dlg, 112, "[NAME] = \"Miami\"");
        SendMessageA(dlg, WM_COMMAND, ID_QUERY_APPLY, 0);
        // Checked inside the callback, while the dialog is still open, so the selection can only
        // come from Apply. The dialog is cancelled afterwards, and the Where text must be kept all
        // the same.
        CHECK(f.areas[2]->IsSelected());
        CHECK(IsWindow(dlg));
    }, IDCANCEL);
    QueryCommand(f.main);
    CHECK(script.GetErrors().empty());
    CString where;
    GetCStringSetting(DS_wqExpr, "", &where);
    CHECK(where == "[NAME] = \"Miami\"");
}

TEST_CASE("The query commands are offered only where they can run", "[query][dialog]")
{
    QueryDialogFixture f;
    // The layer has a worksheet but no database connection, so of the four commands only the plain
    // query is offered while nothing is selected.
    CHECK(IsDataCommandEnabled(ID_QUERY));
    CHECK_FALSE(IsDataCommandEnabled(ID_DATABASE_QUERY));
    CHECK_FALSE(IsDataCommandEnabled(ID_SQL_QUERY));
    CHECK_FALSE(IsDataCommandEnabled(ID_QUERY_WITHIN_RANGE));
    f.areas[0]->Select(FALSE, FALSE, FALSE, FALSE);
    // Query within Range needs exactly one selected object as its reference: none leaves it
    // disabled, the first selection enables it and a second one disables it again.
    CHECK(IsDataCommandEnabled(ID_QUERY_WITHIN_RANGE));
    f.areas[1]->Select(FALSE, FALSE, FALSE, FALSE);
    CHECK_FALSE(IsDataCommandEnabled(ID_QUERY_WITHIN_RANGE));
    // The map type alone turns the plain query off; the worksheet link is untouched.
    f.layer->m_wMapType = MAP_PRISM;
    CHECK_FALSE(IsDataCommandEnabled(ID_QUERY));
}

namespace {

// A map layer linked to a table of a fresh SQLite file, with areas A0 and A1.
struct DatabaseDialogFixture : DataFixture {
    InstalledDataAccess access;
    // Has to stand before path, which the constructor builds from folder.File: members are
    // initialised in the order of their declaration, not in that of the initialiser list.
    DatabaseFolder folder;
    std::string path;
    CPlotDoc* map = NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    std::vector<DL_Area*> areas;
    // The defaults give the Places table with two records. A derived fixture may pass other names
    // and statements, but the first column must hold the PIDs A0 and A1, because the body sets
    // column 0 as the PID column.
    DatabaseDialogFixture(const char* file = "places.db", const char* table = "Places",
                          const std::vector<std::string>& statements = {
                              "CREATE TABLE Places (PID TEXT, POP INTEGER, \"Full Name\" TEXT)",
                              "CREATE TABLE Other (X INTEGER)",
                              "INSERT INTO Places VALUES ('A0', 500, 'Boston'), ('A1', 2000, 'Bolivar')" })
        : path(folder.File(file))
    {
        StartImaging();
        WriteSqliteFile(path, statements);
        // The file has to be written before it is opened. Everything later relies on this link, so
        // a failure ends the test at once.
        REQUIRE(OpenLayerDatabaseTable(NULL, layer, path.c_str(), table, 0));
        layer->m_nPIDColumn = 0;
        for (int i = 0; i < 2; i++)
            areas.push_back(AddArea(layer, ("A" + std::to_string(i)).c_str(), i));
        // Table and field are stored empty on purpose, so that the database query dialog has to
        // take them from the layer.
        StoreSettings({ "dqFlags* = 0", "dqBndFlags* = 2", "dqVerb* = 0", "dqRegion* = 3", "dqFields* =",
                        "dqTables* =", "dqExpr* =", "dqLine* =", "dqFill* =", "dqSymbol* =",
                        "sqlQueryStr* =" });
    }
};

} // namespace

TEST_CASE("An open worksheet attached to a database layer closes its connection; the database commands go",
          "[query][database]")
{
    DatabaseDialogFixture f;
    // The connection must be open and the command enabled beforehand, or the zero handles and
    // disabled commands below would prove nothing.
    REQUIRE(f.layer->m_dbHandles[0] != 0);
    REQUIRE(IsDataCommandEnabled(ID_SQL_QUERY));
    QNWksDoc* sheet = f.NewSheet({ { "PID", "POP" }, { "A0", "1" } });
    sheet->AttachToLayer(f.layer, "C:\\data\\places.csv");
    CHECK(f.layer->m_pWorksheet == sheet);
    CHECK(f.layer->m_dbHandles[0] == 0);
    CHECK(f.layer->m_dbHandles[1] == 0);
    CHECK_FALSE(IsDataCommandEnabled(ID_DATABASE_QUERY));
    CHECK_FALSE(IsDataCommandEnabled(ID_SQL_QUERY));
    // The plain query needs only a worksheet, and the attached one supplies it, so this command
    // outlives the connection.
    CHECK(IsDataCommandEnabled(ID_QUERY));
}

TEST_CASE("The database query dialog falls back to the layer's table and PID field", "[query][dialog][database]")
{
    DatabaseDialogFixture f;
    CHECK(IsDataCommandEnabled(ID_DATABASE_QUERY));
    CHECK(IsDataCommandEnabled(ID_SQL_QUERY));
    CPromptScript script;
    script.AnswerDialog(IDD_DATABASE_QUERY, [&](HWND dlg) {
        CHECK(Text(dlg, 123) == "Places");
        CHECK(Text(dlg, 124) == "PID");
        // The fixture creates Places first, yet the list is expected to show Other before it.
        CHECK(Items(dlg, 122) == std::vector<std::string>{ "Other", "Places" });
        CHECK(Items(dlg, 103) == std::vector<std::string>{ "PID", "POP", "Full Name" });
        std::vector<std::string> operators = Items(dlg, 105);
        REQUIRE(operators.size() == 15);
        CHECK(operators[13] == "LIKE");
        CHECK(operators[14] == "BETWEEN");
        CHECK(Items(dlg, 107) == std::vector<std::string>{ "avg()", "count()", "first()", "last()", "max()", "min()",
                                                           "sum()" });
        // Another table's fields; its name goes into the Where box.
        SetDlgItemTextA(dlg, 112, "");
        DoubleClick(dlg, 122, "Other");
        CHECK(Items(dlg, 103) == std::vector<std::string>{ "X" });
        CHECK(Text(dlg, 112) == "Other");
        // Going back to Places refills the field list, which the double-click on POP further down
        // depends on.
        DoubleClick(dlg, 122, "Places");
        // A blank table is refused on its box, and the dialog stays.
        SetDlgItemTextA(dlg, 123, "  ");
        // Two blanks count as no table. The message is answered by the script while this call is
        // still running, so the checks after it see the dialog already back in use.
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
        CHECK(GetFocus() == GetDlgItem(dlg, 123));
        SetDlgItemTextA(dlg, 123, "Places");
        SetDlgItemTextA(dlg, 112, "");
        // Double-clicked names go to the edit box that last had the focus. The refusal left it in
        // the table box, so without this line [POP] would land there instead of in the condition.
        SetFocus(GetDlgItem(dlg, 112));
        DoubleClick(dlg, 103, "POP");
        // Types the rest at the caret, which stands right behind the inserted field. Unlike the
        // Query dialog, this one adds no trailing blank, so the text supplies its own.
        SendMessageA(GetDlgItem(dlg, 112), EM_REPLACESEL, TRUE, (LPARAM)" > 1000");
        CHECK(Text(dlg, 112) == "[POP] > 1000");
    });
    std::vector<std::string> shown;
    ExpectMessage(script, &shown);
    DatabaseQueryCommand(f.main);
    CHECK(script.GetErrors().empty());
    REQUIRE(shown.size() == 1);
    // Exactly one message is expected: the blank table is reported once, and the second OK passes
    // without another.
    CHECK(shown[0] == "Please select a table");
    CHECK(f.areas[1]->IsSelected());
    CHECK_FALSE(f.areas[0]->IsSelected());
    CString table, field;
    GetCStringSetting(DS_dqTables, "", &table);
    GetCStringSetting(DS_dqFields, "", &field);
    CHECK(table == "Places");
    CHECK(field == "PID");
}

TEST_CASE("A blank PID field is refused before the table", "[query][dialog][database]")
{
    DatabaseDialogFixture f;
    CPromptScript script;
    script.AnswerDialog(IDD_DATABASE_QUERY, [&](HWND dlg) {
        // Both boxes are blank, so the single message and the focus show which check comes first
        // and that the other is not reached.
        SetDlgItemTextA(dlg, 124, "");
        SetDlgItemTextA(dlg, 123, "");
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
        CHECK(GetFocus() == GetDlgItem(dlg, 124));
    }, IDCANCEL);
    std::vector<std::string> shown;
    ExpectMessage(script, &shown);
    DatabaseQueryCommand(f.main);
    CHECK(script.GetErrors().empty());
    REQUIRE(shown.size() == 1);
    CHECK(shown[0] == "Please select a field");
}

TEST_CASE("The SQL dialog inserts statements and names and runs only on request", "[query][dialog][database]")
{
    DatabaseDialogFixture f;
    // An earlier database query leaves the connection writable for the user's own statements.
    DatabaseQueryFields fields = { 0, 0x2, QUERY_MAP, QUERY_SELECT, TRUE, "", "Places", "PID", kTestFill,
                                   kTestLine, kTestSymbol };
    REQUIRE(RunDatabaseQuery(f.layer, fields));
    // If the dialog ran the kept statement on opening, the table would be empty and the total of 2
    // records checked further down would be wrong.
    SetSettingString(DS_sqlQueryStr, "DELETE FROM Places");
    CPromptScript script;
    script.AnswerDialog(CSqlDlg::IDD, [&](HWND dlg) {
        // The kept statement is shown, never run by itself.
        CHECK(Text(dlg, 111) == "DELETE FROM Places");
        CHECK(Items(dlg, 102) == std::vector<std::string>{ "DELETE", "INSERT", "SELECT", "UPDATE  SET", "FROM",
                                                           "INTO", "WHERE", "GROUP BY", "ORDER BY" });
        CHECK(Items(dlg, 108).size() == 15);
        SetDlgItemTextA(dlg, 111, "");
        DoubleClick(dlg, 102, "UPDATE  SET");
        CHECK(Text(dlg, 111) == "UPDATE  SET ");
        // "UPDATE " is 7 characters, so the caret sits between the two blanks of the template,
        // where the table name belongs. "Places " put in there gives "UPDATE Places  SET ", with
        // one blank left over.
        CHECK(Caret(dlg, 111) == 7);
        DoubleClick(dlg, 104, "Places");
        CHECK(Text(dlg, 111) == "UPDATE Places  SET ");
        CHECK(Text(dlg, 116) == "Total records in this table: 2");
        // 19 is the length of "UPDATE Places  SET ", so this moves the caret from behind the table
        // name to the end, where the fields belong.
        SendDlgItemMessageA(dlg, 111, EM_SETSEL, 19, 19);
        DoubleClick(dlg, 106, "Full Name");
        DoubleClick(dlg, 106, "POP");
        // A name with a blank is put in brackets, a plain one goes in as it is, and each is
        // followed by a blank.
        CHECK(Text(dlg, 111) == "UPDATE Places  SET [Full Name] POP ");
        SetDlgItemTextA(dlg, 111, "UPDATE Places SET POP = 1 WHERE PID = 'A0'");
        // Command 113 runs the statement in the box and 114 lists the selected table. Places is
        // still selected from the double-click above, which is what lets the listing work.
        SendMessageA(dlg, WM_COMMAND, 113, 0);
        SendMessageA(dlg, WM_COMMAND, 114, 0);
        CHECK(Text(dlg, 116) == "Total records: 2");
        CHECK(ListView_GetItemCount(GetDlgItem(dlg, 112)) == 2);
    });
    SqlCommand(f.main);
    CHECK(script.GetErrors().empty());
    CString kept;
    GetCStringSetting(DS_sqlQueryStr, "", &kept);
    CHECK(kept == "UPDATE Places SET POP = 1 WHERE PID = 'A0'");
    // The layer's own table changed: reloaded into its worksheet on Close.
    double pop = 0;
    // Column 1 is POP and row 1 is the record A0, the one the UPDATE changed from 500 to 1.
    // Reading the layer's worksheet, not the file, proves the reload.
    REQUIRE(f.layer->m_pWorksheet->GetNumber(1, 1, &pop));
    CHECK(pop == 1);
}

TEST_CASE("List Table Records needs a table", "[query][dialog][database]")
{
    DatabaseDialogFixture f;
    CPromptScript script;
    script.AnswerDialog(CSqlDlg::IDD, [&](HWND dlg) {
        // Index -1 clears the list's selection, so the command has no table to list whatever the
        // dialog selected on opening.
        SendDlgItemMessageA(dlg, 104, LB_SETCURSEL, (WPARAM)-1, 0);
        SendMessageA(dlg, WM_COMMAND, 114, 0);
    }, IDCANCEL);
    std::vector<std::string> shown;
    ExpectMessage(script, &shown);
    SqlCommand(f.main);
    CHECK(script.GetErrors().empty());
    REQUIRE(shown.size() == 1);
    CHECK(shown[0] == "Please select a table");
}

namespace {

// A table whose name and fields hold the characters that need quoting.
const char* const kOddTable = "my \"odd\"] table";

// Inside a double-quoted SQL name a quote is written twice, so my "odd"] table appears here as "my
// ""odd""] table". Only A1, with 50, passes the limit of 10 used on "pop]x".
struct OddNamesFixture : DatabaseDialogFixture {
    OddNamesFixture()
        : DatabaseDialogFixture("odd.db", kOddTable,
                                { "CREATE TABLE \"my \"\"odd\"\"] table\" (PID TEXT, \"pop]x\" INTEGER, "
                                  "\"full name\" TEXT, \"2nd\" INTEGER, \"a-b\" INTEGER)",
                                  "INSERT INTO \"my \"\"odd\"\"] table\" VALUES ('A0', 5, 'x', 1, 1), "
                                  "('A1', 50, 'y', 2, 2)" })
    {
    }
};

} // namespace

TEST_CASE("Names that need quoting go into the SQL and Where texts as the database reads them",
          "[query][dialog][database]")
{
    OddNamesFixture f;
    CPromptScript script;
    // Catch runs the test case anew for each section, so both start with a fresh fixture and
    // script and neither sees the other's changes.
    SECTION("the SQL dialog inserts, lists and runs them, and no statement loads code")
    {
        script.AnswerDialog(CSqlDlg::IDD, [&](HWND dlg) {
            // One field for each way of writing a name: plain ones stay bare, while a blank, a
            // leading digit or a hyphen calls for brackets. A closing bracket would end the
            // bracketed form early, so "pop]x" takes double quotes instead.
            struct { const char* name; const char* inserted; } fields[] = {
                { "PID", "PID " }, { "pop]x", "\"pop]x\" " }, { "full name", "[full name] " },
                { "2nd", "[2nd] " }, { "a-b", "[a-b] " },
            };
            for (const auto& field : fields) {
                SetDlgItemTextA(dlg, 111, "");
                DoubleClick(dlg, 106, field.name);
                CHECK(Text(dlg, 111) == field.inserted);
            }
            SetDlgItemTextA(dlg, 111, "SELECT ");
            // Setting a text does not leave the caret at its end, so it is moved behind "SELECT ",
            // which is 7 characters.
            SendDlgItemMessageA(dlg, 111, EM_SETSEL, 7, 7);
            DoubleClick(dlg, 106, "pop]x");
            DoubleClick(dlg, 102, "FROM");
            DoubleClick(dlg, 104, kOddTable);
            // The table name holds both a bracket and quotes, so it is enclosed in double quotes
            // and its own quotes are doubled. The two commands after this show that the database
            // accepts the result, both typed out and listed from the table.
            CHECK(Text(dlg, 111) == "SELECT \"pop]x\" FROM \"my \"\"odd\"\"] table\" ");
            HWND results = GetDlgItem(dlg, 112);
            SendMessageA(dlg, WM_COMMAND, 113, 0);
            CHECK(ListView_GetItemCount(results) == 2);
            SendMessageA(dlg, WM_COMMAND, 114, 0);
            CHECK(ListView_GetItemCount(results) == 2);
            CHECK(Text(dlg, 116) == "Total records: 2");
            CHECK(InstalledDataAccess::Messages().empty());
            SetDlgItemTextA(dlg, 111, "SELECT load_extension('libsqlite3.so.0', 'sqlite3_initialize')");
            SendMessageA(dlg, WM_COMMAND, 113, 0);
            REQUIRE(InstalledDataAccess::Texts().size() == 1);
            // The wording matters: "not allowed" tells a refusal apart from a library that could
            // not be found or an entry point that failed.
            CHECK_THAT(InstalledDataAccess::Texts()[0], Catch::Contains("not allowed"));
        }, IDCANCEL);
        SqlCommand(f.main);
    }
    SECTION("the database query dialog takes the table and the field and selects by them")
    {
        script.AnswerDialog(IDD_DATABASE_QUERY, [&](HWND dlg) {
            SetDlgItemTextA(dlg, 123, "");
            // With the focus here, the double-clicked table fills this box instead of the
            // condition.
            SetFocus(GetDlgItem(dlg, 123));
            DoubleClick(dlg, 122, kOddTable);
            CHECK(Text(dlg, 123) == "\"my \"\"odd\"\"] table\"");
            SetDlgItemTextA(dlg, 112, "");
            SetFocus(GetDlgItem(dlg, 112));
            DoubleClick(dlg, 103, "pop]x");
            SendMessageA(GetDlgItem(dlg, 112), EM_REPLACESEL, TRUE, (LPARAM)" > 10");
            CHECK(Text(dlg, 112) == "\"pop]x\" > 10");
        });
        DatabaseQueryCommand(f.main);
        CHECK(f.areas[1]->IsSelected());
        CHECK_FALSE(f.areas[0]->IsSelected());
        CHECK(InstalledDataAccess::Messages().empty());
    }
    CHECK(script.GetErrors().empty());
}

// Query within Range.

TEST_CASE("Points are within range by all or by some of them", "[query][range]")
{
    DataFixture f;
    f.NewMap();
    const tagGPOINT centre = { 0, 0 };
    const tagGPOINT square[4] = { { 4, -1 }, { 6, -1 }, { 6, 1 }, { 4, 1 } };   // corners 4.12 and 6.08 away
    const tagGPOINT exact[1] = { { 3, 0 } };
    struct Case {
        const tagGPOINT* points;
        int count;
        double distance;
        BOOL partial;
        BOOL within;
    };
    // At 5.0 the two corners 4.12 away are inside and the two at 6.08 are not, so only the partial
    // test passes. At 4.0 even that fails, although the left side passes exactly 4 from the
    // centre: vertices are measured, not edges. A distance equal to the limit counts as within.
    // With no points, "all" holds and "some" does not.
    const Case cases[] = {
        { square, 4, 5.0, FALSE, FALSE }, { square, 4, 5.0, TRUE, TRUE },  { square, 4, 6.1, FALSE, TRUE },
        { square, 4, 6.1, TRUE, TRUE },   { square, 4, 4.0, TRUE, FALSE }, { exact, 1, 3.0, FALSE, TRUE },
        { exact, 1, 3.0, TRUE, TRUE },    { NULL, 0, 1.0, FALSE, TRUE },   { NULL, 0, 1.0, TRUE, FALSE },
    };
    for (const Case& c : cases) {
        INFO("distance " << c.distance << " partial " << c.partial << " count " << c.count);
        CHECK(ArePointsWithinDistance(centre, c.distance, NULL, c.points, c.count, c.partial) == c.within);
    }
    // The object's transform moves its points first: 5 east becomes 5 west, still 5 away.
    const GMAT2 flip(-1, 0, 0, 1, 0, 0);
    CHECK(ArePointsWithinDistance(centre, 6.1, &flip, square, 4, FALSE));
}

TEST_CASE("Query within Range refuses a distance of 0 and keeps its settings", "[query][range][dialog]")
{
    QueryDialogFixture f;
    // The command needs one selected object to measure from.
    f.areas[0]->Select(FALSE, FALSE, FALSE, FALSE);
    CPromptScript script;
    script.AnswerDialog(CQueryWithinRangeDlg::IDD, [&](HWND dlg) {
        CHECK(Text(dlg, 106) == "Map Units");
        SetDlgItemTextA(dlg, 105, "0");
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
        CHECK(IsWindow(dlg));
        // The refused 0 leaves the dialog open, so the same callback can enter a valid distance.
        // 1e9 map units reach far beyond the three areas, hence all of them end up selected.
        SetDlgItemTextA(dlg, 105, "1e9");
    });
    std::vector<std::string> shown;
    ExpectMessage(script, &shown);
    RunDataCommand(ID_QUERY_WITHIN_RANGE, f.main);
    CHECK(script.GetErrors().empty());
    REQUIRE(shown.size() == 1);
    CHECK(shown[0] == "Value must be > 0");
    for (DL_Area* a : f.areas)
        CHECK(a->IsSelected());
    double distance = 0;
    GetDoubleSetting(DS_dfsDist, 0, &distance, RANGE_ANY, 0, 0);
    // The accepted distance is stored, neither the refused 0 nor the 10 the fixture started with.
    CHECK(distance == 1e9);
}

TEST_CASE("Show within range keeps the reference and the objects in range", "[query][range]")
{
    QueryDialogFixture f;
    f.areas[1]->Select(FALSE, FALSE, FALSE, FALSE);
    // Areas are 100 apart: only the reference's own vertices lie within a tiny distance.
    int before = CountUndo(f.map);
    CPromptScript script;
    // 0x2 stands for areas, so all three are candidates. A0 and A2 are out of range and get
    // hidden, and A1 stays because it is the reference.
    QueryObjectsWithinRange(QUERY_SHOW, 0x2, 0, 1e-6, kTestFill, kTestLine, kTestSymbol);
    CHECK(f.areas[0]->IsHidden());
    CHECK_FALSE(f.areas[1]->IsHidden());
    CHECK(f.areas[2]->IsHidden());
    // Two objects were hidden under a single record, so one Undo brings both back.
    CHECK(CountUndo(f.map) == before + 1);
    REQUIRE(Undo());
    CHECK_FALSE(f.areas[0]->IsHidden());
    // Points only: areas in range are left alone.
    f.areas[1]->Select(FALSE, FALSE, FALSE, FALSE);
    // The distance would take in every area, so only the type mask 0x1 can keep A0 unselected.
    QueryObjectsWithinRange(QUERY_SELECT, 0x1, 0, 1e9, kTestFill, kTestLine, kTestSymbol);
    CHECK_FALSE(f.areas[0]->IsSelected());
    CHECK(script.GetErrors().empty());
}
