// Opening data into layers and worksheets: merging at the active cell and into a layer's
// worksheet with its undo, re-using open worksheets, re-opening a layer's recorded data file
// (also after it moved), location files, the layer's worksheet window and column copies.
#include <catch2/catch.hpp>

#include "DataFixture.h"

#include "core/services/error.h"
#include "core/settings/defset.h"
#include "data/DataFileOpen.h"
#include "data/DataFileRead.h"
#include "data/DatabaseTableServices.h"
#include "data/LayerDataSource.h"
#include "resources/resource.h"
#include "worksheet/WksFormatList.h"
#include "worksheet/WksOpen.h"
#include "worksheet/WksHelp.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

const WksFunctionTable& Engine() { return *WksLibrary().engine; }

std::string Cell(QNWksDoc* sheet, int row, int column)
{
    char text[256] = "";
    sheet->GetFormattedText(row, column, text, sizeof text);
    return text;
}

std::string SheetPath(QNWksDoc* sheet)
{
    char path[256] = "";
    sheet->GetSheetFileName(path, sizeof path);
    return path;
}

// The window of the document's first view, or NULL for a document without one. A worksheet has to
// be shown first, as the active cell is set through this window.
HWND ViewWindow(CDocument* doc)
{
    POSITION pos = doc->GetFirstViewPosition();
    return pos ? doc->GetNextView(pos)->m_hWnd : NULL;
}

// NULL both for a document without a view and for one whose first view is of another class.
QNWksView* ViewOf(CDocument* doc)
{
    POSITION pos = doc->GetFirstViewPosition();
    return pos ? dynamic_cast<QNWksView*>(doc->GetNextView(pos)) : NULL;
}

// GetTempPathA ends the path with a backslash, so callers append a name directly and one case
// below cuts off the last character.
std::string TempFolder()
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    return folder;
}

// Prompts answered in order: the file dialog by names typed, reports and questions by button.
struct Prompts {
    // The flags are saved in the initializer, before the body replaces them, and the destructor
    // puts them back. The error state is global, so it would otherwise carry over into later
    // tests.
    Prompts() : saved(ErrorState::GetFlags())
    {
        ErrorState::SetFlags(ERRF_DEFAULT);
        // A main frame destroyed by an earlier fixture leaves a quit message that would end the
        // next modal loop at once.
        MSG msg;
        while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
            ;
    }
    ~Prompts() { ErrorState::SetFlags(saved); }
    // The names are captured by value because the dialog opens only after this call has returned,
    // when a temporary argument would be gone. The caption is a pointer and must live until the
    // dialog was shown.
    void ChooseFiles(const std::string& names, std::string* caption = nullptr)
    {
        script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [names, caption](HWND dialog) {
            if (caption) {
                char text[80] = "";
                GetWindowTextA(dialog, text, sizeof text);
                *caption = text;
            }
            if (!SetDlgItemTextA(dialog, cmb13, names.c_str()))
                SetDlgItemTextA(dialog, edt1, names.c_str());
        });
    }
    void CancelFiles() { script.AnswerDialog(WKS_HELP_OPEN_DIALOG, nullptr, IDCANCEL); }
    // The answer captures this, so the object must not move while answers are pending. The texts
    // are gathered in the order in which the boxes appear.
    void AnswerReport(int command)
    {
        script.AnswerDialog(IDD_ERRORBOX, [this](HWND dlg) {
            char text[1024];
            GetDlgItemTextA(dlg, IDC_ERRORBOX_TEXT, text, sizeof text);
            reports.push_back(text);
        }, command);
    }
    // True only if nothing went wrong in the script and every queued answer was used. A prompt
    // that never came therefore fails a test too.
    bool Clean() const { return script.GetErrors().empty() && script.GetPendingCount() == 0; }
    WORD saved;
    CPromptScript script;
    std::vector<std::string> reports;
};

// Every notification code on its way to the front end's routing.
std::vector<int> g_codes;
// Records the code and then passes it on, so that the front end still does its work while a test
// counts notifications.
int RecordAndRoute(HWND window, int code, void* data)
{
    g_codes.push_back(code);
    return AfxSheetNotification(window, code, data);
}

// The column dialogs, answered as the case says.
int g_columnDialogs = 0;
BOOL g_columnAnswer = TRUE;
BOOL ColumnDialog(HWND, PlotLayer*)
{
    g_columnDialogs++;
    return g_columnAnswer;
}
// The same function fills both slots, so g_columnDialogs counts whichever of the two dialogs is
// opened.
const DataColumnDialogs kColumnDialogs = { ColumnDialog, ColumnDialog };

// A settings line "name* = value" in force for the scope.
struct Setting {
    // The empty line is stored first, so that the setting exists when FindSetting looks for it;
    // only then is the value set. The name pointer is kept, not copied, so callers must pass a
    // string that outlives the object, such as a literal.
    Setting(const char* name, const std::string& value) : name(name)
    {
        StoreSettingLine((std::string(name) + "* =").c_str(), FALSE);
        SetSettingString(FindSetting(name), value.c_str());
    }
    // Leaves the setting with an empty value and does not bring back the one it had before the
    // scope.
    ~Setting() { StoreSettingLine((std::string(name) + "* =").c_str(), FALSE); }
    // Reads the setting as it is now, which shows what the code under test has written to it.
    std::string Value() const
    {
        char text[256] = "";
        GetTextSetting(FindSetting(name), "", text, sizeof text);
        return text;
    }
    const char* name;
};

} // namespace

