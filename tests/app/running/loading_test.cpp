// Map > Load Data in the running program on files that cannot be read: the load ends at once
// with a numbered error naming the file, the layer keeps its worksheet, link, connection and
// data path, and the program answers the next command; a worksheet window's own Open and Merge
// keep the layer's link and the window too.
#include "RunningProgram.h"

#include "data/DataFileOpen.h"
#include "data/QNWksView.h"
#include "data/QNWksDoc.h"
#include "resources/resource.h"
#include "worksheet/WksHelp.h"
#include "tests/support/FileText.h"

using namespace running;

namespace {

// Map > Load Data (command 1002) with the file typed into its dialog; the text of the error box
// when one is expected.
std::string LoadData(const std::string& path, bool error, const char* step)
{
    CPromptScript script;
    // Answers are registered before the command that raises the dialogs, and the lambdas hold
    // references to path and reported, so both must stay alive until Command returns.
    script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND d) {
        // SetDlgItemTextA returns zero when the dialog has no such control. The common file dialog
        // keeps its name in the combo box cmb13 or, in other styles, in the edit box edt1, so the
        // second is tried when the first is absent.
        if (!SetDlgItemTextA(d, cmb13, path.c_str()))
            SetDlgItemTextA(d, edt1, path.c_str());
    });
    std::string reported;
    // The error box gets an answer only when the caller expects a failure; after a load that
    // should succeed the returned text is empty.
    if (error)
        script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) {
            char text[1024] = "";
            GetDlgItemTextA(d, IDC_ERRORBOX_TEXT, text, sizeof text);
            reported = text;
        });
    Command(1002);
    CheckClean(script, step);
    return reported;
}

} // namespace

TEST_CASE("Load Data of a damaged file ends at once with an error naming it; the layer's data stay", "[loaddata]")
{
    CPlotDoc* doc = NewMap();
    const std::string shp = WriteSquares("loading", 4, 3, 8);
    ImportShapefile(shp);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer != nullptr);
    const std::string dbf = shp.substr(0, shp.size() - 4) + ".dbf";
    // Three arguments pick the LoadData above; the calls with a path alone in the later tests use
    // the one from the running namespace. This good load gives the layer the link that the failed
    // loads must not disturb.
    LoadData(dbf, false, "load data");
    QNWksDoc* linked = layer->m_pWorksheet;
    REQUIRE(linked != NULL);
    const int links = linked->GetLinkCount();
    const DWORD connection = layer->m_dbHandles[0];
    const std::string dataPath = layer->m_szDataPath;
    // Kept only as an address to compare: an undo step pushed by a failed load would change the
    // top of the stack.
    const void* undoTop = doc->m_pUndoStack;
    // The import and the good load may already have marked the map modified, so the flag is
    // compared with this value and not with FALSE.
    const bool wasModified = doc->IsModified() != FALSE;

    std::string huge = ReadText(dbf);
    REQUIRE(huge.size() > 32);
    // Bytes 4 to 7 of a dBase header hold the record count, low byte first, so FF FF FF 7F reads
    // as 0x7FFFFFFF, or 2,147,483,647. The rest of the file still holds its 12 real records.
    huge.replace(4, 4, "\xFF\xFF\xFF\x7F", 4);
    const struct Case {
        const char* name;
        std::string file, bytes;
    } cases[] = {
        {"a text file that ends inside a quoted field", "damaged.csv", "PID,LON\r\nP1,5\r\n\"P2,6\r\n"},
        {"a dBase file whose header claims 0x7FFFFFFF records", "huge.dbf", huge},
    };
    // Both cases run against the same linked worksheet and the same saved values, so anything the
    // first failure or its Select All changed would also show in the second.
    for (const Case& c : cases) {
        INFO(c.name);
        const std::string path = TheProgram().folder + c.file;
        REQUIRE(WriteWholeFile(path, c.bytes));
        const DWORD start = GetTickCount();
        const std::string reported = LoadData(path, true, c.name);
        // Milliseconds: five seconds is far too short to step through two billion claimed records.
        // The unsigned subtraction stays right even if the tick count wraps.
        CHECK(GetTickCount() - start < 5000);
        CAPTURE(reported);
        CHECK(reported.find(c.file) != std::string::npos);
        CHECK(layer->m_pWorksheet == linked);
        CHECK(linked->GetLinkCount() == links);
        CHECK(layer->m_dbHandles[0] == connection);
        CHECK(std::string(layer->m_szDataPath) == dataPath);
        CHECK(doc->m_pUndoStack == undoTop);
        CHECK((doc->IsModified() != FALSE) == wasModified);
        CHECK(FindOpenWorksheet(path.c_str(), NULL) == NULL);
        // The program answers: no gauge left, the next command reaches the status bar.
        CHECK(GaugeWindow() == NULL);
        CHECK(Frame().GetStatusBar().IsEnabled());
        Command(ID_SELECT_ALL);
        // The 4 by 3 grid of squares gives the 12 objects.
        CHECK(Pane(STATUS_PANE_MESSAGE) == "12 Objects Selected");
    }
    // A text file's failure is the program's message 5013 with the full path.
    CHECK(LoadData(TheProgram().folder + "damaged.csv", true, "again") ==
          "Unable to read " + TheProgram().folder + "damaged.csv");
}

