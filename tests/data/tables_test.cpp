// Database tables for layers: choosing a table, loading its records into worksheets, the table
// lists, Pick a Table and Browse Database, over SQLite and dBase fixture files.
#include <catch2/catch.hpp>

#include "DataFixture.h"
#include "DatabaseFixture.h"

#include "data/BrowseDatabaseDlg.h"
#include "data/DatabaseTableServices.h"
#include "data/PickTableDlg.h"
#include "core/objects/ProgressReport.h"

#include <afxstatusbar.h>

#include <algorithm>
#include <cstring>

namespace {

// Rows and columns count from 0, and row 0 holds the field names of a loaded table. The buffer
// starts empty, so a cell for which the sheet writes nothing reads as "".
std::string Cell(QNWksDoc* sheet, int row, int column)
{
    char text[256] = "";
    sheet->GetFormattedText(row, column, text, sizeof text);
    return text;
}

// Returns the entries in the combo's own order, so comparing the result with a list also checks
// the sorting. CB_GETLBTEXT takes no buffer size, so entries must stay under 256 characters; the
// longest used here has 200.
std::vector<std::string> ComboItems(HWND combo)
{
    std::vector<std::string> items;
    int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        char text[256] = "";
        SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
        items.push_back(text);
    }
    return items;
}

BOOL IsEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)); }

// SendMessage returns only after the dialog has handled the command, so a check on the next line
// sees its effect. The message goes to the dialog itself, whatever the enabled state of the
// button.
void Click(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id)); }

} // namespace

// No InstalledDataAccess is created here, unlike in the other cases. Each entry point has to
// report failure through its return value.
TEST_CASE("Nothing answers while the data-access layer is not installed", "[tables]")
{
    DataFixture fixture;
    PlotLayer* layer = fixture.NewMap()->m_layers.m_pCurrent;
    char table[128] = "";
    DWORD connection[2] = { 0, 0 };
    CHECK_FALSE(IsDataAccessLibraryLoaded());
    CHECK_FALSE(OpenLayerDatabaseTable(NULL, layer, "C:\\x.db", "", 0));
    CHECK_FALSE(OpenDatabaseTable(layer, NULL, "C:\\x.db", table, NULL, TRUE, 0));
    CHECK(OpenDatabaseTableAsWorksheet(NULL, connection, "C:\\x.db", table, 0) == NULL);
    CHECK_FALSE(LoadTableIntoWorksheet(layer, "People", 0));
}

// The lower-case msysnotes stays in both lists, so leaving out the MSys tables depends on case,
// while the search for the current table does not.
TEST_CASE("The table lists leave out MSys tables and select the current one", "[tables]")
{
    DataFixture fixture;
    InstalledDataAccess access;
    DatabaseFolder folder;
    std::string path = folder.File("people.db");
    WriteSqliteFile(path, PeopleStatements(3));
    DWORD connection[2] = { 0, 0 };
    // The source is opened directly, not through a layer, so the two handle words belong to the
    // test and the same pair has to be passed to closeSource at the end.
    REQUIRE(access.table.openSource(NULL, access.instance, &connection[0], &connection[1], path.c_str()));
    CComboBox combo;
    REQUIRE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 100, 100), fixture.main, 1));

    // With no current table the first entry is selected. CBS_SORT ignores case, which puts
    // msysnotes at index 0 and People at index 1.
    FillTableCombo(&combo, connection, "");
    CHECK(ComboItems(combo.m_hWnd) == std::vector<std::string>{ "msysnotes", "People" });
    CHECK(combo.GetCurSel() == 0);
    // PEOPLE still finds People at index 1, so the current table is matched without regard to
    // case.
    FillTableCombo(&combo, connection, "PEOPLE");
    CHECK(combo.GetCurSel() == 1);

    // This list box has no LBS_SORT, so only the count and the selection are checked, not the
    // order of the names.
    CListBox list;
    REQUIRE(list.Create(WS_CHILD | LBS_HASSTRINGS, CRect(0, 0, 100, 100), fixture.main, 2));
    FillTableList(&list, connection, "");
    CHECK(list.GetCount() == 2);
    CHECK(list.GetCurSel() == 0);
    access.table.closeSource(access.instance, &connection[0], &connection[1]);
}