TEST_CASE("Merging a file into a worksheet that no layer uses lands at the active cell", "[datasources][merge]")
{
    DataFixture f;
    std::string file = WriteScratch("dsm_add.csv", "X,9\r\n");
    // A name in the scratch folder for which no file is written, so the check on last.Value() can
    // pass only if the merge stores the chosen file.
    Setting last("datFile", ScratchPath("dsm_nothing"));
    QNWksDoc* sheet = f.NewSheet({ { "keep", "1" }, { "", "2" } });
    sheet->ShowWindow();
    REQUIRE(ViewOf(sheet) != NULL);
    // The old cells fill rows 0 to 1 and columns 0 to 1. With the active cell at (3, 2) the file's
    // two cells land at (3, 2) and (3, 3) and cover none of them.
    Engine().setActiveCell(ViewWindow(sheet), 3, 2);
    Prompts prompts;
    std::string caption;
    prompts.ChooseFiles("dsm_add.csv", &caption);
    MergeIntoWorksheetView(ViewOf(sheet));
    CHECK(prompts.Clean());
    CHECK(caption == "Merge Data File");
    CHECK(Cell(sheet, 0, 0) == "keep");
    CHECK(Cell(sheet, 1, 1) == "2");
    CHECK(Cell(sheet, 3, 2) == "X");
    CHECK(Cell(sheet, 3, 3) == "9");
    CHECK(last.Value() == file);
    DeleteFileA(file.c_str());
}

TEST_CASE("Merging into the current layer's worksheet gives the layer a new worksheet in one undo step",
          "[datasources][merge]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    std::string old = WriteScratch("dsl_old.csv", "ID,V\r\na,1\r\n");
    std::string add = WriteScratch("dsl_add.csv", "b,2\r\n");
    QNWksDoc* sheet = CreateWorksheetDocument();
    REQUIRE(ReadFileIntoWorksheet(sheet, old.c_str(), NULL, WKS_FORMAT_DELIMITED));
    // The layer now uses the sheet. That sends the merge another way than in the test above: the
    // layer gets a new worksheet instead of new cells in this one.
    DataFixture::Link(layer, sheet);
    lstrcpynA(layer->m_szDataPath, old.c_str(), sizeof layer->m_szDataPath);
    sheet->ShowWindow();
    // Row 2 is the first free row below "ID" and "a", so the added line continues the table.
    Engine().setActiveCell(ViewWindow(sheet), 2, 0);
    HWND oldSheetWindow = sheet->GetSheet();   // the old document may be freed and its address reused
    InstallDataFileCommands();
    int undoBefore = CountUndo(map);
    g_codes.clear();
    // The recorder stands in front of the usual routing during the merge only. The procedure is a
    // global of the library, so the plain routing is put back before the checks and the undo.
    WksLibrary().notifyProc = RecordAndRoute;
    {
        Prompts prompts;
        prompts.ChooseFiles("dsl_add.csv");
        MergeIntoWorksheetView(ViewOf(sheet));
        CHECK(prompts.Clean());
    }
    WksLibrary().notifyProc = AfxSheetNotification;
    QNWksDoc* merged = layer->m_pWorksheet;
    REQUIRE(merged != NULL);
    CHECK(merged->GetSheet() != oldSheetWindow);
    CHECK(merged->GetLinkCount() == 1);
    CHECK(Cell(merged, 1, 0) == "a");
    CHECK(Cell(merged, 2, 0) == "b");
    CHECK(Cell(merged, 2, 1) == "2");
    CHECK(std::count(g_codes.begin(), g_codes.end(), WKSN_DATA_MERGED) == 1);
    // The merged data came from two files, but the layer's recorded path stays that of its
    // original one.
    CHECK(std::string(layer->m_szDataPath) == old);
    REQUIRE(CountUndo(map) == undoBefore + 1);
    CHECK(map->m_pUndoStack->nameId == 7365);

    // Undo gives the layer its data from before the merge: row 1 is still there and row 2 is empty
    // again.
    REQUIRE(Undo());
    REQUIRE(layer->m_pWorksheet != NULL);
    CHECK(Cell(layer->m_pWorksheet, 1, 0) == "a");
    CHECK(Cell(layer->m_pWorksheet, 2, 0).empty());
    DeleteFileA(old.c_str());
    DeleteFileA(add.c_str());
}

TEST_CASE("Opening a file that a worksheet already shows re-uses that worksheet", "[datasources]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    std::string file = WriteScratch("dso_shared.csv", "ID,V\r\na,1\r\n");
    // The test holds the first link itself. The layer's link makes two below, and the final
    // Release gives up the test's own.
    QNWksDoc* open = NewLinkedWorksheet(FALSE);
    REQUIRE(ReadFileIntoWorksheet(open, file.c_str(), NULL, WKS_FORMAT_DELIMITED));
    // Counted before the open. The same number afterwards proves that no second document was
    // created for the file.
    int documents = CountDocuments(f.sheetTemplate);

    Prompts prompts;
    prompts.ChooseFiles("dso_shared.csv");
    char path[256] = "";
    REQUIRE(OpenDataFileForLayer(layer, NULL, path));
    CHECK(prompts.Clean());
    CHECK(layer->m_pWorksheet == open);
    CHECK(open->GetLinkCount() == 2);
    CHECK(CountDocuments(f.sheetTemplate) == documents);
    CHECK(FindOpenWorksheet(file.c_str(), NULL) == open);
    CHECK(FindLayerByPrimary(open) == layer);
    // This counts the layers that use the worksheet, so it is 1 while GetLinkCount is 2: the
    // test's own link belongs to no layer.
    CHECK(CountWorksheetLinks(open) == 1);

    // The same file for a second layer's recorded source: attached, nothing read.
    PlotLayer* second = map->m_layers.AddNewLayer(map, "Second");
    lstrcpynA(second->m_szDataPath, file.c_str(), sizeof second->m_szDataPath);
    CHECK(OpenDataSource(second, NULL, second->m_szDataPath, "", NULL, FALSE));
    CHECK(second->m_pWorksheet == open);
    CHECK(CountWorksheetLinks(open) == 2);
    CHECK(CountDocuments(f.sheetTemplate) == documents);
    open->Release();
    DeleteFileA(file.c_str());
}