TEST_CASE("A worksheet window's Open and Merge of a damaged file leave the layer's link and the window as they were",
          "[loaddata]")
{
    CPlotDoc* doc = NewMap();
    const std::string shp = WriteSquares("sheetopen", 3, 2, 4);
    ImportShapefile(shp);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer != nullptr);
    LoadData(shp);
    QNWksDoc* linked = layer->m_pWorksheet;
    REQUIRE(linked != NULL);
    CFrameWnd* window = OpenLayerWorksheet()->GetParentFrame();
    // The worksheet must have a frame of its own, or the commands below would reach the map
    // window.
    REQUIRE(window != ViewOf(doc)->GetParentFrame());
    char first[256] = "";
    linked->GetFormattedText(1, 0, first, sizeof first);
    // Row 0 holds the field names, so row 1 is the first record. An empty cell here would make the
    // later comparison prove nothing.
    REQUIRE(*first);
    const std::string dataPath = layer->m_szDataPath;
    const DWORD connection = layer->m_dbHandles[0];
    const void* undoTop = doc->m_pUndoStack;

    std::string huge = ReadText(shp.substr(0, shp.size() - 4) + ".dbf");
    huge.replace(4, 4, "\xFF\xFF\xFF\x7F", 4);
    REQUIRE(WriteWholeFile(TheProgram().folder + "sheet_damaged.csv", "PID,LON\r\nP1,5\r\n\"P2,6\r\n"));
    REQUIRE(WriteWholeFile(TheProgram().folder + "sheet_huge.dbf", huge));
    const struct Case {
        const char* name;
        UINT command;
        const char* file;
    } cases[] = {
        {"File Open of a text file that ends inside a quoted field", ID_FILE_OPEN, "sheet_damaged.csv"},
        {"File Open of a dBase file claiming 0x7FFFFFFF records", ID_FILE_OPEN, "sheet_huge.dbf"},
        {"Merge of the damaged text file", ID_WKS_MERGE, "sheet_damaged.csv"},
        {"Merge of the damaged dBase file", ID_WKS_MERGE, "sheet_huge.dbf"},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        // Open and Merge act on the active window, so each case waits until the worksheet's frame
        // is active again after the previous error box.
        REQUIRE(WaitFor([&] { return Frame().MDIGetActive() == window; }));
        const std::string path = TheProgram().folder + c.file;
        CPromptScript script;
        script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND d) {
            if (!SetDlgItemTextA(d, cmb13, path.c_str()))
                SetDlgItemTextA(d, edt1, path.c_str());
        });
        std::string reported;
        script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) {
            char text[1024] = "";
            GetDlgItemTextA(d, IDC_ERRORBOX_TEXT, text, sizeof text);
            reported = text;
        });
        const DWORD start = GetTickCount();
        Command(c.command);
        CheckClean(script, c.name);
        CHECK(GetTickCount() - start < 5000);
        CAPTURE(reported);
        CHECK(reported.find(c.file) != std::string::npos);
        CHECK(layer->m_pWorksheet == linked);
        CHECK(linked->GetLinkCount() == 1);
        CHECK(layer->m_dbHandles[0] == connection);
        CHECK(std::string(layer->m_szDataPath) == dataPath);
        CHECK(doc->m_pUndoStack == undoTop);
        CHECK(::IsWindow(window->m_hWnd));
        char cell[256] = "";
        // The same document pointer does not show that its cells survived; a merge that failed
        // halfway could have altered them, so the first record is read again.
        linked->GetFormattedText(1, 0, cell, sizeof cell);
        CHECK(std::string(cell) == first);
        CHECK(FindOpenWorksheet(path.c_str(), NULL) == NULL);
        CHECK(GaugeWindow() == NULL);
    }
    // Closing the window asks whether the layer keeps its link: it does.
    CPromptScript closing;
    // IDOK keeps the link; the pin map test in mapwindow_test.cpp answers the same box with
    // IDCANCEL to break it.
    closing.AnswerDialog(IDD_ERRORBOX, nullptr, IDOK);
    window->SendMessage(WM_CLOSE);
    PumpWaiting();
    CheckClean(closing, "closing the worksheet window");
    CHECK(layer->m_pWorksheet == linked);
}