namespace {

// A gauge whose user asks to stop at the given step; its steps and its end are counted.
struct StoppingGauge {
    // Step and End are handed over as plain function pointers and get no object, so what they
    // record has to be static. Only one gauge can therefore be in use at a time, and the
    // constructor resets the values for each.
    static int stopAt, steps, ended;
    // Returning FALSE asks the load to stop. With stopAt at 8, steps 1 to 7 return TRUE and step 8
    // returns FALSE, leaving 8 in steps if the caller obeys.
    static BOOL Step(int i, int, int)
    {
        steps = i;
        return i < stopAt;
    }
    static void End() { ++ended; }
    ProgressReport report = { nullptr, Step, End, nullptr, nullptr };
    const ProgressReport* saved;
    // The earlier report is saved in the initialiser list, before the body installs this one; the
    // other way round the gauge would save itself.
    explicit StoppingGauge(int at) : saved(&GetProgressReport())
    {
        stopAt = at;
        steps = ended = 0;
        SetProgressReport(&report);
    }
    // The installed report is a member of this object, so the earlier one must be put back before
    // the gauge goes away.
    ~StoppingGauge() { SetProgressReport(saved); }
};
int StoppingGauge::stopAt, StoppingGauge::steps, StoppingGauge::ended;

} // namespace

TEST_CASE("A table load the user stops leaves the layer without any of it", "[tables]")
{
    DataFixture fixture;
    InstalledDataAccess access;
    DatabaseFolder folder;
    PlotLayer* layer = fixture.NewMap()->m_layers.m_pCurrent;
    std::string path = folder.File("people.db");
    WriteSqliteFile(path, PeopleStatements(25));
    {
        // The inner block ends the gauge before the next one is made, so that each restores the
        // report it found.
        StoppingGauge gauge(8);
        CHECK_FALSE(OpenLayerDatabaseTable(NULL, layer, path.c_str(), "People", 0));
        // A count of exactly 8 shows that no further step was reported after the refusal, and the
        // single end shows that a stopped load still closes its gauge.
        CHECK(StoppingGauge::steps == 8);
        CHECK(StoppingGauge::ended == 1);
    }
    // The layer had neither a worksheet nor a connection before, so a stopped load has to leave
    // both empty, including the connection it opened for itself.
    CHECK(layer->m_pWorksheet == NULL);
    CHECK(layer->m_dbHandles[0] == 0);
    // Without the stop the same table loads whole.
    {
        StoppingGauge gauge(1000);
        REQUIRE(OpenLayerDatabaseTable(NULL, layer, path.c_str(), "People", 0));
    }
    CHECK(GetLoadRowCounter() == 26);
    QNWksDoc* loaded = layer->m_pWorksheet;
    REQUIRE(loaded != NULL);
    CHECK(Cell(loaded, 24, 1) == "P24");
    // A second load stopped keeps the first one's worksheet, link, connection and theme.
    const DWORD connection = layer->m_dbHandles[0];
    // The theme is changed after the first load, so that a stopped load which resets it would be
    // noticed.
    layer->m_wMapType = MAP_HATCH;
    std::string other = folder.File("others.db");
    WriteSqliteFile(other, PeopleStatements(30));
    {
        StoppingGauge gauge(5);
        CHECK_FALSE(OpenLayerDatabaseTable(NULL, layer, other.c_str(), "People", 0));
    }
    // Both files give P24 in row 24, so the cell text alone could not tell the sheets apart. The
    // unchanged pointer, link count and handle show that the first load survived.
    CHECK(layer->m_pWorksheet == loaded);
    CHECK(loaded->GetLinkCount() == 1);
    CHECK(layer->m_dbHandles[0] == connection);
    CHECK(layer->m_wMapType == MAP_HATCH);
    CHECK(Cell(loaded, 24, 1) == "P24");
    layer->m_wMapType = MAP_BASE;
}