TEST_CASE("Load Data: the layer's worksheet from the file chosen, the path kept, the PID column from datPID",
          "[datasources]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    std::string file = WriteScratch("dsc_counties.csv", "NAME,ID\r\nx,7\r\n");
    Setting last("datFile", ScratchPath("dsc_counties"));
    // Columns count from 0, so "1" means the second column, which is ID in this file.
    Setting pid("datPID", "1");
    SECTION("OK")
    {
        Prompts prompts;
        std::string caption;
        prompts.ChooseFiles("dsc_counties.csv", &caption);
        REQUIRE(ChooseAndOpenDataFile(NULL));
        CHECK(prompts.Clean());
        CHECK(caption == "Open Data File");
        REQUIRE(layer->m_pWorksheet != NULL);
        CHECK(Cell(layer->m_pWorksheet, 1, 1) == "7");
        CHECK(SheetPath(layer->m_pWorksheet) == file);
        CHECK(std::string(layer->m_szDataPath) == file);
        CHECK(layer->m_nPIDColumn == 1);
        CHECK(last.Value() == file);
    }
    SECTION("Cancel in the save question of a modified worksheet")
    {
        QNWksDoc* sheet = f.NewSheet({ { "a" } });
        DataFixture::Link(layer, sheet);
        // The modified flag brings up the save question before anything is replaced. No file
        // dialog is scripted, so Clean also proves that Cancel stops before one opens.
        sheet->SetModifiedFlag(TRUE);
        Prompts prompts;
        prompts.script.AnswerMessageBox(IDCANCEL);
        CHECK_FALSE(ChooseAndOpenDataFile(NULL));
        CHECK(prompts.Clean());
        CHECK(layer->m_pWorksheet == sheet);
        // Cleared so that taking the sheet down at the end has no reason to ask about saving it.
        sheet->SetModifiedFlag(FALSE);
    }
    DeleteFileA(file.c_str());
}

TEST_CASE("Re-opening a layer's recorded data file: found in place, in the map's folder, or asked for",
          "[datasources][ensure]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    std::string file = WriteScratch("dse_moved.csv", "ID,V\r\na,1\r\n");
    std::string folder = TempFolder();
    std::string folderNoSeparator = folder.substr(0, folder.size() - 1);
    // The folder has 3 + 240 + 1 = 244 characters. With the 13 of dse_moved.csv the path would
    // have 257, which this case expects to be given up without a search.
    std::string longFolder = "C:\\" + std::string(240, 'd') + "\\";
    // The table of dialogs is global and stays in force until the NULL call at the end of the
    // test.
    SetDataColumnDialogs(&kColumnDialogs);
    g_columnDialogs = 0;
    g_columnAnswer = TRUE;

    // Each case records a path and names a folder to search. The file is looked for at the
    // recorded path, then under its bare name in that folder; only when both fail does the
    // question come. A bare name of ".." would lead to the folder's parent, so it must count as
    // not found.
    struct Case {
        const char* name;
        std::string recorded, folder;
        int answer;   // 0: no question; IDOK or IDCANCEL to 5139
        bool opened;
    } cases[] = {
        { "in place", file, "", 0, true },
        { "moved beside the map", "C:\\old\\data\\dse_moved.csv", folder, 0, true },
        { "the map's folder without a separator", "C:\\old\\data\\dse_moved.csv", folderNoSeparator, 0, true },
        { "not there either: Cancel", "C:\\old\\data\\dse_moved.csv", "C:\\nowhere\\", IDCANCEL, false },
        { "a name that climbs out of the folder", "C:\\old\\..", folder, IDCANCEL, false },
        { "too long to look for", "C:\\old\\dse_moved.csv", longFolder, IDCANCEL, false },
        { "asked, and a new file chosen", "C:\\old\\data\\dse_moved.csv", "", IDOK, true },
    };
    for (const Case& c : cases) {
        INFO(c.name);
        lstrcpynA(layer->m_szDataPath, c.recorded.c_str(), sizeof layer->m_szDataPath);
        Prompts prompts;
        // The answers are queued in the order of the prompts: first the question, then, after OK,
        // the file dialog.
        if (c.answer)
            prompts.AnswerReport(c.answer);
        if (c.answer == IDOK)
            prompts.ChooseFiles("dse_moved.csv");
        int dialogs = g_columnDialogs;
        BOOL ok = EnsureLayerDataSource(c.folder.c_str());
        CHECK(prompts.Clean());
        CHECK(ok == (c.opened ? TRUE : FALSE));
        if (c.answer) {
            REQUIRE(prompts.reports.size() == 1);
            CHECK(prompts.reports[0] == "Unable to locate linked data file " + c.recorded +
                                            "\nDo you wish to enter a new path?");
        }
        // The columns are asked for only when the user has picked a new file. A file found in
        // place or in the map's folder is taken to have the same columns, so the count stays.
        CHECK(g_columnDialogs == dialogs + (c.answer == IDOK ? 1 : 0));
        if (c.opened) {
            REQUIRE(layer->m_pWorksheet != NULL);
            CHECK(Cell(layer->m_pWorksheet, 1, 0) == "a");
            // The recorded path now names the place where the file was found, so a moved file is
            // not searched for again.
            CHECK(lstrcmpiA(layer->m_szDataPath, file.c_str()) == 0);
            CHECK(lstrcmpiA(SheetPath(layer->m_pWorksheet).c_str(), file.c_str()) == 0);
            // Open already: nothing to do the second time.
            QNWksDoc* sheet = layer->m_pWorksheet;
            CHECK(EnsureLayerDataSource(c.folder.c_str()));
            CHECK(layer->m_pWorksheet == sheet);
            // Takes the worksheet off the layer, so the next case starts without one and has to
            // open its file again.
            layer->DetachWorksheets(FALSE);
        } else {
            CHECK(layer->m_pWorksheet == NULL);
        }
    }
    SetDataColumnDialogs(NULL);
    DeleteFileA(file.c_str());
}