TEST_CASE("A .dbf opened from the layer's worksheet window and saved after a change stays a dBase file", "[loaddata][saves]")
{
    CPlotDoc* doc = NewMap();
    const std::string shp = WriteSquares("sheetsave", 3, 2, 4);
    ImportShapefile(shp);
    LoadData(shp);
    CWksView* view = OpenLayerWorksheet();
    CFrameWnd* window = view->GetParentFrame();
    // Written to disk but never imported: only its table is wanted, with 2 by 2 squares and so
    // four records.
    const std::string other = WriteSquares("sheetsaved", 2, 2, 4);
    const std::string path = other.substr(0, other.size() - 4) + ".dbf";

    // File > Open in the worksheet window: the layer takes the table read.
    CPromptScript script;
    AnswerFileName(script, WKS_HELP_OPEN_DIALOG, path);
    REQUIRE(WaitFor([&] { return Frame().MDIGetActive() == window; }));
    Command(ID_FILE_OPEN);
    CheckClean(script, "open");
    // Fetched after the open, since the layer may now point to another document than before.
    QNWksDoc* sheet = doc->m_layers.m_pCurrent->m_pWorksheet;
    REQUIRE(sheet != NULL);
    char own[256] = "";
    sheet->GetSheetFileName(own, sizeof own);
    // Save writes to the sheet's own file, so this must be the .dbf that is read back below.
    REQUIRE(std::string(own) == path);

    // A number put in a cell, then File > Save.
    const double changed = 12.5;
    REQUIRE(sheet->SetCell(1, 1, &changed, 1));
    POSITION pos = sheet->GetFirstViewPosition();
    REQUIRE(pos);
    // File > Save goes to the active window, so the frame showing this sheet is brought forward
    // first, found through the sheet's own view.
    sheet->GetNextView(pos)->GetParentFrame()->ActivateFrame();
    PumpWaiting();
    CPromptScript saving;
    Command(ID_FILE_SAVE);
    CheckClean(saving, "save");
    CHECK_FALSE(sheet->IsModified());

    const std::string bytes = ReadText(path);
    REQUIRE(!bytes.empty());
    // 0x03 is the version byte of a plain dBase III table; a text file saved under this name would
    // begin with a character of its first heading.
    CHECK(bytes[0] == '\x03');
    DBFHandle dbf = DBFOpenLL(path.c_str(), "rb", Win32ShapeHooks());
    REQUIRE(dbf);
    // Four records, not five: the row of field names goes into the header and is not written as
    // data.
    CHECK(DBFGetRecordCount(dbf) == 4);
    CHECK(DBFGetFieldCount(dbf) == 3);
    CHECK(DBFGetFieldInfo(dbf, 1, NULL, NULL, NULL) == FTDouble);
    // Sheet row 1 is record 0, because the names take row 0, while column 1 is field 1 in both.
    // 12.5 is exact in binary, so plain equality holds.
    CHECK(DBFReadDoubleAttribute(dbf, 0, 1) == 12.5);
    // The last record's PID shows that the rows below the changed cell were written in their old
    // order.
    CHECK(std::string(DBFReadStringAttribute(dbf, 3, 0)) == "P3");
    DBFClose(dbf);
}