TEST_CASE("A layer's table loads record by record into its new worksheet", "[tables]")
{
    DataFixture fixture;
    InstalledDataAccess access;
    DatabaseFolder folder;
    PlotLayer* layer = fixture.NewMap()->m_layers.m_pCurrent;
    std::string path = folder.File("people.db");
    WriteSqliteFile(path, PeopleStatements(25));

    REQUIRE(OpenLayerDatabaseTable(NULL, layer, path.c_str(), "People", 0));
    // The field names, then 25 records.
    CHECK(GetLoadRowCounter() == 26);
    // The connection stays open after the load and the table's name is kept with the layer.
    // Loading again by name relies on both.
    CHECK(layer->m_dbHandles[0] != 0);
    CHECK(std::string(layer->m_szDataSource) == "People");
    QNWksDoc* sheet = layer->m_pWorksheet;
    REQUIRE(sheet != NULL);
    CHECK(Cell(sheet, 0, 0) == "Id");
    CHECK(Cell(sheet, 0, 2) == "Score");
    // A loaded number has cell type 1 and an empty cell has type 0. Row 25 filled and row 26 empty
    // therefore mark the exact end of the 25 records below the names.
    CHECK(sheet->GetCellType(1, 0) == 1);
    CHECK(Cell(sheet, 1, 1) == "P1");
    // Score grows by 1.5 with each record, so the second one holds 2 x 1.5 = 3, shown without
    // decimals.
    CHECK(Cell(sheet, 2, 2) == "3");
    CHECK(sheet->GetCellType(5, 1) == 0);   // a NULL text
    CHECK(sheet->GetCellType(7, 2) == 0);   // a NULL number
    CHECK(sheet->GetCellType(25, 0) == 1);
    CHECK(sheet->GetCellType(26, 0) == 0);
    // Filling the sheet from a table does not count as an edit, and the sheet takes the path of
    // the database as its file name.
    CHECK_FALSE(sheet->IsModified());
    char file[256] = "";
    sheet->GetSheetFileName(file, sizeof file);
    CHECK(std::string(file) == path);

    SECTION("the status bar counts every tenth row, and Reload loads the table again")
    {
        CStatusBar bar;
        REQUIRE(bar.Create(fixture.main));
        // Indicator 0 is MFC's separator, which gives the bar one plain text pane for the count to
        // appear in.
        const UINT panes[] = { 0 };
        bar.SetIndicators(panes, 1);
        // Row 30 lies below the 26 rows the load writes, so the stale text can only vanish if
        // Reload discards the old contents instead of writing over them.
        layer->m_pWorksheet->SetCell(30, 0, "stale", 2);
        REQUIRE(ReloadCurrentLayerTable());
        // The load writes 26 rows, so the text changes at 10 and 20 and the next change, at 30, is
        // never reached.
        CHECK(bar.GetPaneText(0) == "Loading records: 20");
        CHECK(layer->m_pWorksheet->GetCellType(30, 0) == 0);
        CHECK(Cell(layer->m_pWorksheet, 24, 1) == "P24");
        bar.DestroyWindow();
    }
    SECTION("reloading over the kept connection from a later row")
    {
        // The last argument is the row to start from. The field names take row 3, the first record
        // row 4, and the counter ends at 3 + 1 + 25 = 29.
        REQUIRE(LoadTableIntoWorksheet(layer, "People", 3));
        CHECK(GetLoadRowCounter() == 29);
        CHECK(Cell(layer->m_pWorksheet, 4, 1) == "P1");
    }
    SECTION("a table name the source does not list is not loaded")
    {
        // The ] would end a bracketed name and let a second statement follow. The load after it
        // still finds all 25 records, so the table was not dropped.
        CHECK_FALSE(LoadTableIntoWorksheet(layer, "People] ; DROP TABLE [People", 0));
        REQUIRE(LoadTableIntoWorksheet(layer, "People", 0));
        CHECK(GetLoadRowCounter() == 26);
    }
    SECTION("without a connection nothing loads")
    {
        // Closing also sets the handle to 0. LoadTableIntoWorksheet works over the layer's open
        // connection and does not open the file again by itself.
        GetDatabaseTableServices()->closeConnection(layer->m_dbHandles);
        CHECK(layer->m_dbHandles[0] == 0);
        CHECK_FALSE(LoadTableIntoWorksheet(layer, "People", 0));
    }
}