TEST_CASE("The file type is asked before the layer's worksheet is replaced", "[datasources]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    // The length is given because the bytes contain zeros: without it the string would end after
    // the second byte.
    std::string file = WriteScratch("dst_unknown.dat", std::string("\x01\x02\x00\xff\xfe\x00\x07", 7));
    // Drops what an earlier detection left, so the result does not depend on the tests before. The
    // check on ResolveFileFormat then makes sure that this file's type really has to be asked for.
    ResetDetectedFormat();
    int format = WKS_NO_FORMAT;
    REQUIRE_FALSE(ResolveFileFormat(file.c_str(), &format));
    QNWksDoc* sheet = f.NewSheet({ { "ID" }, { "a" } });
    DataFixture::Link(layer, sheet);
    char path[256];
    lstrcpynA(path, file.c_str(), sizeof path);
    Prompts prompts;
    prompts.script.AnswerDialog(19150, nullptr, IDCANCEL);
    CHECK_FALSE(OpenDataSource(layer, NULL, path, "", NULL, FALSE));
    CHECK(prompts.Clean());
    // Cancel in the type dialog must leave the layer with its old worksheet and that sheet with
    // its single link, so the question has to come before anything is detached.
    CHECK(layer->m_pWorksheet == sheet);
    CHECK(sheet->GetLinkCount() == 1);
    DeleteFileA(file.c_str());
}

TEST_CASE("Location files: columns back to A, B and C, the same file answers 2, Cancel 0", "[datasources][location]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    std::string file = WriteScratch("dsz_zip.csv", "Z,X,Y\r\n10001,-74,40.7\r\n");
    // Values other than 0, 1 and 2, so that the checks below show the columns were really set
    // back.
    layer->m_nLocationKeyColumn = 4;
    layer->m_nLocationXColumn = 5;
    layer->m_nLocationYColumn = 6;
    char path[256];
    lstrcpynA(path, file.c_str(), sizeof path);
    // The last argument TRUE sends the file to the location worksheet; the layer's data worksheet
    // stays NULL.
    REQUIRE(OpenDataSource(layer, NULL, path, "", NULL, TRUE));
    REQUIRE(layer->m_pLocationWorksheet != NULL);
    CHECK(layer->m_pWorksheet == NULL);
    CHECK(layer->m_nLocationKeyColumn == 0);
    CHECK(layer->m_nLocationXColumn == 1);
    CHECK(layer->m_nLocationYColumn == 2);
    CHECK(Cell(layer->m_pLocationWorksheet, 1, 0) == "10001");
    QNWksDoc* location = layer->m_pLocationWorksheet;

    {
        Prompts prompts;
        prompts.ChooseFiles("dsz_zip.csv");
        // The file chosen is the one already in use, so nothing is replaced and the document stays
        // the same. The 2 lets a caller tell this from 1 for a new file and 0 for Cancel.
        CHECK(OpenLocationFile(layer, NULL, path) == 2);
        CHECK(prompts.Clean());
        CHECK(layer->m_pLocationWorksheet == location);
    }
    {
        Prompts prompts;
        prompts.CancelFiles();
        CHECK(OpenLocationFile(layer, NULL, path) == 0);
        CHECK(prompts.Clean());
    }
    std::string other = WriteScratch("dsz_other.csv", "Z,X,Y\r\n2,3,4\r\n");
    {
        Prompts prompts;
        std::string caption;
        prompts.ChooseFiles("dsz_other.csv", &caption);
        CHECK(OpenLocationFile(layer, NULL, path) == 1);
        CHECK(prompts.Clean());
        CHECK(caption == "Open Location File");
        REQUIRE(layer->m_pLocationWorksheet != NULL);
        CHECK(Cell(layer->m_pLocationWorksheet, 1, 2) == "4");
    }
    DeleteFileA(file.c_str());
    DeleteFileA(other.c_str());
}

TEST_CASE("A damaged file re-opened as a source or chosen as location leaves the layer's data as they were",
          "[datasources][damaged]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    // The quote before P2 never closes. The file opens and its first lines are sound, so the
    // failure comes only in the middle of reading.
    std::string damaged = WriteScratch("dsx_damaged.csv", "PID,VALUE\r\nP1,5\r\n\"P2,6\r\n");
    std::string moved = "C:\\old\\data\\dsx_damaged.csv";
    QNWksDoc* primary = f.NewSheet({ { "PID", "V" }, { "a", "1" } });
    QNWksDoc* location = f.NewSheet({ { "Z", "X", "Y" }, { "1", "2", "3" } });
    DataFixture::Link(layer, primary);
    // An unmodified sheet raises no save question, for which the cases below have no answer
    // queued.
    primary->SetModifiedFlag(FALSE);
    location->SetSheetFileName(ScratchPath("dsx_location.csv").c_str());
    // Linked by hand: the pointer and AddLink belong together, since the cases check that the
    // sheet still has exactly one link.
    layer->m_pLocationWorksheet = location;
    location->AddLink();
    // The map type and the column numbers are set to values that a successful load could change,
    // so a failed one that touches them is noticed.
    layer->m_wMapType = MAP_HATCH;
    layer->m_nLocationKeyColumn = 4;
    layer->m_nLocationXColumn = 5;
    layer->m_nLocationYColumn = 6;
    SetDataColumnDialogs(&kColumnDialogs);
    g_columnDialogs = 0;
    // The read's error has the program's active window as its owner.
    f.main->ShowWindow(SW_SHOW);
    ::SetActiveWindow(f.main->m_hWnd);

    std::string good = WriteScratch("dsx_good.csv", "Z,X,Y\r\n7,8,9\r\n");
    // Passes the good file as the proposed path; the files read are those typed into the dialog.
    // The path goes through a local buffer, which the call may write to.
    auto chooseLocation = [&] {
        char path[256];
        lstrcpynA(path, good.c_str(), sizeof path);
        return OpenLocationFile(layer, NULL, path) != 0;
    };
    // The cases reach the damaged file by each way in. In the second the recorded path does not
    // exist and the file turns up in the folder given. In the last the good file is sound, yet the
    // damaged one beside it must make the whole choice fail.
    struct Case {
        const char* name;
        std::string recorded;   // the layer's data path
        std::function<bool()> open;
        const char* chosen;     // the names typed into the file dialog, or none
    } cases[] = {
        { "the recorded data file, damaged in place", damaged, [] { return EnsureLayerDataSource("") != FALSE; },
          nullptr },
        { "the recorded data file found damaged in the map's folder", moved,
          [] { return EnsureLayerDataSource(TempFolder().c_str()) != FALSE; }, nullptr },
        { "the recorded location file", damaged,
          [&] {
              char path[256];
              lstrcpynA(path, damaged.c_str(), sizeof path);
              return OpenDataSource(layer, NULL, path, "", NULL, TRUE) != FALSE;
          },
          nullptr },
        { "Open Location File, one file", damaged, chooseLocation, "dsx_damaged.csv" },
        { "Open Location File, a good file and a damaged one", damaged, chooseLocation,
          "\"dsx_good.csv\" \"dsx_damaged.csv\"" },
    };
    for (const Case& c : cases) {
        INFO(c.name);
        // Set again for every case, because the check below wants to find exactly this path after
        // the failure.
        lstrcpynA(layer->m_szDataPath, c.recorded.c_str(), sizeof layer->m_szDataPath);
        Prompts prompts;
        if (c.chosen)
            prompts.ChooseFiles(c.chosen);
        prompts.AnswerReport(IDOK);
        CHECK_FALSE(c.open());
        CHECK(prompts.Clean());
        REQUIRE(prompts.reports.size() == 1);
        // The report names the file that was read. In the second case this is the one found in the
        // folder and not the recorded path.
        CHECK(prompts.reports[0] == "Unable to read " + damaged);
        CHECK(layer->m_pWorksheet == primary);
        CHECK(primary->GetLinkCount() == 1);
        CHECK(layer->m_pLocationWorksheet == location);
        CHECK(location->GetLinkCount() == 1);
        CHECK(std::string(layer->m_szDataPath) == c.recorded);
        CHECK(layer->m_wMapType == MAP_HATCH);
        CHECK(layer->m_nLocationKeyColumn == 4);
        CHECK(layer->m_nLocationYColumn == 6);
        CHECK(g_columnDialogs == 0);
        // The document into which the failed read went must not stay open under the file's name,
        // or a later open would re-use it with incomplete data.
        CHECK(FindOpenWorksheet(damaged.c_str(), NULL) == NULL);
    }
    layer->m_wMapType = MAP_BASE;
    SetDataColumnDialogs(NULL);
    DeleteFileA(damaged.c_str());
    DeleteFileA(good.c_str());
}