// Catch runs the case from the top for each section, so every section starts with a new layer, a
// new folder and an empty script.
TEST_CASE("The table is taken as named, from a one-table file's name, or picked", "[tables]")
{
    DataFixture fixture;
    InstalledDataAccess access;
    DatabaseFolder folder;
    PlotLayer* layer = fixture.NewMap()->m_layers.m_pCurrent;
    std::string db = folder.File("people.db");
    WriteSqliteFile(db, PeopleStatements(4));
    CPromptScript script;

    SECTION("a dBase file loads its one table without asking")
    {
        std::string dbf = folder.File("Regions.dbf");
        WriteDbfFile(dbf);
        char table[128] = "";
        // With FALSE as the sixth argument the records go to the layer's location worksheet and no
        // connection stays with the layer. The empty table buffer receives the name, taken from
        // the file name without its extension.
        REQUIRE(OpenDatabaseTable(layer, NULL, dbf.c_str(), table, NULL, FALSE, 0));
        CHECK(std::string(table) == "Regions");
        CHECK(layer->m_dbHandles[0] == 0);
        REQUIRE(layer->m_pLocationWorksheet != NULL);
        CHECK(Cell(layer->m_pLocationWorksheet, 1, 0) == "North");
        CHECK(layer->m_pLocationWorksheet->GetCellType(2, 1) == 0);
    }
    SECTION("a database of several tables asks with Pick a Table")
    {
        std::vector<std::string> offered;
        // The dialog is modal and opens and closes inside the load call, so its answer has to be
        // queued beforehand. The list is copied while the window still exists.
        script.AnswerDialog(IDD_PICK_TABLE, [&](HWND dialog) {
            HWND combo = GetDlgItem(dialog, IDC_PICK_TABLE_LIST);
            offered = ComboItems(combo);
            SendMessageA(combo, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)"People");
        });
        char table[128] = "";
        DWORD connection[2] = { 0, 0 };
        QNWksDoc* sheet = OpenDatabaseTableAsWorksheet(NULL, connection, db.c_str(), table, 0);
        REQUIRE(sheet != NULL);
        CHECK(offered == std::vector<std::string>{ "msysnotes", "People" });
        CHECK(std::string(table) == "People");
        CHECK(connection[0] != 0);
        CHECK(Cell(sheet, 4, 1) == "P4");
        CHECK(sheet->GetLinkCount() == 1);
        // No layer is involved in this call, so the open connection and the sheet are both left
        // with the caller, who closes one and releases the other.
        GetDatabaseTableServices()->closeConnection(connection);
        sheet->Release();
    }
    SECTION("Cancel in Pick a Table gives up and closes the connection")
    {
        script.AnswerDialog(IDD_PICK_TABLE, nullptr, IDCANCEL);
        // The empty name is what brings up the dialog. The connection is already open by then,
        // since the tables have to be listed, and must be closed again on Cancel.
        CHECK_FALSE(OpenLayerDatabaseTable(NULL, layer, db.c_str(), "", 0));
        CHECK(layer->m_dbHandles[0] == 0);
        CHECK(layer->m_pWorksheet == NULL);
    }
    SECTION("OK without a table keeps Pick a Table open")
    {
        // Clearing the selection and pressing OK raises the message box, which is answered before
        // Click returns. The dialog is still open after that, so index 1, People, can be chosen
        // and accepted.
        script.AnswerDialog(IDD_PICK_TABLE, [](HWND dialog) {
            SendDlgItemMessageA(dialog, IDC_PICK_TABLE_LIST, CB_SETCURSEL, (WPARAM)-1, 0);
            Click(dialog, IDOK);
            SendDlgItemMessageA(dialog, IDC_PICK_TABLE_LIST, CB_SETCURSEL, 1, 0);
        });
        script.AnswerMessageBox(IDOK);
        char table[128] = "";
        // With TRUE as the sixth argument the table becomes the layer's main worksheet, and its
        // connection and name stay with the layer.
        REQUIRE(OpenDatabaseTable(layer, NULL, db.c_str(), table, NULL, TRUE, 0));
        REQUIRE(script.GetShown().size() >= 1);
        CHECK(script.GetShown()[0].strText == "Unable to get table");
        CHECK(script.GetShown()[0].strCaption == "Insufficient Data");
        CHECK(std::string(table) == "People");
        CHECK(layer->m_dbHandles[0] != 0);
        CHECK(std::string(layer->m_szDataSource) == "People");
        CHECK(layer->m_pWorksheet != NULL);
    }
    CHECK(script.GetErrors().empty());
}