TEST_CASE("A worksheet's own Open reads the file before its old data go", "[datasources][damaged]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    std::string damaged = WriteScratch("dsw_damaged.csv", "PID,VALUE\r\nP1,5\r\n\"P2,6\r\n");
    std::string good = WriteScratch("dsw_good.csv", "A,B\r\n1,2\r\n");
    f.main->ShowWindow(SW_SHOW);
    ::SetActiveWindow(f.main->m_hWnd);
    InstallDataFileCommands();
    // Open (or Merge) of the damaged file fails with one report naming it.
    const auto openDamaged = [&](QNWksDoc* sheet, HWND owner, BOOL merge) {
        Prompts prompts;
        prompts.ChooseFiles("dsw_damaged.csv");
        prompts.AnswerReport(IDOK);
        CHECK_FALSE(OpenOrMergeDataFile(sheet, owner, merge));
        CHECK(prompts.Clean());
        CHECK(prompts.reports == std::vector<std::string>{ "Unable to read " + damaged });
    };

    SECTION("a worksheet no layer uses")
    {
        // Larger than the good file's two rows and two columns on purpose: (0, 2) and (2, 0) lie
        // outside the new data and show whether the old cells were all cleared.
        QNWksDoc* sheet = f.NewSheet({ { "keep", "1", "x" }, { "", "2" }, { "last" } });
        sheet->SetTitle("Mine");
        sheet->SetSheetFileName("C:\\mine.csv");
        openDamaged(sheet, NULL, FALSE);
        CHECK(Cell(sheet, 0, 0) == "keep");
        CHECK(Cell(sheet, 0, 2) == "x");
        CHECK(Cell(sheet, 2, 0) == "last");
        CHECK(std::string((LPCSTR)sheet->GetTitle()) == "Mine");
        CHECK(SheetPath(sheet) == "C:\\mine.csv");
        CHECK(FindOpenWorksheet(damaged.c_str(), NULL) == NULL);
        // A file that reads replaces all of the old data.
        Prompts prompts;
        prompts.ChooseFiles("dsw_good.csv");
        REQUIRE(OpenOrMergeDataFile(sheet, NULL, FALSE));
        CHECK(prompts.Clean());
        CHECK(Cell(sheet, 0, 0) == "A");
        CHECK(Cell(sheet, 1, 1) == "2");
        CHECK(Cell(sheet, 0, 2).empty());
        CHECK(Cell(sheet, 2, 0).empty());
        CHECK(std::string((LPCSTR)sheet->GetTitle()) == "dsw_good.csv");
        CHECK(SheetPath(sheet) == good);
        CHECK_FALSE(sheet->IsModified());
        CHECK(FindOpenWorksheet(good.c_str(), NULL) == sheet);
        sheet->Release();
    }
    SECTION("an empty worksheet stays empty")
    {
        QNWksDoc* sheet = f.NewSheet({});
        sheet->SetTitle("Empty");
        openDamaged(sheet, NULL, FALSE);
        // Preset to an empty range. The check passes if the engine reports no used range at all,
        // or one whose last row lies before its first.
        int r1 = 0, c1 = 0, r2 = -1, c2 = -1;
        CHECK((!Engine().usedRange(sheet->GetSheet(), &r1, &c1, &r2, &c2) || r2 < r1));
        CHECK(std::string((LPCSTR)sheet->GetTitle()) == "Empty");
        sheet->Release();
    }
    SECTION("the current layer's location worksheet")
    {
        QNWksDoc* location = f.NewSheet({ { "Z", "X", "Y" }, { "1", "2", "3" } });
        layer->m_pLocationWorksheet = location;
        location->AddLink();
        // Open and Merge must both leave the location worksheet alone when the read fails.
        for (BOOL merge : { FALSE, TRUE }) {
            INFO("merge " << merge);
            // Shown in each round, so that ViewWindow has a window to pass as the owner and the
            // check for a remaining view means something.
            location->ShowWindow();
            openDamaged(location, ViewWindow(location), merge);
            CHECK(layer->m_pLocationWorksheet == location);
            CHECK(location->GetLinkCount() == 1);
            CHECK(Cell(location, 1, 2) == "3");
            CHECK(ViewOf(location) != NULL);
        }
    }
    DeleteFileA(damaged.c_str());
    DeleteFileA(good.c_str());
}

TEST_CASE("The layer's worksheet window lists the PID and SID labels of a layer without data", "[datasources]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    DataFixture::AddArea(layer, "12", 0);
    // An area without a PID gets no row: "12" is in row 1 and "14" follows directly in row 2.
    DataFixture::AddArea(layer, "", 1);
    DL_Area* third = DataFixture::AddArea(layer, "14", 2);
    CString sid("Lakeside");
    REQUIRE(SetIDLabelText(layer, third, &sid, FALSE, FALSE));
    REQUIRE(ShowLayerWorksheet(layer));
    QNWksDoc* sheet = layer->m_pWorksheet;
    REQUIRE(sheet != NULL);
    CHECK(CountViews(sheet) == 1);
    // Row 0 is left free for headings, so the labels begin in row 1, with the PID in column 0 and
    // the SID in column 1.
    CHECK(Cell(sheet, 0, 0).empty());
    CHECK(Cell(sheet, 1, 0) == "12");
    CHECK(Cell(sheet, 2, 0) == "14");
    CHECK(Cell(sheet, 2, 1) == "Lakeside");
    CHECK(sheet->GetCellType(1, 0) == 2);
    CHECK(Cell(sheet, 3, 0).empty());
    // A worksheet with data is shown as it is.
    REQUIRE(ShowLayerWorksheet(layer));
    CHECK(layer->m_pWorksheet == sheet);
    CHECK(Cell(sheet, 3, 0).empty());
}

TEST_CASE("Copying a column keeps rows and cell types", "[datasources]")
{
    DataFixture f;
    QNWksDoc* source = f.NewSheet({ { "NAME", "POP" }, { "a", "10" }, { "", "" }, { "c", "30" } });
    QNWksDoc* target = f.NewSheet({ { "x" } });
    // Copies the source's column 1 to the target's column 3 and leaves the target's other columns
    // as they are.
    REQUIRE(CopyColumn(source, target, 1, 3));
    CHECK(Cell(target, 0, 3) == "POP");
    CHECK(Cell(target, 1, 3) == "10");
    CHECK(target->GetCellType(1, 3) == 1);
    // The blank cell keeps its row. Were it skipped, "30" would move up to row 2 and no longer
    // stand beside its record.
    CHECK(Cell(target, 2, 3).empty());
    CHECK(Cell(target, 3, 3) == "30");
    CHECK(Cell(target, 0, 0) == "x");
    // Column 9 lies beyond the source's two columns. That is no error: the copy succeeds and
    // column 4 stays empty.
    CHECK(CopyColumn(source, target, 9, 4));
    CHECK(Cell(target, 0, 4).empty());
}