TEST_CASE("Browse Database pages through the records of the layer's table", "[tables][browse]")
{
    DataFixture fixture;
    InstalledDataAccess access;
    DatabaseFolder folder;
    PlotLayer* layer = fixture.NewMap()->m_layers.m_pCurrent;
    CPromptScript script;

    SECTION("one record disables every move")
    {
        std::string path = folder.File("one.db");
        WriteSqliteFile(path, PeopleStatements(1));
        REQUIRE(OpenLayerDatabaseTable(NULL, layer, path.c_str(), "People", 0));
        std::vector<std::string> lines;
        // The checks run inside the handler because the dialog's controls exist only while
        // BrowseDatabaseRecords is running. The lines are copied out and compared afterwards.
        script.AnswerDialog(IDD_BROWSE_DATABASE, [&](HWND dialog) {
            for (int id : { IDC_BROWSE_FIRST, IDC_BROWSE_PREVIOUS, IDC_BROWSE_NEXT, IDC_BROWSE_LAST })
                CHECK_FALSE(IsEnabled(dialog, id));
            char count[32] = "";
            GetDlgItemTextA(dialog, IDC_BROWSE_COUNT, count, sizeof count);
            CHECK(std::string(count) == "of 1");
            HWND list = GetDlgItem(dialog, IDC_BROWSE_RECORDS);
            for (int i = 0; i < (int)SendMessageA(list, LB_GETCOUNT, 0, 0); i++) {
                char text[256] = "";
                SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
                lines.push_back(text);
            }
        });
        BrowseDatabaseRecords(fixture.main);
        // Each field is one line of name, tab and value, in the order of the table's columns.
        CHECK(lines == std::vector<std::string>{ "Id\t1", "Name\tP1", "Score\t1.5" });
    }
    SECTION("past record 32768 there is no going forward; 0 is out of range")
    {
        std::string path = folder.File("many.db");
        // The table must hold more than 32768 records; otherwise Next and Last would be disabled
        // at that record simply because it was the final one.
        WriteSqliteFile(path, PeopleStatements(40000));
        REQUIRE(OpenLayerDatabaseTable(NULL, layer, path.c_str(), "People", 0));
        script.AnswerDialog(IDD_BROWSE_DATABASE, [&](HWND dialog) {
            CHECK(IsEnabled(dialog, IDC_BROWSE_NEXT));
            CHECK(IsEnabled(dialog, IDC_BROWSE_LAST));
            SetDlgItemTextA(dialog, IDC_BROWSE_RECORD, "32768");
            // Stands for pressing Enter in the record box: the typed number is read and that
            // record is shown.
            SendMessageA(dialog, WM_COMMAND, IDC_BROWSE_ENTER, 0);
            CHECK_FALSE(IsEnabled(dialog, IDC_BROWSE_NEXT));
            CHECK_FALSE(IsEnabled(dialog, IDC_BROWSE_LAST));
            CHECK(IsEnabled(dialog, IDC_BROWSE_PREVIOUS));
            // Going back to 32767 enables Next again, so the limit depends on the record shown and
            // is not a lasting state.
            Click(dialog, IDC_BROWSE_PREVIOUS);
            CHECK(IsEnabled(dialog, IDC_BROWSE_NEXT));
            char text[256] = "";
            SendDlgItemMessageA(dialog, IDC_BROWSE_RECORDS, LB_GETTEXT, 0, (LPARAM)text);
            CHECK(std::string(text) == "Id\t32767");
            SetDlgItemTextA(dialog, IDC_BROWSE_RECORD, "0");
            // The number 0 is refused with a message, and the list goes on showing record 32767.
            SendMessageA(dialog, WM_COMMAND, IDC_BROWSE_ENTER, 0);
            GetDlgItemTextA(dialog, IDC_BROWSE_RECORD, text, sizeof text);
            SendDlgItemMessageA(dialog, IDC_BROWSE_RECORDS, LB_GETTEXT, 0, (LPARAM)text);
            CHECK(std::string(text) == "Id\t32767");
        });
        std::string message;
        // This message opens while the browse dialog is still handling the refused 0, so its
        // answer is queued second, yet before browsing starts.
        script.AnswerDialog(517, [&message](HWND dialog) {
            char buffer[512] = "";
            GetDlgItemTextA(dialog, 100, buffer, sizeof buffer);
            message = buffer;
        });
        BrowseDatabaseRecords(fixture.main);
        // The upper bound named is the full record count, 40000, not the 32768 at which moving
        // forward ends.
        CHECK(message == "Value must be >= 1 and <= 40000");
    }
    CHECK(script.GetErrors().empty());
}