namespace {

// A dBase file of the rows written through the engine.
std::string WriteDbf(const char* name, const std::vector<std::vector<std::string>>& rows)
{
    CHiddenSheet sheet;
    for (size_t r = 0; r < rows.size(); r++)
        for (size_t c = 0; c < rows[r].size(); c++)
            Engine().setContent(sheet.GetSheet(), (int)r, (int)c, rows[r][c].c_str(), WKS_TEXT);
    std::string path = ScratchPath(name);
    // The zeroed request starts the range at row 0 and column 0. The width is taken from the first
    // row, so there must be at least one row and none may be wider than the first.
    WksWriteRequest request = {};
    request.path = path.c_str();
    request.format = WKS_FORMAT_DBASE;
    request.endRow = (uint32_t)rows.size();
    request.endColumn = (uint32_t)rows[0].size();
    REQUIRE(Engine().writeFile(sheet.GetSheet(), &request));
    return path;
}

// Database services whose tables hold one row "from the database"; closing is counted.
struct Database {
    static int closed;
    // Does not look at the file: its fixed text in a cell proves that the load went through the
    // services.
    static BOOL OpenTable(PlotLayer*, HWND, LPCSTR, LPSTR table, HWND sheet, BOOL, int firstRow)
    {
        strcpy(table, "t");
        Engine().setContent(sheet, firstRow, 0, "from the database", WKS_TEXT);
        return TRUE;
    }
    static int RowCounter() { return 0; }
    // Clears both parts of the connection, as the caller's copy must not refer to a closed
    // connection. The count tells the tests whether and how often this happened.
    static void Close(DWORD* connection)
    {
        closed++;
        connection[0] = connection[1] = 0;
    }
    DatabaseTableServices services = { OpenTable, RowCounter, nullptr, nullptr, Close, nullptr };
    Database()
    {
        // The counter is static, so each new object starts it at zero again.
        closed = 0;
        SetDatabaseTableServices(&services);
    }
    ~Database() { SetDatabaseTableServices(nullptr); }
};
int Database::closed = 0;

} // namespace

TEST_CASE("A .DBF file is a worksheet file without the data-access layer and a database table with it",
          "[datasources][database]")
{
    DataFixture f;
    std::string dbf = WriteDbf("dsd_table.DBF", { { "NAME" }, { "ann" } });
    SECTION("without")
    {
        QNWksDoc* sheet = f.NewSheet({});
        char path[256];
        lstrcpynA(path, dbf.c_str(), sizeof path);
        // Without services the file is read by the worksheet's own dBase filter, which puts the
        // field name in row 0 and the record in row 1.
        REQUIRE(LoadDataFiles(sheet, NULL, path, NULL, FormatFromExtension(path), FALSE));
        CHECK(Cell(sheet, 1, 0) == "ann");
        CHECK(SheetPath(sheet) == dbf);
        CHECK(std::string(sheet->GetTitle()) == "dsd_table.DBF");
    }
    SECTION("with")
    {
        Database db;
        QNWksDoc* sheet = f.NewSheet({});
        char path[256];
        lstrcpynA(path, dbf.c_str(), sizeof path);
        // The services now take the file, and no worksheet format is needed. The sheet is still
        // named after the file, as in the other section.
        REQUIRE(LoadDataFiles(sheet, NULL, path, NULL, WKS_NO_FORMAT, FALSE));
        CHECK(Cell(sheet, 0, 0) == "from the database");
        CHECK(SheetPath(sheet) == dbf);
    }
    DeleteFileA(dbf.c_str());
}

TEST_CASE("Opening several files into a worksheet stacks them; a worksheet opened by the map side reads its file",
          "[datasources]")
{
    DataFixture f;
    std::vector<std::string> files = { WriteScratch("dsk_1.csv", "ID,V\r\n1,10\r\n"), WriteScratch("dsk_2.csv", "2,20\r\n"),
                                       WriteScratch("dsk_3.csv", "3,30\r\n") };
    Setting last("datFile", files[0]);
    {
        // The old cell lies where the first file's "ID" goes, so the check on (0, 0) shows that
        // opening replaces the data instead of adding to them.
        QNWksDoc* sheet = f.NewSheet({ { "old" } });
        Prompts prompts;
        std::string caption;
        prompts.ChooseFiles("\"dsk_1.csv\" \"dsk_2.csv\" \"dsk_3.csv\"", &caption);
        REQUIRE(OpenOrMergeDataFile(sheet, NULL, FALSE));
        CHECK(prompts.Clean());
        CHECK(caption == "Open Data File");
        CHECK(Cell(sheet, 0, 0) == "ID");
        CHECK(Cell(sheet, 1, 1) == "10");
        CHECK(Cell(sheet, 2, 1) == "20");
        CHECK(Cell(sheet, 3, 1) == "30");
        // A stack of files is named after its last one, and the same path is kept as the last data
        // file.
        CHECK(lstrcmpiA(SheetPath(sheet).c_str(), files[2].c_str()) == 0);
        CHECK(lstrcmpiA(last.Value().c_str(), files[2].c_str()) == 0);
    }
    {
        QNWksDoc* sheet = CreateWorksheetDocument();
        sheet->SetOpenFlags(WKS_OPEN_RECENT);
        // Opens through the document and not through a dialog, so no prompts are scripted. Besides
        // the sheet's own file name, the document's path name must be set too.
        REQUIRE(sheet->OnOpenDocument(files[1].c_str()));
        CHECK(Cell(sheet, 0, 1) == "20");
        CHECK(SheetPath(sheet) == files[1]);
        CHECK(std::string(sheet->GetTitle()) == "dsk_2.csv");
        CHECK(std::string(sheet->GetPathName()) == files[1]);
    }
    for (const std::string& file : files)
        DeleteFileA(file.c_str());
}