namespace {

// Doubles each quote inside the name and puts quotes around it, the SQL form for an identifier.
// For example a"b becomes "a""b", and a ] needs no change.
std::string SqliteQuoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

TEST_CASE("Tables named with ], quotes, blanks or 200 characters are listed, picked and loaded whole", "[tables]")
{
    DataFixture fixture;
    InstalledDataAccess access;
    DatabaseFolder folder;
    PlotLayer* layer = fixture.NewMap()->m_layers.m_pCurrent;
    std::string db = folder.File("names.db");
    const std::vector<std::string> names = { "a]b",   "[Old]", "say \"hi\"", "it's",
                                             " two  words ", "x\"]y", "Tracts " + std::string(193, 'x') };
    std::vector<std::string> statements;
    for (size_t i = 0; i < names.size(); i++) {
        // The second record of table i holds 10 * i, a value no other table has in that place.
        // Table 4 gives 40, so loading the wrong table shows in the cell checked below.
        statements.push_back("CREATE TABLE " + SqliteQuoted(names[i]) + " (PID TEXT, N INTEGER)");
        statements.push_back("INSERT INTO " + SqliteQuoted(names[i]) + " VALUES ('A0', " + std::to_string(i) +
                             "), ('A1', " + std::to_string(10 * i) + ")");
    }
    WriteSqliteFile(db, statements);
    CPromptScript script;
    for (size_t i = 0; i < names.size(); i++) {
        const std::string& name = names[i];
        INFO(name);
        std::vector<std::string> offered;
        script.AnswerDialog(IDD_PICK_TABLE, [&](HWND dialog) {
            HWND combo = GetDlgItem(dialog, IDC_PICK_TABLE_LIST);
            offered = ComboItems(combo);
            // The exact search is used because CB_SELECTSTRING would accept a mere beginning. A
            // name that is not listed gives -1, which clears the selection, so no other table is
            // picked by accident.
            SendMessageA(combo, CB_SETCURSEL, SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name.c_str()),
                         0);
        });
        REQUIRE(OpenLayerDatabaseTable(NULL, layer, db.c_str(), "", 0));
        // The combo's order need not be the byte order of std::sort, so both lists are sorted and
        // only their contents are compared.
        std::sort(offered.begin(), offered.end());
        std::vector<std::string> all = names;
        std::sort(all.begin(), all.end());
        CHECK(offered == all);
        // The name has to be kept whole, with its outer blanks and all 200 characters, because the
        // reload below finds the table by it.
        CHECK(std::string(layer->m_szDataSource) == name);
        REQUIRE(layer->m_pWorksheet != NULL);
        CHECK(Cell(layer->m_pWorksheet, 2, 1) == std::to_string(10 * i));
        // Loaded again by its name, as Reload does.
        layer->m_pWorksheet->SetCell(2, 1, "stale", 2);
        REQUIRE(ReloadCurrentLayerTable());
        CHECK(Cell(layer->m_pWorksheet, 2, 1) == std::to_string(10 * i));
    }
    CHECK(script.GetErrors().empty());
    CHECK(InstalledDataAccess::Messages().empty());
}