TEST_CASE("The pickers' Open Data File takes the caller's slot and closes the caller's own connection",
          "[datasources][picker]")
{
    DataFixture f;
    std::string file = WriteScratch("dsp_pick.csv", "ID,V\r\na,1\r\n");
    Setting last("datFile", ScratchPath("dsp_nothing.csv"));
    Database db;
    // The connection is closed only if there is one and it differs from the one to keep: 7 against
    // 0 is closed, 7 against 7 is not, and 0 means there is nothing to close.
    struct Case {
        const char* name;
        DWORD connection, keep;
        int closed;
    } cases[] = {
        { "the caller's connection is closed", 7, 0, 1 },
        { "the layer's connection is kept", 7, 7, 0 },
        { "no connection", 0, 0, 0 },
    };
    for (const Case& c : cases) {
        INFO(c.name);
        Database::closed = 0;
        QNWksDoc* old = NewLinkedWorksheet(FALSE);
        // A second link beside the one from NewLinkedWorksheet: one stands for the slot, the other
        // is the test's own. The call releases the slot's, so old survives with one link and can
        // still be checked.
        old->AddLink();
        QNWksDoc* slot = old;
        DWORD connection[2] = { c.connection, 3 };
        char table[128] = "stale";
        char path[256] = "";
        Prompts prompts;
        prompts.ChooseFiles("dsp_pick.csv");
        REQUIRE(OpenDataFileForPicker(NULL, path, &slot, c.keep, connection, table));
        CHECK(prompts.Clean());
        CHECK(slot != old);
        CHECK(slot->GetLinkCount() == 1);
        CHECK(old->GetLinkCount() == 1);
        CHECK(Cell(slot, 1, 0) == "a");
        CHECK(std::string(path) == file);
        CHECK(last.Value() == file);
        CHECK(Database::closed == c.closed);
        // The caller's copy is cleared in all cases, also when the connection is kept open for the
        // layer, because the picker now shows a file and no longer a table. The stale table name
        // goes for the same reason.
        CHECK(connection[0] == 0);
        CHECK(std::string(table).empty());
        slot->Release();
        old->Release();
    }
    {
        QNWksDoc* slot = NULL;
        DWORD connection[2] = { 0, 0 };
        char table[128] = "";
        char path[256] = "";
        Prompts prompts;
        prompts.CancelFiles();
        // Cancel returns before the slot is touched, so it is still NULL.
        CHECK_FALSE(OpenDataFileForPicker(NULL, path, &slot, 0, connection, table));
        CHECK(prompts.Clean());
        CHECK(slot == NULL);
    }
    DeleteFileA(file.c_str());
}

TEST_CASE("A map saved with its data path finds the data file moved beside it without a question",
          "[datasources][ensure]")
{
    DataFixture f;
    // Two folders, so that the path saved in the map no longer leads to the file once it has moved
    // beside the map.
    std::string from = TempFolder() + "dsv_data\\", to = TempFolder() + "dsv_maps\\";
    CreateDirectoryA(from.c_str(), NULL);
    CreateDirectoryA(to.c_str(), NULL);
    std::string data = from + "dsv_towns.csv", moved = to + "dsv_towns.csv", mapPath = to + "dsv_towns.zvm";
    WriteFileBytes(data, "ID,V\r\na,1\r\n");
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    DataFixture::AddArea(layer, "a", 0);
    lstrcpynA(layer->m_szDataPath, data.c_str(), sizeof layer->m_szDataPath);
    REQUIRE(EnsureLayerDataSource(""));
    REQUIRE(layer->m_pWorksheet != NULL);
    REQUIRE(map->OnSaveDocument(mapPath.c_str()));
    // Done after saving, so the map file holds the old path. Replacing is allowed so that a copy
    // left by an earlier run does not make the move fail.
    REQUIRE(MoveFileExA(data.c_str(), moved.c_str(), MOVEFILE_REPLACE_EXISTING));

    CPlotDoc* reopened = (CPlotDoc*)f.mapTemplate->CreateNewDocument();
    f.maps.push_back(reopened);
    REQUIRE(reopened->OnOpenDocument(mapPath.c_str()));
    PlotLayer* loaded = reopened->m_layers.m_pCurrent;
    REQUIRE(loaded != NULL);
    // Loading the map keeps the path as it was saved. The search for the moved file happens only
    // in EnsureLayerDataSource.
    CHECK(std::string(loaded->m_szDataPath) == data);
    // EnsureLayerDataSource is given a folder but no map, so the reopened one has to be made the
    // map it works on, in place of the first.
    CPlotDocPin pin(reopened);
    Prompts prompts;
    REQUIRE(EnsureLayerDataSource(to.c_str()));
    CHECK(prompts.Clean());
    // Stronger than Clean: no prompt at all may have appeared.
    CHECK(prompts.script.GetShown().empty());
    CHECK(lstrcmpiA(loaded->m_szDataPath, moved.c_str()) == 0);
    REQUIRE(loaded->m_pWorksheet != NULL);
    CHECK(Cell(loaded->m_pWorksheet, 1, 0) == "a");
    // The files go first, because RemoveDirectoryA removes only empty folders.
    DeleteFileA(mapPath.c_str());
    DeleteFileA(moved.c_str());
    RemoveDirectoryA(from.c_str());
    RemoveDirectoryA(to.c_str());
}
